// The UV-grid terrain shape: parameters, filling, triangle accessors, smooth surface normals.

#include "Bk/BkTriangleMeshUVGrid.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <vector>

using namespace Bk;

namespace {

/// A (n + 1)² vertex grid over [0, 10]², two triangles per cell split along the cell's
/// diagonal from (i, j) to (i + 1, j + 1), heights from height(x, y); counter-clockwise from +z.
struct GridTerrain {
    int n;
    std::vector<double> xyz;
    std::vector<double*> corners;

    template <class Height> GridTerrain(int cells, Height height) : n(cells), xyz(3 * (cells + 1) * (cells + 1))
    {
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                double* p = vertex(i, j);
                p[0] = 10.0 * i / n;
                p[1] = 10.0 * j / n;
                p[2] = height(p[0], p[1]);
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                double* tri[6] = {vertex(i, j), vertex(i + 1, j),     vertex(i + 1, j + 1),
                                  vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1)};
                corners.insert(corners.end(), tri, tri + 6);
            }
    }
    double* vertex(int i, int j) { return &xyz[3 * (j * (n + 1) + i)]; }
    int triangleCount() const { return static_cast<int>(corners.size() / 3); }
    /// Fills terrain over the vertices and builds the store's half edges.
    void fill(BkTriangleMeshUVGrid& terrain)
    {
        terrain.setExternalVertices(reinterpret_cast<double(*)[3]>(xyz.data()), corners.data(),
                                    static_cast<int>(xyz.size() / 3), triangleCount());
        terrain.getMeshData()->buildHalfEdges();
    }
};

BkVector3 faceNormal(const double* a, const double* b, const double* c)
{
    const BkVector3 pa(a), pb(b), pc(c);
    BkVector3 n = (pb - pa).cross(pc - pa);
    return n / n.norm();
}

} // namespace

TEST(BkTriangleMeshUVGridParameters, UpAxisIsTheRemainingAxis)
{
    const struct {
        int u, v, up;
    } cases[] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {2, 0, 1}, {1, 0, 2}, {2, 1, 0}};
    for (const auto& c : cases) {
        BkTriangleMeshUVGrid::Parameters p(c.u, c.v, 3, 4, 2, 4, 8, 0.05);
        EXPECT_EQ(c.up, p.getUpAxis()) << c.u << c.v;
        BkTriangleMeshUVGrid::Parameters q;
        q.setAxes(c.u, c.v);
        EXPECT_EQ(c.up, q.getUpAxis()) << c.u << c.v;
        EXPECT_FALSE(p == q);
        q.setSubdivisionCount(3, 4);
        q.setMaxDepth(2);
        q.setDeepSubdivisionCount(4);
        q.setTrianglePerBinMinCount(8);
        q.setRadius(0.05);
        EXPECT_TRUE(p == q);
        EXPECT_TRUE(q.isSubdivided());
    }
    const BkTriangleMeshUVGrid::Parameters d;
    int u, v, up;
    d.getAxes(&u, &v, &up);
    EXPECT_EQ(0, u);
    EXPECT_EQ(1, v);
    EXPECT_EQ(2, up);
    EXPECT_EQ(5, d.getSubdivisionUCount());
    EXPECT_EQ(5, d.getSubdivisionVCount());
    EXPECT_EQ(20, d.getTrianglePerBinMinCount());
    EXPECT_FALSE(d.isSubdivided());
}

TEST(BkTriangleMeshUVGrid, NewTerrainWarnsAndAnswersMaxHeight)
{
    MessageCapture capture;
    BkTriangleMeshUVGrid terrain(0);
    EXPECT_EQ(5000, terrain.getCurrentTriangleBufferSize());
    EXPECT_EQ(0u, terrain.getMeshData()->getTriangleCount());
    double p[3] = {1, 2, 3}, n[3] = {7, 7, 7};
    int t = 42;
    EXPECT_EQ(2.5, terrain.getElevation(p, n, &t, 2.5));
    EXPECT_EQ(2.5, terrain.getElevation(1.0, 2.0, n, &t, 2.5));
    EXPECT_EQ(42, t);
    ASSERT_EQ(2u, capture.warnings.size());
    EXPECT_EQ("BkTriangleMeshUVGrid::getElevation: terrain not created.", capture.warnings[1].text);
    EXPECT_EQ(&terrain, terrain.clone());
    EXPECT_EQ("BkTriangleMeshUVGrid::clone(): cloning of a BkTriangleMeshUVGrid is not implemented, it will be "
              "shared.\n",
              capture.warnings.back().text);
}

TEST(BkTriangleMeshUVGrid, ExternalVerticesGiveTheTrianglesAndTags)
{
    GridTerrain grid(4, [](double x, double y) { return 0.1 * x + 0.2 * y + 1; });
    BkTriangleMeshUVGrid terrain(0);
    grid.fill(terrain);
    ASSERT_EQ(32u, terrain.getMeshData()->getTriangleCount());
    const BkVector3 plane = BkVector3(-0.1, -0.2, 1) / sqrt(1.05);
    for (int t = 0; t < 32; ++t) {
        double a[3], b[3], c[3], n[3], *pa, *pb, *pc, *pn;
        terrain.getTriangle(t, a, b, c, n);
        terrain.getTriangleVertexAndNormalPointers(t, &pa, &pb, &pc, &pn);
        EXPECT_EQ(grid.corners[3 * t], pa);
        EXPECT_EQ(grid.corners[3 * t + 2], pc);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(grid.corners[3 * t + 1][k], b[k]);
            EXPECT_NEAR(plane.v[k], n[k], 1e-12);
            EXPECT_EQ(n[k], pn[k]);
        }
        EXPECT_EQ(t, terrain.getTriangleTag(t));
    }
    terrain.setTriangleTag(5, 77);
    EXPECT_EQ(77, terrain.getTriangleTag(5));
}

TEST(BkTriangleMeshUVGrid, OwnedVerticesAreReleasedWithTheTerrain)
{
    // The leak checker reports the array when the terrain does not release it.
    double(*xyz)[3] = new double[3][3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    double* corners[3] = {xyz[0], xyz[1], xyz[2]};
    BkTriangleMeshUVGrid terrain(4);
    terrain.setExternalVertices(xyz, corners, 3, 1);
    terrain.takeVertexOwnership();
    EXPECT_EQ(1u, terrain.getMeshData()->getTriangleCount());
}

TEST(BkTriangleMeshUVGrid, NegativeCountsAddNothing)
{
    double xyz[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    double* corners[3] = {xyz[0], xyz[1], xyz[2]};
    MessageCapture capture;
    BkTriangleMeshUVGrid terrain(0);
    terrain.setExternalVertices(xyz, corners, -3, -1);
    EXPECT_EQ(0u, terrain.getMeshData()->getTriangleCount());
    EXPECT_TRUE(capture.fatals.empty());
}

TEST(BkTriangleMeshUVGrid, SurfaceNormalInterpolatesTheCornerNormals)
{
    // A pyramid: the centre of a 2 x 2 grid raised to 1. Each corner normal is the mean of the
    // face normals around its vertex, found here by position.
    GridTerrain grid(2, [](double x, double y) { return x == 5 && y == 5 ? 1.0 : 0.0; });
    BkTriangleMeshUVGrid terrain(0);
    grid.fill(terrain);
    const int count = grid.triangleCount();
    std::vector<BkVector3> faces;
    for (int t = 0; t < count; ++t)
        faces.push_back(faceNormal(grid.corners[3 * t], grid.corners[3 * t + 1], grid.corners[3 * t + 2]));
    auto cornerNormal = [&](const double* p) {
        BkVector3 sum;
        for (int s = 0; s < count; ++s)
            for (int k = 0; k < 3; ++k)
                if (grid.corners[3 * s + k] == p)
                    sum += faces[s];
        return sum / sum.norm();
    };
    terrain.flattenOrphanEdges(true);
    terrain.computeVerticesNormal(-2.0);
    // Points by area coordinates (wa, wb, wc), inside and on the border.
    const double weights[][3] = {{1, 0, 0},     {0, 1, 0},       {0, 0, 1},      {1. / 3, 1. / 3, 1. / 3},
                                 {0.5, 0.5, 0}, {0.2, 0.3, 0.5}, {0.7, 0.1, 0.2}};
    for (int t = 0; t < count; ++t) {
        const double* c[3] = {grid.corners[3 * t], grid.corners[3 * t + 1], grid.corners[3 * t + 2]};
        for (const auto& w : weights) {
            double p[3], soft[3], hard[3];
            BkVector3 expected;
            for (int k = 0; k < 3; ++k) {
                p[k] = w[0] * c[0][k] + w[1] * c[1][k] + w[2] * c[2][k];
                expected += cornerNormal(c[k]) * w[k];
            }
            expected = expected / expected.norm();
            ASSERT_TRUE(terrain.getSurfaceNormal(t, p, soft, -2.0));
            ASSERT_TRUE(terrain.getSurfaceNormal(t, p, hard, 2.0));
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(expected.v[k], soft[k], 1e-12) << t;
                EXPECT_NEAR(faces[t].v[k], hard[k], 1e-12) << t;
            }
        }
    }
    // The apex is shared by every triangle, and the pyramid is symmetric: straight up there.
    double up[3];
    ASSERT_TRUE(terrain.getSurfaceNormal(0, {5, 5, 1}, up, -2.0));
    EXPECT_NEAR(1.0, up[2], 1e-12);
}

TEST(BkTriangleMeshUVGrid, SurfaceNormalHardEdgeKeepsTheFaceAtItsCorners)
{
    // A roof along the diagonal of one cell: the two triangles meet at an angle whose cosine
    // lies between the two thresholds below.
    GridTerrain grid(1, [](double x, double y) { return x + y == 10 ? 1.0 : 0.0; });
    BkTriangleMeshUVGrid terrain(0);
    grid.fill(terrain);
    terrain.computeVerticesNormal(-2.0);
    const BkVector3 f0 = faceNormal(grid.corners[0], grid.corners[1], grid.corners[2]);
    const BkVector3 f1 = faceNormal(grid.corners[3], grid.corners[4], grid.corners[5]);
    const double cosine = f0.dot(f1);
    ASSERT_LT(cosine, 0.99);
    // Border edges count as flat, so only the shared edge can be hard.
    terrain.flattenOrphanEdges(true);
    double n[3];
    const BkVector3 mean = (f0 + f1) / (f0 + f1).norm();
    // At (0, 0), corner 0 of both, the soft corner normal is the mean of the two faces.
    ASSERT_TRUE(terrain.getSurfaceNormal(0, {0, 0, 0}, n, cosine - 0.01));
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(mean.v[k], n[k], 1e-12);
    ASSERT_TRUE(terrain.getSurfaceNormal(0, {0, 0, 0}, n, cosine + 0.01));
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(f0.v[k], n[k], 1e-12);
}

TEST(BkTriangleMeshUVGrid, SurfaceNormalOfAFlatTriangleIsRefused)
{
    double xyz[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    double* corners[3] = {xyz[0], xyz[1], xyz[2]};
    MessageCapture capture;
    BkTriangleMeshUVGrid terrain(0);
    terrain.setExternalVertices(xyz, corners, 3, 1);
    terrain.getMeshData()->buildHalfEdges();
    double n[3] = {7, 8, 9};
    ASSERT_TRUE(terrain.getSurfaceNormal(0, {0.2, 0.2, 0}, n, -2.0));
    EXPECT_NEAR(1.0, n[2], 1e-12);
    // First use computed the vertex normals, with a warning.
    ASSERT_FALSE(capture.warnings.empty());
    EXPECT_EQ("The vertex normals were not computed @see BkTriangleMeshUVGrid::computeVertexNormals to choose the "
              "hard-edge threshold.\n",
              capture.warnings.back().text);
    // The host moves a corner onto the opposite edge: the triangle has no area left.
    xyz[2][0] = 0.5;
    xyz[2][1] = 0.0;
    n[0] = 7;
    n[1] = 8;
    n[2] = 9;
    EXPECT_FALSE(terrain.getSurfaceNormal(0, {0.2, 0, 0}, n, -2.0));
    EXPECT_EQ(7, n[0]);
    EXPECT_EQ(9, n[2]);
}
