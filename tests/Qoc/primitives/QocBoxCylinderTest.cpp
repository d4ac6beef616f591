// Box against cylinder and capsule: the face a resting cylinder takes, its rim contacts, the
// capsule's end spheres, and the kernel's non-finite guard.

#include "Qoc/primitives/PairTestSupport.h"
#include "QocBoxCapsulePairs.h"
#include "primitives/QocBoxCapsuleKernels.h"

#include <math.h>

namespace {

class QocBoxCylinder : public pairtest::PairFixture {};

// A cylinder of radius r and height 1 standing on a box of half extents 1, 0.01 deep.
TEST_F(QocBoxCylinder, UprightCylinderOnTheTopFace)
{
    const double r = 0.3;
    pairtest::Pair pr(QocBoxCreate(2, 2, 2), QocCylinderCreate(r, 1));
    pairtest::place(pr.tm2, 0.1, -0.2, 1 + 0.5 - 0.01);

    lsReal sep, PN;
    lsVec3 n, pts[48];
    int tags[48];
    lsVec3* end = pts;
    int* tag = tags;
    QoU8 normInfo = kBoxCylNone;
    ASSERT_TRUE(OverlapOBBCyl(sep, n, PN, end, 0.0, QocBoxGetRadii(pr.g1), r, 0.5, qocpair::placement(&pr.p), tag,
                              normInfo, false));
    EXPECT_EQ(normInfo, kBoxCylFace + 2);
    EXPECT_EQ(n, lsVec3(0, 0, -1));
    EXPECT_NEAR(sep, -0.01, 1e-12);

    ASSERT_EQ(pr.run(QocBoxCylinderIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 4);
    bool seen[4] = {};
    for (int k = 0; k < 4; ++k) {
        const QocContact& c = pr.contacts[k];
        EXPECT_NEAR(c.separation, -0.01, 1e-12);
        EXPECT_NEAR(c.position[2], 1.0, 1e-12);
        const double dx = c.position[0] - 0.1, dy = c.position[1] + 0.2;
        EXPECT_NEAR(hypot(dx, dy), r, 1e-12);
        const int which = fabs(dx) > fabs(dy) ? (dx > 0 ? 0 : 1) : (dy > 0 ? 2 : 3);
        EXPECT_NEAR(fmin(fabs(dx), fabs(dy)), 0.0, 1e-12);
        seen[which] = true;
        EXPECT_EQ(c.dims, 2 + 8); // the box's face, the cylinder's end disc
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

TEST_F(QocBoxCylinder, CylinderApartAndTouchOnly)
{
    pairtest::Pair pr(QocBoxCreate(2, 2, 2), QocCylinderCreate(0.3, 1));
    pairtest::place(pr.tm2, 0, 0, 1.6);
    EXPECT_EQ(pr.run(QocBoxCylinderIntersect), 0);
    EXPECT_EQ(pr.result.contactCount, 0);
    pairtest::place(pr.tm2, 0, 0, 1.45);
    pr.request.contactMaxCount = 0;
    EXPECT_EQ(pr.run(QocBoxCylinderIntersect), 1);
    EXPECT_EQ(pr.result.contactCount, 0);
}

// A cylinder lying on the top face along x: the lowest side line's two ends are contacts.
TEST_F(QocBoxCylinder, LyingCylinder)
{
    pairtest::Pair pr(QocBoxCreate(4, 4, 2), QocCylinderCreate(0.3, 1));
    primtest::rotation(pr.tm2, 0, 1, 0, M_PI / 2, 0, 0, 1 + 0.3 - 0.02);
    ASSERT_EQ(pr.run(QocBoxCylinderIntersect), 1);
    ASSERT_GE(pr.result.contactCount, 2);
    double minX = 1e9, maxX = -1e9;
    for (int k = 0; k < pr.result.contactCount; ++k) {
        EXPECT_NEAR(pr.contacts[k].normal[2], -1, 1e-12);
        EXPECT_GE(pr.contacts[k].separation, -0.02 - 1e-12);
        minX = fmin(minX, pr.contacts[k].position[0]);
        maxX = fmax(maxX, pr.contacts[k].position[0]);
    }
    EXPECT_NEAR(minX, -0.5, 1e-9);
    EXPECT_NEAR(maxX, 0.5, 1e-9);
}

TEST_F(QocBoxCylinder, CapsuleLyingAndStanding)
{
    {
        // Lying flat along x on the top face, 0.01 deep: both end spheres, the kernel skipped.
        pairtest::Pair pr(QocBoxCreate(4, 4, 2), QocCapsuleCreate(0.5, 2));
        pr.tolerance(0.0005); // the hemisphere test's margin
        primtest::rotation(pr.tm2, 0, 1, 0, M_PI / 2, 0, 0, 1 + 0.5 - 0.01);
        ASSERT_EQ(pr.run(QocBoxCapsuleIntersect), 1);
        ASSERT_EQ(pr.result.contactCount, 2);
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(pr.contacts[k].separation, -0.01, 1e-12);
            EXPECT_NEAR(fabs(pr.contacts[k].position[0]), 1, 1e-12);
            EXPECT_NEAR(pr.contacts[k].position[2], 1, 1e-12);
            EXPECT_EQ(abs(pr.contacts[k].indexElement2), 1);
            EXPECT_EQ(pr.contacts[k].dims, 2 + 12); // the box's face, the capsule's side
        }
    }
    {
        // Standing on its end: one end-sphere contact.
        pairtest::Pair pr(QocBoxCreate(4, 4, 2), QocCapsuleCreate(0.5, 2));
        pairtest::place(pr.tm2, 0.2, 0.3, 1 + 1.5 - 0.01);
        ASSERT_EQ(pr.run(QocBoxCapsuleIntersect), 1);
        ASSERT_EQ(pr.result.contactCount, 1);
        EXPECT_NEAR(pr.contacts[0].separation, -0.01, 1e-12);
        EXPECT_NEAR(pr.contacts[0].position[0], 0.2, 1e-12);
        EXPECT_NEAR(pr.contacts[0].position[2], 1, 1e-12);
        EXPECT_EQ(pr.contacts[0].indexElement2, -1);
    }
}

// A capsule along x whose +hh end sphere (centre (0.85, 0, 0.75)) overlaps the top edge of a
// box of half extents 0.5 from beyond the box's side: the sphere's deepest point lies on its
// inner half (toward the other end), so the end sphere does not count; the cylinder kernel
// answers with contacts of the cylindrical part.
TEST_F(QocBoxCylinder, EndSphereInnerHalfDoesNotCount)
{
    pairtest::Pair pr(QocBoxCreate(1, 1, 1), QocCapsuleCreate(0.5, 2));
    primtest::rotation(pr.tm2, 0, 1, 0, M_PI / 2, -0.15, 0, 0.75);
    QocContact c[2];
    EXPECT_EQ(OverlapOBBCap(c, 0.0, QocBoxGetRadii(pr.g1), 0.5, 1, qocpair::placement(&pr.p)), 0);
    ASSERT_EQ(pr.run(QocBoxCapsuleIntersect), 1);
    ASSERT_GE(pr.result.contactCount, 1);
    for (int k = 0; k < pr.result.contactCount; ++k)
        EXPECT_EQ(pr.contacts[k].indexElement2, 0);
}

TEST_F(QocBoxCylinder, NonFiniteInputIsNoContact)
{
    const lsReal r1[3] = {1, 1, 1};
    for (int entry = 0; entry < 16; ++entry) {
        if (entry % 4 == 3)
            continue;
        lsTransform t;
        t.setIdentity();
        t.m[entry / 4][entry % 4] = NAN;
        lsReal sep = 5, PN = 5;
        lsVec3 n(9, 9, 9), pts[48];
        int tags[48];
        lsVec3* end = pts;
        int* tag = tags;
        QoU8 info = kBoxCylNone;
        EXPECT_FALSE(OverlapOBBCyl(sep, n, PN, end, 0.0, r1, 0.3, 0.5, t, tag, info, false)) << entry;
        EXPECT_EQ(end, pts);
        EXPECT_EQ(sep, 5);
    }
}

} // namespace
