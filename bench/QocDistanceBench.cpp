// Distance queries beside Bullet's GJK distance (btGjkPairDetector, margins 0 where the shape
// allows) on the same seeded poses, in the same run: box-box between two boxes, and a box, a
// cylinder and a sphere against one triangle. An iteration is a batch of calls; the "ratio"
// counter is our total time over Bullet's.

#include "QocBox.h"
#include "QocCylinder.h"
#include "QocFramework.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocPrimitiveDistance.h"
#include "QocPrimitiveTriangleDistance.h"
#include "QocSphere.h"

#include <benchmark/benchmark.h>

#include <string.h>
#include <vector>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#endif

#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

// Serves as the number of poses, the length of every vector below and the calls per batch given to
// compare, so one batch visits each pose once.
const int kCases = 256;

struct Pose {
    QoMatrix4 tm;
};

// One generator runs through the whole vector, so a seed and a spread fix all the poses: both
// libraries, and repeated runs of a benchmark, see the same sequence.
std::vector<Pose> poses(unsigned seed, double spread)
{
    std::mt19937 rng(seed);
    std::vector<Pose> out(kCases);
    for (Pose& p : out)
        randomPose(rng, p.tm, spread);
    return out;
}

// A model record placing g by tm, which must outlive it.
QocModel placedModel(QocGeometryID g, QoMatrix4 tm)
{
    QocModel m;
    // Every field but the geometry and the transform stays zero, so the models carry no padding
    // into the distance.
    memset(&m, 0, sizeof m);
    m.mGeometry = g;
    m.mGlobalTM = tm;
    return m;
}

#ifdef BRAKAN_BENCH_BULLET
// Keeps the last distance reported. Bullet's depth is signed, positive when the shapes are apart;
// if no point is reported, the distance stays 0.
struct ClosestResult : btDiscreteCollisionDetectorInterface::Result {
    double distance = 0.0;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override { distance = depth; }
};

// The simplex solver and the detector are built anew for each query, so no separating axis carries
// over from the pose before. The null argument is the penetration depth solver: EPA never runs
// here.
double gjkDistance(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb)
{
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(a, b, &simplex, nullptr);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    ClosestResult result;
    gjk.getClosestPoints(input, result, nullptr);
    return result.distance;
}
#endif

// The triangle of every case, in world coordinates, around the origin.
const QoReal kTri[3][3] = {{-1.5, -1.0, 0.2}, {1.8, -0.6, -0.1}, {-0.2, 1.7, 0.4}};

// Times ours, a callable taking a model, three vertex pointers and a result, over one triangle and
// kCases poses of g. The last parameter exists only with Bullet compiled in, so each caller needs
// the same #ifdef around its call.
template <class Ours>
void triangleBench(benchmark::State& state, QocGeometryID g, Ours ours
#ifdef BRAKAN_BENCH_BULLET
                   ,
                   btConvexShape* peerShape
#endif
)
{
    std::vector<Pose> ps = poses(7, 2.5);
    std::vector<QocModel> models;
    // Iterates by reference because the models refer to the matrices inside ps; a copied loop
    // variable would be gone before the first query.
    for (Pose& p : ps)
        models.push_back(placedModel(g, p.tm));
    // A writable copy, since the tests take non-const vertex pointers and kTri is const.
    QoReal v[3][3];
    memcpy(v, kTri, sizeof v);
    QoReal* tri[3] = {v[0], v[1], v[2]};
    double sink = 0.0;
    // Stays empty without Bullet, and compare then gets no peer to run.
    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    btTriangleShape triangle(btVector3(v[0][0], v[0][1], v[0][2]), btVector3(v[1][0], v[1][1], v[1][2]),
                             btVector3(v[2][0], v[2][1], v[2][2]));
    triangle.setMargin(0);
    std::vector<btTransform> bt;
    for (const Pose& p : ps)
        bt.push_back(toBullet(p.tm));
    // The triangle's vertices are already in world coordinates, so only the shape moves.
    btTransform id;
    id.setIdentity();
    peer = [&]() {
        for (int i = 0; i < kCases; ++i)
            sink += gjkDistance(peerShape, bt[i], &triangle, id);
    };
#endif
    compare(
        state, kCases,
        [&]() {
            for (int i = 0; i < kCases; ++i) {
                QocDistanceResult r = {};
                // The bound starts huge for each pose, so nothing carries over from the last one;
                // the box-box loop below leaves it at zero.
                r.distanceLB = 1e300;
                ours(&models[i], tri, r);
                sink += r.distanceLB;
            }
        },
        peer);
    benchmark::DoNotOptimize(sink);
}

void BM_QocBoxTriDist(benchmark::State& state)
{
    QocGeometryID box = QocBoxCreate(1.0, 0.8, 1.4);
#ifdef BRAKAN_BENCH_BULLET
    // Bullet takes half extents: 1.0 × 0.8 × 1.4 becomes 0.5, 0.4, 0.7. Setting the margin to 0
    // afterwards keeps the outer size, as Bullet adjusts its inner dimensions to match.
    btBoxShape peer(btVector3(0.5, 0.4, 0.7));
    peer.setMargin(0);
    triangleBench(state, box, boxTriDist2, &peer);
#else
    triangleBench(state, box, boxTriDist2);
#endif
    QocBoxDestroy(box);
}

void BM_QocCylinderTriDist(benchmark::State& state)
{
    QocGeometryID cyl = QocCylinderCreate(0.5, 1.4);
#ifdef BRAKAN_BENCH_BULLET
    // Radius 0.5 and height 1.4 give half extents of 0.5, 0.5 and 0.7 along z.
    btCylinderShapeZ peer(btVector3(0.5, 0.5, 0.7));
    peer.setMargin(0);
    triangleBench(state, cyl, cylinderTriDist2, &peer);
#else
    triangleBench(state, cyl, cylinderTriDist2);
#endif
    QocCylinderDestroy(cyl);
}

void BM_QocSphereTriDist(benchmark::State& state)
{
    QocGeometryID sphere = QocSphereCreate(0.6);
#ifdef BRAKAN_BENCH_BULLET
    // A sphere's margin is its radius in Bullet: the point-with-margin form GJK uses.
    btSphereShape peer(0.6);
    triangleBench(state, sphere, sphereTriDist2, &peer);
#else
    triangleBench(state, sphere, sphereTriDist2);
#endif
    QocSphereDestroy(sphere);
}

void BM_QocBoxBoxDist(benchmark::State& state)
{
    QocGeometryID a = QocBoxCreate(1.0, 0.8, 1.4), b = QocBoxCreate(0.6, 1.2, 0.9);
    // Different seeds keep the two boxes' poses independent.
    std::vector<Pose> pa = poses(11, 0.5), pb = poses(12, 4.0);
    std::vector<QocModel> ma, mb;
    for (int i = 0; i < kCases; ++i) {
        ma.push_back(placedModel(a, pa[i].tm));
        mb.push_back(placedModel(b, pb[i].tm));
    }
    // The pairs point into ma and mb, so both must be completely filled first: a later push_back
    // could reallocate them and leave the pointers dangling.
    std::vector<QocModelPair> pairs(kCases);
    for (int i = 0; i < kCases; ++i) {
        memset(&pairs[i], 0, sizeof(QocModelPair));
        pairs[i].model1 = &ma[i];
        pairs[i].model2 = &mb[i];
    }
    double sink = 0.0;
    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    btBoxShape sa(btVector3(0.5, 0.4, 0.7)), sb(btVector3(0.3, 0.6, 0.45));
    sa.setMargin(0);
    sb.setMargin(0);
    std::vector<btTransform> ta, tb;
    for (int i = 0; i < kCases; ++i) {
        ta.push_back(toBullet(pa[i].tm));
        tb.push_back(toBullet(pb[i].tm));
    }
    peer = [&]() {
        for (int i = 0; i < kCases; ++i)
            sink += gjkDistance(&sa, ta[i], &sb, tb[i]);
    };
#endif
    compare(
        state, kCases,
        [&]() {
            for (int i = 0; i < kCases; ++i) {
                QocDistanceResult r = {};
                boxBoxDist(&pairs[i], r);
                sink += r.distanceLB;
            }
        },
        peer);
    benchmark::DoNotOptimize(sink);
    // The models still refer to both boxes while compare runs, so they are destroyed only after
    // it.
    QocBoxDestroy(a);
    QocBoxDestroy(b);
}

} // namespace

BENCHMARK(BM_QocBoxBoxDist)->UseManualTime();
BENCHMARK(BM_QocBoxTriDist)->UseManualTime();
BENCHMARK(BM_QocCylinderTriDist)->UseManualTime();
BENCHMARK(BM_QocSphereTriDist)->UseManualTime();
