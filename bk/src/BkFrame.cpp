#include "Bk/BkFrame.h"

#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkMemory.h"
#include "Bk/BkMessage.h"
#include "Bk/BkThread.h"
#include "Bk/BkThreadPool.h"
#include "Bk/BkTimer.h"
#include "Bk/BkUniverse.h"
#include "BkPluginSystem/BkPluginStepperFactoryRegistry.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <new>

namespace Bk {

BkFrame* BkFrame::s_BkFrame = nullptr;

namespace {

// The single-precision values of the automatic time step's defaults.
const BkReal kDefaultMinTimeStep = static_cast<BkReal>(0.0125f);
const BkReal kDefaultMaxTimeStep = static_cast<BkReal>(0.05f);
const BkReal kDefaultTimeStepDelta = static_cast<BkReal>(0.9f);
const BkReal kFallbackTimeStepDelta = static_cast<BkReal>(0.1f);

// What is left of a step at or below this fraction of it is not simulated, and
// no recovery substep is made smaller than it.
const BkReal kSmallestStepFraction = 0.01;

BkTimer* createStartedTimer()
{
    void* block = BkMemory::create(sizeof(BkTimer));
    if (!block) {
        BkFatalError(0, "BkFrame : out of memory\n");
        abort();
    }
    BkTimer* timer = new (block) BkTimer(false);
    timer->reset();
    timer->start();
    return timer;
}

void destroyTimer(BkTimer*& timer)
{
    if (timer) {
        timer->~BkTimer();
        BkMemory::destroy(timer);
        timer = nullptr;
    }
}

// Steppers of equal priority keep their order of addition: an insertion sort is
// stable, allocates nothing and is quick on a list that is sorted but for its
// last element.
void sortByPriority(BkFrame::StepperArray& steppers)
{
    for (size_t i = 1; i < steppers.size(); ++i) {
        BkStepperBase* s = steppers[i];
        size_t j = i;
        for (; j > 0 && steppers[j - 1]->getPriority() > s->getPriority(); --j) {
            steppers[j] = steppers[j - 1];
        }
        steppers[j] = s;
    }
}

bool contains(const BkFrame::StepperArray& steppers, const BkStepperBase* stepper)
{
    return std::find(steppers.begin(), steppers.end(), stepper) != steppers.end();
}

BkStepperBase* stepperAt(const BkFrame::StepperArray& steppers, int index)
{
    return index >= 0 && static_cast<size_t>(index) < steppers.size() ? steppers[static_cast<size_t>(index)] : nullptr;
}

// The steppers' timings of the step just made, summed.
BkStepperBase::Timings sumTimings(const BkFrame::StepperArray& steppers)
{
    BkStepperBase::Timings total;
    for (const BkStepperBase* s : steppers) {
        total += s->getTimings();
    }
    return total;
}

} // namespace

// --- singleton -------------------------------------------------------------------------

BkFrame* BkFrame::instance()
{
    if (!s_BkFrame) {
        BkFrame* frame = new BkFrame();
        if (!frame) {
            BkFatalError(0, "BkFrame::instance: out of memory\n");
            abort();
        }
        // Published before the plug-in steppers are made, so that their factories
        // find the new frame as the current one.
        s_BkFrame = frame;
        BkPluginSystem::addToBkFrame(
            BkPluginSystem::BkPluginStepperFactoryRegistry::instance().getRegisteredFactories());
    }
    return s_BkFrame;
}

void BkFrame::release() { delete s_BkFrame; }

BkFrame::BkFrame()
    : mReleasing(false), mInternalIDStart(1), mStepperOption(BkFrameStepperOption::sBkFrameStepperOption),
      mTimeStep(1.0 / 60.0), mMinTimeStep(kDefaultMinTimeStep), mMaxTimeStep(kDefaultMaxTimeStep),
      mTimeStepDelta(kDefaultTimeStepDelta), mAutomaticTimeStep(false), mTimer(nullptr), mAbsTimer(nullptr),
      mAbsStepTime(0), mMaxThreadCount(1), mThreadPool(nullptr), mEnableMemoryTracking(false),
      mEnableHideFloatingPointException(false), mStepAborted(false), mContinuousCollisionDetection(false),
      mContinuousCollisionDetectionMaxSubStepCount(10)
{
    setName("Frame");
    // Objects made after the frame count from 0 again; the frame itself is not
    // listed, as s_BkFrame is set only once it is built.
    resetBkBaseCounter();
    mStepperOption.resetStepperMode();
    mMaxThreadCount = BkThreadGetCPUCount();
    mTimer = createStartedTimer();
    mAbsTimer = createStartedTimer();
}

BkFrame::~BkFrame()
{
    mReleasing = true;
    // The steppers go in priority order while the frame is still current, so that
    // their objects can report their destruction; one that tries to remove itself
    // finds nothing to remove.
    StepperArray steppers(mSteppers);
    mSteppers.clear();
    mPsStepperArr.clear();
    mUniverseArr.clear();
    for (BkStepperBase* s : steppers) {
        delete s;
    }
    destroyTimer(mAbsTimer);
    if (s_BkFrame == this) {
        s_BkFrame = nullptr;
    }
    destroyTimer(mTimer);
    if (mThreadPool) {
        mThreadPool->~BkThreadPool();
        BkMemory::destroy(mThreadPool);
        mThreadPool = nullptr;
    }
}

const IDVector& BkFrame::getIDVector()
{
    static const IDVector ids = makeIDVector(kBkFrame_ID, &BkBase::getIDVector());
    return ids;
}

bool BkFrame::isOfExactClassType(int inType) const { return inType == kBkFrame_ID; }

bool BkFrame::isOfClassType(int inType) const { return containsClassID(getIDVector(), inType); }

// --- steppers --------------------------------------------------------------------------

void BkFrame::addStepper(BkStepperBase* stepper)
{
    if (!stepper || hasStepper(stepper)) {
        return;
    }
    mSteppers.push_back(stepper);
    if (dynamic_cast<BkUniverse*>(stepper)) {
        mUniverseArr.addUnique(stepper);
    }
    sortByPriority(mSteppers);
}

bool BkFrame::removeStepper(BkStepperBase* stepper)
{
    mUniverseArr.eraseOnce(stepper);
    return mSteppers.eraseOnce(stepper);
}

bool BkFrame::hasStepper(BkStepperBase* stepper) const { return contains(mSteppers, stepper); }

BkStepperBase* BkFrame::getStepper(int index) const { return stepperAt(mSteppers, index); }

// --- universes --------------------------------------------------------------------------

namespace {

// Every observer of a copy of the set, so that an observer may register or
// unregister observers while it is told.
template <typename Notify> void notifyObservers(const SortedVector<BkFrame::Observer*>& observers, Notify notify)
{
    const SortedVector<BkFrame::Observer*> copy(observers);
    for (BkFrame::Observer* observer : copy) {
        BkAssert(observer != nullptr, "observer != __null");
        if (observer) {
            notify(*observer);
        }
    }
}

} // namespace

void BkFrame::addUniverse(BkUniverse* universe)
{
    BkAssert(universe != nullptr, "pBkUniverse != __null");
    if (!universe) {
        return;
    }
    notifyObservers(mObservers, [universe](Observer& o) { o.universeAboutToBeAdded(*universe); });
    addStepper(universe);
    notifyObservers(mObservers, [universe](Observer& o) { o.universeAdded(*universe); });
}

bool BkFrame::removeUniverse(BkUniverse* universe)
{
    BkAssert(universe != nullptr, "pBkUniverse != __null");
    if (!universe) {
        return false;
    }
    notifyObservers(mObservers, [universe](Observer& o) { o.universeAboutToBeRemoved(*universe); });
    const bool removed = removeStepper(universe);
    notifyObservers(mObservers, [universe](Observer& o) { o.universeRemoved(*universe); });
    return removed;
}

BkUniverse& BkFrame::getUniverse() const
{
    if (mUniverseArr.empty()) {
        // The frame is logically unchanged: the universe it hands out is made on first use.
        const_cast<BkFrame*>(this)->addUniverse(new BkUniverse(2000, 10000, nullptr));
    }
    return *getUniverse(0);
}

BkUniverse* BkFrame::getUniverse(int index) const
{
    // Only universes enter that list.
    return static_cast<BkUniverse*>(stepperAt(mUniverseArr, index));
}

void BkFrame::addPsStepper(BkStepperBase* stepper)
{
    if (!stepper) {
        return;
    }
    mPsStepperArr.addUnique(stepper);
    addStepper(stepper);
}

bool BkFrame::removePsStepper(BkStepperBase* stepper)
{
    mPsStepperArr.eraseOnce(stepper);
    return removeStepper(stepper);
}

BkStepperBase* BkFrame::getPsStepper(int index) const { return stepperAt(mPsStepperArr, index); }

void BkFrame::registerObserver(Observer* observer)
{
    if (observer) {
        mObservers.insert(observer);
    }
}

void BkFrame::unregisterObserver(Observer* observer)
{
    if (observer) {
        mObservers.erase(observer);
    }
}

// --- live objects ------------------------------------------------------------------------

void BkFrame::addBkBaseInstance(BkBase* object)
{
    if (mEnableMemoryTracking && !isBkBaseValid(object)) {
        mBkBaseList.push_back(object);
    }
}

bool BkFrame::removeBkBaseInstance(BkBase* object)
{
    if (!mEnableMemoryTracking) {
        return false;
    }
    return mBkBaseList.eraseOnce(object);
}

bool BkFrame::isBkBaseValid(const BkBase* object) const
{
    return std::find(mBkBaseList.begin(), mBkBaseList.end(), object) != mBkBaseList.end();
}

// --- other services ----------------------------------------------------------------------

int BkFrame::getNewInternalID(int count)
{
    const int id = mInternalIDStart;
    mInternalIDStart += count;
    return id;
}

BkThreadPool* BkFrame::getThreadPool() const
{
    if (!mThreadPool) {
        void* block = BkMemory::create(sizeof(BkThreadPool));
        if (!block) {
            // Callers keep the pool for later steps and never test it for null.
            BkFatalError(0, "BkFrame::getThreadPool: out of memory\n");
            abort();
        }
        // A negative count would wrap to billions of threads; it makes none.
        const unsigned int threads = mMaxThreadCount > 0 ? static_cast<unsigned int>(mMaxThreadCount) : 0u;
        mThreadPool = new (block) BkThreadPool(threads);
    }
    return mThreadPool;
}

void BkFrame::setWarningLevel(int level) { setBkWarningLevel(level); }

void BkFrame::crash() { abort(); }

// --- time step and continuous collision ----------------------------------------------------

void BkFrame::setTimeStep(BkReal timeStep)
{
    // A negative step asks for the automatic one; a NaN or an infinite step is no step.
    if (std::isnan(timeStep) || timeStep == INFINITY) {
        BkWarning(0, "BkFrame::setTimeStep: time step %g is refused.\n", timeStep);
        return;
    }
    if (timeStep >= 0) {
        mTimeStep = timeStep;
    } else {
        setAutomaticTimeStep(true, kDefaultMinTimeStep, kDefaultMaxTimeStep, kDefaultTimeStepDelta);
    }
}

void BkFrame::setAutomaticTimeStep(bool on, BkReal minTimeStep, BkReal maxTimeStep, BkReal filterFactor)
{
    mAutomaticTimeStep = on;
    mMinTimeStep = minTimeStep;
    mMaxTimeStep = maxTimeStep;
    mTimeStepDelta = filterFactor < 0 || filterFactor > 1 ? kFallbackTimeStepDelta : filterFactor;
    if (on) {
        mTimeStep = minTimeStep;
    }
}

void BkFrame::setContinuousCollisionDetectionMaxSubStepCount(unsigned int count)
{
    if (count < 2) {
        BkWarning(0, "BkFrame::setContinuousCollisionDetectionMaxSubStepCount: cound >= 2");
    }
    mContinuousCollisionDetectionMaxSubStepCount = count;
}

// --- clocks --------------------------------------------------------------------------------

BkReal BkFrame::getTime() const { return mTimer ? mTimer->getTime() : 0; }

BkReal BkFrame::getAbsoluteTime() const { return mAbsTimer ? mAbsTimer->getTime() : 0; }

// --- phase functions -------------------------------------------------------------------------

void BkFrame::doStepperPreStep()
{
    for (BkStepperBase* s : mSteppers) {
        s->preUpdate();
    }
}

void BkFrame::doStepperDetectCollisions(BkReal dt)
{
    if (mStepAborted || !mStepperOption.getUpdateActionCollision()) {
        return;
    }
    for (BkStepperBase* s : mSteppers) {
        s->detectCollisions(dt);
    }
}

void BkFrame::doStepperAdvanceKinematics(BkReal dt)
{
    for (BkStepperBase* s : mSteppers) {
        s->advanceKinematics(dt);
    }
}

void BkFrame::doStepperSolveDynamics(BkReal dt)
{
    if (mTimeStep == 0 || mStepAborted || !mStepperOption.getUpdateActionDynamics()) {
        return;
    }
    mStepperOption.preUpdateForce();
    for (BkStepperBase* s : mSteppers) {
        s->solveDynamics(dt);
    }
    mStepperOption.postUpdateForce();
}

void BkFrame::doStepperRevertDynamics()
{
    for (BkStepperBase* s : mSteppers) {
        s->revertDynamics();
    }
}

void BkFrame::doStepperAdvanceDynamics(BkReal dt)
{
    if (mTimeStep == 0 || mStepAborted || !mStepperOption.getUpdateActionDynamics() ||
        !mStepperOption.getUpdateActionIntegrate()) {
        return;
    }
    for (BkStepperBase* s : mSteppers) {
        s->advanceDynamics(dt);
    }
}

void BkFrame::doStepperPostStep()
{
    for (BkStepperBase* s : mSteppers) {
        s->postUpdate();
    }
}

void BkFrame::restoreExternalForcesForSubstepping()
{
    for (BkStepperBase* s : mSteppers) {
        s->restoreExternalForcesForSubstepping();
    }
}

BkReal BkFrame::getCollisionSafeTime()
{
    BkReal safe = mTimeStep;
    for (BkStepperBase* s : mSteppers) {
        // Classes derived from the universe are not asked.
        if (s->isOfExactClassType(kBkUniverse_ID)) {
            safe = std::min(safe, static_cast<BkUniverse*>(s)->getCollisionSafeTime());
        }
    }
    return safe;
}

// --- the step ----------------------------------------------------------------------------------

void BkFrame::step()
{
    if (mAutomaticTimeStep) {
        // A low-pass filter of the wall-clock time between two steps.
        const BkReal elapsed = mTimer->stop();
        BkReal dt = mTimeStepDelta * mTimeStep + (1 - mTimeStepDelta) * elapsed;
        mTimer->start();
        if (dt > mMaxTimeStep) {
            dt = mMaxTimeStep;
        } else if (dt < mMinTimeStep) {
            dt = mMinTimeStep;
        }
        setTimeStep(dt);
    }
    mAbsStepTime = getAbsoluteTime();
    doStepperPreStep();
    stepUpdate();
    doStepperPostStep();
    mStepperOption.postStep();
    mTimings = sumTimings(mSteppers);
}

void BkFrame::stepUpdate()
{
    mStepAborted = false;
    const BkReal dt0 = mTimeStep;
    const bool automatic = mAutomaticTimeStep;
    BkReal remaining = dt0;

    if (!mContinuousCollisionDetection) {
        doStepperDetectCollisions(dt0);
        doStepperAdvanceKinematics(mTimeStep);
        doStepperSolveDynamics(mTimeStep);
        doStepperAdvanceDynamics(mTimeStep);
    } else {
        const unsigned int maxCuts = mContinuousCollisionDetectionMaxSubStepCount;
        unsigned int pass = 0;
        do {
            if (pass == maxCuts) {
                // The last allowed pass simulates all that remains, so its detection
                // must not look for a time of impact.
                mContinuousCollisionDetection = false;
                doStepperDetectCollisions(mTimeStep);
                mContinuousCollisionDetection = true;
            } else {
                doStepperDetectCollisions(mTimeStep);
            }
            const BkReal safe = getCollisionSafeTime();
            if (safe > 0 && safe < remaining && pass < maxCuts) {
                mStepperOption.timeOfImpactEvent(dt0 - remaining + safe);
                mAutomaticTimeStep = false;
                setTimeStep(safe);
            }
            doStepperAdvanceKinematics(mTimeStep);
            if (pass > 0) {
                restoreExternalForcesForSubstepping();
            }
            doStepperSolveDynamics(mTimeStep);
            doStepperAdvanceDynamics(mTimeStep);
            if (mStepAborted) {
                break;
            }
            // Rounding must not leave a negative rest, which would read as a request
            // for the automatic time step.
            remaining = std::max<BkReal>(0, remaining - mTimeStep);
            ++pass;
            setTimeStep(remaining);
        } while (remaining > kSmallestStepFraction * dt0);
    }

    if (!mStepAborted) {
        restoreTimeStep(dt0, automatic);
    } else if (mStepperOption.getUpdateActionRecovery()) {
        recover(dt0, remaining);
        restoreTimeStep(dt0, automatic);
    } else {
        BkWarning(0, "BkFrame::step: Stability problem detected in stepper mode switched to "
                     "kModeCollisionAndDynamics\n");
        mStepperOption.setStepperMode(BkFrameStepperOption::kModeCollisionAndDynamics);
        restoreTimeStep(dt0, automatic);
    }
}

void BkFrame::recover(BkReal dt0, BkReal remaining)
{
    BkWarning(0, "substepping\n");
    mAutomaticTimeStep = false;
    mStepAborted = false;
    // The kinematics go back by the time of the rejected pass.
    doStepperAdvanceKinematics(-mTimeStep);
    doStepperRevertDynamics();

    const BkFrameStepperOption::StepperModeEnum mode = mStepperOption.getStepperMode();
    mStepperOption.setUpdateActionCheck(false);

    int n = mStepperOption.getRecoverySubstepCount();
    BkReal sub = remaining / n;
    const BkReal smallest = kSmallestStepFraction * dt0;
    if (sub < smallest) {
        n = std::max(1, static_cast<int>(remaining / smallest));
        sub = remaining / n;
    }
    setTimeStep(sub);
    for (int i = 0; i < n; ++i) {
        doStepperDetectCollisions(mTimeStep);
        doStepperAdvanceKinematics(mTimeStep);
        restoreExternalForcesForSubstepping();
        doStepperSolveDynamics(mTimeStep);
        doStepperAdvanceDynamics(mTimeStep);
    }
    // Brings back the actions of the mode of before; a manual mode keeps the checks off.
    mStepperOption.setStepperMode(mode);
}

void BkFrame::restoreTimeStep(BkReal dt0, bool automatic)
{
    if (mTimeStep != dt0 || isnan(mTimeStep) || isnan(dt0)) {
        setTimeStep(dt0);
    }
    mAutomaticTimeStep = automatic;
}

void BkFrame::stepPs()
{
    for (BkStepperBase* s : mPsStepperArr) {
        s->preUpdate();
    }
    for (BkStepperBase* s : mPsStepperArr) {
        s->detectCollisions(mTimeStep);
    }
    for (BkStepperBase* s : mPsStepperArr) {
        s->advanceKinematics(mTimeStep);
    }
    for (BkStepperBase* s : mPsStepperArr) {
        s->solveDynamics(mTimeStep);
    }
    for (BkStepperBase* s : mPsStepperArr) {
        s->advanceDynamics(mTimeStep);
    }
    for (BkStepperBase* s : mPsStepperArr) {
        s->postUpdate();
    }
    mPsTimings = sumTimings(mPsStepperArr);
}

} // namespace Bk
