// Meshes as hosts and files deliver them: degenerate and repeated triangles, one vertex pointer in
// every corner, coordinates of 1e300 and non-finite ones. A seeded sweep runs them through the
// build, the bounds, the mass properties, the tree queries and both refits, which must end
// without a hang, a crash or a sanitizer finding.

#include "HangGuard.h"
#include "MessageCapture.h"
#include "QocTriangleMesh.h"
#include "Qoc/mesh/MeshFixtures.h"
#include "math/lsTransform.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <random>

using meshtest::LinkedMesh;

namespace {

lsVec3 badPoint(std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-1, 1);
    const lsVec3 p(u(rng), u(rng), u(rng));
    switch (rng() % 8) {
    case 0: return p * 1e300;
    case 1: return lsVec3(NAN, p[1], p[2]);
    case 2: return lsVec3(p[0], INFINITY, p[2]);
    case 3: return lsVec3(0, 0, 0);
    default: return p;
    }
}

// A mesh of n triangles of mixed kinds over shared and repeated vertices.
void badMesh(LinkedMesh& m, int n, std::mt19937& rng)
{
    for (int t = 0; t < n; ++t) {
        const unsigned kind = rng() % 6;
        const int count = (int)m.vertices.size();
        if (kind == 0 && t > 0) {
            // A repeat of an earlier triangle, same pointers.
            const int s = (int)(rng() % t);
            for (int k = 0; k < 3; ++k)
                m.halfEdges.push_back(m.halfEdges[3 * s + k]);
            m.normals.push_back(m.normals[s]);
            continue;
        }
        if (kind == 1 && count > 0) {
            // One pointer in every corner.
            const int v = (int)(rng() % count);
            for (int k = 0; k < 3; ++k)
                m.halfEdges.push_back({&m.vertices[v], -1, -2, -2});
            m.normals.push_back(lsVec3(0, 0, 0));
            continue;
        }
        const int a = m.vertex(badPoint(rng));
        const int b = m.vertex(kind == 2 ? m.vertices[a] : badPoint(rng)); // same place, other pointer
        const int c = m.vertex(kind == 3 ? (m.vertices[a] + m.vertices[b]) * 0.5 : badPoint(rng)); // collinear
        for (int k : {a, b, c})
            m.halfEdges.push_back({&m.vertices[k], -1, -2, -2});
        const lsVec3 nrm = (m.vertices[b] - m.vertices[a]).cross(m.vertices[c] - m.vertices[a]);
        m.normals.push_back(nrm.normalized());
    }
}

TEST(CxTriangleMeshBadInput, SeededSweepEndsCleanly)
{
    QocDefaultInit();
    srand(9);
    std::mt19937 rng(123);
    MessageCapture capture;
    for (int trial = 0; trial < 150; ++trial) {
        HangGuard guard(20);
        const int options = (int)(rng() % 4);
        gQocTriangleMeshFitTighter = (int)(rng() % 2);
        LinkedMesh m(options);
        badMesh(m, 1 + (int)(rng() % 120), rng);
        QocTriangleMeshID g = &m.link()->m_g;
        QocTriangleMeshSetOBBSubtreeHeight(g, (int)(rng() % 6) - 1);
        ASSERT_EQ(QocTriangleMeshBuild(g), 1);
        lsTransform tm;
        tm.setIdentity();
        tm.setTranslation(lsVec3(1, 2, 3));
        QoReal lo[3], hi[3], bounds[6], centre[3], radius, support[3];
        const QoReal direction[3] = {0, 0, 1};
        QocGeometryGetAABB(g, tm.m, lo, hi, bounds);
        QocGeometryGetBSphere(g, centre, &radius);
        QocGeometryMaximumPoint(g, tm.m, direction, support);
        QocGeometryGetPointInVolume(g, tm.m, direction);
        QoMatrix4 rel;
        QoMatrix3 inertia;
        QoReal volume;
        QocGeometryGetMassProperties(g, rel, inertia, &volume);
        QoReal dims[3];
        QocTriangleMeshGetOBB(g, rel, dims);
        int minDepth, maxDepth;
        QocTriangleMeshGetDepth(g, &minDepth, &maxDepth);
        EXPECT_LE(minDepth, maxDepth);
        EXPECT_LT(maxDepth, m.count());
        QocGeometryDestroy(QocTriangleMeshCreateBoxFromOBB(g, rel));
        // Move the vertices, some to non-finite places, and refit both ways.
        for (lsVec3& v : m.vertices)
            if (rng() % 10 == 0)
                v = badPoint(rng);
        QocTriangleMeshDeform(g);
        QocTriangleMeshDeformInBBox(g, -1, -1, -1, 1, 1, 1);
        QocTriangleMeshDeformInBBox(g, NAN, 0, 0, 1, 1, 1);
        ASSERT_EQ(QocTriangleMeshBuild(g), 1);
    }
    gQocTriangleMeshFitTighter = 1;
    QocTerm();
}

} // namespace
