#ifndef BK_RESPONSE_PAIR_H
#define BK_RESPONSE_PAIR_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkResponse.h"

namespace Bk {

/// One cell of the bridge's response table: the request the sensor start responses use and
/// up to three responses. The cell holds one reference to each response it names; copies
/// take references of their own, and a response is deleted with its last reference.
class BkResponsePair {
public:
    /// A default request and no responses.
    BkResponsePair() : mResponseHello(nullptr), mResponseActive(nullptr), mResponseGoodbye(nullptr) {}
    BkResponsePair(const BkResponsePair& other);
    BkResponsePair& operator=(const BkResponsePair& other);
    ~BkResponsePair();

    /// The start, active and end responses, or null; a setter takes a reference to the new response, then drops the one
    /// to the old.
    BkResponseHello* getResponseHello() const { return mResponseHello; }
    BkResponseActive* getResponseActive() const { return mResponseActive; }
    BkResponseGoodbye* getResponseGoodbye() const { return mResponseGoodbye; }
    void setResponseHello(BkResponseHello* response) { assign(mResponseHello, response); }
    void setResponseActive(BkResponseActive* response) { assign(mResponseActive, response); }
    void setResponseGoodbye(BkResponseGoodbye* response) { assign(mResponseGoodbye, response); }

    BkCollisionPairRequest mRequest;     ///< the request of the sensor start responses
    BkResponseHello* mResponseHello;     ///< start response, or null
    BkResponseActive* mResponseActive;   ///< active response, or null
    BkResponseGoodbye* mResponseGoodbye; ///< end response, or null

private:
    // Takes the new reference before dropping the old, so that assigning a response to
    // itself keeps it alive.
    template <typename T> static void assign(T*& slot, T* response)
    {
        if (response)
            response->ref();
        if (slot)
            slot->unref();
        slot = response;
    }
};

} // namespace Bk

BK_API_END

#endif
