#ifndef BK_FRAME_STEPPER_OPTION_H
#define BK_FRAME_STEPPER_OPTION_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkMemoryObject.h"
#include "Bk/BkReal.h"

struct QodWorld;

namespace Bk {

class BkFrame;
class BkPart;
class BkConstraint;
class BkPartitionFilter;
class BkSolverParameters;
class BkFrameSettle;
class BkPartitionStatistics;
class BkCheckFastMoving;
class BkCheckContact;
class BkCheckAcceleration;
class BkCheckForceFrictionless;
class BkCheckForceKinematicPart;

/// The process-wide switches that decide which phases of a frame step run: the
/// stepper mode and its update actions (collision, dynamics, integration, step
/// checks, recovery), the number of recovery substeps, the forcing of the
/// iterative constraint solver during the solve, and the installed step checks.
/// There is one object for the process, sBkFrameStepperOption; every new frame
/// resets its mode, while the installed checks and their thresholds survive. It
/// takes no lock and is used on the thread that steps the frame.
class BkFrameStepperOption {
public:
    /// The modes and the update actions each one sets (collision, dynamics,
    /// integrate, check, recovery). kModeManual, and any other value, leaves the
    /// actions as they are; the fixed underlying type lets such a value be stored.
    enum StepperModeEnum : int {
        kModeNormal = 0,                     ///< C D I
        kModeCheck = 1,                      ///< C D I K
        kModeSafe = 2,                       ///< C D I K R
        kModeDoNothing = 3,                  ///< nothing
        kModeCollisionOnly = 4,              ///< C
        kModeCollisionAndDynamics = 5,       ///< C D K
        kModeDynamicsAndIntegrationOnly = 6, ///< D I K
        kModeManual = 7
    };

    /// The solver settings of one solver parameter set, saved while the iterative
    /// solver is forced.
    struct SolverData {
        SolverData() : mSolverType(0), mIterativeSolverIterationCount(1) {}
        int mSolverType;                             ///< constraint-solver id
        unsigned int mIterativeSolverIterationCount; ///< iteration limit of the iterative solver
    };

    /// The base of every step check. While the check action is on, the options
    /// call each installed check before the solve, around each solved slice of
    /// partitions, after the solve and after the step; every slot returns true
    /// by default. A false answer of a per-slice slot rejects the step. The options own
    /// every installed check: a host installs a check made with new and never deletes it.
    class CheckSubscriber : public BkMemoryObject {
    public:
        /// The host's receiver of check failures.
        class CheckSubscriberCB {
        public:
            enum ReturnTypeEnum { kReturnTypeEnumAccept = 0, kReturnTypeEnumBreak = 1, kReturnTypeEnumIgnore = 2 };
            virtual ~CheckSubscriberCB() {}
            virtual ReturnTypeEnum notifyCheckFailure(BkPart* part, const char* text) = 0;
            virtual ReturnTypeEnum notifyCheckFailure(BkConstraint* constraint, const char* text) = 0;
        };

        CheckSubscriber() : mPrintOutput(false), mCheckSubscriberCB(nullptr) {}
        virtual ~CheckSubscriber() {}
        virtual bool preUpdateForceCheck() { return true; }
        virtual bool subPreUpdateForceCheck(BkPartitionFilter*) { return true; }
        virtual bool subPostUpdateForceCheck(BkPartitionFilter*) { return true; }
        virtual bool postUpdateForceCheck() { return true; }
        virtual bool postStepCheck() { return true; }
        /// Prints the check's failure message.
        virtual bool output() { return true; }

        /// Told the time of impact of a continuous-collision cut; ignores it.
        void timeOfImpactEvent(BkReal) {}
        /// The callback the check asks what to do with a failing part, or null; not owned.
        void setCheckSubscriberCB(CheckSubscriberCB* cb) { mCheckSubscriberCB = cb; }
        CheckSubscriberCB* getCheckSubscriberCB() const { return mCheckSubscriberCB; }

        bool mPrintOutput; ///< print the message through output() on failure
        CheckSubscriberCB* mCheckSubscriberCB;
    };

    typedef BkArray<CheckSubscriber*> CheckSubscriberArray;

    /// Mode kModeDoNothing, 10 recovery substeps and 10 empty solver-data entries,
    /// then reset to kModeNormal.
    BkFrameStepperOption();
    /// Deletes every installed check and the options' own checks.
    ~BkFrameStepperOption();
    BkFrameStepperOption(const BkFrameStepperOption&) = delete;
    BkFrameStepperOption& operator=(const BkFrameStepperOption&) = delete;

    // --- mode and update actions

    /// Sets the update actions of modes 0 to 6, then stores the mode.
    void setStepperMode(StepperModeEnum mode);
    StepperModeEnum getStepperMode() const { return mStepperMode; }
    /// Normal mode, forcing off with an iteration count of 1, nothing pending.
    void resetStepperMode();

    /// Each setter stores its action and switches to kModeManual. Switching the
    /// collision action off also disables every dynamics contact of the frame's universes.
    void setUpdateActionCollision(bool on);
    void setUpdateActionDynamics(bool on);
    void setUpdateActionIntegrate(bool on);
    void setUpdateActionCheck(bool on);
    void setUpdateActionRecovery(bool on);
    bool getUpdateActionCollision() const { return mUpdateActionCollision; }
    bool getUpdateActionDynamics() const { return mUpdateActionDynamics; }
    bool getUpdateActionIntegrate() const { return mUpdateActionIntegrate; }
    bool getUpdateActionCheck() const { return mUpdateActionCheck; }
    bool getUpdateActionRecovery() const { return mUpdateActionRecovery; }

    /// A count below 2 warns and leaves the count as it is.
    void setRecoverySubstepCount(unsigned int count);
    int getRecoverySubstepCount() const { return mRecoverySubstepCount; }

    // --- forced iterative solver

    /// Whether each step swaps the universes' other solvers for the iterative one, with the iteration count given (1 by
    /// default), and restores them afterwards; off by default.
    void setForceIterativeSolver(bool on) { mForceIterativeSolver = on; }
    bool getForceIterativeSolver() const { return mForceIterativeSolver; }
    void setForceIterativeSolverIterationCount(unsigned int count) { mForceIterativeSolverIterationCount = count; }
    unsigned int getForceIterativeSolverIterationCount() const { return mForceIterativeSolverIterationCount; }

    // --- step checks

    /// Each switch makes its check when it does not exist yet; on installs it at
    /// the end of the check list unless it is there, off takes it out and keeps it.
    void setSettle(bool on);
    void setPartitionStatistics(bool on);
    void setCheckFastMoving(bool on);
    void setCheckContactPenetration(bool on);
    void setCheckAcceleration(bool on);
    void setCheckForceFrictionless(bool on);
    /// Off also clears the forced kinematic response of the frame's two-part constraints.
    void setCheckForceKinematicPart(bool on);
    /// True when the check exists and is installed.
    bool getSettle() const;
    bool getPartitionStatistics() const;
    bool getCheckFastMoving() const;
    bool getCheckContactPenetration() const;
    bool getCheckAcceleration() const;
    bool getCheckForceFrictionless() const;
    bool getCheckForceKinematicPart() const;

    /// Thresholds of the checks; each accessor makes its check when missing,
    /// without installing it. The acceleration thresholds are held squared.
    void setSettlingFactor(BkReal factor);
    BkReal getSettlingFactor();
    void setCheckContactPenetrationThreshold(BkReal threshold);
    BkReal getCheckContactPenetrationThreshold();
    void setCheckAccelerationLinearThreshold(BkReal threshold);
    BkReal getCheckAccelerationLinearThreshold();
    void setCheckAccelerationAngularThreshold(BkReal threshold);
    BkReal getCheckAccelerationAngularThreshold();
    void setCheckForceKinematicPartMassThreshold(BkReal threshold);
    BkReal getCheckForceKinematicPartMassThreshold();

    /// When the value changes, stores it and passes it to every installed check.
    void setVerbose(bool on);
    bool getVerbose() const { return mVerbose; }
    /// The installed checks, in order of installation; the host may install its own.
    CheckSubscriberArray& getCheckSubscriberArray() { return mCheckSubscriberArray; }
    /// Runs the dynamics and content verification of every universe of the frame.
    void staticCheck();

    // --- hooks of the frame's step

    /// Before the solve: forces the iterative solver when asked, then runs the checks' pre-solve slot.
    void preUpdateForce();
    /// After the solve: the checks' post-solve slot.
    void postUpdateForce();
    /// After the step: restores a forced solver, then the checks' post-step slot.
    void postStep();
    /// Passes the time of impact of a cut to every installed check.
    void timeOfImpactEvent(BkReal t);

    /// Hooks of the dynamics world around the solve of partitions start to end - 1:
    /// they offer that slice to the installed checks, in order, stopping once the
    /// step is aborted; a check that refuses the slice aborts the step. They do
    /// nothing while the check action is off.
    void preUpdateForce(QodWorld* w, int start, int end);
    void postUpdateForce(QodWorld* w, int start, int end);

    static BkFrameStepperOption sBkFrameStepperOption;

private:
    void setUpdateActions(bool collision, bool dynamics, bool integrate, bool check, bool recovery);
    /// Installs or takes out one check object.
    void installCheck(CheckSubscriber* check, bool on);
    bool isInstalled(const CheckSubscriber* check) const;
    BkFrameSettle* frameSettle();
    BkCheckContact* checkContact();
    BkCheckAcceleration* checkAcceleration();
    BkCheckForceKinematicPart* checkForceKinematicPart();

    void forceIterativeSolverPre();
    void forceIterativeSolverPost();
    /// Forces the solver of universe u's count sets, saving their settings first
    /// when save is true; running indexes the saved entries.
    void forceSolverSets(BkFrame& frame, int u, int count, size_t& running, bool save);
    /// Restores the solver of universe u's count sets from the saved entries.
    void restoreSolverSets(BkFrame& frame, int u, int count, size_t& running);
    /// Runs one per-slice slot of every installed check.
    void runSliceChecks(QodWorld* w, int start, int end, bool pre);

    StepperModeEnum mStepperMode;
    bool mUpdateActionCollision;
    bool mUpdateActionDynamics;
    bool mUpdateActionIntegrate;
    bool mUpdateActionCheck;
    bool mUpdateActionRecovery;
    int mRecoverySubstepCount;
    bool mForceIterativeSolver;
    unsigned int mForceIterativeSolverIterationCount;
    BkArray<SolverData> mSolverDataArray;
    bool mForceIterativeSolverNeedPost;
    CheckSubscriberArray mCheckSubscriberArray;
    BkFrameSettle* mFrameSettle;
    BkPartitionStatistics* mPartitionStatistics;
    BkCheckFastMoving* mCheckFastMoving;
    BkCheckContact* mCheckContact;
    BkCheckAcceleration* mCheckAcceleration;
    BkCheckForceFrictionless* mCheckForceFrictionless;
    BkCheckForceKinematicPart* mCheckForceKinematicPart;
    bool mVerbose;
};

} // namespace Bk

BK_API_END

#endif
