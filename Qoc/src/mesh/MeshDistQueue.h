#ifndef MESH_DIST_QUEUE_H
#define MESH_DIST_QUEUE_H

// The best-first queue of the mesh distance and penetration searches: a binary heap of entries
// over one growable array, the top holding the smallest lower bound. Entry is a plain record
// with lb() and a static less(a, b) that is true when a's lower bound is strictly greater than
// b's. The array starts empty and doubles its capacity (from 1) through the memory table when
// full; a growth the table refuses leaves the heap as it was and marks it failed, so the search
// can end on its own terms. Not copyable; the storage is freed by the destructor.

#include "QoMemoryAPI.h"
#include "QoMessage.h"
#include "mesh/BVTree.h"

#include <stddef.h>

/// Whether g is a triangle mesh with triangles and a built tree, which the searches need.
inline bool MeshDistIsSearchable(const QocGeometry* g)
{
    if (!g || g->mID != CxTriangleMeshGetTypeId())
        return false;
    const CxTriangleMesh* mesh = reinterpret_cast<const CxTriangleMesh*>(g);
    return mesh->m_triangleCount > 0 && mesh->m_bvt && mesh->m_bvt->isBuilt();
}

/// A triangle of a mesh mapped into another frame: corners and unit normal.
struct MeshDistTriangle {
    lsVec3 v[3];
    lsVec3 n;
};

/// Triangle t of mesh, its corners mapped by tm and its stored normal rotated by it.
inline void MeshDistMapTriangle(const CxTriangleMesh* mesh, int t, const BVTransform& tm, MeshDistTriangle* out)
{
    lsVec3 *a, *b, *c, *n;
    CxTriangleMeshGetTriangleVertexPtrs(mesh, t, &a, &b, &c);
    CxTriangleMeshGetTriangleNormalPtr(mesh, t, &n);
    out->v[0] = tm.transform(BVVec3(*a)).ls();
    out->v[1] = tm.transform(BVVec3(*b)).ls();
    out->v[2] = tm.transform(BVVec3(*c)).ls();
    out->n = tm.transformWithoutTranslate(BVVec3(*n)).ls();
}

/// Entries queued by the searches of the calling thread, for the benchmarks' expansion counts.
inline thread_local long tMeshDistQueued = 0;

template <class Entry> class MeshDistHeap {
public:
    MeshDistHeap() = default;
    ~MeshDistHeap() { release(); }
    MeshDistHeap(const MeshDistHeap&) = delete;
    MeshDistHeap& operator=(const MeshDistHeap&) = delete;

    bool empty() const { return mSize == 0; }
    int size() const { return mSize; }
    /// Whether a growth was refused; the refused entry was dropped.
    bool failed() const { return mFailed; }
    /// The entry with the smallest lower bound; the heap must not be empty.
    const Entry& top() const { return mData[0]; }

    /// Appends e and sifts it up while its parent's lower bound is strictly greater; false (after
    /// a warning naming caller) when the array cannot grow.
    bool push(const Entry& e, const char* caller)
    {
        if (mSize == mCapacity && !grow(caller))
            return false;
        ++tMeshDistQueued;
        siftUp(mSize++, e);
        return true;
    }

    /// Removes the top: the last entry is taken out, a hole descends from the root to the bottom
    /// level along the child with the smaller lower bound (the second on equality), and the taken
    /// entry is sifted up from the hole.
    void pop()
    {
        const Entry last = mData[--mSize];
        if (mSize == 0)
            return;
        int hole = 0;
        for (;;) {
            const int left = 2 * hole + 1;
            if (left >= mSize)
                break;
            const int right = left + 1;
            const int child = right < mSize && !Entry::less(mData[right], mData[left]) ? right : left;
            mData[hole] = mData[child];
            hole = child;
        }
        siftUp(hole, last);
    }

    /// Frees the storage; the heap is empty afterwards.
    void release()
    {
        if (mData)
            QoMemoryAPI.destroy(mData);
        mData = nullptr;
        mSize = mCapacity = 0;
    }

private:
    bool grow(const char* caller)
    {
        const int capacity = mCapacity ? 2 * mCapacity : 1;
        void* block = capacity > mCapacity ? QoMemoryAPI.resize(mData, (size_t)capacity * sizeof(Entry)) : nullptr;
        if (!block) {
            if (!mFailed)
                QoWarning(1, "%s(): the search queue cannot grow; the search ends early.\n", caller);
            mFailed = true;
            return false;
        }
        mData = static_cast<Entry*>(block);
        mCapacity = capacity;
        return true;
    }

    void siftUp(int i, const Entry& e)
    {
        while (i > 0) {
            const int parent = (i - 1) / 2;
            if (!Entry::less(mData[parent], e))
                break;
            mData[i] = mData[parent];
            i = parent;
        }
        mData[i] = e;
    }

    Entry* mData = nullptr;
    int mSize = 0;
    int mCapacity = 0;
    bool mFailed = false;
};

#endif
