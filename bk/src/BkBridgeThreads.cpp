// The bridge's threaded pair tests: the work units, the cut of a batch into slices, the
// deferral of outcomes on the workers and their hand-on on the host thread.

#include "BkBridgeThreads.h"

#include "Bk/BkFrame.h"
#include "Bk/BkMessage.h"
#include "Bk/BkThread.h"
#include "Bk/BkTriListMemProvider.h"
#include "QoMemoryAPI.h"
#include "QoPool.h"
#include "QocModelPair.h"

#include <string.h>

namespace Bk {

namespace {

const int kContactSize = static_cast<int>(sizeof(QocContact));
// Batches smaller than this are not worth the hand-over.
const int kThreadedBatchMin = 9;
// Every pool past the first carries the same name.
const char* const kUnitPoolName = "bridge contact pool i";

// Whole contacts that fit in one pool element; the division drops any remainder. The result is 0
// when an element is smaller than a contact, which defer() raises to 1.
int contactsPerBuffer(QoPool* pool) { return QoPoolGetStructSize(pool) / kContactSize; }

// The memory is zeroed and no constructor runs, so T has to be valid as all zero bytes. Release it
// with QoMemoryAPI.destroy, not delete[].
template <typename T> T* allocArray(int n)
{
    T* p = static_cast<T*>(QoMemoryAPI.createZeroed(sizeof(T) * static_cast<size_t>(n)));
    if (!p)
        BkFatalError(0, "BkBridge: out of memory\n");
    return p;
}

// The array grown (or first made) to n elements, its first ones kept.
template <typename T> T* resizeArray(T* p, int n)
{
    // Unlike allocArray, nothing here clears the added elements, so each must be written before it
    // is read. The block may move, which makes every older pointer into it stale.
    const size_t bytes = sizeof(T) * static_cast<size_t>(n);
    T* grown = static_cast<T*>(p ? QoMemoryAPI.resize(p, bytes) : QoMemoryAPI.create(bytes));
    if (!grown)
        BkFatalError(0, "BkBridge: out of memory\n");
    return grown;
}

// Pairs joining the same two own bodies, as an unordered pair.
bool joinsPrevious(int pos, const void* context)
{
    // The context is the pair array itself, and pos must be at least 1 because the element before
    // it is read. Bodies are compared rather than models, so two pairs with different models still
    // match when their bodies are the same, in either order: (A, B) after (B, A) counts as joined.
    QocModelPair* const* array = static_cast<QocModelPair* const*>(context);
    const QocModelPair* a = array[pos - 1];
    const QocModelPair* b = array[pos];
    const void* a1 = a->model1->mBody;
    const void* a2 = a->model2->mBody;
    const void* b1 = b->model1->mBody;
    const void* b2 = b->model2->mBody;
    return (a1 == b1 && a2 == b2) || (a1 == b2 && a2 == b1);
}

} // namespace

// threadedData starts as a copy of the shared block, so the mutex handles in it are the bridge's
// own, while the result arrays are replaced by ones this unit owns.
HandleCollisionWorkUnit::HandleCollisionWorkUnit(BkBridge* bridge, const QocIntersectThreadedData& shared,
                                                 int maxFinalResults)
    : mBridge(bridge), start(0), end(0), contactPool(nullptr), triList(nullptr), mSafeTime(0), threadedData(shared),
      deferredContacts(nullptr), deferredCapacity(0), deferredUsed(0), deferredOffset(nullptr)
{
    // At least one slot is needed because defer() grows by doubling, and doubling zero would never
    // make room.
    const int capacity = maxFinalResults > 0 ? maxFinalResults : 1;
    threadedData.finalResults = allocArray<QocIntersectResult>(capacity);
    threadedData.finalEventType = allocArray<int>(capacity);
    threadedData.finalResultCount = 0;
    threadedData.maxFinalResults = capacity;
    threadedData.overrun = 0;
    deferredOffset = allocArray<int>(capacity);
}

// Only the unit's own arrays are freed. The mutexes belong to the bridge and are destroyed in
// destroyThreadState(); the contact pool also stays with the bridge.
HandleCollisionWorkUnit::~HandleCollisionWorkUnit()
{
    QoMemoryAPI.destroy(deferredOffset);
    if (deferredContacts)
        QoMemoryAPI.destroy(deferredContacts);
    QoMemoryAPI.destroy(threadedData.finalEventType);
    QoMemoryAPI.destroy(threadedData.finalResults);
}

// Runs on a worker. The safe time is kept in the unit instead of being merged into the bridge
// here, so no lock is needed for it; the host thread takes the minimum after wait().
void HandleCollisionWorkUnit::process()
{
    mSafeTime = mBridge->_handleCollision(start, end, contactPool, triList, &threadedData);
}

// A full unit grows instead of handing its outcomes on from the worker: handed on early,
// they would reach the responses before those of the units ahead of it, and the world's
// contacts, hence the results, would depend on the thread count and the timing. The room
// kept from step to step makes growth rare; a steady scene allocates nothing.
void HandleCollisionWorkUnit::defer(const QocIntersectResult& result, int event)
{
    QocIntersectThreadedData& data = threadedData;
    // The results, event types and offsets are parallel arrays indexed by the same j, so all three
    // must grow together. Bit 2 of overrun records this growth, bit 1 that of the contact storage.
    if (data.finalResultCount == data.maxFinalResults) {
        const int grown = 2 * data.maxFinalResults;
        data.finalResults = resizeArray(data.finalResults, grown);
        data.finalEventType = resizeArray(data.finalEventType, grown);
        deferredOffset = resizeArray(deferredOffset, grown);
        data.maxFinalResults = grown;
        data.overrun |= 2;
    }
    const int count = result.contactCount > 0 ? result.contactCount : 0;
    if (deferredUsed + count > deferredCapacity) {
        // The first allocation takes the size of one pool buffer and is not counted as an overrun.
        // After that the size doubles until the new contacts fit: with capacity 64, 60 used and
        // 100 more coming, 128 is still short of 160, so it becomes 256.
        int grown = deferredCapacity > 0 ? 2 * deferredCapacity : contactsPerBuffer(contactPool);
        if (grown < 1)
            grown = 1;
        while (grown < deferredUsed + count)
            grown *= 2;
        if (deferredCapacity > 0)
            data.overrun |= 1;
        deferredContacts = resizeArray(deferredContacts, grown);
        deferredCapacity = grown;
    }
    const int j = data.finalResultCount;
    QocIntersectResult& slot = data.finalResults[j];
    slot = result;
    // The copied pointer still refers to the caller's contacts, and deferredContacts may move on a
    // later growth. So only an offset is stored now, and placeDeferredContacts() sets the pointer
    // once the batch is done.
    slot.contacts = nullptr;
    slot.contactCount = count;
    slot.contactMaxCount = static_cast<uint64_t>(count);
    // With no contacts so far deferredContacts can still be null, so the copy is skipped for a
    // count of zero.
    if (count)
        memcpy(deferredContacts + deferredUsed, result.contacts, sizeof(QocContact) * static_cast<size_t>(count));
    deferredOffset[j] = deferredUsed;
    deferredUsed += count;
    data.finalEventType[j] = event;
    data.finalResultCount = j + 1;
}

// Call this after the last defer() of the batch and before any result is read; a further defer()
// could move the storage and leave these pointers stale.
void HandleCollisionWorkUnit::placeDeferredContacts()
{
    for (int j = 0; j < threadedData.finalResultCount; ++j)
        threadedData.finalResults[j].contacts = deferredContacts + deferredOffset[j];
}

// Only the counters are reset. The arrays keep their capacity for the next batch, and results
// handed out before are overwritten by it.
void HandleCollisionWorkUnit::clearDeferred()
{
    threadedData.finalResultCount = 0;
    deferredUsed = 0;
}

// Without data, or with a null mutex in it, the locker does nothing, so the same code can run
// outside a threaded batch without locking.
LocalThreadLocker::LocalThreadLocker(QocIntersectThreadedData* data) : mMutex(data ? data->responseMutex : nullptr)
{
    if (mMutex)
        BkMutexLock(mMutex);
}

LocalThreadLocker::~LocalThreadLocker()
{
    if (mMutex)
        BkMutexUnlock(mMutex);
}

// Cuts [first, end) into k adjoining slices with no gap or overlap; the last one takes the
// remainder. Ten pairs from 0 with k = 3 give 0-3, 3-6 and 6-10. If pair 3 joins pair 2, the first
// slice runs to 4 and the second becomes 4-7. A long run can reach the end, and the slices after
// it are then empty.
void BkBridgeCutPairRange(int first, int end, int k, BkPairJoinsPrevious joins, const void* context, int* starts,
                          int* ends)
{
    const int n = end - first;
    const int slice = k > 0 ? n / k : n;
    int at = first;
    for (int i = 0; i < k; ++i) {
        starts[i] = at;
        int stop = at + slice < end ? at + slice : end;
        if (i == k - 1)
            stop = end;
        // A cut is pushed past a run of joined pairs, so that one slice, and with it one worker,
        // gets the whole run. The test stop > first keeps the predicate from looking at a pair
        // before the range.
        while (joins && stop > first && stop < end && joins(stop, context))
            ++stop;
        ends[i] = stop;
        at = stop;
    }
}

// The vector owns its units through raw pointers. None may be queued or running here, and
// mQueuedUnits may still hold the old pointers until runThreadedBatch() refills it.
void BkBridge::clearWorkUnits()
{
    for (HandleCollisionWorkUnit* unit : mCollisionWorkUnits)
        delete unit;
    mCollisionWorkUnits.clear();
}

void BkBridge::destroyThreadState()
{
    // The units go first, as they hold copies of the mutex handles destroyed below.
    clearWorkUnits();
    if (mThreadedData) {
        BkMutexDestroy(mThreadedData->responseMutex);
        BkMutexDestroy(mThreadedData->convexMutex);
        BkMutexDestroy(mThreadedData->fastMovingMutexGen);
        QoMemoryAPI.destroy(mThreadedData);
        mThreadedData = nullptr;
    }
}

void BkBridge::prepareThreadSlots(int threads)
{
    // The slots only grow, and new ones stay null until runThreadedBatch() makes a pool for them.
    if (mContactPool.size() < static_cast<size_t>(threads))
        mContactPool.resize(static_cast<size_t>(threads), nullptr);
    // One triangle list per worker and one for the queries made from subscribers during a
    // threaded batch. The provider keeps an old registration, so it is made anew.
    if (mTriListCount < threads + 1) {
        BkTriListMemProvider::instance().unregisterClient(this);
        BkTriListMemProvider::instance().registerClient(this, threads + 1, 128);
        mTriListCount = threads + 1;
    }
}

// Runs on the host thread once the unit has finished. The data must be the unit's own
// threadedData, since its threadID is what finds the unit again. Outcomes are passed on in the
// order they were deferred.
void BkBridge::handOnDeferred(QocIntersectThreadedData* data)
{
    HandleCollisionWorkUnit* unit = mCollisionWorkUnits[static_cast<size_t>(data->threadID)];
    unit->placeDeferredContacts();
    for (int j = 0; j < data->finalResultCount; ++j) {
        QocIntersectResult& outcome = data->finalResults[j];
        handlePairResponse(outcome.pair, &outcome,
                           static_cast<BkUniverse::eIntersectEventType>(data->finalEventType[j]));
    }
    unit->clearDeferred();
}

// Each worker's threadID leads to its own unit, so defer() works without a lock.
void BkBridge::deferPairResponse(QocIntersectThreadedData* data, QocIntersectResult& result, int event)
{
    mCollisionWorkUnits[static_cast<size_t>(data->threadID)]->defer(result, event);
}

// Returns false before any pair is handled when the batch is to be run serially, leaving it to the
// caller; true means that all pairs are processed and their responses handed on.
bool BkBridge::runThreadedBatch(int first, int end)
{
    const int n = end - first;
    BkFrame* frame = BkFrame::currentInstance();
    if (!mMultiThreaded || n < kThreadedBatchMin || !frame)
        return false;
    const int threads = frame->getMaxThreadCount();
    if (threads < 1)
        return false;
    BkThreadPool* pool = frame->getThreadPool();
    // A pool without workers would never run its queue.
    if (!pool || pool->getThreadCount() == 0)
        return false;

    if (!mThreadedData) {
        BkInfo(0, "BkBridge::handleCollisions running in threaded mode.\n");
        mThreadedData = allocArray<QocIntersectThreadedData>(1);
        mThreadedData->responseMutex = BkMutexCreate();
        mThreadedData->convexMutex = BkMutexCreate();
        mThreadedData->fastMovingMutexGen = BkMutexCreate();
        mThreadedData->threadID = 0;
        mThreadedData->threadCount = threads;
    }
    prepareThreadSlots(threads);
    // Units are rebuilt only when the thread count changes, so their grown arrays survive from
    // batch to batch. The starting capacity is twice an even share: 1024 pairs on 4 threads give
    // 512 results each.
    if (mCollisionWorkUnits.size() != static_cast<size_t>(threads)) {
        clearWorkUnits();
        const unsigned int capacity = 2 * mCollisionPairsMaxCount / static_cast<unsigned int>(threads);
        QocIntersectThreadedData copy = *mThreadedData;
        copy.threadCount = threads;
        for (int i = 0; i < threads; ++i)
            mCollisionWorkUnits.push_back(new HandleCollisionWorkUnit(this, copy, static_cast<int>(capacity)));
        mQueuedUnits.reserve(static_cast<size_t>(threads));
    }

    // No more slices than pairs: 9 pairs on 16 threads use 9 units, and the others are not queued.
    const int k = threads < n ? threads : n;
    mThreadedData->threadCount = k;
    mCutStarts.resize(static_cast<size_t>(k));
    mCutEnds.resize(static_cast<size_t>(k));
    BkBridgeCutPairRange(first, end, k, mBatchPartPairContact ? &joinsPrevious : nullptr, mPairs->array,
                         mCutStarts.data(), mCutEnds.data());
    mQueuedUnits.clear();
    for (int i = 0; i < k; ++i) {
        HandleCollisionWorkUnit* unit = mCollisionWorkUnits[static_cast<size_t>(i)];
        unit->start = mCutStarts[static_cast<size_t>(i)];
        unit->end = mCutEnds[static_cast<size_t>(i)];
        unit->threadedData.threadID = i;
        unit->threadedData.finalResultCount = 0;
        unit->threadedData.overrun = 0;
        if (!mContactPool[static_cast<size_t>(i)]) {
            QoPool* p = static_cast<QoPool*>(QoMemoryAPI.createZeroed(sizeof(QoPool)));
            if (!p)
                BkFatalError(0, "BkBridge: out of memory\n");
            // Pool 0 must already exist here, as its element size is the pattern for the new one.
            QoPoolInitResizable(p, static_cast<int>(getContactBufferCount()), QoPoolGetStructSize(mContactPool[0]), 2,
                                1.0f, 0);
            QoPoolSetPoolName(p, kUnitPoolName);
            mContactPool[static_cast<size_t>(i)] = p;
        }
        unit->contactPool = mContactPool[static_cast<size_t>(i)];
        unit->triList = _getUserTriangleList(i);
        unit->clearDeferred();
        mQueuedUnits.push_back(unit);
    }

    // The flag has to be set before the first unit can start and cleared only after the last
    // wait(), so that it covers all the time the workers run.
    mThreadedBatch = true;
    pool->add(mQueuedUnits);
    for (BkThreadPool::WorkUnit* unit : mQueuedUnits)
        unit->wait();
    mThreadedBatch = false;

    // Walking the units by index rather than by finishing time passes the responses on in pair
    // order, whichever worker was done first.
    for (int i = 0; i < k; ++i) {
        HandleCollisionWorkUnit* unit = mCollisionWorkUnits[static_cast<size_t>(i)];
        QocIntersectThreadedData& data = unit->threadedData;
        handOnDeferred(&data);
        if (unit->mSafeTime < mSafeTime)
            mSafeTime = unit->mSafeTime;
        data.overrun = 0;
    }
    equaliseContactPools();
    return true;
}

void BkBridge::equaliseContactPools()
{
    // Every pool keeps the buffer size of the largest, which a worker may have grown.
    int largest = 0;
    for (QoPool* p : mContactPool)
        if (p && QoPoolGetStructSize(p) > largest)
            largest = QoPoolGetStructSize(p);
    for (size_t i = 0; i < mContactPool.size(); ++i) {
        QoPool* p = mContactPool[i];
        // A pool with elements in use is left alone, because QoPoolTerm would take their memory
        // away; it is looked at again after the next threaded batch.
        if (!p || QoPoolGetStructSize(p) >= largest || QoPoolGetUsed(p) != 0)
            continue;
        QoPoolTerm(p);
        QoPoolInitResizable(p, static_cast<int>(getContactBufferCount()), largest, 2, 1.0f, 0);
        QoPoolSetPoolName(p, i == 0 ? "bridge contact pool 0" : kUnitPoolName);
    }
}

} // namespace Bk
