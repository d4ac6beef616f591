#ifndef QOC_PAIR_RULES_H
#define QOC_PAIR_RULES_H

// What every pair test reads off its pair before it starts: the pair's contact tolerance and
// how many contacts its result may take.

#include <stdint.h>

#include "QocContact.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocRequest.h"

/// The pair's contact tolerance: the sum of its two models' contact tolerances (a missing
/// model adds none).
inline QoReal QocPairContactTolerance(const QocModelPair* p)
{
    return (p->model1 ? QocModelGetContactTolerance(p->model1) : 0.0) +
           (p->model2 ? QocModelGetContactTolerance(p->model2) : 0.0);
}

/// The most contacts a pair test writes into result: its request's count (the result's
/// capacity for a pair without a request), never more than the result's capacity.
inline uint64_t QocPairContactRoom(const QocModelPair* p, const QocIntersectResult* result)
{
    const uint64_t wanted = p->request ? p->request->contactMaxCount : result->contactMaxCount;
    return result->contactMaxCount < wanted ? result->contactMaxCount : wanted;
}

/// The contact reduction's own rule, which the cavity pairs share since they end in it: the
/// pair's request, else the collision layer's default request, gives the count; a result
/// without a contact buffer has no room.
inline uint64_t QocPairReductionRoom(const QocModelPair* p, const QocIntersectResult* result)
{
    const QocRequest* req = p->request ? p->request : QocGetDefaultRequestPtr();
    const uint64_t wanted = req ? req->contactMaxCount : result->contactMaxCount;
    const uint64_t room = result->contacts ? result->contactMaxCount : 0;
    return room < wanted ? room : wanted;
}

#endif
