// Boxes, capsules and cylinders against height fields, held to the exact depths of flat, sloped
// and ridged fields.

#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "terrain/CxRGHeightField.h"
#include "terrain/QocRGHeightFieldContacts.h"
#include "Qoc/terrain/HeightFieldPairSupport.h"

namespace {

using hfpair::FieldPair;

class QocRGHeightFieldContacts : public hfpair::Fixture {};

// The cell (i, j) and triangle k of triangle index t on the 8 × 8 fixtures.
void cellOf(int t, int& i, int& j) { i = (t / 2) % 8, j = (t / 2) / 8; }

TEST_F(QocRGHeightFieldContacts, BoxRestingFlatGivesOverlapPointsAndOneDeepPoint)
{
    FieldPair pr(QocBoxCreate(1, 1, 1), hfpair::flat);
    pr.pose(3.3, 3.6, 0.5 - 0.001, 0, 0, 1, 0.3);
    ASSERT_TRUE(pr.runFn(BoxRGHeightFieldFn));
    const int n = pr.rawResult.contactCount;
    ASSERT_GE(n, 5);
    const QocContact& deep = pr.rawAt(0);
    EXPECT_EQ(0x0201, deep.dims);
    EXPECT_EQ(1, deep.surfaceIndex);
    EXPECT_EQ(-1, deep.indexElement1);
    EXPECT_EQ(-1, deep.indexElement2);
    pairtest::expectVec(deep.normal, 0, 0, 1);
    pairtest::expectVec(deep.position, 3.3, 3.6, 0.0);
    EXPECT_NEAR(-0.001, deep.separation, 1e-12);
    for (int c = 1; c < n; ++c) {
        const QocContact& k = pr.rawAt(c);
        EXPECT_LT(k.separation, 0.002);
        EXPECT_GE(k.separation, -0.001 - 1e-9);
        EXPECT_EQ(-1, k.indexElement1);
        int i, j;
        cellOf(k.indexElement2, i, j);
        // The point lies in the closure of its triangle's cell.
        EXPECT_GE(k.position[0], i - 1e-9);
        EXPECT_LE(k.position[0], i + 1 + 1e-9);
        EXPECT_GE(k.position[1], j - 1e-9);
        EXPECT_LE(k.position[1], j + 1 + 1e-9);
        pairtest::expectVec(k.normal, 0, 0, 1);
    }
    pairtest::expectVec(pr.rawResult.normal, 0, 0, 1);

    // The reduced contacts through the table keep the depth.
    ASSERT_EQ(1, QocBoxRGHeightFieldIntersect(&pr.p, &pr.result));
    ASSERT_GT(pr.result.contactCount, 0);
    for (int c = 0; c < pr.result.contactCount; ++c)
        EXPECT_NEAR(-0.001, pr.contacts[c].separation, 1e-9);
}

TEST_F(QocRGHeightFieldContacts, BoxDeepPointFollowsTheThinSurfaceAndTouchTests)
{
    FieldPair pr(QocBoxCreate(1, 1, 1), hfpair::flat);
    pr.pose(3.5, 3.5, 0.5 - 0.2);
    pr.extended(false, 0.1);
    pr.runFn(BoxRGHeightFieldFn);
    for (int c = 0; c < pr.rawResult.contactCount; ++c)
        EXPECT_FALSE(pr.rawAt(c).dims == 0x0201 && pr.rawAt(c).surfaceIndex == 1) << c;
    pr.extended(false, 0.3);
    ASSERT_TRUE(pr.runFn(BoxRGHeightFieldFn));
    EXPECT_EQ(0x0201, pr.rawAt(0).dims);
    EXPECT_NEAR(-0.2, pr.rawAt(0).separation, 1e-12);

    // A request of 0 only reports the touch; above the field nothing touches.
    pr.request.contactMaxCount = 0;
    EXPECT_TRUE(pr.runFn(BoxRGHeightFieldFn));
    EXPECT_EQ(0, pr.rawResult.contactCount);
    EXPECT_EQ(0, pr.rawResult.groupCount);
    pr.pose(3.5, 3.5, 0.5 + 0.01);
    EXPECT_FALSE(pr.runFn(BoxRGHeightFieldFn));
    EXPECT_EQ(0, QocBoxRGHeightFieldIntersect(&pr.p, &pr.result));
}

TEST_F(QocRGHeightFieldContacts, BoxOnATurnedFieldUsesTheFieldAxis)
{
    FieldPair pr(QocBoxCreate(1, 0.6, 0.8), hfpair::flat);
    const double a = 20.0 * M_PI / 180.0;
    primtest::rotation(pr.tm2, 0, 1, 0, a, 0.3, -0.2, 0.1);
    // The box sits 0.001 into the field, turned about the field's z, in the field's frame.
    QoMatrix4 local;
    primtest::rotation(local, 0, 0, 1, 0.4, 4.2, 3.7, 0.4 - 0.001);
    for (int r = 0; r < 4; ++r) {
        const double p[3] = {local[r][0], local[r][1], local[r][2]};
        if (r < 3)
            primtest::rotate(pr.tm2, p, pr.tm1[r]);
        else
            primtest::apply(pr.tm2, p, pr.tm1[r]);
    }
    ASSERT_TRUE(pr.runFn(BoxRGHeightFieldFn));
    const double up[3] = {pr.tm2[2][0], pr.tm2[2][1], pr.tm2[2][2]};
    double deepest = 1;
    for (int c = 0; c < pr.rawResult.contactCount; ++c) {
        const QocContact& k = pr.rawAt(c);
        pairtest::expectVec(k.normal, up[0], up[1], up[2], 1e-12);
        EXPECT_GE(k.separation, -0.001 - 1e-9) << c;
        EXPECT_LT(k.separation, 0.002) << c;
        deepest = std::min(deepest, k.separation);
        // On the field's surface: the height along its axis is 0.
        const double rel[3] = {k.position[0] - pr.tm2[3][0], k.position[1] - pr.tm2[3][1],
                               k.position[2] - pr.tm2[3][2]};
        if (c == 0) {
            EXPECT_NEAR(0.0, primtest::dot(rel, up), 1e-12);
        }
    }
    EXPECT_NEAR(-0.001, deepest, 1e-9);
}

TEST_F(QocRGHeightFieldContacts, FullBoxBufferKeepsItsSizeDoublesAndWarnsOnce)
{
    // 32 × 32 cells of 0.25 under a box of 7.9 × 7.9: three points per triangle, far past 512.
    FieldPair pr(QocBoxCreate(7.9, 7.9, 1), hfpair::flat, 33, 0.25);
    pr.pose(4.0, 4.0, 0.5 - 0.001);
    hfpair::WarningLog log;
    ASSERT_TRUE(pr.runFn(BoxRGHeightFieldFn, 512));
    EXPECT_EQ(512, pr.rawResult.contactCount);
    EXPECT_EQ(1024, gQocBoxRGHeightFieldContactBufferSize.load());
    int full = 0;
    for (const std::string& line : log.lines())
        full += line == "Contact buffer full in BoxHeightField. Buffer size was increased to 1024\n";
    EXPECT_EQ(1, full);

    // Through the table the next call fills 1024, then 2048; a size a host set below 1 counts as 1.
    EXPECT_EQ(1, QocBoxRGHeightFieldIntersect(&pr.p, &pr.result));
    EXPECT_EQ(2048, gQocBoxRGHeightFieldContactBufferSize.load());
    for (int bad : {0, -5}) {
        gQocBoxRGHeightFieldContactBufferSize = bad;
        EXPECT_EQ(1, QocBoxRGHeightFieldIntersect(&pr.p, &pr.result));
        EXPECT_LE(pr.result.contactCount, 1);
        EXPECT_EQ(2, gQocBoxRGHeightFieldContactBufferSize.load());
    }
}

TEST_F(QocRGHeightFieldContacts, CapsuleAcrossTheRidgeClampsToTheDeeperEnd)
{
    FieldPair pr(QocCapsuleCreate(0.3, 3.0), hfpair::ridge);
    // Axis along x; the first end (+x) over x = 5.7 (height 0.15), the second over x = 2.7
    // (height 0.35); the bottoms at 0.1, the ridge's top at 1 through the capsule.
    pr.pose(4.2, 3.5, 0.4, 0, 1, 0, M_PI / 2);
    pr.request.contactMaxCount = 64;
    ASSERT_TRUE(pr.runFn(CapsuleRGHeightFieldFn, 128));
    const int n = pr.rawResult.contactCount;
    ASSERT_GT(n, 2);
    int first = -1, second = -1, clamped = 0;
    for (int c = 0; c < n; ++c) {
        const QocContact& k = pr.rawAt(c);
        EXPECT_GE(k.separation, -0.25 - 1e-12);
        if (k.dims == 0x0201 && k.indexElement1 == 1)
            first = c;
        else if (k.dims == 0x0201 && k.surfaceIndex == 0 && k.indexElement1 == -1 && k.indexElement2 == -1)
            second = c;
        else if (fabs(k.separation + 0.25) < 1e-12)
            ++clamped;
    }
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NEAR(-0.05, pr.rawAt(first).separation, 1e-12);
    EXPECT_NEAR(-0.25, pr.rawAt(second).separation, 1e-12);
    pairtest::expectVec(pr.rawAt(first).position, 5.7, 3.5, 0.1);
    const double s = 1 / sqrt(1.25);
    pairtest::expectVec(pr.rawAt(first).normal, 0.5 * s, 0, s);
    pairtest::expectVec(pr.rawAt(second).normal, -0.5 * s, 0, s);
    // The ridge reaches 0.9 into the capsule: those contacts are raised to the deeper end.
    EXPECT_GT(clamped, 0);
}

TEST_F(QocRGHeightFieldContacts, CapsuleLyingFlatIsHeldAtItsEndsAtItsDepth)
{
    // Axis along y at height 0.25 < r: the end spheres' bottoms (3.6, 4.1 ± 1, −0.05) carry the
    // deepest contacts (the end contacts, or the kernel's at the same points, which the
    // reduction keeps in their place), nothing deeper.
    FieldPair pr(QocCapsuleCreate(0.3, 2.0), hfpair::flat);
    pr.pose(3.6, 4.1, 0.25, 1, 0, 0, M_PI / 2);
    pr.request.contactMaxCount = 64; // past 8 the reduction keeps the candidates as they come
    ASSERT_TRUE(pr.runFn(CapsuleRGHeightFieldFn, 128));
    for (double y : {3.1, 5.1}) {
        int at = -1;
        for (int c = 0; c < pr.rawResult.contactCount; ++c) {
            const QoReal* p = pr.rawAt(c).position;
            if (fabs(p[0] - 3.6) < 1e-9 && fabs(p[1] - y) < 1e-9 && fabs(p[2] + 0.05) < 1e-9)
                at = c;
        }
        ASSERT_GE(at, 0) << y;
        EXPECT_NEAR(0.25 - 0.3, pr.rawAt(at).separation, 1e-12);
        pairtest::expectVec(pr.rawAt(at).normal, 0, 0, 1);
    }
    for (int c = 0; c < pr.rawResult.contactCount; ++c)
        EXPECT_GE(pr.rawAt(c).separation, 0.25 - 0.3 - 1e-12) << c;
    // A request of 0 answers at the first end.
    pr.request.contactMaxCount = 0;
    EXPECT_TRUE(pr.runFn(CapsuleRGHeightFieldFn, 128));
    EXPECT_EQ(0, pr.rawResult.contactCount);
}

TEST_F(QocRGHeightFieldContacts, CapsuleStandingOnASlopeTouchesWithItsEndSphere)
{
    // Upright, its lower end sphere 0.001 into the slope along the normal: the straight-down
    // end test sees the sphere's bottom above the surface (r·(√1.04 − 1) − 0.001·√1.04 > 0),
    // so the contact comes from the triangle under it, at the depth along the normal.
    const double r = 0.3, hh = 0.5, k = sqrt(1.04);
    FieldPair pr(QocCapsuleCreate(r, 2 * hh), hfpair::slope);
    const double x = 4.3, y = 3.6;
    pr.pose(x, y, 0.2 * x + (r - 0.001) * k + hh);
    ASSERT_TRUE(pr.runFn(CapsuleRGHeightFieldFn, 128));
    double deepest = 1;
    for (int c = 0; c < pr.rawResult.contactCount; ++c)
        deepest = std::min(deepest, pr.rawAt(c).separation);
    EXPECT_NEAR(-0.001, deepest, 1e-9);
}

TEST_F(QocRGHeightFieldContacts, CylinderEndPointsAreFaceCentresOrLowestRimPoints)
{
    // Sunk wholly below a flat field (the extended box on): no triangle plane crosses it, so the
    // two end points are the contacts, at their own depths below the surface.
    const double r = 0.3, hh = 0.5, cz = -2.0;
    struct Case {
        double tilt;
        bool rim;
    } cases[] = {{0.0, false}, {5.0, false}, {7.9, false}, {8.2, true}, {30.0, true}, {90.0, true}};
    for (const Case& c : cases) {
        FieldPair pr(QocCylinderCreate(r, 2 * hh), hfpair::flat);
        const double a = c.tilt * M_PI / 180.0, az = cos(a);
        pr.pose(4.2, 3.6, cz, 0, 1, 0, a);
        ASSERT_EQ(1, QocCylinderRGHeightFieldIntersect(&pr.p, &pr.result)) << c.tilt;
        // The reduction merges the two where they lie one above the other (within its
        // degeneracy distance of 0.01 across the normal), keeping one of them.
        const int n = pr.result.contactCount;
        ASSERT_EQ(2 * hh * sin(a) > 0.01 ? 2 : 1, n) << c.tilt;
        const double lift = c.rim ? r * sqrt(1 - az * az) : 0.0;
        const double lo = cz - hh * fabs(az) - lift, hi = cz + hh * fabs(az) - lift;
        for (int k = 0; k < n; ++k) {
            const double sep = pr.contacts[k].separation;
            EXPECT_TRUE(fabs(sep - lo) < 1e-12 || fabs(sep - hi) < 1e-12) << c.tilt << " " << sep;
        }
        if (n == 2) {
            EXPECT_NEAR(lo + hi, pr.contacts[0].separation + pr.contacts[1].separation, 1e-12) << c.tilt;
        }
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(0x0201, pr.contacts[k].dims);
            pairtest::expectVec(pr.contacts[k].normal, 0, 0, 1);
        }
    }
}

TEST_F(QocRGHeightFieldContacts, CylinderEndContactStandsInOnlyWithoutTriangleContacts)
{
    // Its top 0.1 below the surface, its bottom 1.1: within a thickness of 0.5 only the top end
    // counts, and the plane lies above the cylinder.
    FieldPair pr(QocCylinderCreate(0.3, 1.0), hfpair::flat);
    pr.extended(false, 0.5);
    pr.pose(4.4, 3.3, -0.6);
    ASSERT_EQ(1, QocCylinderRGHeightFieldIntersect(&pr.p, &pr.result));
    ASSERT_EQ(1, pr.result.contactCount);
    pairtest::expectVec(pr.contacts[0].position, 4.4, 3.3, -0.1);
    EXPECT_NEAR(-0.1, pr.contacts[0].separation, 1e-12);
    EXPECT_EQ(0x0201, pr.contacts[0].dims);

    // Standing sunk by d: the kernel's contacts at −d, the end contacts dropped.
    const double d = 0.01;
    pr.extended(true, 0.0);
    pr.request.contactMaxCount = 64;
    pr.pose(4.4, 3.3, 0.5 - d);
    ASSERT_EQ(1, QocCylinderRGHeightFieldIntersect(&pr.p, &pr.result));
    ASSERT_GT(pr.result.contactCount, 2);
    for (int c = 0; c < pr.result.contactCount; ++c) {
        EXPECT_NEAR(-d, pr.contacts[c].separation, 1e-9) << c;
        EXPECT_NE(0x0201, pr.contacts[c].dims) << c;
        pairtest::expectVec(pr.contacts[c].normal, 0, 0, 1, 1e-9);
    }
    // Lying on its side with no end contact allowed (thickness 0): a request of 0 answers once
    // the loop gathered contacts.
    pr.extended(false, 0.0);
    pr.pose(4.4, 3.3, 0.3 - d, 1, 0, 0, M_PI / 2);
    pr.request.contactMaxCount = 0;
    EXPECT_EQ(1, QocCylinderRGHeightFieldIntersect(&pr.p, &pr.result));
    EXPECT_EQ(0, pr.result.contactCount);
    pr.pose(4.4, 3.3, 0.3 + 0.01, 1, 0, 0, M_PI / 2);
    EXPECT_EQ(0, QocCylinderRGHeightFieldIntersect(&pr.p, &pr.result));
}

TEST_F(QocRGHeightFieldContacts, RegistrationServesEveryPrimitiveInBothOrders)
{
    QocGeometryID prims[] = {QocSphereCreate(0.5), QocBoxCreate(1, 1, 1), QocCylinderCreate(0.5, 1),
                             QocCapsuleCreate(0.5, 1)};
    for (QocGeometryID g : prims) {
        FieldPair pr(g, hfpair::slope);
        pr.pose(4.3, 4.4, 0.2 * 4.3 + 0.45);
        QocHelloWithRequest(&pr.p, &pr.request);
        ASSERT_NE(nullptr, pr.p.m_intersectFn) << g->mID;
        ASSERT_EQ(1, QocIntersect(&pr.p, &pr.result)) << g->mID;
        ASSERT_GT(pr.result.contactCount, 0);
        const double n0 = pr.contacts[0].normal[0], s0 = pr.contacts[0].separation;
        QocGoodbye(&pr.p);
        // The reversed pair, field first, reaches the same test: the normal turns round.
        QocModelPair reversed;
        QocModelPairReset(&reversed, &pr.m2, &pr.m1);
        QocHelloWithRequest(&reversed, &pr.request);
        pr.result.pair = &reversed;
        ASSERT_EQ(1, QocIntersect(&reversed, &pr.result));
        ASSERT_GT(pr.result.contactCount, 0);
        // The contact names its models: its normal points from its model 2 toward its model 1.
        const double sign = pr.contacts[0].model1 == &pr.m1 ? 1.0 : -1.0;
        EXPECT_NEAR(n0, sign * pr.contacts[0].normal[0], 1e-9);
        EXPECT_NEAR(s0, pr.contacts[0].separation, 1e-9);
        QocGoodbye(&reversed);
    }
    EXPECT_NE(nullptr, QocLineSegGetIntersectFnPtr(QocRGHeightFieldGetTypeId()));
}

} // namespace
