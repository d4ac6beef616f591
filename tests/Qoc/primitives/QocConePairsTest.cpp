// The cone (length 4, base radius 1: base at z = -1, apex at z = 3) against a sphere and a plane,
// its touch tests through the support-function GJK, also from several threads, and its ray.

#include "Qoc/primitives/PairTestSupport.h"
#include "QocConePairs.h"
#include "convex/QocGjkSupport.h"

#include <math.h>
#include <random>
#include <string.h>
#include <thread>
#include <vector>

namespace {

// Checks the cone's contact, touch and ray functions against answers worked out by hand, then
// sweeps random and degenerate input where only memory bounds and finiteness are checked. Each
// pair test builds a pair, writes the two placements tm1 and tm2, runs one intersect function and
// reads its return value and then the contacts. The cone goes first in each pair, and contact
// normals point from the other shape toward it. The sphere and ray cases come from tables worked
// out in the cone's own frame, while the plane cases place the cone through its own support
// function.
class QocConePairs : public pairtest::PairFixture {};

// The half angle has tangent 1/4, so the outward normal of the slanted side is kCos across the
// axis and kSin along it.
const double kSin = 1.0 / sqrt(17.0), kCos = 4.0 / sqrt(17.0);

// The cone's radius at height z is (3 − z)/4, for example 0.75 at z = 0; the expected values in
// the tables follow from this. The caller owns the geometry.
QocGeometryID cone() { return QocConeCreatePointed(4.0, 1.0); }

using pairtest::expectVec;

// x, y, z is the sphere's centre. The contact point p lies on the cone, n points from the sphere
// into the cone, and sep is negative by the depth. When touch is 0 the remaining fields are not
// read.
struct SphereCase {
    const char* what;
    double x, y, z;
    int touch;
    double px, py, pz, nx, ny, nz, sep;
};

// Inside at the origin: the nearest slanted point is (12, 0, 3)/17 at 3/√17.
const double kIn = 3.0 / sqrt(17.0);
// The radius is 0.5 throughout. Below the base the centre is 0.4 from the disc, giving 0.4 − 0.5 =
// −0.1. Inside, the slanted side at 3/√17 ≈ 0.73 is nearer than the base at 1, and the depth is
// that distance plus the radius. At the apex the distance is zero and gives no direction, so the
// axis is expected; from the origin every direction around the axis is equally near, and +x is
// expected.
const SphereCase kSphereCases[] = {
    {"below the base", 0, 0, -1.4, 1, 0, 0, -1, 0, 0, 1, -0.1},
    {"above the apex", 0, 0, 3.3, 1, 0, 0, 3, 0, 0, -1, -0.2},
    {"at the apex", 0, 0, 3, 1, 0, 0, 3, 0, 0, -1, -0.5},
    {"just above the apex", 0, 0, 3 + 2e-15, 1, 0, 0, 3, 0, 0, -1, -0.5},
    {"inside", 0, 0, 0, 1, 12.0 / 17, 0, 3.0 / 17, -kCos, 0, -kSin, -(kIn + 0.5)},
    {"on the slanted surface", 12.0 / 17, 0, 3.0 / 17, 1, 12.0 / 17, 0, 3.0 / 17, -kCos, 0, -kSin, -0.5},
    {"apart beside", 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"apart below", 0, 0, -1.6, 0, 0, 0, 0, 0, 0, 0, 0},
};

TEST_F(QocConePairs, SphereCases)
{
    for (const SphereCase& k : kSphereCases) {
        SCOPED_TRACE(k.what);
        pairtest::Pair pr(cone(), QocSphereCreate(0.5));
        pairtest::place(pr.tm2, k.x, k.y, k.z);
        EXPECT_EQ(pr.run(QocConeSphereIntersect), k.touch);
        EXPECT_EQ(pr.result.contactCount, k.touch);
        // Without a touch no contact was reported, so there is nothing to compare.
        if (!k.touch)
            continue;
        const QocContact& c = pr.contacts[0];
        expectVec(c.position, k.px, k.py, k.pz);
        expectVec(c.normal, k.nx, k.ny, k.nz);
        EXPECT_NEAR(c.separation, k.sep, 1e-12);
    }
}

// The rim: a sphere beside and below the base edge reaches it along the line between them.
TEST_F(QocConePairs, SphereOnTheBaseRimAndMovedCone)
{
    pairtest::Pair pr(cone(), QocSphereCreate(0.6));
    primtest::rotation(pr.tm1, 1, 0, 0, M_PI, 1, 2, 3); // upside down at (1, 2, 3)
    // The offset from the rim point (1, 0, −1) is (0.3, 0, −0.4), of length 0.5. That gives the
    // separation 0.5 − 0.6 and, divided by the length and reversed, the normal (−0.6, 0, 0.8).
    const double local[3] = {1.3, 0, -1.4};
    // Row 3 of the matrix is the translation, so the sphere's centre is written straight into it.
    primtest::apply(pr.tm1, local, pr.tm2[3]);
    ASSERT_EQ(pr.run(QocConeSphereIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 1);
    const double rimLocal[3] = {1, 0, -1};
    double rim[3];
    primtest::apply(pr.tm1, rimLocal, rim);
    expectVec(pr.contacts[0].position, rim[0], rim[1], rim[2]);
    EXPECT_NEAR(pr.contacts[0].separation, 0.5 - 0.6, 1e-12);
    const double nLocal[3] = {-0.6, 0, 0.8};
    double n[3];
    primtest::rotate(pr.tm1, nLocal, n);
    expectVec(pr.contacts[0].normal, n[0], n[1], n[2]);
}

// A cone placed on the plane z = 0 with its axis turned by angle a about y, lowered so that its
// lowest point lies depth below the plane.
void placeOnPlane(pairtest::Pair& pr, double a, double depth)
{
    primtest::rotation(pr.tm1, 0, 1, 0, a);
    const double down[3] = {0, 0, -1};
    QoReal pts[2][3];
    QocConeExtendedSupportFn(pr.g1, pr.tm1, down, pts, 0.001);
    // This replaces the height rather than adding to it, so the support point must have been taken
    // with no z offset in tm1. Upright, the lowest z is −1, and depth 0.05 gives a height of 0.95.
    pr.tm1[3][2] = -pts[0][2] - depth;
}

TEST_F(QocConePairs, PlaneStandingLyingAndTipped)
{
    pairtest::Pair pr(cone(), QocPlaneCreate());
    pr.request.contactMaxCount = 16;
    placeOnPlane(pr, 0.0, 0.05);
    ASSERT_EQ(pr.run(QocConePlaneIntersect), 1);
    // The base disc lies flat, and its circle is represented by three rim points 120 degrees
    // apart.
    ASSERT_EQ(pr.result.contactCount, 3);
    for (int i = 0; i < 3; ++i) {
        const double* p = pr.contacts[i].position;
        EXPECT_NEAR(p[2], -0.05, 1e-12);
        // atan2 returns angles up to π, so the third point, at 240 degrees, reads as −2π/3.
        EXPECT_NEAR(atan2(p[1], p[0]), i == 0 ? 0.0 : (i == 1 ? 2 * M_PI / 3 : -2 * M_PI / 3), 1e-12);
        EXPECT_NEAR(hypot(p[0], p[1]), 1.0, 1e-12);
        expectVec(pr.contacts[i].normal, 0, 0, 1);
        EXPECT_NEAR(pr.contacts[i].separation, -0.05, 1e-12);
    }

    // On its side: a generating line along the plane, turned by π/2 + the half angle.
    placeOnPlane(pr, M_PI / 2 + atan(0.25), 0.01);
    ASSERT_EQ(pr.run(QocConePlaneIntersect), 1);
    // At this angle the apex and the lowest rim point are both 3/√17 below the cone's origin, so
    // the line between them is level and each end gives a contact: the rim first, then the apex.
    ASSERT_EQ(pr.result.contactCount, 2);
    const double apexLocal[3] = {0, 0, 3};
    double apex[3];
    primtest::apply(pr.tm1, apexLocal, apex);
    expectVec(pr.contacts[1].position, apex[0], apex[1], apex[2]);
    EXPECT_NEAR(pr.contacts[0].position[2], -0.01, 1e-6);

    placeOnPlane(pr, 0.3, 0.02);
    ASSERT_EQ(pr.run(QocConePlaneIntersect), 1);
    // Tipped by 0.3 the base meets the plane at a single lowest rim point.
    ASSERT_EQ(pr.result.contactCount, 1);
    EXPECT_NEAR(pr.contacts[0].separation, -0.02, 1e-12);

    // A negative depth lifts the lowest point 0.02 above the plane.
    placeOnPlane(pr, 0.3, -0.02);
    EXPECT_EQ(pr.run(QocConePlaneIntersect), 0);
}

// A tilted plane away from the origin: the cone standing on it along its normal.
TEST_F(QocConePairs, TiltedMovedPlane)
{
    pairtest::Pair pr(cone(), QocPlaneCreate());
    pr.request.contactMaxCount = 16;
    primtest::rotation(pr.tm2, 1, 0, 0, 0.4, 2, 3, 5);
    for (double height : {0.1, -0.05}) {
        // Copying the plane's frame turns the cone's axis onto the plane's normal, which is row 2.
        memcpy(pr.tm1, pr.tm2, sizeof pr.tm1);
        // The base is 1 below the cone's origin, so moving 1 + height along the normal leaves the
        // base at that height over the plane.
        for (int j = 0; j < 3; ++j)
            pr.tm1[3][j] = pr.tm2[3][j] + (1.0 + height) * pr.tm2[2][j];
        const int touch = pr.run(QocConePlaneIntersect);
        EXPECT_EQ(touch, height < 0 ? 1 : 0);
        if (touch) {
            ASSERT_EQ(pr.result.contactCount, 3);
            EXPECT_NEAR(pr.contacts[0].separation, height, 1e-12);
            expectVec(pr.contacts[0].normal, pr.tm2[2][0], pr.tm2[2][1], pr.tm2[2][2]);
        }
    }
}

TEST_F(QocConePairs, TouchTests)
{
    {
        pairtest::Pair pr(cone(), QocBoxCreate(1, 1, 1));
        pairtest::place(pr.tm2, 0, 0, 3.2); // the apex inside the box
        EXPECT_EQ(pr.run(QocConeBoxIntersect), 1);
        // A touch test answers only yes or no: it reports no contacts even when the shapes
        // overlap.
        EXPECT_EQ(pr.result.contactCount, 0);
        // The box's lower face is now at 3.1, just past the apex at 3.
        pairtest::place(pr.tm2, 0, 0, 3.6);
        EXPECT_EQ(pr.run(QocConeBoxIntersect), 0);
    }
    {
        // Bounding boxes overlap, the cones do not.
        pairtest::Pair pr(cone(), cone());
        // The shared heights run from 1.5 to 3. The two radii add up to at most 0.375 + 1 = 1.375,
        // at z = 1.5, which is less than the 1.5 between the axes.
        pairtest::place(pr.tm2, 1.5, 0, 2.5);
        EXPECT_EQ(pr.run(QocConeConeIntersect), 0);
        pairtest::place(pr.tm2, 0.8, 0, 0.5);
        EXPECT_EQ(pr.run(QocConeConeIntersect), 1);
        EXPECT_EQ(pr.result.contactCount, 0);
        // Coinciding origins.
        pairtest::place(pr.tm2, 0, 0, 0);
        EXPECT_EQ(pr.run(QocConeConeIntersect), 1);
    }
    {
        pairtest::Pair pr(cone(), QocCylinderCreate(0.5, 1.0));
        // The cylinder stands level with the base, where the cone's radius is 1, so they touch
        // while the axes are nearer than 1 + 0.5 = 1.5: 1.2 does, 1.6 does not.
        pairtest::place(pr.tm2, 1.2, 0, -0.5);
        EXPECT_EQ(pr.run(QocConeCylinderIntersect), 1);
        pairtest::place(pr.tm2, 1.6, 0, -0.5);
        EXPECT_EQ(pr.run(QocConeCylinderIntersect), 0);
    }
}

// The same touch tests from eight threads at once: the witness points are per thread.
class QocConeThreaded : public QocConePairs {};

TEST_F(QocConeThreaded, TouchTestsFromEightThreads)
{
    std::vector<std::thread> workers;
    // Each thread writes only its own slot, and the slots are read after the joins, so no lock is
    // needed.
    int wrong[8] = {};
    for (int w = 0; w < 8; ++w)
        workers.emplace_back([w, &wrong] {
            pairtest::Pair pr(cone(), QocBoxCreate(1, 1, 1));
            for (int i = 0; i < 200; ++i) {
                // Neighbouring threads work on opposite poses at the same step, so state shared
                // between them would tend to show up as a wrong answer.
                const bool apart = (i + w) % 2 == 0;
                pairtest::place(pr.tm2, 0, 0, apart ? 3.6 : 3.2);
                if (pr.run(QocConeBoxIntersect) != (apart ? 0 : 1))
                    ++wrong[w];
            }
        });
    for (auto& t : workers)
        t.join();
    for (int w = 0; w < 8; ++w)
        EXPECT_EQ(wrong[w], 0);
}

// The segment runs from o to e. distance is the length from o to the hit point p, not a fraction
// of the segment, and n is the cone's outward normal, also when the segment starts inside.
struct RayCase {
    const char* what;
    double o[3], e[3];
    int hit;
    double p[3], n[3], distance;
};

// The slant case solves 2 − 2t = (3 − z)/4 with z = −2 + 4t, giving t = 0.75, the point (−0.5, 0,
// 1) and three quarters of the length √20. It crosses the base plane at x = −1.5, outside the
// disc, so the base must not count as a hit.
const RayCase kRayCases[] = {
    {"up the axis through the base", {0, 0, -3}, {0, 0, 1}, 1, {0, 0, -1}, {0, 0, -1}, 2},
    {"across the slant twice", {-2, 0, 0}, {2, 0, 0}, 1, {-0.75, 0, 0}, {-kCos, 0, kSin}, 1.25},
    {"parallel to a generating line", {0.5, 0, -3}, {-0.5, 0, 1}, 1, {0, 0, -1}, {0, 0, -1}, 0.5 * sqrt(17.0)},
    {"from inside", {0, 0, 0}, {0, 2, 0}, 1, {0, 0.75, 0}, {0, kCos, kSin}, 0.75},
    {"down onto the apex", {0, 0, 5}, {0, 0, 1}, 1, {0, 0, 3}, {0, 0, 1}, 2},
    {"below the base outside the disc, then the slant",
     {-2, 0, -2},
     {0, 0, 2},
     1,
     {-0.5, 0, 1},
     {-kCos, 0, kSin},
     0.75 * sqrt(20.0)},
    {"ends short", {-3, 0, 0}, {-2, 0, 0}, 0, {0, 0, 0}, {0, 0, 0}, 0},
};

TEST_F(QocConePairs, RayCases)
{
    for (const RayCase& k : kRayCases) {
        SCOPED_TRACE(k.what);
        QoMatrix4 tm;
        primtest::identity(tm);
        QocGeometryID g = cone();
        QocModel m = primtest::model(g, tm);
        QocLineSegIntersectResult info;
        memset(&info, 0, sizeof info);
        QoReal o[3] = {k.o[0], k.o[1], k.o[2]}, e[3] = {k.e[0], k.e[1], k.e[2]};
        EXPECT_EQ(IxConeLineSegment(&m, o, e, &info, nullptr), k.hit);
        if (k.hit) {
            expectVec(info.position, k.p[0], k.p[1], k.p[2]);
            expectVec(info.normal, k.n[0], k.n[1], k.n[2]);
            EXPECT_NEAR(info.distance, k.distance, 1e-12);
        }
        // No pair holds this geometry, so the test destroys it itself.
        QocGeometryDestroy(g);
    }
    // A cone shorter than 1e-14 is never hit.
    QoMatrix4 tm;
    primtest::identity(tm);
    QocGeometryID flat = QocConeCreatePointed(1e-15, 1.0);
    QocModel m = primtest::model(flat, tm);
    QocLineSegIntersectResult info;
    // The segment runs along the axis through the middle of the disc, so the miss comes from the
    // cone's length and not from the aim.
    QoReal o[3] = {0, 0, -3}, e[3] = {0, 0, 3};
    EXPECT_EQ(IxConeLineSegment(&m, o, e, &info, nullptr), 0);
    QocGeometryDestroy(flat);
}

// Cones of zero length or radius and non-finite placements through every cone pair and the ray:
// no crash, hang or write past the room, and finite contacts from finite input.
TEST_F(QocConePairs, BadInputSweep)
{
    typedef int (*Fn)(QocModelPair*, QocIntersectResult*);
    struct Kind {
        QocGeometryID (*make)(double a, double b);
        Fn fn;
    };
    const Kind kinds[] = {
        {[](double a, double) { return QocSphereCreate(a); }, QocConeSphereIntersect},
        {[](double, double) { return QocPlaneCreate(); }, QocConePlaneIntersect},
        {[](double a, double b) { return QocBoxCreate(a, b, a + b); }, QocConeBoxIntersect},
        {[](double a, double b) { return QocConeCreatePointed(a, b); }, QocConeConeIntersect},
        {[](double a, double b) { return QocCylinderCreate(a, b); }, QocConeCylinderIntersect},
    };
    // The fixed seed repeats the same trials on each run, so a trial number printed on failure can
    // be found again.
    std::mt19937 rng(34);
    std::uniform_real_distribution<double> size(0.0, 3.0);
    std::uniform_int_distribution<int> pick(0, 7);
    const double bad[3] = {NAN, INFINITY, -INFINITY};
    for (int trial = 0; trial < 3000; ++trial) {
        const Kind& k = kinds[trial % 5];
        // Length and radius are each forced to exactly zero about one time in eight, which the
        // continuous range would hardly ever produce.
        const double len = pick(rng) == 0 ? 0.0 : size(rng), rad = pick(rng) == 0 ? 0.0 : size(rng);
        pairtest::Pair pr(QocConeCreatePointed(len, rad), k.make(size(rng), size(rng)));
        primtest::randomTransform(rng, pr.tm2, 2.0);
        primtest::randomTransform(rng, pr.tm1, 0.5);
        const bool finite = pick(rng) != 0;
        // One entry of one placement is spoilt, in the rotation rows or in the translation row;
        // the fourth column is left alone.
        if (!finite)
            (pick(rng) % 2 ? pr.tm1 : pr.tm2)[pick(rng) % 4][pick(rng) % 3] = bad[pick(rng) % 3];
        const int room = 1 + pick(rng) % 4;
        // The request asks for more contacts than the room of 1 to 4, so the room has to be what
        // stops the writing.
        pr.request.contactMaxCount = 16;
        pairtest::guardPastRoom(pr, room);
        // The return value is ignored because random shapes have no answer worked out in advance.
        pr.run(k.fn);
        ASSERT_TRUE(pairtest::roomKept(pr, room));
        QocLineSegIntersectResult info;
        QoReal o[3] = {size(rng) - 1.5, size(rng) - 1.5, -3}, e[3] = {size(rng) - 1.5, size(rng) - 1.5, 3};
        const int hit = IxConeLineSegment(&pr.m1, o, e, &info, nullptr);
        // With a non-finite placement only returning and staying within the room are required; the
        // values themselves are not checked.
        if (!finite)
            continue;
        if (hit) {
            ASSERT_TRUE(isfinite(info.distance) && isfinite(info.normal[0]) && isfinite(info.position[2]));
        }
        ASSERT_TRUE(pairtest::contactsFinite(pr)) << trial;
    }
}

TEST_F(QocConePairs, Registered)
{
    // fns and types are matched by index, so a new pair must be added at the same place in both.
    const QocIntersectFn fns[5] = {QocConePlaneIntersect, QocConeSphereIntersect, QocConeBoxIntersect,
                                   QocConeConeIntersect, QocConeCylinderIntersect};
    const QoI16 types[5] = {QocPlaneGetTypeId(), QocSphereGetTypeId(), QocBoxGetTypeId(), QocConeGetTypeId(),
                            QocCylinderGetTypeId()};
    for (int i = 0; i < 5; ++i) {
        const QocInteractionTableElement* e = QocInteractionTableGetElementPtr(QocConeGetTypeId(), types[i]);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->interactions.intersectFn, fns[i]);
    }
}

} // namespace
