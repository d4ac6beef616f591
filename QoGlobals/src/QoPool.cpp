#include "QoPool.h"
#include "QoMemoryAPI.h"
#include "QoMessage.h"

#include <stdint.h>
#include <string.h>

namespace {

// Elements need only be aligned as the caller asked (4 bytes, say), so the
// free-list link in their first 8 bytes is read and written bytewise.
QoPoolElement* nextOf(const QoPoolElement* element)
{
    QoPoolElement* next;
    memcpy(&next, element, sizeof next);
    return next;
}

void setNext(QoPoolElement* element, QoPoolElement* next) { memcpy(element, &next, sizeof next); }

const char* poolName(const QoPool* p) { return p->name ? p->name : "(unnamed)"; }

// Adds a block after the current one and returns it, or null. The element count
// grows from the previous block by the multiplier and the increment.
QoPoolBlock* addBlock(QoPool* p)
{
    int count = p->currElementCount;
    if (p->currBlock) {
        count = static_cast<int>(static_cast<float>(p->currElementCount) * p->blockSizeMultiplier + 0.5f) +
                p->blockSizeIncrement;
        p->currElementCount = count;
    }
    if (count < 0) {
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(p->elementSize);
    const size_t alignment = p->alignment > 0 ? static_cast<size_t>(p->alignment) : 0;
    char* memory = static_cast<char*>(QoMemoryAPI.create(bytes + alignment + 31));
    if (!memory) {
        return nullptr;
    }
    if (count == 0) {
        QoMemoryAPI.destroy(memory);
        return nullptr;
    }
    QoPoolBlock* block = reinterpret_cast<QoPoolBlock*>(memory);
    block->next = p->currBlock;
    char* start = memory + sizeof(QoPoolBlock);
    if (alignment) {
        const uintptr_t address = reinterpret_cast<uintptr_t>(start);
        start += (alignment - address % alignment) % alignment;
    }
    block->start = start;
    block->end = start + bytes;
    return block;
}

} // namespace

void QoPoolInitResizable(QoPool* p, int initialCount, int structSize, int blockSizeIncrement, float blockSizeMultiplier,
                         int alignment)
{
    p->needResize = 0;
    int size = structSize < 8 ? 8 : structSize;
    if (alignment % 4 != 0) {
        QoWarning(0, "QoPoolInit(%s): Alignment must be a multiple of sizeof(unsigned int).\n", poolName(p));
    }
    p->structSize = size;
    if (alignment > 0 && size % alignment != 0) {
        size += alignment - size % alignment;
    }
    p->elementSize = size;
    p->blockSizeMultiplier = blockSizeMultiplier;
    p->currElementCount = initialCount;
    p->blockSizeIncrement = blockSizeIncrement;
    p->alignment = alignment;
    p->currBlock = nullptr;
    p->nextFreeListElement = nullptr;
    p->nextFreePtr = nullptr;
    p->totalElementCount = 0;
    p->freedElementCount = 0;

    QoPoolBlock* block = addBlock(p);
    if (!block) {
        QoWarning(0, "Failed resizing pool %s\n", poolName(p));
        return;
    }
    p->currBlock = block;
    p->nextFreePtr = block->start;
}

void QoPoolInit(QoPool* pool, int poolSize, int structSize, int alignment)
{
    QoPoolInitResizable(pool, poolSize, structSize, 0, 2.0f, alignment);
}

void QoPoolSetResizable(QoPool* pool, int blockSizeIncrement, float blockSizeMultiplier)
{
    pool->blockSizeIncrement = blockSizeIncrement;
    pool->blockSizeMultiplier = blockSizeMultiplier;
}

void* QoPoolGetStruct(QoPool* p)
{
    if (p->nextFreeListElement) {
        QoPoolElement* element = p->nextFreeListElement;
        p->nextFreeListElement = nextOf(element);
        ++p->totalElementCount;
        return element;
    }
    if (p->currBlock && p->nextFreePtr < p->currBlock->end) {
        char* element = p->nextFreePtr;
        p->nextFreePtr += p->elementSize;
        ++p->totalElementCount;
        return element;
    }
    const int previousCount = p->currElementCount;
    QoPoolBlock* block = addBlock(p);
    if (!block) {
        p->currElementCount = previousCount;
        return nullptr;
    }
    p->currBlock = block;
    p->nextFreePtr = block->start + p->elementSize;
    ++p->totalElementCount;
    return block->start;
}

void QoPoolPutStruct(QoPool* pool, void* s)
{
    QoPoolElement* element = static_cast<QoPoolElement*>(s);
    setNext(element, pool->nextFreeListElement);
    pool->nextFreeListElement = element;
    --pool->totalElementCount;
}

size_t QoPoolGetUsed(QoPool* pool)
{
    const QoPoolBlock* block = pool->currBlock;
    if (!block) {
        return 0;
    }
    long used = (pool->nextFreePtr - block->start) / pool->elementSize;
    for (block = block->next; block; block = block->next) {
        used += (block->end - block->start) / pool->elementSize;
    }
    for (const QoPoolElement* e = pool->nextFreeListElement; e; e = nextOf(e)) {
        --used;
    }
    return static_cast<size_t>(used);
}

int QoPoolGetStructSize(QoPool* pool) { return pool->structSize; }

void QoPoolSetPoolName(QoPool* p, const char* name) { p->name = name; }

void QoPoolReset(QoPool* p)
{
    p->needResize = 0;
    QoPoolBlock* newest = p->currBlock;
    if (newest) {
        QoPoolBlock* older = newest->next;
        while (older) {
            QoPoolBlock* next = older->next;
            QoMemoryAPI.destroy(older);
            older = next;
        }
        newest->next = nullptr;
        p->nextFreePtr = newest->start;
    }
    p->nextFreeListElement = nullptr;
    p->totalElementCount = 0;
}

void QoPoolTerm(QoPool* pool)
{
    QoPoolBlock* block = pool->currBlock;
    while (block) {
        QoPoolBlock* next = block->next;
        QoMemoryAPI.destroy(block);
        block = next;
    }
    pool->currBlock = nullptr;
    pool->nextFreePtr = nullptr;
    pool->nextFreeListElement = nullptr;
    pool->needResize = 0;
}
