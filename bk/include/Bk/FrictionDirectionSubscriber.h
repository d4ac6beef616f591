#ifndef BK_FRICTION_DIRECTION_SUBSCRIBER_H
#define BK_FRICTION_DIRECTION_SUBSCRIBER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkVector3.h"

namespace Bk {

class BkDynamicsContact;
class BkDynamicsContactInput;
class BkPart;

/// Chooses the primary friction direction of a part's contacts. A part owns the subscriber
/// installed on it and deletes it when another one is installed or when the part goes.
class FrictionDirectionSubscriber {
public:
    /// How the direction follows the reference direction.
    enum eFrictionDirectionType {
        kFrictionDirectionPerpendicular = 0,
        kFrictionDirectionParallel = 1,
        kFrictionDirectionUser = 2,
        kFrictionDirectionNum = 3
    };

    virtual ~FrictionDirectionSubscriber();
    /// Called for the contacts of one colliding pair of the part.
    virtual void notify(BkPart* part, BkDynamicsContactInput* contacts) = 0;
    /// Called for one contact of the part.
    virtual void notify(BkPart* part, BkDynamicsContact* contact) = 0;
    /// The reference direction the friction direction follows, and how it follows it; user-defined by default.
    virtual void setReferenceDirection(const BkVector3& direction) = 0;
    virtual BkVector3 getReferenceDirection() = 0;
    virtual eFrictionDirectionType getFrictionDirectionType() { return kFrictionDirectionUser; }
};

} // namespace Bk

BK_API_END

#endif
