#ifndef QO_MEMORY_API_H
#define QO_MEMORY_API_H

#include "QoExport.h"
QO_API_BEGIN

/// The process-wide memory function table. Every allocation of the procedural
/// layers goes through it; a host may replace any entry before other threads
/// use the library. A block is freed by the entry matching the one that made it:
/// create, createZeroed and resize pair with destroy, createAligned with destroyAligned.

#include <stddef.h>

typedef void* (*QoMemoryFuncPtrCreate)(size_t bytes);
typedef void* (*QoMemoryFuncPtrCreateAligned)(size_t bytes, size_t alignment);
typedef void (*QoMemoryFuncPtrDestroy)(void* block);
typedef void* (*QoMemoryFuncPtrResize)(void* block, size_t bytes);

/// The six allocation functions, in table order.
struct QoMemoryAPIStruct {
    QoMemoryFuncPtrCreate create;               ///< block of a byte count
    QoMemoryFuncPtrCreate createZeroed;         ///< zero-filled block
    QoMemoryFuncPtrCreateAligned createAligned; ///< block aligned to a multiple of the alignment
    QoMemoryFuncPtrDestroy destroy;             ///< frees create, createZeroed and resize blocks
    QoMemoryFuncPtrDestroy destroyAligned;      ///< frees createAligned blocks
    QoMemoryFuncPtrResize resize;               ///< reallocates; 0 bytes returns null and keeps the block
};

/// The one table, writable by the host; starts with the six defaults below.
extern QoMemoryAPIStruct QoMemoryAPI;

/// Calls the current table's entry of the same name.
void* QoMemoryAPI_create(size_t bytes);
void* QoMemoryAPI_createZeroed(size_t bytes);
void* QoMemoryAPI_createAligned(size_t bytes, size_t alignment);
void QoMemoryAPI_destroy(void* block);
void QoMemoryAPI_destroyAligned(void* block);
void* QoMemoryAPI_resize(void* block, size_t bytes);

/// The default entries (exposed so that tests and hosts can restore or wrap them).
void* MallocCreate(size_t bytes);
void* Calloc(size_t bytes);
/// Aligned block; the 32-bit word before it holds its distance from the system allocation.
void* MallocCreateAligned(size_t bytes, size_t alignment);
void MallocDestroy(void* block);
void MallocDestroyAligned(void* block);
/// Reallocation; for 0 bytes returns null and leaves the block allocated.
void* MallocResize(void* block, size_t bytes);

/// Memory-check queries kept for hosts; this build keeps no statistics.
typedef void (*QoMemoryCheckCallback)(void*, void*, int);
size_t QoMemoryCheckGetAllocatedByteCount();
int QoMemoryCheckGetAllocatedBlockCount();
/// Never calls the callback; returns 0.
int QoMemoryCheckMemory(QoMemoryCheckCallback callback);

QO_API_END

#endif
