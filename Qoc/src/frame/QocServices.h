#ifndef QOC_SERVICES_H
#define QOC_SERVICES_H

// What the collision layer asks of the object layer above it: the frame's threads, a
// geometry's mass flag, the pair filters, the bridge's part-part requests and a ray's
// subscriber. QocServices.cpp alone includes the object layer's class headers.

#include "QocModel.h"
#include "QocRequest.h"

namespace Bk {
class BkBridge;
class BkCollisionGeometry;
class BkLineSegIntersectSub;
class BkThreadPool;
} // namespace Bk

/// The current frame's thread pool and the most threads it allows; false without a frame.
bool QocFrameThreads(Bk::BkThreadPool** pool, int* maxThreads);

/// The geometry's model when the geometry counts in its part's mass, else null.
QocModel* QocMassModelOf(const Bk::BkCollisionGeometry* cg);

/// Whether the intersect filters of a and of b (when it has another) let the pair of their
/// geometries, in that order, be tested.
bool QocFiltersAllowPair(const QocModel* a, const QocModel* b);

/// The bridge's request for the part-part pair of request ids (id1, id2).
QocRequest* QocBridgePartPartRequest(Bk::BkBridge* bridge, unsigned int id1, unsigned int id2);

/// What a ray's subscriber makes of a geometry on the ray's way.
enum QocRaySubscriberAnswer { kQocRayTest, kQocRayIgnore, kQocRayStop };
QocRaySubscriberAnswer QocAskRaySubscriber(Bk::BkLineSegIntersectSub* sub, Bk::BkCollisionGeometry* cg);

#endif
