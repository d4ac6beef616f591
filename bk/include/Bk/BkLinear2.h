#ifndef BK_LINEAR2_H
#define BK_LINEAR2_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Holds part 0's attachment point on the line of part 1's primary axis: two position rows.
class BkLinear2 : public BkConstraint {
public:
    /// Equation ids: the rows' positions in the record.
    enum ConstraintEquation { kConstraintP1 = 0, kConstraintP2 = 1 };

    /// A joint without parts or attachment.
    BkLinear2();
    /// Joins part0 and part1 (either may be null, the world) at the world point position along
    /// the world axis; neither pointer may be null.
    BkLinear2(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* axis);
    /// Disables the joint, then gives its record back.
    ~BkLinear2() override;

    BK_DERIVED_CLASS_ID(kBkLinear2_ID, BkConstraint)
    const char* getClassName() const override { return "BkLinear2"; }

    /// Both attachment points at one world point.
    void setAttachmentPosition(const BkReal* position);
    /// One world direction as the primary axis of both attachment frames.
    void setAxis(const BkReal* axis);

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
