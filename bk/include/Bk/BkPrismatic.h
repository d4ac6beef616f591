#ifndef BK_PRISMATIC_H
#define BK_PRISMATIC_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Lets two parts slide along one common axis and nothing else: one linear coordinate, the
/// displacement along the primary axis.
class BkPrismatic : public BkConstraint {
public:
    /// Equation ids: the rows' positions in the record.
    enum ConstraintEquation {
        kConstraintP1 = 0,
        kConstraintP2 = 1,
        kConstraintA0 = 2,
        kConstraintA1 = 3,
        kConstraintA2 = 4
    };
    static constexpr int kLinearCoordinate = 0;

    /// A joint without parts or attachment.
    BkPrismatic();
    /// Joins part0 and part1 (either may be null, the world) at the world point position along
    /// the world axis; neither pointer may be null.
    BkPrismatic(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* axis);
    /// Disables the joint, then gives its record back.
    ~BkPrismatic() override;

    BK_DERIVED_CLASS_ID(kBkPrismatic_ID, BkConstraint)
    const char* getClassName() const override { return "BkPrismatic"; }

    /// Equation ids 0 to 4 map to friction records 1 to 5; other ids to none.
    bool getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const override;
    /// Both attachment points at one world point.
    void setAttachmentPosition(const BkReal* position);
    /// One world direction as the primary axis of both attachment frames.
    void setAxis(const BkReal* axis);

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
