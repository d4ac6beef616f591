// The scene-export reader on a geometry object with as many faces as its file can hold,
// followed by many material references, against the same file with lines the reader
// ignores in their place. A reference costs no more than an ignored line: the reader writes
// the last one to the faces once, when the object ends, so both run in time linear in the
// file's size. Compare the lines_per_second counters of the two benchmarks.

#include "QoASEObject.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

// Both body lines are 17 bytes long; "*PROP_MOTION" holds none of the reader's tokens.
const char kMaterialLine[] = "\t*MATERIAL_REF 7\n";
const char kIgnoredLine[] = "\t*PROP_MOTION  7\n";
static_assert(sizeof kMaterialLine == sizeof kIgnoredLine, "both files have the same size");

// Writes the file into /tmp and returns its name; its face count is the largest the reader
// accepts, a face taking at least 19 bytes of the rest of the file.
std::string writeFile(const char* bodyLine, long lines)
{
    const long rest = lines * static_cast<long>(sizeof kMaterialLine - 1) + 2;
    std::string text = "*GEOMOBJECT {\n\t*MESH_NUMFACES " + std::to_string(rest / 19) + "\n";
    for (long i = 0; i < lines; ++i) {
        text += bodyLine;
    }
    text += "}\n";
    char path[] = "/tmp/QoASEObjectBench_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        abort();
    }
    close(fd);
    return path;
}

void load(benchmark::State& state, const char* bodyLine)
{
    const long lines = state.range(0);
    const std::string path = writeFile(bodyLine, lines);
    for (auto _ : state) {
        QoASEObject* object = QoASEObjectLoad(path.c_str(), 1.0, 1.0, 1.0);
        if (!object) {
            state.SkipWithError("the file did not load");
            break;
        }
        benchmark::DoNotOptimize(object->faces);
        QoASEObjectDestroy(object);
    }
    unlink(path.c_str());
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(lines + 3), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ASEMaterialReferences(benchmark::State& state) { load(state, kMaterialLine); }
void BM_ASEIgnoredLines(benchmark::State& state) { load(state, kIgnoredLine); }

} // namespace

BENCHMARK(BM_ASEMaterialReferences)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ASEIgnoredLines)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);
