#ifndef BENCH_QOC_BENCH_SURFACE_H
#define BENCH_QOC_BENCH_SURFACE_H

// The wavy terrain the triangle-mesh benchmarks share: a square grid of shared vertices linked
// into a collision mesh, with the same triangles as user triangles for Bullet's mesh shape.
// Include after QocBenchCompare.h.

#include "QocFramework.h"
#include "QocTriangleMesh.h"
#include "mesh/CxTriangleMesh.h"

#include <math.h>

#include <vector>

namespace qocbench {

/// A wavy surface of about n triangles on a square grid of shared vertices, linked into a mesh;
/// it starts the collision framework and stops it when it goes.
struct Surface {
    int cells;
    std::vector<QoReal> vertices;
    std::vector<CxHalfEdge> halfEdges;
    std::vector<lsVec3> normals;
    std::vector<QocUserTriangle> triangles;
    QocTriangleMeshID mesh = nullptr;

    Surface(int n, int options)
    {
        QocDefaultInit();
        cells = (int)ceil(sqrt(n / 2.0));
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i) {
                vertices.push_back(i);
                vertices.push_back(j);
                vertices.push_back(0.7 * sin(0.37 * i) * cos(0.23 * j) + 0.05 * sin(3.1 * i * j));
            }
        auto at = [&](int i, int j) { return vertices.data() + 3 * (j * (cells + 1) + i); };
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                QoReal* q[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
                for (const auto& c : corners) {
                    QocUserTriangle u;
                    QocUserTriangleInit(&u);
                    for (int k = 0; k < 3; ++k) {
                        u.vertices[k] = q[c[k]];
                        halfEdges.push_back({reinterpret_cast<lsVec3*>(q[c[k]]), -1, -2.0f, -2.0f});
                    }
                    triangles.push_back(u);
                    const lsVec3 a(q[c[0]]), b(q[c[1]]), d(q[c[2]]);
                    normals.push_back((b - a).cross(d - a).normalized());
                }
            }
        QocTriangleMeshOptions o{options};
        mesh = QocTriangleMeshCreateWithOptions(0, &o);
        QocTriangleMeshLinkData(mesh, halfEdges.data(), reinterpret_cast<QoVector3*>(normals.data()),
                                (int)normals.size());
    }
    ~Surface()
    {
        QocTriangleMeshDestroy(mesh);
        QocTerm();
    }
    int count() const { return (int)normals.size(); }
};

/// The surface's height at (x, y) between its vertices' grid, without their small ripple: the
/// height of the smooth wave the vertices follow.
inline double surfaceWave(double x, double y) { return 0.7 * sin(0.37 * x) * cos(0.23 * y); }

} // namespace qocbench

#endif
