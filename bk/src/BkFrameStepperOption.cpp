#include "Bk/BkFrameStepperOption.h"

namespace Bk {

// The constexpr constructor already yields the state of a reset object (normal
// mode), so the options are usable before any other load-time code runs.
BkFrameStepperOption BkFrameStepperOption::sBkFrameStepperOption;

void BkFrameStepperOption::setUpdateActions(bool collision, bool dynamics, bool integrate,
                                            bool check, bool recovery)
{
    mUpdateActionCollision = collision;
    mUpdateActionDynamics = dynamics;
    mUpdateActionIntegrate = integrate;
    mUpdateActionCheck = check;
    mUpdateActionRecovery = recovery;
}

void BkFrameStepperOption::setStepperMode(StepperModeEnum mode)
{
    switch (mode) {
    case kModeNormal: setUpdateActions(true, true, true, false, false); break;
    case kModeCheck: setUpdateActions(true, true, true, true, false); break;
    case kModeSafe: setUpdateActions(true, true, true, true, true); break;
    case kModeDoNothing: setUpdateActions(false, false, false, false, false); break;
    case kModeCollisionOnly: setUpdateActions(true, false, false, false, false); break;
    case kModeCollisionAndDynamics: setUpdateActions(true, true, false, true, false); break;
    case kModeDynamicsAndIntegrationOnly: setUpdateActions(false, true, true, true, false); break;
    default: break;
    }
    mStepperMode = mode;
}

void BkFrameStepperOption::resetStepperMode()
{
    setStepperMode(kModeNormal);
    mForceIterativeSolver = false;
    mForceIterativeSolverIterationCount = 1;
    mForceIterativeSolverNeedPost = false;
}

void BkFrameStepperOption::setUpdateActionCheck(bool on)
{
    mUpdateActionCheck = on;
    mStepperMode = kModeManual;
}

void BkFrameStepperOption::preUpdateForce(QodWorld*, int, int)
{
    if (!mUpdateActionCheck) {
        return;
    }
    // No step check is installed yet, so none can refuse the slice.
}

void BkFrameStepperOption::postUpdateForce(QodWorld*, int, int)
{
    if (!mUpdateActionCheck) {
        return;
    }
}

} // namespace Bk
