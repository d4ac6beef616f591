// Scene pile-1000: 10 x 10 x 10 unit boxes of 1 kg, centres at (1.1 i, 1.1 j, 0.6 + 1.1 l),
// dropped onto the ground z = 0 into 100 stacks; 600 steps of 1/60 s, timed over steps 300 to
// 600. The library runs it through a universe (scaled-box friction 0.5 on the linear axes,
// restitution 0, sleep off), with its default solver (on its pool of workers and on the host
// thread alone) and with the iterative one at 20 iterations; Bullet runs the same poses in a
// discrete dynamics world (sequential impulses at 20 iterations, friction 0.5 on the boxes and 1
// on the ground, deactivation off). Counters:
// milliseconds per step, the deepest penetration of the last step (library contacts, Bullet
// manifold points), and, for the library, "ratio", its step over Bullet's, the partition
// count of the last step and the rows of the largest group of parts joined by contacts
// (one normal and two friction rows per contact).
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkFrame.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkPart.h"
#include "Bk/BkPlane.h"
#include "Bk/BkSolverParameters.h"
#include "Bk/BkUniverse.h"

#if BRAKAN_BENCH_BULLET_DYNAMICS
#include <btBulletDynamicsCommon.h>
#endif

#include "BenchAllocCount.h"
#include "BenchClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <memory>
#include <vector>

namespace {

const int kSteps = 600;
const int kTimedFrom = 300;
const double kH = 1.0 / 60.0;

struct PileRun {
    double msPerStep;
    double deepest;
    bool diverged;
    int partitions;
    int largestRows;
    double allocsPerStep; // the library's system allocations per timed step
};

// A pile whose contacts sink deeper than this has come apart: a diverging run can take
// seconds per step, so it stops there and reports the failure instead of the time.
constexpr double kDivergedDepth = 0.25;

double deepestPenetration(const std::vector<Bk::BkPart*>& boxes)
{
    double deepest = 0;
    for (Bk::BkPart* b : boxes)
        for (auto it = b->dynamicsContactBegin(); it != b->dynamicsContactEnd(); ++it)
            deepest = std::max(deepest, (*it)->getPenetration());
    return deepest;
}

// The rows of the largest group of boxes joined by contacts (the ground joins nothing):
// with the stacks apart, the largest stack's.
int largestGroupRows(const std::vector<Bk::BkPart*>& boxes)
{
    std::map<const Bk::BkPart*, int> index;
    for (size_t k = 0; k < boxes.size(); ++k)
        index[boxes[k]] = (int)k;
    std::vector<int> parent(boxes.size());
    for (size_t k = 0; k < parent.size(); ++k)
        parent[k] = (int)k;
    auto root = [&](int k) {
        while (parent[k] != k)
            k = parent[k] = parent[parent[k]];
        return k;
    };
    std::set<const Bk::BkDynamicsContact*> contacts;
    for (Bk::BkPart* b : boxes)
        for (auto it = b->dynamicsContactBegin(); it != b->dynamicsContactEnd(); ++it) {
            contacts.insert(*it);
            Bk::BkPart* p = nullptr;
            Bk::BkPart* q = nullptr;
            (*it)->getPartPair(&p, &q);
            auto ip = index.find(p), iq = index.find(q);
            if (ip != index.end() && iq != index.end())
                parent[root(ip->second)] = root(iq->second);
        }
    std::map<int, int> rows;
    int largest = 0;
    for (const Bk::BkDynamicsContact* c : contacts) {
        Bk::BkPart* p = nullptr;
        Bk::BkPart* q = nullptr;
        c->getPartPair(&p, &q);
        auto ip = index.find(p);
        if (ip == index.end())
            ip = index.find(q);
        if (ip != index.end())
            largest = std::max(largest, rows[root(ip->second)] += 3);
    }
    return largest;
}

// The configurations the benchmark's argument names.
enum PileSolver { kPileDefaults = 0, kPileIterative = 1, kPileOnTheHostThread = 2 };

// The pile on the library: the defaults (the direct solver, its partitions solved on a pool of
// one worker per processor), the iterative solver at 20 iterations, or the defaults with every
// partition solved on the host thread, as single-threaded as the peer.
PileRun libraryPile(PileSolver solver)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    u.setAutoSleep(false);
    if (solver == kPileOnTheHostThread)
        u.setDynamicsMultithreaded(false);
    if (solver == kPileIterative) {
        u.getSolverParameters(0)->setConstraintSolver(1);
        u.getSolverParameters(0)->setConstraintIterativeSolverMaxIteration(20);
    }
    Bk::BkMaterial* m = u.getMaterialTable()->getDefaultMaterial();
    Bk::BkContactMaterial* cm = u.getContactMaterial(m, m);
    cm->setFrictionModel(Bk::BkMaterialBase::kFrictionAxisLinear, Bk::BkMaterialBase::kFrictionModelScaledBox);
    cm->setFrictionCoefficient(Bk::BkMaterialBase::kFrictionAxisLinear, 0.5);
    cm->setRestitution(0);
    Bk::BkPart* ground = new Bk::BkPart(0);
    ground->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkPlane()));
    ground->setControl(Bk::BkPart::kControlStatic);
    u.addPart(ground);
    std::vector<Bk::BkPart*> boxes;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            for (int l = 0; l < 10; ++l) {
                Bk::BkPart* b = new Bk::BkPart(1);
                b->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, 1)));
                b->setPosition(1.1 * i, 1.1 * j, 0.6 + 1.1 * l);
                u.addPart(b);
                boxes.push_back(b);
            }
    for (int s = 0; s < kTimedFrom; ++s) {
        frame->step();
        const double deepest = deepestPenetration(boxes);
        if (deepest > kDivergedDepth) {
            const PileRun failed = {0, deepest, true, u.getLastPartitionCount(), largestGroupRows(boxes), 0};
            Bk::BkFrame::release();
            return failed;
        }
    }
    long allocs = 0;
    double seconds = 0;
    {
        CountAllocations count;
        const auto t0 = std::chrono::steady_clock::now();
        for (int s = kTimedFrom; s < kSteps; ++s)
            frame->step();
        seconds = secondsSince(t0);
        allocs = count.count();
    }
    const PileRun run = {1000 * seconds / (kSteps - kTimedFrom),
                         deepestPenetration(boxes),
                         false,
                         u.getLastPartitionCount(),
                         largestGroupRows(boxes),
                         static_cast<double>(allocs) / (kSteps - kTimedFrom)};
    Bk::BkFrame::release();
    return run;
}

#if BRAKAN_BENCH_BULLET_DYNAMICS
PileRun bulletPile()
{
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, 0, -9.80665));
    world.getSolverInfo().m_numIterations = 20;
    btStaticPlaneShape plane(btVector3(0, 0, 1), 0);
    btBoxShape box(btVector3(0.5, 0.5, 0.5));
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    {
        states.emplace_back(new btDefaultMotionState());
        btRigidBody::btRigidBodyConstructionInfo info(0, states.back().get(), &plane);
        info.m_friction = 1;
        bodies.emplace_back(new btRigidBody(info));
        world.addRigidBody(bodies.back().get());
    }
    btVector3 inertia;
    box.calculateLocalInertia(1, inertia);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            for (int l = 0; l < 10; ++l) {
                btTransform t;
                t.setIdentity();
                t.setOrigin(btVector3(1.1 * i, 1.1 * j, 0.6 + 1.1 * l));
                states.emplace_back(new btDefaultMotionState(t));
                btRigidBody::btRigidBodyConstructionInfo info(1, states.back().get(), &box, inertia);
                info.m_friction = 0.5;
                info.m_restitution = 0;
                bodies.emplace_back(new btRigidBody(info));
                bodies.back()->setActivationState(DISABLE_DEACTIVATION);
                world.addRigidBody(bodies.back().get());
            }
    for (int s = 0; s < kTimedFrom; ++s)
        world.stepSimulation(kH, 0, kH);
    const auto t0 = std::chrono::steady_clock::now();
    for (int s = kTimedFrom; s < kSteps; ++s)
        world.stepSimulation(kH, 0, kH);
    const double seconds = secondsSince(t0);
    double deepest = 0;
    for (int k = 0; k < dispatcher.getNumManifolds(); ++k) {
        const btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(k);
        for (int c = 0; c < pm->getNumContacts(); ++c)
            deepest = std::max(deepest, -pm->getContactPoint(c).getDistance());
    }
    for (auto& b : bodies)
        world.removeRigidBody(b.get());
    return {1000 * seconds / (kSteps - kTimedFrom), deepest, false, 0, 0, 0};
}
#endif

void BM_Pile1000(benchmark::State& state)
{
    const PileSolver solver = static_cast<PileSolver>(state.range(0));
    PileRun lib = {0, 0, false, 0, 0, 0};
#if BRAKAN_BENCH_BULLET_DYNAMICS
    PileRun peer = {0, 0, false, 0, 0, 0};
#endif
    for (auto _ : state) {
        lib = libraryPile(solver);
#if BRAKAN_BENCH_BULLET_DYNAMICS
        peer = bulletPile();
#endif
    }
    if (lib.diverged)
        state.SkipWithError("the library's pile came apart before the timed steps");
    state.counters["brakan_ms_per_step"] = lib.msPerStep;
    state.counters["brakan_deepest_m"] = lib.deepest;
    state.counters["partitions"] = lib.partitions;
    state.counters["largest_rows"] = lib.largestRows;
    state.counters["brakan_allocs_per_step"] = lib.allocsPerStep;
#if BRAKAN_BENCH_BULLET_DYNAMICS
    state.counters["bullet_ms_per_step"] = peer.msPerStep;
    state.counters["bullet_deepest_m"] = peer.deepest;
    state.counters["ratio"] = peer.msPerStep > 0 ? lib.msPerStep / peer.msPerStep : 0;
#endif
}
BENCHMARK(BM_Pile1000)
    ->Arg(kPileDefaults)
    ->Arg(kPileIterative)
    ->Arg(kPileOnTheHostThread)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
