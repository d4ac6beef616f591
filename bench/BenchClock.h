#ifndef BENCH_CLOCK_H
#define BENCH_CLOCK_H

// Wall-clock seconds for the benchmarks that time whole scenes themselves and report
// per-step times as counters.

#include <chrono>

inline double secondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

#endif
