/*
 * Starts a body-body pair with the request that the bridge keeps for the request ids of the two
 * models.
 */
#include "Bk/BkBridge.h"
#include "Bk/BkResponses.h"
#include "QocInteractions.h"
#include "QocModelPair.h"
#include "QodContact.h"

namespace Bk {

void BkResponseStartBody_Body::operator()(BkBridge* inBridge, QocModelPair* pair, void*, void*,
                                          const BkResponsePair*) const
{
    BkCollisionPairRequest& request =
        inBridge->getPartPartResponseRequest(static_cast<unsigned int>(QocModelGetRequestID(pair->model1)),
                                             static_cast<unsigned int>(QocModelGetRequestID(pair->model2)));
    QocHelloWithRequest(pair, request.getQocRequest());
    // The invalid id stands for an empty contact list, and the pair's end stops its walk at it.
    pair->responseData = QodContactInvalidID;
}

} // namespace Bk
