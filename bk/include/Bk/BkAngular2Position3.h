#ifndef BK_ANGULAR2POSITION3_H
#define BK_ANGULAR2POSITION3_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Keeps part 0's primary attachment axis perpendicular to part 1's secondary axis; the two
/// rotations about those axes and the three relative translations are its coordinates.
class BkAngular2Position3 : public BkConstraint {
public:
    /// Equation ids: the rows' positions in the record.
    enum ConstraintEquation { kConstraintA2 = 0 };
    static constexpr int kAngularCoordinate0 = 0;
    static constexpr int kAngularCoordinate1 = 1;
    static constexpr int kLinearCoordinate0 = 2;
    static constexpr int kLinearCoordinate1 = 3;
    static constexpr int kLinearCoordinate2 = 4;

    /// A joint without parts or attachment.
    BkAngular2Position3();
    /// Joins part0 and part1, both attached at the world point position with the world axes.
    BkAngular2Position3(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* primary,
                        const BkReal* secondary);
    /// Disables the joint, then gives its record back.
    ~BkAngular2Position3() override;

    BK_DERIVED_CLASS_ID(kBkAngular2Position3_ID, BkConstraint)
    const char* getClassName() const override { return "BkAngular2Position3"; }

    /// Friction records of the orientation rows; other ids map to none.
    bool getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const override;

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
