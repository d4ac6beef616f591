#ifndef BK_CONSTRAINT_FRICTION_DIRECTION_SUB_H
#define BK_CONSTRAINT_FRICTION_DIRECTION_SUB_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/FrictionDirectionSubscriber.h"

namespace Bk {

class BkConstraint;

/// Sets the primary friction direction of a part's contacts from one attachment axis of a
/// constraint: the primary or secondary axis of the part's slot, perpendicular to it in the
/// contact plane or along its projection. The constraint is not owned.
class BkConstraintFrictionDirectionSub : public FrictionDirectionSubscriber {
public:
    /// Without a constraint: every part is another part.
    BkConstraintFrictionDirectionSub();
    /// axisID 0 is the slot's primary attachment axis, any other value its secondary one;
    /// a perpendicular type gives the perpendicular direction, any other the parallel one.
    BkConstraintFrictionDirectionSub(BkConstraint* constraint, int bodyID, int axisID,
                                     eFrictionDirectionType directionType);

    /// Warns and changes nothing for a part that is not the one of the slot.
    void notify(BkPart* part, BkDynamicsContactInput* contacts) override;
    void notify(BkPart* part, BkDynamicsContact* contact) override;
    /// Does nothing: the axis always comes from the constraint.
    void setReferenceDirection(const BkVector3&) override {}
    /// The attachment axis relative to the part; the zero vector without a valid slot.
    BkVector3 getReferenceDirection() override;

private:
    /// The slot's world axis, or false with the warning for another part.
    bool worldAxis(const BkPart* part, BkVector3& axis) const;
    /// Whether mBodyID names a slot of mConstraint.
    bool hasSlot() const;

    BkConstraint* mConstraint;             ///< not owned
    int mBodyID;                           ///< the slot whose attachment frame gives the axis
    int mAxisID;                           ///< 0 the primary axis, else the secondary
    eFrictionDirectionType mDirectionType; ///< perpendicular, else parallel
};

} // namespace Bk

BK_API_END

#endif
