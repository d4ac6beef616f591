/*
 * Supplies contacts with a friction direction taken from an attachment axis of a constraint. Both
 * notify overloads fetch the axis through worldAxis, which checks the slot and the part, and they
 * leave the contacts alone when that fails.
 */
#include "Bk/BkConstraintFrictionDirectionSub.h"

#include "Bk/BkConstraint.h"
#include "Bk/BkMessage.h"

#include "BkFrictionDirectionUpdate.h"

namespace Bk {

BkConstraintFrictionDirectionSub::BkConstraintFrictionDirectionSub()
    : mConstraint(nullptr), mBodyID(0), mAxisID(0), mDirectionType(kFrictionDirectionPerpendicular)
{}

BkConstraintFrictionDirectionSub::BkConstraintFrictionDirectionSub(BkConstraint* constraint, int bodyID, int axisID,
                                                                   eFrictionDirectionType directionType)
    : mConstraint(constraint), mBodyID(bodyID), mAxisID(axisID), mDirectionType(directionType)
{}

bool BkConstraintFrictionDirectionSub::hasSlot() const
{
    // A default-constructed object has no constraint and so no slot, although its body id is 0.
    return mConstraint && mBodyID >= 0 && mBodyID < mConstraint->getMaxPartCount();
}

bool BkConstraintFrictionDirectionSub::worldAxis(const BkPart* part, BkVector3& axis) const
{
    // The part must be the one sitting in slot mBodyID: with id 1, the part in slot 0 is refused.
    if (!hasSlot() || !part || mConstraint->getPart(mBodyID) != part) {
        BkWarning(0, "BkConstraintFrictionDirectionSub::notify: invalid argument\n");
        return false;
    }
    BkVector3 primary, secondary;
    mConstraint->getPartAttachmentAxes(mBodyID, primary.v, secondary.v);
    // Axis id 0 picks the primary axis and any other value the secondary.
    axis = mAxisID == 0 ? primary : secondary;
    return true;
}

void BkConstraintFrictionDirectionSub::notify(BkPart* part, BkDynamicsContactInput* contacts)
{
    BkVector3 axis;
    if (worldAxis(part, axis)) {
        FrictionDirectionUpdate::update(mDirectionType == kFrictionDirectionPerpendicular, axis, contacts);
    }
}

void BkConstraintFrictionDirectionSub::notify(BkPart* part, BkDynamicsContact* contact)
{
    BkVector3 axis;
    if (worldAxis(part, axis)) {
        FrictionDirectionUpdate::update(mDirectionType == kFrictionDirectionPerpendicular, axis, contact);
    }
}

BkVector3 BkConstraintFrictionDirectionSub::getReferenceDirection()
{
    // Zeroed because without a slot these values are the result.
    BkVector3 primary(0, 0, 0), secondary(0, 0, 0);
    if (hasSlot()) {
        mConstraint->getPartAttachmentAxesRel(mBodyID, primary.v, secondary.v);
    }
    return mAxisID == 0 ? primary : secondary;
}

} // namespace Bk
