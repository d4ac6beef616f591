/*
 * Stores data on a sparse three-dimensional grid: a hash table maps integer coordinates to macro
 * cells, each a dense block of micro cells with arrays of vertex and cell data. A position or
 * global micro coordinate is first resolved to a macro cell, then to a micro cell inside it.
 * Neighbouring macro cells each hold their own copy of the vertices they share, so writes on the
 * surface are passed on and a new macro cell fetches the values of its live neighbours. Erased
 * macro cells wait in a pool for reuse, and data ids index the same array in every live or pooled
 * macro cell.
 */
#include "Bk/BkHashGrid3D.h"

#include "Bk/BkMemory.h"
#include "Bk/BkMessage.h"

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <utility>

namespace Bk {

namespace {

// The farthest a point is taken to lie from the grid's origin, in micro cells. Within 2^30
// the global micro coordinate, the macro coordinate and X·n + i of every micro cell of that
// macro cell all fit in an int, so the conversions below are defined for any double:
// points farther out, infinities included, are clamped to it, and NaN is taken as 0.
const double kMaxMicroCellsFromOrigin = 1073741824.0;

double clampToRange(double t, double lo, double hi)
{
    // NaN has to be caught first: both comparisons below are false for it, so it would come back
    // unchanged and reach a conversion to int, which is undefined.
    if (!(t == t)) {
        return 0.0;
    }
    return t < lo ? lo : (t > hi ? hi : t);
}

double clampMicroCells(double t) { return clampToRange(t, -kMaxMicroCellsFromOrigin, kMaxMicroCellsFromOrigin); }

// The stored corners of a macro cell lie this far inside its exact box.
const double kCornerInset = 1e-7;

} // namespace

// A vertex id is a set of three bits, one per axis, where a set bit means the upper side: vertex 5
// is upper in x, lower in y and upper in z. Flipping a bit moves to the opposite side on that
// axis.
const unsigned int BkHashGrid3D::MicroCell::sVertexIDAxisBit[3] = {1, 2, 4};

// ---------------------------------------------------------------------------------------
// MicroCell

BkHashGrid3D::MicroCell::MicroCell()
    : mParent(nullptr), mVertexIndices{0, 0, 0, 0, 0, 0, 0, 0}, mCellCoord{0, 0, 0}, mCellIndex(0), mIsBoundary(false)
{}

// This and the accessors below go through mParent, which is null until MacroCell::_init sets it,
// so they need a micro cell that belongs to a macro cell.
BkCoord3D BkHashGrid3D::MicroCell::getCellCoordGlobal() const { return mParent->computeMicroCellCoordGlobal(this); }

double BkHashGrid3D::MicroCell::getCellSize() const { return mParent->mCellSize; }

BkHashGrid3D* BkHashGrid3D::MicroCell::getRoot() const { return mParent->mRoot; }

BkVector3 BkHashGrid3D::MicroCell::getOrigin() const { return mParent->getMicroCellOrigin(this); }

// The offset is relative to getOrigin: with a cell size of 0.5, vertex 5 lies at (0.5, 0, 0.5).
BkVector3 BkHashGrid3D::MicroCell::getVertexOffset(eVertexID vertex) const
{
    const double s = getCellSize();
    return BkVector3((vertex & 1) ? s : 0.0, (vertex & 2) ? s : 0.0, (vertex & 4) ? s : 0.0);
}

// ---------------------------------------------------------------------------------------
// MacroCell

BkHashGrid3D::MacroCell::MacroCell(BkHashGrid3D* root)
    : mRoot(root), mBBoxMin(DBL_MAX, DBL_MAX, DBL_MAX), mBBoxMax(-DBL_MAX, -DBL_MAX, -DBL_MAX),
      mCellSize(root->mMicroCellSize), mNumCells{root->mNumCellsPerMacroCell[0], root->mNumCellsPerMacroCell[1],
                                                 root->mNumCellsPerMacroCell[2]},
      mNumVertices{mNumCells[0] + 1, mNumCells[1] + 1, mNumCells[2] + 1}, mTag(0)
{
    // The box stays inverted, minimum above maximum, until _place assigns a coordinate; until then
    // _clampBox rejects every query box.
    _init();
}

BkHashGrid3D::MacroCell::~MacroCell() {}

void BkHashGrid3D::MacroCell::_init()
{
    // With fewer cells on an axis nothing is built: the micro cells, the boundary table and the
    // data arrays all stay empty.
    if (mNumCells[0] < 2 || mNumCells[1] < 2 || mNumCells[2] < 2) {
        BkAssert(false, "MacroCell::_init: at least two cells per axis required.\n");
        return;
    }
    const unsigned int nx = mNumCells[0], ny = mNumCells[1], nz = mNumCells[2];
    // The boundary table below keeps pointers into mCells, and micro cells are handed out by
    // address, so this array must not be resized after _init. The cast makes the product a size_t
    // before it can overflow an unsigned int.
    mCells.resize(static_cast<size_t>(nx) * ny * nz);
    for (unsigned int k = 0; k < nz; ++k) {
        for (unsigned int j = 0; j < ny; ++j) {
            for (unsigned int i = 0; i < nx; ++i) {
                MicroCell& cell = mCells[computeMicroCellIndex(i, j, k)];
                cell.mParent = this;
                cell.mCellCoord[0] = i, cell.mCellCoord[1] = j, cell.mCellCoord[2] = k;
                cell.mCellIndex = computeMicroCellIndex(i, j, k);
                for (unsigned int v = 0; v < MicroCell::kVertexCount; ++v) {
                    // Bit 0 of v steps in x, bit 1 in y and bit 2 in z, so vertex 5 of cell (i, j,
                    // k) is lattice point (i + 1, j, k + 1). Micro cells that touch share these
                    // indices.
                    cell.mVertexIndices[v] = computeVertexIndex(i + (v & 1), j + ((v >> 1) & 1), k + ((v >> 2) & 1));
                }
                // With 4 cells per axis only the inner 2 · 2 · 2 of the 64 micro cells are not on
                // the boundary. Such a cell has every neighbour inside the same macro cell and no
                // vertex on the surface, which the shortcuts further down depend on.
                cell.mIsBoundary = i == 0 || j == 0 || k == 0 || i == nx - 1 || j == ny - 1 || k == nz - 1;
            }
        }
    }
    // A vertex on the macro cell's surface names the micro cell below it on every axis
    // where it lies on the upper face, and above it elsewhere.
    mBoundaryVertexData.resize(getVerticesCount(), BoundaryVertexData{nullptr, 0});
    for (unsigned int c = 0; c <= nz; ++c) {
        for (unsigned int b = 0; b <= ny; ++b) {
            for (unsigned int a = 0; a <= nx; ++a) {
                const bool inside = a > 0 && a < nx && b > 0 && b < ny && c > 0 && c < nz;
                // Inner vertices keep the null cell they were filled with, and setSingleVertexData
                // reads that as having no neighbour to inform.
                if (inside) {
                    continue;
                }
                // On the upper face the flag is 1: with nx = 4, vertex a = 4 belongs to micro cell
                // 3 and sets bit 0 of the vertex id.
                const unsigned int ma = a == nx, mb = b == ny, mc = c == nz;
                BoundaryVertexData& entry = mBoundaryVertexData[computeVertexIndex(a, b, c)];
                entry.cell = &mCells[computeMicroCellIndex(a - ma, b - mb, c - mc)];
                entry.vertexID = static_cast<char>(ma + 2 * mb + 4 * mc);
            }
        }
    }
    // A macro cell made after data arrays were registered gets one array per id here, in the order
    // of registration, so that an id means the same array in each macro cell.
    const BkHashGrid3D& g = *mRoot;
    for (size_t id = 0; id < g.mVertexDataStrides.size(); ++id) {
        mVertexDataArrays.push_back(
            DataArray(g.mVertexDataStrides[id], getVerticesCount(), g.mVertexDataInitValues[id]));
    }
    for (size_t id = 0; id < g.mCellDataStrides.size(); ++id) {
        mCellDataArrays.push_back(DataArray(g.mCellDataStrides[id], getMicroCellCount(), g.mCellDataInitValues[id]));
    }
}

void BkHashGrid3D::MacroCell::_place(const BkCoord3D& coord)
{
    // Coordinate (0, 0, 0) is centred on the grid's centre. With 4 cells of size 0.5 the macro
    // cell is 2 wide, so coordinate 1 on an axis runs from 1 to 3 around a centre at 0, less the
    // inset at both ends. The tag is cleared because a macro cell from the pool may still carry
    // one.
    mCoord = coord;
    const BkVector3& size = mRoot->mCenterBBoxSize;
    const BkVector3 center =
        mRoot->mCenter + BkVector3(coord.getX() * size[0], coord.getY() * size[1], coord.getZ() * size[2]);
    const BkVector3 inset(kCornerInset, kCornerInset, kCornerInset);
    mBBoxMin = center - size * 0.5 + inset;
    mBBoxMax = center + size * 0.5 - inset;
    mTag = 0;
}

const BkHashGrid3D::MicroCell* BkHashGrid3D::MacroCell::getMicroCell(unsigned int i, unsigned int j,
                                                                     unsigned int k) const
{
    // A coordinate past its axis could still give an index inside the array: send it to
    // the array's range check instead.
    const bool inRange = i < mNumCells[0] && j < mNumCells[1] && k < mNumCells[2];
    return &mCells[inRange ? computeMicroCellIndex(i, j, k) : mCells.size()];
}

BkVector3 BkHashGrid3D::MacroCell::getMicroCellOrigin(const MicroCell* cell) const
{
    // Measured from the stored corner, so each origin lies the inset of 1e-7 above the exact
    // lattice position.
    return mBBoxMin +
           BkVector3(cell->mCellCoord[0] * mCellSize, cell->mCellCoord[1] * mCellSize, cell->mCellCoord[2] * mCellSize);
}

// Undoes index = i + nx · (j + ny · k). With nx = 4 and ny = 3, index 17 gives i = 1, j = 4 % 3 =
// 1 and k = 4 / 3 = 1.
void BkHashGrid3D::MacroCell::computeMicroCellCoord(unsigned int index, unsigned int& i, unsigned int& j,
                                                    unsigned int& k) const
{
    i = index % mNumCells[0];
    j = (index / mNumCells[0]) % mNumCells[1];
    k = index / mNumCells[0] / mNumCells[1];
}

// The same layout on the vertex lattice, which has one point more per axis than there are cells; a
// vertex index must not be decoded with the cell counts.
void BkHashGrid3D::MacroCell::computeVertexCoord(unsigned int index, unsigned int& a, unsigned int& b,
                                                 unsigned int& c) const
{
    a = index % mNumVertices[0];
    b = (index / mNumVertices[0]) % mNumVertices[1];
    c = index / mNumVertices[0] / mNumVertices[1];
}

BkCoord3D BkHashGrid3D::MacroCell::computeMicroCellCoordGlobal(const MicroCell* cell) const
{
    // In 64 bits, so that a macro coordinate given far out wraps instead of overflowing.
    int global[3];
    for (int a = 0; a < 3; ++a) {
        // Negative macro coordinates work out without a special case: macro −1 with 4 cells and
        // local cell 3 gives −4 + 3 = −1, the micro cell just below global 0.
        global[a] = static_cast<int>(static_cast<int64_t>(mCoord[a]) * mNumCells[a] + cell->mCellCoord[a]);
    }
    return BkCoord3D(global[0], global[1], global[2]);
}

// ---------------------------------------------------------------------------------------
// The table

void BkHashGrid3D::InternalHashMap::deleteContent()
{
    // Destroys the macro cells but leaves their entries in the table, so the caller has to clear
    // or delete the table straight afterwards.
    for (CellIterator it = beginCells(); it != endCells(); ++it) {
        _destroyMacroCell(it.cell());
    }
}

// ---------------------------------------------------------------------------------------
// The grid

BkHashGrid3D::BkHashGrid3D(const BkVector3& center, const unsigned int* numCells, double microCellSize,
                           unsigned int maxPoolSize)
    : mHashMap(new InternalHashMap), mStateHashMap(nullptr),
      mCenter(center), mNumVerticesPerMacroCell{numCells[0] + 1, numCells[1] + 1, numCells[2] + 1},
      mNumCellsPerMacroCell{numCells[0], numCells[1], numCells[2]}, mMicroCellSize(microCellSize),
      mMaxPoolSize(maxPoolSize)
{
    for (int a = 0; a < 3; ++a) {
        // The lower corner of the macro cell at (0, 0, 0) is the zero point of the global micro
        // coordinates and of every conversion from a position.
        mCenterBBoxMin[a] = center[a] - numCells[a] * microCellSize * 0.5;
        mCenterBBoxMax[a] = center[a] + numCells[a] * microCellSize * 0.5;
    }
    mCenterBBoxSize = mCenterBBoxMax - mCenterBBoxMin;
    // The pool is filled in advance with macro cells that have no coordinate yet; _place gives
    // them one when they are taken. No data array is registered at this point, so _createDataArray
    // later adds the arrays to them.
    mMacroCellPool.reserve(maxPoolSize);
    for (unsigned int i = 0; i < maxPoolSize; ++i) {
        mMacroCellPool.push_back(new MacroCell(this));
    }
}

BkHashGrid3D::~BkHashGrid3D()
{
    // The grid owns the macro cells of the live table, of the saved table and of the pool. A macro
    // cell is in one of the three at a time, so each is deleted once.
    mHashMap->deleteContent();
    delete mHashMap;
    if (mStateHashMap) {
        mStateHashMap->deleteContent();
        delete mStateHashMap;
    }
    for (MacroCell* cell : mMacroCellPool) {
        delete cell;
    }
    for (unsigned char* value : mVertexDataInitValues) {
        BkMemory::destroy(value);
    }
    for (unsigned char* value : mCellDataInitValues) {
        BkMemory::destroy(value);
    }
}

BkHashGrid3D::MacroCell* BkHashGrid3D::_takeMacroCell()
{
    if (mMacroCellPool.empty()) {
        return new MacroCell(this);
    }
    MacroCell* cell = mMacroCellPool.back();
    mMacroCellPool.pop_back();
    // A macro cell from the pool still holds the data of its last use, so registered initial
    // values are copied back in. A newly built one got them in its constructor.
    _resetData(cell);
    return cell;
}

// Returns the live macro cell or makes one. The coordinate must be set before the vertex values
// are fetched, because _syncMacroCell finds the neighbours from it. The grid keeps ownership of
// the result.
BkHashGrid3D::MacroCell* BkHashGrid3D::getOrCreateMacroCell(const BkCoord3D& coord)
{
    if (MacroCell* found = getMacroCell(coord)) {
        return found;
    }
    MacroCell* cell = _takeMacroCell();
    cell->_place(coord);
    mHashMap->setCell(coord, cell);
    if (!mVertexDataStrides.empty()) {
        _syncMacroCell(cell);
    }
    return cell;
}

bool BkHashGrid3D::eraseMacroCell(const BkCoord3D& coord)
{
    const InternalHashMap::CellIterator position = mHashMap->findCell(coord);
    if (position == mHashMap->endCells()) {
        return false;
    }
    // After this the macro cell is either deleted or kept for another coordinate, so pointers to
    // it or its micro cells, and accessors configured on them, must no longer be used.
    MacroCell* cell = position.cell();
    if (mMacroCellPool.size() < mMaxPoolSize) {
        mMacroCellPool.push_back(cell);
    } else {
        delete cell;
    }
    mHashMap->eraseCell(position);
    return true;
}

// Splits by floor division so that the local part stays within 0 to n − 1 for negative coordinates
// too. With n = 4, g = −5 gives macro floor(−1.25) = −2 and local 3 − 4 % 4 = 3, and indeed −2 · 4
// + 3 = −5.
void BkHashGrid3D::_splitGlobalCoord(const BkCoord3D& global, BkCoord3D& macro, unsigned int* local) const
{
    int m[3];
    for (int a = 0; a < 3; ++a) {
        const int g = global[a];
        const int n = static_cast<int>(mNumCellsPerMacroCell[a]);
        m[a] = static_cast<int>(floor(static_cast<double>(g) / n));
        // The non-negative remainder; -g - 1 cannot overflow for any int g.
        local[a] = static_cast<unsigned int>(g >= 0 ? g % n : n - 1 - (-(g + 1)) % n);
    }
    macro = BkCoord3D(m[0], m[1], m[2]);
}

// Pure lookup: null means that no live macro cell covers the coordinate. getOrCreateMicroCell
// makes the macro cell instead.
const BkHashGrid3D::MicroCell* BkHashGrid3D::getMicroCell(const BkCoord3D& global) const
{
    BkCoord3D macro;
    unsigned int local[3];
    _splitGlobalCoord(global, macro, local);
    const MacroCell* cell = getMacroCell(macro);
    return cell ? cell->getMicroCell(local[0], local[1], local[2]) : nullptr;
}

const BkHashGrid3D::MicroCell* BkHashGrid3D::getOrCreateMicroCell(const BkCoord3D& global)
{
    BkCoord3D macro;
    unsigned int local[3];
    _splitGlobalCoord(global, macro, local);
    return getOrCreateMacroCell(macro)->getMicroCell(local[0], local[1], local[2]);
}

BkCoord3D BkHashGrid3D::computeMacroCellCoord(const BkVector3& p) const
{
    // Truncating |t| and complementing for negative t puts a point exactly on a negative
    // macro-cell boundary in the macro cell below it.
    int c[3];
    for (int a = 0; a < 3; ++a) {
        const double t = clampMicroCells((p[a] - mCenterBBoxMin[a]) / mMicroCellSize);
        // With 4 cells of size 1 starting at 0, p = −0.5 gives q = 0 and ~0 = −1, while p = −4
        // gives q = 1 and −2. computeMicroCellCoordGlobal rounds down and puts that second point
        // in global cell −4, which belongs to macro cell −1, so the two conversions differ exactly
        // on such a boundary.
        const unsigned int q = static_cast<unsigned int>(fabs(t)) / mNumCellsPerMacroCell[a];
        c[a] = t >= 0.0 ? static_cast<int>(q) : static_cast<int>(~q);
    }
    return BkCoord3D(c[0], c[1], c[2]);
}

BkCoord3D BkHashGrid3D::computeMicroCellCoordGlobal(const BkVector3& p) const
{
    int c[3];
    for (int a = 0; a < 3; ++a) {
        c[a] = static_cast<int>(floor(clampMicroCells((p[a] - mCenterBBoxMin[a]) / mMicroCellSize)));
    }
    return BkCoord3D(c[0], c[1], c[2]);
}

// ---------------------------------------------------------------------------------------
// Queries

const BkHashGrid3D::Vector3Int BkHashGrid3D::sLocalVertexPositionTable[MicroCell::kVertexCount] = {
    {-1, -1, -1}, {+1, -1, -1}, {-1, +1, -1}, {+1, +1, -1}, {-1, -1, +1}, {+1, -1, +1}, {-1, +1, +1}, {+1, +1, +1},
};

const BkHashGrid3D::MicroCell* BkHashGrid3D::MacroCell::getMicroCell(const BkVector3& p) const
{
    // Truncated toward zero; a point below the macro cell gives -1 and one above it n, both
    // out of range, and NaN the first micro cell.
    unsigned int ijk[3];
    // The cast goes through int so that −1 becomes a very large unsigned value, which the range
    // test of the index version turns away. Values between −1 and 0 truncate to 0, so a point in
    // the thin strip below the inset corner still finds the first micro cell.
    for (int a = 0; a < 3; ++a) {
        const double t = clampToRange((p[a] - mBBoxMin[a]) / mCellSize, -1.0, mNumCells[a]);
        ijk[a] = static_cast<unsigned int>(static_cast<int>(t));
    }
    return getMicroCell(ijk[0], ijk[1], ijk[2]);
}

// Cuts the query box to this macro cell and gives the first and last micro cell per axis, both
// included. Answers false, with lo and hi unwritten, when nothing is left of the box.
bool BkHashGrid3D::MacroCell::_clampBox(const BkVector3& min, const BkVector3& max, unsigned int* lo,
                                        unsigned int* hi) const
{
    // A further 1e-7 inside the stored corners, so that a box that only touches a face
    // does not reach into the macro cell.
    double from[3], to[3];
    for (int a = 0; a < 3; ++a) {
        // A NaN bound makes the comparison false and takes the macro cell's own face, so that side
        // of the query counts as open.
        from[a] = min[a] > mBBoxMin[a] + kCornerInset ? min[a] : mBBoxMin[a] + kCornerInset;
        to[a] = max[a] < mBBoxMax[a] - kCornerInset ? max[a] : mBBoxMax[a] - kCornerInset;
        if (!(from[a] <= to[a])) {
            return false;
        }
    }
    for (int a = 0; a < 3; ++a) {
        // From here on from is at or above the stored corner and not above to, so neither
        // difference is negative and the casts are defined. With cells of size 1 starting at 0, a
        // query from 0.5 to 2.5 gives lo = 0 and hi = 2.
        lo[a] = static_cast<unsigned int>((from[a] - mBBoxMin[a]) / mCellSize);
        hi[a] = static_cast<unsigned int>((to[a] - mBBoxMin[a]) / mCellSize);
    }
    return true;
}

unsigned int BkHashGrid3D::MacroCell::getMicroCellCount(const BkVector3& min, const BkVector3& max) const
{
    unsigned int lo[3], hi[3];
    if (!_clampBox(min, max, lo, hi)) {
        return 0;
    }
    // Both ends are included, hence the + 1: lo (0, 1, 1) and hi (2, 1, 3) give 3 · 1 · 3 = 9.
    return (hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
}

void BkHashGrid3D::MacroCell::getMicroCells(const BkVector3& min, const BkVector3& max, BkArray<MicroCell*>& out) const
{
    const unsigned int count = getMicroCellCount(min, max);
    if (count == 0) {
        return;
    }
    // Results are appended and the array is not cleared, since the grid version calls this for one
    // macro cell after another with the same array.
    out.reserve(out.size() + count);
    // The grid owns its micro cells; the result array hands them out as the grid holds them.
    processMicroCells(min, max, [&out](const MicroCell* cell) { out.push_back(const_cast<MicroCell*>(cell)); });
}

const BkHashGrid3D::MicroCell* BkHashGrid3D::getMicroCell(const BkVector3& p) const
{
    const MacroCell* cell = getMacroCell(p);
    return cell ? cell->getMicroCell(p) : nullptr;
}

unsigned int BkHashGrid3D::getMicroCellCount(const BkVector3& min, const BkVector3& max) const
{
    unsigned int count = 0;
    // Each visited macro cell cuts the box to itself, and a micro cell belongs to one macro cell,
    // so the counts add up without overlap.
    _visitMacroCells(min, max, [&](const MacroCell* cell) { count += cell->getMicroCellCount(min, max); });
    return count;
}

void BkHashGrid3D::getMicroCells(const BkVector3& min, const BkVector3& max, BkArray<MicroCell*>& out) const
{
    _visitMacroCells(min, max, [&](const MacroCell* cell) { cell->getMicroCells(min, max, out); });
}

void BkHashGrid3D::getMacroCells(const BkVector3& min, const BkVector3& max, BkArray<MacroCell*>& out) const
{
    _visitMacroCells(min, max, [&out](MacroCell* cell) { out.push_back(cell); });
}

// Walks the whole table and keeps what falls in the range, so the cost follows the number of live
// macro cells and not the size of the range. Both ends of the range are included.
void BkHashGrid3D::_collectMacroCellsInRange(const BkCoord3D& lo, const BkCoord3D& hi, BkArray<MacroCell*>& out) const
{
    for (InternalHashMap::CellIterator it = mHashMap->beginCells(); it != mHashMap->endCells(); ++it) {
        const BkCoord3D& c = it.key();
        bool inside = true;
        for (int a = 0; a < 3; ++a) {
            inside = inside && c[a] >= lo[a] && c[a] <= hi[a];
        }
        if (inside) {
            out.push_back(it.cell());
        }
    }
    // Lexicographic order of the coordinates is the order of the box loops: x, then y, then z.
    std::sort(out.begin(), out.end(), [](const MacroCell* a, const MacroCell* b) { return a->mCoord < b->mCoord; });
}

BkArray<BkHashGrid3D::MacroCell*> BkHashGrid3D::getMacroCells() const
{
    BkArray<MacroCell*> out;
    for (InternalHashMap::CellIterator it = mHashMap->beginCells(); it != mHashMap->endCells(); ++it) {
        out.push_back(it.cell());
    }
    return out;
}

BkArray<BkHashGrid3D::MacroCell*> BkHashGrid3D::getMacroCells(int tagMask) const
{
    BkArray<MacroCell*> out;
    for (InternalHashMap::CellIterator it = mHashMap->beginCells(); it != mHashMap->endCells(); ++it) {
        // One common bit is enough. A tag of 0, which _place sets, matches no mask.
        if (it.cell()->mTag & tagMask) {
            out.push_back(it.cell());
        }
    }
    return out;
}

// Each offset must be −1, 0 or 1: the shortcut for inner cells is certain of just one neighbour on
// each side, and a crossing moves the macro coordinate by the offset itself. Null means that the
// neighbouring macro cell is not live.
const BkHashGrid3D::MicroCell* BkHashGrid3D::MicroCellIterator::get(int dx, int dy, int dz) const
{
    if (dx == 0 && dy == 0 && dz == 0) {
        return mCell;
    }
    const MacroCell* parent = mCell->mParent;
    const unsigned int* n = parent->mNumCells;
    if (!mCell->mIsBoundary) {
        // The step in the linear index: with 4 cells per axis, (1, 0, −1) gives (−4 + 0) · 4 + 1 =
        // −15.
        const int step = (dz * static_cast<int>(n[1]) + dy) * static_cast<int>(n[0]) + dx;
        return &parent->mCells[static_cast<size_t>(static_cast<int>(mCell->mCellIndex) + step)];
    }
    const int d[3] = {dx, dy, dz};
    int macro[3] = {parent->mCoord[0], parent->mCoord[1], parent->mCoord[2]};
    unsigned int local[3];
    bool crossed = false;
    for (int a = 0; a < 3; ++a) {
        const int t = static_cast<int>(mCell->mCellCoord[a]) + d[a];
        const int size = static_cast<int>(n[a]);
        if (t >= 0 && t < size) {
            local[a] = static_cast<unsigned int>(t);
            continue;
        }
        crossed = true;
        macro[a] += d[a];
        // Comes in again on the far side: with 4 cells, t = −1 gives local 3 and t = 4 gives local
        // 0, while the macro coordinate has moved by one. Axes that stay inside keep their macro
        // coordinate, so an edge or corner step crosses two or three axes at once.
        local[a] = static_cast<unsigned int>(t < 0 ? size - (-t) % size : t % size);
    }
    if (!crossed) {
        return parent->getMicroCell(local[0], local[1], local[2]);
    }
    const MacroCell* across = parent->mRoot->getMacroCell(BkCoord3D(macro[0], macro[1], macro[2]));
    return across ? across->getMicroCell(local[0], local[1], local[2]) : nullptr;
}

void BkHashGrid3D::MicroCell::getAdjacentMicroCells(const MicroCell** out, unsigned int& count) const
{
    getRoot()->getAdjacentMicroCells(this, out, count);
}

void BkHashGrid3D::MicroCell::getAdjacentMacroCells(eVertexID vertex, MacroCell** out, unsigned int& count) const
{
    getRoot()->getAdjacentMacroCells(this, vertex, out, count);
}

bool BkHashGrid3D::MicroCellIterator::step(int dx, int dy, int dz)
{
    const MicroCell* next = get(dx, dy, dz);
    if (!next) {
        // The iterator stays where it is when there is no neighbour, so it keeps pointing to a
        // valid micro cell.
        return false;
    }
    mCell = next;
    return true;
}

// Writes up to 26 neighbours, so out needs room for that many. Neighbours in macro cells that are
// not live are left out, which makes count smaller without marking which one is absent.
void BkHashGrid3D::getAdjacentMicroCells(const MicroCell* cell, const MicroCell** out, unsigned int& count) const
{
    count = 0;
    const MicroCellIterator at(cell);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dz = -1; dz <= 1; ++dz) {
                const MicroCell* next = at.get(dx, dy, dz);
                if (next && next != cell) {
                    out[count++] = next;
                }
            }
        }
    }
}

// Lists the steps to the other macro cells that hold a copy of this vertex: 1 for a vertex inside
// a face, 3 on an edge, 7 on a corner and none for an inner vertex. offsets must have room for 7.
unsigned int BkHashGrid3D::_computeSharingOffsets(const MicroCell* cell, MicroCell::eVertexID vertex,
                                                  Vector3Int* offsets) const
{
    unsigned int lattice[3];
    // The test goes by the vertex and not by the micro cell, because a boundary micro cell also
    // has vertices that do not lie on the surface.
    cell->mParent->computeVertexCoord(cell->mVertexIndices[vertex], lattice[0], lattice[1], lattice[2]);
    // Each face the vertex lies on doubles the list: every offset so far also crosses that
    // face, and the face alone comes last.
    unsigned int count = 0;
    for (int a = 0; a < 3; ++a) {
        Vector3Int unit;
        if (lattice[a] == mNumVerticesPerMacroCell[a] - 1) {
            unit[a] = 1;
        } else if (lattice[a] == 0) {
            unit[a] = -1;
        } else {
            continue;
        }
        // For a vertex on the upper x and lower y faces, x gives (1, 0, 0); y then adds (1, −1, 0)
        // and (0, −1, 0). The old count is kept aside so that the loop does not run over its own
        // additions.
        const unsigned int before = count;
        for (unsigned int i = 0; i < before; ++i) {
            offsets[count++] = offsets[i] + unit;
        }
        offsets[count++] = unit;
    }
    return count;
}

void BkHashGrid3D::getAdjacentMacroCells(const MicroCell* cell, MicroCell::eVertexID vertex, MacroCell** out,
                                         unsigned int& count) const
{
    count = 0;
    // A micro cell off the boundary has no vertex on the surface, so no other macro cell shares
    // one. On the boundary out needs room for up to 7 entries.
    if (!cell->mIsBoundary) {
        return;
    }
    Vector3Int offsets[7];
    const unsigned int n = _computeSharingOffsets(cell, vertex, offsets);
    const MicroCellIterator at(cell);
    for (unsigned int i = 0; i < n; ++i) {
        if (const MicroCell* across = at.get(offsets[i])) {
            out[count++] = across->mParent;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Data arrays

BkHashGrid3D::DataArray::DataArray(size_t stride, size_t size, const void* initValue)
    : mData(nullptr), mStride(stride), mSize(size)
{
    // An empty array has no memory but keeps its stride and size, so the checks in reset and
    // setAllData still compare against the registered shape.
    if (stride * size == 0) {
        return;
    }
    mData = static_cast<unsigned char*>(BkMemory::create(stride * size));
    if (!mData) {
        // After a failed allocation the shape becomes zero as well, so a non-zero shape implies
        // that there is memory. Readers and writers test getData and do nothing without it.
        mStride = mSize = 0;
        return;
    }
    if (initValue) {
        // Every element starts as a copy of the one initial value; without a value the memory is
        // zeroed.
        for (size_t e = 0; e < size; ++e) {
            memcpy(mData + e * stride, initValue, stride);
        }
    } else {
        memset(mData, 0, stride * size);
    }
}

BkHashGrid3D::DataArray::DataArray(const DataArray& other) : DataArray(other.mStride, other.mSize, nullptr)
{
    if (mData) {
        memcpy(mData, other.mData, mStride * mSize);
    }
}

BkHashGrid3D::DataArray::DataArray(DataArray&& other) noexcept
    : mData(other.mData), mStride(other.mStride), mSize(other.mSize)
{
    // The source is left empty so that its destructor does not release the memory taken over here.
    other.mData = nullptr;
    other.mStride = other.mSize = 0;
}

BkHashGrid3D::DataArray& BkHashGrid3D::DataArray::operator=(const DataArray& other)
{
    if (this == &other) {
        return *this;
    }
    if (mStride != other.mStride || mSize != other.mSize) {
        // The copy is complete before the move releases the old memory. Arrays of equal shape skip
        // this and are overwritten in place, so addresses into them stay valid.
        DataArray copy(other);
        return *this = std::move(copy);
    }
    if (mData) {
        memcpy(mData, other.mData, mStride * mSize);
    }
    return *this;
}

BkHashGrid3D::DataArray& BkHashGrid3D::DataArray::operator=(DataArray&& other) noexcept
{
    // Without this test a move onto itself would release the memory it is about to take over.
    if (this != &other) {
        BkMemory::destroy(mData);
        mData = other.mData;
        mStride = other.mStride;
        mSize = other.mSize;
        other.mData = nullptr;
        other.mStride = other.mSize = 0;
    }
    return *this;
}

BkHashGrid3D::DataArray::~DataArray() { BkMemory::destroy(mData); }

void BkHashGrid3D::DataArray::reset(size_t stride, const void* value)
{
    if (stride != mStride) {
        // A mismatch leaves the contents as they were. value must not be null here; _resetData
        // checks that before it calls.
        BkAssert(false, "BkHashGrid3D::DataArray::reset: stride of given data has the wrong size.\n");
        return;
    }
    for (size_t e = 0; e < mSize; ++e) {
        memcpy(mData + e * mStride, value, mStride);
    }
}

void BkHashGrid3D::DataArray::setAllData(size_t stride, size_t size, const void* data)
{
    if (stride != mStride) {
        BkAssert(false, "BkHashGrid3D::DataArray::setAllData: stride of given data has the wrong size.\n");
        return;
    }
    if (size != mSize) {
        BkAssert(false, "BkHashGrid3D::DataArray::setAllData: size of given data is wrong.\n");
        return;
    }
    if (!mData) {
        return;
    }
    // Null is allowed here and clears the array. Wrong strides or sizes have been turned away
    // above, so data must hold mStride · mSize bytes.
    if (data) {
        memcpy(mData, data, mStride * mSize);
    } else {
        memset(mData, 0, mStride * mSize);
    }
}

// ---------------------------------------------------------------------------------------
// Macro-cell data

namespace {

// A copy of more bytes than an element holds would run into the next element, or past the
// array's end: it is refused, naming the operation, and nothing is copied.
bool strideFits(const BkHashGrid3D::DataArray& array, size_t stride, const char* operation)
{
    // A shorter stride is allowed and reaches the leading bytes of the element only.
    if (stride <= array.getStride()) {
        return true;
    }
    BkAssert(false, "BkHashGrid3D::%s: stride %zu is larger than the data array's element of %zu bytes.\n", operation,
             stride, array.getStride());
    return false;
}

} // namespace

void BkHashGrid3D::MacroCell::_resetVertexDataArray(size_t id, size_t stride, const void* value)
{
    if (id >= mVertexDataArrays.size()) {
        BkAssert(false, "BkHashGrid3D::MacroCell::_resetVertexDataArray: given data id is invalid.\n");
        return;
    }
    mVertexDataArrays[id].reset(stride, value);
}

void BkHashGrid3D::MacroCell::_resetCellDataArray(size_t id, size_t stride, const void* value)
{
    if (id >= mCellDataArrays.size()) {
        BkAssert(false, "BkHashGrid3D::MacroCell::_resetCellDataArray: given data id is invalid.\n");
        return;
    }
    mCellDataArrays[id].reset(stride, value);
}

// Takes over the coordinate, box, tag and data but keeps its own root and boundary table, whose
// entries point into this macro cell's own micro cells. The data array lists are replaced as a
// whole, so afterwards there are as many arrays as source had.
BkHashGrid3D::MacroCell& BkHashGrid3D::MacroCell::operator=(const MacroCell& source)
{
    if (this == &source) {
        return *this;
    }
    mCoord = source.mCoord;
    mBBoxMin = source.mBBoxMin;
    mBBoxMax = source.mBBoxMax;
    mCellSize = source.mCellSize;
    for (int a = 0; a < 3; ++a) {
        mNumCells[a] = source.mNumCells[a];
        mNumVertices[a] = source.mNumVertices[a];
    }
    mTag = source.mTag;
    mVertexDataArrays = source.mVertexDataArrays;
    mCellDataArrays = source.mCellDataArrays;
    // Both macro cells come from one grid, so their micro cells line up one to one.
    for (size_t c = 0; c < mCells.size() && c < source.mCells.size(); ++c) {
        // The copied micro cell names the source as its parent. Putting the own parent back keeps
        // lookups and writes through it in this macro cell, and not in a saved copy that may be
        // deleted later.
        MacroCell* parent = mCells[c].mParent;
        mCells[c] = source.mCells[c];
        mCells[c].mParent = parent;
    }
    return *this;
}

unsigned char* BkHashGrid3D::MacroCell::_vertexElement(unsigned int vertexIndex, size_t dataID, size_t stride,
                                                       const char* operation) const
{
    // The boundary table has one entry per vertex, inner ones included, so its range check serves
    // for all vertex indices.
    if (!mBoundaryVertexData.isValidIndex(vertexIndex)) {
        return nullptr;
    }
    DataArray& array = const_cast<DataArray&>(mVertexDataArrays[dataID]);
    if (!strideFits(array, stride, operation) || !array.getData()) {
        return nullptr;
    }
    return array.getData() + vertexIndex * array.getStride();
}

void BkHashGrid3D::MacroCell::getSingleVertexData(unsigned int vertexIndex, size_t dataID, size_t stride,
                                                  unsigned char* out) const
{
    // When the index, the stride or the memory does not fit, out keeps whatever it held, so the
    // caller should set it beforehand.
    if (const unsigned char* element = _vertexElement(vertexIndex, dataID, stride, "MacroCell::getSingleVertexData")) {
        memcpy(out, element, stride);
    }
}

void BkHashGrid3D::MacroCell::setSingleVertexData(unsigned int vertexIndex, size_t dataID, size_t stride,
                                                  const unsigned char* data) const
{
    unsigned char* element = _vertexElement(vertexIndex, dataID, stride, "MacroCell::setSingleVertexData");
    if (!element) {
        return;
    }
    // The value has to be stored before the neighbours are informed, because _notifyWriteAccess
    // reads it back from this array.
    memcpy(element, data, stride);
    const BoundaryVertexData& entry = mBoundaryVertexData[vertexIndex];
    if (entry.cell) {
        mRoot->_notifyWriteAccess(entry.cell, MicroCell::eVertexID(entry.vertexID), dataID);
    }
}

// ---------------------------------------------------------------------------------------
// Accessors and write techniques

const BkHashGrid3D::WriteTechniqueNormal BkHashGrid3D::VertexDataAccessor::mNormalWriteTechnique;
const BkHashGrid3D::WriteTechniqueBoundary BkHashGrid3D::VertexDataAccessor::mBoundaryWriteTechnique;

BkHashGrid3D::WriteTechnique::~WriteTechnique() {}

void BkHashGrid3D::WriteTechniqueNormal::write(const MicroCell* cell, MicroCell::eVertexID vertex, DataArray* dataArray,
                                               size_t, const void* data, size_t stride) const
{
    // No checks at this level: VertexDataAccessor::write has tested the stride and the memory
    // before it gets here.
    memcpy(dataArray->getData() + cell->mVertexIndices[vertex] * dataArray->getStride(), data, stride);
}

void BkHashGrid3D::WriteTechniqueBoundary::write(const MicroCell* cell, MicroCell::eVertexID vertex,
                                                 DataArray* dataArray, size_t dataID, const void* data,
                                                 size_t stride) const
{
    // The order matters: the notification takes the new value out of the array, so notifying first
    // would spread the old one.
    WriteTechniqueNormal::write(cell, vertex, dataArray, dataID, data, stride);
    cell->getRoot()->_notifyWriteAccess(cell, vertex, dataID);
}

// Has to run before read or write. It keeps a pointer into the macro cell's list of arrays, which
// may move when another array is registered, so configure again after that.
void BkHashGrid3D::VertexDataAccessor::configure(const MicroCell* cell, size_t dataID)
{
    mCell = cell;
    mDataID = dataID;
    mDataArray = &cell->mParent->mVertexDataArrays[dataID];
    // The choice is made once per micro cell, so writes away from the boundary skip the search for
    // neighbours.
    mActiveWriteTechnique =
        cell->mIsBoundary ? static_cast<const WriteTechnique*>(&mBoundaryWriteTechnique) : &mNormalWriteTechnique;
}

void BkHashGrid3D::VertexDataAccessor::read(MicroCell::eVertexID inVertex, size_t inStride,
                                            unsigned char* outData) const
{
    if (!strideFits(*mDataArray, inStride, "VertexDataAccessor::read") || !mDataArray->getData()) {
        return;
    }
    memcpy(outData, mDataArray->getData() + mCell->mVertexIndices[inVertex] * mDataArray->getStride(), inStride);
}

void BkHashGrid3D::VertexDataAccessor::write(MicroCell::eVertexID vertex, size_t inStride,
                                             const unsigned char* inData) const
{
    if (!strideFits(*mDataArray, inStride, "VertexDataAccessor::write") || !mDataArray->getData()) {
        return;
    }
    // Whether neighbours are informed depends on the technique that configure picked; the stride
    // may be shorter than the element, and then just its first bytes change.
    mActiveWriteTechnique->write(mCell, vertex, mDataArray, mDataID, inData, inStride);
}

void BkHashGrid3D::CellDataAccessor::configure(const MicroCell* cell, size_t dataID)
{
    mCell = cell;
    mDataID = dataID;
    mDataArray = &cell->mParent->mCellDataArrays[dataID];
}

void BkHashGrid3D::CellDataAccessor::read(size_t inStride, unsigned char* outData) const
{
    if (!strideFits(*mDataArray, inStride, "CellDataAccessor::read") || !mDataArray->getData()) {
        return;
    }
    memcpy(outData, mDataArray->getData() + mCell->mCellIndex * mDataArray->getStride(), inStride);
}

void BkHashGrid3D::CellDataAccessor::write(size_t inStride, const unsigned char* inData) const
{
    if (!strideFits(*mDataArray, inStride, "CellDataAccessor::write") || !mDataArray->getData()) {
        return;
    }
    // No neighbours to inform here: a micro cell belongs to one macro cell, so its data exists in
    // a single copy.
    memcpy(mDataArray->getData() + mCell->mCellIndex * mDataArray->getStride(), inData, inStride);
}

// ---------------------------------------------------------------------------------------
// The registry

namespace {

// Null stands for no initial value. A stride of 0 still allocates one byte, so that a given value
// yields a copy that is not null. The grid's destructor releases these copies.
unsigned char* copyOfValue(size_t stride, const void* value)
{
    if (!value) {
        return nullptr;
    }
    unsigned char* copy = static_cast<unsigned char*>(BkMemory::create(stride ? stride : 1));
    if (copy) {
        memcpy(copy, value, stride);
    }
    return copy;
}

bool lowestID(const BkArray<std::string>& names, const std::string& name, unsigned int& id)
{
    // Names may repeat, and the array registered first wins. id is left untouched when the name is
    // not found.
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            id = static_cast<unsigned int>(i);
            return true;
        }
    }
    return false;
}

} // namespace

// Adds one array to every live and pooled macro cell and records its stride, initial value and
// name. arrays selects the vertex or the cell list. Saved macro cells are not touched;
// restoreState adds what they lack.
size_t BkHashGrid3D::_createDataArray(BkArray<DataArray> MacroCell::*arrays, size_t elements, Registry registry,
                                      size_t stride, const void* initValue, const std::string& name,
                                      const char* idMismatch, const char* countMismatch)
{
    registry.initValues.push_back(copyOfValue(stride, initValue));
    // Taken before the new stride is recorded, so it equals the index the array gets in each macro
    // cell: with two arrays registered the id is 2 and every list must then have 3 entries.
    const size_t id = registry.strides.size();
    auto add = [&](MacroCell* cell) {
        (cell->*arrays).push_back(DataArray(stride, elements, initValue));
        BkAssert((cell->*arrays).size() == id + 1, idMismatch);
    };
    for (InternalHashMap::CellIterator it = mHashMap->beginCells(); it != mHashMap->endCells(); ++it) {
        add(it.cell());
    }
    // Pooled macro cells need the array as well, or the ids would no longer match once they are
    // taken out again.
    for (MacroCell* cell : mMacroCellPool) {
        add(cell);
    }
    registry.strides.push_back(stride);
    BkAssert(registry.initValues.size() == registry.strides.size(), countMismatch);
    registry.names.push_back(name);
    return id;
}

size_t BkHashGrid3D::_createVertexDataArray(size_t stride, const void* initValue, const std::string& name)
{
    // With 4 cells per axis a vertex array has 5 · 5 · 5 = 125 elements, while a cell array has
    // 64.
    const size_t vertices =
        static_cast<size_t>(mNumVerticesPerMacroCell[0]) * mNumVerticesPerMacroCell[1] * mNumVerticesPerMacroCell[2];
    return _createDataArray(
        &MacroCell::mVertexDataArrays, vertices, Registry{mVertexDataStrides, mVertexDataInitValues, mVertexDataNames},
        stride, initValue, name,
        "BkHashGrid3D::_createVertexDataArray: internal error occurred while creating vertex data array. "
        "Data id in grid does not match data id returned by macro cell.\n",
        "BkHashGrid3D::_createVertexDataArray: internal error occurred while creating vertex data array. "
        "Number of init values does not match number of data arrays.\n");
}

size_t BkHashGrid3D::_createCellDataArray(size_t stride, const void* initValue, const std::string& name)
{
    const size_t cells =
        static_cast<size_t>(mNumCellsPerMacroCell[0]) * mNumCellsPerMacroCell[1] * mNumCellsPerMacroCell[2];
    return _createDataArray(
        &MacroCell::mCellDataArrays, cells, Registry{mCellDataStrides, mCellDataInitValues, mCellDataNames}, stride,
        initValue, name,
        "BkHashGrid3D::_createCellDataArray: internal error occurred while creating cell data array. "
        "Data id in grid does not match data id returned by macro cell.\n",
        "BkHashGrid3D::_createCellDataArray: internal error occurred while creating cell data array. "
        "Number of init values does not match number of data arrays.\n");
}

bool BkHashGrid3D::getVertexDataArrayID(const std::string& name, unsigned int& id) const
{
    return lowestID(mVertexDataNames, name, id);
}

bool BkHashGrid3D::getCellDataArrayID(const std::string& name, unsigned int& id) const
{
    return lowestID(mCellDataNames, name, id);
}

void BkHashGrid3D::_resetData(MacroCell* cell) const
{
    for (size_t id = 0; id < mVertexDataStrides.size(); ++id) {
        // A null entry means that no initial value was registered, and reset could not copy from
        // null.
        if (mVertexDataInitValues[id]) {
            cell->_resetVertexDataArray(id, mVertexDataStrides[id], mVertexDataInitValues[id]);
        }
    }
    for (size_t id = 0; id < mCellDataStrides.size(); ++id) {
        if (mCellDataInitValues[id]) {
            cell->_resetCellDataArray(id, mCellDataStrides[id], mCellDataInitValues[id]);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Keeping shared vertices equal

void BkHashGrid3D::_notifyWriteAccess(const MicroCell* cell, MicroCell::eVertexID vertex, size_t dataID)
{
    // Copies a freshly written vertex to the other live macro cells that hold it. The values go
    // straight into their arrays and not through a write technique, so the copies cause no further
    // notifications.
    Vector3Int offsets[7];
    const unsigned int count = _computeSharingOffsets(cell, vertex, offsets);
    if (count == 0) {
        return;
    }
    const DataArray& source = cell->mParent->mVertexDataArrays[dataID];
    // The whole element is passed on, even when the write changed just its leading bytes, so the
    // copies end up equal.
    const size_t stride = source.getStride();
    const unsigned char* value = source.getData() + cell->mVertexIndices[vertex] * stride;
    const MicroCellIterator at(cell);
    for (unsigned int i = 0; i < count; ++i) {
        const MicroCell* across = at.get(offsets[i]);
        // A macro cell that is not live needs no copy now; it fetches the value through
        // _syncMacroCell when it is created.
        if (!across) {
            continue;
        }
        // Across a face the vertex's side on that axis is reversed.
        unsigned int flipped = vertex;
        // Vertex 1, on the upper x face, is reached with offset (1, 0, 0) and becomes vertex 0 of
        // the micro cell across: the same point, seen from its lower side.
        for (int a = 0; a < 3; ++a) {
            if (offsets[i][a] != 0) {
                flipped ^= MicroCell::sVertexIDAxisBit[a];
            }
        }
        DataArray& target = across->mParent->mVertexDataArrays[dataID];
        memcpy(target.getData() + across->mVertexIndices[flipped] * target.getStride(), value, stride);
    }
}

// Fetches the common vertices of one neighbour into cell, for each vertex data array. A face
// copies a layer, an edge offset a line and a corner offset a single vertex.
void BkHashGrid3D::_copySharedVertices(MacroCell* cell, const MacroCell* neighbour, const Vector3Int& offset) const
{
    // On each axis the offset crosses, this macro cell's last (or first) layer of vertices is
    // the neighbour's first (or last); the other axes run over every vertex.
    unsigned int from[3], to[3], across[3];
    for (int a = 0; a < 3; ++a) {
        const unsigned int last = mNumVerticesPerMacroCell[a] - 1;
        // With 5 vertices on an axis, offset 1 gives from = to = 4 here and 0 across, offset −1
        // gives 0 here and 4 across, and offset 0 runs from 0 to 4. In that last case across is
        // not used.
        from[a] = offset[a] > 0 ? last : 0;
        to[a] = offset[a] < 0 ? 0 : last;
        across[a] = offset[a] > 0 ? 0 : last;
    }
    for (size_t d = 0; d < cell->mVertexDataArrays.size(); ++d) {
        DataArray& target = cell->mVertexDataArrays[d];
        const DataArray& source = neighbour->mVertexDataArrays[d];
        const size_t stride = target.getStride();
        for (unsigned int c = from[2]; c <= to[2]; ++c) {
            for (unsigned int b = from[1]; b <= to[1]; ++b) {
                for (unsigned int a = from[0]; a <= to[0]; ++a) {
                    // The index is computed with this macro cell's layout, which fits the
                    // neighbour because all macro cells of a grid have the same counts.
                    const unsigned int s = cell->computeVertexIndex(
                        offset[0] ? across[0] : a, offset[1] ? across[1] : b, offset[2] ? across[2] : c);
                    memcpy(target.getData() + cell->computeVertexIndex(a, b, c) * stride, source.getData() + s * stride,
                           stride);
                }
            }
        }
    }
}

// Gives a new macro cell the values its live neighbours already hold on the shared vertices: first
// 6 faces, then 12 edges, then 8 corners. It relies on live neighbours agreeing among themselves,
// since each shared vertex is taken from whichever neighbour is found first.
void BkHashGrid3D::_syncMacroCell(MacroCell* cell) const
{
    // found[x + 1][y + 1][z + 1]: the neighbour at that offset was live in pass 1 or 2. A face
    // brings the vertices of its edges and corners, an edge those of its corners, so those
    // neighbours are not looked up again.
    bool found[3][3][3] = {};
    auto copyFrom = [&](const Vector3Int& o) {
        const BkCoord3D& c = cell->mCoord;
        const MacroCell* neighbour = getMacroCell(BkCoord3D(c.getX() + o[0], c.getY() + o[1], c.getZ() + o[2]));
        if (neighbour) {
            found[o[0] + 1][o[1] + 1][o[2] + 1] = true;
            _copySharedVertices(cell, neighbour, o);
        }
    };
    auto was = [&](int x, int y, int z) { return found[x + 1][y + 1][z + 1]; };
    for (int a = 0; a < 3; ++a) {
        for (int side = -1; side <= 1; side += 2) {
            Vector3Int o;
            o[a] = side;
            copyFrom(o);
        }
    }
    // Edges along axis a, between consecutive face directions of the (u, w) plane.
    const int edges[4][2] = {{+1, -1}, {+1, +1}, {-1, +1}, {-1, -1}};
    for (int a = 0; a < 3; ++a) {
        const int u = (a + 1) % 3, w = (a + 2) % 3;
        for (const auto& e : edges) {
            Vector3Int faceU, faceW;
            faceU[u] = e[0];
            faceW[w] = e[1];
            // The edge neighbour at (0, 1, −1) is skipped when (0, 1, 0) or (0, 0, −1) was live,
            // since either face already brought every vertex of that edge.
            if (was(faceU[0], faceU[1], faceU[2]) || was(faceW[0], faceW[1], faceW[2])) {
                continue;
            }
            copyFrom(faceU + faceW);
        }
    }
    for (int corner = 0; corner < 8; ++corner) {
        const int sx = corner & 1 ? 1 : -1, sy = corner & 2 ? 1 : -1, sz = corner & 4 ? 1 : -1;
        // A corner vertex lies on three faces and three edges, so any of those six neighbours has
        // already supplied it.
        if (was(0, 0, sz) || was(sx, 0, 0) || was(0, sy, 0) || was(sx, 0, sz) || was(0, sy, sz) || was(sx, sy, 0)) {
            continue;
        }
        copyFrom(Vector3Int(sx, sy, sz));
    }
}

// ---------------------------------------------------------------------------------------
// Saved state

void BkHashGrid3D::saveState()
{
    if (mStateHashMap) {
        // deleteContent destroys the earlier copies and clear then drops their entries, which
        // would otherwise point to destroyed macro cells.
        mStateHashMap->deleteContent();
        mStateHashMap->clear();
    } else {
        mStateHashMap = new InternalHashMap;
    }
    for (InternalHashMap::CellIterator it = mHashMap->beginCells(); it != mHashMap->endCells(); ++it) {
        // The copies are built outside the pool and kept in their own table, so lookups of live
        // neighbours do not find them and later writes do not reach them.
        MacroCell* copy = new MacroCell(this);
        *copy = *it.cell();
        mStateHashMap->setCell(it.key(), copy);
    }
}

// Puts the saved contents back into the macro cells that are live now. One created after the save
// goes back to its initial values, and one erased since then is not made again. The saved copies
// stay, so the same state can be restored more than once.
void BkHashGrid3D::restoreState()
{
    if (!mStateHashMap) {
        return;
    }
    for (InternalHashMap::CellIterator it = mHashMap->beginCells(); it != mHashMap->endCells(); ++it) {
        MacroCell* live = it.cell();
        MacroCell* saved = nullptr;
        if (!mStateHashMap->findCell(it.key(), saved)) {
            _resetData(live);
            continue;
        }
        *live = *saved;
        // Arrays registered after the save start over at their initial values (zeros
        // without one), so that every live macro cell keeps one array per data id.
        const size_t vertices = live->getVerticesCount(), cells = live->getMicroCellCount();
        // After the assignment the macro cell has as many arrays as at the time of the save: with
        // 2 saved and 3 registered now, the loop starts at id 2 and adds one.
        for (size_t id = live->mVertexDataArrays.size(); id < mVertexDataStrides.size(); ++id) {
            live->mVertexDataArrays.push_back(DataArray(mVertexDataStrides[id], vertices, mVertexDataInitValues[id]));
        }
        for (size_t id = live->mCellDataArrays.size(); id < mCellDataStrides.size(); ++id) {
            live->mCellDataArrays.push_back(DataArray(mCellDataStrides[id], cells, mCellDataInitValues[id]));
        }
    }
}

} // namespace Bk
