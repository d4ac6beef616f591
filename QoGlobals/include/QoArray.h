#ifndef QO_ARRAY_H
#define QO_ARRAY_H

#include "QoExport.h"
QO_API_BEGIN

/// A growable array of fixed-size elements that doubles its capacity, and the
/// resizing of packed symmetric tables. The functions carry the suffix _internal;
/// the typed macros below wrap them.

struct QoArray {
    char* v;         ///< the storage
    int size;        ///< elements in use
    int capacity;    ///< elements allocated
    int elementSize; ///< bytes per element
};

/// Empty array with room for max(size, 1) elements; returns the storage or null.
void* QoArrayInit_internal(QoArray* array, int size, int elementSize);
/// Appends growsize elements; returns the first of them, or null (array unchanged).
void* QoArrayGrow_internal(QoArray* array, int growsize);
/// Makes room for desiredSize elements and sets the size to it; null on failure.
void* QoArrayEnsureSize_internal(QoArray* array, int desiredSize);
int QoArrayGetSize_internal(const QoArray* array);
int QoArrayGetCapacity_internal(const QoArray* array);
/// Size 0; the storage stays.
void QoArrayClear_internal(QoArray* array);
/// Frees the storage.
void QoArrayTerm_internal(QoArray* array);

/// Typed wrappers.
#define QoArrayInit(array, type, size) ((type*)QoArrayInit_internal((array), (size), (int)sizeof(type)))
#define QoArrayGrow(array, type, growsize) ((type*)QoArrayGrow_internal((array), (growsize)))
#define QoArrayGet(array, type, i) (((type*)(array)->v)[(i)])
#define QoArrayGetSize(array) QoArrayGetSize_internal(array)
#define QoArrayClear(array) QoArrayClear_internal(array)
#define QoArrayTerm(array) QoArrayTerm_internal(array)

/// Index of element (r, c), r <= c, of a packed upper triangle (with diagonal) of an n by n table.
inline int QoSymUpperDiagonalIndex(int r, int c, int n) { return r * n + c - r * (r + 1) / 2; }

/// A zero-filled packed table for newSize with every old element at its (row, column);
/// frees v. Returns null and leaves v untouched when the allocation fails.
void* QoSymUpperDiagonalResize(int newSize, int oldSize, int elementSize, void* v);

QO_API_END

#endif
