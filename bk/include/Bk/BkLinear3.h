#ifndef BK_LINEAR3_H
#define BK_LINEAR3_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Holds part 0's attachment point on the line of part 1's primary axis and keeps part 0's
/// secondary axis perpendicular to that axis.
class BkLinear3 : public BkConstraint {
public:
    /// Equation ids: the rows' positions in the record.
    enum ConstraintEquation { kConstraintP1 = 0, kConstraintP2 = 1, kConstraintA0 = 2 };

    /// A joint without parts or attachment.
    BkLinear3();
    /// Joins part0 and part1 at the world point position; the axes keep the record's defaults.
    BkLinear3(BkPart* part0, BkPart* part1, const BkReal* position);
    /// Disables the joint, then gives its record back.
    ~BkLinear3() override;

    BK_DERIVED_CLASS_ID(kBkLinear3_ID, BkConstraint)
    const char* getClassName() const override { return "BkLinear3"; }

    /// Both attachment points at one world point.
    void setAttachmentPosition(const BkReal* position);
    /// The same world primary and secondary axes for both parts.
    void setAxes(const BkReal* primary, const BkReal* secondary);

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
