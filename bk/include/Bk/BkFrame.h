#ifndef BK_FRAME_H
#define BK_FRAME_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkBase.h"
#include "Bk/BkClassID.h"
#include "Bk/BkReal.h"
#include "Bk/BkStepperBase.h"
#include "Bk/SortedVector.h"

namespace Bk {

class BkFrameStepperOption;
class BkThreadPool;
class BkTimer;
class BkUniverse;

/// The process-wide frame, the driver of the simulation. Exactly one exists at a
/// time: instance() makes it, release() deletes it. It owns an ordered list of
/// steppers (lower priority runs first), runs them phase by phase in each step(),
/// keeps the time step (fixed, or filtered from the wall-clock time between
/// steps), cuts a step at the earliest collision-safe time when continuous
/// collision is on, and redoes a step that a check rejected in substeps. It owns
/// the worker thread pool, refers to the process-wide stepper options, hands out
/// internal ids, tells observers when universes come and go, and, while memory
/// tracking is on, keeps a list of every live object derived from BkBase. Lower
/// layers reach it through currentInstance(), which never creates it. No lock
/// guards it: use it on the host's thread.
class BkFrame : public BkBase {
public:
    typedef BkArray<BkStepperBase*> StepperArray;
    typedef BkArray<BkBase*> BaseList;

    /// A host's receiver of the arrival and departure of universes; every
    /// notification does nothing by default.
    class Observer {
    public:
        virtual ~Observer() {}
        virtual void universeAboutToBeAdded(BkUniverse&) {}
        virtual void universeAdded(BkUniverse&) {}
        virtual void universeAboutToBeRemoved(BkUniverse&) {}
        virtual void universeRemoved(BkUniverse&) {}
    };

    // --- singleton

    /// The frame, made on the first call (and the first call after release()), when
    /// every registered plug-in stepper factory adds one stepper to it.
    static BkFrame* instance();
    /// The frame, or null when none exists; never creates one.
    static BkFrame* currentInstance() { return s_BkFrame; }
    /// Deletes the frame, if there is one.
    static void release();
    /// True while the frame is being destroyed.
    bool releasing() const { return mReleasing; }

    /// Whether the object is of the class with the given id or derives from it, and whether it is of exactly that
    /// class.
    bool isOfClassType(int inType) const override;
    bool isOfExactClassType(int inType) const override;
    /// Deletes the steppers in priority order, the timers and the thread pool (its
    /// queued work aborted, its workers awaited).
    ~BkFrame() override;
    const char* getClassName() const override { return "BkFrame"; }
    static int getStaticClassType() { return kBkFrame_ID; }
    static const IDVector& getIDVector();

    // --- steppers

    /// Takes ownership of the stepper and keeps the list sorted by ascending
    /// priority; a stepper already registered is ignored. A universe (by its
    /// run-time class) is also listed among the universes; observers are not told.
    void addStepper(BkStepperBase* stepper);
    /// Takes the stepper out without deleting it; returns whether it was registered.
    bool removeStepper(BkStepperBase* stepper);
    bool hasStepper(BkStepperBase* stepper) const;
    int getStepperCount() const { return static_cast<int>(mSteppers.size()); }
    /// The stepper at index, or null for an index out of range.
    BkStepperBase* getStepper(int index) const;

    // --- universes

    /// Tells every observer that the universe is about to be added, adds it as a
    /// stepper, then tells them it was added. A null universe is a fatal error.
    void addUniverse(BkUniverse* universe);
    /// Tells every observer that the universe is about to be removed, removes it
    /// without deleting it, then tells them it was removed, even when it was not
    /// registered; returns whether it was. A null universe is a fatal error.
    bool removeUniverse(BkUniverse* universe);
    /// The number of registered steppers that are universes.
    int getUniverseCount() const { return static_cast<int>(mUniverseArr.size()); }
    /// The universe at index, in order of registration, or null for an index out of range.
    BkUniverse* getUniverse(int index) const;
    /// Universe 0; when there is none, makes one for 2000 collision geometries and 10000
    /// pairs over a material table of its own and adds it with addUniverse. The frame owns it
    /// like any other stepper.
    BkUniverse& getUniverse() const;

    /// Particle steppers are steppers that stepPs() can also step alone.
    void addPsStepper(BkStepperBase* stepper);
    bool removePsStepper(BkStepperBase* stepper);
    /// The number of particle steppers and the one at index, or null out of range.
    int getPsStepperCount() const { return static_cast<int>(mPsStepperArr.size()); }
    BkStepperBase* getPsStepper(int index) const;

    /// Observers are told in the order of their addresses; null is ignored.
    void registerObserver(Observer* observer);
    void unregisterObserver(Observer* observer);

    // --- live objects

    /// While off, new objects are not entered in the list of live objects.
    void setEnableMemoryTracking(bool on) { mEnableMemoryTracking = on; }
    bool getEnableMemoryTracking() const { return mEnableMemoryTracking; }
    /// With tracking on, lists the object unless it is listed already.
    void addBkBaseInstance(BkBase* object);
    /// With tracking on, removes the object's entry and returns whether it was listed;
    /// with tracking off, changes nothing and returns false.
    bool removeBkBaseInstance(BkBase* object);
    /// Whether the object is listed, whatever the tracking flag says now.
    bool isBkBaseValid(const BkBase* object) const;

    // --- other services

    /// Returns the next internal id and reserves count consecutive ids from it.
    int getNewInternalID(int count);
    /// The number of worker threads of the pool still to be made.
    int getMaxThreadCount() const { return mMaxThreadCount; }
    void setMaxThreadCount(int count) { mMaxThreadCount = count; }
    /// The worker pool, made on the first call with getMaxThreadCount() threads
    /// and owned by the frame; never null.
    BkThreadPool* getThreadPool() const;
    /// A flag kept for the host; nothing else reads it.
    void setEnableHideFloatingPointException(bool on) { mEnableHideFloatingPointException = on; }
    bool getEnableHideFloatingPointException() const { return mEnableHideFloatingPointException; }
    /// Sets the threshold of warning messages.
    static void setWarningLevel(int level);
    /// Ends the process at once.
    static void crash();
    /// The process-wide stepper options.
    BkFrameStepperOption& getStepperOption() { return mStepperOption; }

    // --- time step

    BkReal getTimeStep() const { return mTimeStep; }
    /// A value of 0 or more becomes the time step. A negative value switches the
    /// automatic time step on with its default bounds, the step becoming the lower bound.
    void setTimeStep(BkReal timeStep);
    /// Stores the four values; a filter factor outside [0, 1] becomes 0.1. When on,
    /// the time step becomes the minimum.
    void setAutomaticTimeStep(bool on, BkReal minTimeStep, BkReal maxTimeStep, BkReal filterFactor);
    bool getAutomaticTimeStep() const { return mAutomaticTimeStep; }
    BkReal getMinTimeStep() const { return mMinTimeStep; }
    BkReal getMaxTimeStep() const { return mMaxTimeStep; }
    BkReal getTimeStepDelta() const { return mTimeStepDelta; }

    // --- continuous collision

    /// Whether a step is cut at the collision safe time, then resumed, up to the most cuts; off by default.
    void setContinuousCollisionDetection(bool on) { mContinuousCollisionDetection = on; }
    bool getContinuousCollisionDetection() const { return mContinuousCollisionDetection; }
    /// The most cuts of one step; a value below 2 warns and is stored all the same.
    void setContinuousCollisionDetectionMaxSubStepCount(unsigned int count);
    int getContinuousCollisionDetectionMaxSubStepCount() const
    {
        return static_cast<int>(mContinuousCollisionDetectionMaxSubStepCount);
    }

    // --- abort flag

    /// Set when a step check rejects the current step; the dynamics world then
    /// solves no further partitions and only clears forces.
    void setStepAborted() { mStepAborted = true; }
    bool getStepAborted() const { return mStepAborted; }

    // --- stepping

    /// One frame step of every stepper.
    void step();
    /// One step of the particle steppers alone: no update action, check, cut,
    /// recovery or automatic time step applies.
    void stepPs();
    /// The sum over all steppers of their timings of the last step().
    const BkStepperBase::Timings& getTimings() const { return mTimings; }
    /// The same over the particle steppers for the last stepPs().
    const BkStepperBase::Timings& getPsTimings() const { return mPsTimings; }

    // --- clocks (wall clock)

    /// Seconds since the frame was made, or since the last automatic time-step measurement.
    BkReal getTime() const;
    /// Seconds since the frame was made.
    BkReal getAbsoluteTime() const;
    /// The absolute time taken at the start of the current or last step.
    BkReal getAbsolutTimeOfCurrentStep() const { return mAbsStepTime; }

    // --- phase functions of the step loop (not for the host)

    void stepUpdate();
    void doStepperPreStep();
    void doStepperDetectCollisions(BkReal dt);
    void doStepperAdvanceKinematics(BkReal dt);
    void doStepperSolveDynamics(BkReal dt);
    void doStepperRevertDynamics();
    void doStepperAdvanceDynamics(BkReal dt);
    void doStepperPostStep();
    void restoreExternalForcesForSubstepping();
    /// The smallest of the time step and the collision-safe times of the universes.
    BkReal getCollisionSafeTime();

private:
    /// Named "Frame"; restarts the object ids from 0, resets the stepper mode and
    /// starts both timers.
    BkFrame();

    /// Puts back the time step of the start of the step and the automatic flag.
    void restoreTimeStep(BkReal dt0, bool automatic);
    /// Redoes the rest of a rejected step in substeps with the checks off.
    void recover(BkReal dt0, BkReal remaining);

    static BkFrame* s_BkFrame;

    StepperArray mSteppers;
    StepperArray mUniverseArr;
    StepperArray mPsStepperArr;
    BaseList mBkBaseList;
    bool mReleasing;
    int mInternalIDStart;
    BkFrameStepperOption& mStepperOption;
    BkReal mTimeStep;
    BkReal mMinTimeStep;
    BkReal mMaxTimeStep;
    BkReal mTimeStepDelta;
    bool mAutomaticTimeStep;
    BkTimer* mTimer;
    BkTimer* mAbsTimer;
    BkReal mAbsStepTime;
    int mMaxThreadCount;
    mutable BkThreadPool* mThreadPool;
    bool mEnableMemoryTracking;
    bool mEnableHideFloatingPointException;
    bool mStepAborted;
    bool mContinuousCollisionDetection;
    unsigned int mContinuousCollisionDetectionMaxSubStepCount;
    SortedVector<Observer*> mObservers;
    BkStepperBase::Timings mTimings;
    BkStepperBase::Timings mPsTimings;
};

} // namespace Bk

BK_API_END

#endif
