#ifndef BK_STD_ALLOCATOR_H
#define BK_STD_ALLOCATOR_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// A standard-library allocator that takes its blocks from BkMemory, so that the
/// standard containers inside the object layer allocate through the process-wide
/// memory function table. A standard container cannot be told of a failed
/// allocation without an exception, so running out of memory is reported by
/// BkFatalError at level 0 and then ends the process.

#include "Bk/BkMemory.h"
#include "Bk/BkMessage.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

namespace Bk {

template <typename T> class BkStdAllocator {
public:
    typedef T value_type;

    BkStdAllocator() = default;
    template <typename U> BkStdAllocator(const BkStdAllocator<U>&) {}

    T* allocate(size_t n)
    {
        void* block = n <= SIZE_MAX / sizeof(T) ? create(n * sizeof(T)) : nullptr;
        if (!block) {
            BkFatalError(0, "BkStdAllocator::allocate : out of memory\n");
            abort();
        }
        return static_cast<T*>(block);
    }

    void deallocate(T* block, size_t)
    {
        if (kOverAligned) {
            BkMemory::destroyAligned(block);
        } else {
            BkMemory::destroy(block);
        }
    }

    template <typename U> bool operator==(const BkStdAllocator<U>&) const { return true; }
    template <typename U> bool operator!=(const BkStdAllocator<U>&) const { return false; }

private:
    static constexpr bool kOverAligned = alignof(T) > alignof(max_align_t);

    static void* create(size_t bytes)
    {
        return kOverAligned ? BkMemory::createAligned(bytes, alignof(T)) : BkMemory::create(bytes);
    }
};

} // namespace Bk

BK_API_END

#endif
