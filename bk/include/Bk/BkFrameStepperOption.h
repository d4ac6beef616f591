#ifndef BK_FRAME_STEPPER_OPTION_H
#define BK_FRAME_STEPPER_OPTION_H

/// The process-wide switches that decide which phases of a frame step run: the
/// stepper mode and its update actions (collision, dynamics, integration, step
/// checks, recovery), the number of recovery substeps and the forcing of the
/// iterative constraint solver. There is one object for the process,
/// sBkFrameStepperOption; every new frame resets its mode. It takes no lock and
/// is used on the thread that steps the frame.

struct QodWorld;

namespace Bk {

class BkFrameStepperOption {
public:
    /// The modes and the update actions each one sets (collision, dynamics,
    /// integrate, check, recovery). kModeManual, and any other value, leaves the
    /// actions as they are.
    enum StepperModeEnum {
        kModeNormal = 0,                     ///< C D I
        kModeCheck = 1,                      ///< C D I K
        kModeSafe = 2,                       ///< C D I K R
        kModeDoNothing = 3,                  ///< nothing
        kModeCollisionOnly = 4,              ///< C
        kModeCollisionAndDynamics = 5,       ///< C D K
        kModeDynamicsAndIntegrationOnly = 6, ///< D I K
        kModeManual = 7
    };

    /// Normal mode, 10 recovery substeps, no forcing.
    constexpr BkFrameStepperOption()
        : mStepperMode(kModeNormal), mUpdateActionCollision(true), mUpdateActionDynamics(true),
          mUpdateActionIntegrate(true), mUpdateActionCheck(false), mUpdateActionRecovery(false),
          mRecoverySubstepCount(10), mForceIterativeSolver(false),
          mForceIterativeSolverIterationCount(1), mForceIterativeSolverNeedPost(false)
    {
    }
    BkFrameStepperOption(const BkFrameStepperOption&) = delete;
    BkFrameStepperOption& operator=(const BkFrameStepperOption&) = delete;

    /// Sets the update actions of modes 0 to 6, then stores the mode.
    void setStepperMode(StepperModeEnum mode);
    StepperModeEnum getStepperMode() const { return mStepperMode; }
    /// Normal mode, forcing off with an iteration count of 1, nothing pending.
    void resetStepperMode();

    bool getUpdateActionCollision() const { return mUpdateActionCollision; }
    bool getUpdateActionDynamics() const { return mUpdateActionDynamics; }
    bool getUpdateActionIntegrate() const { return mUpdateActionIntegrate; }
    bool getUpdateActionCheck() const { return mUpdateActionCheck; }
    bool getUpdateActionRecovery() const { return mUpdateActionRecovery; }
    /// Stores the check action and switches to kModeManual.
    void setUpdateActionCheck(bool on);

    int getRecoverySubstepCount() const { return mRecoverySubstepCount; }
    bool getForceIterativeSolver() const { return mForceIterativeSolver; }
    unsigned int getForceIterativeSolverIterationCount() const { return mForceIterativeSolverIterationCount; }

    /// Hooks of the dynamics world around the solve of partitions start to end - 1:
    /// they offer that slice to the installed step checks, and do nothing while
    /// the check action is off.
    void preUpdateForce(QodWorld* w, int start, int end);
    void postUpdateForce(QodWorld* w, int start, int end);

    static BkFrameStepperOption sBkFrameStepperOption;

private:
    void setUpdateActions(bool collision, bool dynamics, bool integrate, bool check, bool recovery);

    StepperModeEnum mStepperMode;
    bool mUpdateActionCollision;
    bool mUpdateActionDynamics;
    bool mUpdateActionIntegrate;
    bool mUpdateActionCheck;
    bool mUpdateActionRecovery;
    int mRecoverySubstepCount;
    bool mForceIterativeSolver;
    unsigned int mForceIterativeSolverIterationCount;
    bool mForceIterativeSolverNeedPost;
};

} // namespace Bk

#endif
