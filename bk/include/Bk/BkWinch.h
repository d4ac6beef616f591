#ifndef BK_WINCH_H
#define BK_WINCH_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Reels a line between two parts over a drum: part 0 is the drum, whose rotation about its
/// axis (or translation along it) pays the line in or out through the ratio; parts 1 and 2
/// are the line's ends, and the line length is the distance between their attachment points.
/// Part 3 can carry the drum axis as an independent reference. In positional mode the line
/// length is held at ratio × (drum position + differential reference position).
class BkWinch : public BkConstraint {
public:
    enum ConstraintEquation { kConstraintD = 0 };

    /// The drum part0 about its relative axis, the line from part1 to part2 at their
    /// relative points (their origins when null), part3 the optional drum reference.
    BkWinch(BkPart* part0, BkPart* part1, BkPart* part2, BkReal ratio, const BkReal* axisRel0, const BkReal* posRel1,
            const BkReal* posRel2, BkPart* part3, const BkReal* axisRel3);
    /// The drum part0 about a world axis, the line between the origins of part1 and part2.
    BkWinch(BkPart* part0, BkPart* part1, BkPart* part2, BkReal ratio, const BkReal* axis, BkPart* part3);
    BkWinch();
    ~BkWinch() override;

    BK_DERIVED_CLASS_ID(kBkWinch_ID, BkConstraint)
    const char* getClassName() const override { return "BkWinch"; }

    /// The world axis of a slot (0 to 3); slot 0's also goes to slot 3.
    void setAxis(int partIndex, const BkReal* v);
    void setAxis(const BkReal* v) { setAxis(0, v); }
    void getAxis(int partIndex, BkReal* a) const;
    void useIndependentReferenceAxes(bool b);

    /// The cable length per unit of the drum's coordinate.
    void setWinchJointRatio(BkReal ratio);
    BkReal getWinchJointRatio() const;
    /// Magnitudes: a value not above 0 is ignored.
    void setMaxTorque(BkReal torque);
    BkReal getMaxTorque() const;
    void setMinTorque(BkReal torque);
    BkReal getMinTorque() const;
    /// The speed term; the per-step drift runs while positional with a differential.
    void setDifferential(BkReal differential);
    BkReal getDifferential() const;
    void setDistance(BkReal distance);
    BkReal getDistance() const;
    void setMinDistance(BkReal distance);
    BkReal getMinDistance() const;
    void setMaxDistance(BkReal distance);
    BkReal getMaxDistance() const;
    void setMotionAngular(bool angular);
    bool getMotionAngular() const;
    void setFirstPartReferencePosition(BkReal position);
    BkReal getFirstPartReferencePosition() const;
    void setDifferentialReferencePosition(BkReal position);
    BkReal getDifferentialReferencePosition() const;
    /// Refused when not above 0.
    void setPositionOffsetMeanLifeTime(BkReal lifetime);
    BkReal getPositionOffsetMeanLifeTime() const;
    void setPositional(bool positional);
    bool getPositional() const;
    /// Sets the differential reference position so that the present drum position gives the distance.
    void resetDifferentialPosition();
    /// Takes the present line length as the distance, then resetDifferentialPosition().
    void resetPositions();

protected:
    BkConstraintState* createStateImpl() const override;
    bool restoreStateImpl(BkConstraintState* baseState) override;
    void _reset() override;

private:
    void init();
    /// The per-step drift runs while positional with a differential.
    void requestDrift();
    /// The distance between the world attachment points of slots 1 and 2.
    BkReal lineLength() const;
};

} // namespace Bk

BK_API_END

#endif
