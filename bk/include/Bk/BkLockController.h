#ifndef BK_LOCK_CONTROLLER_H
#define BK_LOCK_CONTROLLER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraintController.h"

namespace Bk {

/// Locks a coordinate at the controller's value as position; increase and decrease move
/// the lock from where it is.
class BkLockController : public BkConstraintController {
public:
    BK_DERIVED_CLASS_ID(kBkLockController, BkConstraintController)

    explicit BkLockController(BkReal maxForce);

    /// The base's init, then the value starts at the coordinate's lock position.
    void init(BkConstraint* constraint, BkReal increment, BkReal minimum, BkReal maximum, int coordinate) override;
    void notifyEvent(int action, BkReal value) override;
    /// The maximum force given at construction; only kept: the controller leaves the lock's force bounds as they are.
    void setMaxForce(BkReal maxForce) { mMaxForce = maxForce; }
    BkReal getMaxForce() const { return mMaxForce; }

private:
    BkReal mMaxForce; ///< kept for the host; the lock's own force bounds stay
};

} // namespace Bk

BK_API_END

#endif
