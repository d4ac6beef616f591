/*
 * Steps a frame with a check switched on and compares what the check reports with what it does to
 * parts, contacts and the stepper mode. An option setter puts a library check into the options'
 * list, and answerLastCheck then gives the newest entry a recording callback, so it has to follow
 * the setter directly. The callback's answer steers the outcome: accept lets the check act, ignore
 * waives the failure, and break also ends the visit to further universes. Checks built by a test
 * go into the same list through install, and the options own them from then on.
 */
#include "Bk/BkCheckAcceleration2.h"
#include "Bk/BkCheckVelocity.h"
#include "Bk/BkPartitionStatistics.h"
#include "Bk/BkPlane.h"
#include "Bk/BkSphere.h"
#include "MessageCapture.h"
#include "BkStepCheckScene.h"
#include "QodJoints.h"
#include "QodPartitioner.h"
#include "QodWorld.h"
#include "QodsConstraintFrames.h"
#include "QodsConstraints.h"

#include <math.h>

#include <string>

using namespace Bk;

namespace {

// Adds to the scene the callbacks and a message counter. The checks hold plain pointers to the
// callbacks; the scene's TearDown detaches them before the fixture's members are destroyed.
class BkStepChecksTest : public StepCheckScene {
protected:
    // The library's check last installed, given the callback.
    RecordingCB& answerLastCheck(CheckCB::ReturnTypeEnum answer)
    {
        // Each callback has its own heap object, so the returned reference stays valid when the
        // vector grows.
        callbacks.emplace_back(new RecordingCB(answer));
        // The list must not be empty here, which is why a setter or install comes first.
        options().getCheckSubscriberArray().back()->setCheckSubscriberCB(callbacks.back().get());
        return *callbacks.back();
    }
    static int count(const MessageCapture& capture, const std::string& text)
    {
        int n = 0;
        // Adds 0 or 1 per message, so a message that contains the text twice still counts once.
        for (const MessageCapture::Message& m : capture.warnings)
            n += m.text.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::unique_ptr<RecordingCB>> callbacks;
};

} // namespace

TEST_F(BkStepChecksTest, SettleHalvesTheVelocitiesBeforeTheSolve)
{
    // Without gravity the drop from 8 to 4 can only come from the settling.
    universe->setGravity(0, 0, 0);
    BkPart* p = box(1, 0, 0, 5);
    p->setLinearVelocity(8, 0, 0);
    options().setSettle(true);
    frame->step();
    EXPECT_NEAR(p->getLinearVelocity()[0], 4, 1e-12);
}

TEST_F(BkStepChecksTest, DeepContactsAreReportedAndClamped)
{
    struct Case {
        CheckCB::ReturnTypeEnum answer;
        // Accept brings the depth of 0.3 back to 0.1, while ignore leaves it at 0.3 although the
        // failure is still reported.
        double expected;
    } cases[] = {{CheckCB::kReturnTypeEnumAccept, 0.1}, {CheckCB::kReturnTypeEnumIgnore, 0.3}};
    for (const Case& c : cases) {
        BkPart* ball = new BkPart(1);
        ball->addCollisionGeometry(new BkCollisionGeometry(new BkSphere(0.5)));
        // A radius of 0.5 at height 0.2 reaches 0.3 below the ground, which agrees with the depth
        // given to the contact.
        ball->setPosition(0, 0, 0.2);
        universe->addPart(ball);
        BkDynamicsContact* deep = contact(ball, ground, BkVector3(0, 0, 0), 0.3);
        options().setCheckContactPenetration(true);
        RecordingCB& cb = answerLastCheck(c.answer);
        frame->step();
        EXPECT_EQ(cb.texts, std::vector<std::string>{"check contact penetration failure"});
        EXPECT_EQ(cb.parts, std::vector<BkPart*>{ball});
        EXPECT_DOUBLE_EQ(deep->getPenetration(), c.expected) << c.answer;
        // The record stays in the scene's list until TearDown, so it is disabled before its ball
        // is destroyed. Left enabled, it would take part in the next pass with a body that is
        // gone.
        deep->enableContact(false);
        universe->destroyPart(ball);
    }
}

TEST_F(BkStepChecksTest, ABreakInTheFirstUniverseLeavesTheSecondUnvisited)
{
    BkUniverse* second = new BkUniverse(100, 100, nullptr);
    frame->addUniverse(second);
    BkPart* a = box(1, 0, 0, 0.2);
    BkPart* b = box(1, 0, 0, 0.2, second);
    BkDynamicsContact* first = contact(a, ground, BkVector3(0, 0, 0), 0.3);
    // The ground part belongs to the first universe, so the contact in the second is made against
    // the static world.
    BkDynamicsContact* other = contact(b, nullptr, BkVector3(0, 0, 0), 0.3);
    options().setCheckContactPenetration(true);
    RecordingCB& cb = answerLastCheck(CheckCB::kReturnTypeEnumBreak);
    frame->step();
    EXPECT_EQ(cb.parts, std::vector<BkPart*>{a});
    // The contact that drew the break is still clamped to 0.1; only the second universe keeps its
    // 0.3.
    EXPECT_DOUBLE_EQ(first->getPenetration(), 0.1);
    EXPECT_DOUBLE_EQ(other->getPenetration(), 0.3);
}

TEST_F(BkStepChecksTest, PrintedDeepContactsNameBothPartsOrAFrozenPart)
{
    BkPart* a = box(1, 0, 0, 0.2);
    a->setName("ball");
    ground->setName("floor");
    contact(a, ground, BkVector3(0, 0, 0), 0.3);
    // This contact has no second body, and that side is printed as "frozen part".
    contact(a, nullptr, BkVector3(0.2, 0, 0), 0.3);
    options().setCheckContactPenetration(true);
    options().setVerbose(true);
    MessageCapture capture;
    frame->step();
    EXPECT_EQ(count(capture, "part ball and part floor are deeply inter-penetrated.\n"), 1);
    EXPECT_EQ(count(capture, "part ball and part frozen part are deeply inter-penetrated.\n"), 1);
}

TEST_F(BkStepChecksTest, HeavyPartsRespondKinematicallyAboveTheMassRatio)
{
    struct Case {
        // A ratio of 100 to 1 picks the heavy part in either slot and 10 to 1 picks none, so the
        // limit lies somewhere from 10 to 100.
        double m0, m1;
        int index; // the heavy slot, -1 for none
    } cases[] = {{100, 1, 0}, {1, 100, 1}, {10, 1, -1}, {1, 10, -1}};
    for (const Case& c : cases) {
        BkPart* p0 = box(c.m0, 0, 0, 1.5);
        BkPart* p1 = box(c.m1, 0, 0, 0.5);
        // Centres at 1.5 and 0.5 make the unit boxes meet at height 1. The contact and the hinge
        // join the same pair there, so one step covers both kinds of record.
        BkDynamicsContact* touch = contact(p0, p1, BkVector3(0, 0, 1), 0);
        BkHinge* hinge = new BkHinge(p0, p1, BkVector3(0, 0, 1).v, BkVector3(0, 1, 0).v);
        universe->addConstraint(hinge);
        options().setCheckForceKinematicPart(true);
        frame->step();
        BkPart* heavy = c.index == 0 ? p0 : c.index == 1 ? p1 : nullptr;
        EXPECT_EQ(touch->getForcePartKinematicResponse(), heavy) << c.m0 << " " << c.m1;
        EXPECT_EQ(hinge->getForcePartKinematicResponseIndex(), c.index) << c.m0 << " " << c.m1;
        options().setCheckForceKinematicPart(false);
        // Switching the check off resets the hinge to -1, whereas the contact keeps the response
        // it was given.
        EXPECT_EQ(hinge->getForcePartKinematicResponseIndex(), -1);
        EXPECT_EQ(touch->getForcePartKinematicResponse(), heavy);
        // The contact is disabled and the hinge destroyed before the parts they refer to.
        touch->enableContact(false);
        universe->destroyConstraint(hinge);
        universe->destroyPart(p0);
        universe->destroyPart(p1);
    }
}

// The walk of the enabled records meets a hinge record that no constraint owns after the
// owned hinge (the world lists the latest enabled record first).
TEST_F(BkStepChecksTest, ARecordWithoutOwnerIsPassedOver)
{
    BkPart* heavy = box(100, 0, 0, 1.5);
    BkPart* light = box(1, 0, 0, 0.5);
    // Created directly in the world, so no BkHinge stands behind this record.
    QodBaseConstraint* orphan = QodHingeCreate(universe->getQodWorld());
    QodConstraintSetBodies(orphan, heavy->getQodBody(), light->getQodBody());
    // Enabled before the owned hinge is added, which places it later in the walk.
    QodConstraintEnable(orphan);
    BkHinge* hinge = new BkHinge(heavy, light, BkVector3(0, 0, 1).v, BkVector3(0, 1, 0).v);
    universe->addConstraint(hinge);
    options().setCheckForceKinematicPart(true);
    frame->step();
    EXPECT_EQ(hinge->getForcePartKinematicResponseIndex(), 0);
    // Switching off has to get past the ownerless record too, and still reset the owned hinge.
    options().setCheckForceKinematicPart(false);
    EXPECT_EQ(hinge->getForcePartKinematicResponseIndex(), -1);
    // The test made this record itself, so it also removes it while the world still exists.
    QodConstraintDisable(orphan);
    QodConstraintDestroy(orphan);
}

TEST_F(BkStepChecksTest, FrictionlessContactsLetABoxSlide)
{
    // The contacts stay where they are made: a wide footprint keeps them under the box
    // as it slides.
    BkPart* slider = box(1, 0, 0, 0.5);
    // Sixty steps of 1/60 s at 5 m/s carry the box 5 m, well inside contacts placed 10 m to either
    // side.
    for (BkDynamicsContact* c : restOnGround(slider, 10)) {
        c->getContactMaterial()->setFrictionModel(BkMaterialBase::kFrictionAxisLinear,
                                                  BkMaterialBase::kFrictionModelScaledBox);
        // Friction of 0.5 would slow the box by half of g every second, so an unchanged speed
        // shows that the check removed it.
        c->getContactMaterial()->setFrictionCoefficient(BkMaterialBase::kFrictionAxisLinear, 0.5);
    }
    slider->setLinearVelocity(5, 0, 0);
    options().setCheckForceFrictionless(true);
    for (int i = 0; i < 60; ++i)
        frame->step();
    EXPECT_NEAR(slider->getLinearVelocity().length(), 5, 1e-6);
}

TEST_F(BkStepChecksTest, PartsThatWouldTunnelAreMarkedFastMovingOnce)
{
    universe->setGravity(0, 0, 0);
    struct Case {
        BkVector3 v, w;
        bool geometry;
        size_t reports; // axes reported in the first step
    } cases[] = {
        // 20 m/s × 1/60 s = 0.33 m, above 0.25 × 1 m: the x axis.
        {BkVector3(20, 0, 0), BkVector3(0, 0, 0), true, 1},
        // 20 rad/s about z turns the x and y extents by 0.33 of themselves.
        {BkVector3(0, 0, 0), BkVector3(0, 0, 20), true, 2},
        {BkVector3(0, 0, 0), BkVector3(0, 0, 0), true, 0},
        // Without geometry the box is empty: nothing to tunnel with, at rest or moving.
        {BkVector3(0, 0, 0), BkVector3(0, 0, 0), false, 0},
        {BkVector3(100, 0, 0), BkVector3(0, 0, 50), false, 0},
    };
    options().setCheckFastMoving(true);
    // One callback serves all cases because the check stays installed; the loop clears its list of
    // parts instead.
    RecordingCB& cb = answerLastCheck(CheckCB::kReturnTypeEnumAccept);
    for (const Case& c : cases) {
        cb.parts.clear();
        BkPart* p = c.geometry ? box(1, 0, 0, 5) : new BkPart(1);
        if (!c.geometry)
            universe->addPart(p);
        p->setLinearVelocity(c.v.v);
        p->setAngularVelocity(c.w.v);
        frame->step();
        EXPECT_EQ(cb.parts.size(), c.reports) << c.v[0] << " " << c.w[2] << " " << c.geometry;
        EXPECT_EQ(p->getFastMoving(), c.reports > 0);
        // The list is not cleared between the two steps, so a second report would raise the count,
        // for example from 2 to 4 for the spinning box.
        frame->step();
        EXPECT_EQ(cb.parts.size(), c.reports) << "a marked part is not looked at again";
        universe->destroyPart(p);
    }
}

class BkAccelerationCheckTest : public BkStepChecksTest {
protected:
    // A free 1 kg part in zero gravity, pushed by 400 N: 400 m/s², above √100000 ≈ 316.2.
    void SetUp() override
    {
        // The base has to run first, since it creates the universe used below.
        BkStepChecksTest::SetUp();
        universe->setGravity(0, 0, 0);
        pushed = box(1, 0, 0, 5);
        pushed->setLinearVelocity(v0, 0, 0);
        x0 = pushed->getPosition()[0];
    }
    // With a mass of 1 kg the force in newtons is also the acceleration in m/s². It is applied
    // anew before each step that a test takes.
    void push() { pushed->addForce(BkVector3(a, 0, 0)); }
    BkPart* pushed = nullptr;
    const double a = 400, v0 = 1;
    double x0 = 0;
};

TEST_F(BkAccelerationCheckTest, ARejectedStepIsRedoneInSubsteps)
{
    // In this mode a rejected step is recovered. With h = 1/60 s the force adds 0.061 m over ten
    // substeps against 0.111 m in one whole step, so the position tells which way was taken.
    options().setStepperMode(Options::kModeSafe);
    options().setCheckAcceleration(true);
    RecordingCB& cb = answerLastCheck(CheckCB::kReturnTypeEnumAccept);
    push();
    frame->step();
    // A single entry: the substeps run under the same force but are not reported again.
    EXPECT_EQ(cb.texts, std::vector<std::string>{"check acceleration failure"});
    // Ten semi-implicit substeps of h/10: x = x₀ + v₀h + a(h/10)²(1 + 2 + … + 10) = x₀ + v₀h + 0.55·a·h².
    EXPECT_NEAR(pushed->getPosition()[0], x0 + v0 * h + 0.55 * a * h * h, 1e-9);
    EXPECT_EQ(options().getStepperMode(), Options::kModeSafe);
}

TEST_F(BkAccelerationCheckTest, WithoutRecoveryTheModeFallsBack)
{
    // The scene starts in kModeCheck, which does not redo the step. No callback is attached, so
    // the failure stands without anyone being asked.
    options().setCheckAcceleration(true);
    MessageCapture capture;
    push();
    frame->step();
    EXPECT_EQ(options().getStepperMode(), Options::kModeCollisionAndDynamics);
    EXPECT_EQ(count(capture, "BkFrame::step: Stability problem detected in stepper mode switched to "
                             "kModeCollisionAndDynamics\n"),
              1);
}

TEST_F(BkAccelerationCheckTest, AnIgnoredFailureAbortsNothing)
{
    options().setStepperMode(Options::kModeSafe);
    options().setCheckAcceleration(true);
    answerLastCheck(CheckCB::kReturnTypeEnumIgnore);
    push();
    frame->step();
    // One semi-implicit step: x = x₀ + v₀h + a·h².
    EXPECT_NEAR(pushed->getPosition()[0], x0 + v0 * h + a * h * h, 1e-9);
}

TEST_F(BkAccelerationCheckTest, ThePerSliceCheckRejectsTheSlice)
{
    // In the first case no callback is attached, so its answer goes unused; the slice is rejected
    // all the same.
    struct Case {
        bool callback;
        CheckCB::ReturnTypeEnum answer;
        bool aborted;
    } cases[] = {{false, CheckCB::kReturnTypeEnumAccept, true},
                 {true, CheckCB::kReturnTypeEnumBreak, true},
                 {true, CheckCB::kReturnTypeEnumAccept, true},
                 {true, CheckCB::kReturnTypeEnumIgnore, false}};
    BkCheckAcceleration2* check = install(new BkCheckAcceleration2);
    EXPECT_NEAR(check->getLinearThreshold(), sqrt(100000.0), 1e-9);
    EXPECT_NEAR(check->getAngularThreshold(), 100, 1e-12);
    for (const Case& c : cases) {
        // An aborted case leaves the mode at kModeCollisionAndDynamics, so it is set again for
        // each case.
        options().setStepperMode(Options::kModeCheck);
        RecordingCB cb(c.answer);
        check->setCheckSubscriberCB(c.callback ? &cb : nullptr);
        MessageCapture capture;
        // The part keeps a velocity of about 1 m/s or more, so an integrated step must change x.
        // Exact equality therefore separates an aborted step from a completed one.
        const double x = pushed->getPosition()[0];
        push();
        frame->step();
        EXPECT_EQ(options().getStepperMode() == Options::kModeCollisionAndDynamics, c.aborted) << c.answer;
        if (c.callback) {
            EXPECT_EQ(cb.parts, std::vector<BkPart*>{pushed});
        }
        // An aborted step does not integrate.
        EXPECT_EQ(pushed->getPosition()[0] == x, c.aborted) << c.answer;
    }
    // The last callback was local to the loop body, so the check must let go of it here.
    check->setCheckSubscriberCB(nullptr);
}

TEST_F(BkStepChecksTest, TheVelocityCheckClampsFastParts)
{
    universe->setGravity(0, 0, 0);
    BkPart* p = box(1, 0, 0, 5);
    p->setName("runner");
    p->setLinearVelocity(30, 0, 0);
    p->setAngularVelocity(0, 0, 3);
    // The limits are 10 for linear and 10 for angular speed: 30 is cut to 10, while a spin of 3
    // passes unchanged.
    BkCheckVelocity* check = install(new BkCheckVelocity(10, 10));
    check->mPrintOutput = true;
    MessageCapture capture;
    frame->step();
    EXPECT_NEAR(p->getLinearVelocity()[0], 10, 1e-12);
    EXPECT_NEAR(p->getAngularVelocity()[2], 3, 1e-12);
    EXPECT_EQ(count(capture, "BkCheckVelocity: part runner is moving fast\n"), 1);

    // The list is emptied before the delete, otherwise TearDown would reach the same check again.
    options().getCheckSubscriberArray().clear();
    delete check;
    // Without arguments the limits are high enough to let 1e6 through.
    BkCheckVelocity* never = install(new BkCheckVelocity);
    never->mPrintOutput = true;
    p->setLinearVelocity(1e6, 0, 0);
    p->setAngularVelocity(0, 0, 1e6);
    frame->step();
    EXPECT_EQ(p->getLinearVelocity()[0], 1e6);
    // The capture still holds the message of the first step, so a count of 1 means that the second
    // step added none.
    EXPECT_EQ(count(capture, "is moving fast"), 1);
}

TEST_F(BkStepChecksTest, PartitionStatisticsPrintThePendulumsSlice)
{
    pendulum(BkVector3(0, 0, 3));
    // The expected line, counted from the row store by a probe that runs first.
    std::string expected;
    // Installed ahead of the statistics, so its pre slot has filled in the expected line before
    // they print theirs.
    SliceProbe* probe = install(new SliceProbe);
    probe->pre = [&](BkPartitionFilter& f) {
        const BkPartitionFilter::Partition p = f.getPartition(0);
        const QodsConstraints* store = p.mQodsConstraints;
        int position = 0;
        // Counts the rows whose flags have the bit of value 8 set, the ones printed as
        // position-based.
        for (int r = 0; r < store->n_constraint_rows; ++r)
            position += (store->flags[r] & 8) != 0;
        char line[256];
        snprintf(line, sizeof line,
                 "  prim 0: solver=0, coupling iteration=%d, 1 parts, 1 constraints, %d rows, 0 contacts, %d "
                 "position-based\n",
                 p.mPartitionOutput->coupling_iterations[p.mPartitionID], store->n_constraint_rows, position);
        // The second step overwrites the line, and both printed lines are compared with that last
        // value, so the slice must have the same make-up in both steps.
        expected = line;
    };
    options().setPartitionStatistics(true);
    MessageCapture capture;
    frame->step();
    frame->step();
    std::vector<std::string> texts;
    for (const MessageCapture::Message& m : capture.warnings)
        texts.push_back(m.text);
    // Two steps of four messages each.
    ASSERT_EQ(texts.size(), 8u);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(texts[4 * s], "  pass 0, 1 partitions\n");
        EXPECT_EQ(texts[4 * s + 1], expected);
        // Searching backwards from position 0 tests for a prefix; the measured time after it
        // varies from run to run.
        EXPECT_EQ(texts[4 * s + 2].rfind("  time to solve: ", 0), 0u);
        EXPECT_EQ(texts[4 * s + 3], "successiveValidStepCount=" + std::to_string(s) + " \n");
    }
}

TEST_F(BkStepChecksTest, AnAbortedSliceRestartsTheStatistics)
{
    BkPartitionStatistics statistics;
    // Starting values other than 0 make the reset visible.
    statistics.counter = 5;
    statistics.passes = 3;
    BkPartitionFilter filter(universe, 0, 0);
    // The abort has to be set before the post slot runs, since that slot chooses its message and
    // its reset by it.
    frame->setStepAborted();
    MessageCapture capture;
    // The post slot is called directly, with no pre slot before it, so the test starts the timer
    // itself.
    statistics.timer.start();
    statistics.subPostUpdateForceCheck(&filter);
    ASSERT_FALSE(capture.warnings.empty());
    EXPECT_EQ(capture.warnings.back().text.rfind("  step failed: ", 0), 0u);
    EXPECT_EQ(statistics.counter, 0);
    EXPECT_EQ(statistics.passes, 0);
}

// Through the bridge: a ball sunk 0.3 into a ground plane that the universe holds without a part.
TEST_F(BkStepChecksTest, ADeepBridgeContactWithAFrozenGround)
{
    // The plane goes to the universe without a part, so the contact has no part to name on that
    // side.
    universe->addCollisionGeometry(new BkCollisionGeometry(new BkPlane()));
    BkPart* ball = new BkPart(1);
    ball->addCollisionGeometry(new BkCollisionGeometry(new BkSphere(0.5)));
    ball->setPosition(0, 0, 0.2);
    ball->setName("ball");
    universe->addPart(ball);
    options().setCheckContactPenetration(true);
    options().setVerbose(true);
    RecordingCB& cb = answerLastCheck(CheckCB::kReturnTypeEnumAccept);
    MessageCapture capture;
    // The contact is created by the collision pass inside this step, so it can be looked up only
    // afterwards.
    frame->step();
    EXPECT_EQ(cb.parts, std::vector<BkPart*>{ball});
    EXPECT_EQ(count(capture, "part ball and part frozen part are deeply inter-penetrated.\n"), 1);
    // The check brought the contact back to the threshold before the solve.
    ASSERT_TRUE(universe->dynamicsContactBegin() != universe->dynamicsContactEnd());
    EXPECT_DOUBLE_EQ((*universe->dynamicsContactBegin())->getPenetration(), 0.1);
}
