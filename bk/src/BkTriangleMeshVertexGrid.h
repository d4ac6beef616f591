#ifndef BK_TRIANGLE_MESH_VERTEX_GRID_H
#define BK_TRIANGLE_MESH_VERTEX_GRID_H

// The cells that answer the positive-tolerance merge of BkTriangleMeshData::addVertex without
// scanning every stored vertex. The answer is the scan's: the lowest index whose squared
// distance to p is at most tolerance², computed with the same expression.
//
// The cells are cubes of twice the tolerance, so a vertex within the tolerance of p lies in
// p's cell or in one of its 26 neighbours even with the rounding of the cell coordinates (kept
// far below 1 by the fit test). Every stored vertex is in the grid: one that does not fit
// (non-finite, or too far out for its cell number to be exact) goes on a list that every query
// reads whole. Vertices added at the grid's tolerance lie more than it apart, so cells hold
// few each; duplicates from tolerance -1 only make cells longer, never answers different.

#include "Bk/BkArray.h"
#include "Bk/BkVector3.h"

#include <stdint.h>

namespace Bk {

struct BK_INTERNAL BkTriangleMeshVertexGrid {
    double mTolerance;      ///< the tolerance the cells were cut for
    double mCell;           ///< cell side: twice the tolerance
    BkArray<int> mBuckets;  ///< head vertex of each hash bucket, -1 when empty; power-of-two size
    BkArray<int> mNext;     ///< per vertex, the next one in its bucket, -1 at the end
    BkArray<int64_t> mKeys; ///< per vertex its three cell numbers (unused for those outside)
    BkArray<int> mOutside;  ///< vertices that fit no cell, in index order
    int mCount;             ///< vertices entered

    /// A grid for tolerance over the stored vertices; false when the tolerance gives no cells.
    bool init(double tolerance, const BkArray<BkVector3>& storage);
    /// Enters the vertex of the next index.
    void insert(const BkVector3& p);
    /// The lowest index within the tolerance of p, -1 when none, or -2 when p fits no cell
    /// (the caller scans).
    int find(const BkVector3& p, const BkArray<BkVector3>& storage) const;

private:
    bool cellOf(const BkVector3& p, int64_t cell[3]) const;
    static uint64_t hash(const int64_t cell[3]);
    void rehash(size_t buckets);
};

} // namespace Bk

#endif
