#ifndef BK_LIMIT_MOTOR_CONTROLLER_H
#define BK_LIMIT_MOTOR_CONTROLLER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraintController.h"

namespace Bk {

/// Moves one limit of a coordinate at the controller's value as velocity.
class BkLimitMotorController : public BkConstraintController {
public:
    BK_DERIVED_CLASS_ID(kBkLimitMotorController, BkConstraintController)

    BkLimitMotorController();

    using BkConstraintController::init;
    void notifyEvent(int action, BkReal value) override;
    /// The base's init, then the limit, whose present velocity becomes the value.
    virtual void init(BkConstraint* constraint, BkReal increment, BkReal minimum, BkReal maximum,
                      BkConstraint::LimitEnum limit, int coordinate);
    BkConstraint::LimitEnum getLimit() const { return mLimit; }

private:
    BkConstraint::LimitEnum mLimit; ///< the controlled limit
};

} // namespace Bk

BK_API_END

#endif
