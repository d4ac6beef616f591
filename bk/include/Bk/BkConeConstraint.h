#ifndef BK_CONE_CONSTRAINT_H
#define BK_CONE_CONSTRAINT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Keeps the angle between part 0's and part 1's primary attachment axes within a half angle;
/// within the cone it writes no row. The half angle starts at pi: no limit.
class BkConeConstraint : public BkConstraint {
public:
    /// Equation ids: the rows' positions in the record.
    enum ConstraintEquation { kConstraintA0 = 0 };

    /// A joint without parts or attachment.
    BkConeConstraint();
    /// Joins part0 and part1 with the world axes axis1 (of part 0) and axis2 (of part 1).
    BkConeConstraint(BkPart* part0, BkPart* part1, const BkReal* axis1, const BkReal* axis2);
    /// Disables the joint, then gives its record back.
    ~BkConeConstraint() override;

    BK_DERIVED_CLASS_ID(kBkConeConstraint_ID, BkConstraint)
    const char* getClassName() const override { return "BkConeConstraint"; }

    /// Part 0's (setAxis1) or part 1's (setAxis2) attachment frame around a world direction.
    void setAxis1(const BkReal* axis);
    void setAxis2(const BkReal* axis);
    /// Stores the half angle (radians, unchecked) and wakes the joined bodies.
    void setHalfAngle(BkReal angle);
    BkReal getHalfAngle() const;

protected:
    /// Detaches the parts and puts the record back to its defaults.
    void _reset() override;

private:
    /// Names the equations and the coordinates.
    void init();
    /// Part slot's frame with axis as primary axis.
    void setSlotAxis(int slot, const BkReal* axis);
};

} // namespace Bk

BK_API_END

#endif
