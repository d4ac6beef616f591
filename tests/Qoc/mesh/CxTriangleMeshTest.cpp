// The triangle-mesh record: creation and adds, the destroy order, the build's refusal of an
// empty mesh, the type id across framework restarts, world bounds against the transformed
// vertices, mass properties against solids of known volume and inertia, and the extremal search.

#include "CountingMemoryTable.h"
#include "MessageCapture.h"
#include "QocError.h"
#include "QocFramework.h"
#include "QocTriangleMesh.h"
#include "math/lsTransform.h"
#include "mesh/CxTriangleMesh.h"
#include "Qoc/mesh/MeshFixtures.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using meshtest::LinkedMesh;

namespace {

// Each test body runs between a fresh framework start and its shutdown. GoogleTest calls TearDown
// after the body's locals are gone, so a LinkedMesh or a CountingMemoryTable declared in a test is
// destroyed while the framework is still up.
class CxTriangleMeshTest : public ::testing::Test {
protected:
    // The type registers before any counting memory table is installed.
    void SetUp() override
    {
        QocDefaultInit();
        // Registration needs the running framework, so it follows the init. Done here, whatever it
        // allocates stays out of the block counts that some tests compare exactly.
        QocTriangleMeshRegisterType();
    }
    void TearDown() override { QocTerm(); }
};

// A rotation of angle about the unit axis, then the translation t, as an lsTransform.
lsTransform rigid(const lsVec3& axis, double angle, const lsVec3& t)
{
    lsTransform m;
    m.setIdentity();
    // The axis must be of unit length, since nothing here normalizes it. Rows hold the images of
    // the basis vectors and row 3 the translation: a quarter turn about z takes e_0 = (1, 0, 0) to
    // (0, 1, 0), which becomes row 0.
    const double c = cos(angle), s = sin(angle);
    for (int i = 0; i < 3; ++i) {
        lsVec3 e(0, 0, 0);
        e[i] = 1;
        // Rodrigues: the image of the basis vector e_i is row i.
        const lsVec3 r = e * c + axis.cross(e) * s + axis * (axis.dot(e) * (1 - c));
        m.setAxis(i, r);
    }
    m.setTranslation(t);
    return m;
}

// Mass properties: (volume, centre of mass, inertia per unit mass about it) of the linked mesh.
struct Solid {
    double volume;
    // Rows 0 to 2 are the rotation, row 3 the centre of mass in the mesh's own frame.
    lsTransform rel;
    QoMatrix3 inertia;
};

// Needs the triangle arrays but no build: several tests call it straight after link(). The call's
// return value is dropped, so a test that cares about it calls the function itself.
Solid massOf(CxTriangleMesh* mesh)
{
    Solid s;
    CxTriangleMeshGetMassProperties(&mesh->m_g, s.rel.m, s.inertia, &s.volume);
    return s;
}

TEST_F(CxTriangleMeshTest, CreationGivesRoomForAtLeastOneTriangle)
{
    // Requests of 0 and −1 both end up as a capacity of 1. Doubling a capacity of 0 would never
    // make room, so the later growth relies on this minimum.
    for (int request : {0, -1, 1, 5}) {
        CxTriangleMesh* mesh = CxTriangleMeshCreate(request, 2);
        EXPECT_EQ(mesh->m_triangleMaxCount, request > 0 ? request : 1) << request;
        EXPECT_EQ(mesh->m_g.mID, kQocGeometryTriangleMesh);
        EXPECT_EQ(mesh->m_flags, 2);
        EXPECT_EQ(mesh->m_OBBSubtreeHeight, -1);
        EXPECT_EQ(mesh->m_areaEpsilon, 1e-14);
        EXPECT_FALSE(CxTriangleMeshIsBuilt(mesh));
        CxTriangleMeshDestroy(&mesh->m_g);
    }
}

TEST_F(CxTriangleMeshTest, AddsRefuseDegenerateTrianglesAndDoubleTheCapacityWhenFull)
{
    // The first three points lie on the x axis, so a triangle over them has area 0; the fourth
    // leaves the axis and gives proper triangles.
    double p[4][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}};
    CxTriangleMesh* mesh = CxTriangleMeshCreate(1, 0);
    {
        // The inner scope ends the capture before the successful adds. The refused add must return
        // 0, send one message and leave the count alone.
        MessageCapture capture;
        EXPECT_EQ(CxTriangleMeshAddTriangle(mesh, p[0], p[1], p[2]), 0);
        ASSERT_EQ(capture.infos.size(), 1u);
        EXPECT_EQ(capture.infos[0].level, 1);
        EXPECT_EQ(capture.infos[0].text,
                  "QocTriangleMeshAddTriangle(): degenerate triangle ignored: \n [(0, 0, 0), (1, 0, 0), (2, 0, 0)]\n");
        EXPECT_EQ(mesh->m_triangleCount, 0);
    }
    EXPECT_EQ(CxTriangleMeshAddTriangle(mesh, p[0], p[1], p[3]), 1);
    // Filling the last free place does not grow the arrays. Growth waits for the add that finds
    // them full: 1 to 2 at the second triangle, 2 to 4 at the third.
    EXPECT_EQ(mesh->m_triangleMaxCount, 1);
    // With the limit at 0 the same flat triangle is accepted, so an area equal to the limit
    // passes. It is stored with a zero normal, checked below, and not with NaN from dividing by a
    // zero length.
    CxTriangleMeshSetMinAreaEpsilon(mesh, 0);
    EXPECT_EQ(CxTriangleMeshAddTriangle(mesh, p[0], p[1], p[2]), 1);
    EXPECT_EQ(mesh->m_triangleMaxCount, 2);
    EXPECT_EQ(CxTriangleMeshAddTriangle(mesh, p[3], p[1], p[0]), 1);
    EXPECT_EQ(mesh->m_triangleMaxCount, 4);
    ASSERT_EQ(mesh->m_triangleCount, 3);
    // Every triangle kept its corners through the growth, and its unit normal came with it.
    lsVec3 *a, *b, *c;
    CxTriangleMeshGetTriangleVertexPtrs(mesh, 0, &a, &b, &c);
    // Both sides are addresses here, not coordinates. The mesh keeps the pointers it was given, so
    // the caller's points must outlive it and moving a point moves the mesh.
    EXPECT_EQ(a->v, p[0]);
    EXPECT_EQ(b->v, p[1]);
    EXPECT_EQ(c->v, p[3]);
    CxTriangleMeshGetTriangleVertexPtrs(mesh, 2, &a, &b, &c);
    EXPECT_EQ(a->v, p[3]);
    EXPECT_EQ(c->v, p[0]);
    EXPECT_EQ(mesh->m_normalList[0], lsVec3(0, 0, 1));
    EXPECT_EQ(mesh->m_normalList[1], lsVec3(0, 0, 0));
    // The corners run (0, 1, 0), (1, 0, 0), (0, 0, 0): the edges (1, −1, 0) and (0, −1, 0) have
    // the cross product (0, 0, −1), so the winding decides the side.
    EXPECT_EQ(mesh->m_normalList[2], lsVec3(0, 0, -1));
    lsVec3 cs, sn;
    CxTriangleMeshGetEdgeAngles(mesh, 2, &cs, &sn);
    // No cosine can be −2, so the value marks an edge whose angle has not been set.
    EXPECT_EQ(cs, lsVec3(-2, -2, -2));
    // Half-edge 8 is corner 2 of triangle 2, as 3 · 2 + 2 = 8. A mate of −1 means that no
    // neighbour is known.
    EXPECT_EQ(mesh->m_triangleArray[8].heMateId, -1);
    CxTriangleMeshDestroy(&mesh->m_g);
}

TEST_F(CxTriangleMeshTest, DestroyFreesTheMeshsMemoryBeforeTheCallbackAndTheRecordAfterIt)
{
    // Declared before the mesh is created, so that the table sees the mesh's allocations from the
    // first one on.
    CountingMemoryTable table;
    double p[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Room for one triangle makes the four adds grow the arrays twice, so blocks given up during
    // growth are part of the final balance too.
    CxTriangleMesh* mesh = CxTriangleMeshCreate(1, 0);
    CxTriangleMeshAddTriangle(mesh, p[0], p[2], p[1]);
    CxTriangleMeshAddTriangle(mesh, p[0], p[1], p[3]);
    CxTriangleMeshAddTriangle(mesh, p[0], p[3], p[2]);
    CxTriangleMeshAddTriangle(mesh, p[1], p[2], p[3]);
    CxTriangleMeshBuild(mesh);
    struct Seen {
        CountingMemoryTable* table;
        size_t liveAtCallback = 0;
        int calls = 0;
    } seen{&table};
    // A lambda without captures converts to a plain function pointer, so its state has to come
    // through the data pointer set below. The count is read inside the call because the order of
    // the frees cannot be seen once the destroy has returned.
    CxTriangleMeshSetDestroyCallbackFunction(mesh, [](void* d) {
        Seen* s = static_cast<Seen*>(d);
        s->liveAtCallback = s->table->liveBlocks();
        ++s->calls;
    });
    CxTriangleMeshSetDestroyCallbackData(mesh, &seen);
    EXPECT_GT(table.liveBlocks(), 1u);
    QocGeometryDestroy(&mesh->m_g);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.liveAtCallback, 1u); // the record alone
    EXPECT_EQ(table.liveBlocks(), 0u);
    EXPECT_EQ(table.foreignDestroys(), 0);
    // Destroying null must simply return.
    CxTriangleMeshDestroy(nullptr);
}

TEST_F(CxTriangleMeshTest, LinkingOverAddedTrianglesFreesTheArraysTheAddsMade)
{
    CountingMemoryTable table;
    double p[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    LinkedMesh m;
    meshtest::box(m, lsVec3(0, 0, 0), lsVec3(1, 1, 1));
    CxTriangleMeshAddTriangle(m.mesh, p[0], p[1], p[2]);
    // Taken after the add, so the count includes the arrays the add made. Linking then has to free
    // exactly two blocks, or the mesh would leak them when its pointers are replaced.
    const size_t withArrays = table.liveBlocks();
    m.link();
    EXPECT_EQ(table.liveBlocks(), withArrays - 2);
    EXPECT_EQ(m.mesh->m_triangleCount, 12);
    // The mesh points into the vector's own storage. Adding half-edges after link() could
    // reallocate the vector and leave this pointer dangling, so fixtures are filled first and
    // linked afterwards.
    EXPECT_EQ(m.mesh->m_triangleArray, m.halfEdges.data());
}

TEST_F(CxTriangleMeshTest, BuildingNoTrianglesIsRefusedWithTheTablesError)
{
    // The mesh has room for four triangles but holds none: the refusal goes by the count, not by
    // the capacity.
    CxTriangleMesh* mesh = CxTriangleMeshCreate(4, 0);
    MessageCapture capture;
    EXPECT_EQ(QocTriangleMeshBuild(&mesh->m_g), 0);
    EXPECT_FALSE(QocTriangleMeshIsBuilt(&mesh->m_g));
    EXPECT_EQ(mesh->m_bvt, nullptr);
    EXPECT_NE(capture.text().find("TriangleMesh has no triangles, cannot build triangle mesh."), std::string::npos)
        << capture.text();
    // The solid of no surface: nothing, and no NaN.
    QoMatrix4 rel;
    QoMatrix3 inertia;
    // Starting at −1 shows that the call writes the volume. The exact comparisons below also catch
    // a division by the zero volume, since NaN equals nothing.
    QoReal volume = -1;
    EXPECT_EQ(QocTriangleMeshGetMassProperties(&mesh->m_g, rel, inertia, &volume), 1);
    EXPECT_EQ(volume, 0.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(inertia[i][j], 0.0);
            EXPECT_EQ(rel[i][j], i == j ? 1.0 : 0.0);
        }
    EXPECT_EQ(rel[3][0], 0.0);
    CxTriangleMeshDestroy(&mesh->m_g);
}

TEST_F(CxTriangleMeshTest, BuildingResetsTheCullingThresholds)
{
    LinkedMesh m;
    meshtest::box(m, lsVec3(0, 0, 0), lsVec3(2, 2, 2));
    QocTriangleMeshID g = &m.link()->m_g;
    // The second round starts with the 5 and 0.5 set at the end of the first, so it passes only if
    // a rebuild overwrites values set by the caller.
    for (int build = 0; build < 2; ++build) {
        EXPECT_EQ(QocTriangleMeshBuild(g), 1);
        QoReal d, c;
        QocTriangleMeshGetContactCullingThresholds(g, &d, &c);
        // The defaults are float constants widened to double, and 0.8f widened is not the double
        // 0.8, so the exact comparison needs the same cast.
        EXPECT_EQ(c, (double)0.8f);
        // The cube of side 2 has half extents (1, 1, 1), whose length is √3; the distance
        // threshold is a hundredth of that.
        EXPECT_EQ(d, (double)0.01f * sqrt(3.0));
        QocTriangleMeshSetContactCullingThresholds(g, 5, 0.5);
        QocTriangleMeshGetContactCullingThresholds(g, &d, &c);
        EXPECT_EQ(d, 5);
        EXPECT_EQ(c, 0.5);
    }
    int* aux;
    QocTriangleMeshGetAuxData(g, &aux);
    for (int t = 0; t < 12; ++t) {
        EXPECT_EQ(aux[t], 1);
        // A face of the cube measures 2 × 2 = 4 and is cut into two triangles of area 2.
        EXPECT_EQ(CxTriangleMeshGetTriangleArea(m.mesh, t), 2.0);
    }
}

TEST_F(CxTriangleMeshTest, AClosedMeshFilledByAddsBuildsTightlyAndLeavesNothingBehind)
{
    // The flag is a global that other tests change and put back to 1. If one left it at 0, this
    // test would no longer exercise the tight fit.
    ASSERT_NE(gQocTriangleMeshFitTighter, 0);
    CountingMemoryTable table;
    LinkedMesh solid;
    meshtest::icosahedron(solid);
    CxTriangleMesh* mesh = CxTriangleMeshCreate(2, 0);
    for (int t = 0; t < solid.count(); ++t)
        ASSERT_EQ(CxTriangleMeshAddTriangle(mesh, solid.halfEdges[3 * t].vertex->v,
                                            solid.halfEdges[3 * t + 1].vertex->v, solid.halfEdges[3 * t + 2].vertex->v),
                  1);
    // Twenty triangles from a capacity of 2: 2, 4, 8, 16, 32.
    EXPECT_EQ(mesh->m_triangleMaxCount, 32);
    EXPECT_EQ(QocTriangleMeshBuild(&mesh->m_g), 1);
    EXPECT_TRUE(QocTriangleMeshIsBuilt(&mesh->m_g));
    const size_t afterOne = table.liveBlocks();
    // Building again must release the previous tree and its arrays, otherwise the live count would
    // rise with each build.
    EXPECT_EQ(QocTriangleMeshBuild(&mesh->m_g), 1);
    EXPECT_EQ(table.liveBlocks(), afterOne); // one tree, one set of arrays
    for (int t = 0; t < solid.count(); ++t) {
        lsVec3 n;
        CxTriangleMeshGetTriangleNormal(mesh, t, &n);
        EXPECT_NEAR((n - solid.normals[t]).norm(), 0, 1e-15);
    }
    const Solid s = massOf(mesh);
    // An icosahedron of circumradius 1 has a volume of about 2.536; inward winding would make a
    // signed sum negative and fail here.
    EXPECT_GT(s.volume, 2.5);
    CxTriangleMeshDestroy(&mesh->m_g);
    EXPECT_EQ(table.liveBlocks(), 1u); // the solid the test linked, still alive
}

// Uses no fixture, because the test itself starts and stops the framework twice.
TEST(CxTriangleMeshType, IdIsTenWhileTheFrameworkRunsAndForgottenWhenItStops)
{
    QocDefaultInit();
    QocTriangleMeshRegisterType();
    EXPECT_EQ(QocTriangleMeshGetTypeId(), kQocGeometryTriangleMesh);
    EXPECT_STREQ(QocGeometryGetTypeNameFromId(kQocGeometryTriangleMesh), "TriangleMesh");
    CxTriangleMesh* mesh = CxTriangleMeshCreate(1, 0);
    // Two different names are in play: the type table holds "TriangleMesh", while the mesh call
    // answers with "QocTriangleMesh".
    EXPECT_STREQ(QocTriangleMeshGetTypeName(&mesh->m_g), "QocTriangleMesh");
    EXPECT_TRUE(QocGeometryIsValid(&mesh->m_g));
    QocGeometryDestroy(&mesh->m_g);
    QocTerm();
    // The stop has to reset the remembered id. With a stale one, registration after the restart
    // could be taken as already done while the new framework knows no such type.
    EXPECT_EQ(QocTriangleMeshGetTypeId(), -1);
    QocDefaultInit();
    QocTriangleMeshRegisterType();
    EXPECT_EQ(QocTriangleMeshGetTypeId(), kQocGeometryTriangleMesh);
    EXPECT_STREQ(QocGeometryGetTypeNameFromId(kQocGeometryTriangleMesh), "TriangleMesh");
    QocTerm();
}

TEST_F(CxTriangleMeshTest, WorldBoxOfTheTurnedUnitCube)
{
    LinkedMesh m;
    meshtest::box(m, lsVec3(-0.5, -0.5, -0.5), lsVec3(0.5, 0.5, 0.5));
    QocTriangleMeshBuild(&m.link()->m_g);
    lsTransform tm = rigid(lsVec3(0, 0, 1), M_PI / 4, lsVec3(1, 2, 3));
    QoReal lo[3], hi[3], b[6], xy[4];
    QocGeometryGetAABB(&m.mesh->m_g, tm.m, lo, hi, b);
    // Turned by 45° the half extent along x and y is 0.5 · (cos 45° + sin 45°) = √2/2; along z it
    // stays 0.5. The 1e-14 is the margin the world box adds on each side.
    const double h[3] = {sqrt(2.0) / 2 + 1e-14, sqrt(2.0) / 2 + 1e-14, 0.5 + 1e-14};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(hi[i] - tm.m[3][i], h[i], 1e-15) << i;
        EXPECT_NEAR(tm.m[3][i] - lo[i], h[i], 1e-15) << i;
        // The six bounds interleave low and high per axis: x low, x high, y low, y high, z low, z
        // high. The XY box is therefore the first four of them.
        EXPECT_EQ(b[2 * i], lo[i]);
        EXPECT_EQ(b[2 * i + 1], hi[i]);
    }
    QocGeometryGetXYAABB(&m.mesh->m_g, tm.m, xy);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(xy[i], b[i]);
}

TEST_F(CxTriangleMeshTest, WorldBoxHoldsEveryTransformedVertexAndTheSupportPointLiesOnTheSphere)
{
    LinkedMesh m;
    meshtest::soup(m, 50, 7, 3.0, lsVec3(1, -2, 0.5));
    QocTriangleMeshBuild(&m.link()->m_g);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int trial = 0; trial < 200; ++trial) {
        const lsVec3 axis = lsVec3(u(rng), u(rng), u(rng)).normalized();
        const lsTransform tm = rigid(axis, 3 * u(rng), lsVec3(u(rng), u(rng), u(rng)) * 10);
        QoReal lo[3], hi[3], b[6];
        CxTriangleMeshGetAABB(&m.mesh->m_g, tm.m, lo, hi, b);
        for (const lsVec3& v : m.vertices) {
            const lsVec3 w = tm.transform(v);
            for (int i = 0; i < 3; ++i) {
                // The comparison has no tolerance on purpose: the box's own margin must cover the
                // rounding in the transformed vertex, since a vertex outside its box could be
                // missed by a broad phase.
                EXPECT_LE(lo[i], w[i]);
                EXPECT_GE(hi[i], w[i]);
            }
            EXPECT_TRUE(CxTriangleMeshGetPointInVolume(&m.mesh->m_g, tm.m, w.v));
        }
        QoReal centre[3], radius, support[3];
        CxTriangleMeshGetBSphere(&m.mesh->m_g, centre, &radius);
        CxTriangleMeshMaximumPoint(&m.mesh->m_g, tm.m, axis.v, support);
        // The sphere's centre is in the mesh's frame and must be transformed, while the direction
        // is already a world one. The support point is thus the bounding sphere's, in general not
        // a vertex of the mesh.
        const lsVec3 expected = tm.transform(lsVec3(centre)) + axis * radius;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(support[i], expected[i], 1e-12);
    }
}

TEST_F(CxTriangleMeshTest, PointInVolumeIsTheWorldBox)
{
    // An L-shaped prism: the point (1.5, 1.5, 0.5) lies in its box but outside its surface.
    LinkedMesh m;
    // The two boxes together span (0, 0, 0) to (2, 2, 1). The notch is where x and y both exceed
    // 1.
    meshtest::box(m, lsVec3(0, 0, 0), lsVec3(2, 1, 1));
    meshtest::box(m, lsVec3(0, 1, 0), lsVec3(1, 2, 1));
    QocTriangleMeshBuild(&m.link()->m_g);
    lsTransform id;
    id.setIdentity();
    struct Case {
        lsVec3 p;
        // Points on the box's faces and corners, such as (2, 2, 1), count as inside; the outside
        // cases miss by 0.01 or more, far beyond the margin.
        QoBool in;
    } cases[] = {{{1.5, 1.5, 0.5}, 1}, {{2, 1, 0.5}, 1},   {{0, 0, 0}, 1},
                 {{2, 2, 1}, 1},       {{2.1, 1, 0.5}, 0}, {{1, 1, -0.01}, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CxTriangleMeshGetPointInVolume(&m.mesh->m_g, id.m, c.p.v), c.in) << c.p[0] << " " << c.p[1];
}

TEST_F(CxTriangleMeshTest, MassPropertiesOfTheUnitCubeAndItsTranslate)
{
    // The translate shows that the inertia is taken about the centre of mass. About the origin,
    // the cube centred at (3.5, −0.5, 7.5) would gain 0.25 + 56.25 = 56.5 in its first diagonal
    // entry.
    for (const lsVec3& t : {lsVec3(0, 0, 0), lsVec3(3, -1, 7)}) {
        LinkedMesh m;
        meshtest::box(m, t, t + lsVec3(1, 1, 1));
        m.link();
        MessageCapture capture;
        const Solid s = massOf(m.mesh);
        // A closed surface must not trigger the message about an open volume.
        EXPECT_TRUE(capture.infos.empty());
        EXPECT_NEAR(s.volume, 1.0, 1e-12);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(s.rel.m[3][i], t[i] + 0.5, 1e-12);
            for (int j = 0; j < 3; ++j) {
                // Compared exactly: the rotation is expected to be the identity itself, not the
                // outcome of a computation.
                EXPECT_EQ(s.rel.m[i][j], i == j ? 1.0 : 0.0);
                // A unit cube's inertia per unit mass about its centre: (1² + 1²)/12 = 1/6.
                EXPECT_NEAR(s.inertia[i][j], i == j ? 1.0 / 6 : 0.0, 1e-12) << i << j;
            }
        }
    }
}

TEST_F(CxTriangleMeshTest, MassPropertiesOfTheRegularIcosahedron)
{
    LinkedMesh m;
    meshtest::icosahedron(m);
    ASSERT_EQ(m.count(), 20);
    m.link();
    const Solid s = massOf(m.mesh);
    // Circumradius 1 gives the edge a = 1 / sin(2π/5); the solid's volume is 5(3 + √5)a³/12 and its
    // inertia per unit mass φ²a²/10 about every axis through the centre (φ the golden ratio).
    const double a = 1 / sin(2 * M_PI / 5), phi = (1 + sqrt(5.0)) / 2;
    EXPECT_NEAR(s.volume, 5 * (3 + sqrt(5.0)) * a * a * a / 12, 1e-12);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(s.rel.m[3][i], 0.0, 1e-12);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(s.inertia[i][j], i == j ? phi * phi * a * a / 10 : 0.0, 1e-12) << i << j;
    }
}

TEST_F(CxTriangleMeshTest, AnOpenSurfaceIsReported)
{
    LinkedMesh m;
    const int a = m.vertex(lsVec3(0, 0, 0)), b = m.vertex(lsVec3(1, 0, 0)), c = m.vertex(lsVec3(0, 1, 0));
    // A lone triangle encloses nothing. The properties are still computed, and the doubt is
    // reported by one message.
    m.triangle(a, b, c);
    m.link();
    MessageCapture capture;
    massOf(m.mesh);
    ASSERT_EQ(capture.infos.size(), 1u);
    EXPECT_EQ(capture.infos[0].level, 1);
    EXPECT_EQ(capture.infos[0].text,
              "TriangleMesh: mesh volume seems not to be closed. Mass properties might be inacurate.\n");
}

TEST_F(CxTriangleMeshTest, AccessorsReadTheLinkedArrays)
{
    LinkedMesh m;
    meshtest::box(m, lsVec3(0, 0, 0), lsVec3(1, 2, 3));
    // Half-edge 4 is edge 1 of triangle 1, since 4 = 3 · 1 + 1, and its mate 31 belongs to
    // triangle 31 / 3 = 10. The values 0.25 and −0.5 are exact in float, so they can be compared
    // exactly as doubles.
    m.halfEdges[4].heMateId = 31;
    m.halfEdges[4].mateNormalCos = 0.25f;
    m.halfEdges[5].mateNormalSin = -0.5f;
    CxTriangleMesh* mesh = m.link();
    lsVec3 c, s, n, a, b, d;
    CxTriangleMeshGetEdgeAngles(mesh, 1, &c, &s);
    EXPECT_EQ(c, lsVec3(-2, 0.25, -2));
    EXPECT_EQ(s, lsVec3(-2, -2, -0.5));
    EXPECT_EQ(CxTriangleMeshGetAdjacentTriangleIndex(mesh, 1, 1), 10);
    // Unbuilt: computed from the vertices; built: read from the arrays.
    const lsVec3 stored = m.normals[3];
    // A deliberately wrong normal tells the two sources apart: before the build the getter must
    // ignore it, afterwards it must return it unchanged.
    m.normals[3] = lsVec3(9, 9, 9);
    CxTriangleMeshGetTriangleNormal(mesh, 3, &n);
    EXPECT_NEAR((n - stored).norm(), 0, 1e-15);
    QocTriangleMeshBuild(&mesh->m_g);
    CxTriangleMeshGetTriangleNormal(mesh, 3, &n);
    EXPECT_EQ(n, lsVec3(9, 9, 9));
    QoReal unit[3] = {0, 0, 1};
    CxTriangleMeshSetTriangleNormal(mesh, 3, unit);
    // The setter writes through to the linked array, so the owner of the arrays sees the change.
    EXPECT_EQ(m.normals[3], lsVec3(0, 0, 1));
    CxTriangleMeshGetTriangleVertices(mesh, 2, &a, &b, &d);
    EXPECT_EQ(a, m.corner(2, 0));
    EXPECT_EQ(d, m.corner(2, 2));
    QoVector3Ptr pa, pb, pc, pn;
    QocTriangleMeshGetTriangleVertexPtrs(&mesh->m_g, 2, &pa, &pb, &pc);
    EXPECT_EQ(pb, m.halfEdges[7].vertex->v);
    QocTriangleMeshGetTriangleNormalPtr(&mesh->m_g, 3, &pn);
    EXPECT_EQ(pn, m.normals[3].v);
    EXPECT_EQ(QocTriangleMeshGetTriangleCount(&mesh->m_g), 12);
}

TEST_F(CxTriangleMeshTest, ExtremalSearchesVisitTheirCornersAndKeepTheEarliestOfTies)
{
    LinkedMesh m;
    // Three triangles; the sampled search may only see triangle 0 corner 0 and triangle 2 corner 1.
    for (int t = 0; t < 3; ++t) {
        const int a = m.vertex(lsVec3(t, 0, 0)), b = m.vertex(lsVec3(t, 10 + t, 0)),
                  c = m.vertex(lsVec3(t, -10 - t, 1));
        m.triangle(a, b, c);
    }
    m.link();
    lsVec3 *vMax, *vMin;
    lsReal pMax, pMin;
    ComputeSampledExtremalVerticesEntireMesh(m.mesh, lsVec3(0, 1, 0), &vMax, &vMin, &pMax, &pMin);
    // Along y the two sampled corners project to 0 (vertex 0) and 12 (vertex 3 · 2 + 1 = 7). The
    // true minimum, −12 at vertex 8, is not sampled, and only the full search below finds it.
    EXPECT_EQ(vMax, &m.vertices[7]);
    EXPECT_EQ(vMin, &m.vertices[0]);
    EXPECT_EQ(pMax, 12);
    EXPECT_EQ(pMin, 0);
    ComputeExtremalVerticesEntireMesh(m.mesh, lsVec3(0, 1, 0), &vMax, &vMin, &pMax, &pMin);
    EXPECT_EQ(vMax, &m.vertices[7]);
    EXPECT_EQ(vMin, &m.vertices[8]);
    const int list[] = {1, 0};
    ComputeExtremalVertices(m.mesh, list, 2, lsVec3(0, 0, 1), &vMax, &vMin, &pMax, &pMin);
    EXPECT_EQ(vMax, &m.vertices[5]); // the first of the corners at z = 1 in list order
    // Vertices 3, 4, 0 and 1 all tie at z = 0. Triangle 1 comes first in the list, so its corner 0
    // wins; a tie never replaces the vertex already held.
    EXPECT_EQ(vMin, &m.vertices[3]);
    // Once per vertex: marks already at the counter hide their vertices.
    const unsigned index[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Vertex 4 already carries the counter 5 and is skipped, although its y of 11 is the largest
    // in triangle 1. That leaves vertex 3 at 0 as the maximum and vertex 5 at −11 as the minimum.
    unsigned marks[9] = {~0u, ~0u, ~0u, ~0u, 5u, ~0u, ~0u, ~0u, ~0u};
    const int one[] = {1};
    ComputeExtremalVerticesOneTime(m.mesh, one, 1, lsVec3(0, 1, 0), &vMax, &vMin, &pMax, &pMin, index, marks, 5u);
    EXPECT_EQ(vMax, &m.vertices[3]);
    EXPECT_EQ(vMin, &m.vertices[5]);
    EXPECT_EQ(marks[3], 5u);
    EXPECT_EQ(marks[5], 5u);
    // Triangle 0 is not in the list, so its marks stay untouched. A new counter value makes old
    // marks stale without clearing the array.
    EXPECT_EQ(marks[0], ~0u);
}

// zelqsort against std::sort over sizes, orders, element sizes and base alignments.
struct SortContext {
    size_t offset; // byte offset of the key inside an element
    // Holds the address the object was made at. A bytewise copy would keep the old address, so the
    // comparison function can tell that it was handed a copy.
    const SortContext* self = this;
    long calls = 0;
    long strangers = 0; // comparisons that got another context than this one
};

int compareKeys(const void* x, const void* y, const void* user)
{
    // Casting the const away is sound because the context passed in is a non-const local of the
    // test.
    SortContext* c = const_cast<SortContext*>(static_cast<const SortContext*>(user));
    ++c->calls;
    if (c->self != c)
        ++c->strangers;
    // Read as unsigned, so a key of 200 sorts above 100; as a signed char it would be −56. The
    // difference stays within −255 to 255 and cannot overflow.
    unsigned char a = static_cast<const unsigned char*>(x)[c->offset];
    unsigned char b = static_cast<const unsigned char*>(y)[c->offset];
    return (int)a - (int)b;
}

TEST(ZelQSort, SortsLikeStdSortForEverySizeOrderWidthAndBase)
{
    std::mt19937 rng(3);
    for (size_t n : {0, 1, 2, 6, 7, 8, 40, 41, 1000})
        for (int order = 0; order < 4; ++order)
            for (size_t es : {1, 4, 8, 12, 24})
                for (size_t base : {0, 3}) {
                    std::vector<unsigned char> keys(n);
                    // Four orders: all equal, ascending, descending and random with many repeats.
                    // The scaled index stays below 200, so the ascending keys reach at most 199
                    // and the descending ones at least 56, and neither wraps in a byte.
                    for (size_t i = 0; i < n; ++i)
                        keys[i] = order == 0   ? 7
                                  : order == 1 ? (unsigned char)(i * 200 / (n + 1))
                                  : order == 2 ? (unsigned char)(255 - i * 200 / (n + 1))
                                               : (unsigned char)(rng() % 50);
                    // Each element: its key in the last byte, its original index in the bytes before.
                    std::vector<uint64_t> storage((n * es + base) / 8 + 2);
                    // The 64-bit words give an aligned start, and base 3 then shifts the elements
                    // off any alignment. The two spare words cover the rounded-down division and
                    // keep the storage non-empty when n is 0.
                    char* a = reinterpret_cast<char*>(storage.data()) + base;
                    for (size_t i = 0; i < n; ++i) {
                        // The index bytes repeat every four positions; an element of one byte has
                        // room for the key alone.
                        for (size_t b = 0; b + 1 < es; ++b)
                            a[i * es + b] = (char)((i >> (8 * (b % 4))) & 0xff);
                        a[i * es + es - 1] = (char)keys[i];
                    }
                    SortContext ctx{es - 1};
                    zelqsort(a, n, es, compareKeys, &ctx);
                    std::vector<unsigned char> expected = keys;
                    std::sort(expected.begin(), expected.end());
                    // Only the keys are compared in order. Elements with equal keys may come out
                    // in any order, as the sort is not required to be stable.
                    for (size_t i = 0; i < n; ++i)
                        ASSERT_EQ((unsigned char)a[i * es + es - 1], expected[i]) << n << " " << es << " " << base;
                    if (n > 1) {
                        EXPECT_GT(ctx.calls, 0);
                    }
                    EXPECT_EQ(ctx.strangers, 0);
                    // A permutation: the elements' index bytes arrive whole (checked for es ≥ 4).
                    if (es >= 4) {
                        std::vector<int> seen(n, 0);
                        for (size_t i = 0; i < n; ++i) {
                            // Two bytes are enough for indices up to 999: 999 is stored as 0xE7
                            // and 0x03 and reads back as 0xE7 + 0x300. A half-moved element would
                            // give an index that is out of range or seen twice.
                            size_t idx = (unsigned char)a[i * es] | ((size_t)(unsigned char)a[i * es + 1] << 8);
                            ASSERT_LT(idx, n);
                            ++seen[idx];
                        }
                        for (size_t i = 0; i < n; ++i)
                            ASSERT_EQ(seen[i], 1);
                    }
                }
}

} // namespace
