#ifndef BK_CYLINDRICAL_H
#define BK_CYLINDRICAL_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Lets two parts slide along and turn about one common axis: a linear coordinate along the
/// primary axis and an angular one about it.
class BkCylindrical : public BkConstraint {
public:
    /// Equation ids: the rows' positions in the record.
    enum ConstraintEquation { kConstraintP1 = 0, kConstraintP2 = 1, kConstraintA2 = 2, kConstraintA1 = 3 };
    static constexpr int kLinearCoordinate = 0;
    static constexpr int kAngularCoordinate = 1;

    /// A joint without parts or attachment.
    BkCylindrical();
    /// Joins part0 and part1 along the world axis, both attached at the world point position.
    BkCylindrical(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* axis);
    /// Joins part0 and part1 along the world axis, each attached at its own origin.
    BkCylindrical(BkPart* part0, BkPart* part1, const BkReal* axis);
    /// Disables the joint, then gives its record back.
    ~BkCylindrical() override;

    BK_DERIVED_CLASS_ID(kBkCylindrical_ID, BkConstraint)
    const char* getClassName() const override { return "BkCylindrical"; }

    /// Equation ids 0, 1, 2, 3 map to friction records 1, 2, 5, 4; other ids to none.
    bool getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const override;
    /// One world direction as the primary axis of both attachment frames.
    void setAxis(const BkReal* axis);
    /// The world direction of the primary axis of part slot partIndex (0 or 1, not tested).
    void getAxis(int partIndex, BkReal* axis) const;

protected:
    /// Detaches the parts and puts the record back to its defaults.
    void _reset() override;

private:
    /// Names the equations and the coordinates.
    void init();
};

} // namespace Bk

BK_API_END

#endif
