#ifndef BK_GEAR_RATIO_H
#define BK_GEAR_RATIO_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Couples two parts as a gear pair: the motion of part 0 about (or along) its axis and the
/// ratio times that of part 1 are held together, within torque bounds, offset by a speed
/// (the differential). Slots 2 and 3 are optional reference parts against which the two
/// gears' motions are measured. In positional mode the accumulated positions are held too,
/// with a backlash dead band and a correction time constant; in engage mode the reference
/// frames turn with the line between the gears.
class BkGearRatio : public BkConstraint {
public:
    enum ConstraintEquation { kConstraintW0 = 0 };

    /// Gears part1 and part2 with their own world axes and ratio; partRef1 and partRef2,
    /// when given, take the axes of their gears as reference frames.
    BkGearRatio(BkPart* part1, BkPart* part2, BkPart* partRef1, BkPart* partRef2, const BkReal axis1[3],
                const BkReal axis2[3], BkReal gearRatio);
    /// Gears part1 and part2 about one world axis.
    BkGearRatio(BkPart* part1, BkPart* part2, BkReal gearRatio, const BkReal axis[3]);
    BkGearRatio();
    ~BkGearRatio() override;

    BK_DERIVED_CLASS_ID(kBkGearRatio_ID, BkConstraint)
    const char* getClassName() const override { return "BkGearRatio"; }

    /// Slots 0 and 1 also set the axis of their reference slot (2, 3); other slots are ignored.
    void setAxis(int partIndex, const BkReal* v);
    /// Both gears' axes.
    void setAxis(const BkReal* v);
    void getAxis(int partIndex, BkReal* a) const;
    /// The axis relative to the part's centre of mass, handed on as a world axis to setAxis.
    void setAxisRel(int partIndex, const BkReal* v);
    void getAxisRel(int partIndex, BkReal* a) const;
    /// Measures the motions about the reference slots' axes instead of the gears'.
    void useIndependentReferenceAxes(bool b);

    /// The ratio that multiplies the motion of part 1.
    void setGearRatio(BkReal ratio);
    BkReal getGearRatio() const;
    /// A bound set beyond the other one swaps the two, so that they stay ordered.
    void setMaxTorque(BkReal torque);
    BkReal getMaxTorque() const;
    void setMinTorque(BkReal torque);
    BkReal getMinTorque() const;
    void setDifferential(BkReal differential);
    BkReal getDifferential() const;
    /// Refused below 0.
    void setBacklash(BkReal backlash);
    BkReal getBacklash() const;
    /// Refused when not above 0.
    void setPositionOffsetMeanLifeTime(BkReal lifetime);
    BkReal getPositionOffsetMeanLifeTime() const;

    /// Side 0 or 1 moves by rotation (true) or translation; translation ends engage mode.
    void setMotionAngular(int partIndex, bool angular);
    bool getMotionAngular(int partIndex) const;
    /// Requires both sides to rotate.
    void setEngageMode(bool mode);
    bool getEngageMode() const;

    /// Takes the present positions as the ones held, with no positional error.
    void resetPositions();
    /// Positional mode, in which the accumulated coordinates are held too (switching it on takes the present
    /// positions); the coordinate of side 0 or 1 (another index warns, the getter answers 0) and the positional offset
    /// of the coupling.
    void setPositional(bool positional);
    bool getPositional() const;
    BkReal getPartReferencePosition(int partIndex) const;
    void setPartReferencePosition(int partIndex, BkReal position);
    void setDifferentialReferencePosition(BkReal position);
    BkReal getDifferentialReferencePosition() const;

protected:
    BkConstraintState* createStateImpl() const override;
    bool restoreStateImpl(BkConstraintState* baseState) override;
    void _reset() override;

private:
    void init();
    /// The per-step drift of the offset runs while positional with a differential.
    void requestDrift();
};

} // namespace Bk

BK_API_END

#endif
