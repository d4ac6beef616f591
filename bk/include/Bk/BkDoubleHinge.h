#ifndef BK_DOUBLE_HINGE_H
#define BK_DOUBLE_HINGE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Joins two parts as by a link hinged to each: each part has its own hinge point, the hinge
/// axes stay parallel, and the distance between the points is the "Distance" coordinate,
/// held as a spring at its lock position (row 0). "Torsion" and "Wheel" measure the
/// rotations about the common axis relative to part 0 and part 1.
class BkDoubleHinge : public BkConstraint {
public:
    /// Equation ids: the rows' positions in the record.
    enum ConstraintEquation { kConstraintP0 = 1, kConstraintA2 = 2, kConstraintA1 = 3 };
    static constexpr int kDistanceCoordinate = 0;
    static constexpr int kTorsionCoordinate = 1;
    static constexpr int kWheelCoordinate = 2;

    /// A joint without parts or attachment.
    BkDoubleHinge();
    /// Joins part1 at the world point pos1 and part2 at pos2, both with the world axes axis1
    /// (primary) and axis2 (secondary).
    BkDoubleHinge(BkPart* part1, BkPart* part2, const BkReal* pos1, const BkReal* pos2, const BkReal* axis1,
                  const BkReal* axis2);
    /// Disables the joint, then gives its record back.
    ~BkDoubleHinge() override;

    BK_DERIVED_CLASS_ID(kBkDoubleHinge_ID, BkConstraint)
    const char* getClassName() const override { return "BkDoubleHinge"; }

protected:
    /// Detaches the parts and puts the record back to its defaults.
    void _reset() override;
    /// Names the equations and the coordinates.
    void init();

private:
};

} // namespace Bk

BK_API_END

#endif
