// The shapes' smallest-enclosing operations: refusals that change nothing, minimum
// dimensions, locks, and a sweep of bad host input through every entry point.

#include "Bk/BkArray.h"
#include "Bk/BkBox.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkRandomNumberGenerator.h"
#include "Bk/BkSmartPtr.h"
#include "Bk/BkSphere.h"

#include "BkPrimitiveFitTestUtil.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Bk;
using namespace BkFitTest;

namespace {

// Compares unequal to everything, itself included, which the checks on dimensions below rely on.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The shape's dimensions as its setters take them: box extents, radius and height or
// length, sphere radius.
std::vector<double> dims(const BkGeometry& g)
{
    // The casts are tried in turn and whatever matches none of them is taken for a sphere without
    // a check, so a further kind of shape needs its own branch ahead of the last line. The result
    // has 3, 2, 2 or 1 values, in an order the expectation tables below repeat.
    if (const BkBox* b = dynamic_cast<const BkBox*>(&g)) {
        double d[3];
        b->getDimensions(d);
        return {d[0], d[1], d[2]};
    }
    if (const BkCylinder* c = dynamic_cast<const BkCylinder*>(&g))
        return {c->getRadius(), c->getHeight()};
    if (const BkCapsule* c = dynamic_cast<const BkCapsule*>(&g))
        return {c->getRadius(), c->getLength()};
    return {static_cast<const BkSphere&>(g).getRadius()};
}

bool sameAxes(const BkTransform& a, const BkTransform& b)
{
    // Exact comparison with no tolerance: a locked axis must come back untouched, not merely
    // close. The origin is left out on purpose of the comparison, so a fit may move it.
    return a.axis(0) == b.axis(0) && a.axis(1) == b.axis(1) && a.axis(2) == b.axis(2);
}

// One signature for all overloads: shape, points, count and transform. Lock values are bound
// inside the callable, which lets a single loop drive calls whose own parameter lists differ.
typedef std::function<void(BkGeometry&, const BkVector3*, size_t, BkTransform*)> Call;

// Every entry point of every shape, by name.
struct Entry {
    std::string name;
    // Returns a fresh shape that the caller must own, so no fit starts from dimensions left by an
    // earlier one.
    std::function<BkGeometry*()> make;
    Call call;
};

// Builds 90 entries: 4 shapes with 5 locks, 2 position settings and 2 ways to pass the points make
// 80, the bool overloads of cylinder and capsule add 8, and those of the sphere add 2.
// Combinations that a shape refuses are included, since a refusal is a valid outcome for the
// sweep.
std::vector<Entry> entries()
{
    std::vector<Entry> out;
    const BkGeometry::eSmallestEnclosingLockedAxes locks[] = {
        BkGeometry::kNoAxis, BkGeometry::kXAxis, BkGeometry::kYAxis, BkGeometry::kZAxis, BkGeometry::kAllAxes};
    // Copies the points into the library's own array type. With n equal to 0 the pointer is never
    // read, so an empty set with a null pointer works.
    auto array = [](const BkVector3* p, size_t n) {
        BkArray<BkVector3> a;
        for (size_t k = 0; k < n; ++k)
            a.push_back(p[k]);
        return a;
    };
    // Runs parallel to names below, and the bool entries further down pick makers 1, 2 and 3 by
    // position, so the order must not change on its own.
    const std::function<BkGeometry*()> makers[] = {[] { return new BkBox(1, 2, 3); },
                                                   [] { return new BkCylinder(1, 2); },
                                                   [] { return new BkCapsule(1, 2); }, [] { return new BkSphere(1); }};
    const char* names[] = {"box", "cylinder", "capsule", "sphere"};
    for (int s = 0; s < 4; ++s) {
        for (BkGeometry::eSmallestEnclosingLockedAxes lock : locks) {
            for (bool locked : {false, true}) {
                const std::string tag =
                    std::string(names[s]) + " lock " + std::to_string(lock) + (locked ? " position" : "");
                // The captures are by value because the callable outlives both the loop variables
                // and this function.
                out.push_back(
                    {tag + " pointer", makers[s], [=](BkGeometry& g, const BkVector3* p, size_t n, BkTransform* tm) {
                         // Called through the base class, so the shape's own override is what
                         // runs.
                         g.computeSmallestEnclosing(p, n, tm, lock, locked);
                     }});
                out.push_back(
                    {tag + " array", makers[s], [=](BkGeometry& g, const BkVector3* p, size_t n, BkTransform* tm) {
                         g.computeSmallestEnclosing(array(p, n), tm, lock, locked);
                     }});
            }
        }
    }
    for (bool zLocked : {false, true}) {
        for (bool locked : {false, true}) {
            const std::string tag = std::string(zLocked ? " z" : "") + (locked ? " position" : "");
            out.push_back(
                {"cylinder bool" + tag, makers[1], [=](BkGeometry& g, const BkVector3* p, size_t n, BkTransform* tm) {
                     // The cast is needed to reach the overload taking a bool for the z lock, as a
                     // bool does not convert to the lock enumeration. The array call that follows
                     // starts from the shape and transform this call left behind, so one entry
                     // covers two fits in a row.
                     static_cast<BkCylinder&>(g).computeSmallestEnclosing(p, n, tm, zLocked, locked);
                     static_cast<BkCylinder&>(g).computeSmallestEnclosing(array(p, n), tm, zLocked, locked);
                 }});
            out.push_back(
                {"capsule bool" + tag, makers[2], [=](BkGeometry& g, const BkVector3* p, size_t n, BkTransform* tm) {
                     static_cast<BkCapsule&>(g).computeSmallestEnclosing(p, n, tm, zLocked, locked);
                     static_cast<BkCapsule&>(g).computeSmallestEnclosing(array(p, n), tm, zLocked, locked);
                 }});
        }
        // A sphere has no axis to lock, so the outer loop's flag serves as its position lock, and
        // the entry sits outside the inner loop to avoid being added twice.
        out.push_back({std::string("sphere bool") + (zLocked ? " position" : ""), makers[3],
                       [=](BkGeometry& g, const BkVector3* p, size_t n, BkTransform* tm) {
                           static_cast<BkSphere&>(g).computeSmallestEnclosing(p, n, tm, zLocked);
                           static_cast<BkSphere&>(g).computeSmallestEnclosing(array(p, n), tm, zLocked);
                       }});
    }
    return out;
}

} // namespace

// Refusals: a bad lock value, no points by pointer or array, a non-finite or huge point.
TEST(BkSmallestEnclosing, RefusalsWarnAndChangeNothing)
{
    const BkVector3 good[2] = {BkVector3(0, 0, 0), BkVector3(1, 2, 3)};
    const BkVector3 nan[2] = {BkVector3(0, 0, 0), BkVector3(1, kNaN, 3)};
    // Only the last component is too large, and it is negative, so the limit has to be tested on
    // magnitudes and on each component.
    const BkVector3 huge[2] = {BkVector3(0, 0, 0), BkVector3(1, 2, -2e50)};
    struct Case {
        const char* name;
        std::function<BkGeometry*()> make;
        // Each case brings its own points and ignores the ones it is passed; the loop below hands
        // over null and 0. The arrays are captured by reference, which holds because the cases run
        // inside this test.
        Call call;
        const char* message;
    } cases[] = {
        {"box lock 4", [] { return new BkBox(1, 2, 3); },
         [&](BkGeometry& g, const BkVector3*, size_t, BkTransform* tm) {
             // The cast forms a lock value outside the accepted set; the message must print the
             // number as it was given.
             g.computeSmallestEnclosing(good, 2, tm, static_cast<BkGeometry::eSmallestEnclosingLockedAxes>(4), false);
         },
         "BkBox::computeSmallestEnclosing: setting lockedAxes to 4 is not allowed.\n"},
        {"box lock -2", [] { return new BkBox(1, 2, 3); },
         [&](BkGeometry& g, const BkVector3*, size_t, BkTransform* tm) {
             g.computeSmallestEnclosing(good, 2, tm, static_cast<BkGeometry::eSmallestEnclosingLockedAxes>(-2), false);
         },
         "BkBox::computeSmallestEnclosing: setting lockedAxes to -2 is not allowed.\n"},
        {"box no points", [] { return new BkBox(1, 2, 3); },
         [&](BkGeometry& g, const BkVector3*, size_t, BkTransform* tm) {
             // The pointer is valid and only the count is 0, so the refusal must come from the
             // count.
             g.computeSmallestEnclosing(good, 0, tm, BkGeometry::kNoAxis, false);
         },
         "BkBox::computeSmallestEnclosing: insufficient number of points (0) specified.\n"},
        {"box empty array", [] { return new BkBox(1, 2, 3); },
         [&](BkGeometry& g, const BkVector3*, size_t, BkTransform* tm) {
             g.computeSmallestEnclosing(BkArray<BkVector3>(), tm, BkGeometry::kAllAxes, true);
         },
         "BkBox::computeSmallestEnclosing: insufficient number of points (0) specified.\n"},
        {"box NaN", [] { return new BkBox(1, 2, 3); },
         [&](BkGeometry& g, const BkVector3*, size_t, BkTransform* tm) {
             // Point numbers in the message count from 0: the NaN sits in the second point,
             // reported as point 1.
             g.computeSmallestEnclosing(nan, 2, tm, BkGeometry::kNoAxis, false);
         },
         "BkBox::computeSmallestEnclosing: point 1 is not finite or exceeds 1e50 in magnitude.\n"},
        {"cylinder x axis", [] { return new BkCylinder(1, 2); },
         [&](BkGeometry& g, const BkVector3*, size_t, BkTransform* tm) {
             // The message names the axis by number, 0 for x here and 1 for y in the capsule case
             // below. The points are good, so the lock alone causes the refusal.
             g.computeSmallestEnclosing(good, 2, tm, BkGeometry::kXAxis, false);
         },
         "BkCylinder::computeSmallestEnclosing: locking axis 0 is not supported.\n"},
        {"cylinder empty array", [] { return new BkCylinder(1, 2); },
         [&](BkGeometry& g, const BkVector3*, size_t, BkTransform* tm) {
             // The empty array goes through the bool overload, which must report under the same
             // name as the overload taking a lock.
             static_cast<BkCylinder&>(g).computeSmallestEnclosing(BkArray<BkVector3>(), tm, true, false);
         },
         "BkCylinder::computeSmallestEnclosing: insufficient number of points (0) specified.\n"},
        {"cylinder huge", [] { return new BkCylinder(1, 2); },
         [&](BkGeometry& g, const BkVector3*, size_t, BkTransform* tm) {
             g.computeSmallestEnclosing(huge, 2, tm, BkGeometry::kNoAxis, false);
         },
         "BkCylinder::computeSmallestEnclosing: point 1 is not finite or exceeds 1e50 in magnitude.\n"},
        {"capsule y axis", [] { return new BkCapsule(1, 2); },
         [&](BkGeometry& g, const BkVector3*, size_t, BkTransform* tm) {
             g.computeSmallestEnclosing(good, 2, tm, BkGeometry::kYAxis, false);
         },
         "BkCapsule::computeSmallestEnclosing: locking axis 1 is not supported.\n"},
        {"capsule no points", [] { return new BkCapsule(1, 2); },
         [&](BkGeometry& g, const BkVector3*, size_t, BkTransform* tm) {
             static_cast<BkCapsule&>(g).computeSmallestEnclosing(good, 0, tm, false, true);
         },
         "BkCapsule::computeSmallestEnclosing: insufficient number of points (0) specified.\n"},
        {"sphere lock", [] { return new BkSphere(1); },
         [&](BkGeometry& g, const BkVector3*, size_t, BkTransform* tm) {
             g.computeSmallestEnclosing(good, 2, tm, BkGeometry::kZAxis, false);
         },
         "BkSphere::computeSmallestEnclosing: locking axes is not supported.\n"},
        {"sphere empty array", [] { return new BkSphere(1); },
         [&](BkGeometry& g, const BkVector3*, size_t, BkTransform* tm) {
             static_cast<BkSphere&>(g).computeSmallestEnclosing(BkArray<BkVector3>(), tm, false);
         },
         "BkSphere::computeSmallestEnclosing: insufficient number of points (0) specified.\n"},
        {"sphere NaN", [] { return new BkSphere(1); },
         [&](BkGeometry& g, const BkVector3*, size_t, BkTransform* tm) {
             static_cast<BkSphere&>(g).computeSmallestEnclosing(nan, 2, tm, true);
         },
         "BkSphere::computeSmallestEnclosing: point 1 is not finite or exceeds 1e50 in magnitude.\n"},
    };
    std::mt19937 rng(1);
    // A turned and shifted transform, so that a refusal which reset it to identity would be
    // noticed.
    const BkTransform start = randomTurn(rng, BkVector3(1, 2, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BkSmartPtr<BkGeometry> shape(c.make());
        // Taken before the call, as the shape is modified in place when a fit succeeds.
        const std::vector<double> before = dims(*shape);
        BkTransform tm = start;
        MessageCapture messages;
        c.call(*shape, nullptr, 0, &tm);
        // Exactly one message is allowed. The assertion also guards the indexing below.
        ASSERT_EQ(messages.warnings.size(), 1u);
        EXPECT_EQ(messages.warnings[0].text, c.message);
        EXPECT_EQ(messages.warnings[0].level, 0);
        // Both the transform and the dimensions must be exactly as before: a refusal may not leave
        // a half-finished fit behind.
        EXPECT_TRUE(tm == start);
        EXPECT_EQ(dims(*shape), before);
    }
}

// Dimensions below 1e-14 are raised to it with the shape's message, and the fit is stored.
TEST(BkSmallestEnclosing, DegenerateFitsAreRaisedToTheMinimum)
{
    // The point used by cases whose points pointer is null.
    const BkVector3 one(1, -2, 3);
    std::vector<BkVector3> circle, line, sphere;
    for (int k = 0; k < 24; ++k) {
        // The step is 15 degrees, so 24 points close the full turn. They lie on a circle of radius
        // 2 in the plane y = 0.5, which leaves a cylinder around them with no height.
        const double a = 0.2617993877991494 * k;
        circle.push_back(BkVector3(2 * cos(a), 0.5, 2 * sin(a)));
        // These points share one direction, so a cylinder along them has length but no radius.
        line.push_back(BkVector3(0.1 * k, 0.2 * k, -0.1 * k));
    }
    // This pair holds the radius at 2 for a capsule along z. The end caps then already cover a
    // sphere of radius 2, so the length left between them is 0.
    sphere.push_back(BkVector3(2, 0, 0));
    sphere.push_back(BkVector3(-2, 0, 0));
    std::mt19937 rng(3);
    std::normal_distribution<double> n(0.0, 1.0);
    for (int k = 0; k < 100; ++k) {
        BkVector3 p(n(rng), n(rng), n(rng));
        // Scaling normally distributed triples to unit length spreads the directions evenly over
        // the sphere. Adding each point with its opposite keeps the set centred on the origin.
        p.normalize();
        sphere.push_back(p * 2.0);
        sphere.push_back(p * -2.0);
    }
    struct Case {
        const char* name;
        std::function<BkGeometry*()> make;
        // Null stands for the single point declared at the top of the test.
        const std::vector<BkVector3>* points;
        BkGeometry::eSmallestEnclosingLockedAxes lock;
        bool positionLocked;
        std::vector<double> raised; // the dimensions raised to 1e-14, or -1 where not
        // Null means that the fit must succeed without any warning.
        const char* message;
    } cases[] = {
        {"box of one point",
         [] { return new BkBox(1, 2, 3); },
         nullptr,
         BkGeometry::kAllAxes,
         false,
         {1e-14, 1e-14, 1e-14},
         "BkBox::computeSmallestEnclosing: computed box dimensions invalid. enforcing minimum dimensions.\n"},
        {"box of one point, centre locked",
         [] { return new BkBox(1, 2, 3); },
         nullptr,
         BkGeometry::kAllAxes,
         true,
         {-1, -1, -1},
         nullptr},
        {"sphere of one point",
         [] { return new BkSphere(1); },
         nullptr,
         BkGeometry::kNoAxis,
         false,
         {1e-14},
         "BkSphere::computeSmallestEnclosing: computed sphere radius invalid. enforcing minimum radius.\n"},
        {"cylinder on a circle",
         [] { return new BkCylinder(1, 2); },
         &circle,
         BkGeometry::kNoAxis,
         false,
         {-1, 1e-14},
         "BkCylinder::computeSmallestEnclosing: computed cylinder dimensions invalid. enforcing minimum "
         "dimensions.\n"},
        {"cylinder on a line",
         [] { return new BkCylinder(1, 2); },
         &line,
         BkGeometry::kNoAxis,
         false,
         {1e-14, -1},
         "BkCylinder::computeSmallestEnclosing: computed cylinder dimensions invalid. enforcing minimum "
         "dimensions.\n"},
        {"capsule on a sphere",
         [] { return new BkCapsule(1, 2); },
         &sphere,
         BkGeometry::kAllAxes,
         false,
         {-1, 1e-14},
         "BkCapsule::computeSmallestEnclosing: computed capsule dimensions invalid. enforcing minimum "
         "dimensions.\n"},
    };
    // Away from the single point (1, -2, 3) by 4, 7 and 2. With the centre locked the box must
    // reach out to the point on both sides, giving extents 8, 14 and 4, so that case raises
    // nothing; with a free centre the extents are 0 and all three are raised.
    const BkTransform start = BkTransform::createTranslation(5, 5, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BkSmartPtr<BkGeometry> shape(c.make());
        BkTransform tm = start;
        MessageCapture messages;
        if (c.points)
            shape->computeSmallestEnclosing(c.points->data(), c.points->size(), &tm, c.lock, c.positionLocked);
        else
            shape->computeSmallestEnclosing(&one, 1, &tm, c.lock, c.positionLocked);
        std::vector<std::string> texts;
        for (const MessageCapture::Message& m : messages.warnings)
            texts.push_back(m.text);
        // Comparing whole lists also catches a message that is repeated or unexpected.
        EXPECT_EQ(texts, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        const std::vector<double> d = dims(*shape);
        for (size_t k = 0; k < d.size(); ++k) {
            // A raised dimension must equal the minimum exactly. The others only have to be
            // clearly above it, so that a dimension raised by mistake fails.
            if (c.raised[k] > 0)
                EXPECT_EQ(d[k], c.raised[k]) << k;
            else
                EXPECT_GT(d[k], 1e-3) << k;
        }
        // Raising a dimension must not spoil the axes, even though flat or thin point sets leave
        // some directions undetermined.
        expectRigid(tm, 1e-9);
        // The centre is known in advance only for the single point: the point itself when free,
        // the starting origin when locked.
        if (!c.points) {
            EXPECT_EQ(tm.t(), c.positionLocked ? start.t() : one);
        }
    }
}

// Box locks: kAllAxes keeps the axes (the axis-aligned box of the turned corners), a locked
// centre extends symmetrically; sphere: a locked centre takes the farthest point.
TEST(BkSmallestEnclosing, LocksKeepAxesAndCentres)
{
    std::mt19937 rng(5);
    const BkTransform R = randomTurn(rng, BkVector3(1, 1, 1));
    const std::vector<BkVector3> corners = placed(boxCorners(BkVector3(1, 2, 3)), R);
    // The expected bounds are worked out by hand from the turned corners, one axis at a time,
    // independently of the shape's own code.
    BkVector3 lo = corners[0], hi = corners[0];
    for (const BkVector3& p : corners)
        for (int k = 0; k < 3; ++k)
            lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    BkBox box(1, 1, 1);
    BkTransform tm = BkTransform::kIdentity;
    // The starting axes are those of the world, so locking them asks for the plain axis-aligned
    // box and not the tighter 1 by 2 by 3 box that a free fit could find.
    box.computeSmallestEnclosing(corners.data(), corners.size(), &tm, BkGeometry::kAllAxes, false);
    double d[3];
    box.getDimensions(d);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(d[k], hi[k] - lo[k], 1e-12);
        EXPECT_NEAR(tm.t()[k], 0.5 * (hi[k] + lo[k]), 1e-12);
    }
    EXPECT_TRUE(sameAxes(tm, BkTransform::kIdentity));

    const BkVector3 c(0, 0, 0);
    // The previous fit moved the origin, so it has to be reset before the locked-centre fit.
    tm = BkTransform::kIdentity;
    box.computeSmallestEnclosing(corners.data(), corners.size(), &tm, BkGeometry::kAllAxes, true);
    box.getDimensions(d);
    // With the centre held at the origin, the farther of the two bounds decides each half extent.
    // Bounds of -1 and 3, for example, would give 2 * 3 = 6 and not 4.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(d[k], 2.0 * std::max(fabs(hi[k]), fabs(lo[k])), 1e-12);
    EXPECT_EQ(tm.t(), c);

    // Locked: the largest distance from the given centre, though a smaller sphere exists.
    BkSphere sphere(1);
    tm = BkTransform::createTranslation(4, 0, 0);
    // From the locked centre (4, 0, 0) the points are 5 and 3 away, so the radius is 5, while a
    // sphere of radius 1 about the origin would hold both.
    const BkVector3 two[2] = {BkVector3(-1, 0, 0), BkVector3(1, 0, 0)};
    sphere.computeSmallestEnclosing(two, 2, &tm, true);
    EXPECT_EQ(sphere.getRadius(), 5.0);
    EXPECT_EQ(tm.t(), BkVector3(4, 0, 0));
    // Fixes the C library's random sequence, so a fit that draws from it repeats from run to run.
    srand(1);
    // Also gives the transform an origin that the fit has to replace, while its turned axes must
    // survive.
    tm = R; // the sphere moves the origin only
    sphere.computeSmallestEnclosing(two, 2, &tm, BkGeometry::kNoAxis, false);
    EXPECT_EQ(sphere.getRadius(), 1.0);
    EXPECT_EQ(tm.t(), c);
    EXPECT_TRUE(sameAxes(tm, R));

    // Cylinder and capsule: kZAxis is kAllAxes.
    for (int s = 0; s < 2; ++s) {
        // The cast gives both branches of the conditional a common pointer type.
        BkSmartPtr<BkGeometry> z(s ? static_cast<BkGeometry*>(new BkCapsule(1, 1)) : new BkCylinder(1, 1));
        // Cloned before either fit, so the two shapes start with the same dimensions and differ
        // only in the lock they are given.
        BkSmartPtr<BkGeometry> all(z->clone());
        BkTransform tz = R, ta = R;
        z->computeSmallestEnclosing(corners.data(), corners.size(), &tz, BkGeometry::kZAxis, false);
        all->computeSmallestEnclosing(corners.data(), corners.size(), &ta, BkGeometry::kAllAxes, false);
        // Exact equality is intended: the two locks must mean the same fit, not two fits that
        // nearly agree.
        EXPECT_TRUE(tz == ta);
        EXPECT_EQ(dims(*z), dims(*all));
        EXPECT_TRUE(sameAxes(tz, R));
    }
}

// Host input of every kind through every entry point: a fit with finite dimensions of at
// least 1e-14 and a rigid transform, or the shape and transform unchanged with a message;
// never a fatal error, never a NaN.
TEST(BkSmallestEnclosing, BadInputNeverEndsInAFatalErrorOrANaN)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<std::vector<BkVector3>> sets;
    // An empty vector, whose data pointer may be null, next to a count of 0.
    sets.push_back({});
    sets.push_back({BkVector3(1, 2, 3)});
    // Six copies of one point: enough points by count, yet with no extent in any direction.
    sets.push_back(std::vector<BkVector3>(6, BkVector3(-1, 0.5, 2)));
    std::vector<BkVector3> collinear, coplanar, wide, nan, generic;
    for (int k = 0; k < 30; ++k) {
        const double t = u(rng), s = u(rng);
        // Points on a line through (1, 2, 0) with direction (1, -2, 3), so two of the three
        // extents vanish.
        collinear.push_back(BkVector3(1 + t, 2 - 2 * t, 3 * t));
        // The third component follows from the first two, so the points share one plane and have
        // no thickness.
        coplanar.push_back(BkVector3(t, s, 0.5 * t - s));
        // Finite values, but scaled far beyond the 1e50 limit the shapes accept.
        wide.push_back(BkVector3(u(rng), u(rng), u(rng)) * 1e150);
        generic.push_back(BkVector3(u(rng), u(rng), u(rng)) * 3.0);
    }
    nan = generic;
    // One bad value in the middle of 30 otherwise ordinary points, so checking just the first or
    // last point would miss it.
    nan[17][1] = kNaN;
    // Fixes the set numbers shown in failure traces: 0 empty, 1 single point, 2 repeated point, 3
    // collinear, 4 coplanar, 5 wide, 6 NaN, 7 generic.
    for (const auto* s : {&collinear, &coplanar, &wide, &nan, &generic})
        sets.push_back(*s);
    const BkTransform start = randomTurn(rng, BkVector3(0.5, 0.5, 0.5));
    for (const Entry& e : entries()) {
        for (size_t k = 0; k < sets.size(); ++k) {
            SCOPED_TRACE(::testing::Message() << e.name << ", set " << k);
            BkSmartPtr<BkGeometry> shape(e.make());
            const std::vector<double> before = dims(*shape);
            BkTransform tm = start;
            MessageCapture messages;
            // Both generators are reseeded from the set number before each call, so a failing pair
            // of entry and set behaves the same whatever ran before it.
            srand(static_cast<unsigned>(k));
            BkRandomStaticSeed(static_cast<unsigned>(k));
            e.call(*shape, sets[k].data(), sets[k].size(), &tm);
            // Checked ahead of the split below, because a fatal error is wrong for a refusal and
            // for a fit alike.
            EXPECT_TRUE(messages.fatals.empty());
            const std::vector<double> d = dims(*shape);
            // Only when both are unchanged does the outcome count as a refusal, which must then
            // have left a warning. If just one of them changed, the result is held to the rules
            // for a fit.
            if (d == before && tm == start) {
                EXPECT_FALSE(messages.warnings.empty()) << "a refusal says so";
                continue;
            }
            // A NaN dimension cannot pass as a refusal, since it differs from the old value, and
            // it fails here because a comparison with NaN is false. The upper bound rejects
            // infinity too.
            for (double v : d)
                EXPECT_TRUE(v >= 1e-14 && v < 1e300) << v;
            EXPECT_TRUE(tm.isFinite());
            // Finite entries alone could still describe a skewed or scaled frame, so validity is
            // asked for separately.
            EXPECT_TRUE(tm.isValid());
        }
    }
}
