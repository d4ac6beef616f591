/*
 * Checks the per-coordinate settings of a constraint: control, motor, limits, lock, position,
 * friction and relaxation. Values go in through the hinge's setters and are read back through its
 * getters, and where the mapping itself matters, from the underlying Qod record. Several tests fix
 * what a setter does with odd input, whether it reorders, clamps, takes the magnitude, refuses
 * with a warning or stores it as given. Settings stay in the hinge from one statement to the next,
 * so later checks within a test often depend on earlier calls. Only the last test steps the
 * simulation.
 */
#include "Bk/BkConstraint.h"
#include "Bk/BkConstraintFriction.h"
#include "Bk/BkFrame.h"
#include "Bk/BkHinge.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "Bk/ConstraintCoordinate.h"
#include "MessageCapture.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodcLimit.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

using namespace Bk;

namespace {

// A hinge between a dynamic bar and the world, in the frame's universe.
class BkConstraintCoordinates : public ::testing::Test {
protected:
    void SetUp() override
    {
        BkFrame::release();
        universe = &BkFrame::instance()->getUniverse();
        bar = new BkPart(1.0);
        universe->addPart(bar);
        const BkReal at[3] = {0, 0, 0}, axis[3] = {0, 1, 0};
        // The null second part ties the bar to the world.
        hinge = new BkHinge(bar, nullptr, at, axis);
        universe->addConstraint(hinge);
    }
    void TearDown() override { BkFrame::release(); }

    // Reads the record behind coordinate 0 directly, so a test can see what the hinge wrote
    // without going through the hinge's own getters.
    QodcLimit* limit() { return QodConstraintGetIndexedLimit(hinge->getQoConstraint(), 0); }
    // Puts the bar to sleep; the next waking call wakes it.
    void sleep() { QodBodyDisable(bar->getQodBody()); }
    bool awake() const { return QodBodyIsEnabled(bar->getQodBody()) != 0; }

    BkUniverse* universe = nullptr;
    BkPart* bar = nullptr;
    BkHinge* hinge = nullptr;
};

} // namespace

// Unset limits span -DBL_MAX to DBL_MAX, and a stiffness of DBL_MAX means a rigid lock. The
// friction check compares addresses: the getter hands out the entry inside the record, not a copy,
// so changes made through it reach the constraint.
TEST_F(BkConstraintCoordinates, FreshCoordinate)
{
    EXPECT_EQ(hinge->getCoordinateCount(), 1);
    EXPECT_EQ(hinge->getControl(0), BkConstraint::kControlFree);
    EXPECT_FALSE(hinge->getLimitsActive(0));
    EXPECT_EQ(hinge->getLimitPosition(0, BkConstraint::kLimitLower), -DBL_MAX);
    EXPECT_EQ(hinge->getLimitPosition(0, BkConstraint::kLimitUpper), DBL_MAX);
    EXPECT_EQ(hinge->getLockStiffness(0), DBL_MAX);
    EXPECT_EQ(hinge->getCoordinateType(0), BkConstraint::kCoordinateAngular);
    EXPECT_TRUE(hinge->isAngular(0));
    EXPECT_EQ(hinge->getCoordinateReferencePartIndex(0), 1);
    EXPECT_EQ(hinge->getCoordinateFriction(0), &hinge->getQoConstraint()->bclH.friction[3]);
    EXPECT_TRUE(hinge->getCoordinateFrictionAvailable(0));
}

// The result of setControl tells whether the control changed, not whether the request was valid.
// Locking a free coordinate answers true, and locking it again answers false.
TEST_F(BkConstraintCoordinates, ControlMapsOntoTheRecord)
{
    hinge->setMotorMaximumForce(0, 0);
    EXPECT_FALSE(hinge->setControl(0, BkConstraint::kControlMotorized)) << "an empty force range cannot drive";
    EXPECT_EQ(hinge->getControl(0), BkConstraint::kControlFree);

    sleep();
    EXPECT_TRUE(hinge->setControl(0, BkConstraint::kControlLocked));
    EXPECT_TRUE(awake());
    EXPECT_EQ(limit()->currentControlState, kQodConstraintControlLockActive) << "locked is 2 here and 1 in the record";
    // Put to sleep again, since the first call has already woken the bar and the next check would
    // prove nothing.
    sleep();
    EXPECT_FALSE(hinge->setControl(0, BkConstraint::kControlLocked));
    EXPECT_TRUE(awake()) << "a call that changes nothing wakes too";
    EXPECT_TRUE(hinge->isLocked(0));

    // The empty force range from the start of the test would still refuse the motor, so it gets a
    // usable maximum first.
    hinge->setMotorMaximumForce(0, 10);
    EXPECT_TRUE(hinge->setControl(0, BkConstraint::kControlMotorized));
    EXPECT_EQ(limit()->currentControlState, kQodConstraintControlMotorActive);
    EXPECT_TRUE(hinge->isMotorized(0));
    EXPECT_TRUE(hinge->setControl(0, static_cast<BkConstraint::CoordinateControlEnum>(7)));
    EXPECT_EQ(hinge->getControl(0), BkConstraint::kControlFree) << "an unknown control frees the coordinate";
}

TEST_F(BkConstraintCoordinates, StoredValues)
{
    // The two bounds arrive reversed and are stored in order, as -5 and 5.
    hinge->setMotorMinimumAndMaximumForce(0, 5, -5);
    EXPECT_EQ(hinge->getMotorMinimumForce(0), -5);
    EXPECT_EQ(hinge->getMotorMaximumForce(0), 5);
    // The single force 7 sets both bounds, -7 and 7.
    hinge->setMotorParameters(0, 2, 7, 0.25);
    EXPECT_EQ(hinge->getMotorDesiredVelocity(0), 2);
    EXPECT_EQ(hinge->getMotorMinimumForce(0), -7);
    EXPECT_EQ(hinge->getMotorLoss(0), 0.25);

    // This setter clamps a restitution of 2 to 1, while setUpperLimit below stores the same 2
    // unchanged.
    hinge->setLimitRestitution(0, BkConstraint::kLimitUpper, 2);
    EXPECT_EQ(hinge->getLimitRestitution(0, BkConstraint::kLimitUpper), 1);
    hinge->setUpperLimit(0, 1, 0, 2, 1e6, 0);
    EXPECT_EQ(hinge->getLimitRestitution(0, BkConstraint::kLimitUpper), 2) << "the limit setter stores it as given";
    // A negative stiffness or damping is stored as its magnitude.
    hinge->setLimitStiffness(0, BkConstraint::kLimitLower, -100);
    EXPECT_EQ(hinge->getLimitStiffness(0, BkConstraint::kLimitLower), 100);
    hinge->setLimitDamping(0, BkConstraint::kLimitLower, -3);
    EXPECT_EQ(hinge->getLimitDamping(0, BkConstraint::kLimitLower), 3);
    hinge->setLimitPositions(0, 0.5, -0.5);
    EXPECT_EQ(hinge->getLimitPosition(0, BkConstraint::kLimitLower), 0.5) << "the order is not checked";

    hinge->setLimitMaximumForce(0, BkConstraint::kLimitUpper, 40);
    // NaN is in the list because each comparison with it is false: a check written as "force <= 0"
    // would let it through. Every refusal must leave the earlier 40 in place.
    for (BkReal refused : {0.0, -1.0, static_cast<double>(NAN)}) {
        MessageCapture capture;
        hinge->setLimitMaximumForce(0, BkConstraint::kLimitUpper, refused);
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(capture.warnings[0].text, "BkConstraint::setLimitMaximumForce: max force must be > 0\n");
        EXPECT_EQ(hinge->getLimitMaximumForce(0, BkConstraint::kLimitUpper), 40);
    }

    // The force 30 again becomes a range from -30 to 30. A stiffness of 0 is stored here, whereas
    // relaxation refuses it.
    hinge->setLockParameters(0, 0.1, 30, 0, 4, 0);
    EXPECT_EQ(hinge->getLockStiffness(0), 0) << "fully soft";
    BkReal lo = 0, hi = 0;
    hinge->getLockMinimumAndMaximumForce(0, lo, hi);
    EXPECT_EQ(lo, -30);
    EXPECT_EQ(hi, 30);
    hinge->setLockStiffness(0, 50);
    EXPECT_EQ(hinge->getLockDamping(0), 4) << "the damping is kept";
    EXPECT_EQ(hinge->getLockPosition(0), 0.1);

    // The velocity is set first so that switching on the stop has something to clear.
    hinge->setLockVelocity(0, 0.3);
    hinge->setMotorStopAtLock(0, true);
    EXPECT_TRUE(hinge->getMotorStopAtLock(0));
    EXPECT_EQ(hinge->getLockVelocity(0), 0) << "a motor that stops at the lock stops the lock";

    // The coordinate accessor's Min and Max act on the lower and upper stop.
    ConstraintCoordinate* angular = hinge->getConstraintCoordinates()[0];
    // The accessor and the hinge share the same stored values, so what one writes the other reads.
    angular->setMinLimitPosition(-0.25);
    angular->setMaxLimitVelocity(0.5);
    angular->setMotorMinimumForce(-3);
    EXPECT_EQ(hinge->getLimitPosition(0, BkConstraint::kLimitLower), -0.25);
    EXPECT_EQ(angular->getMaxLimitVelocity(), 0.5);
    EXPECT_EQ(hinge->getLimitVelocity(0, BkConstraint::kLimitLower), 0);
    EXPECT_EQ(hinge->getMotorMinimumForce(0), -3);
    EXPECT_EQ(hinge->getMotorMaximumForce(0), 7) << "the other bound is kept";

    // A stop is reached within the tolerance, and only while the limits are active.
    hinge->setLimitPositions(0, -0.25, 0.25);
    // The current position is set first because this changes the offset, which the next line
    // reads. Internal position plus offset then also gives 0.2, in agreement with the current
    // position.
    hinge->setCoordinateCurrentPosition(0, 0.2);
    hinge->setCoordinateInternalPosition(0, 0.2 - hinge->getCoordinateOffset(0));
    EXPECT_FALSE(hinge->isLimitReached(0, BkConstraint::kLimitUpper, 0.1));
    hinge->setLimitsActive(0, true);
    // The position 0.2 lies 0.05 below the upper stop at 0.25: within a tolerance of 0.1 but not
    // within 0.01. It is not beyond the stop, so the limit is not exceeded.
    EXPECT_TRUE(hinge->isLimitReached(0, BkConstraint::kLimitUpper, 0.1));
    EXPECT_FALSE(hinge->isLimitReached(0, BkConstraint::kLimitUpper, 0.01));
    EXPECT_FALSE(hinge->isLimitExceeded(0));
}

// Only a lock with a velocity other than zero needs its position advanced as time passes. The
// record joins the update list when the velocity becomes 0.5 and leaves it at 0, where an index of
// -1 marks a record that is not listed.
TEST_F(BkConstraintCoordinates, MovingLockJoinsTheKinematicList)
{
    const QodBaseConstraint* record = hinge->getQoConstraint();
    hinge->setControl(0, BkConstraint::kControlLocked);
    hinge->setLockVelocity(0, 0);
    EXPECT_FALSE(record->head.needKinematicUpdate);
    hinge->setLockVelocity(0, 0.5);
    EXPECT_TRUE(record->head.needKinematicUpdate);
    EXPECT_GE(record->head.kinematicUpdateIndex, 0);
    hinge->setLockVelocity(0, 0);
    EXPECT_FALSE(record->head.needKinematicUpdate);
    EXPECT_EQ(record->head.kinematicUpdateIndex, -1);
}

TEST_F(BkConstraintCoordinates, PositionOffsetAndReference)
{
    // The bar does not move: the setter stores the difference as an offset. The measured angle is
    // 0, so an offset of 1 makes the recalculated position 1 as well.
    hinge->setCoordinateCurrentPosition(0, 1.0);
    EXPECT_DOUBLE_EQ(hinge->recalculateCoordinateCurrentPosition(0), 1.0);
    EXPECT_DOUBLE_EQ(hinge->getCoordinateCurrentPosition(0), 1.0);
    EXPECT_DOUBLE_EQ(hinge->getCoordinateOffset(0), 1.0);
    // The checked forms answer 0 or ignore an id outside the coordinates, silently.
    MessageCapture capture;
    // The hinge has one coordinate, so 0 is the only valid id; both 1 and -1 fall outside.
    hinge->setCoordinateCurrentPosition(1, 2.0);
    EXPECT_EQ(hinge->getCoordinateCurrentPosition(1), 0);
    EXPECT_EQ(hinge->recalculateCoordinateCurrentPosition(-1), 0);
    EXPECT_EQ(hinge->getCoordinateVelocity(1), 0);
    EXPECT_TRUE(capture.warnings.empty());

    // The request is ignored, and the friction entry must still agree with the coordinate on the
    // reference part.
    hinge->setCoordinateReferencePartIndex(0, 0);
    EXPECT_EQ(hinge->getCoordinateReferencePartIndex(0), 1) << "an angular coordinate keeps its reference";
    EXPECT_EQ(hinge->getCoordinateFriction(0)->getPartReferenceIndex(), 1);
}

TEST_F(BkConstraintCoordinates, Relaxation)
{
    {
        MessageCapture capture;
        hinge->setRelaxationStiffness(2, 0);
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(capture.warnings[0].text,
                  "QodConstraintSetRelaxConstraintStiffness: A constraint can't be relaxed with zero stiffness.\n");
    }
    // The refused zero leaves the stiffness at its rigid default.
    EXPECT_EQ(hinge->getRelaxationStiffness(2), DBL_MAX);
    hinge->setRelaxationParameters(2, 1000, 5, 0.5, true);
    BkReal k = 0, d = 0, loss = 0;
    bool on = false;
    hinge->getRelaxationParameters(2, k, d, loss, on);
    EXPECT_EQ(k, 1000);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(loss, 0.5);
    EXPECT_TRUE(on);
    // Switching relaxation off clears only the flag, so it can be switched on again with the same
    // values.
    hinge->enableRelaxation(2, false);
    EXPECT_FALSE(hinge->getRelaxationEnabled(2));
    EXPECT_EQ(hinge->getRelaxationStiffness(2), 1000) << "the values are kept";
}

TEST_F(BkConstraintCoordinates, LockAllHoldsTheBar)
{
    // The bar's centre 0.5 m beside the hinge: gravity would swing it.
    BkTransform tm;
    tm.setTranslation(0.5, 0, 0);
    bar->setTransform(tm);
    const BkReal at[3] = {0, 0, 0};
    // Set after the bar is moved, so that the hinge point is at the origin again while the bar's
    // centre stays 0.5 to the side.
    hinge->setPartAttachmentPosition(0, at);
    hinge->lockAll(true);
    EXPECT_TRUE(hinge->isLockedAll());
    for (int i = 0; i < 60; ++i)
        BkFrame::instance()->step();
    // Row 3 is the position. A swing about the y axis would change x and z, so these two are
    // checked, to 1 mm.
    const BkTransform& now = bar->getTransform();
    EXPECT_NEAR(now(3, 0), 0.5, 1e-3);
    EXPECT_NEAR(now(3, 2), 0, 1e-3);
    hinge->lockAll(false);
    EXPECT_FALSE(hinge->isLockedAll());
}
