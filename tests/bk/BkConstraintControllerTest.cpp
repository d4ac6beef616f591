/*
 * Drives one hinge coordinate through the controllers and checks what each writes to the hinge. A
 * controller is first tied to the hinge by init, which sets increment, range and coordinate;
 * notifyEvent then changes the controller's value, keeps it in range and passes it on as a motor,
 * lock or limit setting. Tests shared by several controllers loop over a table of makers, while
 * behaviour special to one has its own test. Only the motor test at the end also checks the
 * resulting motion of the bar.
 */
#include "Bk/BkConstraintController.h"
#include "Bk/BkLimitMotorController.h"
#include "Bk/BkLockController.h"
#include "Bk/BkLockVelocityController.h"
#include "Bk/BkMotorController.h"
#include "Bk/BkMotorForceController.h"
#include "BkHingeScene.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <functional>
#include <memory>

using namespace Bk;
using namespace BkHingeScene;

namespace {

// A bar hinged at its centre to a static anchor, turning freely about the y axis.
class BkConstraintControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Releasing first gives each test a new frame. The universe pointer is taken from that
        // frame and must not be used after the next release.
        BkFrame::release();
        frame = BkFrame::instance();
        universe = &frame->getUniverse();
        anchor = new BkPart();
        anchor->setControl(BkPart::kControlStatic);
        universe->addPart(anchor);
        const BkVector3 pivot(0, 0, 2), axis(0, 1, 0);
        bar = newBar(*universe, pivot, BkVector3(1, 0, 0), M_PI / 2);
        hinge = new BkHinge(anchor, bar, pivot.v, axis.v);
        universe->addConstraint(hinge);
    }
    void TearDown() override { BkFrame::release(); }

    void steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            frame->step();
        }
    }

    BkFrame* frame = nullptr;
    BkUniverse* universe = nullptr;
    BkPart* anchor = nullptr;
    BkPart* bar = nullptr;
    BkHinge* hinge = nullptr;
};

typedef std::function<BkConstraintController*()> Maker;

// A controller the shared tests run on: a label for failure traces, a maker that returns a new
// object owned by the caller, and the class id the object must report.
struct Kind {
    const char* name;
    Maker make;
    int id;
};

// The motor force controller is left out because init does not give it the plain value range that
// the shared range test expects.
const Kind kKinds[] = {
    {"motor", [] { return new BkMotorController(10.0, false); }, kBkMotorController},
    {"lock", [] { return new BkLockController(10.0); }, kBkLockController},
    {"lock velocity", [] { return new BkLockVelocityController(10.0); }, kBkLockVelocityController},
    {"limit motor", [] { return new BkLimitMotorController(); }, kBkLimitMotorController},
};

} // namespace

TEST_F(BkConstraintControllerTest, RangeIsOrderedAndActionsStayInIt)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<BkConstraintController> c(k.make());
        EXPECT_TRUE(c->isOfExactClassType(k.id));
        EXPECT_TRUE(c->isOfClassType(kBkConstraintController));
        EXPECT_TRUE(c->isOfClassType(kBkRefCount_ID));
        EXPECT_FALSE(c->isOfClassType(kBkBase_ID));

        // The bounds are passed in the wrong order, 2 before 1, and init has to swap them. The
        // values 5 and -5 sent below are then cut to 2 and 1.
        c->init(hinge, 0.1, 2.0, 1.0, 0);
        EXPECT_EQ(c->getMinimum(), 1.0);
        EXPECT_EQ(c->getMaximum(), 2.0);
        c->notifyEvent(BkConstraintController::kActionSetValue, 5.0);
        EXPECT_EQ(c->getCurrentValue(), 2.0);
        c->notifyEvent(BkConstraintController::kActionSetValue, -5.0);
        EXPECT_EQ(c->getCurrentValue(), 1.0);
        // Reset goes to 0, clamped into [1, 2].
        c->notifyEvent(BkConstraintController::kActionResetValue, 0.0);
        EXPECT_EQ(c->getCurrentValue(), 1.0);
        // The controller's own reset keeps the value as given.
        c->reset(7.0);
        EXPECT_EQ(c->getCurrentValue(), 7.0);
    }
}

TEST_F(BkConstraintControllerTest, ActionWithoutInitWarnsAndChangesNothing)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<BkConstraintController> c(k.make());
        // Made anew for each kind, so the count of one warning belongs to this controller alone.
        MessageCapture capture;
        c->notifyEvent(BkConstraintController::kActionIncreaseValue, 0.0);
        EXPECT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(c->getCurrentValue(), 0.0);
    }
}

TEST_F(BkConstraintControllerTest, MotorWithAutoLockLocksWhereTheCoordinateIs)
{
    // Lets the bar run for a few steps first, so that the lock position is compared with a
    // coordinate the simulation has updated.
    steps(5);
    hinge->setMotorParameters(0, 0.05, 10.0, 0.0);
    hinge->setControl(0, BkConstraint::kControlMotorized);
    // The second argument turns auto-lock on. With an increment of 0.1, the motor's speed of 0.05
    // counts as standing still, so the controller locks the coordinate instead of driving it.
    BkMotorController c(10.0, true);
    c.init(hinge, 0.1, -1.0, 1.0, 0);
    // An unknown action keeps the motor's 0.05, below one increment.
    c.notifyEvent(99, 0.0);
    EXPECT_TRUE(hinge->isLocked(0));
    EXPECT_EQ(hinge->getLockPosition(0), hinge->getCoordinateCurrentPosition(0));
}

// Here the value is a signed force, and the -3 and 4 given to init are the velocities to aim for.
// A value of 2.5 aims at 4 with forces from 0 to 2.5; -1.5 aims at -3 with forces from -1.5 to 0.
// The motor can therefore push only in the direction of the sign.
TEST_F(BkConstraintControllerTest, MotorForceSetsTheForceRangeOrFreesAtZero)
{
    BkMotorForceController c(0.0, false);
    c.init(hinge, 1.0, -3.0, 4.0, 0);
    EXPECT_EQ(c.getMaximum(), DBL_MAX);
    c.notifyEvent(BkConstraintController::kActionSetValue, 2.5);
    EXPECT_TRUE(hinge->isMotorized(0));
    EXPECT_EQ(hinge->getMotorDesiredVelocity(0), 4.0);
    EXPECT_EQ(hinge->getMotorMinimumForce(0), 0.0);
    EXPECT_EQ(hinge->getMotorMaximumForce(0), 2.5);
    c.notifyEvent(BkConstraintController::kActionSetValue, -1.5);
    EXPECT_EQ(hinge->getMotorDesiredVelocity(0), -3.0);
    EXPECT_EQ(hinge->getMotorMinimumForce(0), -1.5);
    EXPECT_EQ(hinge->getMotorMaximumForce(0), 0.0);
    c.notifyEvent(BkConstraintController::kActionSetValue, 0.0);
    EXPECT_EQ(hinge->getControl(0), BkConstraint::kControlFree);
}

TEST_F(BkConstraintControllerTest, LockVelocityOnAFreeCoordinateStartsFromZero)
{
    steps(5);
    // The case holds only for a coordinate that is not yet locked, so the test stops here if the
    // scene gives another control.
    ASSERT_EQ(hinge->getControl(0), BkConstraint::kControlFree);
    BkLockVelocityController c(50.0);
    c.init(hinge, 0.25, -1.0, 1.0, 0);
    // One increment from zero gives 0.25. The lock starts at the present position, so the bar is
    // not pulled elsewhere, and the controller's 50 becomes the force range -50 to 50.
    c.notifyEvent(BkConstraintController::kActionIncreaseValue, 0.0);
    EXPECT_EQ(c.getCurrentValue(), 0.25);
    EXPECT_TRUE(hinge->isLocked(0));
    EXPECT_EQ(hinge->getLockVelocity(0), 0.25);
    EXPECT_EQ(hinge->getLockPosition(0), hinge->getCoordinateCurrentPosition(0));
    double lower = 0, upper = 0;
    hinge->getLockMinimumAndMaximumForce(0, lower, upper);
    EXPECT_EQ(lower, -50.0);
    EXPECT_EQ(upper, 50.0);
}

TEST_F(BkConstraintControllerTest, LockAndLimitControllersWriteTheirValue)
{
    BkLockController lock(10.0);
    // Must come before init, which takes its starting value from the hinge: 0.3 plus one increment
    // of 0.1 gives 0.4.
    hinge->setLockPosition(0, 0.3);
    lock.init(hinge, 0.1, -1.0, 1.0, 0);
    EXPECT_EQ(lock.getCurrentValue(), 0.3);
    lock.notifyEvent(BkConstraintController::kActionIncreaseValue, 0.0);
    EXPECT_NEAR(hinge->getLockPosition(0), 0.4, 1e-15);
    EXPECT_TRUE(hinge->isLocked(0));

    BkLimitMotorController limit;
    // This init also names the stop to act on. One decrease of 0.5 from 0 gives -0.5 on the upper
    // stop.
    limit.init(hinge, 0.5, -2.0, 2.0, BkConstraint::kLimitUpper, 0);
    limit.notifyEvent(BkConstraintController::kActionDecreaseValue, 0.0);
    EXPECT_EQ(hinge->getLimitVelocity(0, BkConstraint::kLimitUpper), -0.5);
}

// Three increases of 0.5 rad/s drive the bar at 1.5 rad/s about the hinge.
TEST_F(BkConstraintControllerTest, MotorControllerTurnsTheBarAtItsValue)
{
    BkMotorController c(100.0, false);
    c.init(hinge, 0.5, -5.0, 5.0, 0);
    for (int i = 0; i < 3; ++i) {
        c.notifyEvent(BkConstraintController::kActionIncreaseValue, 0.0);
        steps(1);
    }
    EXPECT_EQ(hinge->getMotorMaximumForce(0), 100.0);
    // Gives the motor time to reach its speed before measuring. The checks allow 1 percent of 1.5,
    // which is 0.015, and compare magnitudes, so the sign convention of the hinge does not matter.
    steps(60);
    const double w = bar->getAngularVelocity()[1];
    EXPECT_NEAR(fabs(w), 1.5, 0.015);
    EXPECT_NEAR(fabs(hinge->getCoordinateVelocity(0)), 1.5, 0.015);
}
