// Queries over a seeded 256 × 256 vertex height field of unit cells (heights 2·sin·cos plus up to
// 0.5 of noise), beside Bullet's btHeightfieldTerrainShape on the same heights in the same run:
// 10,000 long rays (100 cells across) and 10,000 short ones (2 cells) against performRaycast
// with a closest-hit triangle callback; sphere and box distances against the same search with
// Bullet's kernels (processAllTriangles over the primitive's window, then over the window widened
// by the distance found, btGjkPairDetector per triangle); the pyramid query against a plain loop
// copying its window's triangles. An iteration is a batch of calls; "ratio" is our time over the
// peer's.

#include "QocBox.h"
#include "QocFramework.h"
#include "QocLineSegIntersect.h"
#include "QocModelPair.h"
#include "QocPrimitives.h"
#include "QocRGHeightField.h"
#include "QocSphere.h"
#include "QocTriangleList.h"
#include "math/QocPyramid.h"
#include "terrain/IxRGHeightFieldLineSegment.h"
#include "terrain/QocRGHeightFieldPyramid.h"

#include <benchmark/benchmark.h>

#include <float.h>
#include <math.h>
#include <string.h>

#include <vector>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#endif

#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

// kGrid counts vertices per side, which makes 255 cells; kRays and kDistances are the queries in
// one batch.
const int kGrid = 256, kRays = 10000, kDistances = 256;

// The field and the model that places it, shared by the benchmarks through terrain(). The model
// points at this object's own tm, so a Terrain must not be copied or moved.
struct Terrain {
    std::vector<QoReal> heights;
    // Inverted limits, so that the first height replaces both.
    QoReal zMin = DBL_MAX, zMax = -DBL_MAX;
    QoMatrix4 tm;
    QocGeometryID field;
    QocModel model;

    Terrain() : heights((size_t)kGrid * kGrid)
    {
        QocDefaultInit();
        QocPrimitivesRegisterTypes();
        QocRGHeightFieldRegisterType();
        QocRGHeightFieldPrimitivesRegisterInteractions();
        QocPrimitiveRGHeightFieldRegisterDistance();
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> noise(0.0, 0.5);
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i) {
                // The waves span -2 to 2 and the noise adds 0 to 0.5, so heights stay between -2
                // and 2.5.
                const QoReal h = 2 * sin(0.05 * i) * cos(0.07 * j) + noise(rng);
                // x runs fastest: vertex (3, 2) is entry 3 + 2 × 256 = 515.
                heights[(size_t)i + (size_t)j * kGrid] = h;
                zMin = fmin(zMin, h);
                zMax = fmax(zMax, h);
            }
        // A turn by 0 and no offset, so the field's local coordinates are also world coordinates.
        // height() and the Bullet side both count on that.
        pose(tm, 0, 0, 1, 0, 0, 0, 0);
        field = QocRGHeightFieldCreate(heights.data(), nullptr, kGrid, kGrid, 1, 1, 0, 0);
        memset(&model, 0, sizeof model);
        model.mGeometry = field;
        model.mGlobalTM = tm;
    }
    ~Terrain()
    {
        // The field goes before QocTerm shuts the framework down.
        QocGeometryDestroy(field);
        QocTerm();
    }
    // The query's return value is not looked at and h starts at 0, so callers pass points inside
    // the grid; distanceBench stays well clear of the border.
    QoReal height(QoReal x, QoReal y) const
    {
        QoReal h = 0;
        QocRGHeightFieldGetHeightAtLocal(field, x, y, &h);
        return h;
    }
};

Terrain& terrain()
{
    // Built on first use, after main has begun, and kept until the program exits, so its setup
    // cost stays out of the timed loops.
    static Terrain t;
    return t;
}

#ifdef BRAKAN_BENCH_BULLET
// Bullet centres its field on its bounds, height range included.
struct BulletTerrain {
    btHeightfieldTerrainShape shape;
    btVector3 centre;
    // Bullet keeps a pointer to the heights instead of copying them. Calling terrain() in here
    // also completes the Terrain first, so at exit it is destroyed after this object. The 2
    // selects z as the up axis.
    BulletTerrain()
        : shape(kGrid, kGrid, terrain().heights.data(), terrain().zMin, terrain().zMax, 2, false),
          centre(0.5 * (kGrid - 1), 0.5 * (kGrid - 1), 0.5 * (terrain().zMin + terrain().zMax))
    {}
    // From the grid's corner-based coordinates to Bullet's centred ones: the corner x = 0, y = 0
    // becomes -127.5, -127.5.
    btVector3 local(const QoReal* p) const { return btVector3(p[0], p[1], p[2]) - centre; }
};

BulletTerrain& bulletTerrain()
{
    static BulletTerrain t;
    return t;
}

struct ClosestTriangleRay : btTriangleRaycastCallback {
    bool hit = false;
    ClosestTriangleRay(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    btScalar reportHit(const btVector3&, btScalar fraction, int, int) override
    {
        hit = true;
        m_hitFraction = fraction;
        // The base class stores the returned fraction and passes on only triangles hit nearer than
        // it, so the last report is the closest hit.
        return fraction;
    }
};
#endif

// Wraps the matrix because a plain array type cannot be the element of a std::vector.
struct Pose4 {
    QoMatrix4 tm;
};

// The start point o and the end point e.
struct Ray {
    QoReal o[3], e[3];
};

// Rays from 5 above to 3 below the field's range across `reach` cells, inside the grid.
std::vector<Ray> rays(double reach, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<Ray> out(kRays);
    for (Ray& r : out) {
        // Keeps both ends on the grid whatever the angle: a reach of 100 leaves a span of 55, so
        // starts fall between 100 and 155 and ends between 0 and 255. The reach has to stay below
        // 127.5, or the span would no longer be positive.
        const double a = 2 * M_PI * u(rng), span = kGrid - 1 - 2 * reach;
        r.o[0] = reach + span * u(rng);
        r.o[1] = reach + span * u(rng);
        r.o[2] = terrain().zMax + 5;
        r.e[0] = r.o[0] + reach * cos(a);
        r.e[1] = r.o[1] + reach * sin(a);
        r.e[2] = terrain().zMin - 3;
    }
    return out;
}

void rayBench(benchmark::State& state, double reach)
{
    std::vector<Ray> rs = rays(reach, 9);
    int ourHits = 0, peerHits = 0;
    auto ours = [&] {
        // Reset per batch, so the counter reports the hits of one batch however many the library
        // runs.
        ourHits = 0;
        for (Ray& r : rs) {
            QocLineSegIntersectResult hit;
            ourHits += IxRGHeightFieldLineSegment(&terrain().model, r.o, r.e, &hit, nullptr);
        }
    };
    // Stays empty in a build without Bullet, in which case "peer hits" remains 0.
    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    peer = [&] {
        peerHits = 0;
        const BulletTerrain& bt = bulletTerrain();
        for (const Ray& r : rs) {
            // Shifting both ends by the same vector leaves hits and fractions unchanged.
            const btVector3 from = bt.local(r.o), to = bt.local(r.e);
            // Made anew for each ray, since it carries the closest fraction so far.
            ClosestTriangleRay cb(from, to);
            bt.shape.performRaycast(&cb, from, to);
            peerHits += cb.hit;
        }
    };
#endif
    compare(state, kRays, ours, peer);
    state.counters["hits"] = ourHits;
    state.counters["peer hits"] = peerHits;
}

void BM_QocRGHeightFieldLongRays(benchmark::State& state) { rayBench(state, 100); }
BENCHMARK(BM_QocRGHeightFieldLongRays)->UseManualTime()->Unit(benchmark::kMillisecond);
void BM_QocRGHeightFieldShortRays(benchmark::State& state) { rayBench(state, 2); }
BENCHMARK(BM_QocRGHeightFieldShortRays)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Distances

#ifdef BRAKAN_BENCH_BULLET
struct ClosestResult : btDiscreteCollisionDetectorInterface::Result {
    // Remains at DBL_MAX if the detector reports no point, and then the fmin in GjkOverTriangles
    // ignores that triangle.
    double distance = DBL_MAX;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    // Bullet passes the signed distance here: positive for a gap, negative for overlap.
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override { distance = depth; }
};

// GJK from the primitive to every triangle handed over, keeping the least distance.
struct GjkOverTriangles : btTriangleCallback {
    const btConvexShape* shape;
    btTransform where, identity;
    // Survives from one processAllTriangles call to the next, which the two-pass search in
    // distanceBench needs.
    double best = DBL_MAX;
    GjkOverTriangles(const btConvexShape* s, const btTransform& t) : shape(s), where(t) { identity.setIdentity(); }
    void processTriangle(btVector3* t, int, int) override
    {
        btTriangleShape triangle(t[0], t[1], t[2]);
        // A margin on the triangle would be taken off the distance.
        triangle.setMargin(0);
        btVoronoiSimplexSolver simplex;
        // No penetration solver is passed: the primitives are lifted above the field, so plain GJK
        // distances are what is wanted.
        btGjkPairDetector gjk(shape, &triangle, &simplex, nullptr);
        btGjkPairDetector::ClosestPointInput input;
        input.m_transformA = where;
        // The field hands over vertices in its own centred frame, so the triangle needs no
        // transform, but `where` must be given in that frame as well.
        input.m_transformB = identity;
        ClosestResult r;
        gjk.getClosestPoints(input, r, nullptr);
        best = fmin(best, r.distance);
    }
};
#endif

// Measures one primitive at 256 random poses above the field. `half` only sets how high it is
// lifted and should be at least the primitive's largest half size; with Bullet, peerShape has to
// describe the same body as g. The caller owns both.
void distanceBench(benchmark::State& state, QocGeometryID g, double half
#ifdef BRAKAN_BENCH_BULLET
                   ,
                   btConvexShape* peerShape
#endif
)
{
    std::mt19937 rng(13);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // Sized once and never grown, because each model points at the matrix in its pose.
    std::vector<Pose4> poses(kDistances);
    std::vector<QocModel> models(kDistances);
    for (int n = 0; n < kDistances; ++n) {
        randomPose(rng, poses[n].tm, 1.0);
        // Between 10 and 246, at least 9 cells from the border at 255, which leaves room for the
        // widened search window.
        const double x = 10 + (kGrid - 20) * u(rng), y = 10 + (kGrid - 20) * u(rng);
        poses[n].tm[3][0] = x;
        poses[n].tm[3][1] = y;
        // For the sphere, with half = 0.5, the centre sits 1 to 2.5 above the surface straight
        // below it, leaving a vertical gap of 0.5 to 2.
        poses[n].tm[3][2] = terrain().height(x, y) + 2 * half + 1.5 * u(rng);
        memset(&models[n], 0, sizeof(QocModel));
        models[n].mGeometry = g;
        models[n].mGlobalTM = poses[n].tm;
    }
    double ourSum = 0, peerSum = 0;
    auto ours = [&] {
        ourSum = 0;
        for (QocModel& m : models) {
            // The primitive is model1 and the terrain model2; the other members stay zero.
            QocModelPair pair = {};
            pair.model1 = &m;
            pair.model2 = &terrain().model;
            QocDistanceRequest request;
            QocDistanceRequestInit(&request);
            QocDistanceResult result;
            QocApproximateDistance(&pair, &request, &result);
            ourSum += result.distanceLB;
        }
    };
    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    peer = [&] {
        peerSum = 0;
        const BulletTerrain& bt = bulletTerrain();
        for (const Pose4& p : poses) {
            btTransform where = toBullet(p.tm);
            where.setOrigin(where.getOrigin() - bt.centre);
            btVector3 lo, hi;
            peerShape->getAabb(where, lo, hi);
            GjkOverTriangles cb(peerShape, where);
            // Stretches the window by 1,000 up and down, so only x and y decide which triangles
            // are visited.
            const btVector3 down(0, 0, -1e3), up(0, 0, 1e3);
            bt.shape.processAllTriangles(&cb, lo + down, hi + up);
            // The first pass gives an upper bound on the distance, and a nearer triangle must lie
            // within that bound of the primitive's box. With 0.8 found, the sphere's window grows
            // from 1 to 2.6 wide, and the second pass can only lower the result.
            const btVector3 widen(cb.best, cb.best, 0);
            bt.shape.processAllTriangles(&cb, lo - widen + down, hi + widen + up);
            peerSum += cb.best;
        }
    };
#endif
    compare(state, kDistances, ours, peer);
    // The two means show whether both sides arrive at similar distances, without which the ratio
    // would say little.
    state.counters["mean"] = ourSum / kDistances;
    state.counters["peer mean"] = peerSum / kDistances;
}

void BM_QocRGHeightFieldSphereDistance(benchmark::State& state)
{
    QocGeometryID sphere = QocSphereCreate(0.5);
#ifdef BRAKAN_BENCH_BULLET
    btSphereShape peer(0.5);
    distanceBench(state, sphere, 0.5, &peer);
#else
    distanceBench(state, sphere, 0.5);
#endif
    QocGeometryDestroy(sphere);
}
BENCHMARK(BM_QocRGHeightFieldSphereDistance)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_QocRGHeightFieldBoxDistance(benchmark::State& state)
{
    QocGeometryID box = QocBoxCreate(1, 1, 1);
#ifdef BRAKAN_BENCH_BULLET
    btBoxShape peer(btVector3(0.5, 0.5, 0.5));
    peer.setMargin(0);
    // 0.87 is just over half the diagonal of the unit cube, √3 / 2 ≈ 0.866, so the lift suits any
    // rotation of the box.
    distanceBench(state, box, 0.87, &peer);
#else
    distanceBench(state, box, 0.87);
#endif
    QocGeometryDestroy(box);
}
BENCHMARK(BM_QocRGHeightFieldBoxDistance)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Pyramid

// The window's triangles copied as the query writes them (vertices and unit normal), unculled.
__attribute__((noinline)) int copyWindow(const CxRGHeightField_* f, int ix0, int ix1, int iy0, int iy1,
                                         QocUserTriangle* out)
{
    // ix1 and iy1 are exclusive and the room in `out` is not checked: 40 × 40 cells write 3,200
    // entries, within the caller's 4,096.
    int n = 0;
    for (int j = iy0; j < iy1; ++j)
        for (int i = ix0; i < ix1; ++i)
            for (int k = 0; k < 2; ++k) {
                lsVec3 v[3];
                CxRGHeightFieldGetTriangle(f, i, j, k, v);
                const lsVec3 normal = CxRGHeightFieldTriangleNormal(v);
                // The nine coordinates go in one run starting at vertices[0], so each entry needs
                // nine consecutive numbers there; vertices[1] and vertices[2] are not used.
                for (int c = 0; c < 3; ++c)
                    memcpy(out[n].vertices[0] + 3 * c, v[c].ptr(), 3 * sizeof(QoReal));
                memcpy(out[n].normal, normal.ptr(), 3 * sizeof(QoReal));
                out[n++].index = 0;
            }
    return n;
}

void BM_QocRGHeightFieldPyramidOverPlainCopy(benchmark::State& state)
{
    const int capacity = 4096;
    std::vector<QocUserTriangle> triangles(capacity);
    // Twelve numbers per triangle, nine for the vertices and three for the normal: triangle 2 has
    // 24 to 32 and 33 to 35.
    std::vector<QoReal> storage(12 * capacity);
    for (int t = 0; t < capacity; ++t) {
        QocUserTriangleInit(&triangles[t]);
        triangles[t].vertices[0] = &storage[12 * t];
        triangles[t].normal = &storage[12 * t + 9];
    }
    QocTriangleList* list = reinterpret_cast<QocTriangleList*>(QocTriangleListCreate(0, 0, 0, nullptr));
    QocTriangleListSetList(&list->m_g, triangles.data(), 0, capacity);
    // Looking down from 30 above the field's top, a ±20 top 40 deep: a window of 40 × 40 cells,
    // about 32 × 32 of them under the pyramid.
    QocPyramid p;
    // Half a turn about x points the pyramid's z axis downwards, from an apex 30 above the highest
    // vertex.
    pose(p.tm, 1, 0, 0, M_PI, 128, 128, terrain().zMax + 30);
    p.xmin = p.ymin = -20;
    p.xmax = p.ymax = 20;
    // The half width grows evenly to 20 at this depth, so it is 15 where the field's top lies, 30
    // deep, and at most 17.25 at 34.5 deep. That is where the roughly 32 cells across come from.
    p.zmax = 40;
    const CxRGHeightField_* f = reinterpret_cast<const CxRGHeightField_*>(terrain().field);
    // The full footprint, 128 ± 20 in x and y, so the copy covers the window before any culling.
    const QoReal bounds[4] = {108, 148, 108, 148};
    int w[4];
    CxRGHeightFieldFindIndicesOfInterest(f, bounds, w[0], w[1], w[2], w[3]);
    int kept = 0, copied = 0;
    // One item per batch, since the whole query counts as a single call. Both sides fill the same
    // entries, so they write to the same memory.
    compare(
        state, 1,
        [&] {
            QocPyramidHeightFieldIntersect(&p, &terrain().model, list);
            kept = list->triangleCount;
        },
        [&] { copied = copyWindow(f, w[0], w[1], w[2], w[3], triangles.data()); });
    // Kept against copied shows how much of the window the culling removes.
    state.counters["kept"] = kept;
    state.counters["copied"] = copied;
    QocGeometryDestroy(&list->m_g);
}
BENCHMARK(BM_QocRGHeightFieldPyramidOverPlainCopy)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
