#ifndef BK_MEMORY_H
#define BK_MEMORY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <stddef.h>

namespace Bk {

/// The object layer's route to the process-wide memory function table. Each
/// function calls the table entry of the same name at the moment of the call.
class BkMemory {
public:
    static void* create(size_t bytes);
    static void* createZeroed(size_t bytes);
    static void* createAligned(size_t bytes, unsigned int alignment);
    static void destroy(const void* block);
    static void destroyAligned(const void* block);
    static void* resize(const void* block, size_t bytes);
};

} // namespace Bk

BK_API_END

#endif
