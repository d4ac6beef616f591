/*
 * Drives the BkFrame singleton through its default universe and checks how that universe is
 * created, how a step is cut at a collision-safe time, and how a forced iterative solver is
 * applied and undone. A step runs the universe's update subscribers once per pass, so a subscriber
 * that overwrites the bridge's safe time decides how many passes follow. The stepper options are
 * static and outlive the frame, so they are reset separately from it. Cases that step build a
 * fresh frame first and set it up before calling step().
 */
#include "Bk/BkBridge.h"
#include "Bk/BkFrame.h"
#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkPart.h"
#include "Bk/BkPartitionFilter.h"
#include "Bk/BkSolverParameters.h"
#include "Bk/BkUniverse.h"
#include "MessageCapture.h"
#include "QodBody.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Bk;

namespace {

typedef BkFrameStepperOption M;

class BkFrameUniverse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Releasing first discards any universe an earlier test left in the singleton; the test
        // that expects a universe count of 0 depends on it.
        BkFrame::release();
        frame = BkFrame::instance();
        options().resetStepperMode();
    }
    void TearDown() override
    {
        options().resetStepperMode();
        options().setForceIterativeSolver(false);
        BkFrame::release();
    }
    static M& options() { return M::sBkFrameStepperOption; }

    BkFrame* frame = nullptr;
};

class CountingObserver : public BkFrame::Observer {
public:
    void universeAboutToBeAdded(BkUniverse&) override { log += "?"; }
    void universeAdded(BkUniverse&) override { log += "!"; }
    std::string log;
};

// An update subscriber that lets the step's collision-safe time be chosen: it sees the
// safe time the bridge found (the whole remaining step here) and replaces it.
class SafeTimeSetter : public BkUniverse::UpdateSubscriber {
public:
    void update(BkUniverse* u) override
    {
        // Counted before the callback runs, so the first pass is number 1, which is what a
        // callback comparing pass with 1 relies on.
        ++passes;
        BkBridge* bridge = u->getBridge();
        bridge->setCollisionSafeTimeForTesting(safeTime(bridge->getCollisionSafeTime(), passes));
    }
    std::function<double(double remaining, int pass)> safeTime;
    int passes = 0;
};

} // namespace

TEST_F(BkFrameUniverse, GetUniverseMakesTheDefaultUniverseOnce)
{
    CountingObserver observer;
    frame->registerObserver(&observer);
    // The count has to be read before getUniverse(), since that call is what creates the universe.
    EXPECT_EQ(frame->getUniverseCount(), 0);
    BkUniverse& u = frame->getUniverse();
    EXPECT_EQ(frame->getUniverseCount(), 1);
    EXPECT_EQ(&frame->getUniverse(), &u);
    EXPECT_EQ(frame->getUniverse(0), &u);
    EXPECT_EQ(observer.log, "?!") << "the frame's observers are told once";
    EXPECT_EQ(u.getCollisionGeometryMaxCount(), 2000u);
    EXPECT_EQ(u.getCollisionGeometryPairMaxCount(), 10000u);
    EXPECT_EQ(u.getPriority(), 5);
    // The observer lives on the stack and the frame lives until TearDown, so it must be
    // unregistered before this scope ends.
    frame->unregisterObserver(&observer);
}

TEST_F(BkFrameUniverse, ContinuousCollisionCutsAtTheUniversesSafeTime)
{
    const double dt = 0.01;
    // With dt = 0.01 the first case cuts at 0.003 and leaves 0.007, then cuts 0.0021 and leaves
    // 0.0049, and so on. The second case asks for 0.015, past the end, so nothing is cut. The
    // third leaves 0.00005, and the expected single pass shows that so small a rest gets no pass
    // of its own.
    const struct {
        const char* what;
        std::function<double(double, int)> safeTime;
        int passes;
    } cases[] = {
        // Each cut keeps 0.7 of what remains: 0.7^10 = 2.8 % still remains after the ten
        // cuts, which the eleventh pass simulates whole.
        {"a safe time at 0.3 of what remains", [](double remaining, int) { return 0.3 * remaining; }, 11},
        {"a safe time beyond the step", [](double remaining, int) { return 1.5 * remaining; }, 1},
        {"a cut that leaves 0.5 % of the step", [dt](double remaining, int) { return remaining - 0.005 * dt; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BkFrame::release();
        frame = BkFrame::instance();
        frame->setTimeStep(dt);
        frame->setContinuousCollisionDetection(true);
        BkUniverse& u = frame->getUniverse();
        SafeTimeSetter setter;
        setter.safeTime = c.safeTime;
        u.addUpdateSubscriber(&setter);
        frame->step();
        EXPECT_EQ(setter.passes, c.passes);
        EXPECT_DOUBLE_EQ(frame->getTimeStep(), dt) << "the step is back after the cuts";
        u.removeUpdateSubscriber(&setter);
    }
}

namespace {

// A per-slice check that notes the solver of group 0 while the slice is solved, and can
// reject the first slice it sees.
class GroupZeroCheck : public M::CheckSubscriber {
public:
    // Reads the solver from inside the slice because the forced values are gone once step()
    // returns. Returning false rejects the slice, which in kModeSafe leads to the recovery
    // substeps.
    bool subPreUpdateForceCheck(BkPartitionFilter* f) override
    {
        BkSolverParameters* p = f->getUniverse()->getSolverParameters(0);
        seen.push_back({p->getConstraintSolver(), p->getConstraintIterativeSolverMaxIteration()});
        if (rejectFirst) {
            rejectFirst = false;
            return false;
        }
        return true;
    }
    struct Solver {
        unsigned int id;
        int limit;
    };
    std::vector<Solver> seen;
    bool rejectFirst = false;
};

} // namespace

TEST_F(BkFrameUniverse, ForcedIterativeSolverSolvesGroupZeroAndIsRestored)
{
    const struct {
        const char* what;
        bool cut;
        bool rejectFirst;
        M::StepperModeEnum mode;
    } cases[] = {
        {"a plain step", false, false, M::kModeCheck},
        {"a cut step", true, false, M::kModeCheck},
        {"a recovered step", false, true, M::kModeSafe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BkFrame::release();
        frame = BkFrame::instance();
        frame->setTimeStep(0.01);
        options().setStepperMode(c.mode);
        options().setForceIterativeSolver(true);
        options().setForceIterativeSolverIterationCount(7);
        BkUniverse& u = frame->getUniverse();
        u.addPart(new BkPart(1.0));
        BkSolverParameters* g0 = u.getSolverParameters(0);
        // The starting values 0 and 20 differ from the forced 1 and 7, so both the override during
        // the step and the restoration after it can be seen.
        g0->setConstraintSolver(0);
        g0->setConstraintIterativeSolverMaxIteration(20);

        SafeTimeSetter setter;
        // Only pass 1 is cut: of 0.01 it keeps 0.005, and pass 2 takes the remaining 0.005 whole,
        // giving the two passes expected below.
        setter.safeTime = [&c](double remaining, int pass) { return c.cut && pass == 1 ? 0.5 * remaining : remaining; };
        frame->setContinuousCollisionDetection(c.cut);
        u.addUpdateSubscriber(&setter);
        GroupZeroCheck* check = new GroupZeroCheck();
        check->rejectFirst = c.rejectFirst;
        options().getCheckSubscriberArray().push_back(check);

        MessageCapture messages; // the recovery's "substepping"
        frame->step();

        // Without this guard the loop below would pass on an empty list and prove nothing.
        ASSERT_FALSE(check->seen.empty()) << "the world solved a slice";
        for (const GroupZeroCheck::Solver& s : check->seen) {
            EXPECT_EQ(s.id, 1u);
            EXPECT_EQ(s.limit, 7);
        }
        if (c.cut) {
            EXPECT_EQ(setter.passes, 2);
        }
        if (c.rejectFirst) {
            // The checks are off during the recovery's substeps.
            ASSERT_FALSE(messages.warnings.empty());
            EXPECT_EQ(messages.warnings[0].text, "substepping\n");
            // One pass for the rejected attempt, then one for each recovery substep.
            EXPECT_EQ(setter.passes, 1 + options().getRecoverySubstepCount());
        }
        EXPECT_EQ(g0->getConstraintSolver(), 0u);
        EXPECT_EQ(g0->getConstraintIterativeSolverMaxIteration(), 20);

        // The array belongs to the static options and holds a raw pointer, so the check is taken
        // out before it is deleted.
        options().getCheckSubscriberArray().eraseOnce(check);
        delete check;
        u.removeUpdateSubscriber(&setter);
        options().setForceIterativeSolver(false);
        options().resetStepperMode();
    }
}
