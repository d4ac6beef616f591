#ifndef BK_SUM_DISTANCE_H
#define BK_SUM_DISTANCE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"
#include "Bk/BkVector3.h"

namespace Bk {

/// A chain of up to six attachment points, one per part slot, held by one equation on its
/// total length, as a rope through pulleys: the sum over the segments of line count times
/// segment length is driven towards a target distance. Segment k joins slots k and k + 1,
/// may pass through a mid point fixed in the world, and counts while one of its slots
/// holds a part. The target moves at a set velocity between a minimum and a maximum; the
/// force is bounded, by default to pulling only.
class BkSumDistance : public BkConstraint {
public:
    enum ConstraintEquation { kConstraintD = 0 };
    enum eSegmentIndex { kSegment1 = 0, kSegment2 = 1, kSegment3 = 2 };

    /// The chain through the origins of part0, part1 and part2, held at sumDistance.
    BkSumDistance(BkReal sumDistance, BkPart* part0, BkPart* part1, BkPart* part2);
    BkSumDistance();
    ~BkSumDistance() override;

    BK_DERIVED_CLASS_ID(kBkSumDistance_ID, BkConstraint)
    const char* getClassName() const override { return "BkSumDistance"; }

    /// The target distance, the velocity it moves at and the range it moves in, the bounds of the line force and the
    /// time over which a length error is corrected; stored without checks, 0 without a record.
    void setDistance(BkReal value);
    BkReal getDistance() const;
    void setDistanceVelocity(BkReal value);
    BkReal getDistanceVelocity() const;
    void setMinDistance(BkReal value);
    BkReal getMinDistance() const;
    void setMaxDistance(BkReal value);
    BkReal getMaxDistance() const;
    void setMinForce(BkReal value);
    BkReal getMinForce() const;
    void setMaxForce(BkReal value);
    BkReal getMaxForce() const;
    void setResponseTime(BkReal value);
    BkReal getResponseTime() const;

    /// The weight of a segment in the sum.
    void setLineCount(eSegmentIndex segment, BkReal count) { _setLineCount(segment, count); }
    BkReal getLineCount(eSegmentIndex segment) const { return _getLineCount(segment); }
    /// Segments 0 to 4; another index fails an assertion.
    void _setLineCount(int segment, BkReal count);
    /// 0 after a rejected index.
    BkReal _getLineCount(int segment) const;

    void addSegmentMidPoint(int segment, const BkVector3& pos);
    /// Clears the mid point's use; the point itself is kept.
    void removeSegmentMidPoint(int segment);
    /// Whether the segment has a mid point, copied into pos when pos is not null.
    bool getSegmentMidPoint(int segment, BkVector3* pos) const;

    /// The segments before the first one with both slots empty or a line count of 0.
    int getSegmentCount() const;
    /// The chain's length now, each segment through its mid point and times its line count.
    BkReal getCurrentDistance() const;
    /// Takes the chain's straight length now, without line counts, as the target; returns it.
    BkReal resetDistance();

    /// Empties the slot and moves the later parts one slot down with their attachments and
    /// line counts.
    void retrievePart(int partIndex);
    /// retrievePart on the first slot holding part; nothing when none does.
    void retrievePart(BkPart* part);
    /// The inverse of retrievePart: the parts from slot index up move one slot up with their
    /// attachments and line counts, then part takes slot index at the relative position.
    /// Refused with a warning when slot 5 is occupied or index is outside 0 to 5.
    void insertPart(int index, BkPart* part, const BkVector3& attachmentPosition);

protected:
    BkConstraintState* createStateImpl() const override;
    bool restoreStateImpl(BkConstraintState* baseState) override;
    void _reset() override;

private:
    void init();
    /// World attachment point of the slot.
    BkVector3 point(int slot) const;
};

} // namespace Bk

BK_API_END

#endif
