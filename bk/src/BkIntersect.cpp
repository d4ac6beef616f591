// On-demand intersection queries: the touching pairs of a part or of one collision geometry
// among the pairs its universe's bridge keeps, and the direct test of one pair.

#include "Bk/BkIntersect.h"
#include "Bk/BkBridge.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkFrame.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "QocInteractions.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"

#include <string.h>

namespace Bk {
namespace BkIntersect {

namespace {

BkReal currentTimeStep()
{
    const BkFrame* frame = BkFrame::currentInstance();
    return frame ? frame->getTimeStep() : 0;
}

// The space's pairs are brought up to date unless the bridge is inside its own update:
// there the container holds this step's pairs, which the update (and its workers) walk.
void updateSpace(BkBridge* bridge)
{
    if (bridge->isUpdatingContacts()) {
        BkWarning(0, "BkIntersect::intersect: the collision space cannot be updated during the step; the query uses "
                     "the step's pairs.\n");
        return;
    }
    bridge->updateTransitions();
}

void testPair(const BkCollisionGeometry* p1, const BkCollisionGeometry* p2, QocRequest* request,
              BkIntersectResult* outResult)
{
    if (!p1 || !p2 || !outResult || !outResult->getQocIntersectResult() || !p1->getQocModel() || !p2->getQocModel())
        return;
    // The result's contacts refer to the pair for their models; the record lives on with the
    // thread, until its next direct test.
    static thread_local QocModelPair pair;
    QocModelPairReset(&pair, p1->getQocModel(), p2->getQocModel());
    if (!QocNearby(&pair))
        return;
    QocHelloWithRequest(&pair, request ? request : pair.request);
    QocIntersect(&pair, outResult->getQocIntersectResult());
    QocGoodbye(&pair);
    pair.m_cachedData = nullptr;
}

} // namespace

bool intersect(BkPart* sensor, IntersectSubscriber* sub, bool updateCollisionSpace)
{
    BkAssert(sensor != nullptr, "BkIntersect::intersect: collision geometry is NULL\n");
    if (!sensor)
        return false;
    BkUniverse* universe = sensor->getUniverse();
    if (!universe || !universe->getBridge()) {
        BkWarning(0, "BkIntersect::intersect: This method requires the sensor to be added to the universe.\n");
        return false;
    }
    BkBridge* bridge = universe->getBridge();
    if (updateCollisionSpace)
        updateSpace(bridge);
    const BkReal dt = currentTimeStep();
    bool touched = false;
    const BkPart::CollisionGeometryContainer& cgs = sensor->getCollisionGeometries();
    for (BkCollisionGeometry* cg : cgs) {
        if (sub)
            sub->mTestCg = cg;
        const BkBridge::CGTestEnum answer = bridge->detectCollisions(cg, dt, sub);
        if (answer != BkBridge::kCGCollisionNone)
            touched = true;
        if (answer == BkBridge::kCGCollidesAndAborted)
            break;
    }
    return touched;
}

bool intersect(BkCollisionGeometry* cg, IntersectSubscriber* sub, bool updateCollisionSpace)
{
    BkAssert(cg != nullptr, "BkIntersect::intersect: collision geometry is NULL\n");
    if (!cg)
        return false;
    if (sub)
        sub->mTestCg = cg;
    BkUniverse* universe = cg->getPart() ? cg->getPart()->getUniverse() : nullptr;
    if (!universe || !universe->getBridge()) {
        BkWarning(0,
                  "BkIntersect::intersect: This method requires the collision geometry to be added to the universe.\n");
        return false;
    }
    BkBridge* bridge = universe->getBridge();
    if (updateCollisionSpace)
        updateSpace(bridge);
    return bridge->detectCollisions(cg, currentTimeStep(), sub) != BkBridge::kCGCollisionNone;
}

void intersectPair(const BkCollisionGeometry* p1, const BkCollisionGeometry* p2, BkIntersectResult* outResult)
{
    testPair(p1, p2, nullptr, outResult);
}

void intersectPair(const BkCollisionGeometry* p1, const BkCollisionGeometry* p2, BkCollisionPairRequest* req,
                   BkIntersectResult* outResult)
{
    testPair(p1, p2, req ? req->getQocRequest() : nullptr, outResult);
}

} // namespace BkIntersect
} // namespace Bk
