// Capsule against sphere, capsule and plane, and the capsule ray. Capsules have radius 0.5
// and half length 1 unless a case says otherwise.

#include "Qoc/primitives/PairTestSupport.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"
#include "QocBoxCapsulePairs.h"

#include <math.h>

#include <algorithm>
#include <random>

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
    // A centre on the axis lies r + rho deep whichever way it is pushed out; one on an end
    // centre is pushed out along the axis.
    struct Deep {
        double z, normal[3], pos[3];
    } deep[] = {{0.3, {-1, 0, 0}, {0.5, 0, 0.3}},
                {0, {-1, 0, 0}, {0.5, 0, 0}},
                {1, {0, 0, -1}, {0, 0, 1.5}},
                {-1, {0, 0, 1}, {0, 0, -1.5}}};
    for (const Deep& d : deep) {
        pairtest::place(pr.tm2, 0, 0, d.z);
        ASSERT_EQ(pr.run(QocCapsuleSphereIntersect), 1) << d.z;
        const QocContact& k = pr.contacts[0];
        EXPECT_NEAR(k.separation, -(0.5 + 0.5), 1e-12) << d.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(k.normal[i], d.normal[i], 1e-12) << d.z;
            EXPECT_NEAR(k.position[i], d.pos[i], 1e-12) << d.z; // on the capsule's surface
        }
    }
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

/// The distance from p to the segment from a to b.
double segmentPointDistance(const lsVec3& a, const lsVec3& b, const lsVec3& p)
{
    const lsVec3 d = b - a;
    const double l2 = d.square_norm();
    const double t = l2 > 0 ? std::max(0.0, std::min(1.0, (p - a).dot(d) / l2)) : 0.0;
    return (p - (a + d * t)).norm();
}

/// The least distance between the segments a0-a1 and b0-b1: the distance from a point of one
/// to the other is convex along it, so a ternary search finds the minimum.
double segmentDistance(const lsVec3& a0, const lsVec3& a1, const lsVec3& b0, const lsVec3& b1)
{
    double lo = 0, hi = 1;
    for (int k = 0; k < 200; ++k) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (segmentPointDistance(b0, b1, a0 + (a1 - a0) * m1) < segmentPointDistance(b0, b1, a0 + (a1 - a0) * m2))
            hi = m2;
        else
            lo = m1;
    }
    return segmentPointDistance(b0, b1, a0 + (a1 - a0) * lo);
}

/// A capsule's axis ends in world coordinates.
void axisEnds(const QoMatrix4 tm, double hh, lsVec3& e0, lsVec3& e1)
{
    const lsVec3 c(tm[3]), a(tm[2]);
    e0 = c - a * hh;
    e1 = c + a * hh;
}

TEST_F(QocCapsulePairs, CapsuleCapsuleParallelAndMeetingAxes)
{
    // Radii 0.5, half lengths 1; both placed by a common turn q (rounding then leaves the
    // parallel axes a hair apart in A's frame). A capsule is its axis swollen by its radius, so
    // when the axes do not cross the least translation that parts them is rA + rB less the axes'
    // distance; where they cross (the last cases) the push across both axes, rA + rB, is least.
    struct Case {
        const char* name;
        double axis[3], angle, at[3]; // B in A's frame
        int contacts;                 // at least
    } cases[] = {
        {"parallel, overlapping along half of A", {0, 0, 1}, 0, {0.802, 0, 1.5}, 2},
        {"parallel, past A's end", {0, 0, 1}, 0, {0.3, 0, 2.8}, 1},
        {"parallel, reversed, side by side", {1, 0, 0}, M_PI, {0, 0.9, 0.4}, 2},
        {"crossing at right angles 0.001 apart", {0, 1, 0}, M_PI / 2, {0, 0.001, 0.2}, 1},
        {"A's end 0.0004 short of B's axis", {0, 1, 0}, M_PI / 2, {0, 0, 1.0004}, 1},
        {"B's end 0.0003 beside A's axis", {0, 1, 0}, M_PI / 2, {1.0, 0.0003, 0}, 1},
        {"tilted beside A, both A's ends in B, B's end nearest A's side", {0, 1, 0}, 0.2, {0.7, 0, 0.5}, 1},
        {"coaxial, overlapping", {0, 0, 1}, 0, {0, 0, 1.5}, 1},
        {"crossing at right angles, axes meeting", {0, 1, 0}, M_PI / 2, {0, 0, 0.2}, 1},
        {"A's end on B's axis", {0, 1, 0}, M_PI / 2, {0, 0, 1.0}, 1},
    };
    QoMatrix4 q;
    primtest::rotation(q, 0.36, 0.48, 0.8, 0.7, 0.3, -0.2, 0.1);
    for (const Case& c : cases) {
        pairtest::Pair pr(QocCapsuleCreate(0.5, 2), QocCapsuleCreate(0.5, 2));
        pr.tolerance(0.001);
        primtest::rotation(pr.tm2, c.axis[0], c.axis[1], c.axis[2], c.angle, c.at[0], c.at[1], c.at[2]);
        pairtest::compose(pr.tm1, q);
        pairtest::compose(pr.tm2, q);
        lsVec3 a0, a1, b0, b1;
        axisEnds(pr.tm1, 1, a0, a1);
        axisEnds(pr.tm2, 1, b0, b1);
        const double depth = 1.0 - segmentDistance(a0, a1, b0, b1);
        EXPECT_EQ(pr.run(QocCapsuleCapsuleIntersect), 1) << c.name;
        EXPECT_GE(pr.result.contactCount, c.contacts) << c.name;
        if (pr.result.contactCount < 1)
            continue;
        int deepest = 0;
        for (int k = 0; k < pr.result.contactCount; ++k) {
            const QocContact& ct = pr.contacts[k];
            const lsVec3 pos(ct.position);
            if (ct.separation < pr.contacts[deepest].separation)
                deepest = k;
            EXPECT_GE(ct.separation, -depth - 1e-9) << c.name;
            EXPECT_NEAR(lsVec3(ct.normal).norm(), 1.0, 1e-12) << c.name;
            // On A's boundary (within it), and within the contact's depth of B.
            EXPECT_LE(segmentPointDistance(a0, a1, pos), 0.5 + 1e-9) << c.name;
            EXPECT_LE(segmentPointDistance(b0, b1, pos), 0.5 - ct.separation + 1e-9) << c.name;
        }
        // The deepest contact is the least translation: it parts them, and no smaller push would.
        const QocContact& d = pr.contacts[deepest];
        EXPECT_NEAR(d.separation, -depth, 1e-9) << c.name;
        const lsVec3 push = lsVec3(d.normal) * d.separation;
        EXPECT_NEAR(segmentDistance(a0, a1, b0 + push, b1 + push), 1.0, 1e-9) << c.name;
    }
}

TEST_F(QocCapsulePairs, CapsuleCapsuleParallelSweep)
{
    // Parallel capsules of random radii and lengths, side by side, end to end or reversed,
    // under a random common turn: they touch exactly when the axes come nearer than rA + rB;
    // the deepest contact is that least translation and no contact goes deeper or lies outside A.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> size(0.1, 1.0), offset(-1.0, 1.0);
    for (int i = 0; i < 2000; ++i) {
        const double rA = size(rng), rB = size(rng), hA = size(rng), hB = size(rng);
        pairtest::Pair pr(QocCapsuleCreate(rA, 2 * hA), QocCapsuleCreate(rB, 2 * hB));
        primtest::rotation(pr.tm2, 1, 0, 0, i % 2 ? M_PI : 0, offset(rng), offset(rng), 2 * offset(rng));
        QoMatrix4 q;
        primtest::randomTransform(rng, q);
        pairtest::compose(pr.tm1, q);
        pairtest::compose(pr.tm2, q);
        lsVec3 a0, a1, b0, b1;
        axisEnds(pr.tm1, hA, a0, a1);
        axisEnds(pr.tm2, hB, b0, b1);
        const double depth = rA + rB - segmentDistance(a0, a1, b0, b1);
        if (fabs(depth) < 1e-9)
            continue;
        ASSERT_EQ(pr.run(QocCapsuleCapsuleIntersect), depth > 0 ? 1 : 0) << i;
        double deepest = 0;
        for (int k = 0; k < pr.result.contactCount; ++k) {
            const QocContact& ct = pr.contacts[k];
            deepest = std::min(deepest, ct.separation);
            EXPECT_GE(ct.separation, -depth - 1e-9) << i;
            EXPECT_LE(segmentPointDistance(a0, a1, lsVec3(ct.position)), rA + 1e-9) << i;
            EXPECT_LE(segmentPointDistance(b0, b1, lsVec3(ct.position)), rB - ct.separation + 1e-9) << i;
        }
        if (depth > 0) {
            EXPECT_NEAR(deepest, -depth, 1e-9) << i;
        }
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

TEST_F(QocCapsulePairs, RayFromInsideReportsTheExit)
{
    // Radius 0.5, half length 1, placed by a turn and a shift. Starts inside (local points):
    // the answer is where the segment leaves the capsule, found here by bisection on the
    // distance to the axis segment, with the outward normal there; a segment that ends inside
    // has no hit.
    struct Case {
        const char* name;
        double start[3], end[3];
        int hit;
    } cases[] = {
        {"from the centre along the axis", {0, 0, 0}, {0, 0, 5}, 1},
        {"from the middle out through an end sphere", {0.2, 0, 0.5}, {0.4, 0.1, 5}, 1},
        {"from the centre out through the side", {0, 0, 0}, {5, 0, 0}, 1},
        {"from inside one end sphere through the other", {0, 0.1, 1.2}, {0, 0, -5}, 1},
        {"from inside an end sphere out of it", {0.1, 0, 1.3}, {0.1, 0, 5}, 1},
        {"from the side's inside across to the other end", {0.45, 0, -0.9}, {-0.3, 0.2, 3}, 1},
        {"ending inside", {0, 0, 0}, {0, 0.2, 0.3}, 0},
    };
    QoMatrix4 tm;
    primtest::rotation(tm, 0.6, 0, 0.8, 1.1, 0.4, -1.2, 2.0);
    const lsTransform& T = lsTransformFrom(tm);
    const lsVec3 a0 = T.transform(lsVec3(0, 0, -1)), a1 = T.transform(lsVec3(0, 0, 1));
    QocGeometryID cap = QocCapsuleCreate(0.5, 2);
    QocModel m = primtest::model(cap, tm);
    for (const Case& c : cases) {
        const lsVec3 s = T.transform(lsVec3(c.start)), e = T.transform(lsVec3(c.end));
        QoReal sw[3], ew[3];
        s.get(sw);
        e.get(ew);
        QocLineSegIntersectResult r = {};
        EXPECT_EQ(IxCapsuleLineSegment(&m, sw, ew, &r, nullptr), c.hit) << c.name;
        if (!c.hit)
            continue;
        double lo = 0, hi = 1;
        for (int k = 0; k < 200; ++k) {
            const double mid = 0.5 * (lo + hi);
            (segmentPointDistance(a0, a1, s + (e - s) * mid) < 0.5 ? lo : hi) = mid;
        }
        const lsVec3 exit = s + (e - s) * lo;
        EXPECT_NEAR(r.distance, lo * (e - s).norm(), 1e-9) << c.name;
        pairtest::expectVec(r.position, exit[0], exit[1], exit[2], 1e-9);
        // The outward normal: from the nearest axis point through the exit.
        const lsVec3 d = a1 - a0;
        const double t = std::max(0.0, std::min(1.0, (exit - a0).dot(d) / d.square_norm()));
        const lsVec3 n = (exit - (a0 + d * t)).normalized();
        pairtest::expectVec(r.normal, n[0], n[1], n[2], 1e-9);
    }
    QocGeometryDestroy(cap);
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
