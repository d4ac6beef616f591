// The box hole against a sphere, a box, a capsule and a cylinder: wall contacts from inside and
// from beyond a wall, rim contacts through a removed face, and a seeded sweep of bad input.

#include "Qoc/primitives/PairTestSupport.h"
#include "QocBoxHolePairs.h"
#include "primitives/QocBoxHoleKernels.h"

#include <math.h>
#include <random>
#include <string.h>

namespace {

class QocBoxHolePairs : public pairtest::PairFixture {};

typedef int (*IntersectFn)(QocModelPair*, QocIntersectResult*);

// A hole of half extents 1 with the given faces removed.
QocGeometryID hole(QoU32 flags = 0, double size = 2.0)
{
    QocGeometryID g = QocBoxHoleCreate(size, size, size);
    ((QocBoxHole*)g)->mFlags = flags;
    return g;
}

using pairtest::expectVec;

// The index of a contact at position (x, y, z), or -1.
int contactAt(const pairtest::Pair& pr, double x, double y, double z, double tol = 1e-9)
{
    for (int i = 0; i < pr.result.contactCount; ++i) {
        const double* p = pr.contacts[i].position;
        if (fabs(p[0] - x) < tol && fabs(p[1] - y) < tol && fabs(p[2] - z) < tol)
            return i;
    }
    return -1;
}

struct SphereCase {
    const char* what;
    double x, y, z, rho;
    QoU32 flags;
    int room, touch, count;
    double px, py, pz, nx, ny, nz, sep; // the first contact, when there is one
};

const double kRim = 1.0 / sqrt(2.0);
const SphereCase kSphereCases[] = {
    {"touching +x from inside", 0.7, 0, 0, 0.5, 0, 16, 1, 1, 1, 0, 0, 1, 0, 0, -0.2},
    {"at the centre", 0, 0, 1e-8, 0.5, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"near the centre", 0, 0, 2e-4, 0.5, 0, 16, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {"floating", 0.2, 0.1, 0, 0.5, 0, 16, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {"larger than the cavity", 0.1, 0.05, 0, 1.2, 0, 16, 1, 6, 1, 0.05, 0, 1, 0, 0, 1 - 1.3},
    {"larger, room for four", 0.1, 0.05, 0, 1.2, 0, 4, 1, 4, 1, 0.05, 0, 1, 0, 0, 1 - 1.3},
    {"outside on two axes", 1.1, 1.1, 0, 0.5, 0, 16, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {"through +x onto the rim", 1.1, 0.9, 0, 0.3, 1, 16, 1, 1, 1, 1, 0, -kRim, kRim, 0, sqrt(0.02) - 0.3},
    {"tangent to a rim edge", 1.5, 1, 0, 0.5, 1, 16, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {"behind the present +x wall", 1.2, 0, 0, 0.5, 0, 16, 1, 1, 1, 0, 0, -1, 0, 0, 1.2 - 1.5},
    {"apart", 1.6, 0, 0, 0.5, 0, 16, 0, -1, 0, 0, 0, 0, 0, 0, 0},
};

TEST_F(QocBoxHolePairs, SphereCases)
{
    for (const SphereCase& k : kSphereCases) {
        SCOPED_TRACE(k.what);
        pairtest::Pair pr(hole(k.flags), QocSphereCreate(k.rho));
        pairtest::place(pr.tm2, k.x, k.y, k.z);
        pr.result.contactMaxCount = k.room;
        pr.request.contactMaxCount = k.room;
        EXPECT_EQ(pr.run(QocBoxHoleSphereIntersect), k.touch);
        EXPECT_EQ(pr.result.contactCount, k.count); // -1: the counts are left untouched
        if (k.count <= 0)
            continue;
        const QocContact& c = pr.contacts[0];
        expectVec(c.position, k.px, k.py, k.pz);
        expectVec(c.normal, k.nx, k.ny, k.nz);
        EXPECT_NEAR(c.separation, k.sep, 1e-12);
    }
}

// One contact per wall in face order; the result's normal is their plain sum.
TEST_F(QocBoxHolePairs, SphereWallsInFaceOrderAndSummedNormal)
{
    pairtest::Pair pr(hole(), QocSphereCreate(1.2));
    pairtest::place(pr.tm2, 0.1, 0.05, 0);
    pr.result.contactMaxCount = 4;
    ASSERT_EQ(pr.run(QocBoxHoleSphereIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 4);
    const double expected[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}};
    for (int i = 0; i < 4; ++i)
        expectVec(pr.contacts[i].normal, expected[i][0], expected[i][1], expected[i][2]);
    expectVec(pr.result.normal, 0, 1, 1);

    // A moved and turned hole gives the same contacts in world coordinates.
    primtest::rotation(pr.tm1, 0, 0, 1, M_PI / 2, 5, 0, 0);
    const double local[3] = {0.7, 0, 0};
    primtest::apply(pr.tm1, local, pr.tm2[3]);
    pr.result.contactMaxCount = 16;
    pr.m2.mGeometry = pr.g2;
    QocSphereSetRadius(pr.g2, 0.5);
    ASSERT_EQ(pr.run(QocBoxHoleSphereIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 1);
    expectVec(pr.contacts[0].position, 5, 1, 0);
    expectVec(pr.contacts[0].normal, 0, 1, 0);
}

TEST_F(QocBoxHolePairs, BoxAgainstAWallFromInsideAndApart)
{
    pairtest::Pair pr(hole(), QocBoxCreate(0.5, 0.5, 0.5));
    pairtest::place(pr.tm2, 0.8, 0, 0);
    ASSERT_EQ(pr.run(QocBoxHoleBoxIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 4);
    for (int sy = -1; sy <= 1; sy += 2)
        for (int sz = -1; sz <= 1; sz += 2) {
            const int i = contactAt(pr, 1, 0.25 * sy, 0.25 * sz);
            ASSERT_GE(i, 0);
            EXPECT_NEAR(pr.contacts[i].separation, -0.05, 1e-12);
            expectVec(pr.contacts[i].normal, 1, 0, 0);
        }

    pairtest::place(pr.tm2, 0.3, 0.1, -0.2);
    EXPECT_EQ(pr.run(QocBoxHoleBoxIntersect), 1);
    EXPECT_EQ(pr.result.contactCount, 0);
    pairtest::place(pr.tm2, 3, 0, 0);
    EXPECT_EQ(pr.run(QocBoxHoleBoxIntersect), 0);
    EXPECT_EQ(pr.result.contactCount, 0);
    EXPECT_EQ(pr.result.groupCount, 0);
}

// Half out through the present +x wall: the vertices still inside push back with −e_x, but only
// those whose lateral coordinates are within their x coordinate.
TEST_F(QocBoxHolePairs, BoxHalfOutThroughAPresentWall)
{
    pairtest::Pair pr(hole(), QocBoxCreate(0.5, 0.5, 0.5));
    pairtest::place(pr.tm2, 1.1, 0, 0);
    ASSERT_EQ(pr.run(QocBoxHoleBoxIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 4);
    for (int i = 0; i < 4; ++i) {
        expectVec(pr.contacts[i].normal, -1, 0, 0);
        EXPECT_NEAR(pr.contacts[i].separation, 0.85 - 1.0, 1e-12);
        EXPECT_NEAR(pr.contacts[i].position[0], 1.0, 1e-12);
    }

    // Lateral half extent 0.9 > 0.85: no inside vertex qualifies.
    pairtest::Pair wide(hole(), QocBoxCreate(0.5, 1.8, 0.5));
    pairtest::place(wide.tm2, 1.1, 0, 0);
    EXPECT_EQ(wide.run(QocBoxHoleBoxIntersect), 1);
    EXPECT_EQ(wide.result.contactCount, 0);
}

// With +z removed, a box sticking out of the opening past the +x rim edge meets that edge: the
// contacts lie on the rim and point from it toward the box's edges.
TEST_F(QocBoxHolePairs, BoxPressingTheRimOfAnOpening)
{
    pairtest::Pair pr(hole(1u << 2), QocBoxCreate(0.6, 0.6, 0.6));
    pairtest::place(pr.tm2, 0.9, 0, 1.0);
    ASSERT_EQ(pr.run(QocBoxHoleBoxIntersect), 1);
    int rim = 0;
    const double centre[3] = {0.9, 0, 1.0};
    for (int i = 0; i < pr.result.contactCount; ++i) {
        const QocContact& c = pr.contacts[i];
        EXPECT_NEAR(primtest::dot(c.normal, c.normal), 1.0, 1e-12);
        if (!(fabs(c.position[2] - 1.0) < 1e-12 && fabs(c.position[0] - 1.0) < 1e-12)) {
            expectVec(c.normal, 1, 0, 0); // a vertex below the rim against the +x wall
            continue;
        }
        ++rim;
        // Back along the normal by the depth lies a point of one of the box's edges.
        int onFaces = 0;
        for (int j = 0; j < 3; ++j)
            onFaces += fabs(fabs(c.position[j] - c.separation * c.normal[j] - centre[j]) - 0.3) < 1e-12;
        EXPECT_GE(onFaces, 2);
    }
    EXPECT_GT(rim, 0);
}

TEST_F(QocBoxHolePairs, RimEdgeKernels)
{
    const lsReal r[3] = {1, 1, 1};
    QocContact buffer[kBoxHoleScratch];
    // A segment along z at x = 1.2 crossing the level of the +z rim edge x = 1.
    const lsVec3 p0(1.2, 0.3, 1.3), p1(1.2, 0.3, 0.7);
    BoxHoleCursor cursor = {buffer, buffer + kBoxHoleScratch};
    TestEdgeFace(p0, p1, r, 2, 1u << 2, cursor, -0.3, 0.0);
    ASSERT_EQ(cursor.count(buffer), 1);
    expectVec(buffer[0].position, 1, 0.3, 1);
    expectVec(buffer[0].normal, 1, 0, 0);
    EXPECT_NEAR(buffer[0].separation, -0.2, 1e-12);
    // Deeper than maxSep by more than 1e-14: dropped.
    cursor.next = buffer;
    TestEdgeFace(p0, p1, r, 2, 1u << 2, cursor, -0.2 + 1e-12, 0.0);
    EXPECT_EQ(cursor.count(buffer), 0);
    // No removed face on the axis: nothing.
    TestEdgeFace(p0, p1, r, 2, 1u << 0, cursor, -0.3, 0.0);
    EXPECT_EQ(cursor.count(buffer), 0);

    // Parallel segments have no closest pair.
    lsVec3 P0, P1;
    EXPECT_FALSE(FindEdgeEdgeClosestPoints(lsVec3(0, 0, 0), lsVec3(1, 0, 0), lsVec3(0, 1, 0), lsVec3(2, 1, 0), 0.1, 0.1,
                                           P0, P1));
    ASSERT_TRUE(
        FindEdgeEdgeClosestPoints(lsVec3(0, 0, 0), lsVec3(2, 0, 0), lsVec3(1, -1, 1), lsVec3(1, 1, 1), 0, 0, P0, P1));
    EXPECT_EQ(P0, lsVec3(1, 0, 0));
    EXPECT_EQ(P1, lsVec3(1, 0, 1));
    // The slack lets a parameter pass an end by eps.
    EXPECT_FALSE(
        FindEdgeEdgeClosestPoints(lsVec3(0, 0, 0), lsVec3(2, 0, 0), lsVec3(1, 0.5, 1), lsVec3(1, 1, 1), 0, 0, P0, P1));
    EXPECT_TRUE(FindEdgeEdgeClosestPoints(lsVec3(0, 0, 0), lsVec3(2, 0, 0), lsVec3(1, 0.5, 1), lsVec3(1, 1, 1), 0, 1.01,
                                          P0, P1));
}

TEST_F(QocBoxHolePairs, CapsuleEndSpheresAgainstWalls)
{
    // Upright on the floor: the lower end sphere only.
    pairtest::Pair pr(hole(), QocCapsuleCreate(0.2, 0.6));
    pairtest::place(pr.tm2, 0, 0, -0.55);
    ASSERT_EQ(pr.run(QocBoxHoleCapsuleIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 1);
    expectVec(pr.contacts[0].position, 0, 0, -1.05);
    expectVec(pr.contacts[0].normal, 0, 0, -1);
    EXPECT_NEAR(pr.contacts[0].separation, -0.05, 1e-12);

    // Lying along x across the cavity: one contact per x wall, from the nearer end.
    pairtest::Pair lying(hole(), QocCapsuleCreate(0.2, 1.7));
    primtest::rotation(lying.tm2, 0, 1, 0, M_PI / 2);
    ASSERT_EQ(lying.run(QocBoxHoleCapsuleIntersect), 1);
    ASSERT_EQ(lying.result.contactCount, 2);
    const int plus = contactAt(lying, 1.05, 0, 0), minus = contactAt(lying, -1.05, 0, 0);
    ASSERT_GE(plus, 0);
    ASSERT_GE(minus, 0);
    expectVec(lying.contacts[plus].normal, 1, 0, 0);
    expectVec(lying.contacts[minus].normal, -1, 0, 0);
    EXPECT_NEAR(lying.contacts[plus].separation, -0.05, 1e-12);

    // Floating.
    pairtest::place(lying.tm2, 0, 0, 0);
    pairtest::Pair floating(hole(), QocCapsuleCreate(0.2, 0.6));
    EXPECT_EQ(floating.run(QocBoxHoleCapsuleIntersect), 1);
    EXPECT_EQ(floating.result.contactCount, 0);
}

TEST_F(QocBoxHolePairs, CapsuleThroughAnOpeningMeetsTheRim)
{
    // Axis 0.1 from the +x rim edge of the removed +z face: a rim contact on the capsule's surface.
    pairtest::Pair pr(hole(1u << 2), QocCapsuleCreate(0.2, 1.0));
    pairtest::place(pr.tm2, 0.9, 0, 1.0);
    ASSERT_EQ(pr.run(QocBoxHoleCapsuleIntersect), 1);
    const int i = contactAt(pr, 1.1, 0, 1);
    ASSERT_GE(i, 0);
    expectVec(pr.contacts[i].normal, 1, 0, 0);
    EXPECT_NEAR(pr.contacts[i].separation, 0.1 - 0.2, 1e-12);

    // The axis passing through the rim edge has no direction: no contact.
    pairtest::place(pr.tm2, 1.0, 0, 1.0);
    ASSERT_EQ(pr.run(QocBoxHoleCapsuleIntersect), 1);
    EXPECT_EQ(pr.result.contactCount, 0);
}

TEST_F(QocBoxHolePairs, CylinderStandingOnTheFloor)
{
    pairtest::Pair pr(hole(), QocCylinderCreate(0.3, 1.0));
    pairtest::place(pr.tm2, 0, 0, -0.52);
    ASSERT_EQ(pr.run(QocBoxHoleCylinderIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 4);
    const double rim[4][2] = {{0.3, 0}, {-0.3, 0}, {0, 0.3}, {0, -0.3}};
    for (const auto& q : rim) {
        const int i = contactAt(pr, q[0], q[1], -1);
        ASSERT_GE(i, 0);
        expectVec(pr.contacts[i].normal, 0, 0, -1);
        EXPECT_NEAR(pr.contacts[i].separation, -0.02, 1e-12);
    }

    pairtest::place(pr.tm2, 0, 0, 0);
    EXPECT_EQ(pr.run(QocBoxHoleCylinderIntersect), 1);
    EXPECT_EQ(pr.result.contactCount, 0);
    pairtest::place(pr.tm2, 0, 0, 3);
    EXPECT_EQ(pr.run(QocBoxHoleCylinderIntersect), 0);
}

// Sticking out of the removed +z face past the +x rim: its lower rim point pushes on the +x wall
// and its side line meets the rim edge.
TEST_F(QocBoxHolePairs, CylinderAtAnOpening)
{
    pairtest::Pair pr(hole(1u << 2), QocCylinderCreate(0.3, 1.0));
    pairtest::place(pr.tm2, 0.85, 0, 1.2);
    ASSERT_EQ(pr.run(QocBoxHoleCylinderIntersect), 1);
    ASSERT_GT(pr.result.contactCount, 0);
    for (int i = 0; i < pr.result.contactCount; ++i) {
        expectVec(pr.contacts[i].normal, 1, 0, 0);
        EXPECT_NEAR(pr.contacts[i].separation, -0.15, 1e-12);
    }
    EXPECT_GE(contactAt(pr, 1, 0, 1), 0);
}

// A tilted cylinder whose rim edge crosses both flat ends gives radial contacts of unit normal.
TEST_F(QocBoxHolePairs, EdgeThroughBothEndsGivesUnitRadialNormals)
{
    lsTransform tBA;
    tBA.setIdentity();
    tBA.setTranslation(lsVec3(0, 0.1, 1.0));
    // Turned about x so that the rim edge along y (x = 0.2, z = 1) passes through both ends.
    const double a = 1.2;
    tBA.setAxis(1, lsVec3(0, cos(a), sin(a)));
    tBA.setAxis(2, lsVec3(0, -sin(a), cos(a)));
    lsTransform tAB;
    tAB.thisIsInverseThat(tBA);
    const lsReal r[3] = {1, 1, 1};
    QocContact buffer[kBoxHoleScratch];
    BoxHoleCursor cursor = {buffer, buffer + kBoxHoleScratch};
    TestEdgeCylinder(0.5, 0.2, tAB, tBA, r, 0, 0.2, 2, 1.0, 1, 0.0, cursor);
    ASSERT_EQ(cursor.count(buffer), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(primtest::dot(buffer[i].normal, buffer[i].normal), 1.0, 1e-12);
        EXPECT_LE(buffer[i].separation, 0.0);
        EXPECT_NEAR(buffer[i].position[0], 0.2, 1e-12);
        EXPECT_NEAR(buffer[i].position[2], 1.0, 1e-12);
    }
}

// Zero sizes, all faces removed and non-finite placements: no crash, no write past the room,
// finite contacts from finite input.
TEST_F(QocBoxHolePairs, BadInputSweep)
{
    struct Kind {
        QocGeometryID (*make)(double a, double b);
        IntersectFn fn;
    };
    const Kind kinds[] = {
        {[](double a, double) { return QocSphereCreate(a); }, QocBoxHoleSphereIntersect},
        {[](double a, double b) { return QocBoxCreate(a, b, a + b); }, QocBoxHoleBoxIntersect},
        {[](double a, double b) { return QocCapsuleCreate(a, b); }, QocBoxHoleCapsuleIntersect},
        {[](double a, double b) { return QocCylinderCreate(a, b); }, QocBoxHoleCylinderIntersect},
    };
    std::mt19937 rng(34);
    std::uniform_real_distribution<double> size(0.0, 2.0);
    std::uniform_int_distribution<int> pick(0, 7);
    const double bad[3] = {NAN, INFINITY, -INFINITY};
    for (int trial = 0; trial < 4000; ++trial) {
        const Kind& k = kinds[trial % 4];
        const double hs = pick(rng) == 0 ? 0.0 : size(rng);
        const double a = pick(rng) == 0 ? 0.0 : size(rng), b = pick(rng) == 0 ? 0.0 : size(rng);
        const QoU32 flags = pick(rng) == 0 ? 0xffffffffu : (QoU32)(rng() & 0x3f);
        pairtest::Pair pr(hole(flags, hs), k.make(a, b));
        primtest::randomTransform(rng, pr.tm2, 1.5);
        const bool finite = pick(rng) != 0;
        if (!finite)
            pr.tm2[pick(rng) % 4][pick(rng) % 3] = bad[pick(rng) % 3];
        const int room = 1 + pick(rng);
        pairtest::guardPastRoom(pr, room);
        pr.run(k.fn);
        ASSERT_TRUE(pairtest::roomKept(pr, room));
        if (!finite)
            continue;
        ASSERT_TRUE(pairtest::contactsFinite(pr)) << trial;
    }
}

TEST_F(QocBoxHolePairs, Registered)
{
    const IntersectFn fns[4] = {QocBoxHoleSphereIntersect, QocBoxHoleBoxIntersect, QocBoxHoleCylinderIntersect,
                                QocBoxHoleCapsuleIntersect};
    const QoI16 types[4] = {QocSphereGetTypeId(), QocBoxGetTypeId(), QocCylinderGetTypeId(), QocCapsuleGetTypeId()};
    for (int i = 0; i < 4; ++i) {
        const QocInteractionTableElement* e = QocInteractionTableGetElementPtr(QocBoxHoleGetTypeId(), types[i]);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->swap, 0);
        EXPECT_EQ(e->interactions.intersectFn, fns[i]);
    }
}

} // namespace
