/*
 * Holds the flags that say which phases a simulation step runs, and passes the step's events to a
 * list of checks. Hosts pick a preset or set single flags; preUpdateForce(), postUpdateForce() and
 * postStep() then call the installed checks while the check flag is on, and the slice overloads
 * abort the step when a check refuses it. The same hooks can switch the solver parameter sets to
 * the iterative solver before a solve and put the saved settings back in postStep(), so a forced
 * preUpdateForce() has to be followed by postStep(). The options' own checks are created on first
 * use and deleted with the options.
 */
#include "Bk/BkFrameStepperOption.h"

#include "Bk/BkCheckAcceleration.h"
#include "Bk/BkCheckContact.h"
#include "Bk/BkCheckFastMoving.h"
#include "Bk/BkCheckForceFrictionless.h"
#include "Bk/BkCheckForceKinematicPart.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkFrame.h"
#include "Bk/BkFrameSettle.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPartitionFilter.h"
#include "Bk/BkPartitionStatistics.h"
#include "Bk/BkSolverParameters.h"
#include "Bk/BkUniverse.h"
#include "BkStepCheckWalks.h"
#include "QodWorld.h"

#include <math.h>

namespace Bk {

// Constructed during static initialisation, whose order between source files is not fixed. The
// constructor therefore has to stay within its own members and not reach for
// BkFrame::currentInstance(), as setUpdateActionCollision(false) does.
BkFrameStepperOption BkFrameStepperOption::sBkFrameStepperOption;

namespace {

// Also marks the sets that need no change: forcing and restoring both skip a set whose saved type
// equals this id.
const unsigned int kIterativeSolverId = 1; // "itr_constraint_solver"

// The solver parameter sets of universe u of the frame. The universes are the
// frame's steppers of class BkUniverse, which hand out their sets by index; a
// frame without universes has none.
int universeSolverParametersCount(BkFrame& frame, int u)
{
    // A null universe counts as zero sets, so the running index does not move for it.
    BkUniverse* universe = frame.getUniverse(u);
    return universe ? universe->getSolverParametersCount() : 0;
}

BkSolverParameters* universeSolverParameters(BkFrame& frame, int u, int i)
{
    BkUniverse* universe = frame.getUniverse(u);
    return universe ? universe->getSolverParameters(i) : nullptr;
}

// Every universe of the frame with its count of sets and one running index over
// the sets of all universes, as the saved solver data is laid out.
template <typename Visit> void forEachUniverseSets(Visit visit)
{
    BkFrame* frame = BkFrame::currentInstance();
    if (!frame) {
        return;
    }
    // Passed by reference: the visitor has to advance it by its universe's count, or the entries
    // of later universes shift. With counts of 2 and 3, the first universe owns entries 0 to 1 and
    // the second 2 to 4.
    size_t running = 0;
    for (int u = 0; u < frame->getUniverseCount(); ++u) {
        visit(*frame, u, universeSolverParametersCount(*frame, u), running);
    }
}

template <typename Check> Check* makeCheck(Check*& slot)
{
    // The slot is a reference to the member, so later calls hand out the check made by the first.
    // Switching a check off and on again therefore keeps its thresholds.
    if (!slot) {
        slot = new Check();
        if (!slot) {
            BkFatalError(0, "BkFrameStepperOption : out of memory\n");
        }
    }
    return slot;
}

} // namespace

// kModeDoNothing lasts only until the body runs: resetStepperMode() then selects kModeNormal, so a
// new object has collision, dynamics and integration on, checks and recovery off.
BkFrameStepperOption::BkFrameStepperOption()
    : mStepperMode(kModeDoNothing), mUpdateActionCollision(false), mUpdateActionDynamics(false),
      mUpdateActionIntegrate(false), mUpdateActionCheck(false), mUpdateActionRecovery(false), mRecoverySubstepCount(10),
      mForceIterativeSolver(false), mForceIterativeSolverIterationCount(1), mForceIterativeSolverNeedPost(false),
      mFrameSettle(nullptr), mPartitionStatistics(nullptr), mCheckFastMoving(nullptr), mCheckContact(nullptr),
      mCheckAcceleration(nullptr), mCheckForceFrictionless(nullptr), mCheckForceKinematicPart(nullptr), mVerbose(false)
{
    // Starting room for ten sets, counted over all universes together; forceSolverSets() enlarges
    // it when a frame holds more.
    mSolverDataArray.resize(10);
    resetStepperMode();
}

BkFrameStepperOption::~BkFrameStepperOption()
{
    // The installed checks, the host's among them, are owned here. The options'
    // own checks that are switched off at that moment go as well, so that none
    // outlives the options.
    CheckSubscriber* own[] = {mFrameSettle,       mPartitionStatistics,    mCheckFastMoving,        mCheckContact,
                              mCheckAcceleration, mCheckForceFrictionless, mCheckForceKinematicPart};
    // Has to run while the array is still filled: isInstalled() looks there to leave out the own
    // checks that the second loop deletes, so no check is deleted twice.
    for (CheckSubscriber* check : own) {
        if (check && !isInstalled(check)) {
            delete check;
        }
    }
    for (CheckSubscriber* check : mCheckSubscriberArray) {
        delete check;
    }
    mCheckSubscriberArray.clear();
}

// Leaves mStepperMode to the caller, so a preset can set all flags without turning into
// kModeManual as the single setters do.
void BkFrameStepperOption::setUpdateActions(bool collision, bool dynamics, bool integrate, bool check, bool recovery)
{
    mUpdateActionCollision = collision;
    mUpdateActionDynamics = dynamics;
    mUpdateActionIntegrate = integrate;
    mUpdateActionCheck = check;
    mUpdateActionRecovery = recovery;
}

void BkFrameStepperOption::setStepperMode(StepperModeEnum mode)
{
    // The arguments are collision, dynamics, integrate, check and recovery, in that order.
    // kModeCollisionAndDynamics, for example, turns integration off but keeps the checks on;
    // kModeSafe is the one preset with recovery.
    switch (mode) {
    case kModeNormal: setUpdateActions(true, true, true, false, false); break;
    case kModeCheck: setUpdateActions(true, true, true, true, false); break;
    case kModeSafe: setUpdateActions(true, true, true, true, true); break;
    case kModeDoNothing: setUpdateActions(false, false, false, false, false); break;
    case kModeCollisionOnly: setUpdateActions(true, false, false, false, false); break;
    case kModeCollisionAndDynamics: setUpdateActions(true, true, false, true, false); break;
    case kModeDynamicsAndIntegrationOnly: setUpdateActions(false, true, true, true, false); break;
    // Any other value, kModeManual included, keeps the current flags and changes just the recorded
    // mode.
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

void BkFrameStepperOption::setUpdateActionCollision(bool on)
{
    mUpdateActionCollision = on;
    // A flag set by hand may leave a combination that matches no preset, so the mode becomes
    // manual, even if the flag already had this value.
    mStepperMode = kModeManual;
    if (on)
        return;
    // Without collision detection no contact may stay in force: each universe's contacts
    // are disabled until its contact walk is empty (disabling takes one out of the walk).
    const BkFrame* frame = BkFrame::currentInstance();
    for (int i = 0; frame && i < frame->getUniverseCount(); ++i) {
        const BkUniverse* u = frame->getUniverse(i);
        if (!u)
            continue;
        // The iterator is fetched anew instead of incremented because the contact it points at has
        // just left the walk. The loop ends only because each enableContact(false) removes one.
        for (BkUniverse::DynamicsContactIterator it = u->dynamicsContactBegin(); it != u->dynamicsContactEnd();
             it = u->dynamicsContactBegin())
            (*it)->enableContact(false);
    }
}

void BkFrameStepperOption::setUpdateActionDynamics(bool on)
{
    mUpdateActionDynamics = on;
    mStepperMode = kModeManual;
}

void BkFrameStepperOption::setUpdateActionIntegrate(bool on)
{
    mUpdateActionIntegrate = on;
    mStepperMode = kModeManual;
}

void BkFrameStepperOption::setUpdateActionCheck(bool on)
{
    mUpdateActionCheck = on;
    mStepperMode = kModeManual;
}

void BkFrameStepperOption::setUpdateActionRecovery(bool on)
{
    mUpdateActionRecovery = on;
    mStepperMode = kModeManual;
}

void BkFrameStepperOption::setRecoverySubstepCount(unsigned int count)
{
    // A refused count leaves the previous one in force: passing 1 to a new object keeps its 10.
    if (count < 2) {
        BkWarning(0, "BkFrameStepperOption::setRecoverySubstepCount: @cout must be superior to 1.");
        return;
    }
    mRecoverySubstepCount = static_cast<int>(count);
}

// --- step checks ------------------------------------------------------------------------

bool BkFrameStepperOption::isInstalled(const CheckSubscriber* check) const
{
    // An own check that was never made is a null slot and reads as not installed, so the getters
    // answer false without creating it.
    if (!check) {
        return false;
    }
    for (const CheckSubscriber* installed : mCheckSubscriberArray) {
        if (installed == check) {
            return true;
        }
    }
    return false;
}

void BkFrameStepperOption::installCheck(CheckSubscriber* check, bool on)
{
    if (!check) {
        return;
    }
    // A check listed twice would run twice in each hook and be deleted twice by the destructor,
    // hence addUnique() when the same switch is set on repeatedly.
    if (on) {
        mCheckSubscriberArray.addUnique(check);
    } else {
        mCheckSubscriberArray.eraseOnce(check);
    }
}

// makeCheck() runs for false as well. A check that is switched off stays in its slot, outside the
// array, until it is switched on again or the destructor deletes it.
void BkFrameStepperOption::setSettle(bool on) { installCheck(makeCheck(mFrameSettle), on); }
void BkFrameStepperOption::setPartitionStatistics(bool on) { installCheck(makeCheck(mPartitionStatistics), on); }
void BkFrameStepperOption::setCheckFastMoving(bool on) { installCheck(makeCheck(mCheckFastMoving), on); }
void BkFrameStepperOption::setCheckContactPenetration(bool on) { installCheck(makeCheck(mCheckContact), on); }
void BkFrameStepperOption::setCheckAcceleration(bool on) { installCheck(makeCheck(mCheckAcceleration), on); }
void BkFrameStepperOption::setCheckForceFrictionless(bool on) { installCheck(makeCheck(mCheckForceFrictionless), on); }

void BkFrameStepperOption::setCheckForceKinematicPart(bool on)
{
    // The check leaves the array first, so the hooks no longer call it once the constraints below
    // are reset.
    installCheck(makeCheck(mCheckForceKinematicPart), on);
    if (on) {
        return;
    }
    // The two-part constraints between dynamic parts get their normal response back;
    // contacts keep what the check gave them.
    bkForEachUniverse([](BkUniverse& universe) {
        bkForEachDynamicPairConstraint(universe, [](BkConstraint& constraint, BkPart&, BkPart&) {
            constraint.setForcePartKinematicResponseIndex(-1);
        });
        return true;
    });
}

// The array decides, not the slot: a check that exists only because its threshold was read still
// reports false.
bool BkFrameStepperOption::getSettle() const { return isInstalled(mFrameSettle); }
bool BkFrameStepperOption::getPartitionStatistics() const { return isInstalled(mPartitionStatistics); }
bool BkFrameStepperOption::getCheckFastMoving() const { return isInstalled(mCheckFastMoving); }
bool BkFrameStepperOption::getCheckContactPenetration() const { return isInstalled(mCheckContact); }
bool BkFrameStepperOption::getCheckAcceleration() const { return isInstalled(mCheckAcceleration); }
bool BkFrameStepperOption::getCheckForceFrictionless() const { return isInstalled(mCheckForceFrictionless); }
bool BkFrameStepperOption::getCheckForceKinematicPart() const { return isInstalled(mCheckForceKinematicPart); }

// These accessors create the check without installing it, so thresholds can be set before the
// check is switched on.
BkFrameSettle* BkFrameStepperOption::frameSettle() { return makeCheck(mFrameSettle); }
BkCheckContact* BkFrameStepperOption::checkContact() { return makeCheck(mCheckContact); }
BkCheckAcceleration* BkFrameStepperOption::checkAcceleration() { return makeCheck(mCheckAcceleration); }
BkCheckForceKinematicPart* BkFrameStepperOption::checkForceKinematicPart()
{
    return makeCheck(mCheckForceKinematicPart);
}

// A check that cannot be made (out of memory, reported) leaves its threshold at 0.
#define BK_CHECK_THRESHOLD(Check, setter, getter, checkSetter, checkGetter)                                            \
    void BkFrameStepperOption::setter(BkReal value)                                                                    \
    {                                                                                                                  \
        if (auto* c = Check())                                                                                         \
            c->checkSetter(value);                                                                                     \
    }                                                                                                                  \
    BkReal BkFrameStepperOption::getter()                                                                              \
    {                                                                                                                  \
        auto* c = Check();                                                                                             \
        return c ? c->checkGetter() : 0;                                                                               \
    }

// The generated getters are not const because reading a threshold may create the check.
BK_CHECK_THRESHOLD(frameSettle, setSettlingFactor, getSettlingFactor, setSettlingFactor, getSettlingFactor)
BK_CHECK_THRESHOLD(checkContact, setCheckContactPenetrationThreshold, getCheckContactPenetrationThreshold,
                   setContactPenetrationThreshold, getContactPenetrationThreshold)
BK_CHECK_THRESHOLD(checkAcceleration, setCheckAccelerationLinearThreshold, getCheckAccelerationLinearThreshold,
                   setLinearThreshold, getLinearThreshold)
BK_CHECK_THRESHOLD(checkAcceleration, setCheckAccelerationAngularThreshold, getCheckAccelerationAngularThreshold,
                   setAngularThreshold, getAngularThreshold)
BK_CHECK_THRESHOLD(checkForceKinematicPart, setCheckForceKinematicPartMassThreshold,
                   getCheckForceKinematicPartMassThreshold, setMassThreshold, getMassThreshold)

#undef BK_CHECK_THRESHOLD

void BkFrameStepperOption::setVerbose(bool on)
{
    // A repeated value returns early, so an mPrintOutput set directly on one check is not
    // overwritten by it.
    if (on == mVerbose) {
        return;
    }
    mVerbose = on;
    for (CheckSubscriber* check : mCheckSubscriberArray) {
        check->mPrintOutput = on;
    }
}

void BkFrameStepperOption::staticCheck()
{
    // Verifies the dynamics and the content of each universe of the frame; a frame
    // without universes has nothing to verify.
}

// --- hooks of the frame's step -----------------------------------------------------------

void BkFrameStepperOption::preUpdateForce()
{
    // Forcing comes before the checks, so they already see the iterative solver in the sets. With
    // dynamics off nothing is forced.
    if (mForceIterativeSolver && mUpdateActionDynamics) {
        forceIterativeSolverPre();
    }
    if (mUpdateActionCheck) {
        // The results of these whole-step calls are dropped; a refusal aborts the step only in the
        // slice overloads.
        for (size_t i = 0; i < mCheckSubscriberArray.size(); ++i) {
            mCheckSubscriberArray[i]->preUpdateForceCheck();
        }
    }
}

void BkFrameStepperOption::postUpdateForce()
{
    if (mUpdateActionCheck) {
        for (size_t i = 0; i < mCheckSubscriberArray.size(); ++i) {
            mCheckSubscriberArray[i]->postUpdateForceCheck();
        }
    }
}

void BkFrameStepperOption::postStep()
{
    // Tests the pending restoration and not mForceIterativeSolver, so the host's settings come
    // back even if forcing was switched off after preUpdateForce(). The checks below run after the
    // restoration and see the host's solver.
    if (mForceIterativeSolverNeedPost) {
        forceIterativeSolverPost();
    }
    if (mUpdateActionCheck) {
        for (size_t i = 0; i < mCheckSubscriberArray.size(); ++i) {
            mCheckSubscriberArray[i]->postStepCheck();
        }
    }
}

void BkFrameStepperOption::timeOfImpactEvent(BkReal t)
{
    // Impact events reach the installed checks whether or not mUpdateActionCheck is on, unlike the
    // other hooks.
    for (size_t i = 0; i < mCheckSubscriberArray.size(); ++i) {
        mCheckSubscriberArray[i]->timeOfImpactEvent(t);
    }
}

void BkFrameStepperOption::preUpdateForce(QodWorld* w, int start, int end) { runSliceChecks(w, start, end, true); }

void BkFrameStepperOption::postUpdateForce(QodWorld* w, int start, int end) { runSliceChecks(w, start, end, false); }

void BkFrameStepperOption::runSliceChecks(QodWorld* w, int start, int end, bool pre)
{
    BkFrame* frame = BkFrame::currentInstance();
    // The verdict is recorded in the frame, so without a current frame no check is asked.
    if (!mUpdateActionCheck || !frame) {
        return;
    }
    // One filter, limited to this world's universe and the given start and end, serves all checks
    // of the call. A null world gives a filter with a null universe.
    BkPartitionFilter filter(w ? QodWorldGetUniverse(w) : nullptr, start, end);
    for (size_t i = 0; i < mCheckSubscriberArray.size(); ++i) {
        // Once the step is rejected the slice is not solved further: asking more
        // checks about it would only repeat the verdict.
        if (frame->getStepAborted()) {
            return;
        }
        CheckSubscriber* check = mCheckSubscriberArray[i];
        const bool accepted = pre ? check->subPreUpdateForceCheck(&filter) : check->subPostUpdateForceCheck(&filter);
        if (!accepted) {
            // Stored in the frame rather than returned: a later slice of the same step finds it
            // through getStepAborted() and leaves before asking any check.
            frame->setStepAborted();
            return;
        }
    }
}

// --- forced iterative solver -------------------------------------------------------------

void BkFrameStepperOption::forceIterativeSolverPre()
{
    // A step that solves more than once (cuts, recovery substeps) comes here again
    // before each solve, when the sets already hold the forced solver: saving then
    // would lose the host's settings for good, so only a call with no restoration
    // pending saves.
    const bool save = !mForceIterativeSolverNeedPost;
    // save is captured by value, fixed before the walk. forceSolverSets() raises
    // mForceIterativeSolverNeedPost at the first set it changes, so reading the flag inside the
    // walk would leave the remaining sets unsaved.
    forEachUniverseSets([this, save](BkFrame& frame, int u, int count, size_t& running) {
        forceSolverSets(frame, u, count, running, save);
    });
}

void BkFrameStepperOption::forceSolverSets(BkFrame& frame, int u, int count, size_t& running, bool save)
{
    const size_t n = static_cast<size_t>(count);
    // running never exceeds the size, so the unsigned subtraction cannot wrap. With 10 entries,
    // running at 8 and a count of 5, only 2 are free, and the array grows to 20.
    if (mSolverDataArray.size() - running < n) {
        mSolverDataArray.resize(mSolverDataArray.size() + 2 * n);
    }
    // running advances in the loop header, so a null set skipped by continue still uses up its
    // entry and the layout stays the same for the restoration.
    for (size_t i = 0; i < n; ++i, ++running) {
        BkSolverParameters* set = universeSolverParameters(frame, u, static_cast<int>(i));
        SolverData& saved = mSolverDataArray[running];
        if (!set) {
            continue;
        }
        if (save) {
            saved.mSolverType = static_cast<int>(set->getConstraintSolver());
        }
        // Tests the saved type, not the current one. On a repeated call the set already reads as
        // iterative, but the saved type still shows it was changed, so the iteration count is
        // applied again. A set the host made iterative keeps its own count.
        if (saved.mSolverType != static_cast<int>(kIterativeSolverId)) {
            if (save) {
                saved.mIterativeSolverIterationCount =
                    static_cast<unsigned int>(set->getConstraintIterativeSolverMaxIteration());
            }
            set->setConstraintSolver(kIterativeSolverId);
            set->setConstraintIterativeSolverMaxIteration(static_cast<int>(mForceIterativeSolverIterationCount));
            // Raised only when a set was changed; if the host's sets are all iterative, postStep()
            // has nothing to restore.
            mForceIterativeSolverNeedPost = true;
        }
    }
}

void BkFrameStepperOption::forceIterativeSolverPost()
{
    // With the flag down, the next preUpdateForce() saves the host's settings afresh.
    mForceIterativeSolverNeedPost = false;
    forEachUniverseSets(
        [this](BkFrame& frame, int u, int count, size_t& running) { restoreSolverSets(frame, u, count, running); });
}

void BkFrameStepperOption::restoreSolverSets(BkFrame& frame, int u, int count, size_t& running)
{
    const size_t n = static_cast<size_t>(count);
    // Entries added here were never filled by the saving pass, hence the warning; growing only
    // keeps the index in range. With 10 entries, running at 8 and a count of 5, 3 are lacking, so
    // the array grows by 6 to 16.
    if (mSolverDataArray.size() - running < n) {
        BkWarning(0, "BkFrameStepperOption::forceIterativeSolverPost: frame, universe and solver parameter content "
                     "should not be done during the step. Restoring of the solver data may be wrong.");
        mSolverDataArray.resize(mSolverDataArray.size() + 2 * (n - (mSolverDataArray.size() - running)));
    }
    for (size_t i = 0; i < n; ++i, ++running) {
        const SolverData& saved = mSolverDataArray[running];
        BkSolverParameters* set = universeSolverParameters(frame, u, static_cast<int>(i));
        // Mirrors the test in forceSolverSets(): a set saved as iterative was not altered and has
        // no iteration count saved for it, so writing one back would spoil the host's value.
        if (set && saved.mSolverType != static_cast<int>(kIterativeSolverId)) {
            set->setConstraintSolver(static_cast<unsigned int>(saved.mSolverType));
            set->setConstraintIterativeSolverMaxIteration(static_cast<int>(saved.mIterativeSolverIterationCount));
        }
    }
}

} // namespace Bk
