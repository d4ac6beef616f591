/*
 * Keeps a growable array of fixed-size raw elements in one block from the QoMemoryAPI table, and
 * resizes packed upper-triangular tables. Init must come first, because the other array calls rely
 * on the capacity and element size it records. Growing can replace the block, so element pointers
 * taken earlier must be fetched again afterwards.
 */
#include "QoArray.h"
#include "QoMemoryAPI.h"

#include <string.h>

void* QoArrayInit_internal(QoArray* array, int size, int elementSize)
{
    array->size = 0;
    // A size of 0 or less still gets room for one element.
    array->capacity = size > 1 ? size : 1;
    array->elementSize = elementSize;
    array->v =
        static_cast<char*>(QoMemoryAPI.create(static_cast<size_t>(array->capacity) * static_cast<size_t>(elementSize)));
    if (!array->v) {
        array->capacity = 0;
    }
    return array->v;
}

void* QoArrayGrow_internal(QoArray* array, int growsize)
{
    const int oldSize = array->size;
    const int newSize = oldSize + growsize;
    if (newSize > array->capacity) {
        // Doubling keeps appends amortised constant; a growth larger than the
        // capacity needs more than one doubling.
        int capacity = array->capacity > 0 ? array->capacity : 1;
        // With capacity 4, size 3 and growsize 7, newSize is 10 and capacity goes 4, 8, 16.
        while (capacity < newSize) {
            capacity *= 2;
        }
        void* grown =
            QoMemoryAPI.resize(array->v, static_cast<size_t>(capacity) * static_cast<size_t>(array->elementSize));
        // Nothing in the record has changed yet, so the array keeps its old elements and size.
        if (!grown) {
            return nullptr;
        }
        array->v = static_cast<char*>(grown);
        array->capacity = capacity;
    }
    array->size = newSize;
    // Points at the first added element; the added elements are not cleared here.
    return array->v + static_cast<size_t>(oldSize) * static_cast<size_t>(array->elementSize);
}

void* QoArrayEnsureSize_internal(QoArray* array, int desiredSize)
{
    // Grows to exactly desiredSize, without doubling; a smaller desiredSize lowers only the size
    // and keeps the block.
    if (array->capacity < desiredSize) {
        void* grown =
            QoMemoryAPI.resize(array->v, static_cast<size_t>(desiredSize) * static_cast<size_t>(array->elementSize));
        if (!grown) {
            return nullptr;
        }
        array->v = static_cast<char*>(grown);
        array->capacity = desiredSize;
    }
    array->size = desiredSize;
    return array->v;
}

int QoArrayGetSize_internal(const QoArray* array) { return array->size; }
int QoArrayGetCapacity_internal(const QoArray* array) { return array->capacity; }
void QoArrayClear_internal(QoArray* array) { array->size = 0; }

void QoArrayTerm_internal(QoArray* array)
{
    QoMemoryAPI.destroy(array->v);
    array->v = nullptr;
    array->size = 0;
    array->capacity = 0;
}

void* QoSymUpperDiagonalResize(int newSize, int oldSize, int elementSize, void* v)
{
    // One entry per pair with r <= c: newSize 3 gives 3 * 4 / 2 = 6.
    const size_t count = static_cast<size_t>(newSize) * static_cast<size_t>(newSize + 1) / 2;
    char* table = static_cast<char*>(QoMemoryAPI.createZeroed(count * static_cast<size_t>(elementSize)));
    // The old table is not freed on this path and stays with the caller.
    if (!table) {
        return nullptr;
    }
    const char* old = static_cast<const char*>(v);
    const int kept = oldSize < newSize ? oldSize : newSize;
    if (old) {
        // An entry's index depends on the side length, so entries are copied pair by pair; pairs
        // beyond the old side stay zero.
        for (int r = 0; r < kept; ++r) {
            for (int c = r; c < kept; ++c) {
                memcpy(table + static_cast<size_t>(QoSymUpperDiagonalIndex(r, c, newSize)) * elementSize,
                       old + static_cast<size_t>(QoSymUpperDiagonalIndex(r, c, oldSize)) * elementSize,
                       static_cast<size_t>(elementSize));
            }
        }
    }
    QoMemoryAPI.destroy(v);
    return table;
}
