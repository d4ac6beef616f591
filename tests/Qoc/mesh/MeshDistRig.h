#ifndef TESTS_QOC_MESH_MESH_DIST_RIG_H
#define TESTS_QOC_MESH_MESH_DIST_RIG_H

// Fixtures of the mesh distance and penetration tests: the collision layer started with the
// distance functions registered, closed meshes whose surfaces are known (ellipsoids, a torus,
// boxes) tessellated to a given triangle count, models placed by transforms the test owns, and
// the exhaustive answers every search is checked against.

#include "MeshPairRig.h"

#include "QocModel.h"
#include "QocPathIntersect.h"
#include "QocPrimitiveTriangleDistance.h"
#include "QocTriangleMeshDistance.h"
#include "mesh/CxSODistTriTri.h"
#include "mesh/TriTriDist.h"

#include <float.h>

namespace meshtest {

/// The mesh layer's start plus the distance registrations, in the start-up's order.
inline void startDistanceLayer()
{
    startMeshLayer();
    QocTriangleMeshPrimitiveRegisterApproximateDistance();
    QocTriangleMeshPrimitiveRegisterDistance();
    QocTriangleMeshTriangleMeshRegisterApproximateDistance();
    QocTriangleMeshTriangleMeshRegisterDistance();
}

struct DistanceLayer {
    DistanceLayer() { startDistanceLayer(); }
    ~DistanceLayer() { QocTerm(); }
};

/// The ellipsoid of semi-axes (a, b, c) about centre as a closed UV mesh of 2·slices·(stacks − 1)
/// triangles wound outward.
inline void ellipsoidMesh(LinkedMesh& m, const lsVec3& axes, int slices, int stacks,
                          const lsVec3& centre = lsVec3(0, 0, 0))
{
    const int top = m.vertex(centre + lsVec3(0, 0, axes[2]));
    std::vector<int> ring;
    for (int k = 1; k < stacks; ++k) {
        const double th = M_PI * k / stacks;
        for (int s = 0; s < slices; ++s) {
            const double ph = 2 * M_PI * s / slices;
            ring.push_back(
                m.vertex(centre + lsVec3(axes[0] * sin(th) * cos(ph), axes[1] * sin(th) * sin(ph), axes[2] * cos(th))));
        }
    }
    const int bottom = m.vertex(centre + lsVec3(0, 0, -axes[2]));
    auto at = [&](int k, int s) { return ring[(k - 1) * slices + (s % slices)]; };
    for (int s = 0; s < slices; ++s) {
        outward(m, top, at(1, s), at(1, s + 1), centre);
        outward(m, bottom, at(stacks - 1, s + 1), at(stacks - 1, s), centre);
        for (int k = 1; k + 1 < stacks; ++k) {
            outward(m, at(k, s), at(k + 1, s), at(k + 1, s + 1), centre);
            outward(m, at(k, s), at(k + 1, s + 1), at(k, s + 1), centre);
        }
    }
}

/// The torus about the z axis, tube radius r at distance R, 2·U·V triangles.
inline void torusMesh(LinkedMesh& m, double R, double r, int U, int V)
{
    std::vector<int> v;
    for (int i = 0; i < U; ++i)
        for (int j = 0; j < V; ++j) {
            const double u = 2 * M_PI * i / U, w = 2 * M_PI * j / V;
            v.push_back(m.vertex(lsVec3((R + r * cos(w)) * cos(u), (R + r * cos(w)) * sin(u), r * sin(w))));
        }
    auto at = [&](int i, int j) { return v[(i % U) * V + (j % V)]; };
    for (int i = 0; i < U; ++i)
        for (int j = 0; j < V; ++j) {
            const double u = 2 * M_PI * (i + 0.5) / U;
            const lsVec3 tube(R * cos(u), R * sin(u), 0);
            outward(m, at(i, j), at(i + 1, j), at(i + 1, j + 1), tube);
            outward(m, at(i, j), at(i + 1, j + 1), at(i, j + 1), tube);
        }
}

/// A model over a geometry with a transform of the test's own.
struct PlacedModel {
    lsTransform tm;
    QocModel* model;
    explicit PlacedModel(QocGeometry* g, const lsTransform& t = identityFrame()) : tm(t), model(QocModelCreate(g))
    {
        QocModelSetTransformPtr(model, tm.m);
    }
    ~PlacedModel() { QocModelDestroy(model); }
    PlacedModel(const PlacedModel&) = delete;
    PlacedModel& operator=(const PlacedModel&) = delete;
    static lsTransform identityFrame()
    {
        lsTransform t;
        t.setIdentity();
        return t;
    }
};

/// A pair of two models.
inline QocModelPair makePair(QocModel* a, QocModel* b)
{
    QocModelPair p;
    memset(&p, 0, sizeof p);
    p.model1 = a;
    p.model2 = b;
    return p;
}

/// A result whose every field is marked, so that untouched fields show.
inline QocDistanceResult markedResult()
{
    QocDistanceResult r;
    memset(&r, 0, sizeof r);
    r.distanceLB = r.distanceUB = 12345.0;
    for (int c = 0; c < 3; ++c)
        r.point1[c] = r.point2[c] = 777.0;
    r.element1.tag = r.element2.tag = 99;
    return r;
}

/// A seeded rigid transform: a random turn and an origin within ±spread.
inline lsTransform randomFrame(std::mt19937& rng, double spread)
{
    std::uniform_real_distribution<double> u(-1, 1);
    lsVec3 axis(u(rng), u(rng), u(rng));
    axis = axis * (1.0 / axis.norm());
    return turnedFrame(axis, M_PI * u(rng), lsVec3(u(rng), u(rng), u(rng)) * spread);
}

/// The exact primitive-triangle distance of triangle t of mesh (placed by meshTM) to the
/// primitive model: the world triangle through the model form of the routines.
inline double primTriangleDistance(QocModel* prim, const LinkedMesh& m, const lsTransform& meshTM, int t)
{
    lsVec3 w[3];
    QoReal* tri[3];
    for (int k = 0; k < 3; ++k) {
        w[k] = meshTM.transform(m.corner(t, k));
        tri[k] = w[k].v;
    }
    QocDistanceResult r = markedResult();
    r.distanceLB = r.distanceUB = DBL_MAX;
    const QoI16 type = QocModelGetGeometry(prim)->mID;
    if (type == QocSphereGetTypeId())
        sphereTriDist2(prim, tri, r);
    else if (type == QocBoxGetTypeId())
        boxTriDist2(prim, tri, r);
    else
        cylinderTriDist2(prim, tri, r);
    return r.distanceLB;
}

/// The smallest distance over all triangles and the lowest index reaching it.
inline double allTrianglesMin(QocModel* prim, const LinkedMesh& m, const lsTransform& meshTM, int* best = nullptr)
{
    double d = DBL_MAX;
    for (int t = 0; t < m.count(); ++t) {
        const double s = primTriangleDistance(prim, m, meshTM, t);
        if (s < d) {
            d = s;
            if (best)
                *best = t;
        }
    }
    return d;
}

/// The world corners of triangle t.
inline void worldTriangle(const LinkedMesh& m, const lsTransform& tm, int t, lsVec3 v[3], lsVec3* n)
{
    for (int k = 0; k < 3; ++k)
        v[k] = tm.transform(m.corner(t, k));
    *n = tm.transformWithoutTranslate(m.normals[t]);
}

/// Distance from p to the world triangle t (dense barycentric sampling of its closest point
/// refined by the exact point-triangle projection on its plane and edges).
inline double pointTriangleDistance(const lsVec3& p, const lsVec3 v[3])
{
    const lsVec3 n = (v[1] - v[0]).cross(v[2] - v[0]);
    const lsVec3 q = p - n * ((p - v[0]).dot(n) / n.square_norm());
    bool inside = true;
    for (int k = 0; k < 3; ++k)
        inside = inside && (v[(k + 1) % 3] - v[k]).cross(q - v[k]).dot(n) >= 0;
    if (inside)
        return (p - q).norm();
    double d = DBL_MAX;
    for (int k = 0; k < 3; ++k) {
        const lsVec3 a = v[k], e = v[(k + 1) % 3] - v[k];
        double s = (p - a).dot(e) / e.square_norm();
        s = s < 0 ? 0 : (s > 1 ? 1 : s);
        d = std::min(d, (p - (a + e * s)).norm());
    }
    return d;
}

/// Calls fn(u, nu, v, nv) for every pair of world triangles of two placed meshes.
template <class Fn>
inline void forAllTrianglePairs(const LinkedMesh& a, const lsTransform& ta, const LinkedMesh& b, const lsTransform& tb,
                                Fn fn)
{
    for (int i = 0; i < a.count(); ++i) {
        lsVec3 u[3], nu;
        worldTriangle(a, ta, i, u, &nu);
        for (int j = 0; j < b.count(); ++j) {
            lsVec3 v[3], nv;
            worldTriangle(b, tb, j, v, &nv);
            fn(u, nu, v, nv);
        }
    }
}

/// The all-pairs triangle-triangle minimum of two placed meshes.
inline double allPairsTriTri(const LinkedMesh& a, const lsTransform& ta, const LinkedMesh& b, const lsTransform& tb)
{
    double d = DBL_MAX;
    forAllTrianglePairs(a, ta, b, tb, [&](const lsVec3* u, const lsVec3& nu, const lsVec3* v, const lsVec3& nv) {
        TriTriDist dist(&u[0], &u[1], &u[2], &v[0], &v[1], &v[2], &nu, &nv);
        d = std::min(d, dist.getMinDist());
    });
    return d;
}

/// The all-pairs directional separation minimum along the world unit direction.
inline double allPairsDirectional(const LinkedMesh& a, const lsTransform& ta, const LinkedMesh& b,
                                  const lsTransform& tb, const lsVec3& dir)
{
    double d = DBL_MAX;
    forAllTrianglePairs(a, ta, b, tb, [&](const lsVec3* u, const lsVec3& nu, const lsVec3* v, const lsVec3& nv) {
        CxSODistTriTri dist(&u[0], &u[1], &u[2], &v[0], &v[1], &v[2], &nu, &nv, &dir);
        if (dist.process())
            d = std::min(d, dist.dist);
    });
    return d;
}

} // namespace meshtest

#endif
