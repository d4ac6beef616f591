/*
 * Forwards each allocation call to QoMemoryAPI. Aligned blocks have their own release call,
 * destroyAligned, kept apart from destroy, and the release and resize calls cast const away so
 * that pointers to const data are accepted.
 */
#include "Bk/BkMemory.h"
#include "QoMemoryAPI.h"

namespace Bk {

void* BkMemory::create(size_t bytes) { return QoMemoryAPI.create(bytes); }
void* BkMemory::createZeroed(size_t bytes) { return QoMemoryAPI.createZeroed(bytes); }
void* BkMemory::createAligned(size_t bytes, unsigned int alignment)
{
    return QoMemoryAPI.createAligned(bytes, static_cast<size_t>(alignment));
}
void BkMemory::destroy(const void* block) { QoMemoryAPI.destroy(const_cast<void*>(block)); }
void BkMemory::destroyAligned(const void* block) { QoMemoryAPI.destroyAligned(const_cast<void*>(block)); }
void* BkMemory::resize(const void* block, size_t bytes) { return QoMemoryAPI.resize(const_cast<void*>(block), bytes); }

} // namespace Bk
