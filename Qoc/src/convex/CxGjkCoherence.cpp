/*
 * Hands out warm-start records for convex pairs from a pool that grows one block at a time and
 * passes record pointers over a free stack. A pair's hello pops a record and its goodbye pushes it
 * back, so steady use allocates nothing. The block store owns the records, and their memory is
 * released only when the whole pool is destroyed. Nothing here takes a lock, so calls on one pool
 * must not overlap.
 */
#include "convex/CxGjkCoherence.h"

#include "QoMemoryAPI.h"

Pool<GjkCoherence>* sGjkCoherencePool = nullptr;

namespace {

enum { kCoherenceBlockSize = 100 };

BlockArray* newBlockArray(BlockArray* previous)
{
    BlockArray* node = static_cast<BlockArray*>(QoMemoryAPI.create(sizeof(BlockArray)));
    if (node) {
        node->n = 0;
        node->previous = previous;
    }
    return node;
}

// One more block of records, pushed on the free stack; false when memory runs out.
bool growPool(Pool<GjkCoherence>* pool)
{
    BlockArray* node = pool->mBlockStore.last;
    if (node->n == BlockArray::kCapacity) {
        node = newBlockArray(node);
        if (!node)
            return false;
        // Linked before the records are allocated: if that allocation fails, the empty node stays
        // in the store and the next growth fills it.
        pool->mBlockStore.last = node;
    }
    const int size = pool->mBlockSize;
    GjkCoherence* block = static_cast<GjkCoherence*>(QoMemoryAPI.createZeroed(sizeof(GjkCoherence) * size));
    // One slot for every record made, old ones included: the second growth allocates 200 slots but
    // fills 100, leaving room for the 100 records still out.
    GjkCoherence** reserve =
        static_cast<GjkCoherence**>(QoMemoryAPI.create(sizeof(GjkCoherence*) * (pool->mReserveSize + size)));
    if (!block || !reserve) {
        QoMemoryAPI.destroy(block);
        QoMemoryAPI.destroy(reserve);
        return false;
    }
    // The free stack is empty when the pool grows, so the old slots hold nothing to keep.
    QoMemoryAPI.destroy(pool->mReserve);
    pool->mReserve = reserve;
    for (int i = 0; i < size; ++i)
        reserve[i] = &block[i];
    pool->mReserveHandle = size;
    pool->mReserveSize += size;
    node->block[node->n] = block;
    node->count[node->n] = size;
    ++node->n;
    return true;
}

} // namespace

Pool<GjkCoherence>* GjkCoherencePoolCreate()
{
    Pool<GjkCoherence>* pool = static_cast<Pool<GjkCoherence>*>(QoMemoryAPI.create(sizeof(Pool<GjkCoherence>)));
    if (!pool)
        return nullptr;
    pool->mBlockSize = kCoherenceBlockSize;
    pool->mReserveSize = 0;
    pool->mReserve = nullptr;
    pool->mReserveHandle = 0;
    pool->mBlockStore.last = newBlockArray(nullptr);
    if (!pool->mBlockStore.last) {
        QoMemoryAPI.destroy(pool);
        return nullptr;
    }
    return pool;
}

void GjkCoherencePoolDestroy(Pool<GjkCoherence>* pool)
{
    if (!pool)
        return;
    BlockArray* node = pool->mBlockStore.last;
    while (node) {
        for (int i = node->n - 1; i >= 0; --i)
            if (node->block[i])
                QoMemoryAPI.destroy(node->block[i]);
        // Read before the node is freed, since the link lives inside it.
        BlockArray* previous = node->previous;
        QoMemoryAPI.destroy(node);
        node = previous;
    }
    QoMemoryAPI.destroy(pool->mReserve);
    QoMemoryAPI.destroy(pool);
}

GjkCoherence* GjkCoherencePoolGet(Pool<GjkCoherence>* pool)
{
    if (!pool || (pool->mReserveHandle == 0 && !growPool(pool)))
        return nullptr;
    // A record taken again keeps its other contents; only its simplex starts afresh.
    GjkCoherence* record = pool->mReserve[--pool->mReserveHandle];
    record->simplex.npts = 0;
    return record;
}

void GjkCoherencePoolPut(Pool<GjkCoherence>* pool, GjkCoherence* record)
{
    // No bounds check is needed as long as each record came from this pool and is returned once; a
    // record pushed twice would later serve two pairs.
    if (pool && record)
        pool->mReserve[pool->mReserveHandle++] = record;
}

QoBool ConvexConvexHelloFn(QocModel*, QocModel*, void** cachedData)
{
    *cachedData = GjkCoherencePoolGet(sGjkCoherencePool);
    return 1;
}

void ConvexConvexGoodbyeFn(QocModel*, QocModel*, void* cachedData)
{
    GjkCoherencePoolPut(sGjkCoherencePool, static_cast<GjkCoherence*>(cachedData));
}
