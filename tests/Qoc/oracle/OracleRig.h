#ifndef TESTS_QOC_ORACLE_ORACLE_RIG_H
#define TESTS_QOC_ORACLE_ORACLE_RIG_H

// The oracle's shapes made into the library's geometries and into Bullet's, the collision layer
// started as the universe starts it, seeded poses of the families real scenes are full of, and
// a pair run through the interaction table with its contacts read in the caller's order.

#include "OracleShapes.h"

#include "QoPool.h"
#include "QocConvexMesh.h"
#include "QocFramework.h"
#include "QocInteractions.h"
#include "QocModelPair.h"
#include "QocPrimitives.h"
#include "QocRGHeightField.h"
#include "QocTriangleList.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <string.h>

#include <memory>
#include <random>
#include <vector>

namespace oracle {

/// The collision layer's start for the primitive and convex kinds, in the universe's order.
inline void startLayer()
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    QocConvexMeshRegisterType();
    QocRGHeightFieldRegisterType();
    QocTriangleListLineSegmentRegisterInteraction();
    QocPrimitivesRegisterInteractions();
    QocHolesPrimitivesRegisterInteractions();
    QocCapsulePrimitiveRegisterInteraction();
    QocConvexMeshTriangleListRegisterInteraction();
    QocConvexMeshPrimitivesRegisterInteractions();
    QocCapsuleConvexMeshRegisterInteraction();
}

/// The library's geometry for the shape.
inline QocGeometryID makeGeometry(const Shape& s)
{
    if (s.cavity)
        return s.kind == kSphere ? QocSphereHoleCreate(s.a)
               : s.kind == kBox  ? QocBoxHoleCreate(2 * s.a, 2 * s.b, 2 * s.c)
                                 : QocCylinderHoleCreate(s.a, 2 * s.c);
    switch (s.kind) {
    case kSphere: return QocSphereCreate(s.a);
    case kBox: return QocBoxCreate(2 * s.a, 2 * s.b, 2 * s.c);
    case kCapsule: return QocCapsuleCreate(s.a, 2 * s.c);
    case kCylinder: return QocCylinderCreate(s.a, 2 * s.c);
    case kCone: return QocConeCreatePointed(s.c, s.a);
    case kHull: {
        std::vector<QoReal> xyz;
        for (const V3& v : s.verts)
            xyz.insert(xyz.end(), {v.x, v.y, v.z});
        return QocConvexMeshCreateHull((QoVector3*)xyz.data(), (int)s.verts.size(), 0.0);
    }
    default: return QocPlaneCreate();
    }
}

inline void identity(QoMatrix4 tm)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            tm[i][j] = i == j ? 1.0 : 0.0;
}
inline void setAxes(QoMatrix4 tm, V3 x, V3 y, V3 z)
{
    const V3 r[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        tm[i][0] = r[i].x, tm[i][1] = r[i].y, tm[i][2] = r[i].z;
}
inline void setOrigin(QoMatrix4 tm, V3 o) { tm[3][0] = o.x, tm[3][1] = o.y, tm[3][2] = o.z; }

/// A uniformly random rotation (from a random unit quaternion).
inline void randomRotation(std::mt19937& rng, QoMatrix4 tm)
{
    std::normal_distribution<double> g(0, 1);
    double w = g(rng), x = g(rng), y = g(rng), z = g(rng);
    const double l = sqrt(w * w + x * x + y * y + z * z);
    w /= l, x /= l, y /= l, z /= l;
    setAxes(tm, v3(1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)),
            v3(2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)),
            v3(2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)));
}
/// One of the 24 rotations that map the coordinate axes onto coordinate axes.
inline void alignedRotation(std::mt19937& rng, QoMatrix4 tm)
{
    const V3 e[3] = {v3(1, 0, 0), v3(0, 1, 0), v3(0, 0, 1)};
    const int i = (int)(rng() % 3), j = (i + 1 + (int)(rng() % 2)) % 3;
    const V3 x = double(rng() % 2 ? 1 : -1) * e[i], y = double(rng() % 2 ? 1 : -1) * e[j];
    setAxes(tm, x, y, cross(x, y));
}
/// The rotation tm followed by a turn of angle t about the world unit axis u.
inline void turn(QoMatrix4 tm, V3 u, double t)
{
    V3 r[3];
    for (int i = 0; i < 3; ++i) {
        const V3 v = v3(tm[i][0], tm[i][1], tm[i][2]);
        r[i] = cos(t) * v + sin(t) * cross(u, v) + (1 - cos(t)) * dot(u, v) * u;
    }
    setAxes(tm, r[0], r[1], r[2]);
}

/// Moves b along the least-penetration direction until the pair's signed distance is target.
inline double placeAt(const Shape& a, Shape& b, double target)
{
    double sd = 0;
    for (int it = 0; it < 6; ++it) {
        V3 n;
        sd = signedDistance(a, b, n);
        if (fabs(sd - target) <= 1e-13 * std::max(a.size(), b.size()))
            break;
        setOrigin(b.tm, b.origin() + (sd - target) * n);
    }
    return sd;
}

/// Bullet's shape for s (null for the plane), with no margin beyond the shape itself.
inline std::unique_ptr<btConvexShape> bulletShape(const Shape& s, btTransform& local)
{
    local.setIdentity();
    std::unique_ptr<btConvexShape> shape;
    switch (s.kind) {
    case kSphere: return std::unique_ptr<btConvexShape>(new btSphereShape(s.a));
    case kBox: shape.reset(new btBoxShape(btVector3(s.a, s.b, s.c))); break;
    case kCapsule: return std::unique_ptr<btConvexShape>(new btCapsuleShapeZ(s.a, 2 * s.c));
    case kCylinder: shape.reset(new btCylinderShapeZ(btVector3(s.a, s.a, s.c))); break;
    case kCone:
        // Bullet's cone is centred half-way up; ours has its origin a quarter up.
        local.setOrigin(btVector3(0, 0, 0.25 * s.c));
        shape.reset(new btConeShapeZ(s.a, s.c));
        break;
    case kHull: {
        auto* hull = new btConvexHullShape();
        for (const V3& v : s.verts)
            hull->addPoint(btVector3(v.x, v.y, v.z), false);
        hull->recalcLocalAabb();
        shape.reset(hull);
        break;
    }
    default: return nullptr;
    }
    shape->setMargin(0);
    return shape;
}

inline btTransform bulletTransform(const Shape& s, const btTransform& local)
{
    btMatrix3x3 basis(s.tm[0][0], s.tm[1][0], s.tm[2][0], s.tm[0][1], s.tm[1][1], s.tm[2][1], s.tm[0][2], s.tm[1][2],
                      s.tm[2][2]);
    return btTransform(basis, btVector3(s.tm[3][0], s.tm[3][1], s.tm[3][2])) * local;
}

/// Bullet's signed distance of a and b by GJK with EPA; false when Bullet has no answer.
inline bool bulletSignedDistance(const Shape& a, const Shape& b, double& sd)
{
    btTransform la, lb;
    std::unique_ptr<btConvexShape> sa = bulletShape(a, la), sb = bulletShape(b, lb);
    if (!sa || !sb)
        return false;
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(sa.get(), sb.get(), &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = bulletTransform(a, la);
    input.m_transformB = bulletTransform(b, lb);
    btPointCollector out;
    gjk.getClosestPoints(input, out, nullptr);
    if (!out.m_hasResult)
        return false;
    sd = out.m_distance;
    return true;
}

/// One contact read in the caller's order: the normal from the caller's second shape towards
/// its first, the position, the separation, whether the caller's first shape is the contact's
/// model 1, and whether the contact is a crossing of the two surfaces (surface index −1).
struct Seen {
    V3 position, normal;
    double separation;
    bool firstIsModel1;
    bool crossing;
};

/// What the library answers for the pair (a, b), started through the table as the bridge
/// starts it: the touch flag and the contacts.
struct Answer {
    int touch = 0;
    std::vector<Seen> contacts;
    /// The contact of least separation, or null.
    const Seen* deepest() const { return deepestAbove(-HUGE_VAL); }
    /// The contact of least separation leaving out crossings deeper than floor, or null.
    const Seen* deepestAbove(double floor) const
    {
        const Seen* best = nullptr;
        for (const Seen& c : contacts)
            if (!(c.crossing && c.separation < floor) && (!best || c.separation < best->separation))
                best = &c;
        return best;
    }
};

/// Runs the geometries ga and gb placed by tmA and tmB with each model's contact tolerance half
/// of pairTolerance; false when the table has no intersect function for the two kinds.
inline bool runGeometries(QocGeometryID ga, QoMatrix4Ptr tmA, QocGeometryID gb, QoMatrix4Ptr tmB, double pairTolerance,
                          Answer& answer)
{
    QocModel ma, mb;
    memset(&ma, 0, sizeof ma);
    memset(&mb, 0, sizeof mb);
    ma.mGeometry = ga, ma.mGlobalTM = tmA, ma.mPadding = 0.5 * pairTolerance;
    mb.mGeometry = gb, mb.mGlobalTM = tmB, mb.mPadding = 0.5 * pairTolerance;
    ma.linearVelocity = ma.angularVelocity = mb.linearVelocity = mb.angularVelocity = QocDefault0Velocity;
    QocModelPair pair;
    QocModelPairReset(&pair, &ma, &mb);
    QocRequest request;
    QocRequestInit(&request);
    request.contactMaxCount = 16;
    QocHelloWithRequest(&pair, &request);
    const bool registered = pair.m_intersectFn != nullptr;
    if (registered) {
        QocContact contacts[64];
        std::vector<QocUserTriangle> scratchBuffer(64);
        QocTriangleList* scratch = (QocTriangleList*)QocTriangleListCreate(0, 0, 0, nullptr);
        QocTriangleListSetList(&scratch->m_g, scratchBuffer.data(), 0, (int)scratchBuffer.size());
        QoPool pool;
        QoPoolInit(&pool, 1, 1000 * (int)sizeof(QocContact), 8);
        QocIntersectResult result;
        memset(&result, 0, sizeof result);
        result.contacts = contacts;
        result.contactMaxCount = 64;
        result.contactPool = &pool;
        result.userTriangleList = scratch;
        QocIntersect(&pair, &result);
        answer.touch = result.touch;
        for (int i = 0; i < result.contactCount; ++i) {
            const QocContact& c = contacts[i];
            const bool first = c.model1 == &ma;
            const V3 n = v3(c.normal);
            answer.contacts.push_back({v3(c.position), first ? n : -n, c.separation, first, c.surfaceIndex == -1});
        }
        QoPoolTerm(&pool);
        QocGeometryDestroy(&scratch->m_g);
    }
    QocGoodbye(&pair);
    return registered;
}

/// Runs the pair (a, b) as runGeometries does, on the library's geometries of the shapes.
inline bool runPair(const Shape& a, const Shape& b, double pairTolerance, Answer& answer)
{
    Shape sa = a, sb = b;
    QocGeometryID ga = makeGeometry(sa), gb = makeGeometry(sb);
    const bool registered = runGeometries(ga, sa.tm, gb, sb.tm, pairTolerance, answer);
    QocGeometryDestroy(ga);
    QocGeometryDestroy(gb);
    return registered;
}

} // namespace oracle

#endif
