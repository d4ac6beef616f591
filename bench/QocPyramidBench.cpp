// The pyramid query over a list of 10,000 triangles, against a plain loop that reads the same
// triangles (their normal and three vertices) in the same run; the ratio counter states what
// the culling costs per triangle over touching it at all. The generator only reports the
// count: the list is restored between runs outside the timing, so neither side copies.

#include "math/QocPyramid.h"

#include "QocFramework.h"
#include "QocModel.h"
#include "QocPrimitives.h"
#include "QocTriangleList.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <string.h>

#include <chrono>
#include <random>
#include <vector>

namespace {

const int kTriangles = 10000;

int reportAll(QocModelPair*, const QoReal*, const QoReal*, QocTriangleList* list)
{
    list->triangleCount = list->triangleMaxCount;
    return 1;
}

struct Scene {
    std::vector<double> coordinates; // three vertices and a normal per triangle
    std::vector<QocUserTriangle> original, work;
    QoMatrix4 listTm;
    QocGeometryID geometry;
    QocModel* model;
    QocPyramid pyramid;

    Scene() : coordinates(12 * kTriangles), original(kTriangles), work(kTriangles)
    {
        QocDefaultInit();
        QocPrimitivesRegisterTypes();
        // Triangles scattered over the pyramid's neighbourhood, facing it or not.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        for (int i = 0; i < kTriangles; ++i) {
            double* c = &coordinates[12 * i];
            const double centre[3] = {3 * u(rng), 3 * u(rng), 3 + 3 * u(rng)};
            for (int j = 0; j < 9; ++j)
                c[j] = centre[j % 3] + 0.2 * u(rng);
            double n[3] = {u(rng), u(rng), u(rng)};
            const double len = sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) + 1e-9;
            for (int k = 0; k < 3; ++k)
                c[9 + k] = n[k] / len;
            QocUserTriangle& t = original[i];
            memset(&t, 0, sizeof t);
            for (int j = 0; j < 3; ++j)
                t.vertices[j] = c + 3 * j;
            t.normal = c + 9;
            t.index = i;
        }
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                listTm[i][j] = pyramid.tm[i][j] = i == j ? 1.0 : 0.0;
        pyramid.xmin = pyramid.ymin = -1;
        pyramid.xmax = pyramid.ymax = 1;
        pyramid.zmax = 2;
        geometry = QocTriangleListCreate2(20, 20, 20, nullptr, reportAll, nullptr);
        QocTriangleList* list = reinterpret_cast<QocTriangleList*>(geometry);
        list->triangleList = work.data();
        list->triangleMaxCount = kTriangles;
        model = QocModelCreate(geometry);
        QocModelSetTransformPtr(model, listTm);
    }
    ~Scene()
    {
        QocModelDestroy(model);
        QocGeometryDestroy(geometry);
        QocTerm();
    }
    void restore() { memcpy(work.data(), original.data(), sizeof(QocUserTriangle) * kTriangles); }
};

// Reads every triangle once: the least any query over the list does.
__attribute__((noinline)) double readAll(const QocUserTriangle* t, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double* a = t[i].normal;
        for (int j = 0; j < 3; ++j) {
            const double* v = t[i].vertices[j];
            sum += a[0] * v[0] + a[1] * v[1] + a[2] * v[2];
        }
    }
    return sum;
}

void BM_PyramidOverPlainLoop(benchmark::State& state)
{
    Scene s;
    typedef std::chrono::steady_clock Clock;
    double plain = 0.0, pyramid = 0.0;
    int kept = 0;
    for (auto _ : state) {
        s.restore();
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(readAll(s.work.data(), kTriangles));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(QocPyramidTriangleListIntersect(&s.pyramid, s.model, nullptr));
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        plain += std::chrono::duration<double>(t1 - t0).count();
        pyramid += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
        kept = reinterpret_cast<QocTriangleList*>(s.geometry)->triangleCount;
    }
    state.SetItemsProcessed(state.iterations() * kTriangles);
    state.counters["ratio"] = plain > 0.0 ? pyramid / plain : 0.0;
    state.counters["kept"] = kept;
}
BENCHMARK(BM_PyramidOverPlainLoop)->UseManualTime();

} // namespace
