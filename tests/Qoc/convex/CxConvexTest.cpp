// The convex mesh geometry type: bounds, bounding sphere, support and point tests through the
// type registry, mass properties per unit mass, the sphyl, and a memory table that fails.

#include "convex/CxConvex.h"

#include "CountingMemoryTable.h"
#include "QocFramework.h"
#include "QocGeometry.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <random>
#include <vector>

namespace {

void identity(QoMatrix4 tm)
{
    // The parameter is an array type and arrives as a pointer, so the size is taken from the type;
    // sizeof tm would cover a pointer's worth of bytes.
    memset(tm, 0, sizeof(QoMatrix4));
    for (int i = 0; i < 4; ++i)
        tm[i][i] = 1.0;
}

// A rotation about a random axis by a random angle (rows the axes) and a random position.
void randomPose(std::mt19937& rng, QoMatrix4 tm)
{
    // Rodrigues' formula turns the axis and angle into an orthonormal matrix. The angle is drawn
    // evenly from both signs, so it makes no difference to the test whether rows or columns are
    // taken as the axes.
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    lsVec3 axis(u(rng), u(rng), u(rng));
    axis.normalize();
    const double a = 3.14159 * u(rng), c = cos(a), s = sin(a), k = 1 - c;
    const double x = axis[0], y = axis[1], z = axis[2];
    const double r[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                            {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                            {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
    // Sets the last column to 0, 0, 0, 1, which the loops below leave alone; they fill the three
    // axis rows and then the position in row 3, each component within ±3.
    identity(tm);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            tm[i][j] = r[i][j];
    for (int j = 0; j < 3; ++j)
        tm[3][j] = 3 * u(rng);
}

// Half sizes h around a centre o, with the index bits choosing the signs: index 5 is (ox + hx, oy
// - hy, oz + hz).
std::vector<QoVector3> boxCorners(double hx, double hy, double hz, double ox = 0, double oy = 0, double oz = 0)
{
    std::vector<QoVector3> v(8);
    for (int i = 0; i < 8; ++i) {
        v[i][0] = ox + ((i & 1) ? hx : -hx);
        v[i][1] = oy + ((i & 2) ? hy : -hy);
        v[i][2] = oz + ((i & 4) ? hz : -hz);
    }
    return v;
}

QocConvexMeshID hullOf(std::vector<QoVector3>& v, double fatness)
{
    return QocConvexMeshCreateHull(v.data(), static_cast<int>(v.size()), fatness);
}

// Starts the framework before each test but does not stop it afterwards, so a test that depends on
// a fresh type registry has to restart it itself.
class CxConvexType : public ::testing::Test {
protected:
    void SetUp() override { QocDefaultInit(); }
};

TEST_F(CxConvexType, TypeIdIsUnsetUntilTheFirstMesh)
{
    // A restarted framework has forgotten the kind: no convex mesh exists yet.
    QocTerm();
    QocDefaultInit();
    // Starting the framework does not register the convex type; creating the first mesh does, and
    // the id then changes from -1 to 9.
    EXPECT_EQ(QocConvexMeshGetTypeId(), -1);
    EXPECT_EQ(CxConvexGetTypeId(), -1);
    std::vector<QoVector3> v = boxCorners(0.5, 0.5, 0.5);
    QocConvexMeshID cube = hullOf(v, 0.0);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(QocConvexMeshGetTypeId(), 9);
    EXPECT_EQ(CxConvexMeshGetTypeId(), 9);
    QocConvexMeshDestroy(cube);
}

TEST_F(CxConvexType, UnitCubeBoundsSphereVolumeAndTypeId)
{
    std::vector<QoVector3> v = boxCorners(0.5, 0.5, 0.5);
    QocConvexMeshID cube = hullOf(v, 0.1);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(QocConvexMeshGetTypeId(), 9);
    EXPECT_EQ(CxConvexGetTypeId(), 9);
    EXPECT_EQ(cube->mID, 9);
    EXPECT_EQ(QocConvexMeshGetVertexCount(cube), 8);
    EXPECT_EQ(QocConvexGetRadius(cube), 0.1);

    QoMatrix4 tm;
    identity(tm);
    QoReal lo[3], hi[3], bounds[6];
    // Through the registry: the type's functions are the ones registered.
    QocGeometryGetAABB(cube, tm, lo, hi, bounds);
    // Bounds hold the minimum and maximum of each axis side by side, while lo and hi hold them
    // apart. Both include the fatness: 0.5 + 0.1 = 0.6.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(bounds[2 * i], -0.6, 1e-12);
        EXPECT_NEAR(bounds[2 * i + 1], 0.6, 1e-12);
        EXPECT_NEAR(lo[i], -0.6, 1e-12);
        EXPECT_NEAR(hi[i], 0.6, 1e-12);
    }
    QoReal centre[3], radius;
    QocGeometryGetBSphere(cube, centre, &radius);
    // The corner distance is the root of 3 × 0.25, about 0.866, and the fatness comes on top.
    EXPECT_NEAR(radius, sqrt(0.75) + 0.1, 1e-12);
    for (double c : centre)
        EXPECT_NEAR(c, 0.0, 1e-12);

    QoMatrix4 rel;
    QoMatrix3 inertia;
    QoReal volume = 0;
    EXPECT_EQ(QocConvexMeshGetMassProperties(cube, rel, inertia, &volume), 1);
    // The volume is that of the bare cube; the fatness of 0.1 that enlarged the bounds and the
    // sphere is not in it.
    EXPECT_NEAR(volume, 1.0, 1e-12);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(rel[3][i], 0.0, 1e-12);
    EXPECT_EQ(QocConvexMeshCreate(8, 12, 6, 0.1), nullptr);
    QocGeometryDestroy(cube);
}

TEST_F(CxConvexType, RotatedBoundsAndSupportMatchTheCorners)
{
    std::mt19937 rng(43);
    // Three different half sizes and an off-centre position make swapped axes or a missed
    // translation show up in the numbers.
    std::vector<QoVector3> v = boxCorners(0.7, 0.3, 0.2, 0.1, -0.2, 0.05);
    QocConvexMeshID box = hullOf(v, 0.1);
    ASSERT_NE(box, nullptr);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int pose = 0; pose < 20; ++pose) {
        QoMatrix4 tm;
        randomPose(rng, tm);
        // The corners in the world: p.x axis0 + p.y axis1 + p.z axis2 + position.
        std::vector<lsVec3> world;
        // Works out the expected corners by hand, so that the library's bounds and support points
        // are compared with an independent result.
        for (const QoVector3& p : v) {
            lsVec3 w(tm[3]);
            for (int i = 0; i < 3; ++i)
                w += lsVec3(tm[i]) * p[i];
            world.push_back(w);
        }
        QoReal bounds[6], xy[4];
        CxConvexUpdateAABB(box, tm, bounds);
        CxConvexGetXYAABB(box, tm, xy);
        for (int axis = 0; axis < 3; ++axis) {
            double lo = 1e300, hi = -1e300;
            for (const lsVec3& w : world) {
                lo = fmin(lo, w[axis]);
                hi = fmax(hi, w[axis]);
            }
            EXPECT_NEAR(bounds[2 * axis], lo - 0.1, 1e-12);
            EXPECT_NEAR(bounds[2 * axis + 1], hi + 0.1, 1e-12);
            if (axis < 2) {
                // The flat bounds must equal the first four values of the full ones to the last
                // bit, not just within rounding.
                EXPECT_EQ(xy[2 * axis], bounds[2 * axis]);
                EXPECT_EQ(xy[2 * axis + 1], bounds[2 * axis + 1]);
            }
        }
        for (int k = 0; k < 10; ++k) {
            // The direction is not normalised, so the support function has to cope with any
            // length.
            const QoReal dir[3] = {u(rng), u(rng), u(rng)};
            QoReal out[3];
            QocGeometryMaximumPoint(box, tm, dir, out);
            double best = -1e300;
            for (const lsVec3& w : world)
                best = fmax(best, w.dot(lsVec3(dir)));
            // Compares the distance reached along the direction rather than the point, since two
            // corners can reach equally far. The expected value has no fatness in it.
            EXPECT_NEAR(lsVec3(out).dot(lsVec3(dir)), best, 1e-12);
        }
    }
    QocConvexMeshDestroy(box);
}

// Half sizes and centre of a box, followed by the volume and the diagonal of the inertia that it
// must give.
struct MassCase {
    const char* name;
    double hx, hy, hz, ox, oy, oz;
    double volume, ixx, iyy, izz;
};

TEST_F(CxConvexType, MassPropertiesArePerUnitMassAboutTheCentre)
{
    // A box a × b × c: volume abc, inertia per unit mass (b² + c²)/12 and so on.
    const MassCase cases[] = {
        {"2 x 1 x 0.5", 1, 0.5, 0.25, 0, 0, 0, 1.0, 1.25 / 12, 4.25 / 12, 5.0 / 12},
        {"2 x 1 x 0.5 offset", 1, 0.5, 0.25, 3, -2, 1.5, 1.0, 1.25 / 12, 4.25 / 12, 5.0 / 12},
        {"cube of side 2", 1, 1, 1, 0, 0, 0, 8.0, 2.0 / 3, 2.0 / 3, 2.0 / 3},
    };
    for (const MassCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QoVector3> v = boxCorners(c.hx, c.hy, c.hz, c.ox, c.oy, c.oz);
        QocConvexMeshID box = hullOf(v, 0.3); // the fatness does not enter
        ASSERT_NE(box, nullptr);
        QoMatrix4 rel;
        QoMatrix3 inertia;
        QoReal volume;
        ASSERT_EQ(CxConvexGetMassProperties(box, rel, inertia, &volume), 1);
        EXPECT_NEAR(volume, c.volume, 1e-12);
        const double diag[3] = {c.ixx, c.iyy, c.izz};
        const double origin[3] = {c.ox, c.oy, c.oz};
        for (int i = 0; i < 3; ++i) {
            // Row 3 of the relative matrix carries the centre of mass, which for a box is its
            // centre; the rotation part stays exactly the identity.
            EXPECT_NEAR(rel[3][i], origin[i], 1e-12);
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(inertia[i][j], i == j ? diag[i] : 0.0, 1e-12);
                EXPECT_EQ(rel[i][j], i == j ? 1.0 : 0.0);
            }
        }
        QocConvexMeshDestroy(box);
    }
}

// When the work memory cannot be had, the call returns 0 and still fills every output: volume 0,
// identity matrix, zero inertia.
TEST_F(CxConvexType, FailingMemoryGivesZeroMassProperties)
{
    std::vector<QoVector3> v = boxCorners(1, 1, 1);
    QocConvexMeshID box = hullOf(v, 0);
    ASSERT_NE(box, nullptr);
    QoMatrix4 rel;
    QoMatrix3 inertia;
    QoReal volume = -1;
    // Fills the outputs with junk first, so that values left unwritten would fail the checks
    // below.
    memset(rel, 0x7f, sizeof rel);
    memset(inertia, 0x7f, sizeof inertia);
    {
        // The table is in place just for this call: the first allocation fails, while the mesh is
        // made before it and destroyed after it.
        CountingMemoryTable memory(1, true);
        EXPECT_EQ(CxConvexGetMassProperties(box, rel, inertia, &volume), 0);
    }
    EXPECT_EQ(volume, 0.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(rel[i][j], i == j ? 1.0 : 0.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(inertia[i][j], 0.0);
    QocConvexMeshDestroy(box);
}

TEST_F(CxConvexType, SphylIsASegmentGrownByItsRadius)
{
    // The second argument is the full length, so 2 puts the ends at z = ±1, unlike
    // cnvCreateLineSegment, which takes half of it.
    QocConvexMeshID sphyl = QocConvexMeshCreateSphyl(0.5, 2);
    ASSERT_NE(sphyl, nullptr);
    CnvPolyhedron* poly = QocConvexMeshGetPolyhedron(sphyl);
    ASSERT_EQ(poly->vertices.n, 2);
    EXPECT_EQ(poly->vertices.head[0].position[2], 1.0);
    EXPECT_EQ(poly->vertices.head[1].position[2], -1.0);
    EXPECT_EQ(QocConvexGetRadius(sphyl), 0.5);

    QoMatrix4 tm;
    identity(tm);
    QoReal bounds[6];
    CxConvexUpdateAABB(sphyl, tm, bounds);
    // Along z the half length and the radius add up, 1 + 0.5 = 1.5; along x and y the radius alone
    // remains.
    const double want[6] = {-0.5, 0.5, -0.5, 0.5, -1.5, 1.5};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(bounds[i], want[i], 1e-12);
    const QoReal up[3] = {0, 0, 1};
    QoReal out[3];
    CxConvexMaximumPoint(sphyl, tm, up, out);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[2], 1.0); // the fatness is left out
    QoMatrix4 rel;
    QoMatrix3 inertia;
    QoReal volume = -1;
    // Success with zero volume: a segment encloses nothing. The return value is what tells this
    // from the failed allocation, which also gives volume 0.
    EXPECT_EQ(CxConvexGetMassProperties(sphyl, rel, inertia, &volume), 1);
    EXPECT_EQ(volume, 0.0);
    // No facets: every point is inside.
    const QoReal far[3] = {100, 0, 0};
    EXPECT_EQ(CxConvexGetPointInVolume(sphyl, tm, far), 1);
    QocConvexMeshDestroy(sphyl);
}

TEST_F(CxConvexType, PointInVolumeCountsTheFacetPlaneAsInside)
{
    std::vector<QoVector3> v = boxCorners(0.5, 0.5, 0.5);
    QocConvexMeshID cube = hullOf(v, 0);
    ASSERT_NE(cube, nullptr);
    QoMatrix4 tm;
    identity(tm);
    tm[3][0] = 2; // the cube spans x in [1.5, 2.5]
    struct {
        QoReal p[3];
        // A point exactly on a face or an edge is inside, and 1e-9 beyond the face is already
        // outside. The origin is the cube's own centre but lies outside here, which shows that the
        // pose is applied.
        QoBool inside;
    } cases[] = {{{2, 0, 0}, 1}, {{2.5, 0.2, -0.1}, 1}, {{2.5 + 1e-9, 0, 0}, 0}, {{0, 0, 0}, 0}, {{2, 0.5, 0.5}, 1}};
    for (auto& c : cases) {
        const QoReal before[3] = {c.p[0], c.p[1], c.p[2]};
        EXPECT_EQ(QocGeometryGetPointInVolume(cube, tm, c.p), c.inside) << c.p[0] << " " << c.p[1] << " " << c.p[2];
        // The query point must come back unchanged, so the move into the mesh frame may not be
        // done in place.
        EXPECT_EQ(memcmp(before, c.p, sizeof before), 0);
    }
    QoReal corner[3], normal[3];
    QocConvexMeshGetPolygonVertex(cube, 0, 0, corner);
    QocConvexMeshGetPolygonNormal(cube, 0, normal);
    // Any corner of any face lies in a plane 0.5 from the centre, so the check does not depend on
    // which facet comes first.
    EXPECT_NEAR(fabs(lsVec3(corner).dot(lsVec3(normal))), 0.5, 1e-12);
    QocConvexMeshDestroy(cube);
}

} // namespace

namespace {

// Runs without the fixture because it controls starting and stopping itself. The first mesh is
// destroyed before the framework stops, and the next creation must bring back the same id, 9.
TEST(CxConvexRestart, AStoppedFrameworkForgetsTheTypeAndTheNextCreationRegistersItAgain)
{
    QocDefaultInit();
    QocConvexMeshID first = QocConvexMeshCreateSphyl(0.5, 1);
    ASSERT_NE(first, nullptr);
    QocConvexMeshDestroy(first);
    QocTerm();
    EXPECT_EQ(QocConvexMeshGetTypeId(), -1);
    QocDefaultInit();
    QocConvexMeshID again = QocConvexMeshCreateSphyl(0.5, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(QocConvexMeshGetTypeId(), 9);
    QoMatrix4 tm;
    identity(tm);
    QoReal lo[3], hi[3], bounds[6];
    QocGeometryGetAABB(again, tm, lo, hi, bounds); // through the new registry
    // Half the length plus the radius, 0.5 + 0.5 = 1. A correct value here means the type's
    // functions were registered again, not just its id.
    EXPECT_NEAR(hi[2], 1.0, 1e-12);
    QocGeometryDestroy(again);
}

} // namespace
