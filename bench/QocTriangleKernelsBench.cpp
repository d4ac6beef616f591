// The box and cylinder triangle kernels beside Bullet's GJK with its EPA penetration depth
// (btGjkPairDetector with btGjkEpaPenetrationDepthSolver) on a btBoxShape or btCylinderShapeZ
// and a btTriangleShape, on the same seeded poses in the same run. Ours includes taking the
// triangle into the shape's frame. The "ratio" counter is our total time over Bullet's.

#include "math/CxTriangleNE.h"
#include "math/QocBoxTriangle.h"
#include "math/QocCylinderTriangle.h"
#include "math/lsTransform.h"
#include "QocBox.h"
#include "QocTriangleList.h"
#include "QocTriangleListPairs.h"

#include <array>
#include <math.h>

#include <benchmark/benchmark.h>

#include <string.h>
#include <vector>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#endif

#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

const int kCases = 256;
// This one triangle stays put in world space while the poses move the shape around it. Our kernel
// and Bullet's detector both start from these vertices, so a change here alters both sides alike.
const QoReal kTri[3][3] = {{-1.5, -1.0, 0.2}, {1.8, -0.6, -0.1}, {-0.2, 1.7, 0.4}};

#ifdef BRAKAN_BENCH_BULLET
// Keeps the last depth the detector reports. A detector that reports no contact leaves depth at 0,
// so that pose adds nothing to the peer's sum.
struct DepthResult : btDiscreteCollisionDetectorInterface::Result {
    double depth = 0.0;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar d) override { depth = d; }
};
#endif

// Runs ours(localTriangle) per pose against the peer shape's GJK-EPA on the same pose.
template <class Ours>
void kernelBench(benchmark::State& state, Ours ours
#ifdef BRAKAN_BENCH_BULLET
                 ,
                 btConvexShape* peerShape
#endif
)
{
    // The fixed seed gives the box and the cylinder benchmark the same 256 poses, and repeats them
    // from run to run.
    std::mt19937 rng(11);
    std::vector<lsTransform> poses(kCases);
    for (lsTransform& p : poses) {
        QoMatrix4 tm;
        randomPose(rng, tm, 1.2);
        // The pose is copied out of tm, which lives for one turn of the loop only.
        p = lsTransformFrom(tm);
    }
    double sink = 0.0;
    // Stays empty without Bullet and is handed to compare() that way.
    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    btTriangleShape triangle(btVector3(kTri[0][0], kTri[0][1], kTri[0][2]),
                             btVector3(kTri[1][0], kTri[1][1], kTri[1][2]),
                             btVector3(kTri[2][0], kTri[2][1], kTri[2][2]));
    // Bullet would otherwise pad the triangle with its default collision margin and measure a
    // thicker shape than our kernel does.
    triangle.setMargin(0);
    std::vector<btTransform> bt;
    // The cast reads an lsTransform as four rows of four reals, so it holds only as long as the
    // type keeps that layout. The conversion runs once, outside the timed work.
    for (lsTransform& p : poses)
        bt.push_back(toBullet(reinterpret_cast<QoReal(*)[4]>(&p)));
    btTransform id;
    id.setIdentity();
    peer = [&]() {
        for (int i = 0; i < kCases; ++i) {
            // The simplex and the solvers are made anew for each pose, so no state carries over
            // from the pose before. Their construction counts in the peer's time.
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver epa;
            btGjkPairDetector gjk(peerShape, &triangle, &simplex, &epa);
            btGjkPairDetector::ClosestPointInput input;
            // Here the shape is moved and the triangle has the identity. Our side moves the
            // triangle by the inverse pose instead, which gives the same relative placement.
            input.m_transformA = bt[i];
            input.m_transformB = id;
            DepthResult r;
            gjk.getClosestPoints(input, r, nullptr);
            sink += r.depth;
        }
    };
#endif
    compare(
        state, kCases,
        [&]() {
            for (int i = 0; i < kCases; ++i) {
                // The kernels take no pose, so the triangle is brought into the shape's own frame
                // first, where the shape sits at the origin along the axes.
                lsVec3 v[3];
                for (int k = 0; k < 3; ++k)
                    v[k] = poses[i].inverseTransform(lsVec3(kTri[k][0], kTri[k][1], kTri[k][2]));
                CxTriangleNE tri;
                // The vertices have to be set before ComputeAll(), which works out the rest of the
                // triangle from them. This setup is timed with the kernel.
                tri.SetVertices(&v[0], &v[1], &v[2]);
                tri.ComputeAll();
                sink += ours(tri);
            }
        },
        peer);
    // Uses the sum that both sides add to, so the compiler can't drop the work as dead.
    benchmark::DoNotOptimize(sink);
}

void BM_QocOverlapOBBTri(benchmark::State& state)
{
    // Half extents, as btBoxShape takes them too: the box measures 1.0 by 0.8 by 1.4 on both
    // sides.
    const lsReal r[3] = {0.5, 0.4, 0.7};
    auto ours = [&](const CxTriangleNE& tri) {
        QocTriKernelOutput o;
        OverlapOBBTri(o.sep, o.n, o.pn, o.pEnd, o.sEnd, o.dims, 0.001, r, tri, o.tEnd, kQocTriangleKernelRoom);
        return o.sep;
    };
#ifdef BRAKAN_BENCH_BULLET
    btBoxShape peer(btVector3(r[0], r[1], r[2]));
    // Bullet's box corrects its inner dimensions when the margin changes, so the outer size stays
    // the same while the rounding margin goes.
    peer.setMargin(0);
    kernelBench(state, ours, &peer);
#else
    kernelBench(state, ours);
#endif
}
BENCHMARK(BM_QocOverlapOBBTri)->UseManualTime();

void BM_QocOverlapCylTri(benchmark::State& state)
{
    // The 0.5 and 0.7 are the radius and half height, and must match the half extents given to the
    // Bullet cylinder below.
    auto ours = [&](const CxTriangleNE& tri) {
        QocTriKernelOutput o;
        OverlapCylTri(o.sep, o.n, o.pn, o.pEnd, o.dims, 0.001, 0.5, 0.7, tri, 0.99, 0, o.sEnd, o.tEnd,
                      kQocTriangleKernelRoom);
        return o.sep;
    };
#ifdef BRAKAN_BENCH_BULLET
    btCylinderShapeZ peer(btVector3(0.5, 0.5, 0.7));
    peer.setMargin(0);
    kernelBench(state, ours, &peer);
#else
    kernelBench(state, ours);
#endif
}
BENCHMARK(BM_QocOverlapCylTri)->UseManualTime();

} // namespace

namespace {

// A 25 × 20 grid of unit cells in z = 0, two triangles a cell: 1,000 triangles facing +z.
struct Grid : FlatGrid {
    // The same 25 and 20 are written as literals where the list is created, so change both
    // together. 25 × 20 cells with two triangles each make the 1,000.
    static const int kNX = 25, kNY = 20;
    Grid() : FlatGrid(kNX, kNY) {}
};

// The triangles of the cells the box's bounds overlap.
int gridGenerator(QocModelPair*, const QoReal* lo, const QoReal* hi, QocTriangleList* l)
{
    // Gives 1 when the grid served at least one triangle and 0 for none. The cast relies on the
    // list's user data being a Grid.
    return ((const Grid*)l->userData)->serve(lo, hi, l) > 0;
}

} // namespace

void BM_QocBoxTriangleList1000(benchmark::State& state)
{
    Grid grid;
    QocGeometryID list = QocTriangleListCreate2(25, 20, 1, nullptr, gridGenerator, nullptr);
    QocTriangleListSetUserData(list, &grid);
    QocGeometryID scratch = QocTriangleListCreate(0, 0, 0, nullptr);
    // Backing store for the scratch list, which starts with no triangles and room for 64. It has
    // to outlive the list, as the grid has to outlive the list that serves from it.
    std::vector<QocUserTriangle> buffer(64);
    QocTriangleListSetList(scratch, buffer.data(), 0, 64);
    // QocBoxCreate takes full side lengths, so this is the same unit box as Bullet's with half
    // extents of 0.5.
    QocGeometryID box = QocBoxCreate(1, 1, 1);
    OurPair pair(box, list);
    pair.result.userTriangleList = (QocTriangleList*)scratch;
    std::mt19937 rng(3);
    // With a half side of 0.5, the box covers 0.5 to 19.5 at the extremes, so it stays inside the
    // 25 × 20 grid on both axes.
    std::uniform_real_distribution<double> u(1.0, 19.0);
    const int n = 256;
    std::vector<std::array<QoReal, 2>> xy(n);
    for (auto& p : xy)
        p = {u(rng), u(rng)};
    memset(pair.tm1, 0, sizeof pair.tm1);
    memset(pair.tm2, 0, sizeof pair.tm2);
    for (int i = 0; i < 4; ++i)
        pair.tm1[i][i] = pair.tm2[i][i] = 1;
    // Row 3 holds the translation. The bottom face lies at 0.49 − 0.5 = −0.01, which puts the box
    // 0.01 into the plane at each position.
    pair.tm1[3][2] = 0.49;
    int contacts = 0;
    const auto run = [&] {
        for (auto& p : xy) {
            // Only x and y change from query to query; the rotation and the height set above stay
            // in place.
            pair.tm1[3][0] = p[0];
            pair.tm1[3][1] = p[1];
            QocBoxTriangleListIntersect(&pair.p, &pair.result);
            contacts += pair.result.contactCount;
        }
    };
#ifdef BRAKAN_BENCH_BULLET
    BulletTriangles bullet(grid.triangles, grid.vertices);
    btBvhTriangleMeshShape& meshShape = bullet.shape;
    btBoxShape boxShape(btVector3(0.5, 0.5, 0.5));
    // The dispatcher and the world keep pointers to what is declared before them, so this order
    // also makes them go first at the end of the scope.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btCollisionObject meshObject, boxObject;
    meshObject.setCollisionShape(&meshShape);
    boxObject.setCollisionShape(&boxShape);
    // Bullet calls this once per contact point. The one counter runs on through all the tests and
    // is averaged after the timing.
    struct Count : btCollisionWorld::ContactResultCallback {
        int n = 0;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override
        {
            ++n;
            return 0;
        }
    } count;
    const auto peer = [&] {
        for (auto& p : xy) {
            // The objects are never added to the world: contactPairTest runs the narrow phase
            // directly on the two it is given.
            boxObject.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(p[0], p[1], 0.49)));
            world.contactPairTest(&boxObject, &meshObject, count);
        }
    };
    compare(state, n, run, peer);
    state.counters["peerContacts"] = count.n / (double)state.iterations() / n;
#else
    compare(state, n, run, nullptr);
#endif
    // Mean contacts per pose, with one batch an iteration: 10,240 contacts over 10 iterations of
    // 256 poses give 4. Compare it with peerContacts to see whether both sides did similar work.
    state.counters["contacts"] = contacts / (double)state.iterations() / n;
    QocGeometryDestroy(box);
    QocGeometryDestroy(list);
    QocGeometryDestroy(scratch);
}
BENCHMARK(BM_QocBoxTriangleList1000)->UseManualTime();
