/*
 * Starts pairs that involve a sensor: the three operators forward to one helper, which hands the
 * collision pair a request and clears its response data. The request comes from the response
 * passed in, not from the bridge as for two bodies, so that response must not be null.
 */
#include "Bk/BkResponsePair.h"
#include "Bk/BkResponses.h"
#include "QocInteractions.h"
#include "QocModelPair.h"

namespace Bk {

namespace {

// A sensor pair starts with the request of its response cell and holds no dynamics contacts.
void startWithCellRequest(QocModelPair* pair, const BkResponsePair* response)
{
    QocHelloWithRequest(pair, response->mRequest.getQocRequest());
    pair->responseData = nullptr;
}

} // namespace

void BkResponseStart_Sensor_Body::operator()(BkBridge*, QocModelPair* pair, void*, void*,
                                             const BkResponsePair* response) const
{
    startWithCellRequest(pair, response);
}

void BkResponseStart_Sensor_Sensor::operator()(BkBridge*, QocModelPair* pair, void*, void*,
                                               const BkResponsePair* response) const
{
    startWithCellRequest(pair, response);
}

void BkResponseStart_Sensor_PS::operator()(BkBridge*, QocModelPair* pair, void*, void*,
                                           const BkResponsePair* response) const
{
    startWithCellRequest(pair, response);
}

} // namespace Bk
