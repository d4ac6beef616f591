/*
 * Answers the dynamics library's requests to the object layer by passing each one on to the
 * current frame, a part, a constraint or the universe. No state is kept here: the frame is looked
 * up again on each call. Except when a contact material is constructed, a missing frame or object
 * gives a neutral result, such as null, false, -1, a placeholder name or no action.
 */
#include "QodServices.h"

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkFrame.h"
#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkGenericConstraint.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

#include <new>

Bk::BkThreadPool* QodFrameThreadPool()
{
    Bk::BkFrame* frame = Bk::BkFrame::currentInstance();
    return frame ? frame->getThreadPool() : nullptr;
}

bool QodFrameStepAborted()
{
    const Bk::BkFrame* frame = Bk::BkFrame::currentInstance();
    return frame && frame->getStepAborted();
}

void QodFrameUpdateForce(bool pre, QodWorld* w, int start, int end)
{
    Bk::BkFrame* frame = Bk::BkFrame::currentInstance();
    if (!frame)
        return;
    Bk::BkFrameStepperOption& option = frame->getStepperOption();
    if (pre)
        option.preUpdateForce(w, start, end);
    else
        option.postUpdateForce(w, start, end);
}

bool QodFrameHasSliceChecks()
{
    Bk::BkFrame* frame = Bk::BkFrame::currentInstance();
    if (!frame)
        return false;
    Bk::BkFrameStepperOption& option = frame->getStepperOption();
    // Both halves are needed: the check must be switched on and at least one subscriber must be
    // there to receive it.
    return option.getUpdateActionCheck() && option.getCheckSubscriberArray().size() > 0;
}

void QodConstructUntrackedContactMaterial(void* storage)
{
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    // The old setting is put back rather than plain true, so a caller that had tracking off finds
    // it still off afterwards.
    const bool tracking = frame->getEnableMemoryTracking();
    frame->setEnableMemoryTracking(false);
    new (storage) Bk::BkContactMaterial();
    frame->setEnableMemoryTracking(tracking);
}

void QodPartSetGeometriesStatic(Bk::BkPart* part, bool isStatic)
{
    if (!part)
        return;
    for (Bk::BkCollisionGeometry* g : part->getCollisionGeometries())
        if (g)
            g->setStatic(isStatic);
}

const char* QodConstraintOwnerName(const Bk::BkConstraint* owner) { return owner ? owner->getName() : "(unnamed)"; }

void QodGenericConstraintUpdateOwner(Bk::BkGenericConstraint* owner, QoReal h)
{
    if (owner)
        owner->updateKinematic(h);
}

int QodUniverseCouplingGroup(const Bk::BkUniverse* universe)
{
    return universe ? universe->getGlobalCouplingSolverGroup() : -1;
}
