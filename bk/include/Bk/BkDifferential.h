#ifndef BK_DIFFERENTIAL_H
#define BK_DIFFERENTIAL_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Couples three gear parts as a differential: ratio 0 times the motion of part 0 plus
/// ratio 1 times that of part 1 plus ratio 2 times that of part 2 is held at zero, within
/// torque bounds. Slots 3, 4 and 5 are optional reference parts of gears 0, 1 and 2.
class BkDifferential : public BkConstraint {
public:
    enum ConstraintEquation { kConstraintW0 = 0 };

    /// Gears part1 to part3 with reference parts part4 to part6 (each may be null), each
    /// gear and its reference part about the gear's world axis.
    BkDifferential(BkPart* part1, BkPart* part2, BkPart* part3, BkPart* part4, BkPart* part5, BkPart* part6,
                   const BkReal axis1[3], const BkReal axis2[3], const BkReal axis3[3]);
    BkDifferential();
    ~BkDifferential() override;

    BK_DERIVED_CLASS_ID(kBkDifferential_ID, BkConstraint)
    const char* getClassName() const override { return "BkDifferential"; }

    /// Sets the part, with a notice when gear 2 is a part already geared in slot 0 or 1.
    void setPart(int partIndex, BkPart* part) override;

    /// Slots 0 to 2 also set the axis of their reference slot (3 to 5); other slots are ignored.
    void setAxis(int partIndex, const BkReal* v);
    void getAxis(int partIndex, BkReal* a) const;
    void setAxisRel(int partIndex, const BkReal* v);
    void getAxisRel(int partIndex, BkReal* a) const;
    /// Measures the motions about the reference slots' axes instead of the gears'.
    void useIndependentReferenceAxes(bool b);

    void setGearRatios(BkReal value0, BkReal value1, BkReal value2);
    /// Ratio 0 to 2; 0 with a warning for another index.
    BkReal getGearRatio(int partIndex) const;
    /// A bound set beyond the other one swaps the two, so that they stay ordered.
    void setMaxTorque(BkReal torque);
    BkReal getMaxTorque() const;
    void setMinTorque(BkReal torque);
    BkReal getMinTorque() const;
    /// Refused when not above 0.
    void setPositionOffsetMeanLifeTime(BkReal lifetime);
    BkReal getPositionOffsetMeanLifeTime() const;

    /// Gear 0 to 2 moves by rotation (true) or translation.
    void setMotionAngular(int partIndex, bool angular);
    bool getMotionAngular(int partIndex) const;

    /// Takes the present positions as the ones held, with no positional error.
    void resetPositions();
    /// Positional mode, in which the accumulated coordinates are held too; the coordinate of gear 0, 1 or 2 (another
    /// index warns, the getter answers 0) and the positional offset of the coupling.
    void setPositional(bool positional);
    bool getPositional() const;
    BkReal getPartReferencePosition(int partIndex) const;
    void setPartReferencePosition(int partIndex, BkReal position);
    void setDifferentialReferencePosition(BkReal position);
    BkReal getDifferentialReferencePosition() const;

protected:
    void _reset() override;

private:
    void init();
};

} // namespace Bk

BK_API_END

#endif
