/*
 * Connects two pulleys by a line, using one equation. Radii, force limits, line count and lengths
 * all live in a pooled record. The current line length is measured between two attachment points
 * stored there, which have to be recomputed before they are read if the setup has changed.
 * Construction ends by taking the measured length as the line length, and a saved state carries
 * only that length.
 */
#include "Bk/BkDoubleWinch.h"

#include "Bk/BkDoubleWinchState.h"

#include "Bk/BkMessage.h"
#include "Bk/ConstraintEquation.h"

#include "QodCoupled.h"

namespace Bk {

namespace {

// Valid only for a record created as a double winch joint, as the constructor does. A null record
// gives null, which every caller tests.
QodcDoubleWinchJoint* winch(QodBaseConstraint* record)
{
    return record ? &reinterpret_cast<QodDoubleWinchJoint*>(record)->bclDoubleWinchJoint : nullptr;
}

// Protects the two-element arrays of the record. The operation name goes into the warning so that
// each caller is identified.
bool isPulley(const char* operation, int index)
{
    if (index == 0 || index == 1) {
        return true;
    }
    BkWarning(0, "%s: pulley index must be 0 or 1.\n", operation);
    return false;
}

} // namespace

BkDoubleWinch::BkDoubleWinch() : BkConstraint(QodDoubleWinchJointCreateInPool(BkConstraint::getConstraintPool()), 2)
{
    init();
}

BkDoubleWinch::BkDoubleWinch(BkPart* part0, BkPart* part1, BkReal radius0, BkReal radius1, const BkReal* pos0,
                             const BkReal* pos1, const BkReal* paxis0, const BkReal* paxis1, const BkReal* saxis0,
                             const BkReal* saxis1)
    : BkDoubleWinch()
{
    setPartAndAttachment(0, part0, pos0, paxis0, saxis0);
    setPartAndAttachment(1, part1, pos1, paxis1, saxis1);
    setRadius(0, radius0);
    setRadius(1, radius1);
    // The sum of the radii is the shortest length allowed: radii 0.5 and 0.3 give 0.8.
    setMinLineLength(radius0 + radius1);
    // Has to come last, because it measures the line from the attachments and radii set above.
    resetLineLength();
}

BkDoubleWinch::~BkDoubleWinch() { enable(false); }

void BkDoubleWinch::init() { mEquations.push_back(new ::Bk::ConstraintEquation(this, kConstraintD, sEquationNameD)); }

void BkDoubleWinch::_reset()
{
    BkConstraint::_reset();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodDoubleWinchJointReset(record);
        // The reset clears the record's owner.
        record->head.mConstraint = this;
    }
}

void BkDoubleWinch::setRadius(int index, BkReal value)
{
    QodcDoubleWinchJoint* w = winch(getQoConstraint());
    // The index is tested before the record, so a bad index is reported even when there is no
    // record.
    if (isPulley("BkDoubleWinch::setRadius", index) && w) {
        w->radius[index] = value;
    }
}

BkReal BkDoubleWinch::getRadius(int index) const
{
    const QodcDoubleWinchJoint* w = winch(getQoConstraint());
    return isPulley("BkDoubleWinch::getRadius", index) && w ? w->radius[index] : 0;
}

// The plain record values, stored and read without checks.
#define BK_DOUBLE_WINCH_VALUE(Setter, Getter, field)                                                                   \
    void BkDoubleWinch::Setter(BkReal value)                                                                           \
    {                                                                                                                  \
        if (QodcDoubleWinchJoint* w = winch(getQoConstraint())) {                                                      \
            w->field = value;                                                                                          \
        }                                                                                                              \
    }                                                                                                                  \
    BkReal BkDoubleWinch::Getter() const                                                                               \
    {                                                                                                                  \
        const QodcDoubleWinchJoint* w = winch(getQoConstraint());                                                      \
        return w ? w->field : 0;                                                                                       \
    }

// Some record fields carry other names than the accessors: the line length is distance, its limits
// are distanceMin and distanceMax, and its velocity is differential. The setters do not compare
// these with each other, so a length beyond its limits is stored as given. Without a record the
// getters return 0.
BK_DOUBLE_WINCH_VALUE(setLineCount, getLineCount, line_count)
BK_DOUBLE_WINCH_VALUE(setMaxForce, getMaxForce, max_force)
BK_DOUBLE_WINCH_VALUE(setMinForce, getMinForce, min_force)
BK_DOUBLE_WINCH_VALUE(setLineLengthVelocity, getLineLengthVelocity, differential)
BK_DOUBLE_WINCH_VALUE(setLineLength, getLineLength, distance)
BK_DOUBLE_WINCH_VALUE(setMinLineLength, getMinLineLength, distanceMin)
BK_DOUBLE_WINCH_VALUE(setMaxLineLength, getMaxLineLength, distanceMax)

#undef BK_DOUBLE_WINCH_VALUE

void BkDoubleWinch::setConsiderPulleyLinearVelocity(bool b)
{
    if (QodcDoubleWinchJoint* w = winch(getQoConstraint())) {
        w->consider_frame_rotation = b;
    }
}

bool BkDoubleWinch::getConsiderPulleyLinearVelocity() const
{
    const QodcDoubleWinchJoint* w = winch(getQoConstraint());
    return w && w->consider_frame_rotation;
}

// Refreshes the attachment points that getLineAttachment reads.
void BkDoubleWinch::recomputeLineAttachment()
{
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodDoubleWinchUpdateLineAttachment(record);
    }
}

// Returns a copy of the stored point without recomputing it, so it can lag behind a change of
// radius until recomputeLineAttachment runs. A zero vector stands for a bad index or a missing
// record.
BkVector3 BkDoubleWinch::getLineAttachment(int part) const
{
    const QodcDoubleWinchJoint* w = winch(getQoConstraint());
    if (!isPulley("BkDoubleWinch::getLineAttachment", part) || !w) {
        return BkVector3(0, 0, 0);
    }
    return BkVector3::constCast(w->line_attachment_pos[part]);
}

BkReal BkDoubleWinch::updateAndGetCurrentLineLength()
{
    // Without this step the length would come from the points of the last update.
    recomputeLineAttachment();
    // The straight span between the attachment points is multiplied by the number of lines: a span
    // of 3 with a line count of 2 gives 6. Line wound on the pulleys is not included, and the
    // stored line length is not changed.
    return getLineCount() * (getLineAttachment(0) - getLineAttachment(1)).length();
}

// Makes the current span the stored length, whatever length was set before.
void BkDoubleWinch::resetLineLength() { setLineLength(updateAndGetCurrentLineLength()); }

void BkDoubleWinch::setLineAttachmentPositionAccuracy(int iterationCount)
{
    if (iterationCount < 1) {
        BkWarning(0, "BkDoubleWinch::setLineAttachmentPositionAccuracy: requires iteration count > 0");
        return;
    }
    // The call takes no record, so the count is not a setting of this winch alone.
    QodDoubleWinchJointSetLineAttachmentIterationCount(iterationCount);
}

int BkDoubleWinch::getLineAttachmentPositionAccuracy() { return QodDoubleWinchJointGetLineAttachmentIterationCount(); }

// Saves only the line length; radii, limits and line count are not part of the state.
BkConstraintState* BkDoubleWinch::createStateImpl() const
{
    BkDoubleWinchState* state = new BkDoubleWinchState();
    state->mLineLength = getLineLength();
    return state;
}

bool BkDoubleWinch::restoreStateImpl(BkConstraintState* baseState)
{
    BkDoubleWinchState* state = dynamic_cast<BkDoubleWinchState*>(baseState);
    // A null state or one of another type fails here, before anything has been changed.
    if (!state) {
        return false;
    }
    setLineLength(state->mLineLength);
    // The state holds no attachment points, so they are computed afresh.
    recomputeLineAttachment();
    return true;
}

} // namespace Bk
