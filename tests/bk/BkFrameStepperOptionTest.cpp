/*
 * Checks how the process-wide stepper options turn a mode into five on/off actions, and how the
 * installed checks are asked before and after a solve. The tests change one shared static object,
 * so what one test leaves behind is seen by the next. The early tests put the mode back
 * themselves, while the fixture further down releases the frame and then restores checks,
 * thresholds and mode. Making a frame also resets the mode, so tests that need both make the frame
 * first and choose the mode afterwards.
 */
#include "Bk/BkFrame.h"
#include "Bk/BkFrameStepperOption.h"

#include <gtest/gtest.h>

using namespace Bk;

namespace {
// Filled by position, both in actionsOf and in the table rows: collision, dynamics, integrate,
// check, recovery. Reordering the members would silently change what the rows mean.
struct Actions {
    bool c, d, i, k, r;
};

Actions actionsOf(const BkFrameStepperOption& o)
{
    return {o.getUpdateActionCollision(), o.getUpdateActionDynamics(), o.getUpdateActionIntegrate(),
            o.getUpdateActionCheck(), o.getUpdateActionRecovery()};
}
} // namespace

TEST(BkFrameStepperOption, EachModeSetsItsUpdateActions)
{
    BkFrameStepperOption& o = BkFrameStepperOption::sBkFrameStepperOption;
    typedef BkFrameStepperOption M;
    struct Case {
        M::StepperModeEnum mode;
        Actions actions;
    } cases[] = {
        {M::kModeNormal, {1, 1, 1, 0, 0}},
        {M::kModeCheck, {1, 1, 1, 1, 0}},
        {M::kModeSafe, {1, 1, 1, 1, 1}},
        {M::kModeDoNothing, {0, 0, 0, 0, 0}},
        {M::kModeCollisionOnly, {1, 0, 0, 0, 0}},
        {M::kModeCollisionAndDynamics, {1, 1, 0, 1, 0}},
        {M::kModeDynamicsAndIntegrationOnly, {0, 1, 1, 1, 0}},
    };
    // Nothing is reset between rows, so a row also shows that its mode overwrites the actions of
    // the row before. The do-nothing row, for example, follows the safe one and has to clear all
    // five.
    for (const Case& c : cases) {
        o.setStepperMode(c.mode);
        const Actions a = actionsOf(o);
        EXPECT_EQ(o.getStepperMode(), c.mode);
        EXPECT_EQ(a.c, c.actions.c) << c.mode;
        EXPECT_EQ(a.d, c.actions.d) << c.mode;
        EXPECT_EQ(a.i, c.actions.i) << c.mode;
        EXPECT_EQ(a.k, c.actions.k) << c.mode;
        EXPECT_EQ(a.r, c.actions.r) << c.mode;
    }
    // Manual mode keeps whatever actions are set; a single action setter moves to it.
    o.setStepperMode(M::kModeSafe);
    // Recovery is off in normal mode and on in safe mode, so reading it as on afterwards shows
    // that the manual mode kept the safe actions.
    o.setStepperMode(M::kModeManual);
    EXPECT_TRUE(o.getUpdateActionRecovery());
    o.setStepperMode(M::kModeNormal);
    // The check action is off in normal mode, so this one call has to change both the action and
    // the mode.
    o.setUpdateActionCheck(true);
    EXPECT_EQ(o.getStepperMode(), M::kModeManual);
    EXPECT_TRUE(o.getUpdateActionCheck());
    o.resetStepperMode();
    EXPECT_EQ(o.getStepperMode(), M::kModeNormal);
    // Nothing in this test sets the count, so a test that changes it has to put 10 back.
    EXPECT_EQ(o.getRecoverySubstepCount(), 10);
}

TEST(BkFrameStepperOption, PartitionHooksLeaveTheStepAloneWithoutChecks)
{
    // A new frame starts with its step not aborted, which the expectations below rely on.
    BkFrame::release();
    BkFrame* frame = BkFrame::instance();
    BkFrameStepperOption& o = frame->getStepperOption();
    for (bool checks : {false, true}) {
        // Runs the hooks with the check action off and then on. With no check installed, neither
        // value may abort the step, even with a null world.
        o.setUpdateActionCheck(checks);
        o.preUpdateForce(nullptr, 0, 3);
        o.postUpdateForce(nullptr, 0, 3);
        EXPECT_FALSE(frame->getStepAborted()) << checks;
    }
    o.resetStepperMode();
    BkFrame::release();
}

#include "Bk/BkCheckAcceleration.h"
#include "Bk/BkCheckContact.h"
#include "Bk/BkCheckFastMoving.h"
#include "Bk/BkCheckForceFrictionless.h"
#include "Bk/BkCheckForceKinematicPart.h"
#include "Bk/BkFrameSettle.h"
#include "Bk/BkPartitionStatistics.h"
#include "MessageCapture.h"
#include "BkStepperTestSupport.h"

#include <math.h>

#include <functional>
#include <string>

namespace {

typedef BkFrameStepperOption M;

// Gives the mode number and the five actions in the order of Actions. Normal mode reads "mode 0
// 11100" if its number is 0, and switching integration off gives "mode 7 11000", 7 being the
// manual mode.
std::string describe(const M& o)
{
    const Actions a = actionsOf(o);
    std::string s = "mode " + std::to_string(o.getStepperMode()) + " ";
    for (bool on : {a.c, a.d, a.i, a.k, a.r}) {
        s += on ? '1' : '0';
    }
    return s;
}

// The installed checks, named by their class.
std::string installed(M& o)
{
    std::string s;
    for (M::CheckSubscriber* c : o.getCheckSubscriberArray()) {
        // The first matching type wins and anything else counts as a host check. Each name ends in
        // a space, so the expected strings do too.
        s += dynamic_cast<BkFrameSettle*>(c)               ? "settle "
             : dynamic_cast<BkCheckContact*>(c)            ? "contact "
             : dynamic_cast<BkCheckAcceleration*>(c)       ? "acceleration "
             : dynamic_cast<BkCheckFastMoving*>(c)         ? "fast "
             : dynamic_cast<BkPartitionStatistics*>(c)     ? "statistics "
             : dynamic_cast<BkCheckForceFrictionless*>(c)  ? "frictionless "
             : dynamic_cast<BkCheckForceKinematicPart*>(c) ? "kinematic "
                                                           : "host ";
    }
    return s;
}

// Puts the process-wide options back as a new frame finds them: no check installed, default thresholds.
void restoreOptions(M& o)
{
    // Goes through the setters by member pointer, so each of the seven switches is turned off in
    // the same way as a caller would do it.
    for (void (M::*off)(bool) :
         {&M::setSettle, &M::setPartitionStatistics, &M::setCheckFastMoving, &M::setCheckContactPenetration,
          &M::setCheckAcceleration, &M::setCheckForceFrictionless, &M::setCheckForceKinematicPart}) {
        (o.*off)(false);
    }
    // Drops the host checks still listed. Clearing does not delete them, so whoever made a host
    // check still has to delete it.
    o.getCheckSubscriberArray().clear();
    o.setVerbose(false);
    o.setSettlingFactor(0.5);
    o.setCheckContactPenetrationThreshold(0.1);
    // Kept as a square root because the table below squares the value it reads back and expects
    // 100000.
    o.setCheckAccelerationLinearThreshold(sqrt(100000.0));
    o.setCheckAccelerationAngularThreshold(100);
    o.setCheckForceKinematicPartMassThreshold(50);
    o.setRecoverySubstepCount(10);
    o.resetStepperMode();
}

class BkFrameStepperOptionChecks : public ::testing::Test {
protected:
    void SetUp() override { BkFrame::release(); }
    // The options outlive the frame, so releasing it is not enough to keep a test's changes from
    // the next one.
    void TearDown() override
    {
        BkFrame::release();
        restoreOptions(o);
    }
    M& o = M::sBkFrameStepperOption;
};

// A host check that counts its calls.
struct CountingCheck : M::CheckSubscriber {
    int pre = 0, post = 0, postStep = 0;
    // The comma counts the call first and then returns true, which accepts the step, so counting
    // does not abort anything.
    bool preUpdateForceCheck() override { return ++pre, true; }
    bool postUpdateForceCheck() override { return ++post, true; }
    bool postStepCheck() override { return ++postStep, true; }
};

} // namespace

TEST_F(BkFrameStepperOptionChecks, ChangesOfModesActionsThresholdsAndChecks)
{
    // Each case acts on freshly restored options and turns the outcome into one string, so modes,
    // counts, thresholds and check lists can share a table.
    struct Case {
        const char* what;
        std::function<void(M&)> act;
        std::function<std::string(M&)> observe;
        std::string expected;
    } cases[] = {
        {"a single action setter moves to the manual mode", [](M& o) { o.setUpdateActionIntegrate(false); }, describe,
         "mode 7 11000"},
        {"the manual mode keeps the actions",
         [](M& o) {
             o.setUpdateActionRecovery(true);
             o.setStepperMode(M::kModeManual);
         },
         describe, "mode 7 11101"},
        {"the safe mode switches every action on",
         [](M& o) {
             // Clearing all five actions first shows that the safe mode sets them itself and does
             // not inherit the three that normal mode has on.
             o.setStepperMode(M::kModeDoNothing);
             o.setStepperMode(M::kModeSafe);
         },
         describe, "mode 2 11111"},
        {"an unknown mode is stored and changes no action",
         [](M& o) { o.setStepperMode(static_cast<M::StepperModeEnum>(42)); }, describe, "mode 42 11100"},
        {"a recovery count of 1 is refused", [](M& o) { o.setRecoverySubstepCount(1); },
         [](M& o) { return std::to_string(o.getRecoverySubstepCount()); }, "10"},
        {"a recovery count of 2 is taken", [](M& o) { o.setRecoverySubstepCount(2); },
         [](M& o) { return std::to_string(o.getRecoverySubstepCount()); }, "2"},
        {"a negative threshold reads back as its magnitude", [](M& o) { o.setCheckAccelerationLinearThreshold(-5); },
         [](M& o) { return std::to_string(o.getCheckAccelerationLinearThreshold()) + " " + installed(o); },
         "5.000000 "},
        {"the default thresholds", [](M&) {},
         [](M& o) {
             char text[160];
             // Six significant digits hide the rounding left by squaring the square root of
             // 100000.
             snprintf(text, sizeof text, "%g %g %g %g %g", o.getSettlingFactor(),
                      o.getCheckContactPenetrationThreshold(),
                      o.getCheckAccelerationLinearThreshold() * o.getCheckAccelerationLinearThreshold(),
                      o.getCheckAccelerationAngularThreshold(), o.getCheckForceKinematicPartMassThreshold());
             return std::string(text);
         },
         "0.5 0.1 100000 100 50"},
        {"a check switched off and on again goes to the end",
         [](M& o) {
             // Traced: contact, then contact settle, then settle, then settle contact. The last
             // call finds settle installed and adds no second one.
             o.setCheckContactPenetration(true);
             o.setSettle(true);
             o.setCheckContactPenetration(false);
             o.setCheckContactPenetration(true);
             o.setSettle(true); // installed already
         },
         installed, "settle contact "},
        {"every switch installs its own check",
         [](M& o) {
             // The list keeps the order of these calls. Contact and settle are left to the case
             // above.
             o.setCheckForceKinematicPart(true);
             o.setCheckForceFrictionless(true);
             o.setCheckAcceleration(true);
             o.setCheckFastMoving(true);
             o.setPartitionStatistics(true);
         },
         [](M& o) {
             // Besides the list, the five switches have to read as on and settle, which was not
             // touched, as off.
             return installed(o) + (o.getCheckForceKinematicPart() && o.getCheckForceFrictionless() &&
                                            o.getCheckAcceleration() && o.getCheckFastMoving() &&
                                            o.getPartitionStatistics() && !o.getSettle()
                                        ? "queried"
                                        : "wrong");
         },
         "kinematic frictionless acceleration fast statistics queried"},
    };
    for (const Case& c : cases) {
        restoreOptions(o);
        // Made after the options are restored, so that only messages from the case itself are
        // counted.
        MessageCapture capture;
        c.act(o);
        EXPECT_EQ(c.observe(o), c.expected) << c.what;
        // Finds the one case that has to warn by its text, so rewording that row means rewording
        // this line too.
        if (std::string(c.what) == "a recovery count of 1 is refused") {
            ASSERT_EQ(capture.warnings.size(), 1u);
            EXPECT_EQ(capture.warnings[0].text,
                      "BkFrameStepperOption::setRecoverySubstepCount: @cout must be superior to 1.");
        } else {
            EXPECT_TRUE(capture.warnings.empty()) << c.what;
        }
    }
}

TEST_F(BkFrameStepperOptionChecks, VerboseReachesTheChecksInstalledWhenItChanges)
{
    o.setSettle(true);
    o.setVerbose(true);
    EXPECT_TRUE(o.getCheckSubscriberArray()[0]->mPrintOutput);
    o.setCheckContactPenetration(true);
    EXPECT_FALSE(o.getCheckSubscriberArray()[1]->mPrintOutput); // silent until verbose changes
    // Verbose is already on, so this call changes nothing and the contact check stays silent.
    o.setVerbose(true);
    EXPECT_FALSE(o.getCheckSubscriberArray()[1]->mPrintOutput);
    // Off and on again is a real change, and it reaches the check that was installed late.
    o.setVerbose(false);
    o.setVerbose(true);
    EXPECT_TRUE(o.getCheckSubscriberArray()[1]->mPrintOutput);
}

TEST_F(BkFrameStepperOptionChecks, InstalledChecksRunAroundTheSolveOnlyWhileTheCheckActionIsOn)
{
    CountingCheck* check = new CountingCheck();
    o.getCheckSubscriberArray().push_back(check);
    std::vector<PhaseCall> log;
    BkFrame* frame = BkFrame::instance();
    frame->addStepper(new RecordingStepper(5, 0, &log));

    frame->step(); // normal mode: no checks
    // The sum is zero only if none of the three hooks ran, as the counters never go down.
    EXPECT_EQ(check->pre + check->post + check->postStep, 0);

    o.setStepperMode(M::kModeCheck);
    frame->step();
    EXPECT_EQ(check->pre, 1);
    EXPECT_EQ(check->post, 1);
    EXPECT_EQ(check->postStep, 1);
    EXPECT_FALSE(frame->getStepAborted());

    // Takes the check off the shared list before deleting it, so that TearDown does not meet a
    // dangling pointer there.
    o.getCheckSubscriberArray().clear();
    delete check;
}

#include "Bk/BkPartitionFilter.h"
#include "Bk/BkUniverse.h"
#include "QodWorld.h"

namespace {

// A host check that answers each slice as told and records what it was shown.
struct SliceCheck : M::CheckSubscriber {
    SliceCheck(char tag, std::string* log, bool acceptPre, bool acceptPost)
        : tag(tag), log(log), acceptPre(acceptPre), acceptPost(acceptPost)
    {}
    // Records the call before answering, so a refusing check still shows up in the log.
    bool subPreUpdateForceCheck(BkPartitionFilter* f) override { return see('<', f), acceptPre; }
    bool subPostUpdateForceCheck(BkPartitionFilter* f) override { return see('>', f), acceptPost; }
    // Appends hook, tag and partition count, so check a asked before the solve about three
    // partitions writes "<a3".
    void see(char hook, BkPartitionFilter* f)
    {
        *log += hook;
        *log += tag;
        *log += std::to_string(f->getPartitionCount());
        universe = f->getUniverse();
    }
    char tag;
    std::string* log;
    bool acceptPre, acceptPost;
    BkUniverse* universe = nullptr;
};

} // namespace

TEST_F(BkFrameStepperOptionChecks, SliceHooksAskTheChecksInOrderUntilOneRejectsTheStep)
{
    BkFrame* frame = BkFrame::instance();
    QodWorld* world = QodWorldCreate(10, 10);
    ASSERT_NE(world, nullptr);
    BkUniverse universe(2000, 10000, nullptr);
    // Ties the world to the universe, so that the test can see at the end which universe the
    // filter handed to a check.
    QodWorldSetUniverse(world, &universe);
    std::string log;
    SliceCheck* a = new SliceCheck('a', &log, true, true);
    // Refuses only after the solve. The same three checks thus serve both the case where all
    // accept and the one where c is not reached.
    SliceCheck* b = new SliceCheck('b', &log, true, false);
    SliceCheck* c = new SliceCheck('c', &log, true, true);
    for (SliceCheck* check : {a, b, c}) {
        o.getCheckSubscriberArray().push_back(check);
    }

    struct Case {
        const char* what;
        M::StepperModeEnum mode;
        bool abortedBefore;
        bool pre;
        const char* log;
        bool aborted;
    } cases[] = {
        {"checks off", M::kModeNormal, false, true, "", false},
        {"every check accepts", M::kModeCheck, false, true, "<a3<b3<c3", false},
        {"a refusal stops the later checks", M::kModeCheck, false, false, ">a3>b3", true},
        {"an aborted step asks no check", M::kModeCheck, true, true, "", true},
    };
    for (const Case& t : cases) {
        // A new frame clears the aborted flag of the previous case. It also resets the mode, so
        // the mode is set after it, while the installed checks stay on the list.
        BkFrame::release();
        frame = BkFrame::instance();
        o.setStepperMode(t.mode);
        if (t.abortedBefore) {
            frame->setStepAborted();
        }
        log.clear();
        if (t.pre) {
            // The end of the range is exclusive: 4 to 7 covers partitions 4, 5 and 6, which is the
            // 3 in the expected logs.
            o.preUpdateForce(world, 4, 7);
        } else {
            o.postUpdateForce(world, 4, 7);
        }
        EXPECT_EQ(log, t.log) << t.what;
        EXPECT_EQ(frame->getStepAborted(), t.aborted) << t.what;
    }
    EXPECT_EQ(a->universe, &universe);

    // The list must be emptied before the checks are deleted, since it holds plain pointers to
    // them.
    o.getCheckSubscriberArray().clear();
    for (SliceCheck* check : {a, b, c}) {
        delete check;
    }
    QodWorldDestroy(world);
}
