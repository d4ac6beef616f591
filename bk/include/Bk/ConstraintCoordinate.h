#ifndef BK_CONSTRAINT_COORDINATE_H
#define BK_CONSTRAINT_COORDINATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBase.h"
#include "Bk/BkConstraint.h"
#include "Bk/ConstraintAccessor.h"

namespace Bk {

/// The named accessor of one constraint coordinate, a limit of the constraint's record: its
/// control, motor, lock, position, limits and friction, through the constraint. The Min and
/// Max limit operations act on the lower and the upper stop.
class ConstraintCoordinate : public BkBase, public ConstraintAccessor {
public:
    /// Names the accessor with its object name.
    ConstraintCoordinate(BkConstraint* constraint, int id, const char* name);
    ~ConstraintCoordinate() override {}

    /// The class name and the constraint the coordinate belongs to.
    const char* getClassName() const override { return "ConstraintCoordinate"; }
    BkConstraint* getConstraint() const override { return mConstraint; }
    /// The coordinate id.
    int getIndex() const override { return mIndex; }

    /// The coordinate's control (setControl answers whether the record's control state changed) and its type.
    bool setControl(BkConstraint::CoordinateControlEnum control);
    BkConstraint::CoordinateControlEnum getControl() const;
    BkConstraint::CoordinateTypeEnum getCoordinateType() const;
    /// The coordinate's motor, lock, position and forces, lower (Min) and upper (Max) stops and friction, read and
    /// written through the constraint's operations with the coordinate id; setting the motor's minimum or maximum
    /// force keeps the other bound.
    void setMotorDesiredVelocity(BkReal velocity);
    BkReal getMotorDesiredVelocity() const;
    void setMotorMaximumForce(BkReal force);
    BkReal getMotorMaximumForce() const;
    void setMotorMinimumForce(BkReal force);
    BkReal getMotorMinimumForce() const;
    void setMotorLoss(BkReal loss);
    BkReal getMotorLoss() const;
    void setLockPosition(BkReal position);
    BkReal getLockPosition() const;
    void setLockVelocity(BkReal velocity);
    BkReal getLockVelocity() const;
    void setLockMaximumForce(BkReal force);
    BkReal getLockMaximumForce() const;
    void setLockStiffness(BkReal stiffness);
    BkReal getLockStiffness() const;
    void setLockDamping(BkReal damping);
    BkReal getLockDamping() const;
    void setCoordinateOffset(BkReal offset);
    BkReal getCoordinateOffset() const;
    void setCoordinateCurrentPosition(BkReal value);
    BkReal getCoordinateCurrentPosition() const;
    BkReal getCoordinateVelocity() const;
    BkReal getCoordinateForce() const;
    BkReal getCoordinateControlForce() const;
    BkReal getCoordinateLimitForce() const;
    void setMinLimitPosition(BkReal position);
    BkReal getMinLimitPosition() const;
    void setMinLimitVelocity(BkReal velocity);
    BkReal getMinLimitVelocity() const;
    void setMinLimitRestitution(BkReal restitution);
    BkReal getMinLimitRestitution() const;
    void setMinLimitStiffness(BkReal stiffness);
    BkReal getMinLimitStiffness() const;
    void setMinLimitDamping(BkReal damping);
    BkReal getMinLimitDamping() const;
    void setMinLimitMaximumForce(BkReal force);
    BkReal getMinLimitMaximumForce() const;
    void setMaxLimitPosition(BkReal position);
    BkReal getMaxLimitPosition() const;
    void setMaxLimitVelocity(BkReal velocity);
    BkReal getMaxLimitVelocity() const;
    void setMaxLimitRestitution(BkReal restitution);
    BkReal getMaxLimitRestitution() const;
    void setMaxLimitStiffness(BkReal stiffness);
    BkReal getMaxLimitStiffness() const;
    void setMaxLimitDamping(BkReal damping);
    BkReal getMaxLimitDamping() const;
    void setMaxLimitMaximumForce(BkReal force);
    BkReal getMaxLimitMaximumForce() const;
    void setLimitsActive(bool on);
    bool getLimitsActive() const;
    bool getFrictionAvailable() const;
    BkConstraintFriction* getFriction() const;

private:
    BkConstraint* mConstraint; ///< the constraint that owns the accessor
    int mIndex;                ///< the coordinate id
};

} // namespace Bk

BK_API_END

#endif
