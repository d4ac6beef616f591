#include "QodsConstraintFrames.h"

#include "Bk/BkFrame.h"
#include "MessageCapture.h"
#include "constraint_solver.h"

#include "SolverTestScene.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

const QoReal kUnitInertia[3] = {0.1, 0.1, 0.1};

InternalConstraintFrames* internal(SolverScene& s) { return static_cast<InternalConstraintFrames*>(s.frames); }

// Partitions without rows of the given body counts, one new body each at the origin.
std::vector<ScenePartition> bodyOnlyPartitions(SolverScene& s, const std::vector<int>& sizes)
{
    std::vector<ScenePartition> parts;
    const QoReal origin[3] = {0, 0, 0};
    for (int size : sizes) {
        ScenePartition p;
        for (int k = 0; k < size; ++k) {
            p.bodies.push_back(s.addBody(1, kUnitInertia, origin));
        }
        parts.push_back(p);
    }
    return parts;
}

// The partitions each unit was last given: the units empty themselves but keep
// the records of what they carried.
template <class Unit> std::vector<std::vector<int>> dealt(const Bk::BkArray<Unit>& units)
{
    std::vector<std::vector<int>> out;
    for (const Unit& u : units) {
        std::vector<int> positions;
        for (int k = 0; k < kQodsWorkUnitCapacity && u.stepperData[k]; ++k) {
            positions.push_back(u.partitionIndex[k]);
        }
        out.push_back(positions);
    }
    return out;
}

// A hanging chain of n bodies, 1 m apart below a fixed point at the origin.
ScenePartition hangingChain(SolverScene& s, int n, QoReal mass)
{
    ScenePartition p;
    for (int k = 0; k < n; ++k) {
        const QoReal pos[3] = {0, 0, -1.0 - k};
        const QoReal inertia[3] = {0.1 * mass, 0.2 * mass, 0.15 * mass};
        p.bodies.push_back(s.addBody(mass, inertia, pos));
        SceneJoint j = {p.bodies.back(), k == 0 ? -1 : p.bodies[k - 1], {0, 0, -0.5 - k}};
        if (k == 0) {
            j.anchor[2] = 0;
        }
        p.joints.push_back(j);
    }
    return p;
}

// Tests that run partitions on the frame's thread pool.
class QodsStepThreaded : public testing::Test {
protected:
    void TearDown() override { Bk::BkFrame::release(); }
};

TEST_F(QodsStepThreaded, ThreadedSetupDealsSmallPartitionsTogether)
{
    Bk::BkFrame::instance();
    struct Case {
        std::vector<int> sizes;
        std::vector<std::vector<int>> units;
    };
    std::vector<int> twenty(20, 1);
    std::vector<int> first16, last4;
    for (int k = 0; k < 20; ++k) {
        (k < 16 ? first16 : last4).push_back(k);
    }
    std::vector<std::vector<int>> twentyUnits(20);
    twentyUnits[0] = first16;
    twentyUnits[16] = last4;
    const Case cases[] = {
        // The 5-body partition ends the first unit but may start one that small ones join.
        {{2, 2, 5, 1, 1}, {{0, 1}, {}, {2, 3, 4}, {}, {}}},
        {twenty, twentyUnits},
    };
    // With one coupling iteration the three passes run as one and deal their units alike.
    for (int coupling : {0, 1}) {
        for (const Case& c : cases) {
            SolverScene s;
            std::vector<ScenePartition> parts = bodyOnlyPartitions(s, c.sizes);
            for (ScenePartition& p : parts) {
                p.couplingIterations = coupling;
            }
            s.pack(parts, 0);
            QodsStep(s.frames, 0);
            if (coupling == 0) {
                EXPECT_EQ(dealt(internal(s)->fused_work_units), c.units);
                EXPECT_TRUE(internal(s)->setup_work_units.empty());
            } else {
                EXPECT_EQ(dealt(internal(s)->setup_work_units), c.units);
                EXPECT_EQ(dealt(internal(s)->accel_work_units), c.units);
                EXPECT_TRUE(internal(s)->fused_work_units.empty());
            }
            for (int k = 0; k < (int)c.sizes.size(); ++k) {
                EXPECT_EQ(internal(s)->mSteppers[k]->partitionIndex, k);
            }
        }
    }
}

TEST(QodsStep, CouplingUnitsStartAtTheFirstUnfinishedPartition)
{
    SolverScene s;
    s.pack(bodyOnlyPartitions(s, {1, 1, 1, 5, 1}), 0);
    InternalConstraintFrames* f = internal(s);
    f->mSteppers[0]->iteration = f->mSteppers[0]->max_iteration = 1;
    f->mSteppers[1]->iteration = f->mSteppers[1]->max_iteration = 1;
    f->mSteppers[2]->max_iteration = 1;
    f->mSteppers[3]->max_iteration = 1;
    f->mSteppers[4]->max_iteration = 1;

    UpdatePartitionWorkUnit first, second;
    unsigned i = 0;
    f->fillWorkUnit(&first, i, 5, false);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(first.partitionIndex[0], 2);
    EXPECT_EQ(i, 2u) << "the 5-body partition is left for the next unit";
    ++i;
    f->fillWorkUnit(&second, i, 5, false);
    ASSERT_EQ(second.count, 2);
    EXPECT_EQ(second.partitionIndex[0], 3);
    EXPECT_EQ(second.partitionIndex[1], 4);
    EXPECT_EQ(i, 4u);
}

// A unit the pool aborts (it could not be queued) does its partitions' work on the
// submitting thread and is empty afterwards, ready to be filled again.
TEST(QodsStep, AbortedUnitsStillDoTheirPartitionsWork)
{
    SolverScene s;
    s.pack(bodyOnlyPartitions(s, {1, 2}), 0);
    InternalConstraintFrames* f = internal(s);
    for (unsigned k = 0; k < 2; ++k) {
        f->mSteppers[k]->iteration = 3;
    }
    SetupPartitionWorkUnit setup;
    unsigned i = 0;
    f->fillWorkUnit(&setup, i, 2, true);
    ASSERT_EQ(setup.count, 2);
    setup.abort();
    EXPECT_EQ(setup.count, 0);
    AccelerationPartitionWorkUnit accel;
    i = 0;
    f->fillWorkUnit(&accel, i, 2, true);
    accel.abort();
    EXPECT_EQ(accel.count, 0);
    for (unsigned k = 0; k < 2; ++k) {
        StepperData* sd = f->mSteppers[k];
        EXPECT_EQ(sd->partitionIndex, (int)k);
        EXPECT_EQ(sd->iteration, 0);
        sd->model()->cleanup();
    }
    // Bodies without constraints fall freely.
    for (const QodsBody& b : s.bodies) {
        EXPECT_NEAR(b.accel[2], -SolverScene::kGravity, 1e-12);
    }
}

TEST_F(QodsStepThreaded, PathMessageOnceOnTheFirstLastSlice)
{
    Bk::BkFrame::instance();
    struct Case {
        int threaded;
        std::vector<int> lastFlags;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {1, {0, 1, 1, 0, 1}, {"QodsStep: Using threaded version.\n"}},
        {0, {1, 1}, {"QodsStep: Not using threaded version.\n"}},
        {1, {0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SolverScene s;
        s.pack(bodyOnlyPartitions(s, {1, 2}), 0);
        QodsConstraintFramesSetThreaded(s.frames, c.threaded);
        MessageCapture capture;
        for (int last : c.lastFlags) {
            QodsStep(s.frames, last);
        }
        std::vector<std::string> texts;
        for (const MessageCapture::Message& m : capture.infos) {
            EXPECT_EQ(m.level, 12);
            texts.push_back(m.text);
        }
        EXPECT_EQ(texts, c.messages);
    }
}

TEST(QodsStep, NoPrimaryMeansNoWork)
{
    SolverScene s;
    ScenePartition secondary;
    const QoReal pos[3] = {0, 0, -1};
    secondary.bodies.push_back(s.addBody(1, kUnitInertia, pos));
    secondary.joints.push_back({0, -1, {0, 0, 0}});
    s.pack({secondary}, 1);
    QodsStep(s.frames, 1);
    EXPECT_EQ(internal(s)->mSteppers[0]->partitionIndex, -1);
    EXPECT_EQ(s.bodies[0].cf[2], 0);
}

// A pendulum hanging at rest: the joint carries the weight, whichever solver,
// model and factorisation solve it.
TEST(QodsStep, HangingPendulumCarriesItsWeight)
{
    const QoReal mass = 2.5;
    for (int solver = 0; solver < 2; ++solver) {
        for (int model = 0; model < 2; ++model) {
            for (int linear = 0; linear < 2; ++linear) {
                SolverScene s;
                ScenePartition p = hangingChain(s, 1, mass);
                p.ctSolver = solver;
                p.model = model;
                s.pack({p}, 0);
                QodsConstraintFramesGetZorParameters(s.frames, 0)->linear_solver = (QodLinearSolver)linear;
                QodsStep(s.frames, 1);
                const QodsBody& b = s.bodies[0];
                EXPECT_NEAR(b.cf[2], mass * SolverScene::kGravity, 1e-6) << solver << model << linear;
                for (int i = 0; i < 3; ++i) {
                    EXPECT_NEAR(b.accel[i], 0, 1e-6);
                    EXPECT_NEAR(b.ct[i], 0, 1e-9);
                }
            }
        }
    }
}

// A tilted, swinging and spinning pendulum: both solvers give the same joint
// force, since the iterative one solves a single constraint exactly in its first sweep.
TEST(QodsStep, SinglePendulumSameForcesWithEitherSolver)
{
    for (int model = 0; model < 2; ++model) {
        QoReal lambda[2][3];
        for (int solver = 0; solver < 2; ++solver) {
            SolverScene s;
            const QoReal inertia[3] = {0.2, 0.35, 0.5};
            const QoReal pos[3] = {0.5, 0.2, -0.8};
            ScenePartition p;
            p.bodies = {s.addBody(1.7, inertia, pos)};
            p.joints = {{0, -1, {0, 0, 0}}};
            p.ctSolver = solver;
            p.model = model;
            s.bodies[0].vel[0] = 0.8;
            s.bodies[0].vel[1] = -0.6;
            s.bodies[0].velrot[2] = 1.5;
            s.bodies[0].velrot[0] = 0.4;
            s.pack({p}, 0);
            QodsStep(s.frames, 1);
            const QodsConstraints* c = QodsConstraintFramesGetFrame(s.frames, 0);
            for (int r = 0; r < 3; ++r) {
                lambda[solver][r] = c->lambda[r];
            }
        }
        for (int r = 0; r < 3; ++r) {
            EXPECT_NE(lambda[0][r], 0) << r;
            EXPECT_NEAR(lambda[1][r], lambda[0][r], 1e-9) << "model " << model << " row " << r;
        }
    }
}

// A swinging chain: the iterative solver converges to the direct solution.
TEST(QodsStep, IterativeSolverAgreesWithDirectOnAChain)
{
    std::vector<QoReal> result[2];
    for (int solver = 0; solver < 2; ++solver) {
        SolverScene s;
        ScenePartition p = hangingChain(s, 4, 1.5);
        p.ctSolver = solver;
        for (size_t k = 0; k < s.bodies.size(); ++k) {
            s.bodies[k].vel[0] = 0.3 * (k + 1);
            s.bodies[k].velrot[1] = -0.3;
            s.bodies[k].velrot[2] = 0.2 * k;
        }
        s.pack({p}, 0);
        // The default tolerance (0.001 on the residual) stops the sweeps near 1e-4
        // relative on this chain; a tight one lets them run on.
        QodsLCPSolverParameters& lp = QodsConstraintFramesGetZorParameters(s.frames, 0)->lcp_parameters;
        lp.it_ct_solver_max_it = 200;
        lp.it_ct_solver_tol = 1e-9;
        QodsStep(s.frames, 1);
        const QodsConstraints* c = QodsConstraintFramesGetFrame(s.frames, 0);
        result[solver].assign(c->lambda, c->lambda + c->n_constraint_rows);
    }
    ASSERT_EQ(result[0].size(), 12u);
    QoReal scale = 0;
    for (QoReal l : result[0]) {
        scale = fmax(scale, fabs(l));
    }
    for (size_t r = 0; r < result[0].size(); ++r) {
        EXPECT_NEAR(result[1][r], result[0][r], 1e-6 * scale) << "row " << r;
    }
}

// Many partitions with secondaries coupling them, mixed solvers and models.
void buildCoupledScene(SolverScene& s)
{
    std::vector<ScenePartition> parts;
    const int sizes[] = {1, 3, 2, 5, 1, 1, 4, 2, 1, 6};
    for (int k = 0; k < 10; ++k) {
        ScenePartition p = hangingChain(s, sizes[k], 1.0 + 0.1 * k);
        p.ctSolver = k % 2;
        p.model = (k / 2) % 2;
        p.couplingIterations = k % 4;
        parts.push_back(p);
    }
    for (size_t k = 0; k < s.bodies.size(); ++k) {
        s.bodies[k].vel[1] = 0.1 * (QoReal)(k % 5);
        s.bodies[k].velrot[0] = 0.05 * (QoReal)k;
    }
    // Secondaries join the last body of one primary to the first of the next.
    int secondaries = 0;
    for (int k = 0; k + 1 < 10; k += 3, ++secondaries) {
        ScenePartition sec;
        const int a = parts[k].bodies.back();
        const int b = parts[k + 1].bodies.front();
        sec.bodies = {a, b};
        sec.joints.push_back({a, b, {s.bodies[a].tm[3][0], 0.5, s.bodies[a].tm[3][2]}});
        sec.ctSolver = k % 2;
        sec.couplingIterations = 2;
        parts.push_back(sec);
    }
    s.pack(parts, secondaries);
}

// The bodies' constraint forces and accelerations, the partitions' row forces and
// iteration counts of two scenes stepped alike are the same bit for bit.
void expectSameBitForBit(const SolverScene& serial, const SolverScene& threaded)
{
    ASSERT_EQ(serial.bodies.size(), threaded.bodies.size());
    for (size_t k = 0; k < serial.bodies.size(); ++k) {
        const QodsBody& a = serial.bodies[k];
        const QodsBody& b = threaded.bodies[k];
        EXPECT_EQ(memcmp(a.cf, b.cf, sizeof a.cf), 0) << "body " << k;
        EXPECT_EQ(memcmp(a.ct, b.ct, sizeof a.ct), 0) << "body " << k;
        EXPECT_EQ(memcmp(a.accel, b.accel, sizeof a.accel), 0) << "body " << k;
        EXPECT_EQ(memcmp(a.accelrot, b.accelrot, sizeof a.accelrot), 0) << "body " << k;
    }
    for (size_t p = 0; p < serial.frames->mSteppers.size(); ++p) {
        const QodsConstraints* a = serial.frames->mSteppers[p]->c;
        const QodsConstraints* b = threaded.frames->mSteppers[p]->c;
        EXPECT_EQ(memcmp(a->lambda, b->lambda, a->n_constraint_rows * sizeof(QoReal)), 0) << "partition " << p;
        EXPECT_EQ(serial.frames->mSteppers[p]->iteration, threaded.frames->mSteppers[p]->iteration);
    }
}

TEST_F(QodsStepThreaded, MatchesSerialBitForBit)
{
    Bk::BkFrame::instance();
    SolverScene serial, threaded;
    buildCoupledScene(serial);
    buildCoupledScene(threaded);
    QodsConstraintFramesSetThreaded(serial.frames, 0);
    for (int step = 0; step < 3; ++step) {
        QodsStep(serial.frames, 1);
        QodsStep(threaded.frames, 1);
        expectSameBitForBit(serial, threaded);
        EXPECT_FALSE(dealt(internal(threaded)->setup_work_units).empty());
        // Clear the accumulators as the world does between steps.
        for (SolverScene* s : {&serial, &threaded}) {
            for (QodsBody& b : s->bodies) {
                memset(b.cf, 0, sizeof b.cf);
                memset(b.ct, 0, sizeof b.ct);
            }
        }
    }
}

// Independent primaries that iterate once run their setup, solve and accelerations as
// one pass on the workers: on any number of workers the forces, accelerations and row
// forces equal the serial step's bit for bit.
TEST_F(QodsStepThreaded, FusedPassesMatchSerialBitForBit)
{
    for (int workers : {1, 2, 4, 8}) {
        Bk::BkFrame::release();
        Bk::BkFrame::instance()->setMaxThreadCount(workers);
        SolverScene serial, threaded;
        for (SolverScene* s : {&serial, &threaded}) {
            std::vector<ScenePartition> parts;
            for (int k = 0; k < 40; ++k) {
                ScenePartition p = hangingChain(*s, 1 + k % 6, 1.0 + 0.05 * k);
                p.ctSolver = k % 2;
                p.model = (k / 2) % 2;
                parts.push_back(p);
            }
            for (size_t k = 0; k < s->bodies.size(); ++k) {
                s->bodies[k].vel[0] = 0.1 * (QoReal)(k % 7);
                s->bodies[k].velrot[2] = 0.03 * (QoReal)k;
            }
            s->pack(parts, 0);
        }
        QodsConstraintFramesSetThreaded(serial.frames, 0);
        QodsStep(serial.frames, 1);
        QodsStep(threaded.frames, 1);
        SCOPED_TRACE(workers);
        EXPECT_FALSE(internal(threaded)->fused_work_units.empty());
        expectSameBitForBit(serial, threaded);
        for (size_t p = 0; p < threaded.frames->mSteppers.size(); ++p) {
            EXPECT_EQ(threaded.frames->mSteppers[p]->iteration, 1);
        }
    }
}

namespace {

// What the packing hooks saw of each partition: each hook touches its own entry alone.
struct HookRecord {
    QodsConstraintFrames* frames;
    std::vector<int> before, after, iterationBefore, iterationAfter;
};

void recordBefore(void* context, int position)
{
    HookRecord* r = static_cast<HookRecord*>(context);
    ++r->before[(size_t)position];
    r->iterationBefore[(size_t)position] = r->frames->mSteppers[position]->iteration;
}

void recordAfter(void* context, int position)
{
    HookRecord* r = static_cast<HookRecord*>(context);
    ++r->after[(size_t)position];
    r->iterationAfter[(size_t)position] = r->frames->mSteppers[position]->iteration;
}

} // namespace

// A slice packed by the caller's hooks: each partition's before runs once ahead of its
// solve and its after once behind it, in the fused pass on any number of workers and
// ahead of and behind the passes on a serial set; the results are QodsStep's bit for bit.
TEST_F(QodsStepThreaded, PackingHooksRunOnceAroundEachSolve)
{
    for (int workers : {0, 1, 2, 4, 8}) {
        Bk::BkFrame::release();
        Bk::BkFrame::instance()->setMaxThreadCount(workers);
        SolverScene plain, packing;
        for (SolverScene* s : {&plain, &packing}) {
            std::vector<ScenePartition> parts;
            for (int k = 0; k < 30; ++k) {
                parts.push_back(hangingChain(*s, 1 + k % 5, 1.0 + 0.1 * k));
            }
            s->pack(parts, 0);
        }
        const size_t n = packing.frames->mSteppers.size();
        HookRecord record = {packing.frames, std::vector<int>(n), std::vector<int>(n), std::vector<int>(n, -1),
                             std::vector<int>(n, -1)};
        QodsStep(plain.frames, 1);
        QodsStepPacking(packing.frames, 1, QodsPartitionHooks{recordBefore, recordAfter, &record});
        SCOPED_TRACE(workers);
        expectSameBitForBit(plain, packing);
        EXPECT_EQ(packing.frames->packed_in_pass, workers > 0 ? 1 : 0);
        for (size_t p = 0; p < n; ++p) {
            EXPECT_EQ(record.before[p], 1) << p;
            EXPECT_EQ(record.after[p], 1) << p;
            EXPECT_EQ(record.iterationBefore[p], 0) << p;
            EXPECT_EQ(record.iterationAfter[p], 1) << p;
        }
    }
}

// With no frame, or a pool without workers, a threaded set solves on the
// caller's thread and gets the same forces.
TEST_F(QodsStepThreaded, WithoutWorkersTheStepRunsSerially)
{
    for (int frameKind = 0; frameKind < 3; ++frameKind) {
        if (frameKind == 1) {
            Bk::BkFrame::instance()->setMaxThreadCount(0);
        } else if (frameKind == 2) {
            Bk::BkFrame::release();
            Bk::BkFrame::instance();
        }
        SolverScene serial, threaded;
        buildCoupledScene(serial);
        buildCoupledScene(threaded);
        QodsConstraintFramesSetThreaded(serial.frames, 0);
        QodsStep(serial.frames, 0);
        QodsStep(threaded.frames, 0);
        for (size_t k = 0; k < serial.bodies.size(); ++k) {
            EXPECT_EQ(memcmp(serial.bodies[k].cf, threaded.bodies[k].cf, sizeof(QoVector4)), 0) << k;
        }
        EXPECT_EQ(dealt(internal(threaded)->setup_work_units).empty(), frameKind < 2) << frameKind;
    }
}

// Each partition runs its own number of coupling iterations, and the step runs as
// many as the largest primary limit.
TEST(QodsStep, CouplingIterationsFollowEachPartitionsLimit)
{
    struct Case {
        int primaryIterations[2];
        int secondaryIterations;
        int expected[3];
    };
    const Case cases[] = {
        {{0, 0}, 0, {1, 1, 1}},
        {{5, 2}, 2, {6, 3, 3}},
        {{1, 0}, 7, {2, 1, 2}},
    };
    for (const Case& c : cases) {
        SolverScene s;
        ScenePartition a = hangingChain(s, 2, 1);
        ScenePartition b = hangingChain(s, 1, 1);
        a.couplingIterations = c.primaryIterations[0];
        b.couplingIterations = c.primaryIterations[1];
        ScenePartition sec;
        sec.bodies = {a.bodies.back(), b.bodies.back()};
        sec.joints.push_back({a.bodies.back(), b.bodies.back(), {0, 0, -1.5}});
        sec.couplingIterations = c.secondaryIterations;
        s.pack({a, b, sec}, 1);
        QodsConstraintFramesSetThreaded(s.frames, 0);
        QodsStep(s.frames, 1);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(internal(s)->mSteppers[k]->iteration, c.expected[k]) << k;
        }
    }
}

// Coupled partitions exchange forces: a body shared by a primary and a secondary
// ends up carrying one copy of each partition's latest force, and the secondary's
// joint is held together by the coupling.
TEST(QodsStep, CouplingIterationsReachTheCoupledSolution)
{
    auto solve = [](bool split, QoReal* cf) {
        SolverScene s;
        ScenePartition top = hangingChain(s, 1, 1);
        const QoReal pos[3] = {0, 0, -2};
        const int lower = s.addBody(1, kUnitInertia, pos);
        SceneJoint link = {lower, top.bodies[0], {0, 0, -1.5}};
        if (split) {
            ScenePartition bottom;
            bottom.bodies = {lower};
            ScenePartition sec;
            sec.bodies = {top.bodies[0], lower};
            sec.joints = {link};
            top.couplingIterations = bottom.couplingIterations = sec.couplingIterations = 40;
            s.pack({top, bottom, sec}, 1);
        } else {
            top.bodies.push_back(lower);
            top.joints.push_back(link);
            s.pack({top}, 0);
        }
        QodsConstraintFramesSetThreaded(s.frames, 0);
        QodsStep(s.frames, 1);
        for (int k = 0; k < 2; ++k) {
            cf[k] = s.bodies[k].cf[2];
        }
    };
    QoReal whole[2], split[2];
    solve(false, whole);
    solve(true, split);
    EXPECT_NEAR(whole[0], SolverScene::kGravity, 1e-6);
    EXPECT_NEAR(whole[1], SolverScene::kGravity, 1e-6);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(split[k], whole[k], 1e-3) << k;
    }
}

} // namespace
