#ifndef BK_LOCK_VELOCITY_CONTROLLER_H
#define BK_LOCK_VELOCITY_CONTROLLER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraintController.h"

namespace Bk {

/// Moves a coordinate's lock at the controller's value as velocity, under a symmetric
/// maximum force; a coordinate newly locked this way is locked where it stands.
class BkLockVelocityController : public BkConstraintController {
public:
    BK_DERIVED_CLASS_ID(kBkLockVelocityController, BkConstraintController)

    explicit BkLockVelocityController(BkReal maxForce);

    /// The base's init, then the value starts at the coordinate's lock velocity.
    void init(BkConstraint* constraint, BkReal increment, BkReal minimum, BkReal maximum, int coordinate) override;
    void notifyEvent(int action, BkReal value) override;
    /// The maximum force: each action sets the lock's force bounds to -maximum and maximum.
    void setMaxForce(BkReal maxForce) { mMaxForce = maxForce; }
    BkReal getMaxForce() const { return mMaxForce; }

private:
    BkReal mMaxForce; ///< the lock's force range is [-mMaxForce, mMaxForce]
};

} // namespace Bk

BK_API_END

#endif
