/*
 * Checks the life of the single frame object and the step loop it drives over its registered
 * steppers. Recording steppers log a letter, a tag and a time step for each phase, and the tests
 * compare these strings to see which phases ran, in what order and by how much time. The frame
 * deletes the steppers still registered when it is released, while a removed one belongs to the
 * caller again. Options are process-wide and go back to normal mode with a new frame, so a test
 * makes its frame before it chooses a mode. The later tests cover automatic and rejected steps,
 * and then universes and their observers.
 */
#include "Bk/BkFrame.h"
#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkThreadPool.h"

#include <gtest/gtest.h>

using namespace Bk;

namespace {

// The smallest concrete BkBase, used to watch creation indexes and the list of live objects.
class TestObject : public BkBase {
public:
    const char* getClassName() const override { return "TestObject"; }
};

// Releases the frame on both sides, so a test starts without one even if an earlier test in the
// process left one behind.
class BkFrameTest : public ::testing::Test {
protected:
    void SetUp() override { BkFrame::release(); }
    void TearDown() override { BkFrame::release(); }
};

} // namespace

TEST_F(BkFrameTest, CurrentInstanceIsNullUntilTheFrameIsMade)
{
    EXPECT_EQ(BkFrame::currentInstance(), nullptr);
    BkFrame* frame = BkFrame::instance();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(BkFrame::currentInstance(), frame);
    EXPECT_EQ(BkFrame::instance(), frame);
    EXPECT_STREQ(frame->getName(), "Frame");
    EXPECT_TRUE(frame->isOfClassType(kBkFrame_ID));
    // The plain type test also accepts a base class, while the exact one accepts only the object's
    // own class.
    EXPECT_TRUE(frame->isOfClassType(kBkBase_ID));
    EXPECT_FALSE(frame->isOfExactClassType(kBkBase_ID));
    BkFrame::release();
    EXPECT_EQ(BkFrame::currentInstance(), nullptr);
    BkFrame::release(); // nothing left to release
}

TEST_F(BkFrameTest, NewFrameRestartsCreationIndexes)
{
    // Made before the frame, so the next object gets index 0 only if making the frame restarts the
    // count.
    TestObject before;
    BkFrame::instance();
    TestObject first;
    EXPECT_EQ(first.getCreationIndex(), 0u);
    BkFrame::release();
    BkFrame::instance();
    TestObject again;
    // The object called first is still alive and has index 0 too, so an index tells objects apart
    // only within the time of one frame.
    EXPECT_EQ(again.getCreationIndex(), 0u);
}

TEST_F(BkFrameTest, LiveObjectsAreListedOnlyWhileTrackingIsOn)
{
    BkFrame* frame = BkFrame::instance();
    EXPECT_FALSE(frame->getEnableMemoryTracking());
    TestObject untracked;
    // Switching tracking on later does not find objects made while it was off, so this one is not
    // used again.
    EXPECT_FALSE(frame->isBkBaseValid(&untracked));

    frame->setEnableMemoryTracking(true);
    TestObject* tracked = new TestObject();
    EXPECT_TRUE(frame->isBkBaseValid(tracked));
    frame->addBkBaseInstance(tracked); // already listed: not listed twice

    // With tracking off, removal changes nothing even for a listed object.
    frame->setEnableMemoryTracking(false);
    EXPECT_FALSE(frame->removeBkBaseInstance(tracked));
    EXPECT_TRUE(frame->isBkBaseValid(tracked));

    frame->setEnableMemoryTracking(true);
    // One removal has to be enough. The false on the next line shows that the repeated add above
    // made no second entry.
    EXPECT_TRUE(frame->removeBkBaseInstance(tracked));
    EXPECT_FALSE(frame->removeBkBaseInstance(tracked));
    frame->addBkBaseInstance(tracked);
    // Tracking is on here, which the destructor needs to take the object out. Afterwards only the
    // address is looked up, not the object.
    delete tracked; // its destructor takes it out
    EXPECT_FALSE(frame->isBkBaseValid(tracked));
}

TEST_F(BkFrameTest, ThreadPoolIsMadeOnceWithTheThreadCountOfThatMoment)
{
    BkFrame* frame = BkFrame::instance();
    EXPECT_GE(frame->getMaxThreadCount(), 1);
    // Has to come before the first request for the pool to have a say in it. The later change to 5
    // is stored, but the pool stays the same object.
    frame->setMaxThreadCount(2);
    BkThreadPool* pool = frame->getThreadPool();
    ASSERT_NE(pool, nullptr);
    frame->setMaxThreadCount(5);
    EXPECT_EQ(frame->getThreadPool(), pool);
    EXPECT_EQ(frame->getMaxThreadCount(), 5);
}

TEST_F(BkFrameTest, StepperOptionsAreProcessWideAndResetByEachNewFrame)
{
    BkFrameStepperOption& options = BkFrameStepperOption::sBkFrameStepperOption;
    // Set before the frame exists, to show that making the frame throws this mode away. A caller
    // has to choose its mode after making the frame.
    options.setStepperMode(BkFrameStepperOption::kModeDoNothing);
    BkFrame* frame = BkFrame::instance();
    EXPECT_EQ(&frame->getStepperOption(), &options);
    EXPECT_EQ(options.getStepperMode(), BkFrameStepperOption::kModeNormal);
    EXPECT_TRUE(options.getUpdateActionCollision());
    EXPECT_FALSE(options.getUpdateActionCheck());
    EXPECT_FALSE(frame->getStepAborted());
    frame->setStepAborted();
    EXPECT_TRUE(frame->getStepAborted());
}

// --- steppers and the step loop ------------------------------------------------------------

#include "Bk/BkMessage.h"
#include "MessageCapture.h"
#include "BkStepperTestSupport.h"

namespace {

typedef BkFrameStepperOption Options;

// The frame, its options back in normal mode, and a log of phase calls.
class BkFrameStepTest : public BkFrameTest {
protected:
    // The options outlive the frame, so the mode and the recovery count are put back by hand for
    // the next test.
    void TearDown() override
    {
        BkFrame::release();
        options().resetStepperMode();
        options().setRecoverySubstepCount(10);
    }
    static Options& options() { return BkFrameStepperOption::sBkFrameStepperOption; }
    // Makes the frame if there is none yet, which also resets the mode. The frame owns the stepper
    // from here on, so the pointer is good only until the frame is released or the stepper is
    // removed and deleted.
    RecordingStepper* add(int priority, int tag)
    {
        RecordingStepper* s = new RecordingStepper(priority, tag, &log);
        BkFrame::instance()->addStepper(s);
        return s;
    }
    // The time steps of one phase of one stepper, in order.
    std::vector<double> steps(int tag, char phase) const
    {
        std::vector<double> v;
        for (const PhaseCall& c : log) {
            if (c.tag == tag && c.phase == phase) {
                v.push_back(c.dt);
            }
        }
        return v;
    }
    // A member and not a local, so it is still there when TearDown deletes the steppers that hold
    // its address.
    std::vector<PhaseCall> log;
};

} // namespace

TEST_F(BkFrameStepTest, SteppersRunInAscendingPriorityAndEqualPrioritiesInOrderOfAddition)
{
    BkFrame* frame = BkFrame::instance();
    // Priorities 5, 1, 5 and 3 sort to b, d, a, c. The two with priority 5 keep the order in which
    // they were added.
    RecordingStepper* a = add(5, 0);
    RecordingStepper* b = add(1, 1);
    RecordingStepper* c = add(5, 2);
    RecordingStepper* d = add(3, 3);
    frame->addStepper(a); // already registered: ignored
    ASSERT_EQ(frame->getStepperCount(), 4);
    EXPECT_EQ(frame->getStepper(0), b);
    EXPECT_EQ(frame->getStepper(1), d);
    EXPECT_EQ(frame->getStepper(2), a);
    EXPECT_EQ(frame->getStepper(3), c);
    // An index outside the range gives null and is not an error.
    EXPECT_EQ(frame->getStepper(-1), nullptr);
    EXPECT_EQ(frame->getStepper(4), nullptr);
    EXPECT_EQ(frame->getUniverseCount(), 0);

    // Phase by phase: every stepper finishes a phase before any starts the next.
    frame->step();
    // Joins phase and tag for each call, so "p1p3p0p2" means that all four steppers ran phase p,
    // in tag order 1, 3, 0, 2, before any ran phase d.
    std::string order;
    for (const PhaseCall& call : log) {
        order += call.phase;
        order += static_cast<char>('0' + call.tag);
    }
    EXPECT_EQ(order, "p1p3p0p2d1d3d0d2k1k3k0k2s1s3s0s2a1a3a0a2u1u3u0u2");

    // A removed stepper is not deleted and no longer stepped.
    bool deleted = false;
    // The flag tells removal apart from deletion: it stays false after removeStepper and turns
    // true only when the test deletes the stepper itself.
    d->onDestroy = [&] { deleted = true; };
    EXPECT_TRUE(frame->removeStepper(d));
    EXPECT_FALSE(frame->removeStepper(d));
    EXPECT_FALSE(frame->hasStepper(d));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(frame->getStepper(1), a);
    delete d;
    EXPECT_TRUE(deleted);
}

TEST_F(BkFrameStepTest, ReleaseDeletesTheSteppersInPriorityOrderWhileTheFrameIsCurrent)
{
    std::vector<int> deleted;
    // Added as 7, 2, 4 and expected to be deleted as 2, 4, 7, so the order of addition cannot pass
    // for the order of priority.
    for (int priority : {7, 2, 4}) {
        RecordingStepper* s = add(priority, priority);
        // Runs inside the destructor, long after this loop turn, so priority and s are captured by
        // value. Only the result vector, which outlives the release below, is taken by reference.
        s->onDestroy = [&deleted, priority, s] {
            BkFrame* frame = BkFrame::currentInstance();
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->releasing());
            // A stepper that unregisters itself while the frame is being released gets false, and
            // the remaining steppers are still deleted in order.
            EXPECT_FALSE(frame->removeStepper(s)); // nothing left to remove
            deleted.push_back(priority);
        };
    }
    // Released here and not in TearDown, because the callbacks write to a local vector.
    BkFrame::release();
    EXPECT_EQ(deleted, (std::vector<int>{2, 4, 7}));
    EXPECT_EQ(BkFrame::currentInstance(), nullptr);
}

TEST_F(BkFrameStepTest, InternalIdsAreReservedInBlocksAndRestartWithEveryFrame)
{
    BkFrame* frame = BkFrame::instance();
    // Returns the first number of the block. Five numbers from 1 take up 1 to 5, so the next
    // request gets 6 and the one after it 7.
    EXPECT_EQ(frame->getNewInternalID(5), 1);
    EXPECT_EQ(frame->getNewInternalID(1), 6);
    EXPECT_EQ(frame->getNewInternalID(1), 7);
    BkFrame::release();
    EXPECT_EQ(BkFrame::instance()->getNewInternalID(1), 1);
}

TEST_F(BkFrameStepTest, ParticleSteppersAreSteppedAloneWhateverTheMode)
{
    BkFrame* frame = BkFrame::instance();
    // Has the same priority as the particle stepper and must stay untouched when only the particle
    // steppers are stepped.
    RecordingStepper* other = add(5, 0);
    RecordingStepper* ps = new RecordingStepper(5, 1, &log);
    // Registers the stepper in both lists, as the frame's ordinary list has it too.
    frame->addPsStepper(ps);
    EXPECT_EQ(frame->getPsStepper(0), ps);
    EXPECT_EQ(frame->getPsStepper(1), nullptr);
    EXPECT_TRUE(frame->hasStepper(ps));

    // An ordinary step in this mode would skip detection, solving and integration. The particle
    // step runs them all the same.
    options().setStepperMode(Options::kModeDoNothing);
    frame->stepPs();
    EXPECT_EQ(ps->phases(), "pdksau"); // no revert, no gate
    EXPECT_EQ(other->phases(), "");
    for (const PhaseCall& c : log) {
        if (c.phase != 'p' && c.phase != 'u') {
            EXPECT_DOUBLE_EQ(c.dt, frame->getTimeStep());
        }
    }

    // Taken out of the frame's steppers, it stays a particle stepper.
    EXPECT_TRUE(frame->removeStepper(ps));
    EXPECT_EQ(frame->getPsStepperCount(), 1);
    // The result is false although the count drops to 0, so it does not tell whether the stepper
    // was listed as a particle stepper.
    EXPECT_FALSE(frame->removePsStepper(ps));
    EXPECT_EQ(frame->getPsStepperCount(), 0);
    // In neither list any more, so releasing the frame will not delete it.
    delete ps;
}

TEST_F(BkFrameStepTest, TimeStepSettings)
{
    // The defaults are float constants widened to double. Writing 0.0125 or 0.05 as doubles would
    // give slightly different numbers and fail the exact comparisons.
    const double minF = static_cast<double>(0.0125f), maxF = static_cast<double>(0.05f);
    // Expected settings after one change to a new frame. A filter outside its range, such as 2.0
    // or -0.5, becomes 0.1f, while 0.5 is kept even when the automatic step is being switched off.
    struct Case {
        const char* what;
        std::function<void(BkFrame&)> set;
        bool automatic;
        double timeStep, minStep, maxStep, delta;
    } cases[] = {
        {"defaults", [](BkFrame&) {}, false, 1.0 / 60, minF, maxF, static_cast<double>(0.9f)},
        {"a positive step", [](BkFrame& f) { f.setTimeStep(0.02); }, false, 0.02, minF, maxF,
         static_cast<double>(0.9f)},
        {"a negative step", [](BkFrame& f) { f.setTimeStep(-1); }, true, minF, minF, maxF, static_cast<double>(0.9f)},
        {"a filter above 1", [](BkFrame& f) { f.setAutomaticTimeStep(true, 0.01, 0.02, 2.0); }, true, 0.01, 0.01, 0.02,
         static_cast<double>(0.1f)},
        {"a negative filter", [](BkFrame& f) { f.setAutomaticTimeStep(true, 0.01, 0.02, -0.5); }, true, 0.01, 0.01,
         0.02, static_cast<double>(0.1f)},
        {"off keeps the step", [](BkFrame& f) { f.setAutomaticTimeStep(false, 0.01, 0.02, 0.5); }, false, 1.0 / 60,
         0.01, 0.02, 0.5},
        {"a step with the automatic step on",
         [](BkFrame& f) {
             // A negative value switches the automatic step on and starts at the lower bound. The
             // positive value after it replaces the step but does not switch the automatic step
             // off.
             f.setTimeStep(-1);
             f.setTimeStep(0.03);
         },
         true, 0.03, minF, maxF, static_cast<double>(0.9f)},
    };
    for (const Case& c : cases) {
        BkFrame::release();
        BkFrame* frame = BkFrame::instance();
        c.set(*frame);
        EXPECT_EQ(frame->getAutomaticTimeStep(), c.automatic) << c.what;
        EXPECT_DOUBLE_EQ(frame->getTimeStep(), c.timeStep) << c.what;
        EXPECT_DOUBLE_EQ(frame->getMinTimeStep(), c.minStep) << c.what;
        EXPECT_DOUBLE_EQ(frame->getMaxTimeStep(), c.maxStep) << c.what;
        EXPECT_DOUBLE_EQ(frame->getTimeStepDelta(), c.delta) << c.what;
    }
}

TEST_F(BkFrameStepTest, AutomaticTimeStepFiltersTheWallTimeBetweenStepsWithinItsBounds)
{
    // Made before the frame, so that the times the frame reads come from this clock from the
    // start.
    ManualClock clock;
    BkFrame* frame = BkFrame::instance();
    add(5, 0);
    // Switches the automatic step on. The next line then gives it a known starting value of 1/60
    // in place of the lower bound.
    frame->setTimeStep(-1);
    frame->setTimeStep(1.0 / 60);
    const double delta = frame->getTimeStepDelta();

    ManualClock::advance(0.1);
    frame->step();
    // A weighted mean of the old step and the elapsed time. With a delta of about 0.9 that is
    // 0.015 + 0.01 = 0.025, well inside the bounds, so no clamping hides the formula.
    const double expected = delta / 60 + (1 - delta) * 0.1;
    EXPECT_NEAR(frame->getTimeStep(), expected, 1e-12);
    EXPECT_DOUBLE_EQ(steps(0, 's').back(), frame->getTimeStep()); // the steppers solve with it

    // One second gives about 0.9 * 0.025 + 0.1 * 1 = 0.1225, which is cut to the upper bound of
    // 0.05.
    ManualClock::advance(1.0);
    frame->step();
    EXPECT_DOUBLE_EQ(frame->getTimeStep(), frame->getMaxTimeStep());

    // Steps in quick succession shrink the step towards the lower bound, never below it.
    for (int i = 0; i < 100; ++i) {
        // The clock stands still, so each step multiplies the last by about 0.9. Going from 0.05
        // to 0.0125 takes some 14 steps, and the rest show that the bound holds.
        frame->step();
    }
    EXPECT_DOUBLE_EQ(frame->getTimeStep(), frame->getMinTimeStep());
    EXPECT_TRUE(frame->getAutomaticTimeStep());
}

TEST_F(BkFrameStepTest, ClocksAndTimingsFollowTheWallClock)
{
    ManualClock clock;
    BkFrame* frame = BkFrame::instance();
    RecordingStepper* a = add(1, 0);
    RecordingStepper* b = add(2, 1);
    double solveTime = 0.003;
    for (RecordingStepper* s : {a, b}) {
        // The phases themselves move the clock, so each measured time is known exactly. The solve
        // time is captured by reference, as it changes before the second step.
        s->onPhase = [&solveTime](char phase) {
            if (phase == 's') {
                ManualClock::advance(solveTime);
            } else if (phase == 'p') {
                ManualClock::advance(1.0);
            }
        };
    }
    ManualClock::advance(2.0);
    frame->step();
    // Taken at the start of the step, before the pre-updates move the clock by another 2 s.
    EXPECT_DOUBLE_EQ(frame->getAbsolutTimeOfCurrentStep(), 2.0);
    EXPECT_NEAR(a->getTimings().solveDynamics, 0.003, 1e-9);
    EXPECT_NEAR(a->getTimings().preUpdate, 1.0, 1e-9);
    // The frame adds up its steppers: two solves of 0.003 s each.
    EXPECT_NEAR(frame->getTimings().solveDynamics, 0.006, 1e-9);
    EXPECT_NEAR(frame->getTimings().getTotal(), 0.006, 1e-9); // the pre-update is not counted

    // Each step's timings replace the previous step's.
    solveTime = 0.001;
    frame->step();
    EXPECT_NEAR(b->getTimings().solveDynamics, 0.001, 1e-9);
    EXPECT_NEAR(frame->getTimings().solveDynamics, 0.002, 1e-9);
    // 2 s before the first step, 1 s in each pre-update, and the solves.
    EXPECT_NEAR(frame->getAbsolutTimeOfCurrentStep(), 4.006, 1e-9);
    // The present time and not the start of the step: 4.006 plus two pre-updates of 1 s and two
    // solves of 0.001 s.
    EXPECT_NEAR(frame->getAbsoluteTime(), 6.008, 1e-9);
}

TEST_F(BkFrameStepTest, ActionsAndAZeroStepGateThePhases)
{
    // The expected phases show how the gates depend on each other. Without dynamics the
    // integration is skipped as well, and so it is with a zero step, while p, k and u run in all
    // of these cases.
    struct Case {
        const char* what;
        std::function<void(BkFrame&)> set;
        const char* phases;
    } cases[] = {
        {"normal", [](BkFrame&) {}, "pdksau"},
        {"a zero step", [](BkFrame& f) { f.setTimeStep(0); }, "pdku"},
        {"collision only", [](BkFrame&) { options().setStepperMode(Options::kModeCollisionOnly); }, "pdku"},
        {"no integration", [](BkFrame&) { options().setUpdateActionIntegrate(false); }, "pdksu"},
        {"no dynamics", [](BkFrame&) { options().setUpdateActionDynamics(false); }, "pdku"},
        {"no collision", [](BkFrame&) { options().setUpdateActionCollision(false); }, "pksau"},
        {"do nothing", [](BkFrame&) { options().setStepperMode(Options::kModeDoNothing); }, "pku"},
    };
    for (const Case& c : cases) {
        BkFrame::release();
        options().resetStepperMode();
        log.clear();
        // Comes before the case's own settings, because adding the stepper makes the frame and
        // that resets the mode.
        RecordingStepper* s = add(5, 0);
        c.set(*BkFrame::instance());
        BkFrame::instance()->step();
        EXPECT_EQ(s->phases(), c.phases) << c.what;
    }
}

TEST_F(BkFrameStepTest, ContinuousCollisionWithoutUniversesRunsTheStepOnceAndTheLastPassDetectsWithoutIt)
{
    BkFrame* frame = BkFrame::instance();
    RecordingStepper* s = add(5, 0);
    std::vector<bool> seen;
    // Notes the setting as it stands at each detection, since the frame may change it for the
    // length of a pass and put it back.
    s->onPhase = [&](char phase) {
        if (phase == 'd') {
            seen.push_back(BkFrame::currentInstance()->getContinuousCollisionDetection());
        }
    };
    frame->setContinuousCollisionDetection(true);
    frame->step();
    EXPECT_EQ(s->phases(), "pdksau");
    EXPECT_EQ(steps(0, 'a'), (std::vector<double>{1.0 / 60}));
    // With no universe to cut the step, one pass covers all of it and nothing has to be restored.
    EXPECT_EQ(s->restoreCount, 0);

    // With no cut allowed the first pass is the last one: its detection must not cut.
    {
        MessageCapture capture;
        // The count is stored in spite of the warning, as the getter shows further down.
        frame->setContinuousCollisionDetectionMaxSubStepCount(0);
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(capture.warnings[0].text, "BkFrame::setContinuousCollisionDetectionMaxSubStepCount: cound >= 2");
    }
    EXPECT_EQ(frame->getContinuousCollisionDetectionMaxSubStepCount(), 0);
    frame->step();
    // One entry per step: the first detection ran with the setting on, and the second, being the
    // last pass allowed, with it off. The setting itself reads as on again afterwards.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(frame->getContinuousCollisionDetection());
    EXPECT_DOUBLE_EQ(frame->getTimeStep(), 1.0 / 60);
}

TEST_F(BkFrameStepTest, RejectedStepIsRolledBackAndRedoneInSubstepsWithTheChecksOff)
{
    // A count of 200 is cut to 100 substeps. The continuous case expects the same phases as the
    // plain one with the same count.
    struct Case {
        unsigned int recoveryCount;
        int substeps;
        bool continuous; // a rejected pass of a cut step leaves all of it to the substeps
    } cases[] = {{10, 10, false}, {200, 100, false}, {10, 10, true}};
    for (const Case& c : cases) {
        BkFrame::release();
        log.clear();
        BkFrame* frame = BkFrame::instance();
        frame->setContinuousCollisionDetection(c.continuous);
        RecordingStepper* s = add(5, 0);
        // Safe mode has both checks and recovery on. It is set after the frame is made, which
        // would otherwise reset it.
        options().setStepperMode(Options::kModeSafe);
        options().setRecoverySubstepCount(c.recoveryCount);
        bool rejected = false;
        std::vector<bool> checksDuringSolve;
        // Rejects the first solve only, so the substeps that follow are accepted. It also notes
        // whether the check action was on at each solve.
        s->onSolve = [&](double) {
            checksDuringSolve.push_back(options().getUpdateActionCheck());
            if (!rejected) {
                rejected = true;
                BkFrame::currentInstance()->setStepAborted();
            }
        };
        const double dt = frame->getTimeStep();
        MessageCapture capture;
        frame->step();

        ASSERT_EQ(capture.warnings.size(), 1u) << c.recoveryCount;
        EXPECT_EQ(capture.warnings[0].text, "substepping\n");
        // The rejected pass is not integrated; the kinematics go back by its time.
        std::string expected = "pdksk";
        // Follows the second k, which undoes the kinematics. A count of 10 gives "pdksk", "r", ten
        // times "dksa" and a single "u", so the first and last phases are not repeated for the
        // substeps.
        expected += 'r';
        for (int i = 0; i < c.substeps; ++i) {
            expected += "dksa";
        }
        expected += 'u';
        EXPECT_EQ(s->phases(), expected) << c.recoveryCount;
        // The second k call runs with the negative step, which takes back the motion of the
        // rejected pass.
        EXPECT_EQ(steps(0, 'k')[1], -dt);
        EXPECT_EQ(s->restoreCount, c.substeps);
        const std::vector<double> advances = steps(0, 'a');
        ASSERT_EQ(advances.size(), static_cast<size_t>(c.substeps));
        double simulated = 0;
        for (double a : advances) {
            // The step is split evenly: 1/60 s in 10 substeps advances 1/600 s each time.
            EXPECT_DOUBLE_EQ(a, dt / c.substeps);
            simulated += a;
        }
        EXPECT_NEAR(simulated, dt, 1e-15); // the whole step, no more
        // Starts at 1 because the first entry belongs to the rejected pass, which ran with the
        // checks on.
        for (size_t i = 1; i < checksDuringSolve.size(); ++i) {
            EXPECT_FALSE(checksDuringSolve[i]);
        }
        // Afterwards the step and the mode with its checks are back.
        EXPECT_DOUBLE_EQ(frame->getTimeStep(), dt);
        EXPECT_EQ(options().getStepperMode(), Options::kModeSafe);
        EXPECT_TRUE(options().getUpdateActionCheck());
        EXPECT_FALSE(frame->getStepAborted());
    }
}

TEST_F(BkFrameStepTest, RecoveryFromTheManualModeLeavesTheChecksOff)
{
    BkFrame* frame = BkFrame::instance();
    RecordingStepper* s = add(5, 0);
    options().setStepperMode(Options::kModeSafe);
    // The action is on already. The call is made for its side effect of moving from safe to manual
    // mode with all five actions kept.
    options().setUpdateActionCheck(true); // manual mode, checks and recovery on
    bool rejected = false;
    s->onSolve = [&](double) {
        if (!rejected) {
            rejected = true;
            BkFrame::currentInstance()->setStepAborted();
        }
    };
    MessageCapture capture;
    frame->step();
    EXPECT_EQ(options().getStepperMode(), Options::kModeManual);
    // Recovery turns the checks off for its substeps, and the manual mode keeps actions as it
    // finds them, so they do not come back as they do in safe mode. A caller in manual mode has to
    // switch them on again.
    EXPECT_FALSE(options().getUpdateActionCheck());
}

TEST_F(BkFrameStepTest, RejectedStepWithoutRecoveryFallsBackToDetectingAndSolvingOnly)
{
    BkFrame* frame = BkFrame::instance();
    RecordingStepper* s = add(5, 0);
    // Checks are on and recovery is off, so a rejected step cannot be redone in substeps.
    options().setStepperMode(Options::kModeCheck);
    bool rejected = false;
    s->onSolve = [&](double) {
        if (!rejected) {
            rejected = true;
            BkFrame::currentInstance()->setStepAborted();
        }
    };
    {
        MessageCapture capture;
        frame->step();
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(capture.warnings[0].text, "BkFrame::step: Stability problem detected in stepper mode switched to "
                                            "kModeCollisionAndDynamics\n");
        EXPECT_TRUE(frame->getStepAborted()); // until the next step begins
    }
    EXPECT_EQ(options().getStepperMode(), Options::kModeCollisionAndDynamics);
    // No a, so the rejected step is not integrated, and no second k, so nothing is rolled back
    // either.
    EXPECT_EQ(s->phases(), "pdksu");

    // Later steps detect and solve but no longer integrate.
    log.clear();
    // The hook rejects nothing any more, yet these steps still lack the a phase: the fallback mode
    // stays until somebody sets another one.
    frame->step();
    frame->step();
    EXPECT_EQ(s->phases(), "pdksupdksu");
    EXPECT_FALSE(frame->getStepAborted());
}

// --- universes and observers ------------------------------------------------------------------

#include "Bk/BkUniverse.h"

namespace {

// Records each notification with whether the universe was registered at that moment.
class RecordingObserver : public BkFrame::Observer {
public:
    explicit RecordingObserver(std::string* log) : mLog(log) {}
    void universeAboutToBeAdded(BkUniverse& u) override { note("+?", u); }
    void universeAdded(BkUniverse& u) override { note("+!", u); }
    void universeAboutToBeRemoved(BkUniverse& u) override { note("-?", u); }
    void universeRemoved(BkUniverse& u) override { note("-!", u); }

private:
    void note(const char* what, BkUniverse& u)
    {
        *mLog += what;
        *mLog += BkFrame::currentInstance()->hasStepper(&u) ? "in " : "out ";
    }
    std::string* mLog;
};

} // namespace

TEST_F(BkFrameTest, UniversesAreListedAndObserversToldOnlyThroughAddAndRemoveUniverse)
{
    BkFrame* frame = BkFrame::instance();
    std::string log;
    RecordingObserver observer(&log);
    frame->registerObserver(&observer);
    // A second entry would show up as doubled notes in the log.
    frame->registerObserver(&observer); // once only
    frame->registerObserver(nullptr);   // ignored

    // As a plain stepper a universe is listed among the universes, unannounced.
    BkUniverse* quiet = new BkUniverse(2000, 10000, nullptr);
    EXPECT_EQ(quiet->getPriority(), 5);
    EXPECT_TRUE(quiet->isOfClassType(kBkStepperBase_ID));
    EXPECT_STREQ(quiet->getClassName(), "BkUniverse");
    // Goes through the general stepper call, which lists the universe but tells no observer.
    frame->addStepper(quiet);
    EXPECT_EQ(frame->getUniverseCount(), 1);
    EXPECT_EQ(frame->getUniverse(0), quiet);
    EXPECT_EQ(log, "");

    // Observers are told before and after; an unregistered universe is announced too.
    BkUniverse* told = new BkUniverse(2000, 10000, nullptr);
    frame->addUniverse(told);
    EXPECT_EQ(log, "+?out +!in ");
    EXPECT_EQ(frame->getUniverse(1), told);
    EXPECT_EQ(frame->getUniverse(2), nullptr);
    EXPECT_EQ(frame->getUniverse(-1), nullptr);
    log.clear();
    EXPECT_TRUE(frame->removeUniverse(told));
    // The universe is already gone, so the result is false, yet both notices are still sent. An
    // observer must not take a removal notice as proof that the universe had been registered.
    EXPECT_FALSE(frame->removeUniverse(told));
    EXPECT_EQ(log, "-?in -!out -?out -!out ");
    EXPECT_EQ(frame->getUniverseCount(), 1);
    delete told; // removed universes are not deleted

    // Removing a universe as a stepper takes it off the universe list as well.
    EXPECT_TRUE(frame->removeStepper(quiet));
    EXPECT_EQ(frame->getUniverseCount(), 0);
    // The observer is a local and is gone before TearDown releases the frame, so it is taken off
    // first. The unchanged log below shows that it is no longer told.
    frame->unregisterObserver(&observer);
    frame->addUniverse(quiet); // owned by the frame again, deleted on release
    EXPECT_EQ(log, "-?in -!out -?out -!out ");
    EXPECT_EQ(frame->getUniverse(0), quiet);
}

TEST_F(BkFrameTest, ObserversAreToldInAddressOrder)
{
    BkFrame* frame = BkFrame::instance();
    std::vector<int> order;
    struct Tagged : BkFrame::Observer {
        Tagged(std::vector<int>* o, int t) : order(o), tag(t) {}
        void universeAdded(BkUniverse&) override { order->push_back(tag); }
        std::vector<int>* order;
        int tag;
    };
    // Array elements lie at rising addresses, so tag order is address order. Registering them as
    // 2, 0, 1 makes sure that the order of registration would give a different result.
    Tagged tagged[3] = {Tagged(&order, 0), Tagged(&order, 1), Tagged(&order, 2)};
    for (int i : {2, 0, 1}) {
        frame->registerObserver(&tagged[i]);
    }
    frame->addUniverse(new BkUniverse(2000, 10000, nullptr));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(BkFrameDeathTest, ANullUniverseIsAFatalError)
{
    // No fixture here, so the test makes and releases the frame itself.
    BkFrame* frame = BkFrame::instance();
    // The call runs in a child process that has to exit with code 1, so the frame in this process
    // stays usable for the next line. The pattern is the text of the failed condition, in which
    // NULL appears as __null, the way GCC and Clang spell it.
    EXPECT_EXIT(frame->addUniverse(nullptr), testing::ExitedWithCode(1), "pBkUniverse != __null");
    EXPECT_EXIT(frame->removeUniverse(nullptr), testing::ExitedWithCode(1), "pBkUniverse != __null");
    BkFrame::release();
}
