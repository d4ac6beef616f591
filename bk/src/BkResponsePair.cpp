/*
 * Copy constructor, assignment and destructor change the three response pointers only through
 * their setters, so copies and teardown treat a replaced response alike.
 */
#include "Bk/BkResponsePair.h"

namespace Bk {

// The pointers start null because the assignment below calls setters that must not meet
// uninitialised values.
BkResponsePair::BkResponsePair(const BkResponsePair& other)
    : mRequest(other.mRequest), mResponseHello(nullptr), mResponseActive(nullptr), mResponseGoodbye(nullptr)
{
    *this = other;
}

BkResponsePair& BkResponsePair::operator=(const BkResponsePair& other)
{
    mRequest = other.mRequest;
    setResponseHello(other.mResponseHello);
    setResponseActive(other.mResponseActive);
    setResponseGoodbye(other.mResponseGoodbye);
    return *this;
}

BkResponsePair::~BkResponsePair()
{
    setResponseHello(nullptr);
    setResponseActive(nullptr);
    setResponseGoodbye(nullptr);
}

} // namespace Bk
