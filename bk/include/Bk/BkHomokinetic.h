#ifndef BK_HOMOKINETIC_H
#define BK_HOMOKINETIC_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Holds one point of two parts together and couples their primary axes at constant velocity:
/// one orientation row about the primary axis, written from the two attachment frames.
class BkHomokinetic : public BkConstraint {
public:
    /// Equation ids: the rows' positions in the record.
    enum ConstraintEquation { kConstraintP0 = 0, kConstraintP1 = 1, kConstraintP2 = 2, kConstraintA0 = 3 };
    /// The part whose attachment frame orients the three position rows; none: the world axes.
    enum LinearAxisReferencePartIndex {
        kLinearAxisReferencePartIndex0 = 0,
        kLinearAxisReferencePartIndex1 = 1,
        kLinearAxisReferencePartIndexNone = -1
    };

    /// A joint without parts or attachment.
    BkHomokinetic();
    /// Joins part0 and part1 at the world point position, each frame built around the world axis.
    BkHomokinetic(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* axis);
    /// Disables the joint, then gives its record back.
    ~BkHomokinetic() override;

    BK_DERIVED_CLASS_ID(kBkHomokinetic_ID, BkConstraint)
    const char* getClassName() const override { return "BkHomokinetic"; }

    /// Equation ids 0 to 3 map to friction records 0 to 3; other ids to none.
    bool getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const override;
    /// Both attachment points at one world point.
    void setAttachmentPosition(const BkReal* position);
    /// Writes and reads the record's linear-axis reference part, unchecked.
    void setLinearAxisReferencePartIndex(LinearAxisReferencePartIndex index);
    LinearAxisReferencePartIndex getLinearAxisReferencePartIndex() const;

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
