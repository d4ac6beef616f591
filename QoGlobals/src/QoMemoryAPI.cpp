#include "QoMemoryAPI.h"
#include "QoMessage.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

void* MallocCreate(size_t bytes) { return malloc(bytes); }

void* Calloc(size_t bytes) { return calloc(1, bytes); }

void* MallocCreateAligned(size_t bytes, size_t alignment)
{
    // Four spare bytes hold the offset word; alignment more bytes give room to align.
    char* base = static_cast<char*>(malloc(bytes + alignment + 4));
    if (!base) {
        return nullptr;
    }
    const uint64_t address = reinterpret_cast<uintptr_t>(base);
    uint32_t gap = 0;
    if (alignment != 0) {
        gap = static_cast<uint32_t>(alignment - address % alignment);
        if (gap == alignment) {
            gap = 0;
        }
    }
    if (alignment % sizeof(unsigned int) != 0) {
        QoWarning(0, "MallocCreateAligned: Alignment must be a multiple of sizeof(unsigned int).\n");
    }
    // At least four bytes must precede the block for the offset word. Adding the
    // alignment keeps the block aligned; for alignments below 4 that are not a
    // multiple of 4 any gap of 4 to 7 bytes keeps the word inside the allocation.
    if (gap <= 3) {
        gap += alignment >= 4 ? static_cast<uint32_t>(alignment) : 4;
    }
    char* block = base + gap;
    memcpy(block - sizeof(uint32_t), &gap, sizeof(uint32_t));
    return block;
}

void MallocDestroy(void* block) { free(block); }

void MallocDestroyAligned(void* block)
{
    if (!block) {
        return;
    }
    uint32_t gap;
    memcpy(&gap, static_cast<char*>(block) - sizeof(uint32_t), sizeof(uint32_t));
    free(static_cast<char*>(block) - gap);
}

void* MallocResize(void* block, size_t bytes)
{
    if (bytes == 0) {
        return nullptr;
    }
    return realloc(block, bytes);
}

QoMemoryAPIStruct QoMemoryAPI = {MallocCreate,         Calloc,      MallocCreateAligned, MallocDestroy,
                                 MallocDestroyAligned, MallocResize};

void* QoMemoryAPI_create(size_t bytes) { return QoMemoryAPI.create(bytes); }
void* QoMemoryAPI_createZeroed(size_t bytes) { return QoMemoryAPI.createZeroed(bytes); }
void* QoMemoryAPI_createAligned(size_t bytes, size_t alignment) { return QoMemoryAPI.createAligned(bytes, alignment); }
void QoMemoryAPI_destroy(void* block) { QoMemoryAPI.destroy(block); }
void QoMemoryAPI_destroyAligned(void* block) { QoMemoryAPI.destroyAligned(block); }
void* QoMemoryAPI_resize(void* block, size_t bytes) { return QoMemoryAPI.resize(block, bytes); }

size_t QoMemoryCheckGetAllocatedByteCount() { return 0; }
int QoMemoryCheckGetAllocatedBlockCount() { return 0; }
int QoMemoryCheckMemory(QoMemoryCheckCallback) { return 0; }
