#ifndef QO_MEMORY_POOL_H
#define QO_MEMORY_POOL_H

#include "QodsExport.h"
QODS_API_BEGIN

/// Scratch memory of one solver partition. QoMemoryPool hands out a borrowed chunk
/// as a bump arena (freeing is free; push/pop marks give memory back at once) and
/// falls back to the system heap when the chunk runs out, counting the bytes so
/// that the next step's chunk can grow. StdMemoryAllocator takes every block from
/// the memory table directly. Both belong to one thread and have no lock.

#include "QoMemoryHandler.h"

class QoMemoryPool : public QoMemoryHandler {
public:
    void** _pool_stack;   ///< stack of saved positions (marks)
    void* _pool_ptr;      ///< next free byte of the chunk
    void* _pool_max;      ///< end of the chunk
    int _pool_stack_ptr;  ///< number of marks on the stack
    int stack_max;        ///< capacity of the mark stack (10 after construction)
    void** heap_pointers; ///< blocks taken from the heap since the last cleanup
    size_t bytes_needed;  ///< heap bytes (sizes plus alignments) since the last report
    int heap_count;       ///< used entries of heap_pointers
    int heap_max;         ///< allocated entries of heap_pointers
    int heap_mode;        ///< non-zero once an aligned request did not fit: all requests go to the heap until cleanup

    /// An empty pool with a mark stack of 10 entries and no chunk.
    QoMemoryPool();
    /// Cleans up and frees the mark stack and the heap table; never frees the chunk.
    ~QoMemoryPool();
    QoMemoryPool(const QoMemoryPool&) = delete;
    QoMemoryPool& operator=(const QoMemoryPool&) = delete;

    /// Serves the next requests from the size bytes at ptr (borrowed) and drops all marks.
    void init(void* ptr, size_t size);
    /// Saves the current position, growing the mark stack by doubling when needed.
    void push();
    /// Returns to the latest saved position and removes it; nothing when no mark is saved.
    void pop();
    /// A heap block of sz bytes aligned to 16, recorded for cleanup; null for 0 bytes.
    void* heap_create(size_t sz);
    /// A heap block of sz bytes aligned to alignment, recorded for cleanup; null for 0 bytes.
    void* heap_create_aligned(size_t sz, size_t alignment);

    /// Bumps the position by size, which must be a multiple of 16 (fatal error at
    /// level 3 otherwise, then served anyway); a request that does not fit strictly
    /// goes to the heap without switching to heap mode.
    void* create(size_t size, const char* name) override;
    /// Null for 0 bytes; a request that does not fit strictly switches to heap mode.
    void* create_aligned(size_t size, size_t alignment, const char* name) override;
    /// Null for 0 bytes; otherwise create_aligned with the first size bytes zeroed.
    void* create_aligned_zeroed(size_t size, size_t alignment, const char* name) override;
    /// Nothing: pool memory comes back through pop, cleanup or the next init.
    void destroy(void* p) override;
    /// Nothing, as destroy.
    void destroy_aligned(void* p) override;
    /// The heap bytes counted since the last call; the count restarts at 0.
    size_t extra_bytes_needed() override;
    /// Frees the heap blocks, leaves heap mode, and drops every open mark, returning
    /// the position to the bottom one.
    void cleanup() override;
};

class StdMemoryAllocator : public QoMemoryHandler {
public:
    /// A block from the memory table; null with a fatal error at level 20 on failure.
    void* create(size_t bytes, const char* name) override;
    /// An aligned block from the memory table; null with a fatal error at level 20 on failure.
    void* create_aligned(size_t bytes, size_t alignment, const char* name) override;
    /// As create_aligned, with the first bytes zeroed.
    void* create_aligned_zeroed(size_t bytes, size_t alignment, const char* name) override;
    /// Frees a create block; nothing for null.
    void destroy(void* p) override;
    /// Frees an aligned block; nothing for null.
    void destroy_aligned(void* p) override;
    /// Always 0: nothing is borrowed.
    size_t extra_bytes_needed() override;
};

QODS_API_END

#endif
