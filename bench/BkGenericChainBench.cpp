// A chain of 100 boxes joined by a generic constraint whose update adds three spherical
// rows, against the same chain joined by BkBallAndSocket, in one program. The two scenes
// are built and stepped in alternating rounds; the counter "ratio" is the median over the
// rounds of the generic chain's step time over the fixed kind's.

#include "Bk/BkBallAndSocket.h"
#include "Bk/BkFrame.h"
#include "Bk/BkGenericConstraint.h"
#include "Bk/BkPart.h"
#include "Bk/BkQuaternion.h"
#include "Bk/BkTransform.h"
#include "Bk/BkUniverse.h"
#include "BenchClock.h"
#include "BkChainUniverse.h"
#include "peers/CompareScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// A ball joint written by the host: the two attachment points kept together along the world axes.
class GenericBall : public Bk::BkGenericConstraint {
public:
    GenericBall() : BkGenericConstraint(2, 3) {}
    void update(ConstraintInternal* ci) override { ci->addSphericalConstraint(-1); }
};

// The frame's universe holding the chain, joined by generic or fixed ball joints, stepped
// 10 times.
void buildChain(bool generic)
{
    compare::Scene scene;
    compare::makeScene("chain-100", &scene);
    buildChainUniverse(scene,
                       [generic](Bk::BkPart* part, Bk::BkPart* other, const double* anchor) -> Bk::BkConstraint* {
                           if (!generic) {
                               return new Bk::BkBallAndSocket(part, other, anchor, nullptr);
                           }
                           const double x[3] = {1, 0, 0};
                           GenericBall* ball = new GenericBall();
                           ball->setPartAndAttachment(0, part, anchor, x, nullptr);
                           ball->setPartAndAttachment(1, other, anchor, x, nullptr);
                           return ball;
                       });
    for (int i = 0; i < 10; ++i) {
        Bk::BkFrame::instance()->step();
    }
}

// Seconds per step over n steps of the frame.
double timeSteps(int n)
{
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        frame->step();
    }
    return secondsSince(t0) / n;
}

void chainBench(benchmark::State& state, bool generic)
{
    buildChain(generic);
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    for (auto _ : state) {
        frame->step();
    }
    Bk::BkFrame::release();
}

void BM_GenericBallChain(benchmark::State& state) { chainBench(state, true); }
BENCHMARK(BM_GenericBallChain)->Unit(benchmark::kMicrosecond);

void BM_FixedBallChain(benchmark::State& state) { chainBench(state, false); }
BENCHMARK(BM_FixedBallChain)->Unit(benchmark::kMicrosecond);

// Alternating rounds of both chains; the median ratio of their step times.
void BM_GenericOverFixedBallChain(benchmark::State& state)
{
    std::vector<double> ratios;
    for (auto _ : state) {
        buildChain(true);
        const double generic = timeSteps(200);
        buildChain(false);
        const double fixed = timeSteps(200);
        ratios.push_back(generic / fixed);
    }
    Bk::BkFrame::release();
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_GenericOverFixedBallChain)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
