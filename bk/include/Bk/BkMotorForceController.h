#ifndef BK_MOTOR_FORCE_CONTROLLER_H
#define BK_MOTOR_FORCE_CONTROLLER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraintController.h"

namespace Bk {

/// Drives a coordinate's motor with the controller's value as force: a positive force
/// pushes towards the maximum velocity with the force range [0, value], a negative one
/// towards the minimum velocity with [value, 0]. A value of 0 frees the coordinate, or
/// locks it where it stands with auto-lock.
class BkMotorForceController : public BkConstraintController {
public:
    BK_DERIVED_CLASS_ID(kBkMotorForceController, BkConstraintController)

    /// The first argument is kept for the declared signature; init sets the velocities.
    BkMotorForceController(BkReal unused, bool autoLock);

    /// The base's init over the whole real range; minimum and maximum are the velocities
    /// the motor drives at.
    void init(BkConstraint* constraint, BkReal increment, BkReal minimumVelocity, BkReal maximumVelocity,
              int coordinate) override;
    void notifyEvent(int action, BkReal value) override;

    /// The desired velocities under a negative and a positive force, set by init; 0 before.
    BkReal getMinVelocity() const { return mMinVelocity; }
    BkReal getMaxVelocity() const { return mMaxVelocity; }

private:
    BkReal mMinVelocity; ///< desired velocity under a negative force
    BkReal mMaxVelocity; ///< desired velocity under a positive force
    bool mAutoLock;      ///< lock rather than free at a zero force
};

} // namespace Bk

BK_API_END

#endif
