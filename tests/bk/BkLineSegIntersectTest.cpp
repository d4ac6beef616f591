// Ray queries against collision geometries and universes, and the segment-triangle and
// ray-box tests.

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkLineSegIntersect.h"
#include "BkPartTestSupport.h"

#include <float.h>

using namespace Bk;

namespace {

// Fixture for queries against a universe. Its boxes are static and centred where the test puts
// them, so a unit box has its faces half a unit from the given position.
class LineSeg : public PartInUniverse {
protected:
    // A static unit box centred at (x, y, z).
    BkCollisionGeometry* box(double x, double y, double z, double size = 1.0)
    {
        BkPart* p = add<BkPart>(1);
        BkCollisionGeometry* cg = new BkCollisionGeometry(new BkBox(size, size, size));
        p->addCollisionGeometry(cg);
        p->setControl(BkPart::kControlStatic);
        p->setPosition(x, y, z);
        return cg;
    }
};

// Answers Stop or Ignore for one geometry, Intersect for the others, and counts its calls.
class OneGeometryFilter : public BkLineSegIntersectSub {
public:
    // The filter only compares the geometry pointer; g must stay alive for the length of the
    // query, and a tells what to answer for it.
    OneGeometryFilter(BkCollisionGeometry* g, LineSegAction a) : mG(g), mA(a) {}
    LineSegAction notify(BkCollisionGeometry* cg) override { return cg == mG ? mA : LineSegIntersect; }
    BkCollisionGeometry* mG;
    LineSegAction mA;
};

TEST_F(LineSeg, NearerOfTwoBoxesAndAnyHit)
{
    BkCollisionGeometry* nearBox = box(3, 0, 0);
    BkCollisionGeometry* farBox = box(6, 0, 0);
    BkLineSegIntersectResult r;
    ASSERT_TRUE(BkLineSegIntersect(universe, BkVector3(0, 0, 0), BkVector3(10, 0, 0), false, &r, nullptr));
    EXPECT_EQ(nearBox, r.mCg);
    // The box at x = 3 begins at 2.5, and its normal there points back along the ray.
    EXPECT_NEAR(2.5, r.mPosition[0], 1e-12);
    EXPECT_NEAR(2.5, r.mDistance, 1e-12);
    EXPECT_NEAR(-1.0, r.mNormal[0], 1e-12);

    BkCollisionGeometry* first = nullptr;
    // An any-hit query returns the first geometry struck in the universe's own order, which need
    // not be the nearer box, so the test reads that order first.
    for (BkCollisionGeometry* g : universe->getCollisionGeometries())
        if (g == nearBox || g == farBox) {
            first = g;
            break;
        }
    BkLineSegIntersectResult any;
    ASSERT_TRUE(BkLineSegIntersect(universe, BkVector3(0, 0, 0), BkVector3(10, 0, 0), true, &any, nullptr));
    EXPECT_EQ(first, any.mCg);
}

TEST_F(LineSeg, FilterStopsOrSkips)
{
    BkCollisionGeometry* a = box(3, 0, 0);
    BkCollisionGeometry* b = box(6, 0, 0);
    // Taken from the universe instead of from the order of creation, since the filter has to act
    // on the geometry visited first.
    BkCollisionGeometry* firstInOrder = *universe->getCollisionGeometries().begin();
    BkCollisionGeometry* other = firstInOrder == a ? b : a;
    OneGeometryFilter stop(firstInOrder, BkLineSegIntersectSub::LineSegStop);
    BkLineSegIntersectResult r;
    // The stop comes at the first geometry, so the second box is never reached and the result
    // stays without a geometry.
    EXPECT_FALSE(BkLineSegIntersect(universe, BkVector3(0, 0, 0), BkVector3(10, 0, 0), false, &r, &stop));
    EXPECT_EQ(nullptr, r.mCg);
    OneGeometryFilter skip(firstInOrder, BkLineSegIntersectSub::LineSegIgnore);
    ASSERT_TRUE(BkLineSegIntersect(universe, BkVector3(0, 0, 0), BkVector3(10, 0, 0), false, &r, &skip));
    EXPECT_EQ(other, r.mCg);
}

TEST_F(LineSeg, SingleAndArrayForms)
{
    BkCollisionGeometry* cg = box(3, 0, 0);
    const double o[3] = {0, 0, 0}, d[3] = {10, 0, 0}, miss[3] = {0, 5, 0};
    // The result may be null when only the yes or no matters.
    EXPECT_TRUE(BkLineSegIntersectWithCollisionGeometry(cg, o, d, false, nullptr, nullptr));
    BkLineSegIntersectResult r;
    EXPECT_FALSE(BkLineSegIntersectWithCollisionGeometry(cg, o, miss, false, &r, nullptr));
    EXPECT_EQ(DBL_MAX, r.mDistance);
    EXPECT_EQ(-1, r.mIndex);

    BkArray<BkLineSegIntersectResult> hits;
    // Starts with five old entries: a hit has to replace the whole array, not just fill its front,
    // so the size must drop below 5.
    hits.resize(5);
    hits[4].mDistance = 42;
    ASSERT_TRUE(BkLineSegIntersectWithCollisionGeometry(cg, o, d, hits, nullptr));
    ASSERT_GE(hits.size(), 1u);
    EXPECT_LT(hits.size(), 5u);
    // The hits come sorted by distance, nearest first.
    for (size_t k = 1; k < hits.size(); ++k)
        EXPECT_LE(hits[k - 1].mDistance, hits[k].mDistance);
    EXPECT_NEAR(2.5, hits[0].mDistance, 1e-12);
    const size_t kept = hits.size();
    // A mark to show that a miss leaves the array alone: the size and the 7 must both survive the
    // failed query.
    hits[0].mDistance = 7;
    EXPECT_FALSE(BkLineSegIntersectWithCollisionGeometry(cg, o, miss, hits, nullptr));
    EXPECT_EQ(kept, hits.size());
    EXPECT_EQ(7, hits[0].mDistance);
}

TEST_F(LineSeg, ManySegmentsOverARowOfBoxes)
{
    // Boxes at x = 0, 2, 4 and 6 reach half a unit to each side. The segment at x = 3 runs through
    // the gap from 2.5 to 3.5 and misses.
    for (int k = 0; k < 4; ++k)
        box(2.0 * k, 0, 0);
    // Downward segments over each box, with a miss between the second and third.
    const double xs[5] = {0, 2, 3, 4, 6};
    double orig[5][3], dest[5][3];
    for (int k = 0; k < 5; ++k) {
        orig[k][0] = dest[k][0] = xs[k];
        orig[k][1] = dest[k][1] = 0;
        orig[k][2] = 5;
        dest[k][2] = -5;
    }
    BkLineSegIntersectResult results[5];
    ASSERT_TRUE(BkLineSegArrayIntersect(universe, orig, dest, 5, false, results, nullptr));
    for (int k = 0; k < 5; ++k) {
        if (k == 2) {
            // A missed segment keeps the default result, although the call as a whole returns true
            // because others hit.
            EXPECT_EQ(DBL_MAX, results[k].mDistance);
            EXPECT_EQ(nullptr, results[k].mCg);
        } else {
            // From z = 5 down to the top face at 0.5.
            EXPECT_NEAR(4.5, results[k].mDistance, 1e-12) << k;
            ASSERT_NE(nullptr, results[k].mCg);
            EXPECT_NEAR(xs[k], results[k].mCg->getTransformAbsolute().getTranslation()[0], 1e-12) << k;
        }
    }
    // With no segments there is nothing to hit, so the answer is false.
    EXPECT_FALSE(BkLineSegArrayIntersect(universe, orig, dest, 0, false, results, nullptr));
}

TEST_F(LineSeg, CompositeHitNamesTheChild)
{
    BkPart* p = add<BkPart>(1);
    BkCompositeCollisionGeometry* composite = new BkCompositeCollisionGeometry();
    BkCollisionGeometry* left = new BkCollisionGeometry(new BkBox(1, 1, 1));
    BkCollisionGeometry* right = new BkCollisionGeometry(new BkBox(1, 1, 1));
    BkTransform t;
    t.makeTranslation(BkVector3(-2, 0, 0));
    // The children are placed relative to the composite, which sits at the origin with its part,
    // so they end up at x = -2 and x = 2.
    left->setTransformRelative(t);
    t.makeTranslation(BkVector3(2, 0, 0));
    right->setTransformRelative(t);
    composite->addCollisionGeometry(left);
    composite->addCollisionGeometry(right);
    p->addCollisionGeometry(composite);
    p->setControl(BkPart::kControlStatic);
    BkLineSegIntersectResult r;
    ASSERT_TRUE(BkLineSegIntersect(universe, BkVector3(2, 0, 5), BkVector3(2, 0, -5), false, &r, nullptr));
    // The result names the child that was struck and not the composite that holds it.
    EXPECT_EQ(right, r.mCg);
    EXPECT_NEAR(0.5, r.mPosition[2], 1e-12);
}

TEST(BkLineSegIntersectAABB, Cases)
{
    const double lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
    struct Case {
        // dirn limits the ray parameter t in multiples of d, not in length. From x = 3 to the face
        // at x = 1 is 2 units: d = (-1, 0, 0) needs t = 2, d = (-2, 0, 0) only t = 1. Reaching the
        // face exactly counts as a hit.
        double o[3], d[3], dirn;
        bool hit;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, 0.0, true},     // inside, whatever the length
        {{3, 0, 0}, {1, 0, 0}, 100, false},    // pointing away
        {{3, 0, 0}, {-1, 0, 0}, 2.0, true},    // reaching the face at t = dirn
        {{3, 0, 0}, {-1, 0, 0}, 1.999, false}, // stopping short
        {{3, 3, 0}, {-1, 0, 0}, 100, false},   // passing beside
        {{3, 0, 0}, {-2, 0, 0}, 1.0, true},    // dirn in units of a longer direction
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, BkLineSegIntersectAABB(lo, hi, c.o, c.d, c.dirn)) << c.o[0] << " " << c.dirn;
}

TEST(BkLineSegTriangleIntersect, HitAndDegenerateSegment)
{
    const double v0[3] = {0, 0, 0}, v1[3] = {1, 0, 0}, v2[3] = {0, 1, 0}, n[3] = {0, 0, 1};
    const double o[3] = {0.2, 0.2, 2}, d[3] = {0.2, 0.2, -2};
    double p[3], dist = 0;
    // The segment goes from z = 2 to z = -2 and crosses the triangle's plane z = 0 at its middle,
    // 2 away from the start.
    ASSERT_TRUE(BkLineSegTriangleIntersect(v0, v1, v2, n, o, d, &p, &dist));
    EXPECT_NEAR(2.0, dist, 1e-12);
    EXPECT_NEAR(0.0, p[2], 1e-12);
    // Start and end are the same point, so there is no direction to intersect along and the call
    // reports no hit.
    EXPECT_FALSE(BkLineSegTriangleIntersect(v0, v1, v2, n, o, o, &p, &dist));
}

TEST(BkLineSegIntersectResult, ResetGivesTheDefaults)
{
    // Changes several fields first, so that reset has something to undo before it is compared with
    // a new object.
    BkLineSegIntersectResult r;
    r.mDistance = 1;
    r.mIndex = 4;
    r.mPosition = BkVector3(1, 2, 3);
    r.reset();
    const BkLineSegIntersectResult fresh;
    EXPECT_EQ(fresh.mDistance, r.mDistance);
    EXPECT_EQ(DBL_MAX, r.mDistance);
    EXPECT_EQ(-1, r.mIndex);
    EXPECT_EQ(nullptr, r.mCg);
    EXPECT_EQ(0, r.mPosition[0]);
}

TEST(BkLineSegIntersectDeathTest, ManySegmentsNeedResults)
{
    const double o[1][3] = {{0, 0, 0}}, d[1][3] = {{1, 0, 0}};
    // The universe is null as well, yet the message is the one about the results: they are checked
    // before the universe matters.
    EXPECT_DEATH(BkLineSegArrayIntersect(nullptr, o, d, 1, false, nullptr, nullptr), "outOverlap can't be NULL");
}

TEST(BkLineSegIntersect, NullUniverse)
{
    // A null universe counts as one without geometries. The result and the filter may be null in
    // the same call.
    EXPECT_FALSE(BkLineSegIntersect(nullptr, BkVector3(0, 0, 0), BkVector3(1, 0, 0), false, nullptr, nullptr));
}

} // namespace
