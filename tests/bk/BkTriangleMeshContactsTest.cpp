// Bodies on static triangle meshes in a universe: a box dropped onto a mesh floor comes to rest
// on it, a solid sphere rolls down a mesh slope as a rolling ball does, and a mesh box set on a
// mesh floor stays where it was put.

#include "BkFloorFixture.h"
#include "BkTriangleMeshTestUtil.h"

#include "Bk/BkBox.h"
#include "Bk/BkSphere.h"
#include "Bk/BkTriangleMeshBVTree.h"

using namespace Bk;

namespace {

/// A built mesh of the corners, three to a triangle, each moved by offset.
BkTriangleMeshBVTree* meshOf(const std::vector<BkVector3>& corners, const BkVector3& offset)
{
    BkTriangleMeshBVTree* mesh = new BkTriangleMeshBVTree((int)corners.size() / 3, BkTriangleMeshBVTree::OptionDefault);
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        BkVector3 a = corners[i] + offset, b = corners[i + 1] + offset, c = corners[i + 2] + offset;
        EXPECT_TRUE(mesh->addTriangleByVertexCopy(a.v, b.v, c.v));
    }
    EXPECT_TRUE(mesh->build());
    return mesh;
}

/// The closed mesh of a cube of side s about its centre.
BkTriangleMeshBVTree* meshCube(double s)
{
    return meshOf(BkTriangleMeshTest::boxCorners(s, s, s), BkVector3(-s / 2, -s / 2, -s / 2));
}

/// Two triangles of a 20 m square about the origin, facing +z, tilted about y by angle so that
/// the surface is z = tan(angle)·x.
BkTriangleMeshBVTree* meshSlope(double angle)
{
    const double c = 10 * cos(angle), s = 10 * sin(angle);
    const BkVector3 p0(-c, -10, -s), p1(c, -10, s), p2(c, 10, s), p3(-c, 10, -s);
    return meshOf({p0, p1, p2, p0, p2, p3}, BkVector3(0, 0, 0));
}

typedef BkFloorTest::BkFloorFixture BkTriangleMeshContacts;

TEST_F(BkTriangleMeshContacts, DroppedBoxComesToRestOnAMeshFloor)
{
    floor(meshSlope(0));
    // Over one triangle, clear of the diagonal.
    BkPart* box = body(new BkBox(1, 1, 1), 3.0, -4.0, 1.5);
    steps(120);
    const BkVector3 p = box->getPosition();
    // At rest on its face: centre half its height up, within the pair's contact tolerance.
    EXPECT_NEAR(0.5, p[2], 2e-3);
    const BkVector3 v = box->getLinearVelocity();
    EXPECT_LT(sqrt(v.dot(v)), 1e-3);
}

TEST_F(BkTriangleMeshContacts, SolidSphereRollsDownATenDegreeMeshSlope)
{
    const double angle = 10.0 * M_PI / 180.0, r = 0.5;
    floor(meshSlope(angle));
    rollingMaterial();
    // Resting on the slope at (2, −3) along it: the centre r along the normal from that point.
    const double x = 2 * cos(angle), z = 2 * sin(angle);
    BkPart* ball = body(new BkSphere(r), x - r * sin(angle), -3.0, z + r * cos(angle));
    steps(60);
    expectRolledOneSecond(ball, angle);
}

TEST_F(BkTriangleMeshContacts, MeshBoxStaysAtRestOnAMeshFloor)
{
    floor(meshSlope(0));
    // Set down on its face, touching: the weight is carried from the first step.
    BkPart* box = body(meshCube(1), 3.0, -4.0, 0.5);
    steps(120);
    const BkVector3 p = box->getPosition(), v = box->getLinearVelocity(), w = box->getAngularVelocity();
    EXPECT_NEAR(0.5, p[2], 2e-3);
    EXPECT_NEAR(3.0, p[0], 1e-3);
    EXPECT_NEAR(-4.0, p[1], 1e-3);
    EXPECT_LT(sqrt(v.dot(v)), 1e-3);
    EXPECT_LT(sqrt(w.dot(w)), 1e-3);
}

} // namespace
