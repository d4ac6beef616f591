// The triangle-mesh shape: construction, build, identity, files, adjacency and deformation.

#include "Bk/BkTriangleMeshBVTree.h"

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkSmartPtr.h"
#include "BkTriangleMeshTestUtil.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Bk;
using namespace BkTriangleMeshTest;
typedef BkTriangleMeshBVTree Shape;

namespace {

const char kCantBuild[] = "BkTriangleMesh::build: Can't build the mesh.\n";

// The corners come three to a triangle. They are added by copy because the vector holding them is
// gone when this function returns; addTriangle would keep pointers into it.
void addBox(Shape& shape)
{
    std::vector<BkVector3> corners = boxCorners();
    for (size_t i = 0; i + 2 < corners.size(); i += 3)
        ASSERT_TRUE(shape.addTriangleByVertexCopy(corners[i].v, corners[i + 1].v, corners[i + 2].v));
}

} // namespace

TEST(BkTriangleMeshBVTree, EmptyShapeAndBuilds)
{
    MessageCapture capture;
    BkSmartPtr<Shape> shape = new Shape(0, Shape::OptionDefault);
    // Even a shape without triangles has a collision geometry.
    EXPECT_NE(nullptr, shape->getQocGeometry());
    EXPECT_EQ(0, shape->getTriangleCount());
    // Building without triangles fails and says so in one warning.
    EXPECT_FALSE(shape->build());
    ASSERT_EQ(1u, capture.warnings.size());
    EXPECT_EQ(kCantBuild, capture.warnings[0].text);

    BkSmartPtr<Shape> box = new Shape(12, Shape::OptionDefault);
    addBox(*box);
    // Three copies of one point: degenerate, refused and counted.
    double p[3] = {1, 2, 3}, q[3] = {1, 2, 3}, r[3] = {1, 2, 3};
    // The three arrays are distinct but hold equal numbers, so the test for degeneracy has to
    // compare coordinates, not pointers.
    EXPECT_FALSE(box->addTriangleByVertexCopy(p, q, r));
    EXPECT_EQ(1, box->getMeshData()->mDegenerateTriangleCount);
    // Warnings are counted from here to the end of the test, across both builds and the refused
    // adds.
    capture.clear();
    ASSERT_TRUE(box->build());
    EXPECT_TRUE(box->isBuilt());
    // A second build keeps the tree: a rebuild would reset the culling thresholds.
    box->setMeshMeshContactCullingThresholds(5, 0.3);
    EXPECT_TRUE(box->build());
    double distance = 0, cosAngle = 0;
    box->getMeshMeshContactCullingThresholds(&distance, &cosAngle);
    EXPECT_EQ(5, distance);
    EXPECT_EQ(0.3, cosAngle);
    EXPECT_NEAR(1.0, box->getVolume(), 1e-12);
    // The tree's root box holds the cube: at least its volume, centred on it.
    double rotation[4][4] = {{0}};
    // Starting at -1 makes the check fail if the call leaves the sizes unset, since 8 · (-1)³ is
    // negative.
    double x = -1, y = -1, z = -1;
    box->getOrientedBoundingBox(rotation, &x, &y, &z);
    // The sizes are half extents, hence the factor 8: a tight box of the unit cube has 0.5 three
    // times, and 8 · 0.125 = 1.
    EXPECT_GE(8 * x * y * z, 1 - 1e-9);
    // Row 3 of the matrix holds the box centre, which for a cube from 0 to 1 is (0.5, 0.5, 0.5).
    EXPECT_NEAR(0.0, (BkVector3(rotation[3][0], rotation[3][1], rotation[3][2]) - BkVector3(0.5, 0.5, 0.5)).norm(),
                1e-9);
    int minDepth = -1, maxDepth = -1;
    box->getOBBDepth(&minDepth, &maxDepth);
    EXPECT_GE(minDepth, 1);
    EXPECT_LE(minDepth, maxDepth);
    // Adds after the build are refused.
    double a[3] = {5, 0, 0}, b[3] = {6, 0, 0}, c[3] = {5, 1, 0};
    // Both ways of adding, by copy and by pointer, must refuse, because the built tree would not
    // contain the new triangle.
    EXPECT_FALSE(box->addTriangleByVertexCopy(a, b, c));
    EXPECT_FALSE(box->addTriangle(a, b, c));
    // The degenerate triangle is reported once by the build.
    ASSERT_EQ(1u, capture.warnings.size());
    EXPECT_EQ("BkTriangleMeshData::buildHalfEdges - ignored 1 degenerate triangles.\n", capture.warnings[0].text);
}

TEST(BkTriangleMeshBVTree, CloneAndIdentity)
{
    // Both kinds of shape are shared instead of copied; the deformable one also warns, because its
    // sharers will see each other's deformation.
    struct Case {
        Shape::Options options;
        size_t warnings;
    } cases[] = {{Shape::OptionDefault, 0}, {Shape::OptionDeformAllowed, 1}};
    for (const Case& c : cases) {
        MessageCapture capture;
        BkSmartPtr<Shape> shape = new Shape(0, c.options);
        // clone returns the same object, so there is no second one to delete.
        EXPECT_EQ(shape.get(), shape->clone());
        ASSERT_EQ(c.warnings, capture.warnings.size());
        if (c.warnings) {
            EXPECT_EQ("BkTriangleMesh::clone(): cloning of a deformable BkTriangleMesh is not implemented, it will be "
                      "shared.\n",
                      capture.warnings[0].text);
        }
        EXPECT_TRUE(shape->isOfClassType(307));
        EXPECT_TRUE(shape->isOfClassType(kBkGeometry_ID));
        // The id 307 is the shape's own, while kBkGeometry_ID belongs to a base: it passes the
        // class test and fails the exact one.
        EXPECT_TRUE(shape->isOfExactClassType(307));
        EXPECT_FALSE(shape->isOfExactClassType(kBkGeometry_ID));
        EXPECT_STREQ("BkTriangleMesh", shape->getClassName());
    }
}

TEST(BkTriangleMeshBVTree, FilesRoundTrip)
{
    MessageCapture capture;
    BkSmartPtr<Shape> box = new Shape(12, Shape::OptionDefault);
    addBox(*box);
    const std::string plain = testing::TempDir() + "shape-plain.obj";
    const std::string valued = testing::TempDir() + "shape-valued.obj";
    box->saveToFile(plain.c_str(), false, 0.5);
    box->saveToFile(valued.c_str(), true, 0.5);
    // The second argument does not change the bytes written.
    EXPECT_EQ(readFile(plain), readFile(valued));
    const std::string text = readFile(plain);
    // The 36 corners added share 8 positions, so the file has 8 vertex lines, one group line and
    // 12 face lines, 21 in all.
    EXPECT_EQ(8 + 1 + 12, std::count(text.begin(), text.end(), '\n'));
    BkSmartPtr<Shape> loaded = new Shape(plain.c_str(), 1.0, true, 0.0, false, Shape::OptionDefault, -1, nullptr);
    // The constructor that takes a file name also builds, so no call to build() is needed here.
    EXPECT_TRUE(loaded->isBuilt());
    EXPECT_EQ(12, loaded->getTriangleCount());
    EXPECT_NEAR(1.0, loaded->getVolume(), 1e-12);
    EXPECT_TRUE(capture.warnings.empty()) << capture.text();

    // A built shape, or one a collision geometry holds, keeps its mesh on a load.
    const std::string keep = "BkTriangleMesh::loadFromFile: the mesh is built or in use";
    // The geometry pointer shows whether the load swapped the mesh; it must stay the same when the
    // load is refused.
    QocGeometry* before = loaded->getQocGeometry();
    loaded->loadFromFile(plain.c_str(), 1.0, true, 0.0, false, Shape::OptionDefault, nullptr);
    EXPECT_EQ(before, loaded->getQocGeometry());
    ASSERT_EQ(1u, capture.warnings.size());
    EXPECT_EQ(0u, capture.warnings[0].text.find(keep));
    capture.clear();
    // This shape is empty and not successfully built, so the owner alone is what blocks the load.
    BkSmartPtr<Shape> held = new Shape(0, Shape::OptionDefault);
    BkCollisionGeometry* owner = new BkCollisionGeometry(held.get()); // builds it: "Can't build"
    // The test adds the owner by hand only if the geometry did not list itself. It takes back only
    // what it added, and does so before the delete, so that the shape is not left with a pointer
    // to a dead owner.
    const bool listed = held->hasOwner(owner);
    if (!listed)
        held->addOwner(owner);
    // Drops the warning from the failed build, so that the refusal is the single one counted.
    capture.clear();
    before = held->getQocGeometry();
    held->loadFromFile(plain.c_str(), 1.0, true, 0.0, false, Shape::OptionDefault, nullptr);
    EXPECT_EQ(before, held->getQocGeometry());
    EXPECT_EQ(0, held->getTriangleCount());
    ASSERT_EQ(1u, capture.warnings.size());
    // Position 0 means that the message starts with this text; the rest of it is left open.
    EXPECT_EQ(0u, capture.warnings[0].text.find(keep));
    if (!listed)
        held->removeOwner(owner);
    delete owner;
    // Free of both, the load replaces the empty collision mesh.
    BkSmartPtr<Shape> fresh = new Shape(0, Shape::OptionDefault);
    fresh->loadFromFile(plain.c_str(), 1.0, true, 0.0, false, Shape::OptionDefault, nullptr);
    EXPECT_EQ(12, fresh->getTriangleCount());
    EXPECT_TRUE(fresh->build());
}

TEST(BkTriangleMeshBVTree, AdjacencyIgnoresCollinearPartners)
{
    MessageCapture quiet;
    // A long edge A-B facing A-M and M-B: linked as collinear partners, not as neighbours.
    double p[6][3] = {{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 0, 0}, {0.5, 1, 0}, {1.5, 1, 0}};
    BkSmartPtr<Shape> shape = new Shape(3, Shape::OptionDefault);
    // Triangle 0 starts with the edge A to B. The first edges of the next two run M to A and B to
    // M, so together they cover that edge in the opposite direction.
    ASSERT_TRUE(shape->addTriangle(p[0], p[1], p[2]));
    ASSERT_TRUE(shape->addTriangle(p[3], p[0], p[4]));
    ASSERT_TRUE(shape->addTriangle(p[1], p[3], p[5]));
    ASSERT_TRUE(shape->build());
    int n[3];
    shape->getAdjacentTriangleIndices(0, &n[0], &n[1], &n[2]);
    // The public query reports no neighbour across the long edge, since no single triangle shares
    // both of its ends.
    EXPECT_EQ(-1, n[0]);
    // The mesh data still knows the collinear partner, so the edge is not taken for an open border
    // there.
    EXPECT_NE(-1, shape->getMeshData()->getAllTriangleNeighborIndex(0, 0));
    double *a, *b, *c;
    shape->getTriangleVertexPtrs(1, &a, &b, &c);
    EXPECT_EQ(p[3], a); // the host's arrays are the vertices
}

TEST(BkTriangleMeshBVTree, DeformFollowsMovedVertices)
{
    MessageCapture quiet;
    std::vector<BkVector3> corners = boxCorners();
    // The shape will point into this array, so it has to outlive the shape. It is not deleted here
    // because ownership is handed over below.
    double* vertices = new double[3 * corners.size()];
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i].get(vertices + 3 * i);
    BkSmartPtr<Shape> shape = new Shape(12, Shape::OptionDeformAllowed);
    // The count is in vertices, not in numbers: 36 vertices in an array of 108 doubles. The cube's
    // corners are repeated for each triangle that uses them.
    shape->setVertexArray(vertices, static_cast<int>(corners.size()));
    shape->takeVertexOwnership(); // released with the shape
    for (size_t i = 0; i < corners.size(); i += 3)
        ASSERT_TRUE(shape->addTriangle(vertices + 3 * i, vertices + 3 * i + 3, vertices + 3 * i + 6));
    ASSERT_TRUE(shape->build());
    double* array = nullptr;
    int count = 0;
    shape->getVertexArray(&array, &count);
    EXPECT_EQ(vertices, array);
    EXPECT_EQ(36, count);
    const QoMatrix4 identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    double lo[3], hi[3];
    shape->getBoundingBox(identity, lo, hi);
    // The midpoint follows the movement and does not depend on how tightly the box fits.
    const double before = (lo[2] + hi[2]) / 2;
    // The test writes straight into the array the shape uses. All 36 entries have to move, because
    // corners that coincide are separate vertices here.
    for (int i = 0; i < count; ++i)
        vertices[3 * i + 2] += 0.5;
    // Moving the vertices does not tell the shape anything; deform() brings its bounding data up
    // to date.
    shape->deform();
    shape->getBoundingBox(identity, lo, hi);
    EXPECT_NEAR(before + 0.5, (lo[2] + hi[2]) / 2, 1e-12);
    // A shift leaves the volume at 1.
    EXPECT_NEAR(1.0, shape->getVolume(), 1e-12);
}
