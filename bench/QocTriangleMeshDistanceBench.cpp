// Mesh distance and penetration searches beside the exhaustive loop of the same kernels over
// every triangle (pair) on the same seeded poses, in the same run: no peer offers these queries
// (Bullet's distance works on convex pairs only). The "ratio" counter is the search's time over
// the loop's; "queued" is the entries queued per query, "allocs" the memory-table calls per
// query (the queue's growth only). The meshes are closed ellipsoids of semi-axes 1, 0.6, 0.4.

#include "QocBox.h"
#include "QocCylinder.h"
#include "QocFramework.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocPrimitives.h"
#include "QocSphere.h"
#include "QocTriangleMesh.h"
#include "QocTriangleMeshDistance.h"
#include "mesh/CxSODistTriTri.h"
#include "mesh/CxTriangleMesh.h"
#include "mesh/MeshDistQueue.h"
#include "mesh/TriTriDist.h"
#include "terrain/QocRGHeightFieldDistance.h"

#include <benchmark/benchmark.h>

#include <float.h>
#include <string.h>
#include <vector>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#endif

#include "BenchAllocCount.h"
#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

// A closed UV ellipsoid of 2·slices·(stacks − 1) triangles over its own arrays.
struct BenchMesh {
    // The half edges hold addresses into this array, so it must not grow once add() has been
    // called.
    std::vector<lsVec3> vertices;
    std::vector<CxHalfEdge> halfEdges;
    std::vector<lsVec3> normals;
    CxTriangleMesh* mesh;

    BenchMesh(int slices, int stacks, const lsVec3& axes)
    {
        // Room for slightly more than is used: the rings run from 1 to stacks − 1, and the two
        // poles are single vertices.
        vertices.reserve((size_t)slices * stacks + 2);
        vertices.push_back(lsVec3(0, 0, axes[2]));
        for (int k = 1; k < stacks; ++k)
            for (int s = 0; s < slices; ++s) {
                const double th = M_PI * k / stacks, ph = 2 * M_PI * s / slices;
                vertices.push_back(lsVec3(axes[0] * sin(th) * cos(ph), axes[1] * sin(th) * sin(ph), axes[2] * cos(th)));
            }
        vertices.push_back(lsVec3(0, 0, -axes[2]));
        const int bottom = (int)vertices.size() - 1;
        // Index of slice s on ring k, where vertex 0 is the top pole. With 25 slices, at(2, 3) is
        // 1 + 25 + 3 = 29, and at(2, 25) wraps round to 26, the same as at(2, 0), which closes the
        // seam.
        auto at = [&](int k, int s) { return 1 + (k - 1) * slices + (s % slices); };
        // Each slice gets one triangle at either pole and two for each band between rings. For 25
        // slices and 21 stacks that is 25 × (2 + 2 × 19) = 1,000 triangles.
        for (int s = 0; s < slices; ++s) {
            add(0, at(1, s), at(1, s + 1));
            add(bottom, at(stacks - 1, s + 1), at(stacks - 1, s));
            for (int k = 1; k + 1 < stacks; ++k) {
                add(at(k, s), at(k + 1, s), at(k + 1, s + 1));
                add(at(k, s), at(k + 1, s + 1), at(k, s + 1));
            }
        }
        mesh = CxTriangleMeshCreate(0, 0);
        // The mesh is linked to the arrays only after they are full, as a later push_back could
        // move them. The last argument counts triangles, not half edges, and the build needs the
        // linked data.
        CxTriangleMeshLinkData(mesh, halfEdges.data(), reinterpret_cast<QoVector3*>(normals.data()),
                               (int)normals.size());
        CxTriangleMeshBuild(mesh);
    }
    // The body runs before the vectors are released, so the linked arrays still exist while the
    // mesh is destroyed.
    ~BenchMesh() { CxTriangleMeshDestroy(&mesh->m_g); }
    void add(int a, int b, int c)
    {
        lsVec3 n = (vertices[b] - vertices[a]).cross(vertices[c] - vertices[a]);
        // The origin lies inside the ellipsoid, so an outward normal has a positive dot product
        // with any vertex of its triangle. Where it comes out negative, swapping b and c reverses
        // the winding, and n is negated to agree with it.
        if (n.dot(vertices[a]) < 0)
            std::swap(b, c), n = -n;
        // Three entries go in per triangle, in order, so triangle t starts at 3 * t. The
        // exhaustive loops below depend on this.
        for (int k : {a, b, c})
            halfEdges.push_back({&vertices[k], -1, -2.0f, -2.0f});
        // Scaled to unit length, so the three vertices must not lie on one line.
        normals.push_back(n * (1.0 / n.norm()));
    }
    int count() const { return (int)normals.size(); }
};

// Declare it before the meshes in a benchmark: locals are destroyed in reverse order, so the
// framework is then shut down only after the meshes are gone.
struct Layer {
    Layer()
    {
        QocDefaultInit();
        QocPrimitivesRegisterTypes();
        QocTriangleMeshRegisterType();
    }
    ~Layer() { QocTerm(); }
};

QocModel placedModel(QocGeometryID g, QoMatrix4 tm)
{
    QocModel m;
    memset(&m, 0, sizeof m);
    m.mGeometry = g;
    // Stores a pointer to the caller's matrix, not a copy. The matrix has to outlive the model and
    // must not move, so a vector of poses may not grow after its models are made.
    m.mGlobalTM = tm;
    return m;
}

// Triangle counts 1,000, 10,000 and 100,000.
void meshSize(int n, int* slices, int* stacks)
{
    *slices = n == 1000 ? 25 : (n == 10000 ? 100 : 250);
    *stacks = n / (2 * *slices) + 1;
}

// Wraps the matrix because a bare array can't be an element of a std::vector.
struct Pose {
    QoMatrix4 tm;
};

// Entries queued and memory-table calls per query over the search's batches.
struct QueryStats {
    long allocs = 0, queued = 0, queries = 0;
    template <class Batch> void run(int queriesInBatch, Batch batch)
    {
        CountAllocations count;
        // The queue counter keeps running from batch to batch, so only its growth during this
        // batch is added.
        const long before = tMeshDistQueued;
        batch();
        queued += tMeshDistQueued - before;
        allocs += count.count();
        queries += queriesInBatch;
    }
    void report(benchmark::State& state) const
    {
        // Reports 0 rather than dividing by zero when no batch has run.
        state.counters["queued"] = queries ? (double)queued / queries : 0.0;
        state.counters["allocs"] = queries ? (double)allocs / queries : 0.0;
    }
};

// Poses of the primitive outside the mesh: a seeded turn, the centre along a seeded direction
// at 1 + gap from the mesh's centre (the largest semi-axis is 1, so the gap is at least gap).
std::vector<Pose> outsidePoses(int n, double gap, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0.0, 1.0);
    std::vector<Pose> out(n);
    for (Pose& p : out) {
        randomPose(rng, p.tm, 0.0);
        // Three normal deviates point in every direction with equal likelihood, which coordinates
        // drawn from a cube would not.
        lsVec3 d(g(rng), g(rng), g(rng));
        // Scales the direction to length 1 + gap: a gap of 0.1 puts the centre 1.1 from the
        // origin.
        d = d * ((1.0 + gap) / d.norm());
        for (int c = 0; c < 3; ++c)
            p.tm[3][c] = d[c];
    }
    return out;
}

void BM_MeshPrimitiveDistance(benchmark::State& state)
{
    Layer layer;
    const int kind = (int)state.range(0), n = (int)state.range(1);
    const double gap = state.range(2) / 10.0;
    int slices, stacks;
    // For 10,000 triangles this gives 100 slices and 10000 / 200 + 1 = 51 stacks, and so 2 × 100 ×
    // 50 = 10,000 triangles.
    meshSize(n, &slices, &stacks);
    BenchMesh m(slices, stacks, lsVec3(1, 0.6, 0.4));
    QocGeometryID prim =
        kind == 0 ? QocSphereCreate(0.1) : (kind == 1 ? QocBoxCreate(0.2, 0.2, 0.2) : QocCylinderCreate(0.1, 0.2));
    // The exhaustive loop makes cases × n kernel calls a batch: 160,000 for 10,000 triangles and
    // 400,000 for 100,000, even with the fewer cases.
    const int cases = n >= 100000 ? 4 : 16;
    // The seed depends on the kind alone, so a primitive meets the same turns and directions at
    // each mesh size and gap. The 4 cases of the largest mesh are the first 4 of the 16.
    std::vector<Pose> poses = outsidePoses(cases, gap, 81 + kind);
    QoMatrix4 identity;
    pose(identity, 1, 0, 0, 0, 0, 0, 0);
    QocModel meshModel = placedModel(&m.mesh->m_g, identity);
    std::vector<QocModel> prims;
    for (Pose& p : poses)
        prims.push_back(placedModel(prim, p.tm));
    double sink = 0.0;
    QueryStats stats;
    compare(
        state, cases,
        [&] {
            stats.run(cases, [&] {
                for (QocModel& pm : prims) {
                    QocModelPair pair;
                    // The pair and the result are cleared for every query, so nothing is left over
                    // from the one before. The clearing is part of the search's time.
                    memset(&pair, 0, sizeof pair);
                    pair.model1 = &meshModel;
                    pair.model2 = &pm;
                    QocDistanceResult r;
                    memset(&r, 0, sizeof r);
                    QocTriangleMeshPrimitiveDistance(&pair, &r);
                    sink += r.distanceLB;
                }
            });
        },
        [&] {
            for (Pose& p : poses) {
                // The same kernel over every triangle, its limit the best distance so far.
                lsTransform meshToPrim;
                // Goes from the mesh's frame to the world and then by the inverse pose into the
                // primitive's frame. The kernel takes the triangles untransformed, together with
                // this matrix.
                meshToPrim.thisIsFirstThenInverseSecond(lsTransformFrom(identity), lsTransformFrom(p.tm));
                QocDistanceResult r;
                memset(&r, 0, sizeof r);
                r.distanceLB = DBL_MAX;
                for (int t = 0; t < m.count(); ++t) {
                    QoReal* tri[3] = {m.halfEdges[3 * t].vertex->v, m.halfEdges[3 * t + 1].vertex->v,
                                      m.halfEdges[3 * t + 2].vertex->v};
                    // Each call starts from a copy of the best result, which carries the limit in
                    // distanceLB. The copy is taken over only when it is strictly closer, so a
                    // triangle that doesn't improve on r leaves it untouched.
                    QocDistanceResult s = r;
                    primTriDist(prim, tri, m.normals[t].v, meshToPrim.m, s);
                    if (s.distanceLB < r.distanceLB)
                        r = s;
                }
                sink += r.distanceLB;
            }
        });
    benchmark::DoNotOptimize(sink);
    stats.report(state);
    // The primitive is freed by hand while layer is still alive.
    QocGeometryDestroy(prim);
}

// Kind (sphere, box, cylinder) × triangles × gap in tenths of the mesh radius.
BENCHMARK(BM_MeshPrimitiveDistance)
    ->ArgsProduct({{0, 1, 2}, {1000, 10000, 100000}, {1, 10}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Two 1,000-triangle meshes at seeded poses: separated for the distance, overlapping for the
// penetration along a seeded direction.
void meshPair(benchmark::State& state, bool penetration)
{
    Layer layer;
    // Both meshes have 2 × 25 × 20 = 1,000 triangles, so the loop tests a million pairs per pose.
    BenchMesh a(25, 21, lsVec3(1, 0.6, 0.4)), b(25, 21, lsVec3(0.5, 0.7, 0.6));
    const int cases = 2;
    std::mt19937 rng(penetration ? 117 : 113);
    std::vector<Pose> poses(cases);
    std::vector<lsVec3> dirs(cases);
    std::normal_distribution<double> g(0.0, 1.0);
    for (int i = 0; i < cases; ++i) {
        randomPose(rng, poses[i].tm, 0.0);
        lsVec3 d(g(rng), g(rng), g(rng));
        d = d * (1.0 / d.norm());
        // Left at the length drawn. The search is given it as it is, while the loop scales its own
        // copy to unit length. It is drawn in both modes but used for the penetration only.
        dirs[i] = lsVec3(g(rng), g(rng), g(rng));
        // At 2.2 the meshes stay at least 0.5 apart, since their largest semi-axes, 1 and 0.7,
        // reach 1.7 together. At 0.5 they overlap at any turn, since their smallest, 0.4 and 0.5,
        // add up to 0.9.
        const double reach = penetration ? 0.5 : 2.2;
        for (int c = 0; c < 3; ++c)
            poses[i].tm[3][c] = d[c] * reach;
    }
    QoMatrix4 identity;
    pose(identity, 1, 0, 0, 0, 0, 0, 0);
    QocModel ma = placedModel(&a.mesh->m_g, identity);
    std::vector<QocModel> mbs;
    for (Pose& p : poses)
        mbs.push_back(placedModel(&b.mesh->m_g, p.tm));
    double sink = 0.0;
    QueryStats stats;
    compare(
        state, cases,
        [&] {
            stats.run(cases, [&] {
                for (int i = 0; i < cases; ++i) {
                    QocModelPair pair;
                    memset(&pair, 0, sizeof pair);
                    pair.model1 = &ma;
                    pair.model2 = &mbs[i];
                    QocDistanceResult r;
                    memset(&r, 0, sizeof r);
                    if (penetration)
                        QocTriangleMeshTriangleMeshPenetration(&pair, dirs[i].v, &r);
                    else
                        QocTriangleMeshTriangleMeshDistance(&pair, &r);
                    sink += r.distanceLB;
                }
            });
        },
        [&] {
            for (int i = 0; i < cases; ++i) {
                // Mesh a has the identity pose, so taking b's triangles through T alone brings
                // both into one frame.
                const lsTransform& T = lsTransformFrom(poses[i].tm);
                const lsVec3 dir = dirs[i] * (1.0 / dirs[i].norm());
                double best = DBL_MAX;
                for (int t = 0; t < a.count(); ++t) {
                    const lsVec3 *a0 = a.halfEdges[3 * t].vertex, *a1 = a.halfEdges[3 * t + 1].vertex,
                                 *a2 = a.halfEdges[3 * t + 2].vertex;
                    for (int u = 0; u < b.count(); ++u) {
                        // Triangle b is transformed again for each triangle of a, and that cost is
                        // part of the loop's time. The normal is only rotated, as a translation
                        // doesn't change a direction.
                        const lsVec3 b0 = T.transform(*b.halfEdges[3 * u].vertex),
                                     b1 = T.transform(*b.halfEdges[3 * u + 1].vertex),
                                     b2 = T.transform(*b.halfEdges[3 * u + 2].vertex),
                                     nb = T.transformWithoutTranslate(b.normals[u]);
                        if (penetration) {
                            CxSODistTriTri d(a0, a1, a2, &b0, &b1, &b2, &a.normals[t], &nb, &dir);
                            // A pair counts only when process() succeeds. If none does, best stays
                            // at DBL_MAX and goes into the sum as such.
                            if (d.process() && d.dist < best)
                                best = d.dist;
                        } else {
                            TriTriDist d(a0, a1, a2, &b0, &b1, &b2, &a.normals[t], &nb);
                            const double s = d.getMinDist();
                            if (s < best)
                                best = s;
                        }
                    }
                }
                sink += best;
            }
        });
    benchmark::DoNotOptimize(sink);
    stats.report(state);
}

void BM_MeshMeshDistance(benchmark::State& state) { meshPair(state, false); }
void BM_MeshMeshPenetration(benchmark::State& state) { meshPair(state, true); }

// The iteration count is fixed at three instead of being chosen by the library, as one batch of
// the loop alone tests two million triangle pairs.
BENCHMARK(BM_MeshMeshDistance)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(BM_MeshMeshPenetration)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

} // namespace
