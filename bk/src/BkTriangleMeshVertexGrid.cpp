/*
 * Files vertices under hashed cubic cells so that a lookup tests only the 27 cells around a point
 * and the list of outsiders. init sets the cell size and enters what is stored. After that, insert
 * has to follow each vertex appended to the storage, in the same order, because a vertex's index
 * is the running count and find uses it to read positions from the storage.
 */
#include "BkTriangleMeshVertexGrid.h"

#include <math.h>

namespace Bk {

namespace {

// Cell numbers stay below 2^40, where the rounding of p / cell is below 2^-12 of a cell.
const double kCellLimit = 1099511627776.0;

} // namespace

bool BkTriangleMeshVertexGrid::init(double tolerance, const BkArray<BkVector3>& storage)
{
    mTolerance = tolerance;
    mCell = 2.0 * tolerance;
    // The negated comparison also turns away a NaN tolerance, and isnormal rejects a cell side too
    // small to divide by accurately. The buckets are untouched when this fails.
    if (!(tolerance > 0.0) || !isfinite(mCell) || !isnormal(mCell))
        return false;
    mBuckets.clear();
    mNext.clear();
    mKeys.clear();
    mOutside.clear();
    mCount = 0;
    // With mCount at 0 this only makes empty buckets. A 33rd vertex that fits a cell passes half
    // of 64, and insert then doubles them to 128.
    rehash(64);
    for (const BkVector3& p : storage)
        insert(p);
    return true;
}

bool BkTriangleMeshVertexGrid::cellOf(const BkVector3& p, int64_t cell[3]) const
{
    for (int i = 0; i < 3; ++i) {
        const double c = floor(p[i] / mCell);
        // Tested before the cast, because converting a double beyond the range of int64_t is
        // undefined; NaN fails the comparison and is refused too.
        if (!(fabs(c) < kCellLimit))
            return false;
        cell[i] = static_cast<int64_t>(c);
    }
    return true;
}

uint64_t BkTriangleMeshVertexGrid::hash(const int64_t cell[3])
{
    uint64_t h = static_cast<uint64_t>(cell[0]) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(cell[1]) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
    h ^= static_cast<uint64_t>(cell[2]) * 0x165667B19E3779F9ull + (h >> 31);
    return h ^ (h >> 32);
}

void BkTriangleMeshVertexGrid::rehash(size_t buckets)
{
    mBuckets.clear();
    mBuckets.resize(buckets, -1);
    const uint64_t mask = buckets - 1;
    // Going down while pushing at the head leaves each chain in rising index order. insert later
    // puts higher indices in front, so find reads chains to the end.
    for (int i = mCount - 1; i >= 0; --i) {
        const size_t v = static_cast<size_t>(i);
        if (mNext[v] == -2)
            continue; // outside every cell
        int& head = mBuckets[hash(&mKeys[3 * v]) & mask];
        mNext[v] = head;
        head = i;
    }
}

void BkTriangleMeshVertexGrid::insert(const BkVector3& p)
{
    int64_t cell[3] = {0, 0, 0};
    const int index = mCount++;
    for (int i = 0; i < 3; ++i)
        mKeys.push_back(cell[i]);
    if (!cellOf(p, cell)) {
        mNext.push_back(-2);
        mOutside.push_back(index);
        return;
    }
    for (int i = 0; i < 3; ++i)
        mKeys[3 * static_cast<size_t>(index) + i] = cell[i];
    mNext.push_back(-1);
    if (static_cast<size_t>(mCount) > mBuckets.size() / 2) {
        rehash(2 * mBuckets.size());
        return; // the rehash entered the new vertex too
    }
    int& head = mBuckets[hash(cell) & (mBuckets.size() - 1)];
    mNext[static_cast<size_t>(index)] = head;
    head = index;
}

int BkTriangleMeshVertexGrid::find(const BkVector3& p, const BkArray<BkVector3>& storage) const
{
    int64_t cell[3];
    if (!cellOf(p, cell))
        return -2;
    const double tolerance2 = mTolerance * mTolerance;
    int best = -1;
    const uint64_t mask = mBuckets.size() - 1;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
                const int64_t near[3] = {cell[0] + dx, cell[1] + dy, cell[2] + dz};
                for (int v = mBuckets[hash(near) & mask]; v >= 0; v = mNext[static_cast<size_t>(v)]) {
                    const int64_t* key = &mKeys[3 * static_cast<size_t>(v)];
                    // Different cells can share a bucket, so the key must match before the
                    // distance counts.
                    if ((best < 0 || v < best) && key[0] == near[0] && key[1] == near[1] && key[2] == near[2] &&
                        (p - storage[static_cast<size_t>(v)]).normSquare() <= tolerance2)
                        best = v;
                }
            }
    for (int v : mOutside) {
        // mOutside rises, so once v passes best no later entry can be lower.
        if (best >= 0 && v > best)
            break;
        if ((p - storage[static_cast<size_t>(v)]).normSquare() <= tolerance2) {
            best = v;
            break;
        }
    }
    return best;
}

} // namespace Bk
