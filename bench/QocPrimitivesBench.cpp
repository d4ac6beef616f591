// The primitive kinds' per-step work beside Bullet's counterparts on the same shapes, in the
// same run: world bounds of many mixed primitives, rays against each kind, the moving-box
// sweep, and a ray over a triangle grid served by a generator. Each comparison interleaves
// the two in batches so that they share the machine's state; an iteration is one batch, its
// time ours, and the "ratio" counter is our total over Bullet's (below 1: ours is faster).
// Without Bullet's double-precision collision library only our side is measured.

#include "QocFramework.h"
#include "QocMovingBoxBox.h"
#include "QocPrimitives.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <math.h>
#include <random>
#include <string.h>
#include <vector>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#endif

#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

// ---------------------------------------------------------------------------
// World bounds of 10,000 mixed primitives

struct Placed {
    QocGeometryID g;
    QoMatrix4 tm;
};

void BM_QocPrimitiveBounds(benchmark::State& state)
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    // The fixed seed gives the same poses on each run, so ratios from separate runs describe the
    // same scene.
    std::mt19937 rng(1);
    const int n = 10000;
    std::vector<Placed> ours(n);
#ifdef BRAKAN_BENCH_BULLET
    std::vector<btCollisionShape*> shapes(n);
    std::vector<btTransform> poses(n);
#endif
    // Cycling through i % 5 yields 2,000 of each kind and changes the kind from one call to the
    // next, so the loop measures mixed dispatch instead of one predictable target. The Bullet
    // switch below must keep the same case order, or the two sides would bound different shapes.
    for (int i = 0; i < n; ++i) {
        switch (i % 5) {
        case 0: ours[i].g = QocBoxCreate(1, 2, 3); break;
        case 1: ours[i].g = QocSphereCreate(0.7); break;
        case 2: ours[i].g = QocCylinderCreate(0.5, 2); break;
        case 3: ours[i].g = QocCapsuleCreate(0.4, 1.2); break;
        // Height comes first here and radius second, while Bullet's cone below takes the radius
        // first: (2, 0.6) and (0.6, 2) describe the same cone.
        default: ours[i].g = QocConeCreatePointed(2, 0.6); break;
        }
        randomPose(rng, ours[i].tm, 100.0);
#ifdef BRAKAN_BENCH_BULLET
        switch (i % 5) {
        // Bullet takes half extents, so the 1 × 2 × 3 box becomes (0.5, 1, 1.5).
        case 0: shapes[i] = new btBoxShape(btVector3(0.5, 1, 1.5)); break;
        case 1: shapes[i] = new btSphereShape(0.7); break;
        // Half extents again: radius 0.5 in x and y, and 1 in z for the full height of 2.
        case 2: shapes[i] = new btCylinderShapeZ(btVector3(0.5, 0.5, 1)); break;
        // Bullet's height is the distance between the centres of the two caps, not the overall
        // length.
        case 3: shapes[i] = new btCapsuleShapeZ(0.4, 1.2); break;
        default: shapes[i] = new btConeShapeZ(0.6, 2); break;
        }
        // Converted ahead of time, so that the timed getAabb loop does not pay for the change of
        // matrix format.
        poses[i] = toBullet(ours[i].tm);
#endif
    }
    QoReal lo[3], hi[3], bounds[6];
    const auto run = [&] {
        for (Placed& p : ours) {
            QocGeometryGetAABB(p.g, p.tm, lo, hi, bounds);
            // Makes the result count as used; otherwise the optimiser could drop work whose output
            // nobody reads.
            benchmark::DoNotOptimize(bounds);
        }
    };
#ifdef BRAKAN_BENCH_BULLET
    btVector3 bmin, bmax;
    const auto peer = [&] {
        for (int i = 0; i < n; ++i) {
            shapes[i]->getAabb(poses[i], bmin, bmax);
            benchmark::DoNotOptimize(bmin);
            benchmark::DoNotOptimize(bmax);
        }
    };
    // n is the number of calls one run of either lambda makes, so it must match the length of both
    // loops.
    compare(state, n, run, peer);
    // The vector holds raw pointers and peer reads through them, so the shapes can go only after
    // compare has returned.
    for (btCollisionShape* s : shapes)
        delete s;
#else
    compare(state, n, run, nullptr);
#endif
    for (Placed& p : ours)
        QocGeometryDestroy(p.g);
}
BENCHMARK(BM_QocPrimitiveBounds)->UseManualTime();

// ---------------------------------------------------------------------------
// Rays against each kind

typedef int (*RayFn)(QocModelID, QoReal*, QoReal*, QocLineSegIntersectResult*, Bk::BkLineSegIntersectSub*);

// Times one line-segment function on a single posed geometry. `kind` selects the Bullet shape (0
// sphere, 1 box, 2 cylinder, otherwise plane) whose dimensions are written out again below, so a
// caller that changes the size of g must change them there too. The caller keeps ownership of g.
void rayBench(benchmark::State& state, QocGeometryID g, RayFn ray, int kind)
{
    std::mt19937 rng(2);
    QoMatrix4 tm;
    randomPose(rng, tm, 2.0);
    // A model filled in by hand: zeroed, then given only a geometry and a transform. mGlobalTM
    // points at the local tm, which therefore has to outlive each ray call.
    QocModel m;
    memset(&m, 0, sizeof m);
    m.mGeometry = g;
    m.mGlobalTM = tm;
    const int n = 1024;
    std::uniform_real_distribution<double> u(-3, 3);
    // Numbers 0 to 2 are the start and 3 to 5 the end, hence s.data() and s.data() + 3 in the
    // calls.
    std::vector<std::array<QoReal, 6>> segs(n);
    for (auto& s : segs)
        for (int i = 0; i < 3; ++i) {
            // Starts lie up to 12 from the centre along each axis (4 × 3), ends only up to 0.9
            // (0.3 × 3).
            s[i] = tm[3][i] + 4 * u(rng);
            s[3 + i] = tm[3][i] + 0.3 * u(rng); // ends near the centre: most rays hit
        }
    QocLineSegIntersectResult r = {};
    const auto run = [&] {
        for (auto& s : segs)
            benchmark::DoNotOptimize(ray(&m, s.data(), s.data() + 3, &r, nullptr));
    };
#ifdef BRAKAN_BENCH_BULLET
    btCollisionShape* shape = nullptr;
    switch (kind) {
    case 0: shape = new btSphereShape(0.7); break;
    case 1: shape = new btBoxShape(btVector3(0.5, 1, 1.5)); break;
    case 2: shape = new btCylinderShapeZ(btVector3(0.5, 0.5, 1)); break;
    default: shape = new btStaticPlaneShape(btVector3(0, 0, 1), 0); break;
    }
    // Removes the collision margin Bullet keeps by default, so that the peer works with the bare
    // dimensions.
    shape->setMargin(0);
    btCollisionObject object;
    object.setCollisionShape(shape);
    const btTransform pose = toBullet(tm);
    object.setWorldTransform(pose);
    // rayTestSingle takes its end points as transforms. They carry no rotation and are built here,
    // outside the timing.
    std::vector<std::pair<btTransform, btTransform>> rays(n);
    for (int i = 0; i < n; ++i) {
        rays[i].first.setIdentity();
        rays[i].second.setIdentity();
        rays[i].first.setOrigin(btVector3(segs[i][0], segs[i][1], segs[i][2]));
        rays[i].second.setOrigin(btVector3(segs[i][3], segs[i][4], segs[i][5]));
    }
    const auto peer = [&] {
        for (auto& ft : rays) {
            // A new callback per ray, because it holds the closest fraction found so far, starting
            // at 1. Reusing it would let one ray's hit cut the next ray short.
            btCollisionWorld::ClosestRayResultCallback cb(ft.first.getOrigin(), ft.second.getOrigin());
            btCollisionWorld::rayTestSingle(ft.first, ft.second, &object, shape, pose, cb);
            benchmark::DoNotOptimize(cb.m_closestHitFraction);
        }
    };
    compare(state, n, run, peer);
    // The collision object and peer both refer to the shape, so it is released only after the
    // timing.
    delete shape;
#else
    (void)kind;
    compare(state, n, run, nullptr);
#endif
}

void BM_QocSphereRay(benchmark::State& state)
{
    QocGeometryID g = QocSphereCreate(0.7);
    rayBench(state, g, IxSphereLineSegment, 0);
    QocGeometryDestroy(g);
}
BENCHMARK(BM_QocSphereRay)->UseManualTime();

void BM_QocBoxRay(benchmark::State& state)
{
    // Full edge lengths here; they match the half extents (0.5, 1, 1.5) of kind 1 in rayBench.
    QocGeometryID g = QocBoxCreate(1, 2, 3);
    rayBench(state, g, IxBoxLineSegment, 1);
    QocGeometryDestroy(g);
}
BENCHMARK(BM_QocBoxRay)->UseManualTime();

void BM_QocCylinderRay(benchmark::State& state)
{
    QocGeometryID g = QocCylinderCreate(0.5, 2);
    rayBench(state, g, IxCylinderLineSegment, 2);
    QocGeometryDestroy(g);
}
BENCHMARK(BM_QocCylinderRay)->UseManualTime();

void BM_QocPlaneRay(benchmark::State& state)
{
    // Kind 3 pairs this with the Bullet plane z = 0 facing +z in the body's frame, posed by the
    // same matrix.
    QocGeometryID g = QocPlaneCreate();
    rayBench(state, g, IxPlaneLineSegment, 3);
    QocGeometryDestroy(g);
}
BENCHMARK(BM_QocPlaneRay)->UseManualTime();

// ---------------------------------------------------------------------------
// The moving-box sweep

void BM_QocMovingBoxBox(benchmark::State& state)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    const int n = 1024;
    // One sweep: the two start poses and the linear velocities. Neither box turns during the
    // motion.
    struct Case {
        QoMatrix4 tm0, tm1;
        QoReal v0[3], v1[3];
    };
    std::vector<Case> cases(n);
    for (Case& c : cases) {
        randomPose(rng, c.tm0, 0.0);
        randomPose(rng, c.tm1, 3.0);
        for (int i = 0; i < 3; ++i) {
            c.v0[i] = 0.0;
            // The factor runs from 0.5 to 1.5 and is drawn per axis, so within dt = 1 the box
            // covers between half and one and a half times its offset. An offset of 2 with a
            // factor of 1.2 gives a velocity of -2.4 and an end at -0.4. Separate factors also
            // bend the path away from the exact centre, which mixes hits with misses.
            c.v1[i] = -c.tm1[3][i] * (1.0 + 0.5 * u(rng)); // heading for box 0, some reaching it
        }
    }
    const QoReal half[3] = {0.5, 0.5, 0.5};
    const double dt = 1.0;
    QoReal T;
    const auto run = [&] {
        for (Case& c : cases)
            benchmark::DoNotOptimize(MovingBoxBoxIntersect(half, c.tm0, c.v0, half, c.tm1, c.v1, dt, &T, nullptr));
    };
#ifdef BRAKAN_BENCH_BULLET
    btBoxShape a(btVector3(0.5, 0.5, 0.5)), b(btVector3(0.5, 0.5, 0.5));
    a.setMargin(0);
    b.setMargin(0);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    std::vector<btTransform> from0(n), from1(n), to1(n);
    for (int i = 0; i < n; ++i) {
        from0[i] = toBullet(cases[i].tm0);
        from1[i] = toBullet(cases[i].tm1);
        to1[i] = from1[i];
        // Bullet sweeps between two poses instead of taking a velocity, so the end pose is the
        // start moved by v1 × dt with its rotation kept.
        to1[i].setOrigin(from1[i].getOrigin() + btVector3(cases[i].v1[0], cases[i].v1[1], cases[i].v1[2]) * dt);
    }
    const auto peer = [&] {
        for (int i = 0; i < n; ++i) {
            // Box 0 is at rest, so its start pose is passed as its end pose too. The cast and its
            // result are new for each case, and no fraction carries over from the case before.
            btContinuousConvexCollision ccd(&a, &b, &simplex, &depth);
            btConvexCast::CastResult result;
            benchmark::DoNotOptimize(ccd.calcTimeOfImpact(from0[i], from0[i], from1[i], to1[i], result));
        }
    };
    compare(state, n, run, peer);
#else
    compare(state, n, run, nullptr);
#endif
}
BENCHMARK(BM_QocMovingBoxBox)->UseManualTime();

// ---------------------------------------------------------------------------
// A ray over a 100 × 100 grid of triangles served by a generator

struct Grid {
    static const int kCells = 100;
    std::vector<QoReal> vertices; // (kCells + 1)² points, x fastest
    std::vector<QoReal> normals;  // one per triangle
    std::vector<QocUserTriangle> triangles;

    // Stays within ±0.5, which the list's bounding box in BM_QocTriangleListGridRay relies on.
    static double height(double x, double y) { return 0.5 * sin(0.3 * x) * cos(0.2 * y); }

    Grid()
    {
        const int n = kCells + 1;
        // Full size from the start, 101 × 101 points: the triangles store pointers into vertices
        // and normals, so neither vector may reallocate afterwards.
        vertices.resize(3 * n * n);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                QoReal* v = &vertices[3 * (j * n + i)];
                v[0] = i;
                v[1] = j;
                v[2] = height(i, j);
            }
        normals.resize(3 * 2 * kCells * kCells);
        triangles.resize(2 * kCells * kCells);
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i) {
                // The cell's corners, counterclockwise seen from above. Cell (0, 0) gets points 0,
                // 1, 102 and 101.
                const int c[4] = {j * n + i, j * n + i + 1, (j + 1) * n + i + 1, (j + 1) * n + i};
                // Both halves share the diagonal from c[0] to c[2] and keep the counterclockwise
                // order, so their normals point up.
                const int corners[2][3] = {{c[0], c[1], c[2]}, {c[0], c[2], c[3]}};
                for (int t = 0; t < 2; ++t) {
                    // gridSegment looks triangles up by this same formula; the two have to change
                    // together.
                    const int k = 2 * (j * kCells + i) + t;
                    QocUserTriangle& tri = triangles[k];
                    QocUserTriangleInit(&tri);
                    for (int q = 0; q < 3; ++q)
                        tri.vertices[q] = &vertices[3 * corners[t][q]];
                    const QoReal *a = tri.vertices[0], *b = tri.vertices[1], *d = tri.vertices[2];
                    const QoReal e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                                 e2[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
                    QoReal* nrm = &normals[3 * k];
                    nrm[0] = e1[1] * e2[2] - e1[2] * e2[1];
                    nrm[1] = e1[2] * e2[0] - e1[0] * e2[2];
                    nrm[2] = e1[0] * e2[1] - e1[1] * e2[0];
                    // At least 1, so the division is well defined: on unit cells the z part of the
                    // cross product is exactly 1 for either half.
                    const double len = sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
                    for (int q = 0; q < 3; ++q)
                        nrm[q] /= len;
                    tri.normal = nrm;
                    tri.index = k;
                }
            }
    }
};

// The triangles of the cells under the sub-segment's x-y box.
int gridSegment(QocModelPair*, const QoReal* a, const QoReal* b, QocTriangleList* l)
{
    const Grid* grid = (const Grid*)l->userData;
    const auto clampCell = [](double v) { return v < 0 ? 0 : (v > Grid::kCells - 1 ? Grid::kCells - 1 : (int)v); };
    // Taking the minimum and maximum makes the direction of the segment irrelevant: x from 5.7 to
    // 3.2 gives cells 3 to 5. Positions off the grid are clamped to the border cells 0 and 99.
    const int i0 = clampCell(floor(fmin(a[0], b[0]))), i1 = clampCell(floor(fmax(a[0], b[0])));
    const int j0 = clampCell(floor(fmin(a[1], b[1]))), j1 = clampCell(floor(fmax(a[1], b[1])));
    int count = 0;
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            for (int t = 0; t < 2 && count < l->triangleMaxCount; ++t)
                l->triangleList[count++] = grid->triangles[2 * (j * Grid::kCells + i) + t];
    // Never more than triangleMaxCount: once the list is full, the remaining triangles of the
    // window are left out.
    l->triangleCount = count;
    // Clamping leaves at least one cell in the window, so this is 0 only when the list has no room
    // at all.
    return count > 0;
}

void BM_QocTriangleListGridRay(benchmark::State& state)
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    // Built on the first call and kept, since the library may call the benchmark function several
    // times and the list's user data points at the grid.
    static Grid grid;
    QocGeometryID list = QocTriangleListCreate2(0, 0, 0, nullptr, nullptr, gridSegment);
    const QoReal lo[3] = {0, 0, -0.5}, hi[3] = {Grid::kCells, Grid::kCells, 0.5};
    QocTriangleListSetBB(list, lo, hi);
    QocTriangleListSetUserData(list, &grid);
    ((QocTriangleList*)list)->mGridSize = 1.0;
    // A second list for the query to work in, handed over through r.userTriangleList. Its entries
    // live in buffer, which starts with 0 triangles and has room for 4,096.
    QocGeometryID scratch = QocTriangleListCreate(0, 0, 0, nullptr);
    std::vector<QocUserTriangle> buffer(4096);
    QocTriangleListSetList(scratch, buffer.data(), 0, (int)buffer.size());
    QoMatrix4 tm = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    QocModel m;
    memset(&m, 0, sizeof m);
    m.mGeometry = list;
    m.mGlobalTM = tm;

    std::mt19937 rng(4);
    // Rays drop from z = 5 to -5 and drift up to 10 sideways. They pass the surface's range of
    // ±0.5 about halfway, at most 5.5 from the start along x or y, so starts between 5 and 95 make
    // nearly all of them cross the grid.
    std::uniform_real_distribution<double> u(5, 95), d(-10, 10);
    const int n = 256;
    std::vector<std::array<QoReal, 6>> segs(n);
    for (auto& s : segs) {
        s[0] = u(rng);
        s[1] = u(rng);
        s[2] = 5;
        s[3] = s[0] + d(rng);
        s[4] = s[1] + d(rng);
        s[5] = -5;
    }
    QocLineSegIntersectResult r = {};
    r.userTriangleList = (QocTriangleList*)scratch;
    const auto run = [&] {
        for (auto& s : segs) {
            // r is shared by the rays, so its index is set back to -1 to keep one ray's triangle
            // out of the next query.
            r.index = -1;
            benchmark::DoNotOptimize(IxTriangleListLineSegment(&m, s.data(), s.data() + 3, &r, nullptr));
        }
    };
#ifdef BRAKAN_BENCH_BULLET
    BulletTriangles bullet(grid.triangles, grid.vertices);
    btBvhTriangleMeshShape& shape = bullet.shape;
    btCollisionObject object;
    object.setCollisionShape(&shape);
    btTransform pose;
    pose.setIdentity();
    object.setWorldTransform(pose);
    const auto peer = [&] {
        for (auto& s : segs) {
            btTransform from, to;
            from.setIdentity();
            to.setIdentity();
            from.setOrigin(btVector3(s[0], s[1], s[2]));
            to.setOrigin(btVector3(s[3], s[4], s[5]));
            btCollisionWorld::ClosestRayResultCallback cb(from.getOrigin(), to.getOrigin());
            btCollisionWorld::rayTestSingle(from, to, &object, &shape, pose, cb);
            benchmark::DoNotOptimize(cb.m_closestHitFraction);
        }
    };
    compare(state, n, run, peer);
    // A separate pass outside the timing, so that counting adds nothing to the peer's time.
    int peerHits = 0;
    for (auto& s : segs) {
        btVector3 a(s[0], s[1], s[2]), b(s[3], s[4], s[5]);
        btCollisionWorld::ClosestRayResultCallback cb(a, b);
        btTransform from(btMatrix3x3::getIdentity(), a), to(btMatrix3x3::getIdentity(), b);
        btCollisionWorld::rayTestSingle(from, to, &object, &shape, pose, cb);
        peerHits += cb.hasHit() ? 1 : 0;
    }
    state.counters["peerHits"] = peerHits;
#else
    compare(state, n, run, nullptr);
#endif
    // The same count for our side. Both meshes come from the same triangles, so a clear gap
    // between hits and peerHits means that the two sides are not answering the same question.
    int hits = 0;
    for (auto& s : segs) {
        r.index = -1;
        hits += IxTriangleListLineSegment(&m, s.data(), s.data() + 3, &r, nullptr);
    }
    state.counters["hits"] = hits;
    QocGeometryDestroy(list);
    QocGeometryDestroy(scratch);
}
BENCHMARK(BM_QocTriangleListGridRay)->UseManualTime();

} // namespace
