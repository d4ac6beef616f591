/*
 * Hands out scratch memory by moving a pointer through one chunk supplied by init, and takes
 * blocks from QoMemoryAPI when the chunk is too short. push and pop save and restore the pointer,
 * so chunk memory is released in stack order. Heap blocks are recorded in a table and live until
 * cleanup, and their sizes are summed so that extra_bytes_needed can tell how much the chunk fell
 * short. StdMemoryAllocator offers the same create and destroy calls straight on QoMemoryAPI.
 */
#include "QoMemoryPool.h"

#include "QoMemoryAPI.h"
#include "QoMessage.h"

#include <stdint.h>
#include <string.h>

namespace {

const int kInitialStackMax = 10;
const int kInitialHeapMax = 10;

size_t bytesLeft(const void* ptr, const void* max)
{
    // Integer arithmetic: the pool may be unset (both null), where pointer offsets are not allowed.
    const uintptr_t p = reinterpret_cast<uintptr_t>(ptr);
    const uintptr_t m = reinterpret_cast<uintptr_t>(max);
    return m > p ? static_cast<size_t>(m - p) : 0;
}

} // namespace

// Until init is called both chunk pointers are null, so bytesLeft is 0 and each nonzero request
// goes to the heap.
QoMemoryPool::QoMemoryPool()
    : _pool_stack(static_cast<void**>(QoMemoryAPI.create(kInitialStackMax * sizeof(void*)))), _pool_ptr(nullptr),
      _pool_max(nullptr), _pool_stack_ptr(0), stack_max(kInitialStackMax), heap_pointers(nullptr), bytes_needed(0),
      heap_count(0), heap_max(0), heap_mode(0)
{}

QoMemoryPool::~QoMemoryPool()
{
    cleanup();
    if (heap_pointers) {
        QoMemoryAPI.destroy(heap_pointers);
    }
    if (_pool_stack) {
        QoMemoryAPI.destroy(_pool_stack);
    }
}

// The chunk stays the caller's: the pool keeps only its two ends, and neither cleanup nor the
// destructor frees it. Marks saved for an earlier chunk are dropped, since they would point into
// the wrong memory.
void QoMemoryPool::init(void* ptr, size_t size)
{
    _pool_ptr = ptr;
    _pool_max = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(ptr) + size);
    _pool_stack_ptr = 0;
}

void QoMemoryPool::push()
{
    // Growth starts one slot early, so a failed resize can still save this mark in the last slot:
    // with stack_max 10, the push at _pool_stack_ptr 9 tries to grow.
    if (_pool_stack_ptr >= stack_max - 1 || !_pool_stack) {
        const int grown = stack_max * 2;
        void** stack = static_cast<void**>(QoMemoryAPI.resize(_pool_stack, grown * sizeof(void*)));
        if (stack) {
            _pool_stack = stack;
            stack_max = grown;
        } else if (!_pool_stack || _pool_stack_ptr >= stack_max) {
            return; // out of memory with no room left: the mark is not saved
        }
    }
    _pool_stack[_pool_stack_ptr++] = _pool_ptr;
}

void QoMemoryPool::pop()
{
    if (_pool_stack_ptr > 0) {
        _pool_ptr = _pool_stack[--_pool_stack_ptr];
    }
}

void* QoMemoryPool::heap_create(size_t sz) { return heap_create_aligned(sz, 16); }

void* QoMemoryPool::heap_create_aligned(size_t sz, size_t alignment)
{
    if (sz == 0) {
        return nullptr;
    }
    // Counted before the block is taken, padding included, so a failed request still shows in
    // extra_bytes_needed.
    bytes_needed += sz + alignment;
    if (heap_count >= heap_max) {
        const int grown = heap_max * 2 > kInitialHeapMax ? heap_max * 2 : kInitialHeapMax;
        void** table = static_cast<void**>(QoMemoryAPI.resize(heap_pointers, grown * sizeof(void*)));
        if (!table) {
            return nullptr; // the block could not be recorded for cleanup, so none is taken
        }
        heap_pointers = table;
        heap_max = grown;
    }
    void* block = QoMemoryAPI.createAligned(sz, alignment);
    if (block) {
        heap_pointers[heap_count++] = block;
    }
    return block;
}

// A request that spills here leaves heap_mode alone, so a later, smaller one may still fit in the
// chunk; create_aligned instead switches the pool over until cleanup.
void* QoMemoryPool::create(size_t size, const char* name)
{
    if (size % 16 != 0) {
        QoFatalError(3, "PoolAlloc: allocating %s of size %d. Size must be a multiple of 16 bytes (remainder = %d).\n",
                     name, static_cast<int>(size), static_cast<int>(size % 16));
    }
    // The fit test is strict: a request of exactly the remaining space spills.
    if (heap_mode == 0 && size < bytesLeft(_pool_ptr, _pool_max)) {
        void* p = _pool_ptr;
        _pool_ptr = static_cast<char*>(_pool_ptr) + size;
        return p;
    }
    return heap_create(size);
}

void* QoMemoryPool::create_aligned(size_t size, size_t alignment, const char* name)
{
    if (size == 0) {
        return nullptr;
    }
    // Leaves room for shifting the start by up to alignment - 1 bytes, rounded to the multiple of
    // 16 that create demands. Size 24 with alignment 16 gives 59, cut down to 48, which covers 24
    // + 15.
    const size_t total = (size + alignment + 4 + 15) & ~static_cast<size_t>(15);
    if (heap_mode != 0 || total >= bytesLeft(_pool_ptr, _pool_max)) {
        // Once the chunk is short, everything goes to the heap so that the count of
        // spilled bytes covers the whole remainder of the step.
        heap_mode = 1;
        return heap_create_aligned(size, alignment);
    }
    char* p = static_cast<char*>(create(total, name));
    if (!p || alignment <= 1) {
        return p;
    }
    const size_t misalignment = reinterpret_cast<uintptr_t>(p) % alignment;
    return misalignment == 0 ? p : p + (alignment - misalignment);
}

void* QoMemoryPool::create_aligned_zeroed(size_t size, size_t alignment, const char* name)
{
    if (size == 0) {
        return nullptr;
    }
    void* p = create_aligned(size, alignment, name);
    if (p) {
        memset(p, 0, size);
    }
    return p;
}

// Single blocks are not released: chunk memory comes back with pop, cleanup or init, heap blocks
// with cleanup.
void QoMemoryPool::destroy(void*) {}

void QoMemoryPool::destroy_aligned(void*) {}

size_t QoMemoryPool::extra_bytes_needed()
{
    const size_t bytes = bytes_needed;
    bytes_needed = 0;
    return bytes;
}

void QoMemoryPool::cleanup()
{
    for (int i = 0; i < heap_count; ++i) {
        QoMemoryAPI.destroyAligned(heap_pointers[i]);
    }
    heap_count = 0;
    heap_mode = 0;
    // The bottom mark is the oldest saved position, so going back to it undoes all outstanding
    // pushes at once. Without a mark the pointer stays where it is.
    if (_pool_stack_ptr > 0) {
        _pool_ptr = _pool_stack[0];
    }
    _pool_stack_ptr = 0;
}

void* StdMemoryAllocator::create(size_t bytes, const char* name)
{
    void* p = QoMemoryAPI.create(bytes);
    if (!p) {
        QoFatalError(20, "StdMemoryAllocator::creaate::cannot allocate memory for buffer named %s\n", name);
    }
    return p;
}

void* StdMemoryAllocator::create_aligned(size_t bytes, size_t alignment, const char* name)
{
    void* p = QoMemoryAPI.createAligned(bytes, alignment);
    if (!p) {
        QoFatalError(20, "StdMemoryAllocator::creaate_aligned::cannot allocate memory for buffer named %s\n", name);
    }
    return p;
}

void* StdMemoryAllocator::create_aligned_zeroed(size_t bytes, size_t alignment, const char* name)
{
    void* p = QoMemoryAPI.createAligned(bytes, alignment);
    if (!p) {
        QoFatalError(20, "StdMemoryAllocator::creaate_aligned_zeroed::cannot allocate memory for buffer named %s\n",
                     name);
        return nullptr;
    }
    memset(p, 0, bytes);
    return p;
}

void StdMemoryAllocator::destroy(void* p)
{
    if (p) {
        QoMemoryAPI.destroy(p);
    }
}

void StdMemoryAllocator::destroy_aligned(void* p)
{
    if (p) {
        QoMemoryAPI.destroyAligned(p);
    }
}

size_t StdMemoryAllocator::extra_bytes_needed() { return 0; }
