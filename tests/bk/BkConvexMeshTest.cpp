/*
 * Builds convex meshes from point sets and checks both outcomes: a hull with faces, fatness and
 * mass properties, or a mesh left without a record after its points were refused. The unit cube
 * serves as the good input because its normals, volume and centre are known exactly. Bad input is
 * judged by the captured warnings, in order, and then by expectRecordlessQueries, which runs
 * through the queries and checks that caller-supplied outputs are left alone. Reinitialising goes
 * through the same two outcomes and must drop the previous hull's cached results either way.
 */
#include "Bk/BkConvexMesh.h"

#include "Bk/BkSmartPtr.h"

#include "BkGeometryTestUtil.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Bk;

namespace {

// The corners of the unit cube centred on the origin.
const double kCube[8][3] = {{-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5}, {-0.5, 0.5, -0.5}, {0.5, 0.5, -0.5},
                            {-0.5, -0.5, 0.5},  {0.5, -0.5, 0.5},  {-0.5, 0.5, 0.5},  {0.5, 0.5, 0.5}};

// The expected texts include the closing newline, because most comparisons below are for equality
// of the whole message.
const char* const kInitWarning = "BkConvexMesh::initFromVertices: vertexCount needs to be larger than 3\n";
const char* const kConstructorWarning =
    "BkConvexMesh::BkConvexMesh: an error occurred while trying to create convex mesh.\n";
const char* const kMassWarning =
    "BkGeometry::_computeMassProperties: an error occurred while trying to compute mass properties.\n";

// Reduces captured messages to their texts, so that one comparison against a vector checks number,
// order and wording together. Levels are dropped and have to be checked separately.
std::vector<std::string> texts(const std::vector<MessageCapture::Message>& messages)
{
    std::vector<std::string> out;
    for (const MessageCapture::Message& m : messages) {
        out.push_back(m.text);
    }
    return out;
}

// Searching backwards from position 0 can match at the very start alone, so a prefix found later
// in the text does not count.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

BkVector3 corner(const BkConvexMesh& mesh, int polygon, int i)
{
    double p[3];
    mesh.getPolygonVertex(polygon, i, p);
    return BkVector3(p);
}

// Every query of a mesh without a record: the outputs stay as they were, the counts and the
// fatness are 0, the sphere is empty and the mass properties keep their unset values.
void expectRecordlessQueries(BkConvexMesh& mesh)
{
    EXPECT_EQ(mesh.getQocGeometry(), nullptr);
    EXPECT_EQ(mesh.getPolygonCount(), 0);
    EXPECT_EQ(mesh.getPolygonVertexCount(0), 0);
    EXPECT_EQ(mesh.getFatnessRadius(), 0.0);
    EXPECT_EQ(mesh.getPolygonVertexPtr(0, 0), nullptr);
    // Distinct nonzero components, so that a query writing zeros or swapping outputs would show.
    // The comparisons use a tolerance of 0 because the values must be untouched, not merely close.
    const BkVector3 untouched(7, 8, 9);
    BkVector3 normal = untouched, vertex = untouched, centre = untouched;
    mesh.getPolygonNormal(0, normal.v);
    mesh.getPolygonVertex(0, 0, vertex.v);
    mesh.getPolygonCenter(0, centre.v);
    BkGeometryTest::expectVectorNear(normal, untouched, 0.0);
    BkGeometryTest::expectVectorNear(vertex, untouched, 0.0);
    BkGeometryTest::expectVectorNear(centre, untouched, 0.0);

    BkVector3 minCorner = untouched, maxCorner = untouched, sphereCentre = untouched, extreme = untouched;
    double radius = 5;
    mesh.getBoundingBox(BkTransform::kIdentity.m, minCorner.v, maxCorner.v);
    mesh.getBoundingSphere(sphereCentre.v, &radius);
    const double direction[3] = {1, 0, 0};
    mesh.getExtremePoint(BkTransform::kIdentity.m, direction, extreme.v);
    BkGeometryTest::expectVectorNear(minCorner, untouched, 0.0);
    BkGeometryTest::expectVectorNear(maxCorner, untouched, 0.0);
    BkGeometryTest::expectVectorNear(sphereCentre, untouched, 0.0);
    BkGeometryTest::expectVectorNear(extreme, untouched, 0.0);
    EXPECT_EQ(radius, 5.0);
    EXPECT_EQ(mesh.getBoundingSphereRadius(), -1.0);
    EXPECT_FALSE(mesh.isHole());

    // A loop over the polygons does nothing.
    int visited = 0;
    for (int i = 0; i < mesh.getPolygonCount(); ++i) {
        ++visited;
    }
    EXPECT_EQ(visited, 0);

    // Opened this late so that it holds just the warnings of the volume and centre-of-mass
    // queries. Callers may have a capture of their own open, and this inner one must still receive
    // exactly these two messages.
    MessageCapture capture;
    EXPECT_EQ(mesh.getVolume(), -1.0);
    BkGeometryTest::expectVectorNear(mesh.getCOM(), BkVector3(0, 0, 0), 0.0);
    // The failure is reported on every query.
    EXPECT_EQ(texts(capture.warnings), (std::vector<std::string>{kMassWarning, kMassWarning}));
}

} // namespace

// The cube's hull: six square faces, each with the outward normal of its face, corners on
// that face running clockwise seen from outside, and its centre at half the edge along the
// normal.
TEST(BkConvexMesh, CubeHullHasSixOutwardClockwiseSquares)
{
    BkSmartPtr<BkConvexMesh> mesh(new BkConvexMesh(kCube, 8, 0.01));
    ASSERT_NE(mesh->getQocGeometry(), nullptr);
    EXPECT_EQ(mesh->getPolygonCount(), 6);
    EXPECT_EQ(mesh->getFatnessRadius(), 0.01);
    std::vector<BkVector3> normals;
    for (int f = 0; f < mesh->getPolygonCount(); ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(mesh->getPolygonVertexCount(f), 4);
        BkVector3 n;
        mesh->getPolygonNormal(f, n.v);
        EXPECT_NEAR(n.length(), 1.0, 1e-12);
        // A cube face's outward normal is a signed axis, and its corners lie at +0.5 along it.
        EXPECT_NEAR(fabs(n[0]) + fabs(n[1]) + fabs(n[2]), 1.0, 1e-12);
        const int count = mesh->getPolygonVertexCount(f);
        for (int i = 0; i < count; ++i) {
            // With n = (1, 0, 0), a corner of that face such as (0.5, -0.5, 0.5) gives 0.5. An
            // inward normal would give -0.5.
            EXPECT_NEAR(corner(*mesh, f, i).dot(n), 0.5, 1e-12);
            BkGeometryTest::expectVectorNear(BkVector3(mesh->getPolygonVertexPtr(f, i)), corner(*mesh, f, i), 0.0);
            const BkVector3 p0 = corner(*mesh, f, i);
            const BkVector3 p1 = corner(*mesh, f, (i + 1) % count);
            const BkVector3 p2 = corner(*mesh, f, (i + 2) % count);
            // Clockwise seen from outside means the turn p0, p1, p2 points against the normal. On
            // the +z face, (-0.5, -0.5), (-0.5, 0.5), (0.5, 0.5) gives the edges (0, 1) and (1,
            // 1), whose cross product has z = 0 * 1 - 1 * 1 = -1. The index wraps modulo the
            // corner count, so the turns at the last corners are covered too.
            EXPECT_LT((p1 - p0).cross(p2 - p0).dot(n), 0.0) << "corner " << i;
        }
        BkVector3 centre;
        mesh->getPolygonCenter(f, centre.v);
        BkGeometryTest::expectVectorNear(centre, n * 0.5, 1e-12);
        for (const BkVector3& other : normals) {
            // Signed unit axes have a dot product of 1 when equal and 0 or -1 otherwise, so a
            // value below 0.5 means a different face. Together with the count of six this covers
            // all the sides of the cube.
            EXPECT_LT(other.dot(n), 0.5) << "each face once";
        }
        normals.push_back(n);
    }
    // The hull's volume is the cube's, edge³; the fatness does not enter.
    EXPECT_NEAR(mesh->getVolume(), 1.0 * 1.0 * 1.0, 1e-12);
    BkGeometryTest::expectVectorNear(mesh->getCOM(), BkVector3(0, 0, 0), 1e-12);
    // A clone is the same object, not a copy.
    EXPECT_EQ(mesh->clone(), mesh.get());
}

TEST(BkConvexMesh, ThreePointsWarnTwiceAndLeaveNoRecord)
{
    // Has to exist before the mesh, since the warnings are raised inside the constructor.
    MessageCapture capture;
    BkConvexMesh mesh(kCube, 3, 0.0);
    EXPECT_EQ(mesh.getQocGeometry(), nullptr);
    // The step that refused the points reports first and the constructor adds its own message
    // after it.
    EXPECT_EQ(texts(capture.warnings), (std::vector<std::string>{kInitWarning, kConstructorWarning}));
    for (const MessageCapture::Message& m : capture.warnings) {
        EXPECT_EQ(m.level, 0);
    }
}

TEST(BkConvexMesh, FailedReinitialisationLeavesNoRecord)
{
    BkConvexMesh mesh(kCube, 8, 0.0);
    ASSERT_NE(mesh.getQocGeometry(), nullptr);
    MessageCapture capture;
    // Called directly, so the constructor's warning is absent here. The failure also discards the
    // good hull built before; the mesh does not fall back to it.
    EXPECT_FALSE(mesh.initFromVertices(kCube, 3, 0.0));
    EXPECT_EQ(mesh.getQocGeometry(), nullptr);
    EXPECT_EQ(texts(capture.warnings), (std::vector<std::string>{kInitWarning}));
    // And a built one again.
    EXPECT_TRUE(mesh.initFromVertices(kCube, 8, 0.02));
    EXPECT_EQ(mesh.getPolygonCount(), 6);
    EXPECT_EQ(mesh.getFatnessRadius(), 0.02);
}

// Each hull answers its own volume: a cube of edge a has a³, and a mesh whose new hull
// failed has none.
TEST(BkConvexMesh, ReinitialisationForgetsTheOldHullsMassProperties)
{
    BkConvexMesh mesh(kCube, 8, 0.0);
    // Asking for the volume before reinitialising matters: it gives the mesh a result that could
    // wrongly survive into the next hull.
    EXPECT_NEAR(mesh.getVolume(), 1.0, 1e-12);
    double doubled[8][3];
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 3; ++k) {
            // Doubles the cube and shifts it by 5 along x, so x runs from 2 * -0.5 + 5 = 4 to 2 *
            // 0.5 + 5 = 6. Both the volume (8) and the centre (5, 0, 0) then differ from the first
            // hull's.
            doubled[i][k] = 2.0 * kCube[i][k] + (k == 0 ? 5.0 : 0.0);
        }
    }
    ASSERT_TRUE(mesh.initFromVertices(doubled, 8, 0.0));
    EXPECT_NEAR(mesh.getVolume(), 2.0 * 2.0 * 2.0, 1e-12);
    BkGeometryTest::expectVectorNear(mesh.getCOM(), BkVector3(5, 0, 0), 1e-12);

    MessageCapture capture;
    EXPECT_FALSE(mesh.initFromVertices(kCube, 3, 0.0));
    EXPECT_EQ(mesh.getVolume(), -1.0);
    BkGeometryTest::expectVectorNear(mesh.getCOM(), BkVector3(0, 0, 0), 0.0);
}

// Host points that cannot make a solid hull leave the shape without a record, with the
// warnings of the step that refused them and then the constructor's.
TEST(BkConvexMesh, BadPointsLeaveNoRecord)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const char* const hullWarning = "cnvComputeHull: qhull terminated with errorcode";
    const char* const finiteWarning = "BkConvexMesh::initFromVertices: a vertex has a coordinate that is not finite.\n";
    // The rows fail at different steps. Fewer than four points are refused by the count; four
    // equal, coplanar or collinear points pass the count but fail in the hull computation; NaN and
    // infinite coordinates get a message of their own.
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> points;
        const char* firstWarning; // a prefix
    } cases[] = {
        {"no point", {}, kInitWarning},
        {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, kInitWarning},
        {"four copies of one point", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, hullWarning},
        {"coplanar", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5, 0.2, 0}}, hullWarning},
        {"collinear", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, hullWarning},
        {"a NaN coordinate", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, nan}}, finiteWarning},
        {"an infinite coordinate", {{0, 0, 0}, {1, 0, 0}, {0, inf, 0}, {0, 0, 1}}, finiteWarning},
        {"a negative infinite coordinate", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-inf, 0, 1}}, finiteWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty case passes a null pointer with a count of 0. Otherwise the cast relies on
        // std::array<double, 3> being laid out as three packed doubles, so that the vector's
        // storage reads as rows of points.
        const double(*points)[3] = c.points.empty() ? nullptr : reinterpret_cast<const double(*)[3]>(c.points.data());
        MessageCapture capture;
        BkSmartPtr<BkConvexMesh> mesh(new BkConvexMesh(points, c.points.size(), 0.01));
        const std::vector<std::string> warnings = texts(capture.warnings);
        // Stops the test before front() and back() are used on an empty vector. It is a lower
        // bound because the hull step may report more than one message.
        ASSERT_GE(warnings.size(), 2u);
        EXPECT_TRUE(startsWith(warnings.front(), c.firstWarning)) << warnings.front();
        EXPECT_EQ(warnings.back(), kConstructorWarning);
        expectRecordlessQueries(*mesh);
    }
}

TEST(BkConvexMesh, QueriesWithoutARecordLeaveTheirOutputs)
{
    struct Case {
        const char* name;
        std::function<BkConvexMesh*()> make;
    } cases[] = {
        {"default-constructed", [] { return new BkConvexMesh; }},
        {"failed",
         [] {
             // Still alive while the returned mesh is being constructed, so the construction
             // warnings land here and not in the test's output.
             MessageCapture quiet;
             return new BkConvexMesh(kCube, 2, 0.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BkSmartPtr<BkConvexMesh> mesh(c.make());
        expectRecordlessQueries(*mesh);
        EXPECT_EQ(mesh->clone(), mesh.get());
    }
}
