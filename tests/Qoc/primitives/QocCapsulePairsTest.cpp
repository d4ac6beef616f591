// Capsule against sphere, capsule and plane, and the capsule ray. Capsules have radius 0.5
// and half length 1 unless a case says otherwise.

#include "Qoc/primitives/PairTestSupport.h"
#include "QocBoxCapsulePairs.h"
#include "primitives/QocBoxCapsuleKernels.h"

#include <math.h>

namespace {

class QocCapsulePairs : public pairtest::PairFixture {};

TEST_F(QocCapsulePairs, SphereOnSideAndEnd)
{
    struct Case {
        double c[3];
        double pos[3], normal[3];
        int element;
    } cases[] = {
        {{0.9, 0, 0}, {0.5, 0, 0}, {-1, 0, 0}, 0},
        {{0, 0, 1.9}, {0, 0, 1.5}, {0, 0, -1}, 1},
        {{0, 0, -1.9}, {0, 0, -1.5}, {0, 0, 1}, -1},
    };
    for (const Case& c : cases) {
        pairtest::Pair pr(QocCapsuleCreate(0.5, 2), QocSphereCreate(0.5));
        pairtest::place(pr.tm2, c.c[0], c.c[1], c.c[2]);
        ASSERT_EQ(pr.run(QocCapsuleSphereIntersect), 1);
        ASSERT_EQ(pr.result.contactCount, 1);
        const QocContact& k = pr.contacts[0];
        EXPECT_NEAR(k.separation, -0.1, 1e-12);
        EXPECT_EQ(k.dims, 0x0301);
        EXPECT_EQ(k.indexElement1, c.element);
        EXPECT_EQ(k.surfaceIndex, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(k.position[i], c.pos[i], 1e-12);
            EXPECT_NEAR(k.normal[i], c.normal[i], 1e-12);
        }
    }
    // Apart by 0.0001 within a tolerance of 0.001: no contact, the tolerance does not widen it.
    pairtest::Pair pr(QocCapsuleCreate(0.5, 2), QocSphereCreate(0.5));
    pr.tolerance(0.0005);
    pairtest::place(pr.tm2, 1.0001, 0, 0);
    EXPECT_EQ(pr.run(QocCapsuleSphereIntersect), 0);
    pairtest::place(pr.tm2, 0, 0, 2.0001);
    EXPECT_EQ(pr.run(QocCapsuleSphereIntersect), 0);
    // A centre on the axis or on an end centre gives no direction to push along.
    pairtest::place(pr.tm2, 0, 0, 0.3);
    EXPECT_EQ(pr.run(QocCapsuleSphereIntersect), 0);
    pairtest::place(pr.tm2, 0, 0, 1);
    EXPECT_EQ(pr.run(QocCapsuleSphereIntersect), 0);
}

TEST_F(QocCapsulePairs, CapsuleCapsule)
{
    {
        // Crossing at right angles, axes 0.9 apart: one contact from the crossing test.
        pairtest::Pair pr(QocCapsuleCreate(0.5, 2), QocCapsuleCreate(0.5, 2));
        primtest::rotation(pr.tm2, 0, 1, 0, M_PI / 2, 0, 0.9, 0.2);
        ASSERT_EQ(pr.run(QocCapsuleCapsuleIntersect), 1);
        ASSERT_EQ(pr.result.contactCount, 1);
        EXPECT_NEAR(pr.contacts[0].separation, -0.1, 1e-12);
        EXPECT_NEAR(pr.contacts[0].position[1], 0.5, 1e-12);
        EXPECT_NEAR(pr.contacts[0].position[2], 0.2, 1e-12);
        EXPECT_NEAR(pr.contacts[0].normal[1], -1, 1e-12);
        EXPECT_EQ(pr.contacts[0].dims, 0x0101);
    }
    {
        // Parallel, side by side and overlapping along their length: A's two end spheres.
        pairtest::Pair pr(QocCapsuleCreate(0.5, 2), QocCapsuleCreate(0.5, 2));
        pairtest::place(pr.tm2, 0.9, 0, 0);
        ASSERT_EQ(pr.run(QocCapsuleCapsuleIntersect), 1);
        ASSERT_EQ(pr.result.contactCount, 2);
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(pr.contacts[k].separation, -0.1, 1e-12);
            EXPECT_NEAR(pr.contacts[k].normal[0], -1, 1e-12);
            EXPECT_NEAR(pr.contacts[k].position[0], 0.5, 1e-12); // on A's surface
            EXPECT_NEAR(fabs(pr.contacts[k].position[2]), 1, 1e-12);
            EXPECT_EQ(pr.contacts[k].indexElement1, pr.contacts[k].position[2] > 0 ? 1 : -1);
        }
    }
    {
        // End to end along the axis: B's end sphere against A's end sphere.
        pairtest::Pair pr(QocCapsuleCreate(0.5, 2), QocCapsuleCreate(0.5, 2));
        pairtest::place(pr.tm2, 0, 0, 2.9);
        ASSERT_EQ(pr.run(QocCapsuleCapsuleIntersect), 1);
        ASSERT_GE(pr.result.contactCount, 1);
        EXPECT_NEAR(pr.contacts[0].separation, -0.1, 1e-12);
        EXPECT_NEAR(pr.contacts[0].position[2], 1.5, 1e-12);
        pairtest::place(pr.tm2, 0, 0, 3.01);
        EXPECT_EQ(pr.run(QocCapsuleCapsuleIntersect), 0);
    }
}

TEST_F(QocCapsulePairs, LyingAndStandingOnAPlane)
{
    for (bool withoutTransform : {false, true}) {
        pairtest::Pair pr(QocCapsuleCreate(0.5, 2), QocPlaneCreate(), withoutTransform);
        primtest::rotation(pr.tm1, 0, 1, 0, M_PI / 2, 0, 0, 0.49); // axis along x, 0.01 deep
        ASSERT_EQ(pr.run(QocCapsulePlaneIntersect), 1);
        ASSERT_EQ(pr.result.contactCount, 2);
        int sum = 0;
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(pr.contacts[k].separation, -0.01, 1e-12);
            EXPECT_NEAR(fabs(pr.contacts[k].position[0]), 1, 1e-12);
            EXPECT_EQ(pr.contacts[k].dims, 0x0203);
            EXPECT_EQ(abs(pr.contacts[k].indexElement1), 1);
            sum += pr.contacts[k].indexElement1;
        }
        EXPECT_EQ(sum, 0);
    }
    pairtest::Pair pr(QocCapsuleCreate(0.5, 2), QocPlaneCreate());
    pairtest::place(pr.tm1, 0, 0, 1.45);
    ASSERT_EQ(pr.run(QocCapsulePlaneIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 1);
    EXPECT_NEAR(pr.contacts[0].separation, -0.05, 1e-12);
    EXPECT_EQ(pr.contacts[0].dims, 0x0202);
    EXPECT_EQ(pr.contacts[0].indexElement1, -1);
}

TEST_F(QocCapsulePairs, Ray)
{
    struct Case {
        const char* name;
        double hh;
        double start[3], end[3];
        int hit;
        double distance, normal[3];
    } cases[] = {
        // Through the side near an end: the side answers, not the end sphere's inner half.
        {"side near an end", 1, {-5, 0, 0.9}, {5, 0, 0.9}, 1, 4.5, {-1, 0, 0}},
        {"along the axis onto the +hh end", 1, {0, 0, 5}, {0, 0, -5}, 1, 3.5, {0, 0, 1}},
        {"along the axis onto the -hh end", 1, {0, 0, -5}, {0, 0, 5}, 1, 3.5, {0, 0, -1}},
        {"into an end sphere's outer half", 1, {-5, 0, 1.2}, {5, 0, 1.2}, 1, 5 - sqrt(0.25 - 0.04), {0, 0, 0}},
        {"missing", 1, {-5, 0, 2}, {5, 0, 2}, 0, 0, {0, 0, 0}},
        {"zero half length", 0, {0, 0, 5}, {0, 0, -5}, 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        QocGeometryID cap = QocCapsuleCreate(0.5, 2 * c.hh);
        QoMatrix4 tm;
        primtest::identity(tm);
        QocModel m = primtest::model(cap, tm);
        QocLineSegIntersectResult r = {};
        QoReal s[3] = {c.start[0], c.start[1], c.start[2]}, e[3] = {c.end[0], c.end[1], c.end[2]};
        EXPECT_EQ(IxCapsuleLineSegment(&m, s, e, &r, nullptr), c.hit) << c.name;
        if (c.hit) {
            EXPECT_NEAR(r.distance, c.distance, 1e-12) << c.name;
            if (c.normal[0] || c.normal[1] || c.normal[2]) {
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(r.normal[i], c.normal[i], 1e-12) << c.name;
            }
        }
        QocGeometryDestroy(cap);
    }
}

TEST_F(QocCapsulePairs, SafeTimesSweepBoundingBoxes)
{
    // A sphere of radius 0.5 falling at 1 onto a standing capsule whose top lies at 1.5.
    pairtest::Pair pr(QocCapsuleCreate(0.5, 2), QocSphereCreate(0.5));
    pairtest::place(pr.tm2, 0, 0, 2.5);
    pr.v2[2] = -1;
    QocSafeTimeResult st;
    EXPECT_EQ(QocCapsuleSphereSafeTime(&pr.p, 1, &st), 1);
    EXPECT_NEAR(st.time, 0.5, 1e-12);
    pairtest::Pair cc(QocCapsuleCreate(0.5, 2), QocCapsuleCreate(0.5, 2));
    pairtest::place(cc.tm2, 2, 0, 0);
    cc.v2[0] = -2;
    EXPECT_EQ(QocCapsuleCapsuleSafeTime(&cc.p, 1, &st), 1);
    EXPECT_NEAR(st.time, 0.5, 1e-12);
}

} // namespace
