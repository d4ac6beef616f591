#ifndef QO_POOL_H
#define QO_POOL_H

#include "QoExport.h"
QO_API_BEGIN

/// A pool of fixed-size elements carved from large blocks, with a LIFO free list
/// threaded through the returned elements. Getting and returning an element costs
/// no allocation except when a new block is added; element addresses never move.

#include <stddef.h>

/// Header at the start of each block's allocation, followed by the elements.
struct QoPoolBlock {
    QoPoolBlock* next; ///< next older block, or null
    char* start;       ///< first element
    char* end;         ///< one past the last element
};

/// A returned element: its first 8 bytes link to the next free one.
struct QoPoolElement {
    QoPoolElement* nextElement;
};

struct QoPool {
    int structSize;                     ///< element size asked for, at least 8
    int elementSize;                    ///< distance between elements (structSize rounded to alignment)
    int currElementCount;               ///< element count of the newest block
    const char* name;                   ///< name for messages (not copied)
    QoPoolBlock* currBlock;             ///< newest block, head of the block list
    char* nextFreePtr;                  ///< next never-used element of the newest block
    QoPoolElement* nextFreeListElement; ///< head of the free list
    float blockSizeMultiplier;          ///< growth factor of the element count per block
    int blockSizeIncrement;             ///< elements added to each new block after multiplying
    int alignment;                      ///< alignment of every element; 0 for none
    int totalElementCount;              ///< elements handed out and not returned
    int freedElementCount;              ///< not maintained by the pool itself
    int needResize;                     ///< flag for pool users; cleared by init, term and reset
};

/// Sets up the pool and allocates a first block of initialCount elements;
/// warns "Failed resizing pool %s\n" when that block cannot be made.
void QoPoolInitResizable(QoPool* p, int initialCount, int structSize, int blockSizeIncrement, float blockSizeMultiplier,
                         int alignment);
/// As QoPoolInitResizable with increment 0 and multiplier 2.
void QoPoolInit(QoPool* pool, int poolSize, int structSize, int alignment);
/// Replaces the growth parameters; they apply to the next block.
void QoPoolSetResizable(QoPool* pool, int blockSizeIncrement, float blockSizeMultiplier);
/// Frees every block; the pool must be initialised again before use.
void QoPoolTerm(QoPool* pool);
/// Takes every element back at once, keeping only the newest block.
void QoPoolReset(QoPool* p);

/// One element (not cleared), or null when a needed new block cannot be allocated.
void* QoPoolGetStruct(QoPool* p);
/// Returns an element that came from this pool.
void QoPoolPutStruct(QoPool* pool, void* s);
/// Elements handed out and not returned.
size_t QoPoolGetUsed(QoPool* pool);
/// The element size asked for (at least 8).
int QoPoolGetStructSize(QoPool* pool);
/// Stores the name pointer; the caller keeps the text alive.
void QoPoolSetPoolName(QoPool* p, const char* name);

QO_API_END

#endif
