#ifndef BK_ANGULAR3_H
#define BK_ANGULAR3_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Holds the two attachment frames at the same orientation (three rows), or with rotation
/// enabled keeps only their primary axes aligned; translations stay free.
class BkAngular3 : public BkConstraint {
public:
    /// Equation ids: the rows' positions in the record.
    enum ConstraintEquation { kConstraintA0 = 0, kConstraintA1 = 1, kConstraintA2 = 2 };

    /// A joint without parts or attachment.
    BkAngular3();
    /// Joins part0 and part1, each attached at its own origin, about the world axis.
    BkAngular3(BkPart* part0, BkPart* part1, const BkReal* axis);
    /// Disables the joint, then gives its record back.
    ~BkAngular3() override;

    BK_DERIVED_CLASS_ID(kBkAngular3_ID, BkConstraint)
    const char* getClassName() const override { return "BkAngular3"; }

    /// One world direction as the primary axis of both attachment frames.
    void setAxis(const BkReal* axis);
    /// Frees the rotation about the primary axis (off after creation and reset).
    void setRotationEnable(bool enable);
    bool getRotationIsEnabled() const;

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
