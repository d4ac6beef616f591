#include "Bk/BkHashGrid3D.h"

#include "Bk/BkMessage.h"

#include <float.h>
#include <math.h>
#include <stdint.h>

namespace Bk {

namespace {

// The stored corners of a macro cell lie this far inside its exact box.
const double kCornerInset = 1e-7;

} // namespace

const unsigned int BkHashGrid3D::MicroCell::sVertexIDAxisBit[3] = {1, 2, 4};

// ---------------------------------------------------------------------------------------
// MicroCell

BkHashGrid3D::MicroCell::MicroCell()
    : mParent(nullptr), mVertexIndices{0, 0, 0, 0, 0, 0, 0, 0}, mCellCoord{0, 0, 0}, mCellIndex(0), mIsBoundary(false)
{}

BkCoord3D BkHashGrid3D::MicroCell::getCellCoordGlobal() const { return mParent->computeMicroCellCoordGlobal(this); }

double BkHashGrid3D::MicroCell::getCellSize() const { return mParent->mCellSize; }

BkHashGrid3D* BkHashGrid3D::MicroCell::getRoot() const { return mParent->mRoot; }

BkVector3 BkHashGrid3D::MicroCell::getOrigin() const { return mParent->getMicroCellOrigin(this); }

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
    _init();
}

BkHashGrid3D::MacroCell::~MacroCell() {}

void BkHashGrid3D::MacroCell::_init()
{
    if (mNumCells[0] < 2 || mNumCells[1] < 2 || mNumCells[2] < 2) {
        BkAssert(false, "MacroCell::_init: at least two cells per axis required.\n");
        return;
    }
    const unsigned int nx = mNumCells[0], ny = mNumCells[1], nz = mNumCells[2];
    mCells.resize(static_cast<size_t>(nx) * ny * nz);
    for (unsigned int k = 0; k < nz; ++k) {
        for (unsigned int j = 0; j < ny; ++j) {
            for (unsigned int i = 0; i < nx; ++i) {
                MicroCell& cell = mCells[computeMicroCellIndex(i, j, k)];
                cell.mParent = this;
                cell.mCellCoord[0] = i, cell.mCellCoord[1] = j, cell.mCellCoord[2] = k;
                cell.mCellIndex = computeMicroCellIndex(i, j, k);
                for (unsigned int v = 0; v < MicroCell::kVertexCount; ++v) {
                    cell.mVertexIndices[v] = computeVertexIndex(i + (v & 1), j + ((v >> 1) & 1), k + ((v >> 2) & 1));
                }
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
                if (inside) {
                    continue;
                }
                const unsigned int ma = a == nx, mb = b == ny, mc = c == nz;
                BoundaryVertexData& entry = mBoundaryVertexData[computeVertexIndex(a, b, c)];
                entry.cell = &mCells[computeMicroCellIndex(a - ma, b - mb, c - mc)];
                entry.vertexID = static_cast<char>(ma + 2 * mb + 4 * mc);
            }
        }
    }
}

void BkHashGrid3D::MacroCell::_place(const BkCoord3D& coord)
{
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
    return mBBoxMin +
           BkVector3(cell->mCellCoord[0] * mCellSize, cell->mCellCoord[1] * mCellSize, cell->mCellCoord[2] * mCellSize);
}

void BkHashGrid3D::MacroCell::computeMicroCellCoord(unsigned int index, unsigned int& i, unsigned int& j,
                                                    unsigned int& k) const
{
    i = index % mNumCells[0];
    j = (index / mNumCells[0]) % mNumCells[1];
    k = index / mNumCells[0] / mNumCells[1];
}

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
        global[a] = static_cast<int>(static_cast<int64_t>(mCoord[a]) * mNumCells[a] + cell->mCellCoord[a]);
    }
    return BkCoord3D(global[0], global[1], global[2]);
}

// ---------------------------------------------------------------------------------------
// The table

void BkHashGrid3D::InternalHashMap::deleteContent()
{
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
        mCenterBBoxMin[a] = center[a] - numCells[a] * microCellSize * 0.5;
        mCenterBBoxMax[a] = center[a] + numCells[a] * microCellSize * 0.5;
    }
    mCenterBBoxSize = mCenterBBoxMax - mCenterBBoxMin;
    mMacroCellPool.reserve(maxPoolSize);
    for (unsigned int i = 0; i < maxPoolSize; ++i) {
        mMacroCellPool.push_back(new MacroCell(this));
    }
}

BkHashGrid3D::~BkHashGrid3D()
{
    mHashMap->deleteContent();
    delete mHashMap;
    if (mStateHashMap) {
        mStateHashMap->deleteContent();
        delete mStateHashMap;
    }
    for (MacroCell* cell : mMacroCellPool) {
        delete cell;
    }
}

BkHashGrid3D::MacroCell* BkHashGrid3D::getMacroCell(const BkCoord3D& coord) const
{
    MacroCell* cell = nullptr;
    return mHashMap->findCell(coord, cell) ? cell : nullptr;
}

BkHashGrid3D::MacroCell* BkHashGrid3D::_takeMacroCell()
{
    if (mMacroCellPool.empty()) {
        return new MacroCell(this);
    }
    MacroCell* cell = mMacroCellPool.back();
    mMacroCellPool.pop_back();
    return cell;
}

BkHashGrid3D::MacroCell* BkHashGrid3D::getOrCreateMacroCell(const BkCoord3D& coord)
{
    if (MacroCell* found = getMacroCell(coord)) {
        return found;
    }
    MacroCell* cell = _takeMacroCell();
    cell->_place(coord);
    mHashMap->setCell(coord, cell);
    return cell;
}

bool BkHashGrid3D::eraseMacroCell(const BkCoord3D& coord)
{
    const InternalHashMap::CellIterator position = mHashMap->findCell(coord);
    if (position == mHashMap->endCells()) {
        return false;
    }
    MacroCell* cell = position.cell();
    if (mMacroCellPool.size() < mMaxPoolSize) {
        mMacroCellPool.push_back(cell);
    } else {
        delete cell;
    }
    mHashMap->eraseCell(position);
    return true;
}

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
        const double t = (p[a] - mCenterBBoxMin[a]) / mMicroCellSize;
        const unsigned int q = static_cast<unsigned int>(fabs(t)) / mNumCellsPerMacroCell[a];
        c[a] = t >= 0.0 ? static_cast<int>(q) : static_cast<int>(~q);
    }
    return BkCoord3D(c[0], c[1], c[2]);
}

BkCoord3D BkHashGrid3D::computeMicroCellCoordGlobal(const BkVector3& p) const
{
    int c[3];
    for (int a = 0; a < 3; ++a) {
        c[a] = static_cast<int>(floor((p[a] - mCenterBBoxMin[a]) / mMicroCellSize));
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
    unsigned int ijk[3];
    for (int a = 0; a < 3; ++a) {
        ijk[a] = static_cast<unsigned int>((p[a] - mBBoxMin[a]) / mCellSize);
    }
    return getMicroCell(ijk[0], ijk[1], ijk[2]);
}

bool BkHashGrid3D::MacroCell::_clampBox(const BkVector3& min, const BkVector3& max, unsigned int* lo,
                                        unsigned int* hi) const
{
    // A further 1e-7 inside the stored corners, so that a box that only touches a face
    // does not reach into the macro cell.
    double from[3], to[3];
    for (int a = 0; a < 3; ++a) {
        from[a] = min[a] > mBBoxMin[a] + kCornerInset ? min[a] : mBBoxMin[a] + kCornerInset;
        to[a] = max[a] < mBBoxMax[a] - kCornerInset ? max[a] : mBBoxMax[a] - kCornerInset;
        if (!(from[a] <= to[a])) {
            return false;
        }
    }
    for (int a = 0; a < 3; ++a) {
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
    return (hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
}

void BkHashGrid3D::MacroCell::getMicroCells(const BkVector3& min, const BkVector3& max, BkArray<MicroCell*>& out) const
{
    const unsigned int count = getMicroCellCount(min, max);
    if (count == 0) {
        return;
    }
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
        if (it.cell()->mTag & tagMask) {
            out.push_back(it.cell());
        }
    }
    return out;
}

const BkHashGrid3D::MicroCell* BkHashGrid3D::MicroCellIterator::get(int dx, int dy, int dz) const
{
    if (dx == 0 && dy == 0 && dz == 0) {
        return mCell;
    }
    const MacroCell* parent = mCell->mParent;
    const unsigned int* n = parent->mNumCells;
    if (!mCell->mIsBoundary) {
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
        return false;
    }
    mCell = next;
    return true;
}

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

unsigned int BkHashGrid3D::_computeSharingOffsets(const MicroCell* cell, MicroCell::eVertexID vertex,
                                                  Vector3Int* offsets) const
{
    unsigned int lattice[3];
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

} // namespace Bk
