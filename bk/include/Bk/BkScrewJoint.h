#ifndef BK_SCREW_JOINT_H
#define BK_SCREW_JOINT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Ties rotation to translation as a screw and its nut: the turn rate of part 0 about its
/// primary attachment axis minus the ratio times the advance rate of part 1 along its axis
/// is held at the differential, within torque bounds. Slots 2 and 3 are optional reference
/// parts whose frames can carry the axes.
class BkScrewJoint : public BkConstraint {
public:
    enum ConstraintEquation { kConstraintW0V0 = 0 };

    /// The screw part1 and the nut part2 on one world axis, each attached at its own origin.
    BkScrewJoint(BkPart* part1, BkPart* part2, BkReal ratio, const BkReal axis[3]);
    BkScrewJoint();
    ~BkScrewJoint() override;

    BK_DERIVED_CLASS_ID(kBkScrewJoint_ID, BkConstraint)
    const char* getClassName() const override { return "BkScrewJoint"; }

    /// The world axis of one slot (0 to 3).
    void setAxis(int partIndex, const BkReal* v);
    /// The same world axis for all four slots.
    void setAxis(const BkReal* v);
    void getAxis(int partIndex, BkReal* a) const;
    /// Measures the motions about the reference slots' axes instead of the working parts'.
    void useIndependentReferenceAxes(bool b);

    /// Turn per unit of advance.
    void setScrewJointRatio(BkReal ratio);
    BkReal getScrewJointRatio() const;
    /// A bound set beyond the other one swaps the two, so that they stay ordered.
    void setMaxTorque(BkReal torque);
    BkReal getMaxTorque() const;
    void setMinTorque(BkReal torque);
    BkReal getMinTorque() const;
    void setDifferential(BkReal differential);
    BkReal getDifferential() const;

protected:
    void _reset() override;

private:
    void init();
};

} // namespace Bk

BK_API_END

#endif
