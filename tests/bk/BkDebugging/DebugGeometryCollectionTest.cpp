// The debug-geometry collection: shapes age by one per update, follow the collection's
// transform and scale (about its origin), and are owned and freed by it.
#include "BkDebugging/DebugGeometryCollection.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

using namespace Bk;
using BkDebugging::DebugGeometryCollection;

namespace {

typedef DebugGeometryCollection::Geometry Geometry;

// A sphere that counts its deletions.
class CountedSphere : public DebugGeometryCollection::Sphere {
public:
    // The counter is borrowed, so the int must outlive the sphere. The lifetime is set in the body
    // because the base constructor takes just centre, radius and colour here.
    CountedSphere(int life, int* deleted) : Sphere(BkVector3(0, 0, 0), 1.0, BkColor::RED), mDeleted(deleted)
    {
        lifetime = life;
    }
    // The base destructor is virtual, so a delete through a Geometry pointer still reaches this
    // count.
    ~CountedSphere() override { ++*mDeleted; }

private:
    int* mDeleted;
};

void expectNear(const BkVector3& a, const BkVector3& b, double tol = 1e-12)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[k], b[k], tol) << "component " << k;
}

// The rotation is applied to the identity first and the translation is set last, so t ends up as
// the exact shift and is not itself turned by the angle.
BkTransform turnAndShift(double angle, const BkVector3& axis, const BkVector3& t)
{
    BkTransform tm = BkTransform::kIdentity;
    tm.rotateSelf(axis, angle);
    tm.setTranslation(t);
    return tm;
}

} // namespace

TEST(DebugGeometryCollection, LifetimeCountsUpdatesAndSurvivorsKeepTheirOrder)
{
    int deleted = 0;
    DebugGeometryCollection collection;
    std::vector<Geometry*> added;
    // Lifetimes 1, 3, 2, 3 put a shape that expires between two survivors, so a removal that
    // swapped the last shape into the gap would break the order checked below.
    for (int life : {1, 3, 2, 3}) {
        added.push_back(new CountedSphere(life, &deleted));
        collection.add(added.back());
    }
    collection.update(); // lifetime 1 goes
    EXPECT_EQ(deleted, 1);
    ASSERT_EQ(collection.getGeometries().size(), 3u);
    EXPECT_EQ(collection.getGeometries()[0], added[1]);
    EXPECT_EQ(collection.getGeometries()[1], added[2]);
    EXPECT_EQ(collection.getGeometries()[2], added[3]);
    collection.update(); // lifetime 2 goes: it survived 1 update
    EXPECT_EQ(deleted, 2);
    ASSERT_EQ(collection.getGeometries().size(), 2u);
    EXPECT_EQ(collection.getGeometries()[0], added[1]);
    EXPECT_EQ(collection.getGeometries()[1], added[3]);
    // Both shapes still held started at 3, so this third update removes two at once and the count
    // goes from 2 to 4.
    collection.update();
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(collection.getGeometries().size(), 0u);
}

TEST(DebugGeometryCollection, ZeroLifetimeWarnsAndIsNotAdopted)
{
    int deleted = 0;
    // The sphere is on the stack, so a collection that took ownership would delete memory that did
    // not come from new. It is declared before the collection and outlives it, and its own
    // destructor runs after the final check of the count.
    CountedSphere kept(0, &deleted);
    {
        DebugGeometryCollection collection;
        MessageCapture messages;
        collection.add(&kept);
        ASSERT_EQ(messages.warnings.size(), 1u);
        EXPECT_EQ(messages.warnings[0].text,
                  "DebugGeometryCollection::add: trying to add a drawable with 0 lifetime\n");
        EXPECT_EQ(collection.getGeometries().size(), 0u);
    }
    EXPECT_EQ(deleted, 0); // the collection did not delete what it did not adopt
}

TEST(DebugGeometryCollection, DestructorFreesTheShapesItHolds)
{
    int deleted = 0;
    {
        DebugGeometryCollection collection;
        // With a lifetime of 5 and no update, nothing but the collection's destructor can delete
        // these spheres.
        for (int i = 0; i < 3; ++i)
            collection.add(new CountedSphere(5, &deleted));
        collection.add(new DebugGeometryCollection::Line(BkVector3(0, 0, 0), BkVector3(1, 0, 0), BkColor::BLUE));
    }
    EXPECT_EQ(deleted, 3); // and the line, which LeakSanitizer watches
}

// A shape stands where the last transform puts its original, whatever came before; one added
// later receives that transform directly.
TEST(DebugGeometryCollection, TransformsComposeToTheLatestOne)
{
    // The two placements turn about different axes and both shift, so applying them in the wrong
    // order or on top of each other gives a clearly different point. The M_SQRT1_2 pair makes the
    // second axis unit length.
    const BkTransform a = turnAndShift(0.7, BkVector3(0, 0, 1), BkVector3(1, 2, 3));
    const BkTransform b = turnAndShift(-1.1, BkVector3(M_SQRT1_2, M_SQRT1_2, 0), BkVector3(-4, 0.5, 2));
    const BkVector3 p1(1, 0, 0), p2(0, 2, -1), centre(3, -1, 0.5), boxAt(0.5, 0.5, -2), cylAt(-1, 0, 1);
    DebugGeometryCollection collection;
    auto* line = new DebugGeometryCollection::Line(p1, p2, BkColor::GREEN);
    auto* box = new DebugGeometryCollection::Box(boxAt, BkVector3(1, 2, 3), BkColor::GREEN);
    auto* cylinder = new DebugGeometryCollection::Cylinder(cylAt, BkVector3(1, 0, 0), 0.5, 2.0, BkColor::GREEN);
    for (Geometry* g : std::vector<Geometry*>{line, box, cylinder})
        collection.add(g);
    collection.setTransform(a);
    // This replaces the first placement: p1 must land at b(p1), not at b(a(p1)), so the effect of
    // the first has to be undone on shapes already moved.
    collection.setTransform(b);
    expectNear(line->p1, b.transform(p1));
    expectNear(line->p2, b.transform(p2));
    expectNear(box->tm.t(), b.transform(boxAt));
    // The box was made without a rotation, so after the placement its axes must equal those of the
    // transform itself.
    for (int k = 0; k < 3; ++k)
        expectNear(box->tm.axis(k), b.axis(k));
    expectNear(cylinder->tm.t(), b.transform(cylAt));
    expectNear(cylinder->tm.axis(2), b.rotate(BkVector3(1, 0, 0))); // the cylinder's axis
    auto* sphere = new DebugGeometryCollection::Sphere(centre, 0.3, BkColor::GREEN);
    collection.add(sphere);
    expectNear(sphere->position, b.transform(centre));
    EXPECT_TRUE(collection.getTransform() == b);
}

// Scale 2 then 3 scales the affected shapes by 2 then 1.5 about the collection's origin; the
// others never change. Sizes and distances from that origin follow the scale.
TEST(DebugGeometryCollection, ScaleRatiosApplyToAffectedShapesAboutTheOrigin)
{
    // The placement both turns and shifts, so scaling about the world origin instead of the
    // collection's own would miss the expected positions. At scale 2 the centre (1, 2, 0) must
    // land at placed(2, 4, 0).
    const BkTransform placed = turnAndShift(0.4, BkVector3(0, 1, 0), BkVector3(10, 0, -2));
    DebugGeometryCollection collection;
    collection.setTransform(placed);
    const BkVector3 centre(1, 2, 0);
    auto* scaled = new DebugGeometryCollection::Sphere(centre, 0.5, BkColor::RED);
    auto* fixed = new DebugGeometryCollection::Sphere(centre, 0.5, BkColor::RED);
    // The flag is cleared before the shape is added, so no scale has touched it yet.
    fixed->affectedByScale = false;
    auto* box = new DebugGeometryCollection::Box(centre, BkVector3(1, 2, 3), BkColor::RED);
    collection.add(scaled);
    collection.add(fixed);
    collection.add(box);
    struct Step {
        double scale, total;
    } steps[] = {{2.0, 2.0}, {3.0, 3.0}};
    for (const Step& s : steps) {
        collection.setScale(s.scale);
        EXPECT_NEAR(scaled->radius, 0.5 * s.total, 1e-12);
        expectNear(scaled->position, placed.transform(centre * s.total));
        expectNear(box->size, BkVector3(1, 2, 3) * s.total);
        expectNear(box->tm.t(), placed.transform(centre * s.total));
        // Exact equality is fair here, since an unaffected radius is not multiplied at all.
        EXPECT_EQ(fixed->radius, 0.5);
        expectNear(fixed->position, placed.transform(centre));
    }
    // Added later: placed and scaled at once.
    auto* late = new DebugGeometryCollection::Sphere(centre, 1.0, BkColor::RED);
    collection.add(late);
    EXPECT_NEAR(late->radius, 3.0, 1e-12);
    expectNear(late->position, placed.transform(centre * 3.0));
}

TEST(DebugGeometryCollection, ZeroOrNonFiniteScaleWarnsAndKeepsTheScale)
{
    DebugGeometryCollection collection;
    auto* sphere = new DebugGeometryCollection::Sphere(BkVector3(1, 0, 0), 1.0, BkColor::RED);
    collection.add(sphere);
    collection.setScale(2.0);
    for (double bad : {0.0, double(NAN), double(INFINITY)}) {
        // A new capture in each round makes the expected count one warning per bad value.
        MessageCapture messages;
        collection.setScale(bad);
        EXPECT_EQ(messages.warnings.size(), 1u) << bad;
        EXPECT_EQ(collection.getScale(), 2.0);
        EXPECT_EQ(sphere->radius, 2.0);
    }
    // Going from 2 to 1 multiplies by 0.5 and brings the radius back to 1. A stored 0 or NaN would
    // have spoiled this ratio.
    collection.setScale(1.0); // the ratios still hold
    EXPECT_NEAR(sphere->radius, 1.0, 1e-15);
}
