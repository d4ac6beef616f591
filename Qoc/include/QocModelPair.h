#ifndef QOC_MODEL_PAIR_H
#define QOC_MODEL_PAIR_H

#include "QocExport.h"
QOC_API_BEGIN

/// A pair of models from the broad phase, with the request it uses, the functions cached
/// for it at hello and slots for the host's data; and the pair container, one array of
/// pair pointers cut into the goodbye, hello, staying and frozen ranges, which the broad
/// phase fills each step and the bridge walks.

#include "QoTypes.h"
#include "QocModel.h"
#include "QocRequest.h"

struct QocModelPair;
struct QocIntersectResult;
struct QocSafeTimeResult;
typedef QocModelPair* QocModelPairID;

/// Contact generation at the models' current transforms; returns the touch flag.
typedef int (*QocIntersectFn)(QocModelPair* p, QocIntersectResult* result);
/// Swept contact generation over the coming time; returns the touch flag.
typedef int (*QocPathIntersectFn)(QocModelPair* p, QocIntersectResult* result, QoReal time);
/// Earliest time of contact within [0, maxTime]; returns 1 when the models touch within it.
typedef int (*QocSafeTimeFn)(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result);
/// Ends a pair; releases what its hello function made.
typedef void (*QocGoodbyeFn)(QocModelPair* p);

struct QocModelPair {
    QocModelID model1;                    ///< first model (after hello: of the registered function's first type)
    QocModelID model2;                    ///< second model
    QocRequest* request;                  ///< request in use (borrowed)
    void* userData;                       ///< the host's data
    void* m_cachedData;                   ///< data of the pair's hello function, released by its goodbye
    QocIntersectFn m_intersectFn;         ///< cached at hello
    QocPathIntersectFn m_pathIntersectFn; ///< cached at hello
    QocSafeTimeFn m_safetimeFn;           ///< cached at hello
    QocGoodbyeFn m_goodbyeFn;             ///< cached at hello
    void* responseData;                   ///< the object layer's response data (head of its dynamics contacts)
    int m_flags;                          ///< bit 0: the pair was intersecting at the last test
};

/// One array of pair pointers in four ranges:
/// 0 = goodbyeFirst <= goodbyeEnd <= helloFirst <= helloEndStayingFirst <= stayingEnd
///   <= frozenFirst <= frozenEnd = size.
struct QocModelPairContainer {
    QocModelPair** array;     ///< size pair pointers (owned when made by QocModelPairContainerCreate)
    int size;                 ///< capacity of array
    int goodbyeFirst;         ///< start of the goodbye range, always 0
    int goodbyeEnd;           ///< end of the goodbye range; grows upwards from 0
    int helloFirst;           ///< start of the hello range; grows downwards from the middle
    int helloEndStayingFirst; ///< the fixed middle, size / 2
    int stayingEnd;           ///< end of the staying range; grows upwards from the middle
    int frozenFirst;          ///< start of the frozen range; grows downwards from size
    int frozenEnd;            ///< end of the frozen range, always size
};

/// Where QocIntersectEach resumes.
struct QocModelPairContainerIterator {
    QocModelPairContainer* container;    ///< the container walked
    int unreadCurrentPairsLessThanIndex; ///< pairs at indices below this are still to be tested
};

// ---------------------------------------------------------------------------
// Model pairs

/// Sets the two models, the current default request, and every other field to null or 0.
void QocModelPairReset(QocModelPair* p, QocModelID model1, QocModelID model2);
/// A pair allocated from QoMemoryAPI and reset; null when the allocation fails.
QocModelPairID QocModelPairCreate(QocModelID model1, QocModelID model2);
/// Frees a pair made by QocModelPairCreate.
void QocModelPairDestroy(QocModelPairID p);
void QocModelPairGetModels(QocModelPair* p, QocModelID* model1, QocModelID* model2);
/// A null request selects the current default.
void QocModelPairSetRequestPtr(QocModelPair* p, QocRequest* request);
QocRequest* QocModelPairGetRequestPtr(QocModelPair* p);
void* QocModelPairGetUserData(QocModelPair* p);
void QocModelPairSetUserData(QocModelPair* p, void* data);
void* QocModelPairGetResponseData(QocModelPair* p);
void QocModelPairSetResponseData(QocModelPair* p, void* data);
/// Sets or clears bit 0 of m_flags, keeping the other bits.
void QocModelPairSetWasIntersecting(QocModelPair* p, QoBool was);
QoBool QocModelPairGetWasIntersecting(QocModelPair* p);

// ---------------------------------------------------------------------------
// Containers

/// A container with its own array of size pointers, all ranges empty; null when an
/// allocation fails.
QocModelPairContainer* QocModelPairContainerCreate(int size);
/// Frees a container made by QocModelPairContainerCreate and its array.
void QocModelPairContainerDestroy(QocModelPairContainer* container);
/// Uses the caller's array; the middle is size / 2; all ranges empty.
void QocModelPairContainerInit(QocModelPairContainer* container, QocModelPair** array, int size);
/// All four ranges empty.
void QocModelPairContainerReset(QocModelPairContainer* container);
int QocModelPairContainerGetGoodbyeCount(const QocModelPairContainer* container);
int QocModelPairContainerGetHelloCount(const QocModelPairContainer* container);
int QocModelPairContainerGetStayingCount(const QocModelPairContainer* container);
int QocModelPairContainerGetFrozenCount(const QocModelPairContainer* container);
/// First pair pointer of each range, and its count.
QocModelPair** QocModelPairContainerGetGoodbyeArray(QocModelPairContainer* container, int* count);
QocModelPair** QocModelPairContainerGetHelloArray(QocModelPairContainer* container, int* count);
QocModelPair** QocModelPairContainerGetStayingArray(QocModelPairContainer* container, int* count);
QocModelPair** QocModelPairContainerGetFrozenArray(QocModelPairContainer* container, int* count);
/// Starts an iteration at the top of the staying range.
void QocModelPairContainerIteratorInit(QocModelPairContainerIterator* iterator, QocModelPairContainer* container);

QOC_API_END

#endif
