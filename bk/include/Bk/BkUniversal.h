#ifndef BK_UNIVERSAL_H
#define BK_UNIVERSAL_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Holds one point of two parts together and keeps part 0's primary axis perpendicular to
/// part 1's secondary axis: the two rotations left are its angular coordinates.
class BkUniversal : public BkConstraint {
public:
    /// Equation ids: the rows' positions in the record.
    enum ConstraintEquation { kConstraintP0 = 0, kConstraintP1 = 1, kConstraintP2 = 2, kConstraintA2 = 3 };
    /// The part whose attachment frame orients the three position rows; none: the world axes.
    enum LinearAxisReferencePartIndex {
        kLinearAxisReferencePartIndex0 = 0,
        kLinearAxisReferencePartIndex1 = 1,
        kLinearAxisReferencePartIndexNone = -1
    };
    static constexpr int kAngularCoordinate0 = 0;
    static constexpr int kAngularCoordinate1 = 1;

    /// A joint without parts or attachment.
    BkUniversal();
    /// Joins part0 and part1 at the world point position with the world cross axes axis1, axis2.
    BkUniversal(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* axis1, const BkReal* axis2);
    /// Disables the joint, then gives its record back.
    ~BkUniversal() override;

    BK_DERIVED_CLASS_ID(kBkUniversal_ID, BkConstraint)
    const char* getClassName() const override { return "BkUniversal"; }

    /// Equation ids 0, 1, 2, 3 map to friction records 0, 1, 2, 5; other ids to none.
    bool getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const override;
    /// Both attachment points at one world point.
    void setAttachmentPosition(const BkReal* position);
    /// axis1 as primary and axis2 as secondary axis of both attachment frames (world
    /// directions); the record keeps the cosine between them.
    void setAttachmentAxes(const BkReal* axis1, const BkReal* axis2);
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
