/*
 * Passes the collision layer's questions on to object-layer classes and hands back plain pointers,
 * flags or the collision layer's own enum. The functions keep no state here and do not call one
 * another.
 */
#include "frame/QocServices.h"

#include "Bk/BkBridge.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkFrame.h"
#include "Bk/BkIntersectFilter.h"
#include "Bk/BkLineSegIntersectSub.h"

bool QocFrameThreads(Bk::BkThreadPool** pool, int* maxThreads)
{
    Bk::BkFrame* frame = Bk::BkFrame::currentInstance();
    // Neither output is written on this path, so callers must check the return value before
    // reading them.
    if (!frame)
        return false;
    *maxThreads = frame->getMaxThreadCount();
    *pool = frame->getThreadPool();
    return true;
}

QocModel* QocMassModelOf(const Bk::BkCollisionGeometry* cg)
{
    QocModel* m = cg ? cg->getQocModel() : nullptr;
    // A null geometry leaves m null, which ends the test before cg is dereferenced.
    return m && cg->isMassEnabled() ? m : nullptr;
}

bool QocFiltersAllowPair(const QocModel* a, const QocModel* b)
{
    if (a->mIntersectFilter && !a->mIntersectFilter->isPairEnabled(a->mCollisionGeometry, b->mCollisionGeometry))
        return false;
    // A filter shared by both models has already agreed above and is not asked twice.
    return !b->mIntersectFilter || b->mIntersectFilter == a->mIntersectFilter ||
           b->mIntersectFilter->isPairEnabled(a->mCollisionGeometry, b->mCollisionGeometry);
}

QocRequest* QocBridgePartPartRequest(Bk::BkBridge* bridge, unsigned int id1, unsigned int id2)
{
    return bridge->getPartPartResponseRequest(id1, id2).getQocRequest();
}

QocRaySubscriberAnswer QocAskRaySubscriber(Bk::BkLineSegIntersectSub* sub, Bk::BkCollisionGeometry* cg)
{
    switch (sub->notify(cg)) {
    case Bk::BkLineSegIntersectSub::LineSegIgnore: return kQocRayIgnore;
    case Bk::BkLineSegIntersectSub::LineSegStop: return kQocRayStop;
    // Every answer other than ignore or stop means the geometry gets tested.
    default: return kQocRayTest;
    }
}
