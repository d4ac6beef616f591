#include "Bk/BkBridge.h"

namespace Bk {

namespace {

struct DefaultRequest {
    unsigned int id1, id2;
    size_t contacts;
    int groups;
};

// The reserved pairs that differ from a new request's 4 contacts in 4 groups.
const DefaultRequest kDefaults[] = {
    {BkCollisionPairRequest::kDefaultRequestConvex, BkCollisionPairRequest::kDefaultRequestConvex, 4, 1},
    {BkCollisionPairRequest::kDefaultRequestConvex, BkCollisionPairRequest::kDefaultRequestWheel, 2, 1},
    {BkCollisionPairRequest::kDefaultRequestConvex, BkCollisionPairRequest::kDefaultRequestCable, 2, 1},
    {BkCollisionPairRequest::kDefaultRequestNonConvex, BkCollisionPairRequest::kDefaultRequestWheel, 2, 3},
    {BkCollisionPairRequest::kDefaultRequestNonConvex, BkCollisionPairRequest::kDefaultRequestCable, 2, 2},
    {BkCollisionPairRequest::kDefaultRequestSensor, BkCollisionPairRequest::kDefaultRequestWheel, 0, 3},
    {BkCollisionPairRequest::kDefaultRequestSensor, BkCollisionPairRequest::kDefaultRequestCable, 0, 2},
    {BkCollisionPairRequest::kDefaultRequestWheel, BkCollisionPairRequest::kDefaultRequestWheel, 2, 1},
    {BkCollisionPairRequest::kDefaultRequestWheel, BkCollisionPairRequest::kDefaultRequestCable, 2, 2},
    {BkCollisionPairRequest::kDefaultRequestWheel, BkCollisionPairRequest::kDefaultRequestComposite, 2, 3},
    {BkCollisionPairRequest::kDefaultRequestCable, BkCollisionPairRequest::kDefaultRequestCable, 1, 1},
    {BkCollisionPairRequest::kDefaultRequestCable, BkCollisionPairRequest::kDefaultRequestComposite, 2, 2},
};

} // namespace

BkBridge::BkBridge() : mRequestTable(BkCollisionPairRequest::kDefaultRequestCount)
{
    for (const DefaultRequest& d : kDefaults) {
        BkCollisionPairRequest& r = mRequestTable.getEntry(d.id1, d.id2);
        r.setContactMaxCount(d.contacts);
        r.setGroupMaxCount(d.groups);
        r.setGroupAngleCosineTolerance(0.5);
    }
    // A sensor gets no contacts against anything.
    for (unsigned int k = 0; k < BkCollisionPairRequest::kDefaultRequestCount; ++k) {
        mRequestTable.getEntry(BkCollisionPairRequest::kDefaultRequestSensor, k).setContactMaxCount(0);
    }
}

} // namespace Bk
