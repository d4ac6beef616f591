#ifndef BK_MEMORY_POOL_H
#define BK_MEMORY_POOL_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <stddef.h>

struct QoPool;

namespace Bk {

/// Owns one element pool of the base library.
class BkMemoryPool {
public:
    /// Creates a pool of structCount elements of structSize bytes, doubling as it grows.
    BkMemoryPool(size_t structSize, size_t structCount, size_t alignment);
    ~BkMemoryPool();
    BkMemoryPool(const BkMemoryPool&) = delete;
    BkMemoryPool& operator=(const BkMemoryPool&) = delete;

    /// The pool's element size (at least 8).
    int getStructSize() const;
    /// One element, or null when the pool cannot grow.
    void* _get() const;
    /// Returns an element that came from this pool.
    void _put(void* ptr) const;

private:
    QoPool* mPool;
};

} // namespace Bk

BK_API_END

#endif
