// The box overlap tests: the named poses of every form as one table, then seeded pairs held to the
// separating axes computed here from the boxes' corners; the sphere distance along a direction,
// the point-rectangle distance, and the box made from a mesh's root box.

#include "CountingMemoryTable.h"
#include "MessageCapture.h"
#include "QocBox.h"
#include "QocTriangleMesh.h"
#include "Qoc/mesh/MeshFixtures.h"
#include "mesh/ObbDisjoint.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <random>

using meshtest::LinkedMesh;

namespace {

lsTransform translation(double x, double y, double z)
{
    lsTransform t;
    t.setIdentity();
    t.setTranslation(lsVec3(x, y, z));
    return t;
}

// Every form on B placed in A's frame by rel (A's node frame the identity, both meshes placed by
// the same world transform, so the relative placement is rel).
struct Forms {
    int disjoint, rectRect, boxRect, rectBox, sep, sepRectRect, sepRectBox, sepRelative;
};

Forms allForms(const lsTransform& rel, const lsVec3& a, const lsVec3& b)
{
    CxObb A, B;
    A.mBox.ext = a;
    A.mTm.setIdentity();
    B.mBox.ext = b;
    B.mTm = BVTransform(&rel);
    BVTransform world;
    world.setIdentity();
    world.row[3] = BVVec3(3, -2, 1);
    const BVTransform relative(&rel);
    return {obbDisjoint(rel, a, b),
            obbDisjoint_rect_rect(rel, a, b),
            obbDisjoint_box_rect(rel, a, b),
            obbDisjoint_rect_box(rel, a, b),
            separation(A, world, B, world),
            separation_rect_rect(A, world, B, world),
            separation_rect_box(A, world, B, world),
            separation(relative, a.v, b.v)};
}

TEST(ObbDisjoint, NamedPoses)
{
    const lsVec3 one(1, 1, 1);
    struct Case {
        const char* pose;
        lsTransform rel;
        lsVec3 a, b;
        Forms expected;
    } cases[] = {
        {"identical", translation(0, 0, 0), one, one, {0, 0, 0, 0, 0, 0, 0, 0}},
        // Touching faces: the radius on A0 is 1 + (1 + 1e-6) + 1e-6 + 1e-6.
        {"flush", translation(2, 0, 0), one, one, {0, 0, 0, 0, 0, 0, 0, 0}},
        // Only the per-entry widening of the full form covers this: the flat forms drop a term of it and
        // the common-frame forms widen each radius once.
        {"flush within the widening", translation(2 + 2.9e-6, 0, 0), one, one, {0, 0, 1, 4, 1, 1, 1, 1}},
        {"just beyond the widening", translation(2 + 3.1e-6, 0, 0), one, one, {1, 0, 1, 4, 1, 1, 1, 1}},
        {"apart along x", translation(2.1, 0, 0), one, one, {1, 0, 1, 4, 1, 1, 1, 1}},
        {"apart along z", translation(0, 0, 2.1), one, one, {3, 3, 3, 3, 3, 3, 3, 3}},
        {"far", translation(10, 0, 0), one, one, {16, 0, 1, 4, 16, 16, 16, 1}},
        // Two flat boxes in one plane, apart within it: no tested axis of the flat pair separates.
        {"coplanar apart", translation(2.5, 0, 0), lsVec3(1, 1, 0), lsVec3(1, 1, 0), {1, 0, 1, 4, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const Forms f = allForms(c.rel, c.a, c.b);
        const Forms& e = c.expected;
        EXPECT_EQ(f.disjoint, e.disjoint) << c.pose;
        EXPECT_EQ(f.rectRect, e.rectRect) << c.pose;
        EXPECT_EQ(f.boxRect, e.boxRect) << c.pose;
        EXPECT_EQ(f.rectBox, e.rectBox) << c.pose;
        EXPECT_EQ(f.sep, e.sep) << c.pose;
        EXPECT_EQ(f.sepRectRect, e.sepRectRect) << c.pose;
        EXPECT_EQ(f.sepRectBox, e.sepRectBox) << c.pose;
        EXPECT_EQ(f.sepRelative, e.sepRelative) << c.pose;
    }
}

// A uniformly random rotation (from a normalised Gaussian quaternion) with translation t.
lsTransform randomPlacement(std::mt19937& rng, const lsVec3& t)
{
    std::normal_distribution<double> g(0, 1);
    double w = g(rng), x = g(rng), y = g(rng), z = g(rng);
    const double n = sqrt(w * w + x * x + y * y + z * z);
    w /= n, x /= n, y /= n, z /= n;
    lsTransform r;
    r.setIdentity();
    const double m[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
                            {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
                            {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}};
    for (int i = 0; i < 3; ++i)
        r.setAxis(i, lsVec3(m[i][0], m[i][1], m[i][2]));
    r.setTranslation(t);
    return r;
}

// The gap between the two boxes' corner projections on the axis of code (unnormalised, as the
// tests measure it); positive when the axis separates them.
double cornerGap(int code, const lsTransform& rel, const lsVec3& a, const lsVec3& b)
{
    lsVec3 axis;
    if (code <= 3) {
        axis = lsVec3(0, 0, 0);
        axis[code - 1] = 1;
    } else if (code <= 6) {
        axis = rel.axis(code - 4);
    } else {
        lsVec3 e(0, 0, 0);
        e[(code - 7) / 3] = 1;
        axis = e.cross(rel.axis((code - 7) % 3));
    }
    double loA = DBL_MAX, hiA = -DBL_MAX, loB = DBL_MAX, hiB = -DBL_MAX;
    for (int k = 0; k < 8; ++k) {
        const lsVec3 s(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
        const double pa = lsVec3(s[0] * a[0], s[1] * a[1], s[2] * a[2]).dot(axis);
        const double pb = rel.transform(lsVec3(s[0] * b[0], s[1] * b[1], s[2] * b[2])).dot(axis);
        loA = fmin(loA, pa), hiA = fmax(hiA, pa), loB = fmin(loB, pb), hiB = fmax(hiB, pb);
    }
    return fmax(loB - hiA, loA - hiB);
}

TEST(ObbDisjoint, SeededPairsAgreeWithTheCornerProjections)
{
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> u(0, 1);
    int overlapping = 0, apart = 0;
    CountingMemoryTable table;
    for (int trial = 0; trial < 20000; ++trial) {
        const lsVec3 a(0.1 + u(rng), 0.1 + u(rng), 0.1 + u(rng)), b(0.1 + u(rng), 0.1 + u(rng), 0.1 + u(rng));
        const lsTransform rel = randomPlacement(rng, lsVec3(u(rng) - 0.5, u(rng) - 0.5, u(rng) - 0.5) * 4);
        double best = -DBL_MAX;
        for (int code = 1; code <= 15; ++code)
            best = fmax(best, cornerGap(code, rel, a, b));
        if (best > 0 && best <= 1e-4)
            continue; // too close to call on an unnormalised axis
        // The same pair through the common-frame form, each box in a frame of its mesh.
        CxObb A, B;
        A.mBox.ext = a;
        B.mBox.ext = b;
        const lsTransform mA = randomPlacement(rng, lsVec3(u(rng), u(rng), u(rng))),
                          mB = randomPlacement(rng, lsVec3(u(rng), u(rng), u(rng))),
                          world = randomPlacement(rng, lsVec3(u(rng), u(rng), u(rng)) * 10);
        A.mTm = BVTransform(&mA);
        B.mTm = BVTransform(&mB);
        // TA places mesh A so that its box sits at world; TB places mesh B so that its box sits at
        // rel within A's box frame.
        BVTransform TA, TB, boxA, boxB;
        TA.thisIsInverseFirstThenSecond(A.mTm, BVTransform(&world));
        boxA = BVTransform(&world);
        boxB.thisIsFirstThenSecond(BVTransform(&rel), boxA);
        TB.thisIsInverseFirstThenSecond(B.mTm, boxB);
        const int codes[3] = {obbDisjoint(rel, a, b), separation(A, TA, B, TB),
                              separation(BVTransform(&rel), a.v, b.v)};
        for (int code : codes) {
            if (best <= 0) {
                ASSERT_EQ(code, 0) << trial;
            } else {
                ASSERT_NE(code, 0) << trial;
                if (code <= 15) {
                    ASSERT_GT(cornerGap(code, rel, a, b), 0) << trial << " code " << code;
                }
            }
        }
        (best <= 0 ? overlapping : apart) += 1;
    }
    EXPECT_GT(overlapping, 2000);
    EXPECT_GT(apart, 2000);
    EXPECT_EQ(table.attempts(), 0); // the tests allocate nothing
}

TEST(ObbDisjoint, SphereDistanceAlongADirection)
{
    CxObb A, B;
    A.mBox.ext = lsVec3(1, 0, 0);
    B.mBox.ext = lsVec3(0, 2, 0);
    BVTransform T;
    T.setIdentity();
    T.row[3] = BVVec3(10, 0, 0);
    lsVec3 pA, pB;
    // Radii 1 and 2: moving B 7 along −x brings the spheres into contact.
    EXPECT_DOUBLE_EQ(CxSODistBoxBox(A, B, T, lsVec3(-1, 0, 0), &pA, &pB), 7.0);
    EXPECT_DOUBLE_EQ((pA - lsVec3(1, 0, 0)).norm(), 0.0);
    EXPECT_DOUBLE_EQ((pB - lsVec3(8, 0, 0)).norm(), 0.0);
    EXPECT_EQ(CxSODistBoxBox(A, B, T, lsVec3(0, 1, 0)), DBL_MAX);
    // Overlapping spheres give minus the depth: centres 1 apart, radii summing to 3.
    T.row[3] = BVVec3(1, 0, 0);
    EXPECT_DOUBLE_EQ(CxSODistBoxBox(A, B, T, lsVec3(-1, 0, 0)), -2.0);
}

TEST(ObbDisjoint, PointToRectangleDistance)
{
    const CxSSR ssr{1, 2, 0.5};
    struct Case {
        lsVec3 p;
        int over;
        double d2;
    } cases[] = {{{3, 4, 1}, 1, 9}, {{0.5, -2, 3}, 0, 9}, {{0, 0, -2}, 0, 4}, {{-3, 1, 0}, 1, 4}, {{0.5, 5, 1}, 1, 10}};
    for (const Case& c : cases) {
        double d2 = -1;
        EXPECT_EQ(QocSquaredDistancePointToRectangle(&ssr, c.p, d2), c.over) << c.p[0] << " " << c.p[1];
        EXPECT_DOUBLE_EQ(d2, c.d2) << c.p[0] << " " << c.p[1];
    }
}

TEST(ObbDisjoint, BoxFromTheRootBox)
{
    QocDefaultInit();
    {
        LinkedMesh m;
        meshtest::box(m, lsVec3(-2, -1, -0.5), lsVec3(2, 1, 0.5));
        QocTriangleMeshBuild(&m.link()->m_g);
        QoMatrix4 rel;
        QocGeometryID box = QocTriangleMeshCreateBoxFromOBB(&m.mesh->m_g, rel);
        ASSERT_NE(box, nullptr);
        const QoReal* r = QocBoxGetRadii(box);
        EXPECT_NEAR(r[0], 2, 1e-12);
        EXPECT_NEAR(r[1], 1, 1e-12);
        EXPECT_NEAR(r[2], 0.5, 1e-12);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(fabs(rel[i][i]), 1, 1e-12);
            EXPECT_NEAR(rel[3][i], 0, 1e-12);
            EXPECT_EQ(rel[i][3], 0);
        }
        EXPECT_EQ(rel[3][3], 1);
        QocGeometryDestroy(box);
        // Without a tree: a warning, no box, the placement untouched.
        LinkedMesh unbuilt;
        meshtest::box(unbuilt, lsVec3(0, 0, 0), lsVec3(1, 1, 1));
        unbuilt.link();
        MessageCapture capture;
        rel[0][0] = 42;
        EXPECT_EQ(QocTriangleMeshCreateBoxFromOBB(&unbuilt.mesh->m_g, rel), nullptr);
        EXPECT_EQ(rel[0][0], 42);
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(capture.warnings[0].level, 1);
        EXPECT_NE(capture.warnings[0].text.find("QocTriangleMeshCreateBoxFromOBB"), std::string::npos);
    }
    QocTerm();
}

} // namespace
