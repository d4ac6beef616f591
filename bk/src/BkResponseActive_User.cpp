#include "Bk/BkResponseActive_User.h"

#include "Bk/BkCollisionGeometryPair.h"
#include "Bk/BkIntersectResult.h"

namespace Bk {

void BkResponseActive_User::operator()(BkBridge*, QocModelPair* pair, QocIntersectResult* result, void*, void*,
                                       const BkResponsePair*) const
{
    BkIntersectResult view(result);
    // The response object is the host's; the call goes through the table's const view of it.
    const_cast<BkResponseActive_User*>(this)->userResponse(&view, BkCollisionGeometryPair::fromModelPair(pair));
}

} // namespace Bk
