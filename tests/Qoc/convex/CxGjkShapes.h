#ifndef CX_GJK_SHAPES_H
#define CX_GJK_SHAPES_H

// Bodies and poses for the GJK and penetration tests: hulls from point sets, boxes, tetrahedra,
// seeded clouds and rotations, and the placed vertices of a polyhedron.

#include "QocConvexMesh.h"
#include "convex/CxGjk.h"

#include <math.h>

#include <random>
#include <vector>

namespace gjktest {

struct Hull {
    QocConvexMeshID mesh = nullptr;
    explicit Hull(std::vector<QoVector3> v) { mesh = QocConvexMeshCreateHull(v.data(), (int)v.size(), 0); }
    ~Hull() { QocConvexMeshDestroy(mesh); }
    Hull(const Hull&) = delete;
    Hull& operator=(const Hull&) = delete;
    CnvPolyhedron* poly() const { return QocConvexMeshGetPolyhedron(mesh); }
};

/// The corners of the box of half extents hx, hy, hz.
inline std::vector<QoVector3> box(double hx, double hy, double hz)
{
    std::vector<QoVector3> v(8);
    const double h[3] = {hx, hy, hz};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            v[i][k] = (i >> k & 1) ? h[k] : -h[k];
    return v;
}
inline std::vector<QoVector3> box(double h) { return box(h, h, h); }

inline std::vector<QoVector3> tetra()
{
    const double c[4][3] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    std::vector<QoVector3> v(4);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            v[i][k] = c[i][k];
    return v;
}

/// n points from a normal distribution about the origin.
inline std::vector<QoVector3> cloud(std::mt19937& rng, int n)
{
    std::normal_distribution<double> g(0.0, 1.0);
    std::vector<QoVector3> v(n);
    for (QoVector3& p : v)
        for (double& c : p)
            c = g(rng);
    return v;
}

/// n points spread evenly over the sphere of radius r (a Fibonacci lattice).
inline std::vector<QoVector3> sphere(double r, int n)
{
    std::vector<QoVector3> v(n);
    const double golden = M_PI * (3.0 - sqrt(5.0));
    for (int i = 0; i < n; ++i) {
        const double z = 1.0 - (2.0 * i + 1.0) / n, rho = sqrt(1.0 - z * z), phi = golden * i;
        v[i][0] = r * rho * cos(phi);
        v[i][1] = r * rho * sin(phi);
        v[i][2] = r * z;
    }
    return v;
}

inline lsTransform at(double x, double y, double z)
{
    lsTransform t;
    t.setIdentity();
    t.setTranslation(lsVec3(x, y, z));
    return t;
}

/// The rotation by angle about the unit axis a (rows are the rotated frame's axes).
inline lsTransform rotation(const lsVec3& a, double angle)
{
    const double c = cos(angle), s = sin(angle), k = 1 - c;
    const double r[3][3] = {{c + a[0] * a[0] * k, a[0] * a[1] * k - a[2] * s, a[0] * a[2] * k + a[1] * s},
                            {a[1] * a[0] * k + a[2] * s, c + a[1] * a[1] * k, a[1] * a[2] * k - a[0] * s},
                            {a[2] * a[0] * k - a[1] * s, a[2] * a[1] * k + a[0] * s, c + a[2] * a[2] * k}};
    lsTransform t;
    t.setIdentity();
    for (int i = 0; i < 3; ++i)
        t.setAxis(i, lsVec3(r[i][0], r[i][1], r[i][2]));
    return t;
}

/// A random rotation with its origin in the cube of half side spread.
inline lsTransform randomPose(std::mt19937& rng, double spread)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    lsVec3 a(u(rng), u(rng), u(rng));
    a.normalize();
    lsTransform t = rotation(a, 3.14159 * u(rng));
    t.setTranslation(lsVec3(spread * u(rng), spread * u(rng), spread * u(rng)));
    return t;
}

inline std::vector<lsVec3> worldVertices(CnvPolyhedron* p, const lsTransform& t)
{
    std::vector<lsVec3> w;
    for (int i = 0; i < p->vertices.n; ++i)
        w.push_back(t.transform(lsVec3(p->vertices.head[i].position)));
    return w;
}

} // namespace gjktest

#endif
