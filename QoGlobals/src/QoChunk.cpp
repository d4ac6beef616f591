#include "QoChunk.h"
#include "QoMemoryAPI.h"
#include "QoMessage.h"

#include <stdint.h>
#include <string.h>

namespace {

// Points memBaseAligned at the first aligned address of memBase and counts what is left.
void alignBuffer(QoChunk* chunk)
{
    const size_t alignment = chunk->alignment > 0 ? static_cast<size_t>(chunk->alignment) : 1;
    const uintptr_t address = reinterpret_cast<uintptr_t>(chunk->memBase);
    size_t gap = (alignment - address % alignment) % alignment;
    if (gap > chunk->memSize) {
        gap = chunk->memSize;
    }
    chunk->memBaseAligned = static_cast<char*>(chunk->memBase) + gap;
    chunk->memSizeAligned = chunk->memSize - gap;
}

void releaseOwnBuffer(QoChunk* chunk)
{
    if (chunk->isAuto && chunk->memBase) {
        QoMemoryAPI.destroy(chunk->memBase);
    }
    chunk->memBase = nullptr;
}

// After a failed allocation the chunk keeps the sizes asked for but no buffer.
void markWithoutBuffer(QoChunk* chunk, size_t size)
{
    chunk->memBase = nullptr;
    chunk->memBaseAligned = nullptr;
    chunk->memSize = size;
    chunk->memSizeAligned = size;
}

} // namespace

void QoChunkInit(QoChunk* chunk) { memset(chunk, 0, sizeof *chunk); }

void QoChunkSetUser(QoChunk* chunk, void* m, size_t size, int alignment)
{
    releaseOwnBuffer(chunk);
    chunk->memBase = m;
    chunk->memSize = size;
    chunk->alignment = alignment;
    chunk->isAuto = 0;
    alignBuffer(chunk);
}

void QoChunkSetAuto(QoChunk* chunk, size_t size, int alignment)
{
    releaseOwnBuffer(chunk);
    chunk->alignment = alignment;
    chunk->isAuto = 1;
    const size_t total = size + static_cast<size_t>(alignment > 0 ? alignment : 0);
    chunk->memBase = QoMemoryAPI.create(total);
    if (!chunk->memBase) {
        markWithoutBuffer(chunk, total);
        QoFatalError(0, "QoChunkSetAuto: Could not allocate memory for QoChunk.\n");
        return;
    }
    chunk->memSize = total;
    alignBuffer(chunk);
}

void* QoChunkGetMem(QoChunk* chunk, size_t size)
{
    if (size > chunk->maxUsed) {
        chunk->maxUsed = size;
    }
    if (chunk->memBaseAligned && size <= chunk->memSizeAligned) {
        return chunk->memBaseAligned;
    }
    if (chunk->isAuto) {
        const size_t total = size + static_cast<size_t>(chunk->alignment > 0 ? chunk->alignment : 0);
        void* grown = QoMemoryAPI.resize(chunk->memBase, total);
        if (!grown) {
            const size_t oldSize = chunk->memSize;
            if (chunk->memBase) {
                QoMemoryAPI.destroy(chunk->memBase);
            }
            markWithoutBuffer(chunk, total);
            QoFatalError(0, "QoChunkGetMem: Could not allocate memory to resize QoChunk: old size = %d new size = %d\n",
                         static_cast<int>(oldSize), static_cast<int>(size));
            return nullptr;
        }
        chunk->memBase = grown;
        chunk->memSize = total;
        alignBuffer(chunk);
        return chunk->memBaseAligned;
    }
    if (!chunk->overflowCallback) {
        return nullptr;
    }
    chunk->overflowCallback(chunk, chunk->memBase, static_cast<int>(chunk->memSize), static_cast<int>(size + 16));
    if (chunk->memBaseAligned && size <= chunk->memSizeAligned) {
        return chunk->memBaseAligned;
    }
    return nullptr;
}

void QoChunkDestroy(QoChunk* chunk)
{
    if (!chunk)
        return;
    releaseOwnBuffer(chunk);
    chunk->memBaseAligned = nullptr;
    chunk->memSize = 0;
    chunk->memSizeAligned = 0;
}

QoChunkOverflowCB QoChunkGetOverflowCB(const QoChunk* chunk) { return chunk->overflowCallback; }
void QoChunkSetOverflowCB(QoChunk* chunk, QoChunkOverflowCB cb) { chunk->overflowCallback = cb; }
int QoChunkGetAlignment(const QoChunk* chunk) { return chunk->alignment; }
size_t QoChunkGetMaxUsed(const QoChunk* chunk) { return chunk->maxUsed; }
