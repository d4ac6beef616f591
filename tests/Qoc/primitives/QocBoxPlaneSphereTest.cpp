// Box against plane and sphere: submerged vertices, the box-plane safe time, and the sphere's
// contact on each kind of box feature.

#include "Qoc/primitives/PairTestSupport.h"
#include "QocBoxCapsulePairs.h"
#include "primitives/QocBoxCapsuleKernels.h"

#include <math.h>

namespace {

class QocBoxPlaneSphere : public pairtest::PairFixture {};

TEST_F(QocBoxPlaneSphere, FlatCubeSubmergedVertices)
{
    for (bool withoutTransform : {false, true}) {
        pairtest::Pair pr(QocBoxCreate(1, 1, 1), QocPlaneCreate(), withoutTransform);
        pairtest::place(pr.tm1, 0.3, -0.2, 0.5 - 0.01);
        ASSERT_EQ(pr.run(QocBoxPlaneIntersect), 1) << withoutTransform;
        ASSERT_EQ(pr.result.contactCount, 4);
        for (int k = 0; k < 4; ++k) {
            const QocContact& c = pr.contacts[k];
            EXPECT_NEAR(c.separation, -0.01, 1e-12);
            EXPECT_NEAR(c.position[2], -0.01, 1e-12);
            EXPECT_NEAR(fabs(c.position[0] - 0.3), 0.5, 1e-12);
            EXPECT_NEAR(fabs(c.position[1] + 0.2), 0.5, 1e-12);
            EXPECT_EQ(c.dims, 0x0202);
            EXPECT_EQ(c.surfaceIndex, 0);
            EXPECT_EQ(c.normal[2], 1.0);
        }
    }
}

// A box set exactly onto the plane touches it at its four bottom corners, at depth 0.
TEST_F(QocBoxPlaneSphere, TouchingCubeHasItsBottomCorners)
{
    pairtest::Pair pr(QocBoxCreate(1, 1, 1), QocPlaneCreate());
    pairtest::place(pr.tm1, 0, 0, 0.5);
    ASSERT_EQ(pr.run(QocBoxPlaneIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(pr.contacts[k].separation, 0.0);
        EXPECT_NEAR(fabs(pr.contacts[k].position[0]), 0.5, 1e-12);
        EXPECT_NEAR(fabs(pr.contacts[k].position[1]), 0.5, 1e-12);
    }
}

// A plane turned and moved carries the same contacts with it.
TEST_F(QocBoxPlaneSphere, TurnedPlane)
{
    pairtest::Pair pr(QocBoxCreate(1, 1, 1), QocPlaneCreate());
    primtest::rotation(pr.tm2, 1, 0, 0, 0.4, 0, 1, 2);
    // The box sits flat on the plane, 0.01 deep, in the plane's frame.
    QoMatrix4 local;
    pairtest::place(local, 0, 0, 0.49);
    memcpy(pr.tm1, local, sizeof local);
    pairtest::compose(pr.tm1, pr.tm2);
    ASSERT_EQ(pr.run(QocBoxPlaneIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 4);
    for (int k = 0; k < 4; ++k) {
        double rel[3] = {pr.contacts[k].position[0] - pr.tm2[3][0], pr.contacts[k].position[1] - pr.tm2[3][1],
                         pr.contacts[k].position[2] - pr.tm2[3][2]};
        EXPECT_NEAR(primtest::dot(rel, pr.tm2[2]), -0.01, 1e-12);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pr.contacts[k].normal[i], pr.tm2[2][i], 1e-15);
    }
}

// Tilted about y so that one bottom vertex is 0.1 deep and its neighbour along x 0.0005:
// only vertices deeper than one hundredth of the deepest count.
TEST_F(QocBoxPlaneSphere, TiltedCubeKeepsTheDeepVertex)
{
    pairtest::Pair pr(QocBoxCreate(1, 1, 1), QocPlaneCreate());
    const double a = asin(0.0995); // the two vertices differ in height by sin(a)
    primtest::rotation(pr.tm1, 0, 1, 0, a);
    // Lowest vertex of the turned cube: its height below the centre.
    const double low = 0.5 * sin(a) + 0.5 * cos(a);
    pr.tm1[3][2] = low - 0.1;
    pr.tm1[3][1] = 0;
    ASSERT_EQ(pr.run(QocBoxPlaneIntersect), 1);
    ASSERT_GE(pr.result.contactCount, 1);
    for (int k = 0; k < pr.result.contactCount; ++k)
        EXPECT_NEAR(pr.contacts[k].separation, -0.1, 1e-12);
    EXPECT_EQ(pr.contacts[0].dims, 0x0201); // an edge lies parallel to the plane
}

// A unit cube pitched about y so that its bottom corners at +x lie `depth` below the plane and
// those at -x `rise` higher (rise = sin of the pitch, the cube being 1 long). Heights within
// 1e-8 of its half extent of the plane are noise: a cube that near the plane has every corner
// within that of the lowest as a contact, whichever side of the plane each lies, while real
// depths keep only the corners deeper than a hundredth of the deepest.
TEST_F(QocBoxPlaneSphere, CornersAtTheNoiseFloorAreAllOrNone)
{
    struct Case {
        const char* name;
        double depth, rise;
        int count; // contacts; the first two are the lowest corners
    } cases[] = {
        {"rear pair 5e-12 above, front 4.7e-10 deep", 4.7e-10, 4.752e-10, 4},
        {"corners 2e-12 apart, 1e-12 deep", 1e-12, 2e-12, 4},
        {"lowest corner 1e-12 above the plane", -1e-12, 1e-12, 4},
        {"1e-6 deep, rear pair 1e-12 above", 1e-6, 1e-6 + 1e-12, 2},
        {"1e-9 deep, rear pair 1e-7 above", 1e-9, 1e-7 + 1e-9, 2},
    };
    for (bool withoutTransform : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            pairtest::Pair pr(QocBoxCreate(1, 1, 1), QocPlaneCreate(), withoutTransform);
            pr.tolerance(0.001);
            const double a = asin(c.rise);
            primtest::rotation(pr.tm1, 0, 1, 0, a, 0, 0, 0.5 * cos(a) + 0.5 * sin(a) - c.depth);
            ASSERT_EQ(pr.run(QocBoxPlaneIntersect), 1);
            ASSERT_EQ(pr.result.contactCount, c.count);
            int low = 0, high = 0;
            for (int k = 0; k < c.count; ++k) {
                const QocContact& contact = pr.contacts[k];
                EXPECT_EQ(contact.separation, contact.position[2]); // its own height
                EXPECT_NEAR(fabs(contact.position[1]), 0.5, 1e-12);
                low += fabs(contact.separation + c.depth) < 1e-14;
                high += fabs(contact.separation + c.depth - c.rise) < 1e-14;
            }
            EXPECT_EQ(low, 2);
            EXPECT_EQ(high, c.count - 2);
        }
    }
}

TEST_F(QocBoxPlaneSphere, AboveThePlaneWithinTolerance)
{
    pairtest::Pair pr(QocBoxCreate(1, 1, 1), QocPlaneCreate());
    pr.tolerance(0.01);
    pairtest::place(pr.tm1, 0, 0, 0.505);
    EXPECT_EQ(pr.run(QocBoxPlaneIntersect), 0);
    EXPECT_EQ(pr.result.contactCount, 0);
    pr.request.contactMaxCount = 0;
    pairtest::place(pr.tm1, 0, 0, 0.4);
    EXPECT_EQ(pr.run(QocBoxPlaneIntersect), 1);
    EXPECT_EQ(pr.result.contactCount, 0);
}

// A box 1 above the plane falling at 2 touches after h/v = 0.5.
TEST_F(QocBoxPlaneSphere, PlaneSafeTime)
{
    pairtest::Pair pr(QocBoxCreate(1, 1, 1), QocPlaneCreate());
    pairtest::place(pr.tm1, 0, 0, 1.5);
    pr.v1[2] = -2;
    QocSafeTimeResult st;
    EXPECT_EQ(QocBoxPlaneSafeTime(&pr.p, 1.0, &st), 1);
    EXPECT_DOUBLE_EQ(st.time, 0.5);
    EXPECT_EQ(QocBoxPlaneSafeTime(&pr.p, 0.25, &st), 0);
    EXPECT_DOUBLE_EQ(st.time, 0.5);
    pr.v1[2] = 2;
    EXPECT_EQ(QocBoxPlaneSafeTime(&pr.p, 0.25, &st), 0);
    EXPECT_EQ(st.time, 0.25);
    pr.v1[2] = 0;
    pr.v1[0] = 3;
    EXPECT_EQ(QocBoxPlaneSafeTime(&pr.p, 0.25, &st), 0);
    EXPECT_EQ(st.time, 0.25);
    pairtest::place(pr.tm1, 0, 0, 0.4);
    EXPECT_EQ(QocBoxPlaneSafeTime(&pr.p, 0.25, &st), 1);
    EXPECT_EQ(st.time, 0.0);
}

// A sphere of radius 0.5 whose centre lies 0.3 outside a face, an edge or a corner region of
// a box of half extents 1: penetration 0.5 − 0.3 along the outward offset.
TEST_F(QocBoxPlaneSphere, SphereOnEachFeature)
{
    const double d = 0.3, k1 = d / sqrt(2.0), k2 = d / sqrt(3.0);
    struct Case {
        const char* name;
        double c[3];
        QoI16 dims;
        double pos[3];
    } cases[] = {
        {"face", {1 + d, 0.2, -0.1}, 0x0302, {1, 0.2, -0.1}},
        {"edge", {1 + k1, 1 + k1, 0.5}, 0x0301, {1, 1, 0.5}},
        {"corner", {-1 - k2, 1 + k2, -1 - k2}, 0x0300, {-1, 1, -1}},
    };
    for (const Case& c : cases) {
        pairtest::Pair pr(QocBoxCreate(2, 2, 2), QocSphereCreate(0.5));
        pairtest::place(pr.tm2, c.c[0], c.c[1], c.c[2]);
        ASSERT_EQ(pr.run(QocBoxSphereIntersect), 1) << c.name;
        ASSERT_EQ(pr.result.contactCount, 1);
        const QocContact& k = pr.contacts[0];
        EXPECT_NEAR(k.separation, -0.2, 1e-12) << c.name;
        EXPECT_EQ(k.dims, c.dims) << c.name;
        double toBox[3];
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(k.position[i], c.pos[i], 1e-12) << c.name;
            toBox[i] = (c.pos[i] - c.c[i]) / d;
            EXPECT_NEAR(k.normal[i], toBox[i], 1e-12) << c.name;
        }
        EXPECT_EQ(pr.result.groupCount, 1);
        EXPECT_EQ(pr.result.groupResult[0].surface, 1.0);
    }
}

TEST_F(QocBoxPlaneSphere, SphereCentreInsideTakesTheLeastPenetration)
{
    struct Case {
        double c[3];
        int axis;
        double sign;
    } cases[] = {
        {{0.9, 0, 0}, 0, -1},    // nearest the +x face, the box pushed toward −x
        {{0, -0.95, 0.1}, 1, 1}, // nearest the −y face
        {{0, 0, 0}, 0, -1},      // every face ties: axis 0, the −1 normal first
        {{0.5, 0.5, 0}, 0, -1},  // x and y tie: x first
    };
    const lsReal r[3] = {1, 1, 1};
    for (const Case& c : cases) {
        lsReal sep;
        lsVec3 n, pos;
        QoI16 dims;
        ASSERT_EQ(OverlapOBBSphere(sep, n, pos, dims, 0.0, r, 0.5, lsVec3(c.c)), 1);
        EXPECT_EQ(n[c.axis], c.sign) << c.c[0] << c.c[1] << c.c[2];
        EXPECT_EQ(dims, 0x0302);
        EXPECT_NEAR(sep, -(1 + 0.5 + c.sign * c.c[c.axis]), 1e-12);
        EXPECT_EQ(pos[c.axis], -c.sign * r[c.axis]);
    }
}

TEST_F(QocBoxPlaneSphere, SphereGroupsAndTouchOnly)
{
    pairtest::Pair pr(QocBoxCreate(2, 2, 2), QocSphereCreate(0.5));
    pairtest::place(pr.tm2, 0, 0, 0.8); // centre inside: penetration 1.7, deeper than ρ
    pr.request.computeGroupContactSurface = 1;
    ASSERT_EQ(pr.run(QocBoxSphereIntersect), 1);
    EXPECT_NEAR(pr.result.groupResult[0].surface, M_PI * 0.25, 1e-15);
    pr.request.groupMaxCount = 0;
    ASSERT_EQ(pr.run(QocBoxSphereIntersect), 1);
    EXPECT_EQ(pr.result.contactCount, 1);
    EXPECT_EQ(pr.result.groupCount, 0);
    pr.request.contactMaxCount = 0;
    EXPECT_EQ(pr.run(QocBoxSphereIntersect), 1);
    EXPECT_EQ(pr.result.contactCount, 0);
    pairtest::place(pr.tm2, 0, 0, 1.6);
    EXPECT_EQ(pr.run(QocBoxSphereIntersect), 0);
}

} // namespace
