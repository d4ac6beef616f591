// The pyramid query: which triangles of a list it keeps (facing the apex, not wholly outside a
// side plane), in what order and where, with the pyramid and the list in different frames.

#include "math/QocPyramid.h"

#include "QocFramework.h"
#include "QocModelPair.h"
#include "QocPrimitives.h"
#include "Qoc/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A triangle given in the pyramid's frame, stored in the list's frame.
struct Triangle {
    double v[3][3];
    double n[3];
};

// The generator serves the fixture's stored triangles and records the box it was asked for.
struct Served {
    std::vector<QocUserTriangle> triangles;
    int reportedCount = -1; // -1: the number of triangles
    int result = 1;
    QoReal low[3], high[3];
    QocModelID pairModel = nullptr;
};
Served* gServed = nullptr;

int serveBox(QocModelPair* pair, const QoReal* low, const QoReal* high, QocTriangleList* list)
{
    for (int k = 0; k < 3; ++k) {
        gServed->low[k] = low[k];
        gServed->high[k] = high[k];
    }
    gServed->pairModel = pair->model2;
    if (!gServed->result) {
        return 0;
    }
    for (size_t i = 0; i < gServed->triangles.size(); ++i)
        list->triangleList[i] = gServed->triangles[i];
    list->triangleCount =
        gServed->reportedCount < 0 ? static_cast<int>(gServed->triangles.size()) : gServed->reportedCount;
    return 1;
}

class QocPyramidTest : public testing::Test {
protected:
    void SetUp() override
    {
        QocDefaultInit();
        QocPrimitivesRegisterTypes();
        gServed = &served;
        // The pyramid looks along its +z from (1, 2, 3), turned 30 degrees about x; the list is
        // turned a quarter about z and moved.
        primtest::rotation(pyramid.tm, 1, 0, 0, M_PI / 6, 1, 2, 3);
        pyramid.xmin = -1;
        pyramid.xmax = 1;
        pyramid.ymin = -1;
        pyramid.ymax = 1;
        pyramid.zmax = 2;
        primtest::rotation(listTm, 0, 0, 1, M_PI / 2, -2, 0.5, 1);
        geometry = QocTriangleListCreate2(10, 10, 10, nullptr, serveBox, nullptr);
        list = reinterpret_cast<QocTriangleList*>(geometry);
        list->triangleList = buffer;
        list->triangleMaxCount = kCapacity;
        model = primtest::model(geometry, listTm);
    }
    void TearDown() override
    {
        QocGeometryDestroy(geometry);
        gServed = nullptr;
    }
    // Stores t (pyramid frame) in the list's frame with the given index.
    void add(const Triangle& t, int index)
    {
        store.push_back(t);
        Triangle& s = store.back();
        for (int j = 0; j < 3; ++j)
            toList(t.v[j], s.v[j], true);
        toList(t.n, s.n, false);
        QocUserTriangle u = {};
        u.index = index;
        served.triangles.push_back(u);
        for (size_t i = 0; i < served.triangles.size(); ++i) {
            for (int j = 0; j < 3; ++j)
                served.triangles[i].vertices[j] = store[i].v[j];
            served.triangles[i].normal = store[i].n;
        }
    }
    void toList(const double* p, double* out, bool point)
    {
        double world[3];
        if (point)
            primtest::apply(pyramid.tm, p, world);
        else
            primtest::rotate(pyramid.tm, p, world);
        for (int j = 0; j < 3; ++j) {
            out[j] = 0;
            for (int k = 0; k < 3; ++k)
                out[j] += (world[k] - (point ? listTm[3][k] : 0)) * listTm[j][k];
        }
    }
    std::vector<int> keptIndices() const
    {
        std::vector<int> kept;
        for (int i = 0; i < list->triangleCount; ++i)
            kept.push_back(list->triangleList[i].index);
        return kept;
    }

    static const int kCapacity = 16;
    QocPyramid pyramid;
    QoMatrix4 listTm;
    QocGeometryID geometry;
    QocTriangleList* list;
    QocModel model;
    QocUserTriangle buffer[kCapacity];
    std::vector<Triangle> store = std::vector<Triangle>();
    Served served;

    // The side planes at height z run through x = ±z/2 and y = ±z/2.
    static Triangle facing(double x0, double x1, double y0, double y1, double z)
    {
        return Triangle{{{x0, y0, z}, {x1, y0, z}, {x0, y1, z}}, {0, 0, -1}};
    }
};

} // namespace

TEST_F(QocPyramidTest, KeepsFacingTrianglesNotWhollyOutsideASidePlaneInOrder)
{
    store.reserve(kCapacity);
    Triangle backFacing = facing(-0.1, 0.1, -0.1, 0.1, 1);
    backFacing.n[2] = 1;
    // In the plane y = 0, which holds the apex: seen edge-on.
    const Triangle edgeOn = {{{0.1, 0, 1}, {0.2, 0, 1}, {0.1, 0, 1.2}}, {0, 1, 0}};
    add(facing(-0.1, 0.1, -0.1, 0.1, 1), 0);  // inside, facing: kept
    add(backFacing, 1);                       // inside, seen from behind: dropped
    add(edgeOn, 2);                           // inside, edge-on: dropped
    add(facing(0.3, 0.9, -0.1, 0.1, 1), 3);   // straddles x = z/2: kept
    add(facing(0.8, 1.2, -0.1, 0.1, 1), 4);   // wholly beyond x = z/2: dropped
    add(facing(-0.1, 0.1, -1.4, -0.6, 1), 5); // wholly beyond y = -z/2: dropped
    add(facing(-1, 1, -1, 1, 5), 6);          // beyond the top, inside the side planes: kept
    EXPECT_EQ(QocPyramidTriangleListIntersect(&pyramid, &model, nullptr), 1);
    EXPECT_EQ(keptIndices(), (std::vector<int>{0, 3, 6}));
    // Kept triangles are moved whole.
    EXPECT_EQ(list->triangleList[1].vertices[0], store[3].v[0]);
    EXPECT_EQ(list->triangleList[2].normal, store[6].n);
    EXPECT_EQ(served.pairModel, &model);
}

TEST_F(QocPyramidTest, BoxHoldsTheApexAndTheTopCorners)
{
    add(facing(-0.1, 0.1, -0.1, 0.1, 1), 0);
    QocPyramidTriangleListIntersect(&pyramid, &model, nullptr);
    QoReal ends[4][3];
    QocPyramidGetEnds(&pyramid, ends);
    EXPECT_EQ(ends[2][0], pyramid.xmax);
    EXPECT_EQ(ends[3][1], pyramid.ymax);
    double apex[3] = {0, 0, 0}, local[3];
    for (int c = -1; c < 4; ++c) {
        toList(c < 0 ? apex : ends[c], local, true);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(local[k], served.low[k] - 1e-12) << c;
            EXPECT_LE(local[k], served.high[k] + 1e-12) << c;
        }
    }
}

TEST_F(QocPyramidTest, MaxCountCapsTheTrianglesExamined)
{
    store.reserve(kCapacity);
    for (int i = 0; i < 6; ++i)
        add(facing(-0.1, 0.1, -0.1, 0.1, 1 + i), i);
    list->triangleMaxCount = 2;
    EXPECT_EQ(QocPyramidTriangleListIntersect(&pyramid, &model, nullptr), 1);
    EXPECT_EQ(keptIndices(), (std::vector<int>{0, 1}));
}

TEST_F(QocPyramidTest, DegeneratePyramidsZeroNormalsRejectNothing)
{
    // Flat in x: the y side planes have zero normals, so y is unbounded; the two x planes are
    // the pyramid's own plane x = 0 seen from both sides, which a triangle must straddle.
    pyramid.xmin = pyramid.xmax = 0;
    add(facing(-0.1, 0.1, 5, 6, 1), 0);
    add(facing(0.05, 0.1, 5, 6, 1), 1);
    EXPECT_EQ(QocPyramidTriangleListIntersect(&pyramid, &model, nullptr), 1);
    EXPECT_EQ(keptIndices(), (std::vector<int>{0}));
}

TEST_F(QocPyramidTest, NothingFoundOrAFailedGeneratorGivesZero)
{
    EXPECT_EQ(QocPyramidTriangleListIntersect(&pyramid, &model, nullptr), 0);
    EXPECT_EQ(list->triangleCount, 0);

    add(facing(-0.1, 0.1, -0.1, 0.1, 1), 0);
    served.result = 0;
    list->triangleCount = 5;
    EXPECT_EQ(QocPyramidTriangleListIntersect(&pyramid, &model, nullptr), 0);
    EXPECT_EQ(list->triangleCount, 0);

    list->triangleListAABBGenerator = nullptr;
    EXPECT_EQ(QocPyramidTriangleListIntersect(&pyramid, &model, nullptr), 0);
}

TEST_F(QocPyramidTest, FillsTheGivenListInsteadOfTheModels)
{
    add(facing(-0.1, 0.1, -0.1, 0.1, 1), 7);
    QocTriangleList scratch = {};
    QocUserTriangle scratchBuffer[4];
    QocTriangleListShallowCopy(&scratch, list);
    scratch.triangleList = scratchBuffer;
    scratch.triangleMaxCount = 4;
    list->triangleCount = 3;
    EXPECT_EQ(QocPyramidTriangleListIntersect(&pyramid, &model, &scratch), 1);
    EXPECT_EQ(scratch.triangleCount, 1);
    EXPECT_EQ(scratchBuffer[0].index, 7);
    EXPECT_EQ(list->triangleCount, 3) << "the model's own list is untouched";
}
