// The cone's touch tests and ray beside Bullet on btConeShapeZ (btGjkPairDetector;
// btCollisionWorld::rayTestSingle) on the same seeded poses, and the box hole with a box and
// with a cylinder at an open face (the rim searches), which Bullet has no counterpart for,
// against the library's own box-box test on the same boxes. The "ratio" counter is our total
// time over the peer's.

#include "QocBoxCapsulePairs.h"
#include "QocBoxHolePairs.h"
#include "QocConePairs.h"
#include "QocFramework.h"
#include "QocPrimitives.h"
#include "QocRequest.h"

#include <benchmark/benchmark.h>

#include <string.h>
#include <vector>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#endif

#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

const int kPoses = 256;
const double kConeLength = 2.0, kConeRadius = 0.6;

/// Two models on the given geometries, unpadded, a request with room for 8 contacts.
struct Models : OurPair {
    Models(QocGeometryID g1, QocGeometryID g2) : OurPair(g1, g2, 8, 0.0) { request.contactMaxCount = 8; }
};

void start()
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
}

/// Seeded poses of model 2 around model 1 at the origin.
std::vector<std::vector<QoReal>> poses(double spread)
{
    std::mt19937 rng(34);
    std::vector<std::vector<QoReal>> out(kPoses, std::vector<QoReal>(16));
    for (auto& p : out)
        randomPose(rng, (QoVector4*)p.data(), spread);
    return out;
}

#ifdef BRAKAN_BENCH_BULLET
/// Bullet's cone is centred at half its height; ours at a quarter of its length above the base.
btTransform bulletCone(const QoMatrix4 tm)
{
    btTransform t = toBullet(tm);
    t.setOrigin(t.getOrigin() + t.getBasis().getColumn(2) * (0.25 * kConeLength));
    return t;
}

struct TouchResult : btDiscreteCollisionDetectorInterface::Result {
    bool touch = false;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override { touch = touch || depth <= 0; }
};
#endif

/// A cone (model 1) against the other shape over the seeded poses; peerKind 0 a box, 1 a cone.
void coneTouch(benchmark::State& state, QocGeometryID other, int (*fn)(QocModelPair*, QocIntersectResult*),
               int peerKind)
{
    start();
    Models m(QocConeCreatePointed(kConeLength, kConeRadius), other);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.tm1[i][j] = i == j ? 1.0 : 0.0;
    const auto ps = poses(1.6);
    int touches = 0;
    const auto run = [&] {
        for (const auto& p : ps) {
            memcpy(m.tm2, p.data(), sizeof m.tm2);
            touches += fn(&m.p, &m.result);
        }
    };
#ifdef BRAKAN_BENCH_BULLET
    btConeShapeZ cone(kConeRadius, kConeLength);
    btConeShapeZ cone2(kConeRadius, kConeLength);
    btBoxShape box(btVector3(0.5, 0.5, 0.5));
    cone.setMargin(0);
    cone2.setMargin(0);
    box.setMargin(0);
    btConvexShape* shapeB = peerKind == 0 ? (btConvexShape*)&box : (btConvexShape*)&cone2;
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    std::vector<btTransform> tb(kPoses);
    for (int i = 0; i < kPoses; ++i)
        tb[i] = peerKind == 0 ? toBullet((QoVector4*)ps[i].data()) : bulletCone((QoVector4*)ps[i].data());
    const btTransform ta = bulletCone(m.tm1);
    int peerTouches = 0;
    const auto peer = [&] {
        for (int i = 0; i < kPoses; ++i) {
            btGjkPairDetector gjk(&cone, shapeB, &simplex, &epa);
            btGjkPairDetector::ClosestPointInput in;
            in.m_transformA = ta;
            in.m_transformB = tb[i];
            TouchResult out;
            gjk.getClosestPoints(in, out, nullptr);
            peerTouches += out.touch;
        }
    };
    compare(state, kPoses, run, peer);
    state.counters["peerTouches"] = peerTouches / (double)state.iterations();
#else
    (void)peerKind;
    compare(state, kPoses, run, nullptr);
#endif
    state.counters["touches"] = touches / (double)state.iterations();
}

void BM_QocConeBoxTouch(benchmark::State& state) { coneTouch(state, QocBoxCreate(1, 1, 1), QocConeBoxIntersect, 0); }
BENCHMARK(BM_QocConeBoxTouch)->UseManualTime();

void BM_QocConeConeTouch(benchmark::State& state)
{
    coneTouch(state, QocConeCreatePointed(kConeLength, kConeRadius), QocConeConeIntersect, 1);
}
BENCHMARK(BM_QocConeConeTouch)->UseManualTime();

void BM_QocConeRay(benchmark::State& state)
{
    start();
    QoMatrix4 tm;
    std::mt19937 poseRng(7);
    randomPose(poseRng, tm, 0.0);
    QocGeometryID g = QocConeCreatePointed(kConeLength, kConeRadius);
    QocModel m;
    memset(&m, 0, sizeof m);
    m.mGeometry = g;
    m.mGlobalTM = tm;
    std::mt19937 rng(34);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    std::vector<std::vector<QoReal>> segs(kPoses, std::vector<QoReal>(6));
    for (auto& s : segs)
        for (double& v : s)
            v = u(rng);
    QocLineSegIntersectResult r = {};
    const auto run = [&] {
        for (auto& s : segs)
            benchmark::DoNotOptimize(IxConeLineSegment(&m, s.data(), s.data() + 3, &r, nullptr));
    };
#ifdef BRAKAN_BENCH_BULLET
    btConeShapeZ shape(kConeRadius, kConeLength);
    shape.setMargin(0);
    btCollisionObject object;
    object.setCollisionShape(&shape);
    const btTransform pose = bulletCone(tm);
    object.setWorldTransform(pose);
    const auto peer = [&] {
        for (auto& s : segs) {
            const btVector3 a(s[0], s[1], s[2]), b(s[3], s[4], s[5]);
            btCollisionWorld::ClosestRayResultCallback cb(a, b);
            btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), a),
                                            btTransform(btMatrix3x3::getIdentity(), b), &object, &shape, pose, cb);
            benchmark::DoNotOptimize(cb.m_closestHitFraction);
        }
    };
    compare(state, kPoses, run, peer);
#else
    compare(state, kPoses, run, nullptr);
#endif
    QocGeometryDestroy(g);
}
BENCHMARK(BM_QocConeRay)->UseManualTime();

/// The box hole (half extents 1, +z removed) with model 2 sticking out of the opening past the
/// +x rim, against the library's box-box test of a box of the hole's size and the same model-2
/// box (for the cylinder, its bounding box) in the same poses.
void holeAtRim(benchmark::State& state, QocGeometryID shape, int (*fn)(QocModelPair*, QocIntersectResult*))
{
    start();
    QocGeometryID hole = QocBoxHoleCreate(2, 2, 2);
    ((QocBoxHole*)hole)->mFlags = 1u << 2;
    Models m(hole, shape);
    Models bb(QocBoxCreate(2, 2, 2), QocBoxCreate(0.6, 0.6, 1.0));
    std::mt19937 rng(34);
    std::uniform_real_distribution<double> tilt(-0.3, 0.3);
    std::vector<std::vector<QoReal>> ps(kPoses, std::vector<QoReal>(16));
    for (auto& p : ps) {
        QoVector4* tm = (QoVector4*)p.data();
        randomPose(rng, tm, 0.0);
        // A small tilt about y: rows of a rotation by a about y.
        const double a = tilt(rng), c = cos(a), s = sin(a);
        const double R[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                tm[i][j] = R[i][j];
        tm[3][0] = 0.85 + 0.1 * tilt(rng);
        tm[3][1] = tilt(rng);
        tm[3][2] = 1.1 + 0.2 * tilt(rng);
    }
    for (Models* x : {&m, &bb})
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                x->tm1[i][j] = i == j ? 1.0 : 0.0;
    int contacts = 0;
    const auto run = [&] {
        for (const auto& p : ps) {
            memcpy(m.tm2, p.data(), sizeof m.tm2);
            fn(&m.p, &m.result);
            contacts += m.result.contactCount;
        }
    };
    const auto peer = [&] {
        for (const auto& p : ps) {
            memcpy(bb.tm2, p.data(), sizeof bb.tm2);
            benchmark::DoNotOptimize(QocBoxBoxIntersect(&bb.p, &bb.result));
        }
    };
    compare(state, kPoses, run, peer);
    state.counters["contacts"] = contacts / (double)state.iterations() / kPoses;
}

void BM_QocBoxHoleBoxAtRim(benchmark::State& state)
{
    holeAtRim(state, QocBoxCreate(0.6, 0.6, 1.0), QocBoxHoleBoxIntersect);
}
BENCHMARK(BM_QocBoxHoleBoxAtRim)->UseManualTime();

void BM_QocBoxHoleCylinderAtRim(benchmark::State& state)
{
    holeAtRim(state, QocCylinderCreate(0.3, 1.0), QocBoxHoleCylinderIntersect);
}
BENCHMARK(BM_QocBoxHoleCylinderAtRim)->UseManualTime();

} // namespace
