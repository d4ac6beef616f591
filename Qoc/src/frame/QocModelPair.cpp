/*
 * Manages records for pairs of models and the containers that sort such pairs into goodbye, hello,
 * staying and frozen groups. A pair carries its request, user and response data and a flag for
 * whether it was intersecting. A container keeps all four groups in one pointer array, marked off
 * by indices, so reading a group means taking a pointer into that array and a count.
 * Initialisation fixes the split between hello and staying, and a reset relies on it to empty the
 * groups.
 */
#include "QocModelPair.h"

#include "QoMemoryAPI.h"

// ---------------------------------------------------------------------------
// Model pairs

void QocModelPairReset(QocModelPair* p, QocModelID model1, QocModelID model2)
{
    p->model1 = model1;
    p->model2 = model2;
    // A reset pair has the shared default request rather than null. Changing it through this
    // pointer affects every pair that still uses the default.
    p->request = QocGetDefaultRequestPtr();
    p->userData = nullptr;
    p->m_cachedData = nullptr;
    p->m_intersectFn = nullptr;
    p->m_pathIntersectFn = nullptr;
    p->m_safetimeFn = nullptr;
    p->m_goodbyeFn = nullptr;
    p->responseData = nullptr;
    p->m_flags = 0;
}

QocModelPairID QocModelPairCreate(QocModelID model1, QocModelID model2)
{
    // The memory comes back raw, so the reset has to fill in the fields before the pair is handed
    // out. Null is returned if the allocation fails.
    QocModelPair* p = (QocModelPair*)QoMemoryAPI_create(sizeof(QocModelPair));
    if (p)
        QocModelPairReset(p, model1, model2);
    return p;
}

void QocModelPairDestroy(QocModelPairID p) { QoMemoryAPI_destroy(p); }

void QocModelPairGetModels(QocModelPair* p, QocModelID* model1, QocModelID* model2)
{
    if (model1)
        *model1 = p->model1;
    if (model2)
        *model2 = p->model2;
}

void QocModelPairSetRequestPtr(QocModelPair* p, QocRequest* request)
{
    // Passing null restores the default request.
    p->request = request ? request : QocGetDefaultRequestPtr();
}

QocRequest* QocModelPairGetRequestPtr(QocModelPair* p) { return p->request; }
void* QocModelPairGetUserData(QocModelPair* p) { return p->userData; }
void QocModelPairSetUserData(QocModelPair* p, void* data) { p->userData = data; }
void* QocModelPairGetResponseData(QocModelPair* p) { return p->responseData; }
void QocModelPairSetResponseData(QocModelPair* p, void* data) { p->responseData = data; }

void QocModelPairSetWasIntersecting(QocModelPair* p, QoBool was)
{
    // Only bit 0 is touched, so other flags survive: clearing it in a value of 5 leaves 4.
    if (was)
        p->m_flags |= 1;
    else
        p->m_flags &= ~1;
}

QoBool QocModelPairGetWasIntersecting(QocModelPair* p) { return p->m_flags & 1; }

// ---------------------------------------------------------------------------
// Containers

QocModelPairContainer* QocModelPairContainerCreate(int size)
{
    // A negative size is treated as zero, which also keeps the multiplication below from being
    // given a huge count.
    if (size < 0)
        size = 0;
    QocModelPairContainer* c = (QocModelPairContainer*)QoMemoryAPI_create(sizeof(QocModelPairContainer));
    if (!c)
        return nullptr;
    // At least one slot is requested, so an empty container still has a real array and null can
    // only mean failure.
    QocModelPair** array =
        (QocModelPair**)QoMemoryAPI_createZeroed(sizeof(QocModelPair*) * (size_t)(size > 0 ? size : 1));
    if (!array) {
        QoMemoryAPI_destroy(c);
        return nullptr;
    }
    QocModelPairContainerInit(c, array, size);
    return c;
}

void QocModelPairContainerDestroy(QocModelPairContainer* container)
{
    if (!container)
        return;
    // Frees both array and container, so it suits only those made by QocModelPairContainerCreate,
    // not one initialised around a caller's array. The pairs pointed to are not destroyed.
    QoMemoryAPI_destroy(container->array);
    QoMemoryAPI_destroy(container);
}

void QocModelPairContainerInit(QocModelPairContainer* container, QocModelPair** array, int size)
{
    container->size = size;
    container->array = array;
    container->goodbyeFirst = 0;
    // Hello pairs end at this index and staying pairs start at it. With size 10 it is 5, so a
    // helloFirst of 3 means two hello pairs, in slots 3 and 4.
    container->helloEndStayingFirst = size / 2;
    QocModelPairContainerReset(container);
}

// Empties the groups by moving indices only; the array's old pointers remain. The size and the
// split index must already be set.
void QocModelPairContainerReset(QocModelPairContainer* container)
{
    container->goodbyeFirst = container->goodbyeEnd = 0;
    container->helloFirst = container->stayingEnd = container->helloEndStayingFirst;
    container->frozenFirst = container->frozenEnd = container->size;
}

// The goodbye group starts at slot 0, so its end index is also its count.
int QocModelPairContainerGetGoodbyeCount(const QocModelPairContainer* c) { return c->goodbyeEnd; }
int QocModelPairContainerGetHelloCount(const QocModelPairContainer* c)
{
    return c->helloEndStayingFirst - c->helloFirst;
}
int QocModelPairContainerGetStayingCount(const QocModelPairContainer* c)
{
    return c->stayingEnd - c->helloEndStayingFirst;
}
int QocModelPairContainerGetFrozenCount(const QocModelPairContainer* c) { return c->frozenEnd - c->frozenFirst; }

static QocModelPair** range(QocModelPairContainer* c, int first, int n, int* count)
{
    if (count)
        *count = n;
    // The result points into the container's own array, not to a copy, so it is usable only while
    // that array lives.
    return c->array + first;
}

QocModelPair** QocModelPairContainerGetGoodbyeArray(QocModelPairContainer* c, int* count)
{
    return range(c, 0, QocModelPairContainerGetGoodbyeCount(c), count);
}

QocModelPair** QocModelPairContainerGetHelloArray(QocModelPairContainer* c, int* count)
{
    return range(c, c->helloFirst, QocModelPairContainerGetHelloCount(c), count);
}

QocModelPair** QocModelPairContainerGetStayingArray(QocModelPairContainer* c, int* count)
{
    return range(c, c->helloEndStayingFirst, QocModelPairContainerGetStayingCount(c), count);
}

QocModelPair** QocModelPairContainerGetFrozenArray(QocModelPairContainer* c, int* count)
{
    return range(c, c->frozenFirst, QocModelPairContainerGetFrozenCount(c), count);
}

void QocModelPairContainerIteratorInit(QocModelPairContainerIterator* iterator, QocModelPairContainer* container)
{
    iterator->container = container;
    // Takes the end of the staying group as it is now; a later change to the container does not
    // move this index by itself.
    iterator->unreadCurrentPairsLessThanIndex = container->stayingEnd;
}
