#ifndef QO_MEMORY_HANDLER_H
#define QO_MEMORY_HANDLER_H

#include "QodsExport.h"
QODS_API_BEGIN

/// The allocator interface through which the solver's matrices and solvers take
/// their temporary arrays. The name of a request labels the buffer in messages.
/// There is no virtual destructor: handlers are destroyed through their own type.

#include <stddef.h>

class QoMemoryHandler {
public:
    /// A block of size bytes, or null.
    virtual void* create(size_t size, const char* name) = 0;
    /// A block of size bytes aligned to alignment, or null.
    virtual void* create_aligned(size_t size, size_t alignment, const char* name) = 0;
    /// As create_aligned, with the first size bytes zeroed.
    virtual void* create_aligned_zeroed(size_t size, size_t alignment, const char* name) = 0;
    /// Gives back a block of create.
    virtual void destroy(void* p) = 0;
    /// Gives back a block of create_aligned or create_aligned_zeroed.
    virtual void destroy_aligned(void* p) = 0;
    /// Bytes taken from the system heap since the last call; the count restarts at 0.
    virtual size_t extra_bytes_needed() = 0;
    /// Releases what the handler holds for the current solve; the base does nothing.
    virtual void cleanup() {}
};

QODS_API_END

#endif
