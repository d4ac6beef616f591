#ifndef BK_RESPONSE_ACTIVE_USER_H
#define BK_RESPONSE_ACTIVE_USER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkResponse.h"

namespace Bk {

class BkIntersectResult;
class BkCollisionGeometryPair;

/// The base of a host's own active response: each outcome of a pair's test reaches
/// userResponse as an intersect result over the bridge's record, with the pair seen as a
/// collision-geometry pair. The library makes no dynamics contacts for such a pair.
class BkResponseActive_User : public BkResponseActive {
public:
    void operator()(BkBridge* inBridge, QocModelPair* pair, QocIntersectResult* result, void* module1, void* module2,
                    const BkResponsePair* response) const override;
    /// One outcome of the pair; result and pair live for the call only.
    virtual void userResponse(BkIntersectResult* result, const BkCollisionGeometryPair* pair) = 0;
};

} // namespace Bk

BK_API_END

#endif
