#ifndef QOC_INTERACTIONS_H
#define QOC_INTERACTIONS_H

#include "QocExport.h"
QOC_API_BEGIN

/// The interaction table and pair dispatch. Every ordered pair of geometry types has a slot
/// in a square table holding the seven functions that serve it. A function is written for
/// one order of its two types; the table stores the reversed order with a swap flag, and
/// hello exchanges the pair's models once, so a function always sees its first type as
/// model 1. Same-type pairs other than composites are ordered smaller bounding sphere first.
///
/// Contract of an intersect function: it reads the pair's models, request and the result's
/// contacts buffer and contactMaxCount; writes at most min(result, request) contactMaxCount
/// contacts, contactCount, the groups when asked and the result's normal; contact normals
/// point from model 2 towards model 1, separations are negative when penetrating; it returns
/// the touch flag (1 within the sum of the two contact tolerances), also when no contact
/// may be written. QocIntersect stamps the contacts' models afterwards (composites stamp
/// their own sub-models).
///
/// Registration runs at start-up on the host thread; during a step the table and the pairs'
/// cached functions are only read, and QocIntersect may run for different pairs on several
/// workers at once.

#include "QoTypes.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocRequest.h"

namespace Bk {
class BkLineSegIntersectSub;
}

struct QocContact;
struct QocIntersectResult;
struct QocDistanceRequest;
struct QocDistanceResult;
struct QocLineSegIntersectResult;
class QocLineSegIntersectResultList;

// ---------------------------------------------------------------------------
// Function kinds (QocIntersectFn, QocPathIntersectFn, QocSafeTimeFn and QocGoodbyeFn are
// declared with the pair, which caches them)

/// Called once when the pair starts, models in registered order; may make per-pair data in
/// m_cachedData. Its result is not used.
typedef QoBool (*QocHelloFn)(QocModelPair* p);
/// Exact distance: bounds, closest points and element tags.
typedef void (*QocDistanceFn)(QocModelPair* p, QocDistanceResult* result);
/// Distance bounds refined only as far as the request's limits and relative error ask.
typedef void (*QocApproximateDistanceFn)(QocModelPair* p, QocDistanceRequest* request, QocDistanceResult* result);
/// First hit of the segment from orig to dest on the model: 1 and a filled record when hit.
typedef int (*QocLineSegIntersectFn)(QocModelID m, QoReal orig[3], QoReal dest[3], QocLineSegIntersectResult* result,
                                     Bk::BkLineSegIntersectSub* sub);
/// Every hit of the segment appended to the list; returns the number found.
typedef int (*QocLineSegIntersectListFn)(QocModelID m, QoReal orig[3], QoReal dest[3],
                                         QocLineSegIntersectResultList* list, Bk::BkLineSegIntersectSub* sub);
struct QocInteractions;
/// Chooses, per pair, the functions to use instead of the element's own.
typedef QocInteractions* (*QocRequestBrokerFn)(QocModelPair* p);
/// Called by QocHello before the lookup.
typedef void (*QocHelloCallbackFn)(QocModelPair* p, void* userData);

/// The functions serving one ordered pair of types; any may be null.
struct QocInteractions {
    QocHelloFn helloFn;
    QocGoodbyeFn goodbyeFn;
    QocIntersectFn intersectFn;
    QocPathIntersectFn pathIntersectFn;
    QocSafeTimeFn safetimeFn;
    QocDistanceFn distanceFn;
    QocApproximateDistanceFn approxDistanceFn;
};

/// One slot of the table.
struct QocInteractionTableElement {
    QoBool swap;                  ///< 1 when the functions are written for the reversed order
    QocInteractions interactions; ///< the pair's functions
    QocRequestBrokerFn brokerFn;  ///< per-pair choice of functions, or null
};

/// n × n elements; the element for (type of model 1 = t1, type of model 2 = t2) is at t2·n + t1.
struct QocInteractionTable {
    int size;                             ///< n, the registry capacity
    QocInteractionTableElement* elements; ///< n·n elements
};

/// The table (empty while the framework is stopped).
extern QocInteractionTable gQocInteractionTable;
/// Per-type first-hit ray functions, n entries.
extern QocLineSegIntersectFn* gQocLineSegIntersectFnArray;
/// Per-type all-hits ray functions, n entries.
extern QocLineSegIntersectListFn* gQocLineSegIntersectListFnArray;
/// The hello callback, or null, and the data handed back to it.
extern QocHelloCallbackFn gQocHelloCallbackFn;
extern void* gQocHelloCallbackFnData;

// ---------------------------------------------------------------------------
// Table

/// All seven to null.
void QocInteractionsInit(QocInteractions* interactions);
/// Copies the seven fields.
void QocInteractionsCopy(const QocInteractions* source, QocInteractions* destination);
/// Allocates the n × n elements (no swap, no broker, no functions) and the two ray arrays;
/// returns 0, leaving the table empty, when an allocation fails.
QoBool QocInteractionTableInit(int n);
/// Frees the elements and both ray arrays.
void QocInteractionTableTerm();
/// The element for (geoType1, geoType2); null for a type id outside the table.
QocInteractionTableElement* QocInteractionTableGetElementPtr(int geoType1, int geoType2);
/// Stores the functions for (geoType1, geoType2) and, for two different types, the same
/// functions with the swap flag for (geoType2, geoType1). Later calls overwrite both.
/// Ids outside the table are refused with a warning.
void QocInteractionTableSetElement(int geoType1, int geoType2, QocInteractions* interactions,
                                   QocRequestBrokerFn brokerFn);
/// Stores the distance function in both orders, leaving swap flags and other fields alone.
void QocInteractionTableRegisterDistanceFn(int geoType1, int geoType2, QocDistanceFn fn);
/// Stores the approximate-distance function in both orders.
void QocInteractionTableRegisterApproximateDistanceFn(int geoType1, int geoType2, QocApproximateDistanceFn fn);
/// The functions serving the pair (the broker's answer when the element has one) and
/// whether its models must be exchanged.
QocInteractions* QocInteractionTableGetInteractions(QocModelPair* p, QoBool* swap);
/// Per-type ray functions; ids outside the table store nothing and read null.
void QocLineSegRegisterInteraction(int geoType, QocLineSegIntersectFn fn);
QocLineSegIntersectFn QocLineSegGetIntersectFnPtr(int geoType);
void QocLineSegListRegisterInteraction(int geoType, QocLineSegIntersectListFn fn);
QocLineSegIntersectListFn QocLineSegGetIntersectListFnPtr(int geoType);

// ---------------------------------------------------------------------------
// Dispatch

/// 1 when the two models' world boxes overlap on all three axes, touching faces included
/// (refreshes both models' bounds).
QoBool QocNearby(QocModelPair* p);
/// Starts a pair: hello callback, lookup, functions cached, models swapped when needed,
/// then the element's hello function.
void QocHello(QocModelPair* p);
/// Sets the pair's request, then starts it as QocHello does, without the hello callback.
void QocHelloWithRequest(QocModelPair* p, QocRequest* request);
/// Calls the pair's cached goodbye function when there is one.
void QocGoodbye(QocModelPair* p);
/// Runs the pair's cached intersect function into result and stamps the contacts' models;
/// returns 1 when a function ran (the contact state is in touch and contactCount), 0 with an
/// empty result when the pair has none.
QoBool QocIntersect(QocModelPair* p, QocIntersectResult* result);

void QocSetHelloCallback(QocHelloCallbackFn f, void* userData);
QocHelloCallbackFn QocGetHelloCallback();
void* QocGetHelloCallbackData();

/// QocHello on each pair of the hello range.
void QocHelloEach(QocModelPairContainer* container);
/// QocGoodbye on each pair of the goodbye range.
void QocGoodbyeEach(QocModelPairContainer* container);
/// Runs QocIntersect over the staying and hello pairs, from the top down, in slices that fit
/// the caller's result and contact arrays; returns 1 when pairs remain, 0 when all are done.
QoBool QocIntersectEach(QocModelPairContainer* pairs, QocModelPairContainerIterator* pairsIter,
                        QocIntersectResult* resultArray, int resultArraySize, int* resultCount,
                        QocContact* contactArray, int contactArraySize, int* contactCount);

QOC_API_END

#endif
