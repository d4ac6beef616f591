#ifndef TESTS_QOC_MESH_FIXTURES_H
#define TESTS_QOC_MESH_FIXTURES_H

// Meshes the mesh tests link: caller-owned vertices, half edges and unit normals (the normals
// computed here from the winding), with solids whose answers are known in closed form.

#include "QocFramework.h"
#include "mesh/CxTriangleMesh.h"

#include <math.h>

#include <random>
#include <vector>

namespace meshtest {

/// A mesh over its own vectors; vertices are reserved up front so that their addresses hold.
struct LinkedMesh {
    std::vector<lsVec3> vertices;
    std::vector<CxHalfEdge> halfEdges;
    std::vector<lsVec3> normals;
    CxTriangleMesh* mesh = nullptr;

    explicit LinkedMesh(int options = 0) : mesh(CxTriangleMeshCreate(0, options)) { vertices.reserve(1 << 16); }
    ~LinkedMesh() { CxTriangleMeshDestroy(&mesh->m_g); }
    LinkedMesh(const LinkedMesh&) = delete;
    LinkedMesh& operator=(const LinkedMesh&) = delete;

    int vertex(const lsVec3& p)
    {
        vertices.push_back(p);
        return (int)vertices.size() - 1;
    }
    void triangle(int a, int b, int c)
    {
        for (int k : {a, b, c})
            halfEdges.push_back({&vertices[k], -1, -2.0f, -2.0f});
        const lsVec3 n = (vertices[b] - vertices[a]).cross(vertices[c] - vertices[a]);
        normals.push_back(n * (1.0 / n.norm()));
    }
    /// Links what was added; the vectors must not grow afterwards.
    CxTriangleMesh* link()
    {
        CxTriangleMeshLinkData(mesh, halfEdges.data(), reinterpret_cast<QoVector3*>(normals.data()),
                               (int)normals.size());
        return mesh;
    }
    int count() const { return (int)normals.size(); }
    const lsVec3& corner(int t, int k) const { return *halfEdges[3 * t + k].vertex; }
};

/// Adds triangle (a, b, c) oriented so that its normal points away from inside.
inline void outward(LinkedMesh& m, int a, int b, int c, const lsVec3& inside)
{
    const lsVec3 n = (m.vertices[b] - m.vertices[a]).cross(m.vertices[c] - m.vertices[a]);
    if (n.dot(m.vertices[a] - inside) >= 0)
        m.triangle(a, b, c);
    else
        m.triangle(a, c, b);
}

/// The box [lo, hi] as 12 triangles wound counter-clockwise from outside, on 8 shared vertices.
inline void box(LinkedMesh& m, const lsVec3& lo, const lsVec3& hi)
{
    int v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = m.vertex(lsVec3(i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]));
    const lsVec3 inside = (lo + hi) * 0.5;
    // Each face: the four corners with one coordinate bit fixed, in cyclic order.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        outward(m, v[f[0]], v[f[1]], v[f[2]], inside);
        outward(m, v[f[0]], v[f[2]], v[f[3]], inside);
    }
}

/// The regular icosahedron of circumradius 1 about the origin, 20 triangles on 12 vertices.
inline void icosahedron(LinkedMesh& m)
{
    const double g = (1 + sqrt(5.0)) / 2, s = 1 / sqrt(1 + g * g);
    int v[12];
    int k = 0;
    for (int sa : {-1, 1})
        for (int sb : {-1, 1}) {
            v[k++] = m.vertex(lsVec3(0, sa * s, sb * g * s));
            v[k++] = m.vertex(lsVec3(sa * s, sb * g * s, 0));
            v[k++] = m.vertex(lsVec3(sb * g * s, 0, sa * s));
        }
    // Faces are the triples of mutually adjacent vertices (edge length 2s).
    const double edge2 = 4 * s * s;
    for (int a = 0; a < 12; ++a)
        for (int b = a + 1; b < 12; ++b)
            for (int c = b + 1; c < 12; ++c) {
                auto near = [&](int i, int j) {
                    return fabs((m.vertices[v[i]] - m.vertices[v[j]]).square_norm() - edge2) < 1e-9;
                };
                if (near(a, b) && near(b, c) && near(a, c))
                    outward(m, v[a], v[b], v[c], lsVec3(0, 0, 0));
            }
}

/// n random triangles with corners in a cube of side size about centre, from seed.
inline void soup(LinkedMesh& m, int n, unsigned seed, double size = 1.0, const lsVec3& centre = lsVec3(0, 0, 0))
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-0.5 * size, 0.5 * size);
    for (int t = 0; t < n; ++t) {
        int c[3];
        for (int& k : c)
            k = m.vertex(centre + lsVec3(u(rng), u(rng), u(rng)));
        m.triangle(c[0], c[1], c[2]);
    }
}

/// A framework started for the test and stopped after it.
struct Framework {
    Framework() { QocDefaultInit(); }
    ~Framework() { QocTerm(); }
};

} // namespace meshtest

#endif
