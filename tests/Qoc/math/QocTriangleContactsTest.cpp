// The per-triangle contact functions: one triangle against a placed primitive.

#include "math/QocTriangleContacts.h"
#include "Qoc/math/TriangleTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

namespace {

// r.contacts points into this object's own array, so a copied Result would still write to the
// source's contacts. Room must not exceed the 16 array entries.
struct Result {
    QocContact contacts[16];
    QocIntersectResult r;
    explicit Result(int room = 16)
    {
        // Must come before the fields are set, as it clears all of r. It also starts contactCount
        // at 0.
        memset(&r, 0, sizeof r);
        memset(contacts, 0, sizeof contacts);
        r.contacts = contacts;
        r.contactMaxCount = room;
        r.normal[0] = 7; // a sentinel that shows whether the function added to it
    }
};

lsTransform at(lsReal x, lsReal y, lsReal z)
{
    lsTransform t;
    t.setIdentity();
    t.setTranslation(lsVec3(x, y, z));
    return t;
}

// A large triangle in z = 0 facing +z, index 5.
OwnedTriangle floorTriangle()
{
    OwnedTriangle t(lsVec3(-10, -10, 0), lsVec3(10, -10, 0), lsVec3(0, 10, 0));
    // The index comes back in the contacts, which shows which triangle they belong to.
    t.tri.SetIndex(5);
    return t;
}

} // namespace

TEST(QocTriangleContacts, SphereWithAFullResultWritesNothing)
{
    OwnedTriangle t = floorTriangle();
    // No room at all: the same sphere does hit below, so only the lack of room can make this call
    // return false.
    Result full(0);
    EXPECT_FALSE(SphereCxTriangleNEIntersect(&full.r, t.tri, 0.5, lsVec3(0, 0, 0.4), 0.0));
    EXPECT_EQ(full.r.contactCount, 0);
    EXPECT_EQ(full.r.normal[0], 7.0);
    Result room;
    ASSERT_TRUE(SphereCxTriangleNEIntersect(&room.r, t.tri, 0.5, lsVec3(0, 0, 0.4), 0.0));
    EXPECT_NEAR(room.contacts[0].separation, 0.4 - 0.5, 1e-12);
    EXPECT_EQ(room.contacts[0].surfaceIndex, 1);
    EXPECT_EQ(room.contacts[0].indexElement1, 5);
}

TEST(QocTriangleContacts, BoxRestingOnATriangleGetsItsCorners)
{
    OwnedTriangle t = floorTriangle();
    t.tri.flatten();
    const lsReal r[3] = {0.5, 0.5, 0.5};
    Result res;
    // The box's centre is at z = 0.45 and its half height is 0.5, so its lower face lies at z =
    // -0.05.
    ASSERT_TRUE(BoxCxTriangleNEIntersect(&res.r, t.tri, r, at(1, 2, 0.45), 0.01));
    ASSERT_GE(res.r.contactCount, 1);
    EXPECT_LE(res.r.contactCount, 4);
    for (int i = 0; i < res.r.contactCount; ++i) {
        EXPECT_EQ(res.contacts[i].surfaceIndex, 0);
        EXPECT_NEAR(res.contacts[i].normal[2], 1.0, 1e-12);
        // The position is on the box's lower face, not on the triangle.
        EXPECT_NEAR(res.contacts[i].position[2], -0.05, 1e-12);
        EXPECT_NEAR(res.contacts[i].separation, -0.05, 1e-12);
    }
    // Stays 1 however many corners were written, as the normal is not summed over the contacts.
    EXPECT_NEAR(res.r.normal[2], 1.0, 1e-12);
}

TEST(QocTriangleContacts, CylinderStandingOnATriangleTagsItsOwnSurface)
{
    OwnedTriangle t = floorTriangle();
    Result res(3);
    // The centre at 0.95 and half height 1 put the lower end at z = -0.05.
    ASSERT_TRUE(CylinderCxTriangleNEIntersect(&res.r, t.tri, 0.5, 1.0, at(2, 1, 0.95), 0.01, 0.99, 0));
    EXPECT_EQ(res.r.contactCount, 3); // more points than room: the first are kept
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(res.contacts[i].separation, -0.05, 1e-12);
        // The first contact lies on the cylinder's end, the others on the triangle's plane; the
        // surface index below tells the two kinds apart.
        EXPECT_NEAR(res.contacts[i].position[2], i == 0 ? -0.05 : 0.0, 1e-12);
        EXPECT_EQ(res.contacts[i].surfaceIndex, i == 0 ? 1 : 0);
        EXPECT_EQ(res.contacts[i].indexElement1, 5);
    }
}

TEST(QocTriangleContacts, PlaneCrossingATriangleGetsTheCrossingLine)
{
    // One vertex is 0.2 below the plane and two are 0.3 above, so the edges from the low vertex
    // cross at 0.2 / 0.5 = 0.4 of their length: (0.4, 0, 0) and (0, 0.4, 0).
    OwnedTriangle t(lsVec3(0, 0, -0.2), lsVec3(1, 0, 0.3), lsVec3(0, 1, 0.3));
    Result res;
    ASSERT_TRUE(PlaneCxTriangleNEIntersect(&res.r, t.tri, at(0, 0, 0), 0.0));
    ASSERT_EQ(res.r.contactCount, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(res.contacts[i].position[2], 0.0, 1e-12);
        // Both crossing points carry the depth of the lowest vertex, although they lie on the
        // plane themselves.
        EXPECT_NEAR(res.contacts[i].separation, -0.2, 1e-12);
        EXPECT_EQ(res.contacts[i].surfaceIndex, -1);
    }
}

TEST(QocTriangleContacts, CapsuleFlatOnATriangleStopsAfterItsEnds)
{
    OwnedTriangle t = floorTriangle();
    lsTransform tm = at(0, 0, 0.45); // axis along x
    // Axis 2 is the capsule's length; the other two are turned with it so that the frame stays
    // right-handed.
    tm.setAxis(0, lsVec3(0, 0, -1));
    tm.setAxis(1, lsVec3(0, 1, 0));
    tm.setAxis(2, lsVec3(1, 0, 0));
    Result res;
    ASSERT_TRUE(CapsuleCxTriangleNEIntersect(&res.r, t.tri, 0.5, 1.0, tm, 0.0, 0.0));
    ASSERT_EQ(res.r.contactCount, 2);
    // This index tells the capsule's two ends apart, so the triangle's index goes into
    // indexElement2 here.
    EXPECT_EQ(res.contacts[0].indexElement1, -1);
    EXPECT_EQ(res.contacts[1].indexElement1, 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(res.contacts[i].separation, 0.45 - 0.5, 1e-12);
        EXPECT_EQ(res.contacts[i].indexElement2, 5);
    }
    // End contacts leave the result's normal alone; the axis contact in the next test adds to it.
    EXPECT_EQ(res.r.normal[0], 7.0);
    EXPECT_EQ(res.r.normal[2], 0.0);
}

TEST(QocTriangleContacts, CapsulePiercedByATriangleGetsOneAxisContact)
{
    // Upright through the triangle's middle: vertices and edges far outside the radius, both
    // ends out of reach.
    OwnedTriangle t = floorTriangle();
    Result res;
    // The end centres are at z = 1.2 and -0.8, both farther than the radius 0.3 from the plane.
    // The axis meets the triangle at z = 0, and the depth is the whole radius.
    ASSERT_TRUE(CapsuleCxTriangleNEIntersect(&res.r, t.tri, 0.3, 1.0, at(0, 0, 0.2), 0.0, 0.0));
    ASSERT_EQ(res.r.contactCount, 1);
    EXPECT_NEAR(res.contacts[0].separation, -0.3, 1e-12);
    EXPECT_EQ(res.contacts[0].surfaceIndex, -1);
    EXPECT_NEAR(res.contacts[0].position[2], 0.0, 1e-12);
    EXPECT_NEAR(res.r.normal[0], 7.0, 1e-12);
    EXPECT_NEAR(res.r.normal[2], 1.0, 1e-12);
}

TEST(QocTriangleContacts, CapsuleEndBehindTheTriangleWritesNoEndContact)
{
    OwnedTriangle t = floorTriangle();
    // The lower centre is at 0.1 - 0.3 = -0.2, within the radius of the plane, so distance alone
    // would not rule this end out.
    Result res;
    // The lower end's centre below the plane: its contact normal points against the triangle's.
    CapsuleCxTriangleNEIntersect(&res.r, t.tri, 0.3, 0.3, at(0, 0, 0.1), 0.0, 0.0);
    // An empty result passes too; only a contact with the tag 1 is ruled out.
    for (int i = 0; i < res.r.contactCount; ++i)
        EXPECT_NE(res.contacts[i].indexElement1, 1);
}
