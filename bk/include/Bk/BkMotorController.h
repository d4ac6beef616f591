#ifndef BK_MOTOR_CONTROLLER_H
#define BK_MOTOR_CONTROLLER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraintController.h"

namespace Bk {

/// Drives a coordinate's motor at the controller's value as desired velocity, under a
/// maximum force. With auto-lock, a value below one increment in size locks the
/// coordinate where it stands instead.
class BkMotorController : public BkConstraintController {
public:
    BK_DERIVED_CLASS_ID(kBkMotorController, BkConstraintController)

    BkMotorController(BkReal maxForce, bool autoLock);

    void notifyEvent(int action, BkReal value) override;
    /// The maximum force: the motor's force bounds are -maximum and maximum. With auto-lock, a value nearer 0 than the
    /// increment locks the coordinate where it stands.
    void setMaxForce(BkReal maxForce) { mMaxForce = maxForce; }
    BkReal getMaxForce() const { return mMaxForce; }
    bool getAutoLock() const { return mAutoLock; }

private:
    BkReal mMaxForce; ///< the motor's maximum force
    bool mAutoLock;   ///< lock the coordinate when the value comes near 0
};

} // namespace Bk

BK_API_END

#endif
