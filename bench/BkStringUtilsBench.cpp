#include "Bk/BkStringUtils.h"

#include <benchmark/benchmark.h>

#include <string>

// Patterns of many '*' against a text they do not match: the case where a
// backtracking matcher's time explodes.
static void BM_WildcardManyStars(benchmark::State& state)
{
    std::string pattern;
    for (int i = 0; i < state.range(0); ++i) {
        pattern += "*a";
    }
    pattern += "*b";
    const std::string text(static_cast<size_t>(state.range(1)), 'a');
    for (auto _ : state) {
        benchmark::DoNotOptimize(Bk::BkStringUtils::match(pattern, text, false));
    }
}
BENCHMARK(BM_WildcardManyStars)->Args({8, 64})->Args({40, 200})->Args({200, 2000});
