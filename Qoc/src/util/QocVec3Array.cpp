/*
 * Two growable arrays, one of vectors and one of integer triples, get their storage management
 * from one set of templates. Inserting checks for room, grows the block when it is full, then
 * writes at index and advances it. Between calls index is the number of elements in use and size
 * the number the block can hold. A failed allocation leaves block, size and contents as they were.
 */
#include "QocVec3Array.h"

#include "QoMemoryAPI.h"
#include "QoMessage.h"

// Both arrays share these helpers over (storage, capacity, count).
// The memory table answers null both on failure and for 0 bytes (keeping the block), so a
// null answer never replaces the storage.
namespace {

template <class T> void arrayInit(T*& storage, int* size, int sizeIn)
{
    // Call this on an empty array only: the storage pointer is overwritten without releasing an
    // earlier block.
    if (sizeIn <= 0) {
        return;
    }
    void* block = QoMemoryAPI.create(static_cast<size_t>(sizeIn) * sizeof(T));
    if (block) {
        storage = static_cast<T*>(block);
        *size = sizeIn;
    }
}

template <class T> void arrayResize(T*& storage, int* size, int sizeIn)
{
    // The capacity at least doubles and never shrinks here. From size 10, asking for 11 gives 20,
    // asking for 50 gives 50, and asking for 3 still gives 20.
    const long wanted = sizeIn > 2L * *size ? sizeIn : 2L * *size;
    if (wanted <= 0 || wanted > 0x7fffffffL) {
        return;
    }
    void* block = QoMemoryAPI.resize(storage, static_cast<size_t>(wanted) * sizeof(T));
    if (block) {
        storage = static_cast<T*>(block);
        *size = static_cast<int>(wanted);
    }
}

// Makes room for one more element; 0 (with a warning naming the caller) when there is none.
template <class T> bool arrayMakeRoom(T*& storage, int* size, int index, const char* caller)
{
    if (index >= *size) {
        arrayResize(storage, size, index + 1);
    }
    // arrayResize reports failure only by leaving size unchanged, so the same test is made again.
    if (index >= *size) {
        QoWarning(1, "%s: out of memory, the element is not stored.\n", caller);
        return false;
    }
    return true;
}

template <class T> void arraySqueeze(T*& storage, int* size, int index)
{
    if (index >= *size) {
        return;
    }
    // Shrinking to 0 bytes would keep the block, so an empty array releases it explicitly.
    if (index == 0) {
        QoMemoryAPI.destroy(storage);
        storage = nullptr;
        *size = 0;
        return;
    }
    void* block = QoMemoryAPI.resize(storage, static_cast<size_t>(index) * sizeof(T));
    if (block) {
        storage = static_cast<T*>(block);
        *size = index;
    }
}

template <class T> void arrayDestroy(T*& storage, int* size, int* index)
{
    if (storage) {
        QoMemoryAPI.destroy(storage);
    }
    // The reset makes a second destroy harmless and lets the array be filled again.
    storage = nullptr;
    *size = 0;
    *index = 0;
}

} // namespace

QocVec3Array::QocVec3Array() : array(nullptr), size(0), index(0) {}

void QocVec3Array::init(int sizeIn) { arrayInit(array, &size, sizeIn); }

void QocVec3Array::resize(int sizeIn) { arrayResize(array, &size, sizeIn); }

void QocVec3Array::insert(const lsVec3& v)
{
    if (arrayMakeRoom(array, &size, index, "QocVec3Array::insert")) {
        array[index++] = v;
    }
}

void QocVec3Array::squeeze() { arraySqueeze(array, &size, index); }

void QocVec3Array::destroy() { arrayDestroy(array, &size, &index); }

QocVec3IntArray::QocVec3IntArray() : array(nullptr), size(0), index(0) {}

QocVec3IntArray::~QocVec3IntArray() { destroy(); }

void QocVec3IntArray::init(int sizeIn) { arrayInit(array, &size, sizeIn); }

void QocVec3IntArray::resize(int sizeIn) { arrayResize(array, &size, sizeIn); }

void QocVec3IntArray::insert(int i0, int i1, int i2)
{
    if (arrayMakeRoom(array, &size, index, "QocVec3IntArray::insert")) {
        array[index].v[0] = i0;
        array[index].v[1] = i1;
        array[index].v[2] = i2;
        ++index;
    }
}

void QocVec3IntArray::squeeze() { arraySqueeze(array, &size, index); }

void QocVec3IntArray::destroy() { arrayDestroy(array, &size, &index); }
