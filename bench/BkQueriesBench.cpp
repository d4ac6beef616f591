// The object layer's point elevation and ray queries against the same queries of the peers:
// the elevation over a 256 × 256 height field against Bullet's ray test on its height-field
// terrain, and the universe ray query over unit boxes against Bullet's collision world and ODE's
// space. The ratio counter is our time over the peer's, taken in the same run.

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkElevation.h"
#include "Bk/BkFrame.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkLineSegIntersect.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

#ifdef BRAKAN_BENCH_BULLET
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>
#endif
#ifdef BRAKAN_BENCH_ODE
#include <ode/ode.h>
#endif

#include "QocBenchCompare.h"

#include <math.h>
#include <stdio.h>

#include <random>
#include <vector>

namespace {

// 256 vertices make 255 cells of one unit, so the terrain spans 0 to 255 on each axis.
const int kSide = 256; // vertices per side
// Queries in one pass: each call of ours or peer below runs all 10,000, and compare is given this
// count as the batch size.
const int kQueries = 10000;

// A smooth wave within ±3 plus a ripple of 0 to 0.1. The ripple's wrap at 11 bends some cells out
// of plane, so the choice of diagonal shows in the height: vertices (0,1), (1,1), (0,2) and (1,2)
// get 0.02, 0.09, 0.04 and 0, where a flat cell would need 0.11 for the last.
double terrainHeight(int i, int j) { return 3.0 * sin(0.05 * i) * cos(0.07 * j) + 0.01 * ((i * 7 + j * 13) % 11); }

void BM_PointElevationHeightField(benchmark::State& state)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    Bk::BkArray<double> heights;
    // Inverted bounds, so that the first height replaces both; the peer's terrain takes the final
    // ones as its vertical range.
    double lo = 1e300, hi = -1e300;
    // x runs fastest: vertex (i, j) lands at index 256 j + i, so (3, 2) is at 515. Bullet's
    // terrain reads its samples in the same order.
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            heights.push_back(terrainHeight(i, j));
            lo = fmin(lo, heights.back());
            hi = fmax(hi, heights.back());
        }
    Bk::BkPart* ground = new Bk::BkPart(1.0);
    // The pointer is kept because Bullet's terrain refers to these heights without copying them,
    // so they have to live for as long as rays are cast.
    Bk::BkHeightField* field = new Bk::BkHeightField(kSide - 1, kSide - 1, 1, 1, 0, 0, heights);
    ground->addCollisionGeometry(new Bk::BkCollisionGeometry(field));
    ground->setControl(Bk::BkPart::kControlStatic);
    u.addPart(ground);
    const Bk::BkPart* obstacles[1] = {ground};
    std::mt19937 rng(7);
    // From 0.5 to 254.5, half a cell inside the border, so no query falls on the terrain's edge.
    std::uniform_real_distribution<double> at(0.5, kSide - 1.5);
    std::vector<double> points(3 * kQueries);
    for (int k = 0; k < kQueries; ++k) {
        points[3 * k] = at(rng);
        points[3 * k + 1] = at(rng);
        points[3 * k + 2] = 0;
    }
    // Gathers the elevations and goes to DoNotOptimize at the end, which keeps the queries'
    // results in use.
    double sum = 0;
    auto ours = [&] {
        double n[3];
        for (int k = 0; k < kQueries; ++k)
            sum += Bk::BkElevation::getObjectListPositionElevation(&points[3 * k], 2, obstacles, 1, n);
    };
    // Stays empty when the peer is not built in; compare is called either way.
    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    // The peer reads the same height array as ours.
    btHeightfieldTerrainShape shape(kSide, kSide, &field->getHeights()[0], lo, hi, 2, false);
    btCollisionObject object;
    object.setCollisionShape(&shape);
    // Bullet centres its terrain on the middle of its bounds.
    object.setWorldTransform(
        btTransform(btMatrix3x3::getIdentity(), btVector3(0.5 * (kSide - 1), 0.5 * (kSide - 1), 0.5 * (lo + hi))));
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    // The world keeps pointers to the objects above, so they are declared first and destroyed
    // after it.
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    world.addCollisionObject(&object);
    world.updateAabbs();
    double peerSum = 0;
    peer = [&] {
        for (int k = 0; k < kQueries; ++k) {
            // A vertical segment from 1000 to -1000 brackets the whole height range, about -3 to
            // 3.1; the point's own z is not used.
            const btVector3 from(points[3 * k], points[3 * k + 1], 1000), to(points[3 * k], points[3 * k + 1], -1000);
            btCollisionWorld::ClosestRayResultCallback hit(from, to);
            world.rayTest(from, to, hit);
            if (hit.hasHit())
                peerSum += hit.m_hitPointWorld.z();
        }
    };
    // Both answer the same surface: unflipped, Bullet splits its cells along our diagonal.
    {
        // One untimed query at the first point. On a mismatch SkipWithError marks the run as
        // failed but does not return, so the release at the end is still reached.
        double n[3];
        const double mine = Bk::BkElevation::getObjectListPositionElevation(&points[0], 2, obstacles, 1, n);
        const btVector3 from(points[0], points[1], 1000), to(points[0], points[1], -1000);
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        world.rayTest(from, to, hit);
        if (!hit.hasHit() || fabs(hit.m_hitPointWorld.z() - mine) > 1e-6)
            state.SkipWithError("the peer's terrain does not match ours");
    }
#endif
    qocbench::compare(state, kQueries, ours, peer);
    benchmark::DoNotOptimize(sum);
    Bk::BkFrame::release();
}
BENCHMARK(BM_PointElevationHeightField)->UseManualTime()->Unit(benchmark::kMillisecond);

// n unit boxes scattered in a cube whose volume grows with n, and segments across it.
struct BoxScene {
    // Flat x, y, z triples: item k starts at index 3 k, here and in from and to.
    std::vector<double> centres;
    std::vector<double> from, to;
    double half;

    explicit BoxScene(int n)
    {
        // Half the cube's side. For n = 1000 it is 22, a volume of about 85 per box; for n = 10 it
        // is about 6.3, or 201 per box, so small scenes are sparser.
        half = 2.0 * cbrt((double)n) + 2.0;
        std::mt19937 rng(11);
        // Centres keep one unit from the faces, so the unit boxes stay inside the cube; nothing
        // stops them overlapping. The fixed seed gives both peers the same scene for a given n.
        std::uniform_real_distribution<double> in(-half + 1, half - 1), side(-half, half);
        for (int k = 0; k < 3 * n; ++k)
            centres.push_back(in(rng));
        for (int k = 0; k < kQueries; ++k) {
            // From one face of the cube to the opposite one.
            const int axis = k % 3;
            // The ends lie one unit outside opposite faces and their other two coordinates are
            // drawn separately, so segments run aslant. For n = 1000 and k = 4 the axis is y: it
            // goes from -23 to 23 while x and z vary within ±22.
            for (int a = 0; a < 3; ++a) {
                from.push_back(a == axis ? -half - 1 : side(rng));
                to.push_back(a == axis ? half + 1 : side(rng));
            }
        }
    }
};

enum Peer { kBullet, kOde };

// Which selects the library that fills peer; if that one is not built in, peer stays empty. The
// peer's objects live at function scope because its lambda refers to them when compare runs it.
void lineSegBench(benchmark::State& state, Peer which)
{
    const int n = (int)state.range(0);
    BoxScene scene(n);
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    for (int k = 0; k < n; ++k) {
        Bk::BkPart* p = new Bk::BkPart(1.0);
        p->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, 1)));
        p->setControl(Bk::BkPart::kControlStatic);
        p->setPosition(scene.centres[3 * k], scene.centres[3 * k + 1], scene.centres[3 * k + 2]);
        u.addPart(p);
    }
    int hits = 0;
    auto ours = [&] {
        for (int k = 0; k < kQueries; ++k) {
            Bk::BkLineSegIntersectResult r;
            hits += Bk::BkLineSegIntersect(&u, Bk::BkVector3(&scene.from[3 * k]), Bk::BkVector3(&scene.to[3 * k]),
                                           false, &r, nullptr);
        }
    };
    std::function<void()> peer;
    int peerHits = 0;
#ifdef BRAKAN_BENCH_BULLET
    btBoxShape box(btVector3(0.5, 0.5, 0.5));
    // Sized once, since the world holds the elements' addresses and a reallocation would leave
    // them dangling. Declared before the world, whose destructor still reaches its objects.
    std::vector<btCollisionObject> objects(which == kBullet ? n : 0);
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    if (which == kBullet) {
        for (int k = 0; k < n; ++k) {
            objects[k].setCollisionShape(&box);
            objects[k].setWorldTransform(
                btTransform(btMatrix3x3::getIdentity(),
                            btVector3(scene.centres[3 * k], scene.centres[3 * k + 1], scene.centres[3 * k + 2])));
            world.addCollisionObject(&objects[k]);
        }
        world.updateAabbs();
        peer = [&] {
            for (int k = 0; k < kQueries; ++k) {
                const btVector3 a(scene.from[3 * k], scene.from[3 * k + 1], scene.from[3 * k + 2]);
                const btVector3 b(scene.to[3 * k], scene.to[3 * k + 1], scene.to[3 * k + 2]);
                btCollisionWorld::ClosestRayResultCallback hit(a, b);
                world.rayTest(a, b, hit);
                peerHits += hit.hasHit();
            }
        };
    }
#endif
#ifdef BRAKAN_BENCH_ODE
    // Carries the best hit through ODE's void pointer, as the callback has to be a plain function
    // and can capture nothing.
    struct Nearest {
        double depth;
        bool hit;
    };
    dInitODE2(0);
    dSpaceID space = dHashSpaceCreate(nullptr);
    // Kept out of the space, so it is tested against the boxes and needs its own destroy call. Its
    // length is set again for each query.
    dGeomID ray = dCreateRay(nullptr, 1.0);
    if (which == kOde) {
        for (int k = 0; k < n; ++k) {
            dGeomID g = dCreateBox(space, 1, 1, 1);
            dGeomSetPosition(g, scene.centres[3 * k], scene.centres[3 * k + 1], scene.centres[3 * k + 2]);
        }
        peer = [&] {
            for (int k = 0; k < kQueries; ++k) {
                const double* a = &scene.from[3 * k];
                const double* b = &scene.to[3 * k];
                const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const double len = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                // dGeomRaySet normalises the direction it is given, so the segment's length has to
                // be set separately.
                dGeomRaySetLength(ray, len);
                dGeomRaySet(ray, a[0], a[1], a[2], d[0], d[1], d[2]);
                dGeomRaySetClosestHit(ray, 1);
                // Starting at the full length lets a hit at the very end of the segment count.
                Nearest nearest = {len, false};
                dSpaceCollide2(ray, (dGeomID)space, &nearest, [](void* data, dGeomID o1, dGeomID o2) {
                    dContactGeom c;
                    if (dCollide(o1, o2, 1, &c, sizeof c) > 0) {
                        Nearest* best = static_cast<Nearest*>(data);
                        // For a ray, depth is the distance from its start to the hit. Boxes arrive
                        // in no useful order, so the smallest is kept: depths 12, 8 and 20 leave
                        // 8.
                        if (c.depth <= best->depth) {
                            best->depth = c.depth;
                            best->hit = true;
                        }
                    }
                });
                peerHits += nearest.hit;
            }
        };
    }
#endif
    qocbench::compare(state, kQueries, ours, peer);
    // The counter appears when the hit totals differ and is positive when ours finds more: 20,003
    // against 20,000 over two iterations gives 1.5.
    if (peer && hits / (double)state.iterations() != peerHits / (double)state.iterations())
        state.counters["hitMismatch"] = (hits - peerHits) / (double)state.iterations();
#ifdef BRAKAN_BENCH_ODE
    dGeomDestroy(ray);
    // Destroying the space also destroys the boxes created in it; closing ODE comes last.
    dSpaceDestroy(space);
    dCloseODE();
#endif
    Bk::BkFrame::release();
}

void BM_LineSegIntersectVsBullet(benchmark::State& state) { lineSegBench(state, kBullet); }
void BM_LineSegIntersectVsOde(benchmark::State& state) { lineSegBench(state, kOde); }
// Manual time is taken from what the run sets on the state, which here is left to compare.
BENCHMARK(BM_LineSegIntersectVsBullet)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineSegIntersectVsOde)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
