// Sphere, box, capsule and cylinder inside a cylinder hole of radius 1 and half height 1
// centred at the origin (its axis along z), with its ends closed unless a case opens them.

#include "QocHolePairs.h"
#include "QocInteractions.h"
#include "Qoc/primitives/CavityTestSupport.h"
#include "primitives/QocCavityPairs.h"

#include <math.h>

namespace {

using cavitytest::contactAt;
using cavitytest::expectVector;
using cavitytest::HolePair;

class QocCylinderHolePairs : public pairtest::PairFixture {};

QocGeometryID hole() { return QocCylinderHoleCreate(1, 2); }

TEST_F(QocCylinderHolePairs, Sphere)
{
    HolePair pr(hole(), QocSphereCreate(0.3));
    EXPECT_EQ(pr.run(QocCylinderHoleSphereIntersect), 0);
    const struct Case {
        const char* name;
        double c[3], pos[3], n[3], sep;
    } cases[] = {
        {"end face", {0, 0, 0.8}, {0, 0, 1}, {0, 0, 1}, -0.1},
        {"centre past the end plane: pushed out", {0, 0, 1.1}, {0, 0, 1}, {0, 0, -1}, -0.2},
        {"wall", {0.8, 0, 0}, {1, 0, 0}, {1, 0, 0}, -0.1},
        {"lower end face", {0.2, 0, -0.9}, {0.2, 0, -1}, {0, 0, -1}, -0.2},
    };
    for (const Case& c : cases) {
        pairtest::place(pr.tm2, c.c[0], c.c[1], c.c[2]);
        ASSERT_EQ(pr.run(QocCylinderHoleSphereIntersect), 1) << c.name;
        ASSERT_EQ(pr.result.contactCount, 1) << c.name;
        const QocContact& k = pr.contacts[0];
        expectVector(k.position, c.pos[0], c.pos[1], c.pos[2], 1e-12, c.name);
        expectVector(k.normal, c.n[0], c.n[1], c.n[2], 1e-12, c.name);
        EXPECT_NEAR(k.separation, c.sep, 1e-12) << c.name;
        EXPECT_EQ(k.dims, 0);
        EXPECT_EQ(k.surfaceIndex, 0);
    }
    // Through an open end: touching, no contact.
    pr.open(QocCylinderHoleFlagZp);
    pairtest::place(pr.tm2, 0, 0, 0.8);
    EXPECT_EQ(pr.run(QocCylinderHoleSphereIntersect), 1);
    EXPECT_EQ(pr.result.contactCount, 0);
    // A centre outside the radius: in the solid, whatever its depth.
    pr.open(0);
    pairtest::place(pr.tm2, 1.01, 0, 0);
    EXPECT_EQ(pr.run(QocCylinderHoleSphereIntersect), 0);
}

TEST_F(QocCylinderHolePairs, BallWiderThanTheHoleOnAnOpenEnd)
{
    // Centred on the axis the rim point's azimuth is taken along x; without it the separation
    // is NaN and the ball drops through.
    HolePair pr(hole(), QocSphereCreate(1.5));
    pr.open(QocCylinderHoleFlagZp);
    pairtest::place(pr.tm2, 0, 0, 1.5);
    ASSERT_EQ(pr.run(QocCylinderHoleSphereIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 1);
    const QocContact& k = pr.contacts[0];
    expectVector(k.position, 1, 0, 1, 1e-12, "rim");
    expectVector(k.normal, 1 / sqrt(1.25), 0, -0.5 / sqrt(1.25), 1e-12, "normal");
    EXPECT_NEAR(k.separation, sqrt(1.25) - 1.5, 1e-12);
}

TEST_F(QocCylinderHolePairs, Box)
{
    HolePair pr(hole(), QocBoxCreate(0.4, 0.4, 0.4));
    EXPECT_EQ(pr.run(QocCylinderHoleBoxIntersect), 0); // wholly inside
    {
        // Turned 45° about the axis: one corner presses into the wall.
        primtest::rotation(pr.tm2, 0, 0, 1, M_PI / 4, 0.9, 0, 0);
        ASSERT_EQ(pr.run(QocCylinderHoleBoxIntersect), 1);
        ASSERT_EQ(pr.result.contactCount, 2);
        for (double z : {0.2, -0.2}) {
            const int i = contactAt(pr, 1, 0, z);
            ASSERT_GE(i, 0) << z;
            expectVector(pr.contacts[i].normal, 1, 0, 0, 1e-12, "wall normal");
            EXPECT_NEAR(pr.contacts[i].separation, 1 - (0.9 + 0.2 * sqrt(2.0)), 1e-12);
        }
    }
    pairtest::place(pr.tm2, 0, 0, 0.9);
    ASSERT_EQ(pr.run(QocCylinderHoleBoxIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 4);
    for (double x : {0.2, -0.2})
        for (double y : {0.2, -0.2}) {
            const int i = contactAt(pr, x, y, 1);
            ASSERT_GE(i, 0) << x << " " << y;
            expectVector(pr.contacts[i].normal, 0, 0, 1, 1e-12, "end normal");
            EXPECT_NEAR(pr.contacts[i].separation, -0.1, 1e-12);
        }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pr.contacts[i].surfaceIndex, 0);
        EXPECT_EQ(pr.contacts[i].dims, 0);
        EXPECT_EQ(pr.contacts[i].indexElement1, 0);
        EXPECT_EQ(pr.contacts[i].indexElement2, 0);
    }
    pr.open(QocCylinderHoleFlagZp);
    ASSERT_EQ(pr.run(QocCylinderHoleBoxIntersect), 1);
    EXPECT_EQ(pr.result.contactCount, 0);
    // Left along the axis: nothing, even through the open end.
    pairtest::place(pr.tm2, 0, 0, 1.3);
    EXPECT_EQ(pr.run(QocCylinderHoleBoxIntersect), 0);
}

TEST_F(QocCylinderHolePairs, BoxCornerPastTheFaceFarOut)
{
    // Corners more than 1.1·R from the axis give no end contact.
    // A bar through the wall whose top corners lie at radii 0.6 and 1.2 above the +H face.
    HolePair pr(hole(), QocBoxCreate(0.6, 0.1, 0.4));
    pairtest::place(pr.tm2, 0.9, 0, 0.9);
    pr.request.contactMaxCount = 16;
    pr.request.groupMaxCount = 1;
    ASSERT_EQ(pr.run(QocCylinderHoleBoxIntersect), 1);
    int inner = 0;
    for (int i = 0; i < pr.result.contactCount; ++i) {
        if (!(pr.contacts[i].normal[2] > 0.5))
            continue;
        EXPECT_LT(pr.contacts[i].position[0], 1.1) << i;
        inner += fabs(pr.contacts[i].position[0] - 0.6) < 1e-12;
    }
    EXPECT_EQ(inner, 2);
}

TEST_F(QocCylinderHolePairs, Capsule)
{
    HolePair pr(hole(), QocCapsuleCreate(0.2, 1.0));
    EXPECT_EQ(pr.run(QocCylinderHoleCapsuleIntersect), 0); // upright at the centre
    pairtest::place(pr.tm2, 0, 0, 0.4);
    ASSERT_EQ(pr.run(QocCylinderHoleCapsuleIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 1);
    expectVector(pr.contacts[0].normal, 0, 0, 1, 1e-12, "normal");
    expectVector(pr.contacts[0].position, 0, 0, 1.1, 1e-12, "top of the end sphere");
    EXPECT_NEAR(pr.contacts[0].separation, -0.1, 1e-12);
    EXPECT_EQ(pr.contacts[0].surfaceIndex, 1);
    EXPECT_EQ(pr.contacts[0].indexElement2, 1);
    // Upside down the same end sphere is the capsule's −z one.
    primtest::rotation(pr.tm2, 1, 0, 0, M_PI, 0, 0, 0.4);
    ASSERT_EQ(pr.run(QocCylinderHoleCapsuleIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 1);
    EXPECT_EQ(pr.contacts[0].indexElement2, -1);
    // Lying across above the hole's end, outside the radius at both ends.
    HolePair across(hole(), QocCapsuleCreate(0.2, 2.4));
    primtest::rotation(across.tm2, 0, 1, 0, M_PI / 2, 0, 0, 1.1);
    EXPECT_EQ(across.run(QocCylinderHoleCapsuleIntersect), 0);
}

TEST_F(QocCylinderHolePairs, CapsuleWiderThanTheHoleOnTheAxis)
{
    // End spheres centred on the axis have no azimuth of their own: the wall normal is taken
    // along x, where it would otherwise be NaN.
    HolePair pr(hole(), QocCapsuleCreate(1.2, 0.4));
    ASSERT_EQ(pr.run(QocCylinderHoleCapsuleIntersect), 1);
    ASSERT_GE(pr.result.contactCount, 1);
    for (int i = 0; i < pr.result.contactCount; ++i) {
        EXPECT_NEAR(primtest::dot(pr.contacts[i].normal, pr.contacts[i].normal), 1.0, 1e-12) << i;
        EXPECT_TRUE(std::isfinite(pr.contacts[i].separation)) << i;
    }
    const int wall = contactAt(pr, 1.2, 0, 0.2);
    ASSERT_GE(wall, 0);
    EXPECT_NEAR(pr.contacts[wall].separation, -0.2, 1e-12);
}

TEST_F(QocCylinderHolePairs, CapsuleAtAnOpenRim)
{
    HolePair pr(hole(), QocCapsuleCreate(0.2, 1.0));
    pr.open(QocCylinderHoleFlagZp);
    pr.request.contactMaxCount = 9;
    pairtest::place(pr.tm2, 0.85, 0, 0.6);
    ASSERT_EQ(pr.run(QocCylinderHoleCapsuleIntersect), 1);
    const double d = sqrt(0.0325);
    const int rim = contactAt(pr, 0.85 + 0.2 * 0.15 / d, 0, 1.1 - 0.2 * 0.1 / d);
    ASSERT_GE(rim, 0);
    expectVector(pr.contacts[rim].normal, 0.15 / d, 0, -0.1 / d, 1e-12, "rim normal");
    EXPECT_NEAR(pr.contacts[rim].separation, d - 0.2, 1e-12);
    const int wall = contactAt(pr, 1.05, 0, 0.1);
    ASSERT_GE(wall, 0);
    expectVector(pr.contacts[wall].normal, 1, 0, 0, 1e-12, "wall normal");
    EXPECT_NEAR(pr.contacts[wall].separation, -0.05, 1e-12);
    const int side = contactAt(pr, 1, 0, 1, 1e-3);
    ASSERT_GE(side, 0);
    expectVector(pr.contacts[side].normal, 1, 0, 0, 1e-3, "side normal");
    EXPECT_NEAR(pr.contacts[side].separation, -0.05, 1e-3);
}

TEST_F(QocCylinderHolePairs, Cylinder)
{
    HolePair pr(hole(), QocCylinderCreate(0.3, 1.0));
    EXPECT_EQ(pr.run(QocCylinderHoleCylinderIntersect), 0); // upright at the centre
    pairtest::place(pr.tm2, 0, 0, 0.6);
    ASSERT_EQ(pr.run(QocCylinderHoleCylinderIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 4);
    const double pts[4][2] = {{0.3, 0}, {-0.3, 0}, {0, 0.3}, {0, -0.3}};
    for (const auto& q : pts) {
        const int i = contactAt(pr, q[0], q[1], 1);
        ASSERT_GE(i, 0) << q[0] << " " << q[1];
        expectVector(pr.contacts[i].normal, 0, 0, 1, 1e-12, "end normal");
        EXPECT_NEAR(pr.contacts[i].separation, -0.1, 1e-12);
    }
    pr.open(QocCylinderHoleFlagZp);
    ASSERT_EQ(pr.run(QocCylinderHoleCylinderIntersect), 1);
    EXPECT_EQ(pr.result.contactCount, 0);
    pr.open(0);
    // Tilted 30° about y: its upper rim reaches farthest from the axis, 0.85 + 0.3·cos 30°.
    primtest::rotation(pr.tm2, 0, 1, 0, M_PI / 6, 0.6, 0, 0);
    ASSERT_EQ(pr.run(QocCylinderHoleCylinderIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 1);
    const QocContact& k = pr.contacts[0];
    expectVector(k.normal, 1, 0, 0, 1e-6, "wall normal");
    EXPECT_NEAR(hypot(k.position[0], k.position[1]), 1.0, 1e-9);
    EXPECT_NEAR(k.separation, 1 - (0.85 + 0.3 * cos(M_PI / 6)), 1e-3);
}

TEST_F(QocCylinderHolePairs, LyingCapsuleWithItsCentrePastTheFace)
{
    // Nearly across the axis, centre above the closed +H face: pushed out upwards.
    HolePair pr(hole(), QocCapsuleCreate(0.2, 1.0));
    primtest::rotation(pr.tm2, 0, 1, 0, 80 * M_PI / 180, 0, 0, 1.1);
    ASSERT_EQ(pr.run(QocCylinderHoleCapsuleIntersect), 1);
    ASSERT_GE(pr.result.contactCount, 1);
    for (int i = 0; i < pr.result.contactCount; ++i) {
        expectVector(pr.contacts[i].normal, 0, 0, -1, 1e-12, "outward");
        EXPECT_LT(pr.contacts[i].separation, 0);
    }
}

TEST_F(QocCylinderHolePairs, TiltedCylinderRimAgainstTheFace)
{
    // Tilted 30° about y: the top rim's highest point, r·sin 30° above the top face's centre,
    // passes the +H face near the axis.
    HolePair pr(hole(), QocCylinderCreate(0.3, 1.0));
    primtest::rotation(pr.tm2, 0, 1, 0, M_PI / 6, 0, 0, 0.55);
    ASSERT_EQ(pr.run(QocCylinderHoleCylinderIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 1);
    expectVector(pr.contacts[0].normal, 0, 0, 1, 1e-12, "face normal");
    EXPECT_NEAR(pr.contacts[0].position[2], 1, 1e-12);
    EXPECT_NEAR(pr.contacts[0].separation, 1 - (0.55 + 0.5 * cos(M_PI / 6) + 0.3 * sin(M_PI / 6)), 1e-12);
    // Out beyond 1.05·R from the axis the face step gives nothing.
    primtest::rotation(pr.tm2, 0, 1, 0, M_PI / 6, -1.15, 0, 0.55);
    pr.run(QocCylinderHoleCylinderIntersect);
    for (int i = 0; i < pr.result.contactCount; ++i)
        EXPECT_LT(pr.contacts[i].normal[2], 0.5) << i;
}

TEST_F(QocCylinderHolePairs, CylinderLeavingThroughAnOpenEnd)
{
    // Tilted 30° about y with its top past the open +H end and its rim beyond the radius: the
    // opening's rim cuts into its top, and it is pushed out upwards from the rim points, each
    // as deep as the top face lies above it along the cylinder's axis.
    HolePair pr(hole(), QocCylinderCreate(0.3, 1.0));
    pr.open(QocCylinderHoleFlagZp);
    pr.request.contactMaxCount = 16;
    const double c[3] = {0.7, 0, 0.7}, u[3] = {0.5, 0, sqrt(0.75)};
    primtest::rotation(pr.tm2, 0, 1, 0, M_PI / 6, c[0], c[1], c[2]);
    ASSERT_EQ(pr.run(QocCylinderHoleCylinderIntersect), 1);
    ASSERT_GE(pr.result.contactCount, 1);
    for (int i = 0; i < pr.result.contactCount; ++i) {
        const QocContact& k = pr.contacts[i];
        EXPECT_NEAR(hypot(k.position[0], k.position[1]), 1, 1e-9) << i;
        EXPECT_NEAR(k.position[2], 1, 1e-12) << i;
        expectVector(k.normal, 0, 0, -1, 1e-12, "out through the opening");
        const double d[3] = {k.position[0] - c[0], k.position[1] - c[1], k.position[2] - c[2]};
        EXPECT_NEAR(k.separation, -(0.5 - primtest::dot(d, u)), 1e-9) << i;
    }
}

TEST_F(QocCylinderHolePairs, PointInHole)
{
    EXPECT_TRUE(IsPointInHole(lsVec3(1, 0, 1), 1, 1));
    EXPECT_FALSE(IsPointInHole(lsVec3(1, 0, 1.0001), 1, 1));
    EXPECT_FALSE(IsPointInHole(lsVec3(1.0001, 0, 0), 1, 1));
}

TEST_F(QocCylinderHolePairs, BuildersStopAtTheirBuffersEnd)
{
    QocContact buffer[2];
    QocContactCursor cursor{buffer, buffer + 2};
    const lsVec3 p(1.5, 0, 0.5);
    EXPECT_TRUE(LocalAddHorizontalContact(p, 1, 1.5, cursor, 1));
    EXPECT_TRUE(LocalAddInverseHorizontalContact(p, 1, 1.5, cursor, 1));
    EXPECT_NEAR(buffer[1].separation, 0.5, 1e-15);
    EXPECT_FALSE(LocalAddHorizontalContact(p, 1, 1.5, cursor, 1)); // full
    EXPECT_EQ(cursor.next, buffer + 2);
    // More than a radius outside the wall: dropped.
    QocContactCursor fresh{buffer, buffer + 2};
    EXPECT_FALSE(LocalAddHorizontalContact(lsVec3(2, 0, 0), 1, 2, fresh, 1));
    // An edge rising steeply out of the end plane gets no vertical contact.
    LocalAddVerticalContact(lsVec3(1, 0, 0.9), 1, fresh, 1, lsVec3(0, 0, 1), 1);
    EXPECT_EQ(fresh.next, buffer);
    LocalAddVerticalContact(lsVec3(1, 0, 0.9), 1, fresh, 1, lsVec3(1, 0, 0.1), 1);
    ASSERT_EQ(fresh.next, buffer + 1);
    EXPECT_EQ(buffer[0].normal[2], -1.0);
    EXPECT_NEAR(buffer[0].separation, -0.1, 1e-15);
}

TEST_F(QocCylinderHolePairs, RegisteredForBothOrders)
{
    const QoI16 objects[] = {QocSphereGetTypeId(), QocBoxGetTypeId(), QocCapsuleGetTypeId(), QocCylinderGetTypeId()};
    const QocIntersectFn fns[] = {QocCylinderHoleSphereIntersect, QocCylinderHoleBoxIntersect,
                                  QocCylinderHoleCapsuleIntersect, QocCylinderHoleCylinderIntersect};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(QocInteractionTableGetElementPtr(QocCylinderHoleGetTypeId(), objects[i])->interactions.intersectFn,
                  fns[i]);
        EXPECT_TRUE(QocInteractionTableGetElementPtr(objects[i], QocCylinderHoleGetTypeId())->swap);
    }
}

} // namespace
