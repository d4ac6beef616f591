/*
 * Chooses and runs the collision functions for pairs of models. A square table indexed by the two
 * geometry type ids holds a set of functions per type pair; QocHello looks the set up, stores its
 * functions in the pair and puts the models in the order those functions expect. QocIntersect and
 * QocGoodbye then use what the pair holds, so a hello must come before them. The Each functions do
 * the same over ranges of a pair container, with QocIntersectEach working in slices limited by the
 * caller's result and contact arrays.
 */
#include "QocInteractions.h"

#include <stdio.h>

#include "QoMemoryAPI.h"
#include "QocContact.h"
#include "QocError.h"
#include "QocGeometry.h"

QocInteractionTable gQocInteractionTable = {0, nullptr};
QocLineSegIntersectFn* gQocLineSegIntersectFnArray = nullptr;
QocLineSegIntersectListFn* gQocLineSegIntersectListFnArray = nullptr;
QocHelloCallbackFn gQocHelloCallbackFn = nullptr;
void* gQocHelloCallbackFnData = nullptr;

// What a pair of unregistered or unknown types finds: seven nulls.
static QocInteractions sNoInteractions = {};

static inline bool inTable(int geoType) { return geoType >= 0 && geoType < gQocInteractionTable.size; }

// No range check here: callers test both ids with inTable first. With size 10, types (2, 3) land
// at 3 * 10 + 2 = 32 and the mirrored (3, 2) at 23.
static inline QocInteractionTableElement* element(int t1, int t2)
{
    return gQocInteractionTable.elements + (t2 * gQocInteractionTable.size + t1);
}

static inline bool isComposite(const QocModel* m) { return m->mGeometry && m->mGeometry->mID == kQocGeometryComposite; }

// A pair without both models or without both geometries is reported (errors 14 and 10, both
// fatal) rather than read through null pointers; true when the pair is whole.
static bool validPair(const QocModelPair* p, const char* caller)
{
    char text[128];
    if (!p->model1 || !p->model2) {
        snprintf(text, sizeof text, " in %s.", caller);
        QocError(gQocCoreErrorList, kQocErrorNum_InvalidPair, text);
        return false;
    }
    if (!p->model1->mGeometry || !p->model2->mGeometry) {
        snprintf(text, sizeof text, " (a model without geometry) in %s.", caller);
        QocError(gQocCoreErrorList, kQocErrorNum_InvalidPtr_Geometry, text);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Table

void QocInteractionsInit(QocInteractions* interactions) { *interactions = sNoInteractions; }

void QocInteractionsCopy(const QocInteractions* source, QocInteractions* destination) { *destination = *source; }

QoBool QocInteractionTableInit(int n)
{
    QocInteractionTableTerm();
    if (n < 1)
        n = 1;
    // Zeroed storage is the empty element: no swap, no broker, seven nulls.
    gQocInteractionTable.elements = (QocInteractionTableElement*)QoMemoryAPI_createZeroed(
        sizeof(QocInteractionTableElement) * (size_t)n * (size_t)n);
    gQocLineSegIntersectFnArray =
        (QocLineSegIntersectFn*)QoMemoryAPI_createZeroed(sizeof(QocLineSegIntersectFn) * (size_t)n);
    gQocLineSegIntersectListFnArray =
        (QocLineSegIntersectListFn*)QoMemoryAPI_createZeroed(sizeof(QocLineSegIntersectListFn) * (size_t)n);
    if (!gQocInteractionTable.elements || !gQocLineSegIntersectFnArray || !gQocLineSegIntersectListFnArray) {
        QocInteractionTableTerm();
        return 0;
    }
    // Set last, so ids pass inTable only once all three arrays exist.
    gQocInteractionTable.size = n;
    return 1;
}

void QocInteractionTableTerm()
{
    QoMemoryAPI_destroy(gQocInteractionTable.elements);
    QoMemoryAPI_destroy((void*)gQocLineSegIntersectFnArray);
    QoMemoryAPI_destroy((void*)gQocLineSegIntersectListFnArray);
    gQocInteractionTable.elements = nullptr;
    gQocInteractionTable.size = 0;
    gQocLineSegIntersectFnArray = nullptr;
    gQocLineSegIntersectListFnArray = nullptr;
}

QocInteractionTableElement* QocInteractionTableGetElementPtr(int geoType1, int geoType2)
{
    return inTable(geoType1) && inTable(geoType2) ? element(geoType1, geoType2) : nullptr;
}

// Reports a registration whose type ids lie outside the table; true when they fit.
static bool registrable(int geoType1, int geoType2, const char* caller)
{
    if (inTable(geoType1) && inTable(geoType2))
        return true;
    char text[160];
    snprintf(text, sizeof text, " (%d, %d) in %s.", geoType1, geoType2, caller);
    QocError(gQocCoreErrorList, QocErrorNum_RegisterInteractionWithInvalidGeometryType, text);
    return false;
}

// Registers one set of functions for both orders of a type pair. After registering (2, 5), a pair
// found as (5, 2) has swap 1 and gets its models exchanged, so the functions see type 2 first.
// Null interactions store the empty set. The whole set is replaced, so a distance function added
// separately must be registered after this call.
void QocInteractionTableSetElement(int geoType1, int geoType2, QocInteractions* interactions,
                                   QocRequestBrokerFn brokerFn)
{
    if (!registrable(geoType1, geoType2, "QocInteractionTableSetElement"))
        return;
    const QocInteractions& fns = interactions ? *interactions : sNoInteractions;
    QocInteractionTableElement* e = element(geoType1, geoType2);
    e->swap = 0;
    e->interactions = fns;
    e->brokerFn = brokerFn;
    // For equal types both orders are the same element, and writing it twice would leave swap at
    // 1.
    if (geoType1 != geoType2) {
        QocInteractionTableElement* r = element(geoType2, geoType1);
        r->swap = 1;
        r->interactions = fns;
        r->brokerFn = brokerFn;
    }
}

void QocInteractionTableRegisterDistanceFn(int geoType1, int geoType2, QocDistanceFn fn)
{
    if (!registrable(geoType1, geoType2, "QocInteractionTableRegisterDistanceFn"))
        return;
    element(geoType1, geoType2)->interactions.distanceFn = fn;
    element(geoType2, geoType1)->interactions.distanceFn = fn;
}

void QocInteractionTableRegisterApproximateDistanceFn(int geoType1, int geoType2, QocApproximateDistanceFn fn)
{
    if (!registrable(geoType1, geoType2, "QocInteractionTableRegisterApproximateDistanceFn"))
        return;
    element(geoType1, geoType2)->interactions.approxDistanceFn = fn;
    element(geoType2, geoType1)->interactions.approxDistanceFn = fn;
}

// Finds the functions for a pair and tells through swap, which may be null, whether its models
// must be exchanged; the exchange itself is left to startPair. The result is never null. It can
// point into the table or at the common empty set, so a write through it would reach other pairs
// too.
QocInteractions* QocInteractionTableGetInteractions(QocModelPair* p, QoBool* swap)
{
    QoBool localSwap;
    if (!swap)
        swap = &localSwap;
    *swap = 0;
    if (!validPair(p, "QocInteractionTableGetInteractions"))
        return &sNoInteractions;
    QocModel* m1 = p->model1;
    QocModel* m2 = p->model2;
    const int t1 = m1->mGeometry->mID;
    const int t2 = m2->mGeometry->mID;
    if (!inTable(t1) || !inTable(t2)) {
        char text[160];
        snprintf(text, sizeof text, " Pair combination was (%d, %d).", t1, t2);
        QocError(gQocCoreErrorList, QocErrorNum_FindInteractionUnknownGeom, text);
        return &sNoInteractions;
    }
    QocInteractionTableElement* e = element(t1, t2);
    *swap = e->swap;
    // Same-type pairs are ordered smaller bounding sphere first; equal radii keep the order,
    // and composites keep the broad phase's order.
    if (t1 == t2 && t1 != kQocGeometryComposite && QocGeometryTypeIdIsValid(t1)) {
        QoVector3 c1, c2;
        QoReal r1 = 0.0, r2 = 0.0;
        // With radii 2 and 1 swap becomes 1, so the smaller sphere ends up as model1.
        QocGeometryGetBSphere(m1->mGeometry, c1, &r1);
        QocGeometryGetBSphere(m2->mGeometry, c2, &r2);
        *swap = r1 > r2 ? 1 : 0;
    }
    if (e->brokerFn) {
        // The broker sees the pair before any exchange, and its choice does not alter swap.
        QocInteractions* chosen = e->brokerFn(p);
        return chosen ? chosen : &sNoInteractions;
    }
    return &e->interactions;
}

void QocLineSegRegisterInteraction(int geoType, QocLineSegIntersectFn fn)
{
    if (registrable(geoType, geoType, "QocLineSegRegisterInteraction"))
        gQocLineSegIntersectFnArray[geoType] = fn;
}

QocLineSegIntersectFn QocLineSegGetIntersectFnPtr(int geoType)
{
    return inTable(geoType) ? gQocLineSegIntersectFnArray[geoType] : nullptr;
}

void QocLineSegListRegisterInteraction(int geoType, QocLineSegIntersectListFn fn)
{
    if (registrable(geoType, geoType, "QocLineSegListRegisterInteraction"))
        gQocLineSegIntersectListFnArray[geoType] = fn;
}

QocLineSegIntersectListFn QocLineSegGetIntersectListFnPtr(int geoType)
{
    return inTable(geoType) ? gQocLineSegIntersectListFnArray[geoType] : nullptr;
}

// ---------------------------------------------------------------------------
// Dispatch

QoBool QocNearby(QocModelPair* p)
{
    if (!validPair(p, "QocNearby"))
        return 0;
    QocModel* m1 = p->model1;
    QocModel* m2 = p->model2;
    if (!m1->mGlobalTM || !m2->mGlobalTM)
        return 0;
    QoReal lo1[3], hi1[3], lo2[3], hi2[3];
    QocModelGetAABB(m1, lo1, hi1);
    QocModelGetAABB(m2, lo2, hi2);
    // One axis with a gap is enough to part the boxes. The comparison is strict, so boxes that
    // just touch, one ending at 1 and the other starting at 1, count as near.
    for (int i = 0; i < 3; ++i)
        if (lo1[i] > hi2[i] || lo2[i] > hi1[i])
            return 0;
    return 1;
}

// Hello after the request is chosen: lookup, functions cached, models put in the order
// the functions are written for, then the pair's own hello.
static void startPair(QocModelPair* p)
{
    QoBool swap = 0;
    QocInteractions* fns = QocInteractionTableGetInteractions(p, &swap);
    // Later calls read these copies, so a change to the table reaches the pair only at its next
    // hello.
    p->m_intersectFn = fns->intersectFn;
    p->m_pathIntersectFn = fns->pathIntersectFn;
    p->m_safetimeFn = fns->safetimeFn;
    p->m_goodbyeFn = fns->goodbyeFn;
    // The exchange is made in the pair itself and lasts. A second hello then finds the types or
    // radii already in order and leaves them.
    if (swap) {
        QocModel* m = p->model1;
        p->model1 = p->model2;
        p->model2 = m;
    }
    if (fns->helloFn)
        fns->helloFn(p);
}

void QocHello(QocModelPair* p)
{
    // Runs before the lookup, so a request it sets on the pair is there for the broker and the
    // hello function.
    if (gQocHelloCallbackFn)
        gQocHelloCallbackFn(p, gQocHelloCallbackFnData);
    startPair(p);
}

void QocHelloWithRequest(QocModelPair* p, QocRequest* request)
{
    QocModelPairSetRequestPtr(p, request);
    startPair(p);
}

void QocGoodbye(QocModelPair* p)
{
    if (p->m_goodbyeFn)
        p->m_goodbyeFn(p);
}

// The caller sets contacts and contactMaxCount in result beforehand. The return value tells
// whether a function ran, not whether the models touch: that is in result->touch.
QoBool QocIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const QocIntersectFn fn = p->m_intersectFn;
    result->pair = p;
    result->safeTime = 0.0;
    if (!fn) {
        result->contactCount = 0;
        result->groupCount = 0;
        result->touch = 0;
        return 0;
    }
    // Composite pair functions stamp their sub-models themselves. Whether the pair is one is
    // read before the call, so that those loads overlap the pair function's work.
    const bool stamp = !isComposite(p->model1) && !isComposite(p->model2);
    result->touch = fn(p, result);
    const int count = result->contactCount;
    if (count > 0 && stamp) {
        QocContact* c = result->contacts;
        // Stamps no further than the array reaches: a count of 12 with room for 8 stamps 8. The
        // cast relies on the test above, as a negative count would turn into a huge one.
        const uint64_t n = (uint64_t)count < result->contactMaxCount ? (uint64_t)count : result->contactMaxCount;
        QocModel* m1 = p->model1;
        QocModel* m2 = p->model2;
        for (uint64_t i = 0; i < n; ++i) {
            c[i].model1 = m1;
            c[i].model2 = m2;
        }
    }
    return 1;
}

void QocSetHelloCallback(QocHelloCallbackFn f, void* userData)
{
    gQocHelloCallbackFn = f;
    gQocHelloCallbackFnData = userData;
}

QocHelloCallbackFn QocGetHelloCallback() { return gQocHelloCallbackFn; }

void* QocGetHelloCallbackData() { return gQocHelloCallbackFnData; }

void QocHelloEach(QocModelPairContainer* container)
{
    for (int i = container->helloFirst; i < container->helloEndStayingFirst; ++i)
        QocHello(container->array[i]);
}

void QocGoodbyeEach(QocModelPairContainer* container)
{
    for (int i = 0; i < container->goodbyeEnd; ++i)
        QocGoodbye(container->array[i]);
}

static inline uint64_t requestContactMaxCount(const QocModelPair* p)
{
    const QocRequest* r = p->request ? p->request : QocGetDefaultRequestPtr();
    return r->contactMaxCount;
}

// Intersects one slice of pairs and returns 1 when it should be called again, 0 when the pairs are
// used up. The iterator keeps the index above the next pair: with 7 stored and helloFirst 4, pairs
// 6, 5 and 4 run and 3 is stored. The contact array must hold the largest contactMaxCount of the
// requests, or a slice ends with no results and the same pair still waiting.
QoBool QocIntersectEach(QocModelPairContainer* pairs, QocModelPairContainerIterator* pairsIter,
                        QocIntersectResult* resultArray, int resultArraySize, int* resultCount,
                        QocContact* contactArray, int contactArraySize, int* contactCount)
{
    int k = 0, u = 0;
    int i = pairsIter->unreadCurrentPairsLessThanIndex - 1;
    // Each way out goes through here, so the iterator and both counts are written even when
    // nothing was done.
    auto finish = [&](int next, QoBool more) {
        pairsIter->unreadCurrentPairsLessThanIndex = next;
        *resultCount = k;
        *contactCount = u;
        return more;
    };
    if (i < pairs->helloFirst)
        return finish(i, 0);
    if (resultArraySize < 1 || !resultArray)
        return finish(i + 1, 1);

    // Pairs run from the top of the staying range down to the bottom of the hello range,
    // each given the contacts still free; a pair that may not fit waits for the next slice.
    while (contactArraySize - u >= 0 && (uint64_t)(contactArraySize - u) >= requestContactMaxCount(pairs->array[i])) {
        QocIntersectResult* r = resultArray + k;
        // Offers all the free contacts, not the request's limit, which just decides whether the
        // pair may start.
        r->contactMaxCount = (uint64_t)(contactArraySize - u);
        r->contacts = contactArray + u;
        QocIntersect(pairs->array[i], r);
        int written = r->contactCount;
        if (written < 0)
            written = 0;
        // Keeps u within the array even if a pair function reports more contacts than it was
        // offered.
        if (written > contactArraySize - u)
            written = contactArraySize - u;
        u += written;
        ++k;
        // Can return 1 after the last pair; the next call then returns 0 with no results.
        if (k >= resultArraySize)
            return finish(i, 1);
        --i;
        if (i < pairs->helloFirst)
            return finish(i, 0);
    }
    // Pair i was not run, so i + 1 is stored and the next slice starts with it.
    return finish(i + 1, 1);
}
