#ifndef QO_CHUNK_H
#define QO_CHUNK_H

#include "QoExport.h"
QO_API_BEGIN

/// An aligned scratch buffer that callers ask many times for at least some
/// number of bytes. An automatic chunk grows its own buffer; a chunk over a
/// caller's buffer asks its owner for more through the overflow function.

#include "QoTypes.h"

struct QoChunk;
/// Called with the chunk, its buffer, the buffer's size and the request plus 16.
typedef void (*QoChunkOverflowCB)(QoChunk* chunk, void* memBase, int memSize, int requested);

struct QoChunk {
    void* memBase;                      ///< underlying buffer (owned when isAuto)
    void* memBaseAligned;               ///< first aligned address of the buffer; what callers get
    size_t memSize;                     ///< size of the underlying buffer
    size_t memSizeAligned;              ///< usable bytes from memBaseAligned on
    size_t maxUsed;                     ///< largest size ever asked for
    int alignment;                      ///< alignment in bytes
    QoBool isAuto;                      ///< 1 when the chunk allocates and grows its own buffer
    QoChunkOverflowCB overflowCallback; ///< called when a user buffer is too small, or null
};

/// All fields zero or null.
void QoChunkInit(QoChunk* chunk);
/// Adopts the caller's buffer (freeing an automatic one first).
void QoChunkSetUser(QoChunk* chunk, void* m, size_t size, int alignment);
/// Allocates an own buffer of size bytes plus the alignment; fatal error on failure.
void QoChunkSetAuto(QoChunk* chunk, size_t size, int alignment);
/// Aligned memory of at least size bytes (the same buffer every call), or null.
void* QoChunkGetMem(QoChunk* chunk, size_t size);
/// Frees an automatic chunk's buffer; a user buffer is left alone.
void QoChunkDestroy(QoChunk* chunk);

QoChunkOverflowCB QoChunkGetOverflowCB(const QoChunk* chunk);
void QoChunkSetOverflowCB(QoChunk* chunk, QoChunkOverflowCB cb);
int QoChunkGetAlignment(const QoChunk* chunk);
size_t QoChunkGetMaxUsed(const QoChunk* chunk);

QO_API_END

#endif
