// The bridge's contact update on 1 to 8 threads against the host thread alone: 2,500 columns
// of two unit boxes on a 50 x 50 grid 1.5 m apart, 5,000 touching pairs of four contacts
// (half box-ground, half box-box), sleep off, settled for 60 steps. Each timed call of
// updateContacts(1/60) answers the same 5,000 pairs. The pair tests alone (the collision
// layer's swept test over the same pairs) give the host thread's share f = 1 - t_tests /
// t_serial, and so Amdahl's bound A(T) = 1 / (f + (1 - f) / T) on the speed-up S(T) =
// t_serial / t_T. Thread counts above the machine's cores are skipped (counter skipped = 1).
// The machine is shared: take the ratios within one run.

#include "BenchAllocCount.h"
#include "BenchClock.h"
#include "Bk/BkBox.h"
#include "Bk/BkBridge.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCollisionGeometryPair.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkPlane.h"
#include "Bk/BkUniverse.h"
#include "QoMemoryAPI.h"
#include "QoPool.h"
#include "QocContact.h"
#include "QocPathIntersect.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

const double kStep = 1.0 / 60.0;

struct Scene {
    Bk::BkFrame* frame = nullptr;
    Bk::BkUniverse* universe = nullptr;
    std::vector<QocModelPair*> pairs;

    Scene()
    {
        Bk::BkFrame::release();
        frame = Bk::BkFrame::instance();
        frame->setMaxThreadCount(8);
        frame->getThreadPool(); // 8 workers for every run
        universe = new Bk::BkUniverse(6000, 20000, nullptr);
        frame->addUniverse(universe);
        universe->setAutoSleep(false);
        Bk::BkPart* ground = new Bk::BkPart();
        Bk::BkCollisionGeometry* plane = new Bk::BkCollisionGeometry(new Bk::BkPlane());
        ground->addCollisionGeometry(plane);
        ground->setControl(Bk::BkPart::kControlStatic);
        universe->addPart(ground);
        std::vector<Bk::BkCollisionGeometry*> cgs;
        for (int i = 0; i < 50; ++i) {
            for (int j = 0; j < 50; ++j) {
                for (int k = 0; k < 2; ++k) {
                    Bk::BkPart* b = new Bk::BkPart(1);
                    Bk::BkCollisionGeometry* cg = new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, 1));
                    b->addCollisionGeometry(cg);
                    b->setMass(1);
                    b->setPosition(1.5 * i, 1.5 * j, 0.5 + k);
                    universe->addPart(b);
                    cgs.push_back(cg);
                }
            }
        }
        for (int s = 0; s < 60; ++s)
            frame->step();
        for (size_t c = 0; c < cgs.size(); c += 2) {
            for (Bk::BkCollisionGeometryPair* p : {universe->getCollisionGeometryPair(cgs[c], plane),
                                                   universe->getCollisionGeometryPair(cgs[c], cgs[c + 1])})
                if (p)
                    pairs.push_back(p->getModelPair());
        }
    }
    ~Scene() { Bk::BkFrame::release(); }
};

Scene& scene()
{
    static Scene s;
    return s;
}

// Median seconds of one call over `reps` rounds of `calls` calls.
template <typename F> double medianCall(F f, int reps, int calls)
{
    std::vector<double> t;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int c = 0; c < calls; ++c)
            f();
        t.push_back(secondsSince(t0) / calls);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

double updateSeconds(int threads, int reps)
{
    Scene& s = scene();
    s.frame->setMaxThreadCount(threads > 0 ? threads : 1);
    s.universe->setCollisionIntersectMultithreaded(threads > 0);
    Bk::BkBridge* bridge = s.universe->getBridge();
    bridge->updateContacts(kStep); // units, pools and queue made
    return medianCall([&]() { bridge->updateContacts(kStep); }, reps, 5);
}

double pairTestSeconds(int reps)
{
    Scene& s = scene();
    std::vector<QocContact> contacts(64);
    QocIntersectResult result;
    memset(&result, 0, sizeof result);
    result.contacts = contacts.data();
    result.userTriangleList = nullptr;
    return medianCall(
        [&]() {
            for (QocModelPair* p : s.pairs) {
                result.contactMaxCount = contacts.size();
                QocPathIntersect(p, &result, kStep);
                benchmark::DoNotOptimize(result.contactCount);
            }
        },
        reps, 5);
}

// One call of the contact update at the argument's thread count (0: the host thread alone),
// with the ratios against the serial update and the pair tests measured in the same run.
void BM_BridgeThreadsUpdateContacts(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    const unsigned int cores = std::thread::hardware_concurrency();
    if (threads > 0 && cores > 0 && static_cast<unsigned int>(threads) > cores) {
        state.counters["skipped"] = 1;
        for (auto _ : state) {
        }
        return;
    }
    Scene& s = scene();
    double tT = 0;
    long allocs = 0;
    for (auto _ : state) {
        tT = updateSeconds(threads, 5);
        CountAllocations count;
        s.universe->getBridge()->updateContacts(kStep);
        allocs = count.count();
    }
    const double tSerial = threads > 0 ? updateSeconds(0, 5) : tT;
    const double tTests = pairTestSeconds(5);
    const double f = std::max(0.0, 1.0 - tTests / tSerial);
    const int T = threads > 0 ? threads : 1;
    const double speedup = tSerial / tT;
    const double amdahl = 1.0 / (f + (1.0 - f) / T);
    state.counters["ms_per_call"] = tT * 1e3;
    state.counters["serial_ms"] = tSerial * 1e3;
    state.counters["tests_ms"] = tTests * 1e3;
    state.counters["pairs"] = static_cast<double>(s.pairs.size());
    state.counters["f_host"] = f;
    state.counters["S"] = speedup;
    state.counters["S_over_T"] = speedup / T;
    state.counters["Amdahl"] = amdahl;
    state.counters["S_over_0.75A"] = speedup / (0.75 * amdahl);
    state.counters["allocs_per_call"] = static_cast<double>(allocs);
}
BENCHMARK(BM_BridgeThreadsUpdateContacts)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
