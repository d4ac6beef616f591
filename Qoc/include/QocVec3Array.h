#ifndef QOC_VEC3_ARRAY_H
#define QOC_VEC3_ARRAY_H

#include "QocExport.h"
QOC_API_BEGIN

/// Two small growable arrays for hosts that assemble point sets and triangle index lists:
/// points (lsVec3) and integer triples. Storage comes from the memory table and belongs to
/// the array. When the table cannot grow the storage the array keeps what it had: an insert
/// then stores nothing and warns.

#include "math/lsVec3.h"

/// A growable array of points.
struct QocVec3Array {
    lsVec3* array; ///< the storage, null when none
    int size;      ///< capacity
    int index;     ///< number of points stored

    /// Null storage, capacity 0, no points.
    QocVec3Array();
    /// Does nothing: the owner calls destroy.
    ~QocVec3Array() {}
    /// Allocates sizeIn points (not cleared) for a newly constructed array; a negative or zero
    /// size, or a failed allocation, leaves it empty.
    void init(int sizeIn);
    /// The number of points stored.
    int getNumOfElements() const { return index; }
    /// Grows the capacity to the larger of sizeIn and twice the capacity, keeping the points.
    void resize(int sizeIn);
    /// Appends a point, doubling the capacity when the array is full.
    void insert(const lsVec3& v);
    /// Shrinks the storage to the points stored; an empty array frees it.
    void squeeze();
    /// Frees the storage and leaves the array empty; safe to call again.
    void destroy();
};

/// One triple of integers (a triangle's vertex indices).
struct QocVec3Int {
    int v[3];
};

/// A growable array of integer triples.
struct QocVec3IntArray {
    QocVec3Int* array; ///< the storage, null when none
    int size;          ///< capacity
    int index;         ///< number of triples stored

    /// Null storage, capacity 0, no triples.
    QocVec3IntArray();
    /// Calls destroy.
    ~QocVec3IntArray();
    /// Allocates sizeIn triples (not cleared) for a newly constructed array; a negative or zero
    /// size, or a failed allocation, leaves it empty.
    void init(int sizeIn);
    /// The number of triples stored.
    int getNumOfElements() const { return index; }
    /// Grows the capacity to the larger of sizeIn and twice the capacity, keeping the triples.
    void resize(int sizeIn);
    /// Appends (i0, i1, i2), doubling the capacity when the array is full.
    void insert(int i0, int i1, int i2);
    /// Shrinks the storage to the triples stored; an empty array frees it.
    void squeeze();
    /// Frees the storage and leaves the array empty; safe to call again.
    void destroy();
};

QOC_API_END

#endif
