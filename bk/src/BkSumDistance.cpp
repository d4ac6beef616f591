/*
 * Implements a constraint on the summed length of a chain that runs through up to six parts. The
 * numbers live in the solver's record, reached through chain(), while parts and attachment points
 * are kept by BkConstraint. Slots and segments go together: segment k runs from slot k to slot k +
 * 1, so whatever moves a part must move its attachment point and line count too. States save and
 * restore only the distance.
 */
#include "Bk/BkSumDistance.h"

#include "Bk/BkSumDistanceState.h"

#include "Bk/BkMessage.h"
#include "Bk/ConstraintEquation.h"

#include "QodCoupled.h"

namespace Bk {

namespace {

const int kSlots = 6;
const int kSegments = 5;

// A null record gives null, which is why every user tests the result. The cast relies on the base
// record being the head of a QodSumDistance.
QodcSumDistance* chain(QodBaseConstraint* record)
{
    return record ? &reinterpret_cast<QodSumDistance*>(record)->bclSumDistance : nullptr;
}

bool isSegment(int segment) { return segment >= 0 && segment < kSegments; }

} // namespace

BkSumDistance::BkSumDistance() : BkConstraint(QodSumDistanceCreateInPool(BkConstraint::getConstraintPool()), kSlots)
{
    init();
}

// The delegated constructor has made the record and the equation before the parts are set. Each
// part is attached at its own origin, and slots 3 to 5 are not touched.
BkSumDistance::BkSumDistance(BkReal sumDistance, BkPart* part0, BkPart* part1, BkPart* part2) : BkSumDistance()
{
    BkPart* parts[3] = {part0, part1, part2};
    for (int i = 0; i < 3; ++i) {
        BkConstraint::setPart(i, parts[i]);
        setPartAttachmentPositionRel(i, 0, 0, 0);
    }
    setDistance(sumDistance);
}

BkSumDistance::~BkSumDistance() { enable(false); }

void BkSumDistance::init() { mEquations.push_back(new ::Bk::ConstraintEquation(this, kConstraintD, sEquationNameD)); }

void BkSumDistance::_reset()
{
    BkConstraint::_reset();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodSumDistanceReset(record);
        // The reset clears the record's owner.
        record->head.mConstraint = this;
    }
}

// The plain record values, stored and read without checks.
#define BK_SUM_DISTANCE_VALUE(Setter, Getter, field)                                                                   \
    void BkSumDistance::Setter(BkReal value)                                                                           \
    {                                                                                                                  \
        if (QodcSumDistance* s = chain(getQoConstraint())) {                                                           \
            s->field = value;                                                                                          \
        }                                                                                                              \
    }                                                                                                                  \
    BkReal BkSumDistance::Getter() const                                                                               \
    {                                                                                                                  \
        const QodcSumDistance* s = chain(getQoConstraint());                                                           \
        return s ? s->field : 0;                                                                                       \
    }

// For each of these values the setter does nothing without a record, and the getter then returns
// 0, which can't be told from a stored 0.
BK_SUM_DISTANCE_VALUE(setDistance, getDistance, distance)
BK_SUM_DISTANCE_VALUE(setDistanceVelocity, getDistanceVelocity, differential)
BK_SUM_DISTANCE_VALUE(setMinDistance, getMinDistance, distanceMin)
BK_SUM_DISTANCE_VALUE(setMaxDistance, getMaxDistance, distanceMax)
BK_SUM_DISTANCE_VALUE(setMinForce, getMinForce, min_force)
BK_SUM_DISTANCE_VALUE(setMaxForce, getMaxForce, max_force)
BK_SUM_DISTANCE_VALUE(setResponseTime, getResponseTime, responseTime)

#undef BK_SUM_DISTANCE_VALUE

void BkSumDistance::_setLineCount(int segment, BkReal count)
{
    if (!isSegment(segment)) {
        BkAssert(false, "BkSumDistance::_setLineCount: segment count must be lower than %d", kSegments);
        // Returning here keeps the index inside line_count even if BkAssert lets execution go on.
        // Negative segments end here as well.
        return;
    }
    if (QodcSumDistance* s = chain(getQoConstraint())) {
        s->line_count[segment] = count;
    }
}

BkReal BkSumDistance::_getLineCount(int segment) const
{
    if (!isSegment(segment)) {
        BkAssert(false, "BkSumDistance::_getLineCount: segment count must be lower than %d", kSegments);
        return 0;
    }
    const QodcSumDistance* s = chain(getQoConstraint());
    return s ? s->line_count[segment] : 0;
}

void BkSumDistance::addSegmentMidPoint(int segment, const BkVector3& pos)
{
    if (!isSegment(segment)) {
        BkAssert(false, "BkSumDistance::addSegmentMidPoint: segment cound must be lower than %d", kSegments);
        return;
    }
    if (QodcSumDistance* s = chain(getQoConstraint())) {
        s->mid_point_enabled[segment] = 1;
        for (int i = 0; i < 3; ++i) {
            s->mid_point_position[segment][i] = pos[i];
        }
    }
}

void BkSumDistance::removeSegmentMidPoint(int segment)
{
    if (!isSegment(segment)) {
        BkAssert(false, "BkSumDistance::removeSegmentMidPoint: segment cound must be lower than %d", kSegments);
        return;
    }
    if (QodcSumDistance* s = chain(getQoConstraint())) {
        // Only the flag is cleared; the old position stays in the record but is not read while the
        // flag is 0.
        s->mid_point_enabled[segment] = 0;
    }
}

bool BkSumDistance::getSegmentMidPoint(int segment, BkVector3* pos) const
{
    if (!isSegment(segment)) {
        BkAssert(false, "BkSumDistance::getSegmentMidPoint: segment cound must be lower than %d", kSegments);
        return false;
    }
    const QodcSumDistance* s = chain(getQoConstraint());
    if (!s || !s->mid_point_enabled[segment]) {
        return false;
    }
    // A null pos merely asks whether there is a mid point. When the answer is false, pos is left
    // as it was.
    if (pos) {
        *pos = BkVector3::constCast(s->mid_point_position[segment]);
    }
    return true;
}

// Counts the segments from the start of the chain up to the first that has no part at either end
// or a line count of 0. With parts in slots 0 to 2 and line counts 1, 1, 0 the answer is 2. One
// part is enough for a segment to count, and segments after the first gap are not looked at.
int BkSumDistance::getSegmentCount() const
{
    const QodcSumDistance* s = chain(getQoConstraint());
    if (!s) {
        return 0;
    }
    for (int k = 0; k < kSegments; ++k) {
        if ((!getPart(k) && !getPart(k + 1)) || s->line_count[k] == 0) {
            return k;
        }
    }
    return kSegments;
}

BkVector3 BkSumDistance::point(int slot) const
{
    // Zeroed first, so the result is defined even if the call below writes nothing.
    BkVector3 p(0, 0, 0);
    getPartAttachmentPosition(slot, p.v);
    return p;
}

// Weights each segment's length by its line count: lengths 2 and 3 with counts 1 and 2 give 2 + 6
// = 8.
BkReal BkSumDistance::getCurrentDistance() const
{
    const int count = getSegmentCount();
    BkReal sum = 0;
    for (int k = 0; k < count; ++k) {
        const BkVector3 a = point(k);
        const BkVector3 b = point(k + 1);
        BkVector3 m;
        // An enabled mid point bends the segment, so its length is that of both legs instead of
        // the straight line.
        const BkReal length = getSegmentMidPoint(k, &m) ? (a - m).length() + (m - b).length() : (a - b).length();
        sum += _getLineCount(k) * length;
    }
    return sum;
}

BkReal BkSumDistance::resetDistance()
{
    const int count = getSegmentCount();
    BkReal sum = 0;
    for (int k = 0; k < count; ++k) {
        sum += (point(k) - point(k + 1)).length();
    }
    setDistance(sum);
    return sum;
}

// Empties the slot and moves each later part down by one. With A, B, C in slots 0 to 2, retrieving
// slot 0 leaves B in 0 and C in 1. Going upwards, each target slot has been emptied by the step
// before.
void BkSumDistance::retrievePart(int partIndex)
{
    if (partIndex < 0 || partIndex >= kSlots) {
        return;
    }
    setPart(partIndex, nullptr);
    for (int k = partIndex + 1; k < kSlots; ++k) {
        BkPart* part = getPart(k);
        if (!part) {
            continue;
        }
        BkReal rel[3];
        // Read while the part still occupies slot k; it is written again once the part sits in its
        // new slot.
        getPartAttachmentPositionRel(k, rel);
        setPart(k, nullptr);
        setPart(k - 1, part);
        setPartAttachmentPositionRel(k - 1, rel);
        // The last slot starts no segment, so for k = 5 there is no line count to carry along.
        if (k < kSegments) {
            _setLineCount(k - 1, _getLineCount(k));
        }
    }
}

void BkSumDistance::retrievePart(BkPart* part)
{
    for (int k = 0; k < kSlots; ++k) {
        // Null is refused because it would match the first empty slot. Only the first slot holding
        // the part is retrieved.
        if (part && getPart(k) == part) {
            retrievePart(k);
            return;
        }
    }
}

// Moves the parts from index onwards up by one and puts the new part in the gap. Inserting at 1
// into A, B, C moves C to 3 and B to 2 first. The last slot must be empty, or its part would have
// nowhere to go.
void BkSumDistance::insertPart(int index, BkPart* part, const BkVector3& attachmentPosition)
{
    if (index < 0 || index >= kSlots || getPart(kSlots - 1)) {
        BkWarning(0, "BkSumDistance::insertPart: cannot insert a part at slot %d.\n", index);
        return;
    }
    // Walks downwards so that slot k + 1 is already free when the part of slot k moves into it;
    // upwards, a part would overwrite its neighbour.
    for (int k = kSlots - 2; k >= index; --k) {
        BkPart* moved = getPart(k);
        if (!moved) {
            continue;
        }
        BkReal rel[3];
        getPartAttachmentPositionRel(k, rel);
        setPart(k, nullptr);
        setPart(k + 1, moved);
        setPartAttachmentPositionRel(k + 1, rel);
        if (k + 1 < kSegments) {
            // The count is copied, not moved: segment index keeps its old value, which then
            // applies to the segment that starts at the inserted part.
            _setLineCount(k + 1, _getLineCount(k));
        }
    }
    setPart(index, part);
    setPartAttachmentPositionRel(index, attachmentPosition.v);
}

BkConstraintState* BkSumDistance::createStateImpl() const
{
    BkSumDistanceState* state = new BkSumDistanceState();
    state->mDistance = getDistance();
    return state;
}

bool BkSumDistance::restoreStateImpl(BkConstraintState* baseState)
{
    // A null state or one of another constraint type fails the cast, and the distance stays
    // unchanged.
    BkSumDistanceState* state = dynamic_cast<BkSumDistanceState*>(baseState);
    if (!state) {
        return false;
    }
    setDistance(state->mDistance);
    return true;
}

} // namespace Bk
