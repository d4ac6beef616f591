// The iterative solver's block solve: one contact-like block of n rows (a normal row that
// only pushes and friction rows in a box) solved by the pivoting solver at its run-time
// size, as the solver object does, and at its size fixed at compile time, as the LCP
// function does. Both make the same operations; the label gives the ratio.

#include "smv_boxed_keller.h"
#include "smv_matrix.h"

#include "../tests/QodZor/LCPTestSystems.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <vector>

namespace {

// kProblems blocks of n rows on two bodies with seeded random rows, each with its bounds
// and right-hand side, so that the solves pivot as a contact block's do.
struct Blocks {
    static const int kProblems = 64;
    std::vector<smv_matrix> m;
    std::vector<double> q, l, u;
    explicit Blocks(int n) : m(kProblems), q(16 * kProblems), l(16 * kProblems), u(16 * kProblems)
    {
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> unit(-1, 1);
        for (int k = 0; k < kProblems; ++k) {
            TestRowStore s(1, 2, n, rng);
            s.add(n, {0, 1}, rng, 1e-3);
            m[k].allocate(n);
            m[k].calcJinvMJT(s.c, 0);
            for (int i = 0; i < n; ++i) {
                const bool normal = i % 3 == 0;
                l[16 * k + i] = normal ? 0 : -0.3;
                u[16 * k + i] = normal ? DBL_MAX : 0.3;
                q[16 * k + i] = normal ? -1 + 0.2 * unit(rng) : unit(rng);
            }
        }
    }
};

void BM_SmvBoxedKeller(benchmark::State& state)
{
    const int n = (int)state.range(0);
    const bool sized = state.range(1) != 0;
    Blocks blocks(n);
    double z[16], w[16], q[16];
    int index[16];
    int k = 0;
    for (auto _ : state) {
        double* l = &blocks.l[16 * k];
        double* u = &blocks.u[16 * k];
        double* q0 = &blocks.q[16 * k];
        if (sized) {
            smv_boxed_keller(&blocks.m[k], z, q0, l, u, index, nullptr, nullptr, nullptr);
        } else {
            for (int i = 0; i < n; ++i) {
                q[i] = -q0[i];
            }
            smv_mlcp problem(n, blocks.m[k].M, q, l, u, z, w, index);
            smv_boxed_keller_solver solver(&problem, 0);
            solver.solve();
        }
        benchmark::DoNotOptimize(z);
        k = (k + 1) % Blocks::kProblems;
    }
    state.SetLabel(sized ? "fixed size" : "run-time size");
}
BENCHMARK(BM_SmvBoxedKeller)->ArgsProduct({{3, 6, 12}, {0, 1}});

} // namespace
