// The coordinate, limit, relaxation and friction operations of BkConstraint: thin over the
// record's limits (coordinate id = limit index) and rows (equation id = row position).

#include "Bk/BkConstraint.h"

#include "Bk/BkConstraintFriction.h"
#include "Bk/BkMessage.h"
#include "BkValueChecks.h"

#include "QodBaseConstraint.h"
#include "QodcLimit.h"

#include <math.h>

namespace Bk {

namespace {

// The record keeps per-row settings for this many rows.
const int kRecordRowCount = 16;
// A lock or stop moving slower than this stands still.
const double kMovingVelocity = 1e-7;

// The sign is ignored, so -0.01 counts as moving while 5e-8 does not. The callers pass the answer
// to resetNeedKinematicUpdate.
bool isMoving(BkReal velocity) { return fabs(velocity) > kMovingVelocity; }

} // namespace

// --- limit lookup ------------------------------------------------------------------------------

QodcLimit* BkConstraint::_getLimit(CoordinateID i)
{
    // The silent lookup: a missing record or limit gives null without a warning. Operations that
    // should report a bad id go through checkedLimit instead.
    return mConstraint ? QodConstraintGetIndexedLimit(mConstraint, i) : nullptr;
}

const QodcLimit* BkConstraint::_getLimit(CoordinateID i) const
{
    return mConstraint ? QodConstraintGetIndexedLimit(mConstraint, i) : nullptr;
}

QodcSingleLimit* BkConstraint::_getSingleLimit(CoordinateID i, LimitEnum which)
{
    QodcLimit* l = _getLimit(i);
    // The enum value doubles as the index into the limit array, so anything but the two known
    // values must be turned away before the access.
    return l && (which == kLimitLower || which == kLimitUpper) ? &l->limit[which] : nullptr;
}

const QodcSingleLimit* BkConstraint::_getSingleLimit(CoordinateID i, LimitEnum which) const
{
    const QodcLimit* l = _getLimit(i);
    return l && (which == kLimitLower || which == kLimitUpper) ? &l->limit[which] : nullptr;
}

// Common entry check for most coordinate operations. It warns under the name of the calling
// operation and hands back a writable limit even though the method is const, so getters and
// setters can share it. Without a record the coordinate count is 0, every id is refused and the
// null record is not touched.
QodcLimit* BkConstraint::checkedLimit(const char* operation, CoordinateID i) const
{
    QodcLimit* l = isCoordinateControllable(i) ? QodConstraintGetIndexedLimit(mConstraint, i) : nullptr;
    if (!l) {
        BkWarning(0, "BkConstraint::%s: invalid coordinate id %d.\n", operation, i);
    }
    return l;
}

QodcSingleLimit* BkConstraint::checkedSingleLimit(const char* operation, CoordinateID i, LimitEnum which) const
{
    QodcLimit* l = checkedLimit(operation, i);
    if (!l) {
        // checkedLimit has already warned about the coordinate, so a bad id produces one message,
        // not two.
        return nullptr;
    }
    if (which != kLimitLower && which != kLimitUpper) {
        BkWarning(0, "BkConstraint::%s: invalid limit %d.\n", operation, (int)which);
        return nullptr;
    }
    return &l->limit[which];
}

bool BkConstraint::checkedEquation(const char* operation, ConstraintEquationID e) const
{
    // Ids 0 to 15 pass and 16 is refused. The bound is the size of the per-row settings, not the
    // number of rows this constraint uses.
    if (mConstraint && e >= 0 && e < kRecordRowCount) {
        return true;
    }
    BkWarning(0, "BkConstraint::%s: invalid equation id %d.\n", operation, e);
    return false;
}

// --- coordinates, general ----------------------------------------------------------------------

int BkConstraint::getCoordinateCount() const { return mConstraint ? QodConstraintGetLimitCount(mConstraint) : 0; }

// Also serves as the null check for the record: with none, the count is 0 and no id can pass.
// Callers rely on this when they use mConstraint straight afterwards.
bool BkConstraint::isCoordinateControllable(CoordinateID i) const { return i >= 0 && i < getCoordinateCount(); }

BkConstraint::CoordinateTypeEnum BkConstraint::getCoordinateType(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("getCoordinateType", i);
    if (!l) {
        // Linear is the answer for an invalid id as well as for any type other than angular or
        // distance, so only the warning tells the two apart.
        return kCoordinateLinear;
    }
    switch (l->type) {
    case kQodLimitTypeAngular: return kCoordinateAngular;
    case kQodLimitTypeDistance: return kCoordinateDistance;
    default: return kCoordinateLinear;
    }
}

bool BkConstraint::isAngular(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("isAngular", i);
    return l && l->type == kQodLimitTypeAngular;
}

// Returns true only when the stored state changes. An invalid id and a request for the state
// already in force both return false.
bool BkConstraint::setControl(CoordinateID i, CoordinateControlEnum control)
{
    QodcLimit* l = checkedLimit("setControl", i);
    if (!l) {
        return false;
    }
    // A motor or lock with an empty force range cannot act: the coordinate is set free.
    QodConstraintControlStateEnum target = kQodConstraintControlFree;
    // A force range of -10 to 10 lets the motor start. A range of 0 to 0, as left by
    // setMotorMaximumForce with 0, fails the strict comparison and the target stays free, even if
    // the coordinate was locked before. Forces must therefore be set before control is requested.
    if (control == kControlMotorized && l->motor_fmax > l->motor_fmin) {
        target = kQodConstraintControlMotorActive;
    } else if (control == kControlLocked && l->lock_fmax > l->lock_fmin) {
        target = kQodConstraintControlLockActive;
    }
    // Comes before the early return, so repeating a request still enables the bodies.
    enableBodies();
    if (l->currentControlState == target) {
        return false;
    }
    l->currentControlState = target;
    // True is passed only for a lock that has just become active and whose stored velocity is not
    // negligible. Each other transition, to a motor or to free, passes false.
    resetNeedKinematicUpdate(target == kQodConstraintControlLockActive && isMoving(l->lock_velocity));
    return true;
}

BkConstraint::CoordinateControlEnum BkConstraint::getControl(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("getControl", i);
    if (!l) {
        return kControlFree;
    }
    // Reports the state in the record, not the last request: a lock refused for its empty force
    // range reads back as free.
    switch (l->currentControlState) {
    case kQodConstraintControlLockActive: return kControlLocked;
    case kQodConstraintControlMotorActive: return kControlMotorized;
    default: return kControlFree;
    }
}

bool BkConstraint::isLocked(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("isLocked", i);
    return l && l->currentControlState == kQodConstraintControlLockActive;
}

bool BkConstraint::isMotorized(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("isMotorized", i);
    return l && l->currentControlState == kQodConstraintControlMotorActive;
}

int BkConstraint::getCoordinateReferencePartIndex(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("getCoordinateReferencePartIndex", i);
    // A 0 can also mean an invalid id, so callers that need to tell the cases apart should test
    // isCoordinateControllable first.
    return l ? l->bodyRef : 0;
}

void BkConstraint::setCoordinateReferencePartIndex(CoordinateID i, int partIndex)
{
    QodcLimit* l = checkedLimit("setCoordinateReferencePartIndex", i);
    // Only linear coordinates take a reference part. For angular and distance ones the call is
    // ignored without a warning.
    if (!l || l->type != kQodLimitTypeLinear) {
        return;
    }
    l->bodyRef = partIndex;
    int k = 0;
    // The friction entry for the same axis holds its own part index and has to follow the limit,
    // or the two would refer to different parts. A coordinate without a friction entry changes
    // only its limit.
    if (getCoordinateFrictionIndex(i, k)) {
        mConstraint->bclH.friction[k].setPartReferenceIndex(partIndex);
    }
}

void BkConstraint::setForceCalculateCoordinatePosition(CoordinateID i, bool on)
{
    if (QodcLimit* l = checkedLimit("setForceCalculateCoordinatePosition", i)) {
        QodLimitSetForceCalculatePosition(l, on);
    }
}

// --- motor -------------------------------------------------------------------------------------

void BkConstraint::setMotorParameters(CoordinateID i, BkReal desiredVelocity, BkReal maximumForce, BkReal loss)
{
    QodcLimit* l = checkedLimit("setMotorParameters", i);
    if (!l) {
        return;
    }
    // One magnitude becomes a symmetric range: 50 gives -50 to 50. Use
    // setMotorMinimumAndMaximumForce when the two directions differ.
    QodLimitSetMotorParameters(l, desiredVelocity, -maximumForce, maximumForce);
    QodLimitSetMotorLoss(l, loss);
    // The motor setters enable the bodies only while the motor is the active control. Otherwise
    // the values are just stored, and setControl enables the bodies when it switches the motor on.
    if (QodLimitIsMotorized(l)) {
        enableBodies();
    }
}

void BkConstraint::setMotorDesiredVelocity(CoordinateID i, BkReal velocity)
{
    QodcLimit* l = checkedLimit("setMotorDesiredVelocity", i);
    if (!l) {
        return;
    }
    // The record function writes velocity and both forces together, so the current range is passed
    // back in to leave it unchanged.
    QodLimitSetMotorParameters(l, velocity, l->motor_fmin, l->motor_fmax);
    if (QodLimitIsMotorized(l)) {
        enableBodies();
    }
}

void BkConstraint::setMotorMaximumForce(CoordinateID i, BkReal force)
{
    QodcLimit* l = checkedLimit("setMotorMaximumForce", i);
    if (!l) {
        return;
    }
    // Replaces both ends of the range. After a range of -5 to 20, a call with 10 leaves -10 to 10
    // and the old minimum is gone.
    QodLimitSetMotorParameters(l, l->motor_desired_vel, -force, force);
    if (QodLimitIsMotorized(l)) {
        enableBodies();
    }
}

void BkConstraint::setMotorMinimumAndMaximumForce(CoordinateID i, BkReal minimum, BkReal maximum)
{
    QodcLimit* l = checkedLimit("setMotorMinimumAndMaximumForce", i);
    if (!l) {
        return;
    }
    // The ends are passed on as given. If the maximum is not above the minimum, the next
    // setControl request for a motor leaves the coordinate free.
    QodLimitSetMotorParameters(l, l->motor_desired_vel, minimum, maximum);
    if (QodLimitIsMotorized(l)) {
        enableBodies();
    }
}

void BkConstraint::setMotorLoss(CoordinateID i, BkReal loss)
{
    QodcLimit* l = checkedLimit("setMotorLoss", i);
    if (!l) {
        return;
    }
    // Loss is kept apart from velocity and forces, so the other motor setters, except
    // setMotorParameters, leave it alone.
    QodLimitSetMotorLoss(l, loss);
    if (QodLimitIsMotorized(l)) {
        enableBodies();
    }
}

BkReal BkConstraint::getMotorDesiredVelocity(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("getMotorDesiredVelocity", i);
    return l ? QodLimitGetMotorDesiredVelocity(l) : 0;
}

BkReal BkConstraint::getMotorMaximumForce(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("getMotorMaximumForce", i);
    return l ? QodLimitGetMotorMaxForce(l) : 0;
}

BkReal BkConstraint::getMotorMinimumForce(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("getMotorMinimumForce", i);
    return l ? QodLimitGetMotorMinForce(l) : 0;
}

BkReal BkConstraint::getMotorLoss(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("getMotorLoss", i);
    return l ? QodLimitGetMotorLoss(l) : 0;
}

void BkConstraint::setMotorStopAtLock(CoordinateID i, bool on)
{
    QodcLimit* l = checkedLimit("setMotorStopAtLock", i);
    if (!l) {
        return;
    }
    QodLimitSetMotorStopAtLock(l, on);
    if (on) {
        // A motor that is to stop at the lock needs a lock that stands still, so its velocity is
        // cleared. Switching the option off again does not bring the earlier velocity back.
        QodLimitSetLockVelocity(l, 0);
        if (QodLimitIsLocked(l)) {
            // With the velocity now 0, an active lock no longer calls for kinematic updates. If
            // the lock is not active, there is nothing to withdraw here.
            resetNeedKinematicUpdate(false);
        }
    }
}

bool BkConstraint::getMotorStopAtLock(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("getMotorStopAtLock", i);
    return l && QodLimitGetMotorStopAtLock(l);
}

// --- lock --------------------------------------------------------------------------------------

void BkConstraint::setLockParameters(CoordinateID i, BkReal position, BkReal maximumForce, BkReal stiffness,
                                     BkReal damping, BkReal velocity)
{
    QodcLimit* l = checkedLimit("setLockParameters", i);
    if (!l) {
        return;
    }
    // The force is a magnitude applied in both directions, so 100 allows -100 to 100. With 0 the
    // range is empty and a later setControl will not lock the coordinate.
    QodLimitSetLockParameters(l, position, -maximumForce, maximumForce);
    QodLimitSetLockSpring(l, stiffness, damping);
    QodLimitSetLockVelocity(l, velocity);
    // For a lock that is not active the values only wait in the record. When setControl activates
    // it, that method reads the stored velocity and makes the same moving test.
    if (QodLimitIsLocked(l)) {
        resetNeedKinematicUpdate(isMoving(velocity));
        enableBodies();
    }
}

void BkConstraint::setLockPosition(CoordinateID i, BkReal position)
{
    QodcLimit* l = checkedLimit("setLockPosition", i);
    if (!l) {
        return;
    }
    // Moves the target only; force range, spring and velocity keep their values.
    QodLimitSetLockPosition(l, position);
    if (QodLimitIsLocked(l)) {
        enableBodies();
    }
}

void BkConstraint::setLockVelocity(CoordinateID i, BkReal velocity)
{
    QodcLimit* l = checkedLimit("setLockVelocity", i);
    if (!l) {
        return;
    }
    QodLimitSetLockVelocity(l, velocity);
    if (QodLimitIsLocked(l)) {
        // Must follow the velocity on each change: a lock going from 0 to 0.5 starts to need
        // updates, and one set back to 0 stops needing them.
        resetNeedKinematicUpdate(isMoving(velocity));
        enableBodies();
    }
}

void BkConstraint::setLockMaximumForce(CoordinateID i, BkReal force)
{
    // Id check, storage and enabling of the bodies are left to the range setter, so a warning for
    // a bad id carries that method's name.
    setLockMinimumAndMaximumForce(i, -force, force);
}

void BkConstraint::setLockMinimumAndMaximumForce(CoordinateID i, BkReal minimum, BkReal maximum)
{
    QodcLimit* l = checkedLimit("setLockMinimumAndMaximumForce", i);
    if (!l) {
        return;
    }
    // Changing the range does not change the control state. An active lock stays active even if
    // the new range is empty, because only setControl compares the two ends.
    QodLimitSetLockForces(l, minimum, maximum);
    if (QodLimitIsLocked(l)) {
        enableBodies();
    }
}

void BkConstraint::setLockStiffness(CoordinateID i, BkReal stiffness)
{
    if (const QodcLimit* l = checkedLimit("setLockStiffness", i)) {
        // The spring is written as a pair, so the present damping is read and passed back. The
        // pair setter then checks the values and enables the bodies.
        setLockStiffnessAndDamping(i, stiffness, QodLimitGetLockSpringDamping(l));
    }
}

void BkConstraint::setLockDamping(CoordinateID i, BkReal damping)
{
    if (const QodcLimit* l = checkedLimit("setLockDamping", i)) {
        // Mirror case of setLockStiffness: the stored stiffness is read back and passes through
        // the same not-negative check as the new damping.
        setLockStiffnessAndDamping(i, QodLimitGetLockSpringStiffness(l), damping);
    }
}

void BkConstraint::setLockStiffnessAndDamping(CoordinateID i, BkReal stiffness, BkReal damping)
{
    QodcLimit* l = checkedLimit("setLockStiffnessAndDamping", i);
    // Both values are checked before either is stored, so a refused damping also leaves the old
    // stiffness in place.
    if (!l || !bkValueNotNegative("BkConstraint::setLockStiffnessAndDamping", stiffness) ||
        !bkValueNotNegative("BkConstraint::setLockStiffnessAndDamping", damping)) {
        return;
    }
    QodLimitSetLockSpring(l, stiffness, damping);
    if (QodLimitIsLocked(l)) {
        enableBodies();
    }
}

BkReal BkConstraint::getLockPosition(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("getLockPosition", i);
    return l ? QodLimitGetLockPosition(l) : 0;
}

BkReal BkConstraint::getLockVelocity(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("getLockVelocity", i);
    return l ? QodLimitGetLockVelocity(l) : 0;
}

BkReal BkConstraint::getLockMaximumForce(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("getLockMaximumForce", i);
    return l ? QodLimitGetLockMaxForce(l) : 0;
}

void BkConstraint::getLockMinimumAndMaximumForce(CoordinateID i, BkReal& minimum, BkReal& maximum) const
{
    // For an invalid id neither output is written, so the caller should give both variables a
    // value beforehand.
    if (const QodcLimit* l = checkedLimit("getLockMinimumAndMaximumForce", i)) {
        minimum = QodLimitGetLockMinForce(l);
        maximum = QodLimitGetLockMaxForce(l);
    }
}

BkReal BkConstraint::getLockStiffness(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("getLockStiffness", i);
    return l ? QodLimitGetLockSpringStiffness(l) : 0;
}

BkReal BkConstraint::getLockDamping(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("getLockDamping", i);
    return l ? QodLimitGetLockSpringDamping(l) : 0;
}

// --- position, velocity and force --------------------------------------------------------------
//
// The record's own functions answer 0 (or do nothing) for an id outside its limits, so
// these operations pass the id straight on.

BkReal BkConstraint::getCoordinateCurrentPosition(CoordinateID i) const
{
    return mConstraint ? QodConstraintLimitGetPosition(mConstraint, i) : 0;
}

BkReal BkConstraint::recalculateCoordinateCurrentPosition(CoordinateID i) const
{
    // Tests the id itself and answers 0 without a warning, unlike the getters built on
    // checkedLimit. The same holds for the internal position.
    return isCoordinateControllable(i) ? QodConstraintLimitGetCurrentPosition(mConstraint, i) : 0;
}

void BkConstraint::setCoordinateCurrentPosition(CoordinateID i, BkReal value)
{
    // An invalid id is dropped silently. The bodies are not enabled here, since the call sets the
    // value of the coordinate and not a control acting on it.
    if (isCoordinateControllable(i)) {
        QodConstraintLimitSetCurrentPosition(mConstraint, i, value);
    }
}

BkReal BkConstraint::getCoordinateInternalPosition(CoordinateID i) const
{
    return isCoordinateControllable(i) ? QodConstraintLimitGetInternalPosition(mConstraint, i) : 0;
}

void BkConstraint::setCoordinateInternalPosition(CoordinateID i, BkReal value)
{
    // The test also covers a missing record, for which the count of coordinates is 0.
    if (isCoordinateControllable(i)) {
        QodConstraintLimitSetInternalPosition(mConstraint, i, value);
    }
}

BkReal BkConstraint::getCoordinateOffset(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("getCoordinateOffset", i);
    return l ? QodLimitGetOffset(l) : 0;
}

void BkConstraint::setCoordinateOffset(CoordinateID i, BkReal offset)
{
    // Uses the silent lookup, so an invalid id is ignored here, whereas getCoordinateOffset warns
    // about it.
    if (QodcLimit* l = _getLimit(i)) {
        QodLimitSetOffset(l, offset);
    }
}

BkReal BkConstraint::getCoordinateVelocity(CoordinateID i) const
{
    return mConstraint ? QodConstraintLimitGetVelocity(mConstraint, i) : 0;
}

BkReal BkConstraint::getCoordinateForce(CoordinateID i) const
{
    // The limit pointer serves only as a test of the id; the force itself is asked of the record.
    // The control and limit force getters below work the same way.
    return checkedLimit("getCoordinateForce", i) ? QodConstraintLimitGetForce(mConstraint, i) : 0;
}

BkReal BkConstraint::getCoordinateControlForce(CoordinateID i) const
{
    return checkedLimit("getCoordinateControlForce", i) ? QodConstraintLimitGetControllerForce(mConstraint, i) : 0;
}

BkReal BkConstraint::getCoordinateLimitForce(CoordinateID i) const
{
    return checkedLimit("getCoordinateLimitForce", i) ? QodConstraintLimitGetLimitForce(mConstraint, i) : 0;
}

// --- limits ------------------------------------------------------------------------------------

namespace {

// The values of one stop as the limit setters store them: position, velocity and
// restitution as given, stiffness and damping as their absolute values.
void storeStop(QodcSingleLimit* sl, BkReal position, BkReal velocity, BkReal restitution, BkReal stiffness,
               BkReal damping)
{
    sl->stop = position;
    sl->velocity = velocity;
    sl->restitution = restitution;
    // These two go through the record's setters because those take the magnitude: a stiffness of
    // -200 is kept as 200. The maximum force of the stop is not written, so a value from
    // setLimitMaximumForce survives.
    QodSingleLimitSetStiffness(sl, stiffness);
    QodSingleLimitSetDamping(sl, damping);
}

} // namespace

void BkConstraint::setLowerLimit(CoordinateID i, BkReal position, BkReal velocity, BkReal restitution, BkReal stiffness,
                                 BkReal damping)
{
    QodcLimit* l = checkedLimit("setLowerLimit", i);
    if (!l) {
        return;
    }
    storeStop(&l->limit[kLimitLower], position, velocity, restitution, stiffness, damping);
    // While the limits are inactive the stop is only stored. setLimitsActive enables the bodies
    // when it brings the limits into force.
    if (QodLimitIsActive(l)) {
        resetNeedKinematicUpdate(isMoving(velocity));
        enableBodies();
    }
}

void BkConstraint::setUpperLimit(CoordinateID i, BkReal position, BkReal velocity, BkReal restitution, BkReal stiffness,
                                 BkReal damping)
{
    QodcLimit* l = checkedLimit("setUpperLimit", i);
    if (!l) {
        return;
    }
    // Writes the upper entry alone; the lower stop and the active state of the limits remain as
    // they were.
    storeStop(&l->limit[kLimitUpper], position, velocity, restitution, stiffness, damping);
    if (QodLimitIsActive(l)) {
        resetNeedKinematicUpdate(isMoving(velocity));
        enableBodies();
    }
}

void BkConstraint::setLimitPositions(CoordinateID i, BkReal lower, BkReal upper)
{
    QodcLimit* l = checkedLimit("setLimitPositions", i);
    if (!l) {
        return;
    }
    // Only the two positions change. Velocity, restitution, stiffness, damping and maximum force
    // of both stops are kept, which setLowerLimit and setUpperLimit would overwrite, apart from
    // the maximum force.
    l->limit[kLimitLower].stop = lower;
    l->limit[kLimitUpper].stop = upper;
    if (QodLimitIsActive(l)) {
        enableBodies();
    }
}

void BkConstraint::setLimitPosition(CoordinateID i, LimitEnum which, BkReal position)
{
    QodcSingleLimit* sl = checkedSingleLimit("setLimitPosition", i, which);
    if (!sl) {
        return;
    }
    QodSingleLimitSetStop(sl, position);
    // getLimitsActive looks the limit up again, but the id has passed the check above, so no
    // second warning can appear.
    if (getLimitsActive(i)) {
        enableBodies();
    }
}

BkReal BkConstraint::getLimitPosition(CoordinateID i, LimitEnum which) const
{
    const QodcSingleLimit* sl = checkedSingleLimit("getLimitPosition", i, which);
    return sl ? QodSingleLimitGetStop(sl) : 0;
}

void BkConstraint::setLimitVelocity(CoordinateID i, LimitEnum which, BkReal velocity)
{
    QodcSingleLimit* sl = checkedSingleLimit("setLimitVelocity", i, which);
    if (!sl) {
        return;
    }
    QodSingleLimitSetVelocity(sl, velocity);
    if (getLimitsActive(i)) {
        enableBodies();
        // A stop with its own velocity shifts over time, so active limits need the kinematic
        // update whenever that velocity is not negligible.
        resetNeedKinematicUpdate(isMoving(velocity));
    }
}

BkReal BkConstraint::getLimitVelocity(CoordinateID i, LimitEnum which) const
{
    const QodcSingleLimit* sl = checkedSingleLimit("getLimitVelocity", i, which);
    return sl ? QodSingleLimitGetVelocity(sl) : 0;
}

void BkConstraint::setLimitRestitution(CoordinateID i, LimitEnum which, BkReal restitution)
{
    if (QodcSingleLimit* sl = checkedSingleLimit("setLimitRestitution", i, which)) {
        // Stored without enabling the bodies.
        QodSingleLimitSetRestitution(sl, restitution);
    }
}

BkReal BkConstraint::getLimitRestitution(CoordinateID i, LimitEnum which) const
{
    const QodcSingleLimit* sl = checkedSingleLimit("getLimitRestitution", i, which);
    return sl ? QodSingleLimitGetRestitution(sl) : 0;
}

void BkConstraint::setLimitStiffness(CoordinateID i, LimitEnum which, BkReal stiffness)
{
    // The limit takes the magnitude of a negative stiffness or damping; a value that is not
    // finite is refused.
    QodcSingleLimit* sl = checkedSingleLimit("setLimitStiffness", i, which);
    // The check takes an array and a count, hence the address and the 1. It runs only once the
    // limit is found, so an invalid id ends the call first.
    if (!sl || !bkValuesFinite("BkConstraint::setLimitStiffness", &stiffness, 1)) {
        return;
    }
    QodSingleLimitSetStiffness(sl, stiffness);
    if (getLimitsActive(i)) {
        enableBodies();
    }
}

BkReal BkConstraint::getLimitStiffness(CoordinateID i, LimitEnum which) const
{
    const QodcSingleLimit* sl = checkedSingleLimit("getLimitStiffness", i, which);
    return sl ? QodSingleLimitGetStiffness(sl) : 0;
}

void BkConstraint::setLimitDamping(CoordinateID i, LimitEnum which, BkReal damping)
{
    QodcSingleLimit* sl = checkedSingleLimit("setLimitDamping", i, which);
    if (sl && bkValuesFinite("BkConstraint::setLimitDamping", &damping, 1)) {
        QodSingleLimitSetDamping(sl, damping);
    }
}

BkReal BkConstraint::getLimitDamping(CoordinateID i, LimitEnum which) const
{
    const QodcSingleLimit* sl = checkedSingleLimit("getLimitDamping", i, which);
    return sl ? QodSingleLimitGetDamping(sl) : 0;
}

void BkConstraint::setLimitMaximumForce(CoordinateID i, LimitEnum which, BkReal force)
{
    QodcSingleLimit* sl = checkedSingleLimit("setLimitMaximumForce", i, which);
    if (!sl) {
        return;
    }
    // Written as a negated comparison so that NaN is refused along with 0 and negative values; a
    // test for force <= 0 would let NaN through.
    if (!(force > 0)) {
        BkWarning(0, "BkConstraint::setLimitMaximumForce: max force must be > 0\n");
        return;
    }
    sl->maxForce = force;
    if (getLimitsActive(i)) {
        enableBodies();
    }
}

BkReal BkConstraint::getLimitMaximumForce(CoordinateID i, LimitEnum which) const
{
    const QodcSingleLimit* sl = checkedSingleLimit("getLimitMaximumForce", i, which);
    // The 0 for an invalid id cannot be mistaken for a force set through setLimitMaximumForce,
    // which accepts only values above 0.
    return sl ? sl->maxForce : 0;
}

void BkConstraint::setLimitsActive(CoordinateID i, bool on)
{
    if (QodcLimit* l = checkedLimit("setLimitsActive", i)) {
        QodLimitActivateLimits(l, on);
        // Done for both directions: bodies at rest against a stop must be able to move once it is
        // switched off.
        enableBodies();
    }
}

bool BkConstraint::getLimitsActive(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("getLimitsActive", i);
    // Any state other than inactive counts, so limits that are currently exceeded are reported as
    // active too.
    return l && l->currentLimitState != kQodLimitInactive;
}

bool BkConstraint::isLimitExceeded(CoordinateID i) const
{
    const QodcLimit* l = checkedLimit("isLimitExceeded", i);
    return l && l->currentLimitState == kQodLimitExceeded;
}

bool BkConstraint::isLimitReached(CoordinateID i, LimitEnum which, BkReal tolerance) const
{
    const QodcSingleLimit* sl = checkedSingleLimit("isLimitReached", i, which);
    // Inactive limits are never reached, even if the position happens to equal the stop.
    if (!sl || !getLimitsActive(i)) {
        return false;
    }
    // Measures distance on either side of the stop. With a stop at 1.5 and a tolerance of 0.05,
    // positions 1.46 and 1.54 both count as reached and 1.2 does not. The comparison is strict, so
    // a tolerance of 0 always gives false.
    return fabs(getCoordinateCurrentPosition(i) - sl->stop) < tolerance;
}

// --- equations ---------------------------------------------------------------------------------

void BkConstraint::setRelaxationParameters(ConstraintEquationID e, BkReal stiffness, BkReal damping, BkReal loss,
                                           bool enabled)
{
    if (!checkedEquation("setRelaxationParameters", e)) {
        return;
    }
    QodConstraintRelaxConstraint(mConstraint, e, stiffness, damping, loss);
    // Comes after the values are written, so that the enabled argument decides the final state of
    // the row and a row switched on already has its new stiffness, damping and loss.
    enableRelaxation(e, enabled);
    enableBodies();
}

void BkConstraint::getRelaxationParameters(ConstraintEquationID e, BkReal& stiffness, BkReal& damping, BkReal& loss,
                                           bool& enabled) const
{
    // On an invalid id none of the four outputs is written, so they keep whatever the caller put
    // in them.
    if (!checkedEquation("getRelaxationParameters", e)) {
        return;
    }
    QodConstraintGetRelaxConstraint(mConstraint, e, &stiffness, &damping, &loss);
    enabled = QodConstraintIsConstraintRelaxed(mConstraint, e) != 0;
}

void BkConstraint::setRelaxationStiffnessAndDamping(ConstraintEquationID e, BkReal stiffness, BkReal damping)
{
    // All checks precede the first write: if the damping is refused, the stiffness is not changed
    // either.
    if (!checkedEquation("setRelaxationStiffnessAndDamping", e) ||
        !bkValueNotNegative("BkConstraint::setRelaxationStiffnessAndDamping", stiffness) ||
        !bkValueNotNegative("BkConstraint::setRelaxationStiffnessAndDamping", damping)) {
        return;
    }
    QodConstraintSetRelaxConstraintStiffness(mConstraint, e, stiffness);
    QodConstraintSetRelaxConstraintDamping(mConstraint, e, damping);
    // The values are stored for a row that is not relaxed as well, but they matter to the bodies
    // only once it is. enableRelaxation enables the bodies at that point.
    if (QodConstraintIsConstraintRelaxed(mConstraint, e)) {
        enableBodies();
    }
}

void BkConstraint::setRelaxationStiffness(ConstraintEquationID e, BkReal stiffness)
{
    if (!checkedEquation("setRelaxationStiffness", e) ||
        !bkValueNotNegative("BkConstraint::setRelaxationStiffness", stiffness)) {
        return;
    }
    // Stiffness and damping have separate setters in the record, so there is no need to read the
    // damping back as setLockStiffness does.
    QodConstraintSetRelaxConstraintStiffness(mConstraint, e, stiffness);
    if (QodConstraintIsConstraintRelaxed(mConstraint, e)) {
        enableBodies();
    }
}

void BkConstraint::setRelaxationDamping(ConstraintEquationID e, BkReal damping)
{
    if (!checkedEquation("setRelaxationDamping", e) ||
        !bkValueNotNegative("BkConstraint::setRelaxationDamping", damping)) {
        return;
    }
    QodConstraintSetRelaxConstraintDamping(mConstraint, e, damping);
    if (QodConstraintIsConstraintRelaxed(mConstraint, e)) {
        enableBodies();
    }
}

void BkConstraint::setRelaxationLoss(ConstraintEquationID e, BkReal loss)
{
    if (!checkedEquation("setRelaxationLoss", e)) {
        return;
    }
    // Stiffness, damping and force range of the row are left unchanged.
    QodConstraintSetRelaxConstraintLoss(mConstraint, e, loss);
    if (QodConstraintIsConstraintRelaxed(mConstraint, e)) {
        enableBodies();
    }
}

void BkConstraint::setRelaxationMinMaxForce(ConstraintEquationID e, BkReal minimum, BkReal maximum)
{
    if (!checkedEquation("setRelaxationMinMaxForce", e)) {
        return;
    }
    // Both ends are given explicitly; unlike the maximum force setters for motor and lock, nothing
    // is mirrored around 0.
    QodConstraintSetRelaxConstraintMinMaxForce(mConstraint, e, minimum, maximum);
    if (QodConstraintIsConstraintRelaxed(mConstraint, e)) {
        enableBodies();
    }
}

BkReal BkConstraint::getRelaxationStiffness(ConstraintEquationID e) const
{
    // As in the other relaxation getters that return a value, 0 stands for an invalid id too, and
    // the warning is the only difference.
    return checkedEquation("getRelaxationStiffness", e) ? QodConstraintGetRelaxConstraintStiffness(mConstraint, e) : 0;
}

BkReal BkConstraint::getRelaxationDamping(ConstraintEquationID e) const
{
    return checkedEquation("getRelaxationDamping", e) ? QodConstraintGetRelaxConstraintDamping(mConstraint, e) : 0;
}

BkReal BkConstraint::getRelaxationLoss(ConstraintEquationID e) const
{
    return checkedEquation("getRelaxationLoss", e) ? QodConstraintGetRelaxConstraintLoss(mConstraint, e) : 0;
}

void BkConstraint::getRelaxationMinMaxForce(ConstraintEquationID e, BkReal& minimum, BkReal& maximum) const
{
    // The outputs stay untouched when the id is refused.
    if (checkedEquation("getRelaxationMinMaxForce", e)) {
        QodConstraintGetRelaxConstraintMinMaxForce(mConstraint, e, &minimum, &maximum);
    }
}

bool BkConstraint::getRelaxationEnabled(ConstraintEquationID e) const
{
    return checkedEquation("getRelaxationEnabled", e) && QodConstraintIsConstraintRelaxed(mConstraint, e);
}

void BkConstraint::enableRelaxation(ConstraintEquationID e, bool on)
{
    if (!checkedEquation("enableRelaxation", e)) {
        return;
    }
    if (on) {
        QodConstraintEnableRelaxation(mConstraint, e);
    } else {
        QodConstraintDisableRelaxation(mConstraint, e);
    }
    // Needed for either direction, because relaxing a row and making it rigid again both change
    // how the bodies are held.
    enableBodies();
}

BkReal BkConstraint::getConstraintEquationForce(ConstraintEquationID e) const
{
    // The force of an equation is the lambda the record keeps for that row.
    return checkedEquation("getConstraintEquationForce", e) ? QodConstraintGetLambda(mConstraint, e) : 0;
}

int BkConstraint::forceLimitReached(ConstraintEquationID e) const
{
    // The record's integer answer is passed through unchanged, and 0 is also returned for an
    // invalid id.
    return checkedEquation("forceLimitReached", e) ? QodConstraintForceLimitReached(mConstraint, e) : 0;
}

int BkConstraint::complianceOverride(ConstraintEquationID e) const
{
    return checkedEquation("complianceOverride", e) ? QodConstraintComplianceOverride(mConstraint, e) : 0;
}

// --- the whole constraint ----------------------------------------------------------------------

void BkConstraint::lockAll(bool on)
{
    // Without a record the call does nothing and gives no warning.
    if (!mConstraint) {
        return;
    }
    if (on) {
        QodConstraintLockConstraint(mConstraint);
    } else {
        QodConstraintUnlockConstraint(mConstraint);
    }
    enableBodies();
    // Locking or unlocking the whole constraint has no velocity of its own, so false is passed
    // whichever way the switch goes.
    resetNeedKinematicUpdate(false);
}

bool BkConstraint::isLockedAll() const { return mConstraint && QodConstraintIsLockedConstraint(mConstraint); }

// --- friction ----------------------------------------------------------------------------------

BkReal BkConstraint::frictionForceLastFrame(int k) const
{
    // Callers must have checked that the record exists and that k lies within 0 to 5; neither is
    // tested here.
    const BkConstraintFriction& f = mConstraint->bclH.friction[k];
    // Row 0 marks friction that had no row in the last step. Without this test its force would be
    // read from lambda entry 0, which belongs to another row. With a stored row of 6 the answer is
    // lambda entry 6.
    if (f.getMaxForce() == 0 || f.getLastStepRow() == 0) {
        return 0;
    }
    return mConstraint->bclH.lambda[f.getLastStepRow()];
}

BkConstraintFriction* BkConstraint::getFriction(int axis, bool linear)
{
    const bool valid = axis >= 0 && axis < 3;
    BkAssert(valid, "BkConstraint::setFriction: axis must be 0,1,2\n");
    // Repeats the asserted condition so that a bad axis still gives null if BkAssert lets
    // execution continue. A missing record gives null without an assertion.
    if (!valid || !mConstraint) {
        return nullptr;
    }
    // Entries 0 to 2 are the linear axes and 3 to 5 the angular ones, so axis 1 is entry 1 when
    // linear and entry 4 when angular. The pointer leads into the record and must not outlive it.
    return &mConstraint->bclH.friction[linear ? axis : 3 + axis];
}

BkReal BkConstraint::getFrictionForceLastFrame(int axis, bool linear) const
{
    const bool valid = axis >= 0 && axis < 3;
    BkAssert(valid, "BkConstraint::setFriction: axis must be 0,1,2\n");
    if (!valid || !mConstraint) {
        return 0;
    }
    // Uses the same axis layout as getFriction; the two must change together.
    return frictionForceLastFrame(linear ? axis : 3 + axis);
}

// Maps a coordinate to its friction entry with the silent lookup, so callers that want a warning
// run checkedLimit first. The index is written only when the result is true.
bool BkConstraint::getCoordinateFrictionIndex(CoordinateID i, int& index) const
{
    const QodcLimit* l = _getLimit(i);
    // A distance coordinate has no axis friction entry, and an axis number outside 0 to 2 would
    // select a wrong entry: a linear 3 would land on the first angular one.
    if (!l || l->type == kQodLimitTypeDistance || l->coord < 0 || l->coord > 2) {
        return false;
    }
    // The entry follows the axis number in the limit, not the coordinate id. An angular limit on
    // axis 2 gives 5 and a linear one gives 2.
    index = l->type == kQodLimitTypeAngular ? 3 + l->coord : l->coord;
    return true;
}

BkConstraintFriction* BkConstraint::getCoordinateFriction(CoordinateID i)
{
    int k = 0;
    // checkedLimit comes first to report a bad id. A valid coordinate without friction, such as a
    // distance, returns null with no message.
    if (!checkedLimit("getCoordinateFriction", i) || !getCoordinateFrictionIndex(i, k)) {
        return nullptr;
    }
    return &mConstraint->bclH.friction[k];
}

bool BkConstraint::getCoordinateFrictionAvailable(CoordinateID i) const
{
    int k = 0;
    // A false result covers both an invalid id, which warns, and a valid coordinate that has no
    // friction entry, which does not.
    return checkedLimit("getCoordinateFrictionAvailable", i) && getCoordinateFrictionIndex(i, k);
}

BkReal BkConstraint::getCoordinateFrictionForceLastFrame(CoordinateID i) const
{
    int k = 0;
    if (!checkedLimit("getCoordinateFrictionForceLastFrame", i)) {
        return 0;
    }
    // The id is valid at this point, but the coordinate has no friction entry. checkedLimit said
    // nothing about that, so a warning is given here.
    if (!getCoordinateFrictionIndex(i, k)) {
        BkWarning(0, "BkConstraint::getConstraintEquationFrictionForceLastFrame: invalid coordinate.\n");
        return 0;
    }
    return frictionForceLastFrame(k);
}

// Refuses every id and leaves the index untouched. With this answer getConstraintEquationFriction
// returns null, the availability query returns false, and the force query warns and returns 0.
bool BkConstraint::getConstraintEquationFrictionIndex(ConstraintEquationID, int&) const { return false; }

BkConstraintFriction* BkConstraint::getConstraintEquationFriction(ConstraintEquationID e)
{
    int k = 0;
    // The range test protects the access to friction entries 0 to 5 from whatever index the lookup
    // supplies.
    if (!mConstraint || !getConstraintEquationFrictionIndex(e, k) || k < 0 || k > 5) {
        return nullptr;
    }
    return &mConstraint->bclH.friction[k];
}

bool BkConstraint::getConstraintEquationFrictionAvailable(ConstraintEquationID e) const
{
    int k = 0;
    // Needs no check of the record, since only the lookup result is returned and nothing is read
    // through mConstraint.
    return getConstraintEquationFrictionIndex(e, k);
}

BkReal BkConstraint::getConstraintEquationFrictionForceLastFrame(ConstraintEquationID e) const
{
    int k = 0;
    // frictionForceLastFrame tests neither the record nor the index, so both must be settled
    // before the call below.
    if (!mConstraint || !getConstraintEquationFrictionIndex(e, k) || k < 0 || k > 5) {
        BkWarning(0, "BkConstraint::getConstraintEquationFrictionForceLastFrame: invalid coordinate.\n");
        return 0;
    }
    return frictionForceLastFrame(k);
}

} // namespace Bk
