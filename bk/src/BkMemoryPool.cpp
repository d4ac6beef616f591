/*
 * Hands out fixed-size blocks from a QoPool whose control structure is itself allocated through
 * QoMemoryAPI. If that allocation fails, mPool stays null: getStructSize gives 0, _get gives null
 * and _put does nothing.
 */
#include "Bk/BkMemoryPool.h"
#include "QoMemoryAPI.h"
#include "QoPool.h"

namespace Bk {

BkMemoryPool::BkMemoryPool(size_t structSize, size_t structCount, size_t alignment)
    : mPool(static_cast<QoPool*>(QoMemoryAPI.createZeroed(sizeof(QoPool))))
{
    if (mPool) {
        QoPoolInit(mPool, static_cast<int>(structCount), static_cast<int>(structSize), static_cast<int>(alignment));
    }
}

BkMemoryPool::~BkMemoryPool()
{
    if (mPool) {
        // Must run before the structure that describes the pool is freed.
        QoPoolTerm(mPool);
        QoMemoryAPI.destroy(mPool);
    }
}

int BkMemoryPool::getStructSize() const { return mPool ? QoPoolGetStructSize(mPool) : 0; }
void* BkMemoryPool::_get() const { return mPool ? QoPoolGetStruct(mPool) : nullptr; }
void BkMemoryPool::_put(void* ptr) const
{
    if (mPool && ptr) {
        QoPoolPutStruct(mPool, ptr);
    }
}

} // namespace Bk
