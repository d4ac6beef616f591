#ifndef BK_RESPONSE_H
#define BK_RESPONSE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The three moments of a pair's life at which the bridge runs a response: when the pair
/// starts (BkResponseHello), for every outcome of its test (BkResponseActive) and when it
/// ends (BkResponseGoodbye). Responses are small reference-counted function objects; each
/// cell of the bridge's response table holds up to one of each (BkResponsePair).

#include "Bk/BkRefCount.h"

struct QocIntersectResult;
struct QocModelPair;

namespace Bk {

class BkBridge;
class BkResponsePair;

class BkResponseHello : public BkRefCount {
public:
    /// Starts the pair; module1 is the bridge's space, module2 its world.
    virtual void operator()(BkBridge* inBridge, QocModelPair* pair, void* module1, void* module2,
                            const BkResponsePair* response) const = 0;
};

class BkResponseActive : public BkRefCount {
public:
    /// Answers one outcome of the pair's test.
    virtual void operator()(BkBridge* inBridge, QocModelPair* pair, QocIntersectResult* result, void* module1,
                            void* module2, const BkResponsePair* response) const = 0;
};

class BkResponseGoodbye : public BkRefCount {
public:
    /// Ends the pair.
    virtual void operator()(BkBridge* inBridge, QocModelPair* pair, void* module1, void* module2,
                            const BkResponsePair* response) const = 0;
};

} // namespace Bk

BK_API_END

#endif
