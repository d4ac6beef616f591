// The sphere against height fields: the smooth mode's one contact against the exact plane of
// a slope, the triangle mode's face and edge contacts, the sunk-centre fallback.

#include "QocSphere.h"
#include "terrain/CxRGHeightField.h"
#include "terrain/QocRGHeightFieldContacts.h"
#include "Qoc/terrain/HeightFieldPairSupport.h"

namespace {

using hfpair::FieldPair;

class QocSphereRGHeightField : public hfpair::Fixture {};

TEST_F(QocSphereRGHeightField, SmoothModeMeetsTheSlopePlaneExactly)
{
    FieldPair pr(QocSphereCreate(0.5), hfpair::slope);
    pr.request.contactMaxCount = 1;
    const double s = sqrt(1.04);
    for (double cx : {2.3, 3.71, 5.05}) {
        const double cy = 4.4, cz = 0.2 * cx + 0.4;
        pr.pose(cx, cy, cz);
        ASSERT_TRUE(pr.runFn(SphereRGHeightFieldFn)) << cx;
        ASSERT_EQ(1, pr.rawResult.contactCount);
        const QocContact& c = pr.rawAt(0);
        pairtest::expectVec(c.normal, -0.2 / s, 0, 1 / s, 1e-9);
        EXPECT_NEAR((cz - 0.2 * cx) / s - 0.5, c.separation, 1e-9);
        EXPECT_EQ(1, c.surfaceIndex);
        EXPECT_EQ(0x0203, c.dims);
        EXPECT_EQ(-1, c.indexElement1);
        EXPECT_EQ(-1, c.indexElement2);
        // The point lies on the plane, straight below the centre along the normal.
        EXPECT_NEAR(0.2 * c.position[0], c.position[2], 1e-9);
    }
}

TEST_F(QocSphereRGHeightField, SmoothModeOnFlatGroundAndBelowTheTolerance)
{
    FieldPair pr(QocSphereCreate(0.5), hfpair::flat);
    pr.request.contactMaxCount = 1;
    pr.pose(3.3, 2.7, 0.45);
    ASSERT_TRUE(pr.runFn(SphereRGHeightFieldFn));
    pairtest::expectVec(pr.rawAt(0).normal, 0, 0, 1);
    pairtest::expectVec(pr.rawAt(0).position, 3.3, 2.7, 0);
    EXPECT_NEAR(-0.05, pr.rawAt(0).separation, 1e-12);
    // 0.001 deep is within the pair's tolerance of 0.002: no contact.
    pr.pose(3.3, 2.7, 0.499);
    EXPECT_FALSE(pr.runFn(SphereRGHeightFieldFn));
    EXPECT_EQ(0, QocSphereRGHeightFieldIntersect(&pr.p, &pr.result));
}

TEST_F(QocSphereRGHeightField, SmoothModeClampsTheFarBorderInside)
{
    // The far x border of fields near the origin and 1e10 away, where 1e-7 is below the
    // spacing of the coordinates: the point stays on the grid and reads only its heights.
    for (double x0 : {0.0, 1e10}) {
        FieldPair flat(QocSphereCreate(0.5), hfpair::flat, 9, 1.0, x0);
        flat.request.contactMaxCount = 1;
        flat.pose(x0 + 8.0, 3.5, 0.4);
        ASSERT_TRUE(flat.runFn(SphereRGHeightFieldFn)) << x0;
        const QocContact& c = flat.rawAt(0);
        EXPECT_LE(c.position[0], x0 + 8.0);
        EXPECT_GE(c.position[0], x0 + 8.0 - 1e-5);
        EXPECT_NEAR(-0.1, c.separation, 1e-9);
        pairtest::expectVec(c.normal, 0, 0, 1, 1e-6);
        // On the slope the gradient is read in the last cell; the step then leaves the grid
        // along it, as the surface's plane continues.
        FieldPair slope(QocSphereCreate(0.5), hfpair::slope, 9, 1.0, x0);
        slope.request.contactMaxCount = 1;
        slope.pose(x0 + 8.0, 3.5, 1.6 + 0.4);
        ASSERT_TRUE(slope.runFn(SphereRGHeightFieldFn)) << x0;
        const double s = sqrt(1.04);
        pairtest::expectVec(slope.rawAt(0).normal, -0.2 / s, 0, 1 / s, 1e-6);
        EXPECT_NEAR(0.4 / s - 0.5, slope.rawAt(0).separation, 1e-6);
    }
}

TEST_F(QocSphereRGHeightField, TriangleModeFaceContactBelowThePlane)
{
    FieldPair pr(QocSphereCreate(0.5), hfpair::flat);
    pr.request.contactMaxCount = 8;
    // Centre 0.2 below the plane inside a triangle's prism: depth r + 0.2.
    pr.pose(3.3, 3.2, -0.2);
    ASSERT_TRUE(pr.runFn(SphereRGHeightFieldFn));
    bool face = false;
    for (int c = 0; c < pr.rawResult.contactCount; ++c) {
        const QocContact& k = pr.rawAt(c);
        EXPECT_EQ(0, k.surfaceIndex);
        EXPECT_EQ(-1, k.indexElement1);
        EXPECT_GE(k.indexElement2, 0);
        pairtest::expectVec(k.normal, 0, 0, 1);
        if (k.dims == 0x0203) {
            face = true;
            EXPECT_NEAR(-0.7, k.separation, 1e-12);
            pairtest::expectVec(k.position, 3.3, 3.2, 0);
        }
    }
    EXPECT_TRUE(face);
    // Thickness 0 without the extended box: kept while the top is above the plane, dropped
    // once it is below (and the centre's fallback is out of the thickness too).
    pr.extended(false, 0.0);
    pr.pose(3.3, 3.2, -0.4);
    EXPECT_TRUE(pr.runFn(SphereRGHeightFieldFn));
    pr.pose(3.3, 3.2, -0.6);
    EXPECT_FALSE(pr.runFn(SphereRGHeightFieldFn));
    EXPECT_EQ(0, pr.rawResult.contactCount);
}

TEST_F(QocSphereRGHeightField, SharedEdgeGivesOneEdgeContactPerTriangle)
{
    FieldPair pr(QocSphereCreate(0.3), hfpair::ridge);
    pr.request.contactMaxCount = 8;
    pr.pose(4.0, 3.5, 1.0 + 0.29);
    ASSERT_TRUE(pr.runFn(SphereRGHeightFieldFn));
    ASSERT_EQ(2, pr.rawResult.contactCount);
    const double s = 1 / sqrt(1.25);
    double nx[2];
    for (int c = 0; c < 2; ++c) {
        const QocContact& k = pr.rawAt(c);
        EXPECT_EQ(0x0103, k.dims);
        EXPECT_NEAR(-0.01, k.separation, 1e-12);
        pairtest::expectVec(k.position, 4.0, 3.5, 1.0, 1e-12);
        EXPECT_NEAR(s, k.normal[2], 1e-12);
        nx[c] = k.normal[0];
    }
    EXPECT_NEAR(0.0, nx[0] + nx[1], 1e-12);
    EXPECT_NEAR(0.5 * s, fabs(nx[0]), 1e-12);
    pairtest::expectVec(pr.rawResult.normal, 0, 0, 1, 1e-12);
}

TEST_F(QocSphereRGHeightField, SunkCentreFallbackOnlyWithoutTriangleContact)
{
    // A slope of 3: a centre 2 below the surface lies outside its triangle's prism and more
    // than r from its edges, so the triangles give nothing and the fallback answers.
    FieldPair pr(QocSphereCreate(0.4), [](int i, int) { return 3.0 * i; });
    pr.request.contactMaxCount = 8;
    pr.pose(4.5, 4.5, 13.5 - 2.0);
    ASSERT_TRUE(pr.runFn(SphereRGHeightFieldFn));
    ASSERT_EQ(1, pr.rawResult.contactCount);
    const QocContact& c = pr.rawAt(0);
    EXPECT_EQ(0x0201, c.dims);
    EXPECT_EQ(1, c.surfaceIndex);
    EXPECT_NEAR(-2.4, c.separation, 1e-12);
    pairtest::expectVec(c.position, 4.5, 4.5, 13.5, 1e-12);
    pairtest::expectVec(c.normal, 0, 0, 1);
    pairtest::expectVec(pr.rawResult.normal, 0, 0, 1);
    // With the cell disabled the height lookup finds a hole: no contact.
    pr.disabled[4 + 4 * 8] = true;
    EXPECT_FALSE(pr.runFn(SphereRGHeightFieldFn));
    // A touch test answers at the fallback.
    pr.disabled[4 + 4 * 8] = false;
    pr.request.contactMaxCount = 0;
    EXPECT_TRUE(pr.runFn(SphereRGHeightFieldFn));
    EXPECT_EQ(0, pr.rawResult.contactCount);
}

TEST_F(QocSphereRGHeightField, GradientIsTheCentralDifferenceMirroredAtTheBorder)
{
    // h = x² + 2y: central differences are exact for the quadratic inside, and at the border
    // the mirrored neighbour gives the one-sided difference.
    FieldPair pr(QocSphereCreate(0.5), [](int i, int j) { return double(i * i) + 2.0 * j; });
    QoReal gx, gy, h;
    ASSERT_TRUE(computeInterpolatedGradientAndHeight(pr.field(), 3.0, 5.0, gx, gy, h));
    EXPECT_NEAR(6.0, gx, 1e-12);
    EXPECT_NEAR(2.0, gy, 1e-12);
    EXPECT_NEAR(19.0, h, 1e-12);
    ASSERT_TRUE(computeInterpolatedGradientAndHeight(pr.field(), 0.0, 0.0, gx, gy, h));
    EXPECT_NEAR(1.0, gx, 1e-12);
    ASSERT_TRUE(computeInterpolatedGradientAndHeight(pr.field(), 8.0, 8.0, gx, gy, h));
    EXPECT_NEAR(15.0, gx, 1e-12);
    EXPECT_NEAR(80.0, h, 1e-12);
    EXPECT_FALSE(computeInterpolatedGradientAndHeight(pr.field(), 8.01, 4.0, gx, gy, h));
    EXPECT_FALSE(computeInterpolatedGradientAndHeight(pr.field(), NAN, 4.0, gx, gy, h));
}

} // namespace
