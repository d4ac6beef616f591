#ifndef BK_FRICTION_DIRECTION_PERPENDICULAR_TO_AXIS_SUB_H
#define BK_FRICTION_DIRECTION_PERPENDICULAR_TO_AXIS_SUB_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/FrictionDirectionSubscriber.h"

namespace Bk {

/// Sets the primary friction direction of a part's contacts perpendicular to the reference axis in the contact plane; the axis is given in
/// the part's frame. A contact whose normal lies within about 5.7 degrees of the axis keeps
/// its direction.
class BkFrictionDirectionPerpendicularToAxisSub : public FrictionDirectionSubscriber {
public:
    /// The zero axis, which changes no direction.
    BkFrictionDirectionPerpendicularToAxisSub() : mRefDir(0, 0, 0) {}
    /// The unit axis of index 0, 1 or 2 of the part's frame; another index gives the zero axis.
    explicit BkFrictionDirectionPerpendicularToAxisSub(int axis);
    explicit BkFrictionDirectionPerpendicularToAxisSub(const BkVector3& axis);

    void notify(BkPart* part, BkDynamicsContactInput* contacts) override;
    void notify(BkPart* part, BkDynamicsContact* contact) override;
    /// Stored made unit; a zero vector stays zero.
    void setReferenceDirection(const BkVector3& direction) override;
    BkVector3 getReferenceDirection() override { return mRefDir; }
    eFrictionDirectionType getFrictionDirectionType() override { return kFrictionDirectionPerpendicular; }

private:
    BkVector3 mRefDir; ///< the reference axis in the part's frame
};

} // namespace Bk

BK_API_END

#endif
