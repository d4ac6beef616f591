// Sphere against sphere and against plane: the one contact of each and their safe times.

#include "QocSpherePairs.h"
#include "Qoc/primitives/PairTestSupport.h"

#include <memory>
#include <random>

namespace {

using pairtest::expectVec;
using pairtest::Pair;
using pairtest::place;

// Adds nothing to the base fixture; deriving from it gives these tests a suite name of their own.
class QocSpherePairs : public pairtest::PairFixture {};

// Two unit spheres, the first at (x, 0, 0) and the second at the origin, tolerance 0.001 each.
std::unique_ptr<Pair> unitSpheres(double x)
{
    auto pr = std::make_unique<Pair>(QocSphereCreate(1.0), QocSphereCreate(1.0));
    place(pr->tm1, x, 0, 0);
    // The two tolerances add up, so a pair counts as touching up to a separation of 0.002: at x =
    // 2.001 the gap of 0.001 is a contact, at x = 2.003 the gap of 0.003 is not.
    pr->tolerance(0.001);
    return pr;
}

TEST_F(QocSpherePairs, SphereSphereContactTable)
{
    struct Case {
        double x;
        int ret;
        // Not read in the row with ret 0, as the loop leaves that row before it looks at a
        // contact.
        double separation;
    } cases[] = {{1.999, 1, -0.001}, {2.001, 1, 0.001}, {2.003, 0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        auto pr = unitSpheres(c.x);
        ASSERT_EQ(pr->run(QocSphereSphereIntersect), c.ret);
        // One contact makes one group, so the expected return value doubles as the expected group
        // count.
        EXPECT_EQ(pr->result.groupCount, c.ret);
        if (!c.ret) {
            EXPECT_EQ(pr->result.contactCount, 0);
            continue;
        }
        ASSERT_EQ(pr->result.contactCount, 1);
        const QocContact& k = pr->contacts[0];
        // |c1 − c2| − (r1 + r2), along the line from the second centre to the first, on the first.
        EXPECT_NEAR(k.separation, c.x - 2.0, 1e-12);
        EXPECT_NEAR(k.separation, c.separation, 1e-12);
        expectVec(k.normal, 1, 0, 0);
        // The first centre moved back by its radius of 1 against the normal: for x = 1.999 the
        // point is at 0.999, just inside the second sphere.
        expectVec(k.position, c.x - 1.0, 0, 0);
        expectVec(pr->result.normal, 1, 0, 0);
        EXPECT_EQ(k.dims, 0x0303);
        EXPECT_EQ(k.surfaceIndex, 0);
        EXPECT_EQ(k.indexElement1, 0);
        EXPECT_EQ(k.indexElement2, 0);
    }
}

TEST_F(QocSpherePairs, SphereSphereFollowsTheCentreLineAnywhere)
{
    // The fixed seed gives the same 200 placements on each run, so a failing index i can be
    // reproduced.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> radius(0.1, 2.0), coord(-3.0, 3.0);
    for (int i = 0; i < 200; ++i) {
        const double r1 = radius(rng), r2 = radius(rng);
        Pair pr(QocSphereCreate(r1), QocSphereCreate(r2));
        primtest::randomTransform(rng, pr.tm1);
        primtest::randomTransform(rng, pr.tm2);
        pr.tolerance(0.01);
        double d[3], len = 0.0;
        for (int k = 0; k < 3; ++k) {
            // From the second centre to the first; this order sets the sign of the normal expected
            // below.
            d[k] = pr.tm1[3][k] - pr.tm2[3][k];
            len += d[k] * d[k];
        }
        len = sqrt(len);
        const double separation = len - (r1 + r2);
        const int ret = pr.run(QocSphereSphereIntersect);
        // The limit is twice the tolerance of 0.01 set above. Both outcomes are accepted here, and
        // the contact is only checked on a hit.
        ASSERT_EQ(ret, separation <= 0.02 ? 1 : 0) << i;
        if (!ret)
            continue;
        const QocContact& k = pr.contacts[0];
        EXPECT_NEAR(k.separation, separation, 1e-12);
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(k.normal[j], d[j] / len, 1e-12);
            // The point lies on the first sphere, r1 from its centre towards the second, whichever
            // radius is larger.
            EXPECT_NEAR(k.position[j], pr.tm1[3][j] - r1 * d[j] / len, 1e-12);
        }
    }
}

TEST_F(QocSpherePairs, CoincidentCentresPushAlongZ)
{
    // With both centres at the origin the centre line has no length and gives no direction. The
    // expected normal is then +z, the separation 0 − (1 + 1) = −2, and the position the first
    // centre minus one radius along z.
    auto pr = unitSpheres(0.0);
    ASSERT_EQ(pr->run(QocSphereSphereIntersect), 1);
    expectVec(pr->contacts[0].normal, 0, 0, 1);
    EXPECT_NEAR(pr->contacts[0].separation, -2.0, 1e-12);
    expectVec(pr->contacts[0].position, 0, 0, -1);
}

TEST_F(QocSpherePairs, TouchTestWritesNoContact)
{
    // Either limit at zero is enough to make the call a touch test: the first pass clears the
    // result's limit, the second the request's.
    for (int onRequest = 0; onRequest < 2; ++onRequest) {
        auto pr = unitSpheres(1.999);
        if (onRequest)
            pr->request.contactMaxCount = 0;
        else
            pr->result.contactMaxCount = 0;
        // A marker value: if it survives, the contact buffer was left alone even though the call
        // reports a touch.
        pr->contacts[0].separation = 42.0;
        EXPECT_EQ(pr->run(QocSphereSphereIntersect), 1);
        EXPECT_EQ(pr->result.contactCount, 0);
        EXPECT_EQ(pr->result.groupCount, 0);
        EXPECT_EQ(pr->contacts[0].separation, 42.0);
    }
}

TEST_F(QocSpherePairs, GroupSurfaceIsTheCapCircle)
{
    // The first sphere has radius 1, so the depth is 1 + r2 − x. The rows give 0.001, 0.3, 0.6 and
    // 1.4: a graze, a cut short of the smaller ball's centre, a cut past it, and a small ball
    // wholly inside the large one.
    struct Case {
        double r2, x;
    } cases[] = {{1.0, 1.999}, {0.5, 1.2}, {0.5, 0.9}, {0.5, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Pair pr(QocSphereCreate(1.0), QocSphereCreate(c.r2));
        place(pr.tm1, c.x, 0, 0);
        pr.tolerance(0.001);
        pr.request.groupMaxCount = 1;
        ASSERT_EQ(pr.run(QocSphereSphereIntersect), 1);
        ASSERT_EQ(pr.result.groupCount, 1);
        EXPECT_EQ(pr.result.groupResult[0].contactCount, 1u);
        expectVec(pr.result.groupResult[0].normal, 1, 0, 0);
        // Without the request flag the surface is the plain value 1.0, whatever the depth.
        EXPECT_EQ(pr.result.groupResult[0].surface, 1.0);

        pr.request.computeGroupContactSurface = 1;
        ASSERT_EQ(pr.run(QocSphereSphereIntersect), 1);
        // A plane at depth m cuts the smaller ball r in a circle of radius² m·(2r − m); past
        // its centre the widest circle, r².
        const double r = c.r2, m = fmax(-pr.contacts[0].separation, 0.002);
        const double rho2 = m < r ? m * (2.0 * r - m) : r * r;
        EXPECT_NEAR(pr.result.groupResult[0].surface, M_PI * rho2, 1e-12);
    }
    // With no room for groups the pair still reports a touch, but no group is written.
    Pair none(QocSphereCreate(1.0), QocSphereCreate(1.0));
    none.request.groupMaxCount = 0;
    ASSERT_EQ(none.run(QocSphereSphereIntersect), 1);
    EXPECT_EQ(none.result.groupCount, 0);
}

TEST_F(QocSpherePairs, SpherePlaneTable)
{
    // A unit sphere over a plane: separation (c − T)·n − r, normal n, position c − r·n.
    struct Case {
        const char* name;
        bool planeTransform;
        double plane[3]; // plane origin; its normal is +x when planeTransform, else +z
        double c[3];
        double separation, n[3], position[3];
    } cases[] = {
        {"world plane", false, {0, 0, 0}, {0, 0, 0.5}, -0.5, {0, 0, 1}, {0, 0, -0.5}},
        {"plane facing +x", true, {2, 0, 0}, {2.8, 0, 0}, -0.2, {1, 0, 0}, {1.8, 0, 0}},
    };
    // Worked through for the second row: (2.8 − 2) · 1 − 1 = −0.2, and the position is 2.8 − 1 =
    // 1.8 along x.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is true just for the row whose plane gets no placement of its own.
        Pair pr(QocSphereCreate(1.0), QocPlaneCreate(), !c.planeTransform);
        place(pr.tm1, c.c[0], c.c[1], c.c[2]);
        // A quarter turn about y carries the plane's +z normal to +x.
        if (c.planeTransform)
            primtest::rotation(pr.tm2, 0, 1, 0, M_PI / 2, c.plane[0], c.plane[1], c.plane[2]);
        pr.tolerance(0.001);
        pr.request.groupMaxCount = 1;
        pr.request.computeGroupContactSurface = 1;
        ASSERT_EQ(pr.run(QocSpherePlaneIntersect), 1);
        ASSERT_EQ(pr.result.contactCount, 1);
        const QocContact& k = pr.contacts[0];
        EXPECT_NEAR(k.separation, c.separation, 1e-12);
        expectVec(k.normal, c.n[0], c.n[1], c.n[2]);
        expectVec(k.position, c.position[0], c.position[1], c.position[2]);
        EXPECT_EQ(k.dims, 0x0203);
        // The plane cuts the unit ball in a circle no wider than the ball: π·r².
        EXPECT_NEAR(pr.result.groupResult[0].surface, M_PI, 1e-12);
    }
}

TEST_F(QocSpherePairs, SpherePlaneBeyondTheToleranceMisses)
{
    Pair pr(QocSphereCreate(1.0), QocPlaneCreate(), true);
    // The gap of 0.003 exceeds the combined tolerance of 0.002; the 0.0015 tried afterwards is
    // within it and yields a contact with a positive separation.
    place(pr.tm1, 0, 0, 1.003);
    pr.tolerance(0.001);
    EXPECT_EQ(pr.run(QocSpherePlaneIntersect), 0);
    EXPECT_EQ(pr.result.contactCount, 0);
    place(pr.tm1, 0, 0, 1.0015);
    ASSERT_EQ(pr.run(QocSpherePlaneIntersect), 1);
    EXPECT_NEAR(pr.contacts[0].separation, 0.0015, 1e-12);
}

TEST_F(QocSpherePairs, SafeTimes)
{
    // A unit sphere at height z over a unit sphere or a plane at the origin, both moving along
    // z: it touches once the gap z − 2 (sphere) or z − 1 (plane) has closed at the approach speed.
    struct Case {
        const char* name;
        bool plane;
        // Velocities are signed along z, so the closing speed is v2 − v1: −5 and 3 close at 8.
        double z, v1, v2, step;
        int ret;
        // A pair that closes too late for the step still reports its real touch time, such as 1.0
        // for a step of 0.5. A pair that does not close reports the step itself, and one already
        // touching reports 0.
        double time;
    } cases[] = {
        {"spheres closing at 8", false, 10, -8, 0, 1.0, 1, (10.0 - 2.0) / 8.0},
        {"spheres both moving, closing at 8", false, 10, -5, 3, 1.0, 1, 1.0},
        {"spheres closing, step too short", false, 10, -8, 0, 0.5, 0, 1.0},
        {"spheres moving apart", false, 10, 1, -1, 1.0, 0, 1.0},
        {"spheres at equal velocities", false, 10, 2, 2, 1.0, 0, 1.0},
        {"spheres overlapping", false, 1.5, 0, 0, 1.0, 1, 0.0},
        {"falling at 4 onto a plane", true, 3, -4, 0, 1.0, 1, (3.0 - 1.0) / 4.0},
        {"a plane rising at 4", true, 3, 0, 4, 1.0, 1, 0.5},
        {"falling, step too short", true, 3, -4, 0, 0.25, 0, 0.5},
        {"rising from a plane", true, 3, 4, 0, 1.0, 0, 1.0},
        {"resting on a plane", true, 0.5, 0, 0, 1.0, 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair pr(QocSphereCreate(1.0), c.plane ? QocPlaneCreate() : QocSphereCreate(1.0), c.plane);
        place(pr.tm1, 0, 0, c.z);
        pr.v1[2] = c.v1;
        pr.v2[2] = c.v2;
        // Preset to values no row expects, so the checks below prove that pair and time are
        // written on a miss as well as on a hit.
        QocSafeTimeResult st = {nullptr, -1.0};
        EXPECT_EQ((c.plane ? QocSpherePlaneSafeTime : QocSphereSphereSafeTime)(&pr.p, c.step, &st), c.ret);
        EXPECT_EQ(st.pair, &pr.p);
        EXPECT_NEAR(st.time, c.time, 1e-12);
    }
}

TEST_F(QocSpherePairs, NonFiniteCentreGivesNoContact)
{
    // NaN compares false with everything, so a distance test must treat a failed comparison as a
    // miss; infinity is simply too far away.
    for (double bad : {NAN, INFINITY}) {
        auto pr = unitSpheres(bad);
        EXPECT_EQ(pr->run(QocSphereSphereIntersect), 0);
        EXPECT_EQ(pr->result.contactCount, 0);
        Pair plane(QocSphereCreate(1.0), QocPlaneCreate(), true);
        place(plane.tm1, 0, 0, bad);
        EXPECT_EQ(plane.run(QocSpherePlaneIntersect), 0);
        QocSafeTimeResult st;
        EXPECT_EQ(QocSphereSphereSafeTime(&pr->p, 1.0, &st), 0);
        // A miss here reports the whole step of 1.0 as its time, not a non-finite number.
        EXPECT_EQ(st.time, 1.0);
    }
}

TEST_F(QocSpherePairs, RegisteredWithTheGenericSweep)
{
    struct Row {
        QoI16 a, b;
        QocIntersectFn fn;
        QocSafeTimeFn safe;
    } rows[] = {
        {QocSphereGetTypeId(), QocSphereGetTypeId(), QocSphereSphereIntersect, QocSphereSphereSafeTime},
        {QocSphereGetTypeId(), QocPlaneGetTypeId(), QocSpherePlaneIntersect, QocSpherePlaneSafeTime},
    };
    for (const Row& r : rows) {
        // Looks each pair up in both type orders; the two entries must hold the same functions.
        // For sphere against sphere both lookups use the same key.
        for (int order = 0; order < 2; ++order) {
            QocInteractionTableElement* e =
                order ? QocInteractionTableGetElementPtr(r.b, r.a) : QocInteractionTableGetElementPtr(r.a, r.b);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->interactions.intersectFn, r.fn);
            EXPECT_EQ(e->interactions.pathIntersectFn, QocGenericPathIntersectWithSafeTime);
            EXPECT_EQ(e->interactions.safetimeFn, r.safe);
        }
    }
}

} // namespace
