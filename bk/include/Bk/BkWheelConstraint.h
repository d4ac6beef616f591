#ifndef BK_WHEEL_CONSTRAINT_H
#define BK_WHEEL_CONSTRAINT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Holds a wheel part (part 1) on a chassis part (part 0) through four coordinates: vertical
/// and lateral travel, steering and wheel pitch (the spin about the axle). The first three
/// start locked rigidly at 0; each of the five compliant directions can be softened by a
/// spring (vertical, lateral and yaw through coordinate locks, longitudinal and roll through
/// equation relaxation). A suspension-kinematics table owned by the constraint corrects the
/// wheel's frame along its travel. Both parts share one attachment point and frame.
class BkWheelConstraint : public BkConstraint {
public:
    enum ConstraintEquation { kConstraintP2 = 1, kConstraintA2 = 2 };

    /// The wheel part2 on the chassis part1 at the world point, about the steering axis
    /// (primary) and the wheel's axle (secondary).
    BkWheelConstraint(BkPart* part1, BkPart* part2, const BkReal pos[3], const BkReal steeringAxis[3],
                      const BkReal wheelAxis[3]);
    /// No part, with a copy of the table (see setWheelTable); a refused table leaves none.
    BkWheelConstraint(int in_nWheelTable, const BkReal in_wheelTable[][6]);
    BkWheelConstraint();
    ~BkWheelConstraint() override;

    BK_DERIVED_CLASS_ID(kBkWheelConstraint_ID, BkConstraint)
    const char* getClassName() const override { return "BkWheelConstraint"; }

    /// Both parts' attachment point, from one world point.
    void setAttachmentPosition(const BkReal v[3]);
    void setAttachmentPosition(BkReal x, BkReal y, BkReal z);
    /// Both parts share the point: the index is ignored.
    void setPartAttachmentPosition(int partID, BkReal x, BkReal y, BkReal z) override;
    using BkConstraint::setPartAttachmentPosition;
    /// Both parts' frames: the axle as secondary, the steering axis as primary axis.
    void setAttachmentAxes(const BkReal wheel[3], const BkReal steering[3]);
    /// The index is ignored; primary is taken as the wheel axis, secondary as the steering axis.
    void setPartAttachmentAxes(int partIndex, const BkReal* primary, const BkReal* secondary) override;
    using BkConstraint::setPartAttachmentAxes;

    /// Springs of the vertical travel, about refPoint, the lateral travel and the yaw, about
    /// 0; a Kp of 0 frees the coordinate, and a yaw spring ends a power-steering motion.
    void setVerticalParams(BkReal Kp, BkReal Kd, BkReal refPoint);
    void getVerticalParams(BkReal* Kp, BkReal* Kd, BkReal* refPoint) const;
    void setLateralParams(BkReal Kp, BkReal Kd);
    void getLateralParams(BkReal* Kp, BkReal* Kd) const;
    void setYawParams(BkReal Kp, BkReal Kd);
    void getYawParams(BkReal* Kp, BkReal* Kd) const;
    /// Relaxations of the rolling-direction position and of the roll about it.
    void setLongitudinalParams(BkReal Kp, BkReal Kd);
    void getLongitudinalParams(BkReal* Kp, BkReal* Kd) const;
    void setRollParams(BkReal Kp, BkReal Kd);
    void getRollParams(BkReal* Kp, BkReal* Kd) const;

    /// Copies the table of n rows: column 0 the travel, strictly ascending, columns 1 and 2
    /// corrections of the wheel centre, 3 to 5 of the frame's Euler angles. A negative row
    /// count, rows without a table or keys not strictly ascending are refused with a warning
    /// and the old table stays; the columns are reused when the row count is unchanged. A
    /// one-row table is kept but not applied.
    void setWheelTable(int in_nWheelTable, const BkReal in_wheelTable[][6]);
    /// The entry; 0, with a warning, outside the table.
    BkReal getWheelTableData(int Row, int Column) const;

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
    void init();
    void _reset() override;

private:
    /// Whether the table can be stored; warns in the operation's name when not.
    static bool acceptTable(const char* operation, int rows, const BkReal table[][6]);
    /// Stores the table, reusing the columns for an unchanged row count.
    void storeTable(int rows, const BkReal table[][6]);
    void freeTable();

    int mWheelTableCount;
    BkReal* mWheelTable[6];
};

} // namespace Bk

BK_API_END

#endif
