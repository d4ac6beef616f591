// Cylinder-capsule contacts, and the registration and safe time of both cylinder pairs.

#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocCylinderPairs.h"
#include "Qoc/primitives/PairTestSupport.h"
#include "primitives/QocCylinderFootprint.h"

#include <gtest/gtest.h>

#include <math.h>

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
        EXPECT_NEAR(pair.contacts[0].separation, -0.05, 1e-12);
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

TEST_F(QocCylinderCapsule, CapsuleThroughTheAxisWithBothEndsOutsideGetsNoContact)
{
    // The axes cross (ρ = 0): the side-to-side case has no direction to push along and writes nothing.
    pairtest::Pair pair(QocCylinderCreate(1.0, 2.0), QocCapsuleCreate(0.2, 4.0));
    horizontal(pair.tm2, 0, 0, 0);
    EXPECT_EQ(pair.run(QocCylinderCapsuleIntersect), 0);
    EXPECT_EQ(pair.result.contactCount, 0);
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
