#ifndef BK_MEMORY_OBJECT_H
#define BK_MEMORY_OBJECT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkMemory.h"

#include <stddef.h>

namespace Bk {

/// An empty base that makes new and delete of a class take its blocks from the
/// memory function table. A failed allocation gives null (no exception) and the
/// constructor does not run. A class that reaches this base through several of
/// its bases (an object that is both a BkBase and a BkRefCount) still has one
/// unambiguous pair of operators, as they are static members of one class.
class BkMemoryObject {
public:
    static void* operator new(size_t bytes) noexcept { return BkMemory::create(bytes); }
    static void* operator new(size_t, void* place) noexcept { return place; }
    static void operator delete(void* block) { BkMemory::destroy(block); }
    static void operator delete(void*, void*) {}
};

} // namespace Bk

BK_API_END

#endif
