// Primitive-height-field distances: the coarse answer, the search under the primitive and its
// widening, checked against exact formulas and against every triangle's own distance.

#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocFramework.h"
#include "QocPrimitiveTriangleDistance.h"
#include "QocPrimitives.h"
#include "QocRGHeightField.h"
#include "QocSphere.h"
#include "Qoc/primitives/PrimitiveTestSupport.h"
#include "terrain/QocRGHeightFieldDistance.h"

#include "Qoc/terrain/HeightFieldTestSupport.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <vector>

namespace {

class QocRGHeightFieldDistance : public ::testing::Test, protected hftest::PlacedField {
protected:
    void SetUp() override
    {
        QocDefaultInit();
        QocPrimitivesRegisterTypes();
        QocRGHeightFieldRegisterType();
        QocPrimitiveRGHeightFieldRegisterDistance();
        // A turned and moved field: every expected point is mapped through it.
        primtest::rotation(tm, 0.6, 0.0, 0.8, 0.7, 2.0, -1.0, 0.5);
        primtest::identity(primTM);
    }
    void TearDown() override
    {
        QocRGHeightFieldDestroy(field);
        field = nullptr;
        if (prim)
            QocGeometryDestroy(prim);
        QocTerm();
    }

    // The primitive unturned in the field's frame at local (x, y, z).
    void place(QocGeometryID g, double x, double y, double z)
    {
        prim = g;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                primTM[r][c] = tm[r][c];
        const double local[3] = {x, y, z};
        primtest::apply(tm, local, primTM[3]);
        primModel = primtest::model(prim, primTM);
    }

    QocDistanceResult query(double min, double max)
    {
        QocModelPair pair = {};
        pair.model1 = &primModel;
        pair.model2 = &model;
        QocDistanceRequest request = {min, max, 0.0};
        QocDistanceResult r = {};
        r.element1.tag = r.element2.tag = 77;
        EXPECT_EQ(QocApproximateDistance(&pair, &request, &r), 1);
        return r;
    }

    void expectWorld(const QoReal* p, double x, double y, double z, const char* what)
    {
        const double local[3] = {x, y, z};
        double w[3];
        primtest::apply(tm, local, w);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], w[k], 1e-9) << what << " " << k;
    }

    // The nearest enabled triangle by each triangle's own world distance.
    double brute(int& best)
    {
        const CxRGHeightField_* f = record();
        double d = DBL_MAX;
        best = -1;
        for (int j = 0; j < f->m_yNbTiles; ++j)
            for (int i = 0; i < f->m_xNbTiles; ++i)
                for (int k = 0; k < 2 && !CxRGHeightFieldGetCellDisabled(f, i, j); ++k) {
                    lsVec3 v[3];
                    CxRGHeightFieldGetTriangle(f, i, j, k, v);
                    double w[3][3];
                    for (int c = 0; c < 3; ++c)
                        primtest::apply(tm, v[c].ptr(), w[c]);
                    QoReal* tri[3] = {w[0], w[1], w[2]};
                    QocDistanceResult r = {};
                    r.distanceLB = DBL_MAX;
                    if (prim->mID == QocSphereGetTypeId())
                        sphereTriDist2(&primModel, tri, r);
                    else
                        boxTriDist2(&primModel, tri, r);
                    if (r.distanceLB < d) {
                        d = r.distanceLB;
                        best = 2 * (j * f->m_xNbTiles + i) + k;
                    }
                }
        return d;
    }

    QoMatrix4 primTM;
    QocGeometryID prim = nullptr;
    QocModel primModel;
};

// Flat at 0 but for vertex (5, 5) at 1; a sphere of radius 0.5 at height 10 over cell (1, 1).
TEST_F(QocRGHeightFieldDistance, CoarseAnswerOrTheTriangleUnderTheSphere)
{
    make(6, 6, 1, 1, 0, 0, [](int i, int j) { return i == 5 && j == 5 ? 1.0 : 0.0; });
    place(QocSphereCreate(0.5), 1.3, 1.6, 10);

    // max below the gap 10 − 0.5 − zMax: the bounding sphere's bottom above zMax.
    QocDistanceResult r = query(0.0, 5.0);
    EXPECT_NEAR(r.distanceLB, 10 - 0.5 - 1.0, 1e-12);
    EXPECT_EQ(r.distanceUB, r.distanceLB);
    expectWorld(r.point1, 1.3, 1.6, 9.5, "coarse point1");
    expectWorld(r.point2, 1.3, 1.6, 1.0, "coarse point2");
    EXPECT_EQ(r.element1.tag, 77);
    EXPECT_EQ(r.element2.tag, 77);

    // max the largest double: the search runs and finds the plane under the sphere, H − r.
    r = query(0.0, DBL_MAX);
    EXPECT_NEAR(r.distanceLB, 10 - 0.5, 1e-9);
    EXPECT_EQ(r.distanceUB, r.distanceLB);
    expectWorld(r.point1, 1.3, 1.6, 9.5, "point1 on the sphere");
    expectWorld(r.point2, 1.3, 1.6, 0.0, "point2 on the field");
    EXPECT_EQ(r.element1.tag, -1);
    EXPECT_EQ(r.element2.tag, 2 * (1 * 5 + 1) + 0); // cell (1, 1), s + t = 0.9: lower
}

// A unit box beside the grid, level with a steep wall one column in: window 1 is column 0 alone,
// the widening reaches the wall, which is nearer.
TEST_F(QocRGHeightFieldDistance, BoxBesideTheGridWidensToANearerWall)
{
    make(8, 4, 0.2, 1, 0, 0, [](int i, int) { return i <= 1 ? 0.0 : 3.0; });
    place(QocBoxCreate(1, 1, 1), -0.6, 1.5, 1.5);
    const QoReal bounds[4] = {-1.1, -0.1, 1.0, 2.0};
    int w[4];
    ASSERT_TRUE(CxRGHeightFieldFindIndicesOfInterestForDistance(record(), bounds, w[0], w[1], w[2], w[3]));
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[1], 1);

    const QocDistanceResult r = query(0.0, DBL_MAX);
    int best;
    const double d = brute(best);
    // The wall is the same along y: any of its rows under the box may hold the nearest point.
    EXPECT_NEAR(r.distanceLB, d, 1e-9);
    EXPECT_EQ((best / 2) % 7, 1) << "the wall's column";
    EXPECT_EQ((r.element2.tag / 2) % 7, 1) << "the wall's column";
    EXPECT_EQ(r.element1.tag, -1);
}

// Every cell disabled but (7, 5), two rings out from the cell under the sphere: its lower
// triangle's left edge x = 7 is nearest, at (7, 5.5, 0).
TEST_F(QocRGHeightFieldDistance, DisabledWindowWidensToAnEnabledCell)
{
    std::vector<char> cells(100, 1);
    cells[7 + 5 * 10] = 0;
    make(11, 11, 1, 1, 0, 0, [](int, int) { return 0.0; });
    QocRGHeightFieldSetCellsDisabledArray(field, reinterpret_cast<bool*>(cells.data()));
    QocRGHeightFieldComputeMinMaxHeight(field);
    place(QocSphereCreate(0.2), 5.5, 5.5, 1.0);
    const QocDistanceResult r = query(0.0, DBL_MAX);
    EXPECT_NEAR(r.distanceLB, sqrt(1.5 * 1.5 + 1.0) - 0.2, 1e-9);
    EXPECT_EQ(r.element2.tag, 2 * (5 * 10 + 7));
    expectWorld(r.point2, 7, 5.5, 0, "edge point");

    // Every cell disabled: the bounds of an empty search.
    cells[7 + 5 * 10] = 1;
    const QocDistanceResult none = query(0.0, DBL_MAX);
    EXPECT_EQ(none.distanceLB, DBL_MAX);
    EXPECT_EQ(none.distanceUB, -DBL_MAX);
}

// Heights rise along x with a wall from x = 3 to 4; the sphere's window is cells 1 and 2. With
// min 0 the widening finds the wall; with min above the first bound the row stops at cell 1.
TEST_F(QocRGHeightFieldDistance, MinimumStopsTheRowAndTheWidening)
{
    make(10, 2, 1, 1, 0, 0, [](int i, int) { return i == 4 ? 3.0 : 0.3 * i; });
    place(QocSphereCreate(0.5), 2.0, 0.5, 3.0);
    QocDistanceResult r = query(0.0, DBL_MAX);
    int best;
    EXPECT_NEAR(r.distanceLB, brute(best), 1e-9);
    EXPECT_EQ(r.element2.tag, best);
    EXPECT_EQ(best / 2, 3) << "the wall's cell";

    r = query(100.0, DBL_MAX);
    EXPECT_EQ(r.element2.tag / 2, 1) << "the row's first cell";
    EXPECT_GT(r.distanceLB, brute(best));
}

// Each registered primitive, upright at height 2 over the flat middle of the field: the gap from
// its bottom (centre minus radius or half height) to the plane, straight down.
TEST_F(QocRGHeightFieldDistance, EveryPrimitiveOverAFlatField)
{
    make(9, 9, 1, 1, 0, 0, [](int, int) { return 0.0; });
    const struct {
        const char* name;
        QocGeometryID (*create)();
        double bottom;
    } cases[] = {
        {"sphere", [] { return QocSphereCreate(0.4); }, 0.4},
        {"box", [] { return QocBoxCreate(1.0, 0.6, 0.8); }, 0.4},
        {"cylinder", [] { return QocCylinderCreate(0.3, 1.2); }, 0.6},
    };
    for (const auto& c : cases) {
        place(c.create(), 4.3, 4.4, 2.0);
        const QocDistanceResult r = query(0.0, DBL_MAX);
        EXPECT_NEAR(r.distanceLB, 2.0 - c.bottom, 1e-9) << c.name;
        EXPECT_EQ(r.distanceUB, r.distanceLB) << c.name;
        EXPECT_NEAR(r.point2[0] - r.point1[0], -(2.0 - c.bottom) * tm[2][0], 1e-9) << c.name;
        EXPECT_EQ(r.element1.tag, -1) << c.name;
        QocGeometryDestroy(prim);
        prim = nullptr;
    }
}

TEST_F(QocRGHeightFieldDistance, OtherPrimitivesHaveNoTriangleDistance)
{
    QocGeometryID capsule = QocCapsuleCreate(0.5, 1.0);
    QoReal a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
    QoReal* tri[3] = {a, b, c};
    QoMatrix4 tm;
    primtest::identity(tm);
    QocDistanceResult r = {};
    EXPECT_FALSE(primTriDist(capsule, tri, nullptr, tm, r));
    EXPECT_EQ(r.distanceLB, DBL_MAX);
    EXPECT_EQ(r.distanceUB, -DBL_MAX);
    QocGeometryDestroy(capsule);
}

} // namespace
