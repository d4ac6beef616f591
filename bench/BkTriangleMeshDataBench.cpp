// The mesh store and the mesh shape: pairing the half edges of 100,000 and 1,000,000 triangles
// of a closed surface against Bullet's btGenerateInternalEdgeInfo on a btBvhTriangleMeshShape of
// them, the shape's build (tighter fit off) against constructing that quantized shape plus its
// edge info, and OBJ loads at tolerances -1, 0 and 1e-6 against a pass that reads the same lines
// and converts every number (the parse floor; 1e-6 against tolerance 0).

#ifdef BRAKAN_BENCH_BULLET
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletCollisionCommon.h>
#endif

#include "QocBenchCompare.h"

#include "Bk/BkSmartPtr.h"
#include "Bk/BkTriangleMeshBVTree.h"
#include "Bk/BkTriangleMeshData.h"
#include "QocTriangleMesh.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bk::BkTriangleMeshData;
using Bk::BkVector3;

// A wavy torus of about n triangles over shared vertices: closed, every edge shared by two.
struct Torus {
    // Flat x, y, z triples, each vertex stored once; indices holds three entries per triangle and
    // counts vertices, not doubles.
    std::vector<double> vertices;
    std::vector<int> indices;

    explicit Torus(int n)
    {
        // Two triangles per cell and about four times as many cells around as across. Rounding up
        // makes the count at least n: 100,000 gives 448 × 112 cells, hence 100,352 triangles.
        const int around = (int)ceil(sqrt(n / 2.0) * 2), across = (int)ceil(n / 2.0 / around);
        for (int j = 0; j < across; ++j)
            for (int i = 0; i < around; ++i) {
                // Neither angle reaches 2π: the last column and row join the first through the
                // indices, not through duplicate vertices.
                const double u = 2 * M_PI * i / around, v = 2 * M_PI * j / across;
                // The tube's radius ripples between 0.98 and 1.02 about a centre circle of radius
                // 4.
                const double r = 1 + 0.02 * sin(7.3 * u) * cos(5.1 * v);
                vertices.push_back((4 + r * cos(v)) * cos(u));
                vertices.push_back((4 + r * cos(v)) * sin(u));
                vertices.push_back(r * sin(v));
            }
        // Wraps both directions and follows the order in which the vertices were pushed. With 448
        // around, at(448, 0) is vertex 0 again, which closes the surface.
        auto at = [&](int i, int j) { return ((j % across) * around + i % around); };
        for (int j = 0; j < across; ++j)
            for (int i = 0; i < around; ++i) {
                const int q[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                // Both triangles wind the same way and run along the diagonal 0-2 in opposite
                // directions, as two half edges of one edge must.
                for (int k : {0, 1, 2, 0, 2, 3})
                    indices.push_back(q[k]);
            }
    }
    int count() const { return (int)indices.size() / 3; }
    // Views three doubles in place as a BkVector3, which must therefore be exactly three packed
    // doubles. Corners that share a vertex yield the same address, and the pointers hold only
    // while the vertices vector is not resized.
    BkVector3* vertex(int corner) { return reinterpret_cast<BkVector3*>(vertices.data() + 3 * indices[corner]); }

    void fill(BkTriangleMeshData& d)
    {
        for (int t = 0; t < count(); ++t)
            d.addTriangleBase(vertex(3 * t), vertex(3 * t + 1), vertex(3 * t + 2));
    }

    std::string writeObj() const
    {
        // The process id and triangle count keep parallel runs and different sizes from
        // overwriting each other's file.
        const std::string path =
            "/tmp/BkTriangleMeshDataBench." + std::to_string(getpid()) + "." + std::to_string(count()) + ".obj";
        FILE* f = fopen(path.c_str(), "w");
        // 17 significant digits bring each double back exactly when it is read.
        for (size_t i = 0; i < vertices.size(); i += 3)
            fprintf(f, "v %.17g %.17g %.17g\n", vertices[i], vertices[i + 1], vertices[i + 2]);
        // OBJ counts vertices from 1.
        for (size_t i = 0; i < indices.size(); i += 3)
            fprintf(f, "f %d %d %d\n", indices[i] + 1, indices[i + 1] + 1, indices[i + 2] + 1);
        fclose(f);
        return path;
    }
};

#ifdef BRAKAN_BENCH_BULLET
// The mesh array refers to the torus's buffers without copying, so the torus must outlive this
// object. mesh is declared before shape because the shape's constructor already reads it.
struct BulletTorus {
    btTriangleIndexVertexArray mesh;
    btBvhTriangleMeshShape shape;
    explicit BulletTorus(Torus& t)
        : mesh(t.count(), t.indices.data(), 3 * sizeof(int), (int)t.vertices.size() / 3, t.vertices.data(),
               3 * sizeof(double)),
          shape(&mesh, true)
    {}
};
#endif

void BM_MeshBuildHalfEdges(benchmark::State& state)
{
    Torus torus((int)state.range(0));
    BkTriangleMeshData d;
    torus.fill(d);
    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    // Built once outside the peer, so that the peer's work is the edge info alone; the info map is
    // new on each run.
    BulletTorus bullet(torus);
    peer = [&] {
        btTriangleInfoMap info;
        btGenerateInternalEdgeInfo(&bullet.shape, &info);
        benchmark::DoNotOptimize(info.size());
    };
#endif
    qocbench::compare(
        state, torus.count(), [&] { d.buildHalfEdges(); }, peer,
        // Each build pairs afresh: it runs once per filling.
        [&] { d.mCreationMode = BkTriangleMeshData::kAddTriangleFromPointer; });
}
BENCHMARK(BM_MeshBuildHalfEdges)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MeshShapeBuild(benchmark::State& state)
{
    Torus torus((int)state.range(0));
    // A global switch, off for this benchmark and set back to 1 at the end because later code in
    // the same program sees it too.
    gQocTriangleMeshFitTighter = 0;
    Bk::BkSmartPtr<Bk::BkTriangleMeshBVTree> shape;
    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    // Unlike the half-edge case, the shape is constructed inside the peer, since its tree is part
    // of the work compared.
    peer = [&] {
        BulletTorus bullet(torus);
        btTriangleInfoMap info;
        btGenerateInternalEdgeInfo(&bullet.shape, &info);
        benchmark::DoNotOptimize(info.size());
    };
#endif
    // The last callback puts a newly filled, unbuilt shape in place for build(); the smart pointer
    // lets go of the previous one.
    qocbench::compare(
        state, torus.count(), [&] { benchmark::DoNotOptimize(shape->build()); }, peer,
        [&] {
            shape = new Bk::BkTriangleMeshBVTree(torus.count(), Bk::BkTriangleMeshBVTree::OptionDefault);
            torus.fill(*shape->getMeshData());
            shape->getMeshData()->mCreationMode = BkTriangleMeshData::kAddTriangleFromPointer;
        });
    gQocTriangleMeshFitTighter = 1;
}
BENCHMARK(BM_MeshShapeBuild)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The parse floor: every line read, every number of its vertex and face lines converted.
double parseFloor(const std::string& path)
{
    // Returns the sum of all numbers so that the conversions have a used result.
    FILE* f = fopen(path.c_str(), "r");
    char line[512];
    double sum = 0;
    while (fgets(line, sizeof line, f)) {
        // Skips the letter and the blank; each conversion then resumes where the last one stopped.
        char* at = line + 2;
        char* end = nullptr;
        if (line[0] == 'v')
            for (int k = 0; k < 3; ++k, at = end)
                sum += strtod(at, &end);
        else if (line[0] == 'f')
            for (int k = 0; k < 3; ++k, at = end)
                sum += (double)strtol(at, &end, 10);
    }
    fclose(f);
    return sum;
}

// range(1): the tolerance, as 0 for -1, 1 for 0, 2 for 1e-6; range(2) 1 compares 1e-6 with 0.
void BM_MeshObjLoad(benchmark::State& state)
{
    Torus torus((int)state.range(0));
    const std::string path = torus.writeObj();
    // Indexed by range(1), since benchmark arguments are integers and cannot carry 1e-6.
    const double tolerances[3] = {-1.0, 0.0, 1e-6};
    const double tolerance = tolerances[state.range(1)];
    // Each load fills a new store, so its destruction belongs to the measured work as well.
    auto load = [&](double t) {
        BkTriangleMeshData d;
        d.loadFromFile(path, 1.0, nullptr, t, false, nullptr);
        benchmark::DoNotOptimize(d.getTriangleCount());
    };
    std::function<void()> peer = [&] { benchmark::DoNotOptimize(parseFloor(path)); };
    // Replaces the parse floor by a load of the same file at tolerance 0, so the ratio shows what
    // the 1e-6 tolerance adds.
    if (state.range(2))
        peer = [&] { load(0.0); };
    qocbench::compare(
        state, torus.count(), [&] { load(tolerance); }, peer);
    // The file is written once before the measurements and must stay until both sides have
    // finished reading it.
    remove(path.c_str());
}
BENCHMARK(BM_MeshObjLoad)
    ->Args({100000, 0, 0})
    ->Args({100000, 1, 0})
    ->Args({100000, 2, 1})
    ->Args({1000000, 0, 0})
    ->Args({1000000, 1, 0})
    ->Args({1000000, 2, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
