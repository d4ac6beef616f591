// Cylinder-cylinder contacts: the separating-axis test with its candidate axes, the footprint
// kept inside the overlap, and the intersect function's request and capacity limits.

#include "QocCylinder.h"
#include "QocCylinderPairs.h"
#include "Qoc/primitives/PairTestSupport.h"
#include "primitives/QocCylinderFootprint.h"

#include <gtest/gtest.h>

#include <math.h>
#include <random>

namespace {

lsTransform placed(const lsVec3& axis2, const lsVec3& t)
{
    // Cylinder 2's frame with the given axis; x and y complete it.
    lsVec3 a = axis2.normalized();
    lsVec3 x = fabs(a[0]) < 0.9 ? lsVec3(1, 0, 0) : lsVec3(0, 1, 0);
    x -= a * a.dot(x);
    x.normalize();
    lsTransform m;
    m.setIdentity();
    m.setAxis(0, x);
    m.setAxis(1, a.cross(x));
    m.setAxis(2, a);
    m.setTranslation(t);
    return m;
}

struct Overlap {
    bool hit;
    lsReal sep, pn;
    lsVec3 n;
    QoI16 dims = -1;
    int count;
    lsVec3 pts[48];
    int tags[64];
};

Overlap overlap(lsReal R1, lsReal H1, lsReal R2, lsReal H2, const lsTransform& t, lsReal eps = 0.0)
{
    Overlap o;
    lsVec3* cur = o.pts;
    o.hit = OverlapCylCyl(o.sep, o.n, o.pn, cur, o.tags, o.dims, eps, R1, H1, R2, H2, t);
    o.count = int(cur - o.pts);
    return o;
}

} // namespace

TEST(QocCylinderCylinderOverlap, ThinCylinderStandingOnTheTopFace)
{
    // Cylinder 1 (R 1, H 0.5) at the origin, cylinder 2 (R 0.5, H 0.5) at z 0.9: 0.1 deep.
    const Overlap o = overlap(1.0, 0.5, 0.5, 0.5, placed(lsVec3(0, 0, 1), lsVec3(0, 0, 0.9)));
    ASSERT_TRUE(o.hit);
    EXPECT_NEAR(o.sep, -0.1, 1e-12);
    EXPECT_NEAR(o.n[2], -1.0, 1e-12);
    EXPECT_EQ(o.dims, 0x0002);
    EXPECT_EQ(o.count, 10);
    // The plane of cylinder 1's top face is n·x = PN + sep.
    EXPECT_NEAR(o.pn + o.sep, -0.5, 1e-12);
}

TEST(QocCylinderCylinderOverlap, CandidateAxesOfSimplePoses)
{
    struct Case {
        const char* what;
        lsVec3 axis2, t;
        lsReal eps;
        bool hit;
        lsReal sep;
        QoI16 dims;
    } cases[] = {
        // Parallel and side by side, 0.1 deep: the common perpendicular (the line of centres).
        {"side by side", lsVec3(0, 0, 1), lsVec3(1.9, 0, 0.2), 0.0, true, -0.1, 0x0303},
        // On one axis line: the common perpendicular is skipped, the end faces decide.
        {"coaxial", lsVec3(0, 0, 1), lsVec3(0, 0, 0.95), 0.0, true, -0.05, 0x0002},
        // Apart by exactly the tolerance: no axis rejects (the comparison is strict), so the
        // normal and dims are written, but the clipped footprint is empty.
        {"apart by eps", lsVec3(0, 0, 1), lsVec3(0, 0, 1.25), 0.25, false, 0.25, 0x0002},
        {"apart beyond eps", lsVec3(0, 0, 1), lsVec3(0, 0, 1.2), 0.05, false, 0.2, -1},
        {"far to the side", lsVec3(1, 0, 0), lsVec3(5, 0, 0), 0.0, false, 5.0 - 1.0 - 0.5, -1},
    };
    for (const Case& c : cases) {
        const Overlap o = overlap(1.0, 0.5, 1.0, 0.5, placed(c.axis2, c.t), c.eps);
        EXPECT_EQ(o.hit, c.hit) << c.what;
        EXPECT_NEAR(o.sep, c.sep, 1e-9) << c.what;
        EXPECT_EQ(o.dims, c.dims) << c.what;
        if (c.hit) {
            // The normal points from cylinder 2 toward cylinder 1.
            EXPECT_LT(o.n.dot(c.t), 0.0) << c.what;
        }
    }
}

TEST(QocCylinderCylinderOverlap, BadInputNeitherCrashesNorOverrunsTheBuffers)
{
    std::mt19937 rng(35);
    std::uniform_real_distribution<double> u(-1.5, 1.5);
    const double odd[] = {0.0, 1e-300, NAN, INFINITY, 1.0};
    for (int k = 0; k < 2000; ++k) {
        lsVec3 axis(u(rng), u(rng), u(rng));
        if (k % 5 == 0)
            axis = lsVec3(0, 0, (k & 8) ? 1 : -1);
        lsVec3 t(u(rng), u(rng), u(rng));
        if (k % 7 == 0)
            t = lsVec3(0, 0, u(rng));
        if (k % 11 == 0)
            t[k % 3] = odd[k % 5];
        const lsReal R1 = (k % 13 == 0) ? 0.0 : 0.5 + 0.5 * fabs(u(rng));
        const lsReal H2 = (k % 17 == 0) ? 0.0 : 0.5 + 0.5 * fabs(u(rng));
        const Overlap o = overlap(R1, 0.5, 0.7, H2, placed(axis, t), 0.01);
        EXPECT_LE(o.count, 24);
    }
}

class QocCylinderCylinderPair : public pairtest::PairFixture {};

TEST_F(QocCylinderCylinderPair, StackedContactsLieOnTheTopFaceAndAreReduced)
{
    pairtest::Pair pair(QocCylinderCreate(1.0, 1.0), QocCylinderCreate(0.5, 1.0));
    pairtest::place(pair.tm2, 0, 0, 0.9);
    ASSERT_EQ(pair.run(QocCylinderCylinderIntersect), 1);
    ASSERT_GT(pair.result.contactCount, 0);
    EXPECT_LE(pair.result.contactCount, 4);
    for (int k = 0; k < pair.result.contactCount; ++k) {
        const QocContact& c = pair.contacts[k];
        EXPECT_NEAR(c.position[2], 0.5, 1e-12);
        EXPECT_NEAR(c.separation, -0.1, 1e-12);
        // A crossing of cylinder 2's side with the face, or a point of its lower rim carried
        // onto the face.
        EXPECT_TRUE(c.surfaceIndex == -1 || c.surfaceIndex == 0) << c.surfaceIndex;
        EXPECT_NEAR(c.normal[2], -1.0, 1e-12);
    }
}

TEST_F(QocCylinderCylinderPair, RequestAndCapacityLimits)
{
    pairtest::Pair pair(QocCylinderCreate(1.0, 1.0), QocCylinderCreate(0.5, 1.0));
    pairtest::place(pair.tm2, 0, 0, 0.9);
    pair.request.contactMaxCount = 0;
    EXPECT_EQ(pair.run(QocCylinderCylinderIntersect), 1);
    EXPECT_EQ(pair.result.contactCount, 0);
    EXPECT_EQ(pair.result.groupCount, 0);

    pair.request.contactMaxCount = 16;
    pair.result.contactMaxCount = 2;
    EXPECT_EQ(pair.run(QocCylinderCylinderIntersect), 1);
    EXPECT_GT(pair.result.contactCount, 0);
    EXPECT_LE(pair.result.contactCount, 2);

    // Apart: no touch.
    pair.result.contactMaxCount = 16;
    pairtest::place(pair.tm2, 0, 0, 1.5);
    EXPECT_EQ(pair.run(QocCylinderCylinderIntersect), 0);
    EXPECT_EQ(pair.result.contactCount, 0);
}
TEST(QocCylinderCylinderOverlap, TiltedRimsCornerToCornerWithinTheTolerance)
{
    // Cylinder 2 tilted by 1 rad, leaning back toward the axis of cylinder 1 from the diagonal:
    // each rim lies beyond the other's end plane, 0.034 apart, within the tolerance 0.1.
    const double a = 1.0;
    const lsVec3 N2(-sin(a) / sqrt(2.0), -sin(a) / sqrt(2.0), cos(a));
    const lsTransform t = placed(N2, lsVec3(1.4, 1.4, 1.1));
    const Overlap o = overlap(1.0, 0.5, 1.0, 0.5, t, 0.1);
    ASSERT_TRUE(o.hit);
    EXPECT_EQ(o.dims, 0x0000);
    ASSERT_EQ(o.count, 1);
    EXPECT_EQ(o.tags[0], -1);
    EXPECT_GT(o.sep, 0.0);
    // The midpoint lies between the two supporting planes, so the intersect drops it.
    const lsReal s = o.pts[0].dot(o.n) - o.pn;
    EXPECT_GE(s, 0.01 * o.sep);
    // It sits at half the gap from cylinder 1's rim: a rim point of cylinder 1 at distance
    // sep/2 (its top rim at radius 1, height 0.5).
    const lsReal rho = sqrt(o.pts[0][0] * o.pts[0][0] + o.pts[0][1] * o.pts[0][1]);
    EXPECT_NEAR(hypot(rho - 1.0, o.pts[0][2] - 0.5), o.sep / 2, 1e-3);
}
