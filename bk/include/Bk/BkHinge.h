#ifndef BK_HINGE_H
#define BK_HINGE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Joins two parts so that they share one point and one axis: the only relative motion left
/// is the rotation about that axis, the hinge's one angular coordinate (free, motorised or
/// locked, with limits). The dynamics library's hinge record does the work; the class names
/// its equations and coordinate and maps the equations to friction records.
class BkHinge : public BkConstraint {
public:
    /// Equation ids: the rows' positions in the record (three position rows, then the
    /// orientation row about the third axis, then the one about the secondary axis).
    enum ConstraintEquation {
        kConstraintP0 = 0,
        kConstraintP1 = 1,
        kConstraintP2 = 2,
        kConstraintA1 = 4,
        kConstraintA2 = 3
    };
    /// The part whose attachment frame orients the three position rows; none: the world axes.
    enum LinearAxisReferencePartIndex {
        kLinearAxisReferencePartIndex0 = 0,
        kLinearAxisReferencePartIndex1 = 1,
        kLinearAxisReferencePartIndexNone = -1
    };
    /// The id of the angle about the primary axis.
    static constexpr int kAngularCoordinate = 0;

    /// A hinge without parts or attachment.
    BkHinge();
    /// Joins part0 and part1 (either may be null, the world) at the world point position about
    /// the world axis; neither may be null.
    BkHinge(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* axis);
    /// Disables the hinge, then gives its record back.
    ~BkHinge() override;

    BK_DERIVED_CLASS_ID(kBkHinge_ID, BkConstraint)
    const char* getClassName() const override { return "BkHinge"; }

    /// Equation ids 0 to 4 map to friction records 0, 1, 2, 5, 4; other ids to none.
    bool getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const override;

    /// The part whose attachment frame orients the position rows; without a record the getter answers none.
    void setLinearAxisReferencePartIndex(LinearAxisReferencePartIndex index);
    LinearAxisReferencePartIndex getLinearAxisReferencePartIndex() const;

protected:
    /// Detaches the parts and puts the record back to its defaults.
    void _reset() override;

private:
    /// Names the equations and the coordinate.
    void init();
};

} // namespace Bk

BK_API_END

#endif
