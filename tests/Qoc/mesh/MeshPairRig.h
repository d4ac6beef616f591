#ifndef TESTS_QOC_MESH_MESH_PAIR_RIG_H
#define TESTS_QOC_MESH_MESH_PAIR_RIG_H

// The mesh-primitive fixtures: the collision layer started as the universe starts it, the
// floor, the closed box and the seeded terrain as linked meshes (each also built turned and
// moved, with its vertices turned back, so that the world geometry is the same), and a pair
// of models with a result, a contact pool and a request as the bridge hands them over.

#include "MeshFixtures.h"

#include "QoPool.h"
#include "QocConvexMesh.h"
#include "QocFramework.h"
#include "QocInteractions.h"
#include "QocModelPair.h"
#include "QocPrimitives.h"
#include "QocRequest.h"
#include "QocTriangleMesh.h"
#include "math/lsTransform.h"
#include "mesh/IxTriangleMeshPrimitives.h"

#include <string.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace meshtest {

/// The collision layer's start for the primitive, convex and mesh kinds, in the universe's order.
inline void startMeshLayer()
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    QocTriangleMeshRegisterType();
    QocConvexMeshRegisterType();
    QocTriangleMeshConvexMeshRegisterInteraction();
    QocPrimitivesRegisterInteractions();
    QocConvexMeshPrimitivesRegisterInteractions();
    QocTriangleMeshPrimitivesRegisterInteractions();
    QocTriangleMeshCapsuleRegisterInteraction();
}

/// A rigid transform from a turn of angle about the unit axis and an origin.
inline lsTransform turnedFrame(const lsVec3& axis, double angle, const lsVec3& origin)
{
    lsTransform t;
    t.setIdentity();
    const lsVec3 e[3] = {lsVec3(1, 0, 0), lsVec3(0, 1, 0), lsVec3(0, 0, 1)};
    for (int i = 0; i < 3; ++i) {
        const lsVec3& v = e[i];
        t.setAxis(i, v * cos(angle) + axis.cross(v) * sin(angle) + axis * (axis.dot(v) * (1 - cos(angle))));
    }
    t.setTranslation(origin);
    return t;
}

/// The frame a mesh's vertices are turned back into: identity, or turned and moved.
inline lsTransform meshFrame(bool turned)
{
    if (!turned) {
        lsTransform t;
        t.setIdentity();
        return t;
    }
    return turnedFrame(lsVec3(1, 2, 3).normalized(), 0.7, lsVec3(0.3, -1.2, 0.45));
}

/// A mesh whose world vertices are given: each is stored as frame⁻¹ applied to it.
struct WorldMesh {
    LinkedMesh m;
    lsTransform frame;
    explicit WorldMesh(bool turned) : frame(meshFrame(turned)) {}
    int vertex(const lsVec3& world) { return m.vertex(frame.inverseTransform(world)); }
    void triangle(int a, int b, int c) { m.triangle(a, b, c); }
    /// Links and builds.
    CxTriangleMesh* build()
    {
        CxTriangleMesh* mesh = m.link();
        CxTriangleMeshBuild(mesh);
        return mesh;
    }
    QocGeometry* geometry() { return &m.mesh->m_g; }
};

/// The floor: two triangles over |x|, |y| ≤ 5 at z = 0, normal +z, sharing the diagonal from
/// (−5, −5) to (5, 5): triangle 0 below it (y < x), triangle 1 above.
inline void floorMesh(WorldMesh& w)
{
    const int a = w.vertex(lsVec3(-5, -5, 0)), b = w.vertex(lsVec3(5, -5, 0)), c = w.vertex(lsVec3(5, 5, 0)),
              d = w.vertex(lsVec3(-5, 5, 0));
    w.triangle(a, b, c);
    w.triangle(a, c, d);
    w.build();
}

/// The closed box [lo, hi] of 12 triangles wound outward.
inline void boxMesh(WorldMesh& w, const lsVec3& lo, const lsVec3& hi)
{
    int v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = w.vertex(lsVec3(i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]));
    const lsVec3 inside = w.frame.inverseTransform((lo + hi) * 0.5);
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        outward(w.m, v[f[0]], v[f[1]], v[f[2]], inside);
        outward(w.m, v[f[0]], v[f[2]], v[f[3]], inside);
    }
    w.build();
}

/// The terrain's height at (x, y): gentle waves.
inline double terrainHeight(double x, double y) { return 0.25 * sin(0.9 * x) * cos(0.7 * y) + 0.05 * sin(3.1 * x + y); }

/// The seeded terrain: 50 × 50 cells of 0.2 m over [−5, 5]², two triangles each (5,000), the
/// heights of terrainHeight times waves plus seeded noise of ±0.02 m.
inline void terrainMesh(WorldMesh& w, unsigned seed = 5, double waves = 1.0)
{
    const int n = 50;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-0.02, 0.02);
    std::vector<int> id((n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double x = -5 + 0.2 * i, y = -5 + 0.2 * j;
            id[j * (n + 1) + i] = w.vertex(lsVec3(x, y, waves * terrainHeight(x, y) + noise(rng)));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = id[j * (n + 1) + i], b = id[j * (n + 1) + i + 1], c = id[(j + 1) * (n + 1) + i + 1],
                      d = id[(j + 1) * (n + 1) + i];
            w.triangle(a, b, c);
            w.triangle(a, c, d);
        }
    w.build();
}

/// The world corners of triangle t of the mesh.
inline void worldCorners(const WorldMesh& w, int t, lsVec3 out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = w.frame.transform(w.m.corner(t, k));
}

/// Two models, their pair and a result with a pool, as the bridge hands them to a pair test;
/// model 1 the mesh, placed by meshTM.
struct PairRig {
    QocModel m1, m2;
    QoMatrix4 tm1, tm2;
    QocModelPair pair;
    QocRequest request;
    QoPool pool;
    std::vector<QocContact> contacts;
    QocIntersectResult result;

    PairRig(QocGeometry* mesh, const lsTransform& meshTM, QocGeometry* primitive, const lsTransform& primitiveTM,
            int capacity = 64)
        : contacts((size_t)capacity)
    {
        memset(&m1, 0, sizeof m1);
        memset(&m2, 0, sizeof m2);
        memcpy(tm1, meshTM.m, sizeof tm1);
        memcpy(tm2, primitiveTM.m, sizeof tm2);
        m1.mGeometry = mesh, m1.mGlobalTM = tm1;
        m2.mGeometry = primitive, m2.mGlobalTM = tm2;
        m1.linearVelocity = m1.angularVelocity = m2.linearVelocity = m2.angularVelocity = QocDefault0Velocity;
        QocModelPairReset(&pair, &m1, &m2);
        QocRequestInit(&request);
        pair.request = &request;
        QoPoolInit(&pool, 1, 1000 * (int)sizeof(QocContact), 4);
        clear();
    }
    ~PairRig() { QoPoolTerm(&pool); }
    PairRig(const PairRig&) = delete;
    PairRig& operator=(const PairRig&) = delete;

    void clear()
    {
        memset(&result, 0, sizeof result);
        result.pair = &pair;
        result.contacts = contacts.data();
        result.contactMaxCount = contacts.size();
        result.contactPool = &pool;
    }
    void placePrimitive(const lsTransform& t) { memcpy(tm2, t.m, sizeof tm2); }
    /// Runs the intersect function on a cleared result.
    int run(QocIntersectFn fn)
    {
        clear();
        return fn(&pair, &result);
    }
    const QocContact& contact(int i) const { return contacts[(size_t)i]; }
    double deepest() const
    {
        double d = 1e300;
        for (int i = 0; i < result.contactCount; ++i)
            d = std::min(d, contacts[(size_t)i].separation);
        return d;
    }
};

/// A convex block of half extents (x, y, z) about its origin, as a hull of its corners.
inline QocGeometry* blockHull(double x, double y, double z)
{
    QoReal corners[8][3];
    for (int i = 0; i < 8; ++i) {
        corners[i][0] = i & 1 ? x : -x;
        corners[i][1] = i & 2 ? y : -y;
        corners[i][2] = i & 4 ? z : -z;
    }
    return QocConvexMeshCreateHull(corners, 8, 0.0);
}

/// A test with the mesh layer started and the geometries it keeps destroyed afterwards.
template <class Base> class MeshLayerTestOf : public Base {
protected:
    void SetUp() override { startMeshLayer(); }
    void TearDown() override
    {
        for (QocGeometry* g : owned)
            QocGeometryDestroy(g);
        QocTerm();
    }
    QocGeometry* keep(QocGeometry* g)
    {
        owned.push_back(g);
        return g;
    }
    std::vector<QocGeometry*> owned;
};

/// A model of the mesh under its frame, for the rays.
struct MeshModel {
    QocModel model;
    QoMatrix4 tm;
    explicit MeshModel(WorldMesh& w)
    {
        memset(&model, 0, sizeof model);
        memcpy(tm, w.frame.m, sizeof tm);
        model.mGeometry = w.geometry();
        model.mGlobalTM = tm;
    }
};

/// A primitive, where it is placed, and the member that tests the mesh against it.
struct PlacedMember {
    QocGeometry* g;
    lsTransform at;
    QocIntersectFn fn;
};

/// routine(result, triangle) on every triangle of the mesh in world coordinates (with the
/// neighbour angles when angles), into buffer: the raw contacts of a descent that prunes
/// nothing. Returns the result's count.
template <class Routine>
int everyTriangle(const WorldMesh& w, QocModelPair* pair, std::vector<QocContact>& buffer, bool angles, Routine routine)
{
    QocIntersectResult raw;
    memset(&raw, 0, sizeof raw);
    raw.pair = pair;
    raw.contacts = buffer.data();
    raw.contactMaxCount = buffer.size();
    for (int t = 0; t < w.m.count(); ++t) {
        IxLeafTriangle leaf;
        IxLoadLeafTriangle(leaf, w.m.mesh, t, &w.frame, angles);
        routine(&raw, leaf.tri);
    }
    return raw.contactCount;
}

/// A primitive placed at origin with the identity rotation.
inline lsTransform placedAt(const lsVec3& origin)
{
    lsTransform t;
    t.setIdentity();
    t.setTranslation(origin);
    return t;
}

} // namespace meshtest

#endif
