// Cylinder-capsule contacts, and the registration and safe time of both cylinder pairs.

#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocCylinderPairs.h"
#include "Qoc/primitives/PairTestSupport.h"
#include "primitives/QocCylinderFootprint.h"

#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <random>

namespace {

class QocCylinderCapsule : public pairtest::PairFixture {};

/// The capsule's axis along x (its local z turned onto x), centred at (x, y, z).
void horizontal(QoMatrix4 tm, double x, double y, double z) { primtest::rotation(tm, 0, 1, 0, M_PI / 2, x, y, z); }

TEST_F(QocCylinderCapsule, LongCapsuleAgainstTheSideGivesOneContactOnTheCylinder)
{
    // Cylinder R 1, H 1; capsule Rc 0.2, Hc 2 > R + Rc, axis along x at y = R + Rc − 0.05.
    pairtest::Pair pair(QocCylinderCreate(1.0, 2.0), QocCapsuleCreate(0.2, 4.0));
    horizontal(pair.tm2, 0, 1.15, 0);
    ASSERT_EQ(pair.run(QocCylinderCapsuleIntersect), 1);
    ASSERT_EQ(pair.result.contactCount, 1);
    const QocContact& c = pair.contacts[0];
    EXPECT_NEAR(c.separation, -0.05, 1e-12);
    EXPECT_NEAR(c.position[0], 0.0, 1e-12);
    EXPECT_NEAR(c.position[1], 1.0, 1e-12);
    EXPECT_NEAR(c.normal[1], -1.0, 1e-12);
    EXPECT_EQ(c.indexElement2, 0);
}

TEST_F(QocCylinderCapsule, EndSpheresOnTheTopFace)
{
    {
        // Upright on the top face, 0.05 deep: the lower end sphere only, carried onto the face.
        pairtest::Pair pair(QocCylinderCreate(1.0, 2.0), QocCapsuleCreate(0.2, 1.0));
        pairtest::place(pair.tm2, 0.1, 0, 1.0 + 0.5 + 0.2 - 0.05);
        ASSERT_EQ(pair.run(QocCylinderCapsuleIntersect), 1);
        ASSERT_EQ(pair.result.contactCount, 1);
        EXPECT_EQ(pair.contacts[0].indexElement2, -1);
        EXPECT_NEAR(pair.contacts[0].separation, -0.05, 1e-12);
        // Raw entries: the lower end alone, carried onto the face (z = H); the middle, whose
        // lower rim stands 0.15 above the face, adds nothing.
        lsTransform t;
        t.setIdentity();
        t.setTranslation(lsVec3(0.1, 0, 1.65));
        lsReal sep[32];
        lsVec3 n[32], pos[32];
        int surface[32], tag[32];
        QoI16 dims;
        ASSERT_EQ(OverlapCylCap(sep, n, pos, surface, dims, 0.0, 1.0, 1.0, 0.2, 0.5, t, tag), 1);
        EXPECT_EQ(tag[0], -1);
        EXPECT_NEAR(pos[0][2], 1.0, 1e-12);
        EXPECT_NEAR(sep[0], -0.05, 1e-12);
    }
    {
        // Lying flat across the top: both ends, nothing from the middle.
        pairtest::Pair pair(QocCylinderCreate(1.0, 2.0), QocCapsuleCreate(0.2, 1.0));
        horizontal(pair.tm2, 0, 0, 1.15);
        ASSERT_EQ(pair.run(QocCylinderCapsuleIntersect), 1);
        ASSERT_EQ(pair.result.contactCount, 2);
        // One per end sphere, at x = ∓0.5 on the face.
        EXPECT_NEAR(pair.contacts[0].position[0] * pair.contacts[1].position[0], -0.25, 1e-12);
        // Raw entries: each end carried onto the face (z = H), tagged by its end.
        lsTransform t;
        t.setIdentity();
        t.setAxis(0, lsVec3(0, 0, -1));
        t.setAxis(2, lsVec3(1, 0, 0));
        t.setTranslation(lsVec3(0, 0, 1.15));
        lsReal sep[32];
        lsVec3 n[32], pos[32];
        int surface[32], tag[32];
        QoI16 dims;
        ASSERT_EQ(OverlapCylCap(sep, n, pos, surface, dims, 0.0, 1.0, 1.0, 0.2, 0.5, t, tag), 2);
        EXPECT_EQ(tag[0], -1);
        EXPECT_EQ(tag[1], 1);
        EXPECT_NEAR(pos[0][2], 1.0, 1e-12);
        EXPECT_NEAR(pos[1][2], 1.0, 1e-12);
    }
}

TEST_F(QocCylinderCapsule, OneEndBeyondTheRimAddsTheMiddlesFootprint)
{
    // Lying on the top with cap0 over the face (x 0.7) and cap1 past the rim (x 1.7).
    lsTransform t;
    t.setIdentity();
    t.setAxis(0, lsVec3(0, 0, -1));
    t.setAxis(2, lsVec3(1, 0, 0));
    t.setTranslation(lsVec3(1.2, 0, 1.15));
    lsReal sep[32];
    lsVec3 n[32], pos[32];
    int surface[32], tag[32];
    QoI16 dims;
    const int count = OverlapCylCap(sep, n, pos, surface, dims, 0.0, 1.0, 1.0, 0.2, 0.5, t, tag);
    ASSERT_GE(count, 2);
    EXPECT_EQ(tag[0], -1);
    EXPECT_EQ(surface[0], 0);
    for (int k = 1; k < count; ++k) {
        EXPECT_EQ(tag[k], 0);
        EXPECT_NE(surface[k], 1);
        if (surface[k] == -2) {
            EXPECT_EQ(sep[k], 0.0);
        }
    }
}

/// The signed distance from p to the surface of the cylinder of radius R and half height H,
/// negative inside.
double cylinderSigned(const lsVec3& p, double R, double H)
{
    const double out = sqrt(p[0] * p[0] + p[1] * p[1]) - R, up = fabs(p[2]) - H;
    if (out <= 0 && up <= 0)
        return std::max(out, up);
    const double a = std::max(out, 0.0), b = std::max(up, 0.0);
    return sqrt(a * a + b * b);
}
double cylinderDistance(const lsVec3& p, double R, double H) { return std::max(cylinderSigned(p, R, H), 0.0); }

/// The distance from p to the capsule's axis segment (Rc not subtracted).
double axisDistance(const lsTransform& tAB, double Hc, const lsVec3& p)
{
    const lsVec3 a = tAB.axis(2), q = p - tAB.t();
    const double along = std::max(-Hc, std::min(Hc, q.dot(a)));
    return (q - a * along).norm();
}

/// How far the capsule (Rc, Hc, placed by tAB in the cylinder's frame and moved by shift)
/// stands clear of the cylinder: the least distance from its axis segment to the solid, less
/// Rc; negative when they overlap. The distance along a segment to a convex solid is convex,
/// so a ternary search finds its minimum.
double clearance(const lsTransform& tAB, double R, double H, double Rc, double Hc, const lsVec3& shift)
{
    const lsVec3 a = tAB.t() + shift - tAB.axis(2) * Hc, d = tAB.axis(2) * (2 * Hc);
    double lo = 0, hi = 1;
    for (int k = 0; k < 200; ++k) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (cylinderDistance(a + d * m1, R, H) < cylinderDistance(a + d * m2, R, H))
            hi = m2;
        else
            lo = m1;
    }
    return cylinderDistance(a + d * lo, R, H) - Rc;
}

TEST_F(QocCylinderCapsule, ParallelAndMeetingAxesArePushedApart)
{
    // Cylinder R 1, H 1; a capsule Rc 0.2, Hc 2 whose end spheres stay clear of the cylinder,
    // so that only its cylindrical part touches. depth and normal by hand: across both axes by
    // R + Rc − ρ (ρ the axes' distance) where the axes cross within both lengths or run
    // parallel beside each other; a zero normal where any direction across does.
    struct Case {
        const char* name;
        double axis[3], angle, at[3];
        double depth, normal[3];
    } cases[] = {
        {"upright, 0.05 into the side", {0, 0, 1}, 0, {1.15, 0, 0}, 0.05, {-1, 0, 0}},
        {"upright, 0.05 into the side at 30 degrees",
         {0, 0, 1},
         0,
         {1.15 * cos(M_PI / 6), 1.15 * sin(M_PI / 6), 0},
         0.05,
         {-cos(M_PI / 6), -sin(M_PI / 6), 0}},
        {"upside down, 0.05 into the side", {1, 0, 0}, M_PI, {0, -1.15, 0.3}, 0.05, {0, 1, 0}},
        {"upright on the axis", {0, 0, 1}, 0, {0, 0, 0}, 1.2, {0, 0, 0}},
        {"level through the centre", {0, 1, 0}, M_PI / 2, {0, 0, 0}, 1.2, {0, 0, 0}},
        {"level through the axis 0.5 up", {0, 1, 0}, M_PI / 2, {0, 0, 0.5}, 1.2, {0, 0, 0}},
        {"level 1e-9 off the axis", {0, 1, 0}, M_PI / 2, {0, 1e-9, 0}, 1.2 - 1e-9, {0, -1, 0}},
        // Beside the side in the plane y = 0, the bottom rim point (1, 0, −1) deepest.
        {"tilted 0.01 rad, into the side",
         {0, 1, 0},
         0.01,
         {1.15, 0, 0},
         cos(0.01) + sin(0.01) + 0.2 - 1.15 * cos(0.01),
         {-cos(0.01), 0, sin(0.01)}},
    };
    for (const Case& c : cases) {
        pairtest::Pair pair(QocCylinderCreate(1.0, 2.0), QocCapsuleCreate(0.2, 4.0));
        primtest::rotation(pair.tm2, c.axis[0], c.axis[1], c.axis[2], c.angle, c.at[0], c.at[1], c.at[2]);
        EXPECT_EQ(pair.run(QocCylinderCapsuleIntersect), 1) << c.name;
        EXPECT_GE(pair.result.contactCount, 1) << c.name;
        if (pair.result.contactCount < 1)
            continue;
        const lsTransform tAB = lsTransformFrom(pair.tm2);
        int deepest = 0;
        for (int k = 0; k < pair.result.contactCount; ++k) {
            const QocContact& ct = pair.contacts[k];
            if (ct.separation < pair.contacts[deepest].separation)
                deepest = k;
            // On the cylinder's surface, within the depth of the capsule, no deeper than the pair.
            const lsVec3 pos(ct.position);
            EXPECT_NEAR(cylinderSigned(pos, 1.0, 1.0), 0.0, 1e-9) << c.name;
            EXPECT_LE(axisDistance(tAB, 2.0, pos), 0.2 - ct.separation + 1e-9) << c.name;
            EXPECT_GE(ct.separation, -c.depth - 1e-9) << c.name;
            EXPECT_NEAR(lsVec3(ct.normal).norm(), 1.0, 1e-12) << c.name;
        }
        // The deepest contact's push parts them, and no smaller push along its normal would.
        const QocContact& d = pair.contacts[deepest];
        EXPECT_NEAR(d.separation, -c.depth, 1e-9) << c.name;
        if (c.normal[0] || c.normal[1] || c.normal[2])
            pairtest::expectVec(d.normal, c.normal[0], c.normal[1], c.normal[2], 1e-9);
        const lsVec3 n(d.normal);
        EXPECT_NEAR(clearance(tAB, 1.0, 1.0, 0.2, 2.0, n * d.separation), 0.0, 1e-9) << c.name;
        EXPECT_LT(clearance(tAB, 1.0, 1.0, 0.2, 2.0, n * (0.99 * d.separation)), 0.0) << c.name;
    }
}

TEST_F(QocCylinderCapsule, TouchesExactlyWhenTheSolidsOverlap)
{
    // Random placements of a capsule (Rc 0.2, Hc 1.5) about a cylinder (R 1, H 1), a third of
    // them parallel to its axis: the pair touches when the capsule's axis comes nearer the solid
    // cylinder than Rc, and not when it stays farther.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> offset(-1.6, 1.6);
    int overlapping = 0;
    for (int i = 0; i < 6000; ++i) {
        pairtest::Pair pair(QocCylinderCreate(1.0, 2.0), QocCapsuleCreate(0.2, 3.0));
        if (i % 3 == 0)
            primtest::rotation(pair.tm2, 1, 0, 0, i % 2 ? M_PI : 0, offset(rng), offset(rng), 2 * offset(rng));
        else
            primtest::randomTransform(rng, pair.tm2, 2.0);
        const double gap = clearance(lsTransformFrom(pair.tm2), 1.0, 1.0, 0.2, 1.5, lsVec3(0, 0, 0));
        if (fabs(gap) < 1e-6)
            continue;
        overlapping += gap < 0;
        EXPECT_EQ(pair.run(QocCylinderCapsuleIntersect), gap < 0 ? 1 : 0) << i << " " << gap;
    }
    EXPECT_GT(overlapping, 1000);
}

TEST_F(QocCylinderCapsule, RegistrationPutsTheCylinderFirst)
{
    QocInteractionTableElement* e = QocInteractionTableGetElementPtr(QocCapsuleGetTypeId(), QocCylinderGetTypeId());
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->swap);
    EXPECT_EQ(e->interactions.intersectFn, QocCylinderCapsuleIntersect);
    EXPECT_EQ(e->interactions.safetimeFn, QocCylinderCapsuleSafeTime);
    QocInteractionTableElement* cc = QocInteractionTableGetElementPtr(QocCylinderGetTypeId(), QocCylinderGetTypeId());
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->interactions.intersectFn, QocCylinderCylinderIntersect);
}

TEST_F(QocCylinderCapsule, SafeTimesUseTheSweptBoxes)
{
    // Two coaxial cylinders (R 0.5, H 0.5) end to end 3 apart, closing at 10: the boxes
    // (0.5, 0.5, 1) meet when the faces are still R1 + R2 = 1 apart, at (3 − 1)/10.
    {
        pairtest::Pair pair(QocCylinderCreate(0.5, 1.0), QocCylinderCreate(0.5, 1.0));
        pairtest::place(pair.tm2, 0, 0, 4.0);
        pair.v2[2] = -10.0;
        QocSafeTimeResult r{&pair.p, -1.0};
        EXPECT_EQ(QocCylinderCylinderSafeTime(&pair.p, 1.0, &r), 1);
        EXPECT_NEAR(r.time, 0.2, 1e-3);
    }
    {
        // The capsule's box is exact: Rc 0.5, Hc 0.5 gives (0.5, 0.5, 1), against the cylinder's
        // (0.5, 0.5, 1); faces 3 apart with the capsule's end 2.5 from the cylinder's face.
        pairtest::Pair pair(QocCylinderCreate(0.5, 1.0), QocCapsuleCreate(0.5, 1.0));
        pairtest::place(pair.tm2, 0, 0, 4.0);
        pair.v2[2] = -10.0;
        QocSafeTimeResult r{&pair.p, -1.0};
        EXPECT_EQ(QocCylinderCapsuleSafeTime(&pair.p, 1.0, &r), 1);
        // Box tops: cylinder's at 1, capsule's bottom at 4 − 1 = 3: a gap of 2 at speed 10.
        EXPECT_NEAR(r.time, 0.2, 1e-3);
    }
}

} // namespace
