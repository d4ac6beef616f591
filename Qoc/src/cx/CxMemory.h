#ifndef CX_MEMORY_H
#define CX_MEMORY_H

/// Construction and destruction of the broad phase's records in memory from QoMemoryAPI,
/// so that a host's memory table sees every block the space makes. Nothing here throws:
/// a refused allocation gives null and constructs nothing.

#include <new>
#include <stddef.h>
#include <utility>

#include "QoMemoryAPI.h"

/// One T built in a block from QoMemoryAPI's create; null when the block is refused.
template <class T, class... Args> T* CxNew(Args&&... args)
{
    void* p = QoMemoryAPI_create(sizeof(T));
    return p ? new (p) T(std::forward<Args>(args)...) : nullptr;
}

/// Destroys a T made by CxNew and frees its block; null is ignored.
template <class T> void CxDelete(T* p)
{
    if (!p)
        return;
    p->~T();
    QoMemoryAPI_destroy(p);
}

/// count default-built Ts in one block; null when count is 0 or the block is refused.
template <class T> T* CxNewArray(size_t count)
{
    if (count == 0 || count > (size_t)-1 / sizeof(T))
        return nullptr;
    T* p = (T*)QoMemoryAPI_create(sizeof(T) * count);
    if (!p)
        return nullptr;
    for (size_t i = 0; i < count; ++i)
        new (p + i) T();
    return p;
}

/// Destroys the count Ts of a block made by CxNewArray and frees it; null is ignored.
template <class T> void CxDeleteArray(T* p, size_t count)
{
    if (!p)
        return;
    for (size_t i = 0; i < count; ++i)
        p[i].~T();
    QoMemoryAPI_destroy(p);
}

/// A zero-filled block of count plain values (words, pointers, ids); null when refused.
template <class T> T* CxNewZeroed(size_t count)
{
    if (count == 0 || count > (size_t)-1 / sizeof(T))
        return nullptr;
    return (T*)QoMemoryAPI_createZeroed(sizeof(T) * count);
}

#endif
