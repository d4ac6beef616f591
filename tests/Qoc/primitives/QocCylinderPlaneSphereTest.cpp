// The cylinder against a plane and against a sphere, and the cylinder-sphere safe time.

#include "QocBoxCapsulePairs.h"
#include "QocCapsule.h"
#include "QocCylinderPairs.h"
#include "Qoc/primitives/PairTestSupport.h"

#include <memory>
#include <random>

namespace {

using pairtest::expectVec;
using pairtest::Pair;

class QocCylinderPlaneSphere : public pairtest::PairFixture {};

// Rigid motions applied to a whole scene: none, and one that turns and moves it.
void sceneMotion(int which, QoMatrix4 w)
{
    if (which == 0)
        primtest::identity(w);
    else
        primtest::rotation(w, 0.48, 0.6, 0.64, 0.9, 3.0, -2.0, 1.5);
}
// Both models of the pair moved by w.
void moveScene(Pair& pr, const QoMatrix4 w)
{
    pairtest::compose(pr.tm1, w);
    pairtest::compose(pr.tm2, w);
}

// A cylinder of radius 1 and half height 1 (model 1).
QocGeometryID unitCylinder() { return QocCylinderCreate(1.0, 2.0); }

// Runs body(case, w, motion) for every case of the table under each scene motion w.
template <class Case, size_t N, class Body> void eachCaseMoved(const Case (&cases)[N], Body body)
{
    for (int motion = 0; motion < 2; ++motion) {
        QoMatrix4 w;
        sceneMotion(motion, w);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(motion);
            body(c, w, motion);
        }
    }
}

// Whether a contact of the pair lies at the point p of the scene before its motion w.
bool contactAt(const Pair& pr, const QoMatrix4 w, const double p[3])
{
    double q[3];
    primtest::apply(w, p, q);
    for (int i = 0; i < pr.result.contactCount; ++i) {
        const QocContact& k = pr.contacts[i];
        if (fabs(q[0] - k.position[0]) + fabs(q[1] - k.position[1]) + fabs(q[2] - k.position[2]) < 1e-9)
            return true;
    }
    return false;
}

TEST_F(QocCylinderPlaneSphere, CylinderOnPlaneTable)
{
    const double s2 = sqrt(2.0);
    struct Case {
        const char* name;
        double axis[3], angle, centreZ;
        int count;
        double points[4][3];
        QoI16 dims;
    } cases[] = {
        // The lowest point of a cylinder with axis a lies |a_z|·h + r·√(1 − a_z²) below its centre.
        {"upright, 0.01 in",
         {0, 0, 1},
         0.0,
         1.0 - 0.01,
         4,
         {{1, 0, -0.01}, {0, 1, -0.01}, {-1, 0, -0.01}, {0, -1, -0.01}},
         0x0202},
        {"lying along x, 0.01 in", {0, 1, 0}, M_PI / 2, 1.0 - 0.01, 2, {{1, 0, -0.01}, {-1, 0, -0.01}}, 0x0203},
        {"tilted 45 degrees, 0.01 in", {0, 1, 0}, M_PI / 4, s2 - 0.01, 1, {{0, 0, -0.01}}, 0x0201},
    };
    eachCaseMoved(cases, [](const Case& c, const QoMatrix4 w, int motion) {
        Pair pr(unitCylinder(), QocPlaneCreate(), motion == 0);
        primtest::rotation(pr.tm1, c.axis[0], c.axis[1], c.axis[2], c.angle, 0, 0, c.centreZ);
        moveScene(pr, w);
        pr.tolerance(0.001);
        ASSERT_EQ(pr.run(QocCylinderPlaneIntersect), 1);
        ASSERT_EQ(pr.result.contactCount, c.count);
        double n[3];
        const double up[3] = {0, 0, 1};
        primtest::rotate(w, up, n);
        expectVec(pr.result.normal, n[0], n[1], n[2]);
        for (int i = 0; i < pr.result.contactCount; ++i) {
            const QocContact& k = pr.contacts[i];
            EXPECT_NEAR(k.separation, -0.01, 1e-12);
            expectVec(k.normal, n[0], n[1], n[2]);
            EXPECT_EQ(k.dims, c.dims);
            EXPECT_EQ(k.indexElement1, 0);
            EXPECT_EQ(k.indexElement2, 0);
        }
        for (int j = 0; j < c.count; ++j)
            EXPECT_TRUE(contactAt(pr, w, c.points[j])) << j;
    });
}

TEST_F(QocCylinderPlaneSphere, RoundShapesSetOntoAPlaneTouchAtTheirLowestPointsAtOnce)
{
    // A cylinder (radius 1, half height 1) or a capsule (radius 1, half length 1) set onto the
    // plane, its lowest point on it as its pose rounds: it rests on every lowest point from the
    // first test, as a box does, not on whichever one rounding put deepest. The capsule's lowest
    // points are its end spheres' bottoms; the cylinder's the lower ends of its side lines.
    const double h = sqrt(0.5);
    struct Case {
        const char* name;
        bool capsule;
        double axis[3], angle, centreZ;
        int count;
        double points[4][3];
    } cases[] = {
        {"cylinder lying along x", false, {0, 1, 0}, M_PI / 2, 1.0, 2, {{1, 0, 0}, {-1, 0, 0}}},
        {"cylinder lying along a diagonal", false, {h, h, 0}, M_PI / 2, 1.0, 2, {{-h, h, 0}, {h, -h, 0}}},
        {"cylinder upright", false, {0, 0, 1}, 0, 1.0, 4, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}},
        {"cylinder on its rim", false, {0, 1, 0}, M_PI / 4, sqrt(2.0), 1, {{0, 0, 0}}},
        {"capsule lying along x", true, {0, 1, 0}, M_PI / 2, 1.0, 2, {{1, 0, 0}, {-1, 0, 0}}},
        {"capsule lying along a diagonal", true, {h, h, 0}, M_PI / 2, 1.0, 2, {{-h, h, 0}, {h, -h, 0}}},
        {"capsule standing", true, {0, 0, 1}, 0, 2.0, 1, {{0, 0, 0}}},
    };
    eachCaseMoved(cases, [](const Case& c, const QoMatrix4 w, int motion) {
        Pair pr(c.capsule ? QocCapsuleCreate(1.0, 2.0) : unitCylinder(), QocPlaneCreate(), motion == 0);
        primtest::rotation(pr.tm1, c.axis[0], c.axis[1], c.axis[2], c.angle, 0, 0, c.centreZ);
        moveScene(pr, w);
        pr.tolerance(0.001);
        EXPECT_EQ(pr.run(c.capsule ? QocCapsulePlaneIntersect : QocCylinderPlaneIntersect), 1);
        EXPECT_EQ(pr.result.contactCount, c.count);
        for (int j = 0; j < c.count; ++j)
            EXPECT_TRUE(contactAt(pr, w, c.points[j])) << j;
        for (int i = 0; i < pr.result.contactCount; ++i)
            EXPECT_NEAR(pr.contacts[i].separation, 0.0, 1e-9);
    });
}

TEST_F(QocCylinderPlaneSphere, WithinTheToleranceOnlyTouches)
{
    for (int motion = 0; motion < 2; ++motion) {
        QoMatrix4 w;
        sceneMotion(motion, w);
        Pair pr(unitCylinder(), QocPlaneCreate(), motion == 0);
        pairtest::place(pr.tm1, 0, 0, 1.001);
        moveScene(pr, w);
        pr.tolerance(0.001);
        EXPECT_EQ(pr.run(QocCylinderPlaneIntersect), 0);
        EXPECT_EQ(pr.result.contactCount, 0);
        pr.request.contactMaxCount = 0;
        EXPECT_EQ(pr.run(QocCylinderPlaneIntersect), 1);
        EXPECT_EQ(pr.result.contactCount, 0);
        pairtest::place(pr.tm1, 0, 0, 1.003);
        pairtest::compose(pr.tm1, w);
        EXPECT_EQ(pr.run(QocCylinderPlaneIntersect), 0);
    }
}

TEST_F(QocCylinderPlaneSphere, ContactsLieOnTheCylinderAtTheirDepth)
{
    // Any pose: each contact lies on the cylinder's surface, as deep below the plane as its
    // separation says, and the deepest is the cylinder's lowest point.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> depth(0.0, 0.3);
    int tested = 0;
    for (int i = 0; i < 300; ++i) {
        Pair pr(QocCylinderCreate(0.7, 3.0), QocPlaneCreate());
        primtest::randomTransform(rng, pr.tm1, 0.0);
        primtest::randomTransform(rng, pr.tm2, 2.0);
        const double az = fabs(primtest::dot(pr.tm1[2], pr.tm2[2]));
        const double lowest = az * 1.5 + 0.7 * sqrt(fmax(0.0, 1.0 - az * az));
        const double sink = depth(rng);
        for (int k = 0; k < 3; ++k)
            pr.tm1[3][k] = pr.tm2[3][k] + (lowest - sink) * pr.tm2[2][k];
        pr.result.contactMaxCount = 16;
        pr.request.contactMaxCount = 16;
        if (!pr.run(QocCylinderPlaneIntersect))
            continue;
        ++tested;
        double deepest = 0.0;
        for (int j = 0; j < pr.result.contactCount; ++j) {
            const QocContact& k = pr.contacts[j];
            double rel[3], local[3];
            for (int q = 0; q < 3; ++q)
                rel[q] = k.position[q] - pr.tm2[3][q];
            EXPECT_NEAR(primtest::dot(rel, pr.tm2[2]), k.separation, 1e-9);
            for (int q = 0; q < 3; ++q)
                rel[q] = k.position[q] - pr.tm1[3][q];
            for (int q = 0; q < 3; ++q)
                local[q] = primtest::dot(rel, pr.tm1[q]);
            const double radial = sqrt(local[0] * local[0] + local[1] * local[1]);
            EXPECT_TRUE(fabs(radial - 0.7) < 1e-9 || fabs(fabs(local[2]) - 1.5) < 1e-9) << i;
            EXPECT_LE(radial, 0.7 + 1e-9);
            EXPECT_LE(fabs(local[2]), 1.5 + 1e-9);
            deepest = fmin(deepest, k.separation);
        }
        EXPECT_NEAR(deepest, -sink, 1e-9) << i;
    }
    EXPECT_GT(tested, 250);
}

TEST_F(QocCylinderPlaneSphere, CandidatesNeverOverrunTheResult)
{
    for (int room = 1; room <= 3; ++room) {
        Pair pr(unitCylinder(), QocPlaneCreate(), true);
        pairtest::place(pr.tm1, 0, 0, 0.99);
        pairtest::guardPastRoom(pr, room);
        pr.request.contactMaxCount = 16;
        EXPECT_EQ(pr.run(QocCylinderPlaneIntersect), 1);
        EXPECT_TRUE(pairtest::roomKept(pr, room));
        EXPECT_GE(pr.result.contactCount, 1);
    }
}

TEST_F(QocCylinderPlaneSphere, CylinderSphereTable)
{
    const double rim = sqrt(0.18) - 0.5, h = sqrt(0.5);
    struct Case {
        const char* name;
        double centre[3];
        int ret;
        double n[3], position[3], separation;
        QoI16 dims;
    } cases[] = {
        // Above the end: the gap along the axis, |p_z| − H − rs.
        {"over the end face", {0, 0, 1.49}, 1, {0, 0, -1}, {0, 0, 1}, 1.49 - 1.0 - 0.5, 0x0302},
        // Beside the side: the radial gap ρ − R − rs, a contact only past the tolerance.
        {"at the side within the tolerance", {1.49, 0, 0}, 0, {0, 0, 0}, {0, 0, 0}, 0, 0},
        {"into the side", {1.45, 0, 0}, 1, {-1, 0, 0}, {1, 0, 0}, 1.45 - 1.0 - 0.5, 0x0303},
        // Beyond the rim: the distance to the rim circle less rs.
        {"over the rim", {1.3, 0, 1.3}, 1, {-h, 0, -h}, {1, 0, 1}, rim, 0x0301},
    };
    eachCaseMoved(cases, [&](const Case& c, const QoMatrix4 w, int) {
        Pair pr(unitCylinder(), QocSphereCreate(0.5));
        pairtest::place(pr.tm2, c.centre[0], c.centre[1], c.centre[2]);
        moveScene(pr, w);
        pr.tolerance(0.01);
        pr.request.groupMaxCount = 1;
        pr.request.computeGroupContactSurface = 1;
        ASSERT_EQ(pr.run(QocCylinderSphereIntersect), c.ret);
        if (!c.ret) {
            EXPECT_EQ(pr.result.contactCount, 0);
            return;
        }
        ASSERT_EQ(pr.result.contactCount, 1);
        const QocContact& k = pr.contacts[0];
        double n[3], q[3];
        primtest::rotate(w, c.n, n);
        primtest::apply(w, c.position, q);
        expectVec(k.normal, n[0], n[1], n[2]);
        expectVec(k.position, q[0], q[1], q[2]);
        expectVec(pr.result.normal, n[0], n[1], n[2]);
        EXPECT_NEAR(k.separation, c.separation, 1e-12);
        EXPECT_EQ(k.dims, c.dims);
        EXPECT_EQ(pr.result.groupCount, 1);
        // The sphere's widest circle, π·rs².
        EXPECT_NEAR(pr.result.groupResult[0].surface, M_PI * 0.25, 1e-12);
    });
}

TEST_F(QocCylinderPlaneSphere, CylinderSphereTouchTest)
{
    Pair pr(unitCylinder(), QocSphereCreate(0.5));
    pairtest::place(pr.tm2, 0, 0, 1.49);
    pr.tolerance(0.01);
    pr.request.contactMaxCount = 0;
    EXPECT_EQ(pr.run(QocCylinderSphereIntersect), 1);
    EXPECT_EQ(pr.result.contactCount, 0);
    EXPECT_EQ(pr.result.groupCount, 0);
}

TEST_F(QocCylinderPlaneSphere, CylinderSphereSafeTimeSweepsTheCylinderAsATallBox)
{
    // The sphere falls at 10 per second from 5 above the centre. The cylinder's end lies at 1,
    // so the sphere touches it after (5 − 1 − 0.5)/10 = 0.35 s; the box (1, 1, 1 + 1) that the
    // sweep takes for it is met after (5 − 2 − 0.5)/10 = 0.25 s.
    Pair pr(unitCylinder(), QocSphereCreate(0.5));
    pairtest::place(pr.tm2, 0, 0, 5);
    pr.v2[2] = -10;
    QocSafeTimeResult st = {nullptr, -1.0};
    EXPECT_EQ(QocCylinderSphereSafeTime(&pr.p, 1.0, &st), 1);
    EXPECT_NEAR(st.time, (5.0 - 2.0 - 0.5) / 10.0, 1e-9);
    EXPECT_LT(st.time, (5.0 - 1.0 - 0.5) / 10.0);
    pr.v2[2] = 10;
    EXPECT_EQ(QocCylinderSphereSafeTime(&pr.p, 1.0, &st), 0);
}

TEST_F(QocCylinderPlaneSphere, NonFiniteInputGivesNoContact)
{
    for (double bad : {NAN, INFINITY}) {
        Pair plane(unitCylinder(), QocPlaneCreate(), true);
        plane.tm1[0][0] = bad;
        plane.tm1[3][2] = 0.5;
        EXPECT_EQ(plane.run(QocCylinderPlaneIntersect), 0);
        Pair sphere(unitCylinder(), QocSphereCreate(0.5));
        pairtest::place(sphere.tm2, bad, 0, 0);
        EXPECT_EQ(sphere.run(QocCylinderSphereIntersect), 0);
    }
    // A cylinder of zero size on the plane: one point, on the plane's side of it.
    Pair flat(QocCylinderCreate(0.0, 0.0), QocPlaneCreate(), true);
    pairtest::place(flat.tm1, 0, 0, -0.1);
    EXPECT_EQ(flat.run(QocCylinderPlaneIntersect), 1);
    EXPECT_TRUE(pairtest::contactsFinite(flat));
}

TEST_F(QocCylinderPlaneSphere, RegisteredInTheirSlots)
{
    QocInteractionTableElement* plane = QocInteractionTableGetElementPtr(QocCylinderGetTypeId(), QocPlaneGetTypeId());
    EXPECT_EQ(plane->interactions.intersectFn, QocCylinderPlaneIntersect);
    EXPECT_EQ(plane->interactions.pathIntersectFn, nullptr);
    EXPECT_EQ(plane->interactions.safetimeFn, nullptr);
    QocInteractionTableElement* sphere = QocInteractionTableGetElementPtr(QocSphereGetTypeId(), QocCylinderGetTypeId());
    EXPECT_TRUE(sphere->swap);
    EXPECT_EQ(sphere->interactions.intersectFn, QocCylinderSphereIntersect);
    EXPECT_EQ(sphere->interactions.pathIntersectFn, QocGenericPathIntersectWithSafeTime);
    EXPECT_EQ(sphere->interactions.safetimeFn, QocCylinderSphereSafeTime);
}

} // namespace
