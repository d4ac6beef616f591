#ifndef BK_CAR_WHEEL_H
#define BK_CAR_WHEEL_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Holds a wheel part (part 1) on a chassis part (part 0) as a steered, sprung road wheel:
/// the wheel travels along the steering axis (suspension), turns about it (steering) and
/// spins about its axle; the other three relative motions are held. Adds a suspension
/// spring, two stored offsets and a power steering, and gives the wheel part a
/// friction-direction subscriber and a fast-spin axis along its axle.
class BkCarWheel : public BkConstraint {
public:
    enum ConstraintEquation { kConstraintP1 = 0, kConstraintP2 = 1, kConstraintA2 = 2 };

    /// Both parts attached at the world point with the steering axis as primary and the
    /// wheel's axle as secondary axis.
    BkCarWheel(BkPart* chassisPart, BkPart* wheelPart, const BkReal pos[3], const BkReal steeringAxis[3],
               const BkReal wheelAxis[3]);
    BkCarWheel();
    ~BkCarWheel() override;

    BK_DERIVED_CLASS_ID(kBkCarWheel_ID, BkConstraint)
    const char* getClassName() const override { return "BkCarWheel"; }

    /// The base's; on the wheel part (1) the wheel's subscriber and fast-spin axis follow.
    void setPartAttachmentAxes(int partIndex, const BkReal* primary, const BkReal* secondary) override;
    void setPartAttachmentAxesRel(int partIndex, const BkReal* primary, const BkReal* secondary) override;
    using BkConstraint::setPartAttachmentAxes;

    /// Locks the suspension at refPoint through a spring Kp, Kd; a Kp of 0 frees it.
    void setSuspensionParams(BkReal Kp, BkReal Kd, BkReal refPoint);
    /// Kp is DBL_MAX for a rigid lock.
    void getSuspensionParams(BkReal* Kp, BkReal* Kd, BkReal* refPoint) const;

    /// Stored values for the host; no row depends on them.
    void setLongitudinalOffset(BkReal offset);
    BkReal getLongitudinalOffset() const;
    void setTransversalOffset(BkReal offset);
    BkReal getTransversalOffset() const;

    // --- power steering, on the steering coordinate

    BkReal getPowerSteeringCurrentAngle() const;
    /// The steering lock position, where the power steering stops.
    BkReal getPowerSteeringDesiredAngle() const;
    /// Motorises the steering toward the angle at the stored speed; the present desired angle
    /// again locks a free steering and leaves a motorised or locked one alone.
    void setPowerSteeringDesiredAngle(const BkReal& newDesired);
    BkReal getPowerSteeringVelocity() const;
    /// The speed, signed to move toward the desired angle.
    void setPowerSteeringVelocity(const BkReal& value);
    BkReal getPowerSteeringLoss() const;
    void setPowerSteeringLoss(const BkReal& value);
    BkReal getPowerSteeringStiffness() const;
    void setPowerSteeringStiffness(const BkReal& value);
    BkReal getPowerSteeringDamping() const;
    void setPowerSteeringDamping(const BkReal& value);
    BkReal getPowerSteeringMaxForce() const;
    /// The force bound of both the motor and the lock.
    void setPowerSteeringMaxForce(const BkReal& value);
    void setPowerSteeringParameters(const BkReal& velocity, const BkReal& loss, const BkReal& stiffness,
                                    const BkReal& damping, const BkReal& maxForce);

    bool getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const override;

protected:
    void _init();
    void _reset() override;
    /// Gives the wheel part a perpendicular friction-direction subscriber and a fast-spin
    /// axis along its relative secondary axis.
    void _resetWheelAxis();
};

} // namespace Bk

BK_API_END

#endif
