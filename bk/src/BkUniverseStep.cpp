// The universe's step phases and its update and intersect subscribers.

#include "Bk/BkAssembly.h"
#include "Bk/BkAttachment.h"
#include "Bk/BkBridge.h"
#include "Bk/BkDynamicsExtension.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "BkUniverseScratch.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodWorld.h"
#include "QocSpace.h"

namespace Bk {

namespace {

// Runs one piece of the step with the universe's timer and stores its duration in ms.
template <typename Piece> void timePiece(BkTimer& timer, BkReal& milliseconds, Piece piece)
{
    // All pieces share the universe's one timer, so calls must not be nested: an inner reset would
    // wipe the outer measurement. The timer's value is multiplied by 1000, so 0.002 s is stored as
    // 2.
    timer.reset();
    timer.start();
    piece();
    milliseconds = timer.stop() * 1000;
}

// A walk over the list itself. The objects must not change the list; walking by index keeps
// a change from reading past the list's present end.
template <typename Container, typename Visit> void forEachLive(const Container& list, Visit visit)
{
    // The size is read again on every turn, so the walk ends early if the list shrinks, and an
    // object appended meanwhile is visited too.
    for (size_t i = 0; i < list.size(); ++i)
        visit(*(list.begin() + static_cast<std::ptrdiff_t>(i)));
}

// Uses plain iterators, which a change to the list could invalidate; the phases therefore give it
// only a ScratchCopy's list.
template <typename Container, typename Visit> void forEachIn(const Container& list, Visit visit)
{
    for (typename Container::value_type object : list)
        visit(object);
}

} // namespace

// --- phases ------------------------------------------------------------------------------

void BkUniverse::preUpdateImpl()
{
    // The stepping flag is off while the preStep handlers run; detectCollisionsImpl turns it on.
    mStepping = false;
    // Clears last step's timings before the first piece is measured. Doing it later would lose
    // values already stored for this step.
    mUniverseTimings.clear();
    timePiece(mTimer, mUniverseTimings.preStepParts, [this] { forEachLive(mParts, [](BkPart* p) { p->preStep(); }); });
    timePiece(mTimer, mUniverseTimings.preStepAssemblies, [this] {
        // Assemblies and extensions are walked through copies, so their preStep may add or remove
        // objects of their own kind. Parts and attachments are walked live and must leave their
        // lists alone.
        ScratchCopy<AssemblyContainer> copy(mAssemblies, mAssembliesScratch, mAssembliesScratchInUse);
        forEachIn(copy.get(), [](BkAssembly* a) { a->preStep(); });
    });
    timePiece(mTimer, mUniverseTimings.preStepAttachments,
              [this] { forEachLive(mAttachments, [](BkAttachment* a) { a->preStep(); }); });
    timePiece(mTimer, mUniverseTimings.preStepExtensions, [this] {
        ScratchCopy<ExtensionContainer> copy(mExtensions, mExtensionsScratch, mExtensionsScratchInUse);
        forEachIn(copy.get(), [](BkDynamicsExtension* e) { e->preStep(); });
    });
}

// Runs the part of the step up to the solver, in a fixed order: collision rules, the extensions'
// preCollision, broad phase, contact generation, update subscribers, then the step calls of
// assemblies and extensions. Subscribers, assemblies and extensions can thus work with this step's
// contacts.
void BkUniverse::detectCollisionsImpl(BkReal timeStep)
{
    mStepping = true;
    timePiece(mTimer, mUniverseTimings.applyCollisionRules, [this] { stepCollisionRules(); });
    timePiece(mTimer, mUniverseTimings.preCollisionExtensions,
              [this] { forEachLive(mExtensions, [](BkDynamicsExtension* e) { e->preCollision(); }); });
    timePiece(mTimer, mUniverseTimings.collisionDetectionBroadPhase,
              [this, timeStep] { QocSpacePathUpdateAll(mSpace, timeStep); });
    // Must precede updateContacts: the accumulated time is read right after it, and without the
    // reset it would include earlier steps.
    mBridge->resetAccumulatedIntersectSubscriberTime();
    timePiece(mTimer, mUniverseTimings.collisionDetectionContactGeneration,
              [this, timeStep] { mBridge->updateContacts(timeStep); });
    mUniverseTimings.intersectSubscribers = 1000 * mBridge->getAccumulatedIntersectSubscriberTime();
    timePiece(mTimer, mUniverseTimings.updateSubscribers, [this] {
        // Bounds taken before the walk; the walk still stops at the list's present end.
        const size_t count = mUpdateSubscriberList.size();
        // A subscriber added during the walk waits for the next step: with 3 entries and one added
        // by the first, 3 are called. If entries are removed instead, the second condition keeps
        // the index inside the shorter list.
        for (size_t i = 0; i < count && i < mUpdateSubscriberList.size(); ++i)
            mUpdateSubscriberList[i]->update(this);
    });
    timePiece(mTimer, mUniverseTimings.stepAssemblies,
              [this] { forEachLive(mAssemblies, [](BkAssembly* a) { a->step(); }); });
    timePiece(mTimer, mUniverseTimings.stepExtensions,
              [this] { forEachLive(mExtensions, [](BkDynamicsExtension* e) { e->step(); }); });
}

void BkUniverse::advanceKinematicsImpl(BkReal timeStep)
{
    mStepping = true;
    timePiece(mTimer, mUniverseTimings.advanceKinematics,
              [this, timeStep] { QodWorldUpdateKinematicConstraint(mWorld, timeStep); });
}

void BkUniverse::solveDynamicsImpl(BkReal timeStep)
{
    mStepping = true;
    timePiece(mTimer, mUniverseTimings.solveDynamics, [this, timeStep] {
        mWorld->safe_step = 0;
        QodWorldStep(mWorld, timeStep);
    });
}

void BkUniverse::advanceDynamicsImpl(BkReal timeStep)
{
    // Not passed on: the world integrates with the step of its last solve, which it holds
    // in QodWorldParams::timeStep (see QodWorld.h).
    (void)timeStep;
    mStepping = true;
    timePiece(mTimer, mUniverseTimings.integrate, [this] { QodWorldIntegrate(mWorld); });
    // The stepping flag, on since collision detection, is dropped once the bodies are integrated.
    mStepping = false;
}

// Closes the step with the postStep calls. Only the extensions are walked through a copy here;
// parts and assemblies are walked live and must not change their lists.
void BkUniverse::postUpdateImpl()
{
    mStepping = false;
    timePiece(mTimer, mUniverseTimings.postStepParts,
              [this] { forEachLive(mParts, [](BkPart* p) { p->postStep(); }); });
    timePiece(mTimer, mUniverseTimings.postStepAssemblies,
              [this] { forEachLive(mAssemblies, [](BkAssembly* a) { a->postStep(); }); });
    timePiece(mTimer, mUniverseTimings.postStepExtensions, [this] {
        ScratchCopy<ExtensionContainer> copy(mExtensions, mExtensionsScratch, mExtensionsScratchInUse);
        forEachIn(copy.get(), [](BkDynamicsExtension* e) { e->postStep(); });
    });
    mBridge->postUpdate();
    // Cleared last, so that the handlers and the bridge above still find the flag set during the
    // first step's postUpdateImpl.
    mFirstStep = false;
}

// Resets the forces on every dynamic body and the dynamics of every enabled constraint. It does
// not itself move bodies back or bring back user forces; the latter is what
// restoreExternalForcesForSubstepping is for.
void BkUniverse::revertDynamicsImpl()
{
    for (DynamicPartIterator it = dynamicPartBegin(); it != dynamicPartEnd(); ++it) {
        // The iterator can yield null, so the part is tested before its body is used.
        if (BkPart* part = *it)
            QodBodyResetForces(part->getQodBody());
    }
    // The record itself, not its owner: a record put straight into the world has none.
    for (EnabledConstraintsIterator it = enabledConstraintsBegin(); it != enabledConstraintsEnd(); ++it)
        QodConstraintResetDynamics(it.mConstraint);
}

void BkUniverse::restoreExternalForcesForSubstepping()
{
    for (DynamicPartIterator it = dynamicPartBegin(); it != dynamicPartEnd(); ++it) {
        if (BkPart* part = *it)
            QodBodyRestoreUserForces(part->getQodBody());
    }
}

// --- update subscribers ------------------------------------------------------------------

void BkUniverse::addUpdateSubscriber(UpdateSubscriber* sub)
{
    // The step calls through every entry.
    if (!sub) {
        BkWarning(0, "BkUniverse::addUpdateSubscriber: a null update subscriber is refused.\n");
        return;
    }
    // Duplicates are not filtered: a subscriber added twice has two entries and is updated twice
    // per step.
    mUpdateSubscriberList.push_back(sub);
}

void BkUniverse::removeUpdateSubscriber(UpdateSubscriber* sub) { mUpdateSubscriberList.eraseOnce(sub); }

bool BkUniverse::containsUpdateSubscriber(UpdateSubscriber* sub) const
{
    for (size_t i = 0; i < mUpdateSubscriberList.size(); ++i) {
        if (mUpdateSubscriberList[i] == sub)
            return true;
    }
    return false;
}

BkUniverse::UpdateSubscriber* BkUniverse::getUpdateSubscriber(int i) const
{
    // An index at or past the end gives null instead of an error, so a caller can count up until
    // it gets null.
    if (i >= getUpdateSubscriberCount())
        return nullptr;
    // A negative index is the array's range error.
    return mUpdateSubscriberList[static_cast<size_t>(i)];
}

// --- intersect subscribers ---------------------------------------------------------------

void BkUniverse::addIntersectSubscriber(ResponseType responseID1, ResponseType responseID2, eIntersectEventType eventID,
                                        IntersectSubscriber* inSub, unsigned int priority)
{
    // The bridge holds these registrations, and the universe passes the arguments on unchanged.
    // Removal and the priority query take the same pair of response ids, event and subscriber.
    mBridge->addIntersectSubscriber(responseID1, responseID2, eventID, inSub, priority);
}

bool BkUniverse::removeIntersectSubscriber(ResponseType responseID1, ResponseType responseID2,
                                           eIntersectEventType eventID, const IntersectSubscriber* inSub)
{
    return mBridge->removeIntersectSubscriber(responseID1, responseID2, eventID, inSub);
}

int BkUniverse::getIntersectSubscriberPriority(ResponseType responseID1, ResponseType responseID2,
                                               eIntersectEventType eventID, const IntersectSubscriber* inSub) const
{
    return static_cast<int>(mBridge->getIntersectSubscriberPriority(responseID1, responseID2, eventID, inSub));
}

} // namespace Bk
