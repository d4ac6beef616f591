/*
 * Steps whole frames and logs the callbacks they make, to pin down the order of a universe's
 * phases and what may change while one runs. Recording objects write into one shared log, and
 * hooks on them alter the universe or move a manual clock from inside a phase. The fixture
 * releases the frame before and after each test and empties the log, so a test sees only its own
 * calls. Later tests leave the step alone and work on body forces and constraint records directly.
 */
#include "Bk/BkAssembly.h"
#include "Bk/BkBridge.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkDynamicsExtension.h"
#include "Bk/BkFrame.h"
#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "MessageCapture.h"
#include "BkStepperTestSupport.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodJoints.h"
#include "QodWorld.h"
#include "QocModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Bk;

namespace {

// The calls of one step, each with whether the universe said it was stepping.
std::vector<std::string> gCalls;

// The flag is read at the moment of the call, so each entry tells on which side of the stepping
// boundary the callback ran. A null universe is logged as not stepping instead of being
// dereferenced.
void note(const BkUniverse* u, const std::string& what)
{
    gCalls.push_back(what + (u && u->getStepping() ? "(stepping)" : "(not stepping)"));
}

class RecordingAssembly : public BkAssembly {
public:
    void preStep() override { note(getUniverse(), "assembly.preStep"); }
    void step() override { note(getUniverse(), "assembly.step"); }
    void postStep() override { note(getUniverse(), "assembly.postStep"); }
};

// The tag tells several extensions apart in the shared log; extensions given the same tag can only
// be counted together.
class RecordingExtension : public BkDynamicsExtension {
public:
    explicit RecordingExtension(const char* tag) : mTag(tag) {}
    void preStep() override
    {
        note(getUniverse(), mTag + ".preStep");
        // The hook runs after the entry is logged, so whatever it triggers appears later in the
        // log. An empty std::function would throw when called, hence the test.
        if (onPreStep)
            onPreStep();
    }
    void preCollision() override { note(getUniverse(), mTag + ".preCollision"); }
    void step() override { note(getUniverse(), mTag + ".step"); }
    void postStep() override { note(getUniverse(), mTag + ".postStep"); }
    std::function<void()> onPreStep;

private:
    std::string mTag;
};

class RecordingSubscriber : public BkUniverse::UpdateSubscriber {
public:
    // Logs the universe passed in, not one the subscriber stores, so one subscriber object can
    // serve any universe.
    void update(BkUniverse* u) override
    {
        note(u, "update");
        if (onUpdate)
            onUpdate(u);
    }
    std::function<void(BkUniverse*)> onUpdate;
};

class BkUniverseStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Releasing first drops an instance left by an earlier test, so the instance() call below
        // does not hand back a frame that still holds old objects.
        BkFrame::release();
        gCalls.clear();
        frame = BkFrame::instance();
        // The option object is static and outlives the frame. Without this reset, and the one in
        // TearDown, the do-nothing mode set by one test would carry over into the next.
        options().resetStepperMode();
    }
    void TearDown() override
    {
        options().resetStepperMode();
        BkFrame::release();
    }
    static BkFrameStepperOption& options() { return BkFrameStepperOption::sBkFrameStepperOption; }

    BkFrame* frame = nullptr;
};

} // namespace

// The stepping flag is off in the pre and post phases and on for what lies between. Within the
// pre, step and post phases assemblies come before extensions; the update subscribers run after
// the extensions' preCollision and before the first assembly step.
TEST_F(BkUniverseStep, PhasesVisitTheirObjectsInOrder)
{
    BkUniverse& u = frame->getUniverse();
    RecordingAssembly* a = new RecordingAssembly();
    RecordingExtension* e = new RecordingExtension("extension");
    RecordingSubscriber sub;
    u.addAssembly(a);
    u.addExtension(e);
    u.addUpdateSubscriber(&sub);
    frame->step();
    const std::vector<std::string> expected = {
        "assembly.preStep(not stepping)",   "extension.preStep(not stepping)",
        "extension.preCollision(stepping)", "update(stepping)",
        "assembly.step(stepping)",          "extension.step(stepping)",
        "assembly.postStep(not stepping)",  "extension.postStep(not stepping)",
    };
    EXPECT_EQ(gCalls, expected);
    EXPECT_FALSE(u.getStepping());
    // The subscriber lives on the stack while the universe lasts until TearDown, so it has to
    // leave the list before the test returns. The assembly and the extension are on the heap and
    // are not deleted here.
    u.removeUpdateSubscriber(&sub);
}

TEST_F(BkUniverseStep, AnExtensionAddingAnExtensionInItsPreStepLeavesTheWalkWhole)
{
    BkUniverse& u = frame->getUniverse();
    std::vector<RecordingExtension*> extensions;
    for (int i = 0; i < 3; ++i) {
        extensions.push_back(new RecordingExtension("e"));
        u.addExtension(extensions.back());
    }
    RecordingExtension* added = new RecordingExtension("added");
    // The hook sits on the first of the three, so the list grows while two extensions are still to
    // be visited. That is the case in which a walk over the live list could break or pick up the
    // newcomer.
    extensions[0]->onPreStep = [&u, added] { u.addExtension(added); };
    frame->step();
    int preSteps = 0, addedPreSteps = 0, addedPreCollisions = 0;
    for (const std::string& c : gCalls) {
        // Each comparison adds 1 when it holds and 0 otherwise.
        preSteps += c == "e.preStep(not stepping)";
        addedPreSteps += c == "added.preStep(not stepping)";
        addedPreCollisions += c == "added.preCollision(stepping)";
    }
    EXPECT_EQ(preSteps, 3) << "every extension listed when the walk began";
    EXPECT_EQ(addedPreSteps, 0) << "the walk goes over a copy";
    EXPECT_EQ(addedPreCollisions, 1) << "the next walk finds it";
    EXPECT_EQ(u.getExtensions().size(), 4u);
}

TEST_F(BkUniverseStep, DoNothingModeRunsOnlyPreAndPost)
{
    BkUniverse& u = frame->getUniverse();
    RecordingAssembly* a = new RecordingAssembly();
    RecordingSubscriber sub;
    u.addAssembly(a);
    u.addUpdateSubscriber(&sub);
    // The mode is set before the step, with a subscriber registered, so the missing update entry
    // below shows that the whole middle of the step was skipped and not merely that nobody was
    // listening.
    options().setStepperMode(BkFrameStepperOption::kModeDoNothing);
    frame->step();
    const std::vector<std::string> expected = {"assembly.preStep(not stepping)", "assembly.postStep(not stepping)"};
    EXPECT_EQ(gCalls, expected);
    // The frame still advances the kinematics in this mode; every other piece stays 0.
    const BkUniverse::UniverseTimings& t = u.getUniverseTimings();
    for (double piece : {t.collisionDetectionBroadPhase, t.collisionDetectionContactGeneration, t.solveDynamics,
                         t.integrate, t.applyCollisionRules, t.intersectSubscribers, t.updateSubscribers,
                         t.preCollisionExtensions, t.stepAssemblies, t.stepExtensions})
        EXPECT_EQ(piece, 0.0);
    u.removeUpdateSubscriber(&sub);
}

TEST_F(BkUniverseStep, EachPieceIsTimedInMilliseconds)
{
    // Time moves only where a hook advances the clock, so each measured piece has a known length:
    // 0.002 s in update reads as 2.0 ms, and 0.0005 s in preStep as 0.5 ms. The small tolerance
    // covers rounding in the differences.
    ManualClock clock;
    BkUniverse& u = frame->getUniverse();
    RecordingSubscriber sub;
    sub.onUpdate = [](BkUniverse*) { ManualClock::advance(0.002); };
    RecordingExtension* e = new RecordingExtension("e");
    e->onPreStep = [] { ManualClock::advance(0.0005); };
    u.addUpdateSubscriber(&sub);
    u.addExtension(e);
    frame->step();
    const BkUniverse::UniverseTimings& t = u.getUniverseTimings();
    EXPECT_NEAR(t.updateSubscribers, 2.0, 1e-9);
    EXPECT_NEAR(t.preStepExtensions, 0.5, 1e-9);
    EXPECT_EQ(t.collisionDetectionContactGeneration, 0.0) << "the clock did not move there";
    EXPECT_EQ(t.stepExtensions, 0.0);
    u.removeUpdateSubscriber(&sub);
}

TEST_F(BkUniverseStep, UpdateSubscribersRunInOrderOfAddition)
{
    BkUniverse& u = frame->getUniverse();
    RecordingSubscriber first, second;
    first.onUpdate = [](BkUniverse*) { gCalls.push_back("first"); };
    second.onUpdate = [](BkUniverse*) { gCalls.push_back("second"); };
    // Second goes in before first, so the expected order can't come from the order of declaration.
    // Adding it again is allowed and gives three entries.
    u.addUpdateSubscriber(&second);
    u.addUpdateSubscriber(&first);
    u.addUpdateSubscriber(&second);
    EXPECT_EQ(u.getUpdateSubscriberCount(), 3);
    // An index equal to the count gives null; the negative index further down also gives null but
    // raises a fatal message.
    EXPECT_EQ(u.getUpdateSubscriber(3), nullptr);
    EXPECT_EQ(u.getUpdateSubscriber(1), &first);
    frame->step();
    std::vector<std::string> names;
    // The log also holds the entries that note writes for each update; only the bare names pushed
    // by the hooks are kept.
    for (const std::string& c : gCalls)
        if (c == "first" || c == "second")
            names.push_back(c);
    EXPECT_EQ(names, (std::vector<std::string>{"second", "first", "second"})) << "added twice, called twice";

    // One call removes one entry, the earliest: second, first, second becomes first, second.
    u.removeUpdateSubscriber(&second);
    EXPECT_EQ(u.getUpdateSubscriber(0), &first);
    EXPECT_EQ(u.getUpdateSubscriber(1), &second);
    u.removeUpdateSubscriber(&first);
    u.removeUpdateSubscriber(&second);
    u.removeUpdateSubscriber(&second); // absent: nothing
    EXPECT_EQ(u.getUpdateSubscriberCount(), 0);
    EXPECT_FALSE(u.containsUpdateSubscriber(&first));

    MessageCapture messages;
    EXPECT_EQ(u.getUpdateSubscriber(-1), nullptr);
    // The size is asserted, not just expected, because the next line indexes the list and would
    // read out of bounds if it were empty.
    ASSERT_EQ(messages.fatals.size(), 1u) << "a negative index is the array's range error";
    EXPECT_EQ(messages.fatals[0].text, "BkArray::isValidIndex : range error\n");
    u.addUpdateSubscriber(nullptr);
    EXPECT_EQ(u.getUpdateSubscriberCount(), 0);
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_EQ(messages.warnings[0].text, "BkUniverse::addUpdateSubscriber: a null update subscriber is refused.\n");
}

TEST_F(BkUniverseStep, TheSubscriberWalkNeverReadsPastTheListsPresentEnd)
{
    // Changing the list from inside update is misuse; the walk still stays inside the list.
    BkUniverse& u = frame->getUniverse();
    RecordingSubscriber first, second;
    int secondCalls = 0;
    // The removal happens while the walk is at index 0 and cuts the list from two entries to one.
    // A walk that had stored the count of two would go on to index 1, past the end.
    first.onUpdate = [&second](BkUniverse* uu) { uu->removeUpdateSubscriber(&second); };
    second.onUpdate = [&secondCalls](BkUniverse*) { ++secondCalls; };
    u.addUpdateSubscriber(&first);
    u.addUpdateSubscriber(&second);
    frame->step();
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(u.getUpdateSubscriberCount(), 1);
    u.removeUpdateSubscriber(&first);
}

TEST_F(BkUniverseStep, ChangesWhileSteppingWarnAndProceed)
{
    BkUniverse& u = frame->getUniverse();
    QocModelID model = QocModelCreate(nullptr);
    ASSERT_NE(model, nullptr);
    BkPart* added = new BkPart();
    BkPart* removed = new BkPart();
    u.addPart(removed);
    bool inserted = false, taken = false;
    RecordingSubscriber sub;
    // The four calls run in the same order as the warnings listed below. The results go into outer
    // variables so that they can be checked once the step is over.
    sub.onUpdate = [&](BkUniverse* uu) {
        uu->addPart(added);
        uu->removePart(removed);
        inserted = uu->insertQocModel(model);
        taken = uu->removeQocModel(model);
    };
    u.addUpdateSubscriber(&sub);
    MessageCapture messages;
    frame->step();
    const std::vector<std::string> expected = {
        "BkUniverse insert part: cannot be called while stepping (check intersect subscribers).\n",
        "BkUniverse remove part: cannot be called while stepping (check intersect subscribers).\n",
        "BkUniverse insert collision geometry: cannot be called while stepping (check intersect subscribers).\n",
        "BkUniverse remove collision geometry: cannot be called while stepping (check intersect subscribers).\n",
    };
    std::vector<std::string> texts;
    for (const auto& m : messages.warnings) {
        texts.push_back(m.text);
        EXPECT_EQ(m.level, 0);
    }
    EXPECT_EQ(texts, expected);
    // The warnings do not block the calls: the added part has its universe and its body is in that
    // universe's world, while the removed part has none.
    EXPECT_EQ(added->getUniverse(), &u);
    EXPECT_EQ(added->getQodBody()->world, u.getQodWorld());
    EXPECT_EQ(removed->getUniverse(), nullptr);
    EXPECT_TRUE(inserted);
    EXPECT_TRUE(taken);
    u.removeUpdateSubscriber(&sub);

    // Outside the step the same calls are quiet.
    messages.warnings.clear();
    u.addPart(removed);
    EXPECT_TRUE(u.insertQocModel(model));
    EXPECT_TRUE(u.removeQocModel(model));
    // The model was taken out by the line above, so a second removal finds nothing and returns
    // false, without a warning.
    EXPECT_FALSE(u.removeQocModel(model)) << "the space's answer";
    EXPECT_FALSE(u.insertQocModel(nullptr));
    EXPECT_FALSE(u.removeQocModel(nullptr));
    EXPECT_TRUE(messages.warnings.empty());
    // The model was created by this test and is out of the universe by now, so it is destroyed
    // here by hand.
    QocModelDestroy(model);
}

namespace {

// A constraint over a hinge record of the shared pool.
class HingeConstraint : public BkConstraint {
public:
    // The record comes from the pool, not from a world, unlike the bare hinge the test below
    // creates directly in one.
    HingeConstraint() : BkConstraint(QodHingeCreateInPool(getConstraintPool()), 2) {}
    const char* getClassName() const override { return "HingeConstraint"; }
};

// A part of the universe with an enabled dynamic body.
BkPart* awakePart(BkUniverse& u)
{
    BkPart* p = new BkPart();
    u.addPart(p);
    QodBodyMakeDynamic(p->getQodBody());
    QodBodyEnable(p->getQodBody());
    return p;
}

// Only the x component is returned, which is enough because the tests push along x alone.
double forceX(const BkPart* p)
{
    QoReal f[3];
    QodBodyGetForce(p->getQodBody(), f);
    return f[0];
}

} // namespace

TEST_F(BkUniverseStep, RevertDynamicsResetsPartsAndEnabledRecords)
{
    BkUniverse& u = frame->getUniverse();
    BkPart* a = awakePart(u);
    BkPart* b = awakePart(u);
    QodWorld* w = u.getQodWorld();

    // An owner-less record put straight into the world, enabled first so that it comes
    // after the owned one in the enabled list.
    QodBaseConstraint* bare = QodHingeCreate(w);
    QodConstraintSetBody(bare, 0, a->getQodBody());
    QodConstraintSetBody(bare, 1, b->getQodBody());
    QodConstraintEnable(bare);
    HingeConstraint* owned = new HingeConstraint();
    u.addConstraint(owned);
    QodConstraintSetBody(owned->getQoConstraint(), 0, a->getQodBody());
    QodConstraintSetBody(owned->getQoConstraint(), 1, b->getQodBody());
    // Enabling puts a record at the head of the list, so the one enabled last comes first. The two
    // assertions below confirm that order before the walk relies on it.
    QodConstraintEnable(owned->getQoConstraint());
    ASSERT_EQ(QodConstraintGetFirst(w), owned->getQoConstraint());
    ASSERT_EQ(QodConstraintGetNext(owned->getQoConstraint()), bare);

    // A nonzero result force is planted in both records, so that the zeros after the revert prove
    // a reset and not an untouched start value.
    for (QodBaseConstraint* r : {owned->getQoConstraint(), bare})
        r->head.resultForce[0][0] = 5;
    QodBodyAddForce(a->getQodBody(), 3, 0, 0);
    QodBodyAddForce(b->getQodBody(), 4, 0, 0);

    std::vector<BkConstraint*> seen;
    for (auto it = u.enabledConstraintsBegin(); it != u.enabledConstraintsEnd(); ++it)
        seen.push_back(*it);
    EXPECT_EQ(seen, (std::vector<BkConstraint*>{owned, nullptr})) << "the walk names no owner for the bare record";

    u.revertDynamics();
    EXPECT_EQ(forceX(a), 0.0);
    EXPECT_EQ(forceX(b), 0.0);
    EXPECT_EQ(owned->getQoConstraint()->head.resultForce[0][0], 0.0);
    EXPECT_EQ(bare->head.resultForce[0][0], 0.0) << "the bare record is reset too";
    // No BkConstraint stands behind this record, so the test that enabled it also disables it.
    QodConstraintDisable(bare);
}

TEST_F(BkUniverseStep, RestoreExternalForcesPutsTheSavedUserForcesBack)
{
    BkUniverse& u = frame->getUniverse();
    BkPart* p = awakePart(u);
    QodBodyAddForce(p->getQodBody(), 2.5, 0, 0);
    // Saving must come before the reset, or the saved force would be 0. The assertion in between
    // shows that the 2.5 read at the end comes from the saved copy.
    QodBodySaveUserForces(p->getQodBody());
    QodBodyResetForces(p->getQodBody());
    ASSERT_EQ(forceX(p), 0.0);
    u.restoreExternalForcesForSubstepping();
    EXPECT_EQ(forceX(p), 2.5);
}
