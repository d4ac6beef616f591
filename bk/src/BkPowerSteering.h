#ifndef BK_POWER_STEERING_H
#define BK_POWER_STEERING_H

// The power steering shared by the wheel joints: the steering coordinate is motorised
// toward a desired angle, held in its lock position, at a set speed, and the kind's
// motor-stops-at-lock flag then locks it there.

#include "Bk/BkConstraint.h"
#include "Bk/BkReal.h"

#include <math.h>

namespace Bk {
namespace PowerSteering {

const BkConstraint::CoordinateID kSteering = 2;

// Whether two angles are the same within the small relative (or, near 0, absolute) epsilon.
inline bool sameAngle(BkReal a, BkReal b)
{
    const BkReal e = BK_SMALL_REAL<double>::epsilon;
    const BkReal d = fabs(a - b);
    if (fabs(a) <= e || fabs(b) <= e) {
        return d <= e;
    }
    return d / fabs(a) <= e && d / fabs(b) <= e;
}

inline void setDesiredAngle(BkConstraint& c, BkReal desired)
{
    if (sameAngle(c.getLockPosition(kSteering), desired)) {
        if (c.getControl(kSteering) == BkConstraint::kControlFree) {
            c.setControl(kSteering, BkConstraint::kControlLocked);
        }
        return;
    }
    const BkReal current = c.getCoordinateCurrentPosition(kSteering);
    const BkReal speed = fabs(c.getMotorDesiredVelocity(kSteering));
    c.setControl(kSteering, BkConstraint::kControlMotorized);
    c.setLockPosition(kSteering, desired);
    c.setMotorDesiredVelocity(kSteering, desired > current ? speed : -speed);
}

// The speed takes the sign that moves toward the desired angle.
inline void setVelocity(BkConstraint& c, BkReal value)
{
    const bool up = c.getLockPosition(kSteering) > c.getCoordinateCurrentPosition(kSteering);
    c.setMotorDesiredVelocity(kSteering, up ? fabs(value) : -fabs(value));
}

// Motor and lock share one force bound.
inline void setMaxForce(BkConstraint& c, BkReal force)
{
    c.setMotorMaximumForce(kSteering, force);
    c.setLockMaximumForce(kSteering, force);
}

inline void setParameters(BkConstraint& c, BkReal velocity, BkReal loss, BkReal stiffness, BkReal damping,
                          BkReal maxForce)
{
    setVelocity(c, velocity);
    c.setMotorLoss(kSteering, loss);
    c.setLockStiffness(kSteering, stiffness);
    c.setLockDamping(kSteering, damping);
    setMaxForce(c, maxForce);
}

} // namespace PowerSteering
} // namespace Bk

#endif
