// The universe's collision rules over 2000 geometries on 1000 parts with 50 part rules in
// force, each case against the physical work it has to do, timed in the same run.
//
// BM_RulesStepWithoutChange: a step with no rule change and no dirty geometry, at 200 and at
// 2000 geometries; "ratio" is the 2000 time over the 200 time (target: below 1.2, the step
// only tests its flags).
//
// BM_RulesChangedPartRule: a rule between two parts of one geometry each added, applied,
// removed and applied again; "ratio" is the time of one such step over a bare pass over the
// 2000 geometries building each one's target and calling appliesTo once (target: within 2).
//
// BM_RulesAgainstEverything: a rule against everything added (and removed), which re-examines
// every pair from both sides; "ratio" is the step over G² bare pair decisions (the first
// applying rule of a scratch list and one read of the space's flag) timed alone (target:
// within 2).
//
// BM_RulesFirstStep: the first step of a new universe, which applies every rule to every pair.
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCollisionRule.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

#include "BenchClock.h"
#include "QocSpace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using Bk::BkCollisionGeometry;
using Bk::BkCollisionRule;
using Bk::BkPart;
using Bk::BkUniverse;

namespace {

const int kRules = 50;

// geometries / 2 parts of two boxes each, except parts 0 and 1 with one box and parts 2 and 3
// with three, on a grid far apart; kRules rules keep pairs of parts apart.
struct Scene {
    explicit Scene(int geometries)
    {
        Bk::BkFrame::instance();
        universe.reset(new BkUniverse(2 * geometries, 2 * geometries, nullptr));
        const int parts = geometries / 2;
        for (int i = 0; i < parts; ++i) {
            BkPart* p = new BkPart(1.0);
            const int count = i < 2 ? 1 : i < 4 ? 3 : 2;
            for (int k = 0; k < count; ++k)
                p->addCollisionGeometry(new BkCollisionGeometry(new Bk::BkBox(1, 1, 1)));
            p->setPosition(3.0 * (i % 40), 3.0 * (i / 40), 0);
            universe->addPart(p);
            this->parts.push_back(p);
        }
        BkUniverse::CollisionRuleVector rules;
        for (int r = 0; r < kRules; ++r)
            rules.push_back(BkCollisionRule(this->parts[4 + (7 * r) % (parts - 4)],
                                            this->parts[4 + (13 * r + 5) % (parts - 4)], false,
                                            BkCollisionRule::PriorityPart));
        universe->addCollisionRules(rules);
        universe->stepCollisionRules();
    }
    std::unique_ptr<BkUniverse> universe;
    std::vector<BkPart*> parts;
};

// Mean seconds of one call of f over n calls.
template <typename F> double timeEach(int n, F f)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        f();
    return secondsSince(t0) / n;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A bare pass over the geometries: each one's target and one appliesTo.
int barePass(const BkUniverse& u, const BkCollisionRule& rule)
{
    int n = 0;
    for (BkCollisionGeometry* g : u.getCollisionGeometries())
        n += rule.appliesTo(BkCollisionRule::Target(g));
    return n;
}

// G² bare decisions: for each geometry the rules of its target, then for each other geometry
// the first of them that applies and one read of the space's flag.
int bareDecisions(const BkUniverse& u, const std::vector<BkCollisionRule::Target>& targets,
                  const std::vector<QocModel*>& models, BkUniverse::CollisionRuleVector& scratch)
{
    int n = 0;
    const BkUniverse::CollisionRuleVector& rules = u.getCollisionRules();
    for (size_t i = 0; i < targets.size(); ++i) {
        scratch.clear();
        for (const BkCollisionRule& r : rules)
            if (r.appliesTo(targets[i]))
                scratch.push_back(r);
        for (size_t j = 0; j < targets.size(); ++j) {
            bool collide = true;
            for (const BkCollisionRule& r : scratch)
                if (r.appliesTo(targets[i], targets[j])) {
                    collide = r.collide;
                    break;
                }
            n += collide != (QocSpacePairIsEnabled(models[i], models[j]) != 0);
        }
    }
    return n;
}

} // namespace

static void BM_RulesStepWithoutChange(benchmark::State& state)
{
    Scene small(200), large(2000);
    const int n = 100000;
    std::vector<double> smallTimes, largeTimes;
    for (auto _ : state) {
        const double s = timeEach(n, [&] { small.universe->stepCollisionRules(); });
        const double l = timeEach(n, [&] { large.universe->stepCollisionRules(); });
        smallTimes.push_back(s);
        largeTimes.push_back(l);
        state.SetIterationTime(l * n);
    }
    state.counters["ns_at_200"] = 1e9 * median(smallTimes);
    state.counters["ns_at_2000"] = 1e9 * median(largeTimes);
    state.counters["ratio"] = median(largeTimes) / median(smallTimes);
}
BENCHMARK(BM_RulesStepWithoutChange)->Iterations(7)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void BM_RulesChangedPartRule(benchmark::State& state)
{
    Scene scene(2000);
    BkUniverse& u = *scene.universe;
    const BkCollisionRule rule(scene.parts[0], scene.parts[1], false, BkCollisionRule::PriorityPart);
    const int n = 200;
    std::vector<double> steps, passes;
    int sink = 0;
    for (auto _ : state) {
        const double step = timeEach(n,
                                     [&] {
                                         const BkCollisionRule::Identifier id = u.addCollisionRule(rule);
                                         u.stepCollisionRules();
                                         u.removeCollisionRule(id);
                                         u.stepCollisionRules();
                                     }) /
                            2;
        const double pass = timeEach(n, [&] { sink += barePass(u, rule); });
        steps.push_back(step);
        passes.push_back(pass);
        state.SetIterationTime(step * n);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["us_per_step"] = 1e6 * median(steps);
    state.counters["us_bare_pass"] = 1e6 * median(passes);
    state.counters["ratio"] = median(steps) / median(passes);
}
BENCHMARK(BM_RulesChangedPartRule)->Iterations(7)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void BM_RulesAgainstEverything(benchmark::State& state)
{
    Scene scene(2000);
    BkUniverse& u = *scene.universe;
    const BkCollisionRule rule(scene.parts[10], true, BkCollisionRule::PriorityScene);
    std::vector<BkCollisionRule::Target> targets;
    std::vector<QocModel*> models;
    for (BkCollisionGeometry* g : u.getCollisionGeometries()) {
        targets.push_back(BkCollisionRule::Target(g));
        models.push_back(g->getQocModel());
    }
    BkUniverse::CollisionRuleVector scratch;
    scratch.reserve(kRules + 1);
    std::vector<double> steps, decisions;
    int sink = 0;
    for (auto _ : state) {
        const BkCollisionRule::Identifier id = u.addCollisionRule(rule);
        const double step = timeEach(1, [&] { u.stepCollisionRules(); });
        const double bare = timeEach(1, [&] { sink += bareDecisions(u, targets, models, scratch); });
        u.removeCollisionRule(id);
        u.stepCollisionRules();
        steps.push_back(step);
        decisions.push_back(bare);
        state.SetIterationTime(step);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["ms_per_step"] = 1e3 * median(steps);
    state.counters["ms_bare_decisions"] = 1e3 * median(decisions);
    state.counters["ratio"] = median(steps) / median(decisions);
}
BENCHMARK(BM_RulesAgainstEverything)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_RulesFirstStep(benchmark::State& state)
{
    std::vector<double> steps;
    for (auto _ : state) {
        state.PauseTiming();
        Bk::BkFrame::instance();
        std::unique_ptr<BkUniverse> u(new BkUniverse(4000, 4000, nullptr));
        std::vector<BkPart*> parts;
        for (int i = 0; i < 1000; ++i) {
            BkPart* p = new BkPart(1.0);
            for (int k = 0; k < 2; ++k)
                p->addCollisionGeometry(new BkCollisionGeometry(new Bk::BkBox(1, 1, 1)));
            p->setPosition(3.0 * (i % 40), 3.0 * (i / 40), 0);
            u->addPart(p);
            parts.push_back(p);
        }
        for (int r = 0; r < kRules; ++r)
            u->addCollisionRule(BkCollisionRule(parts[(7 * r) % 1000], parts[(13 * r + 5) % 1000], false,
                                                BkCollisionRule::PriorityPart));
        state.ResumeTiming();
        steps.push_back(timeEach(1, [&] { u->stepCollisionRules(); }));
        state.PauseTiming();
        u.reset();
        state.ResumeTiming();
    }
    state.counters["ms_first_step"] = 1e3 * median(steps);
}
BENCHMARK(BM_RulesFirstStep)->Iterations(5)->Unit(benchmark::kMillisecond);
