// The level set's triangulation caches, mate angles and collision triangle generators.
#include "Bk/BkFrame.h"
#include "Bk/BkLevelSet.h"
#include "Bk/BkMessage.h"
#include "QoMemoryAPI.h"
#include "QocTriangleList.h"

#include <new>

namespace Bk {

namespace {

// Turns micro cells of the level set's grid into triangles on demand and hands them to the
// collision layer through generator callbacks. A query reaches queryTriangles, which picks a cache
// by the list's cacheIndex, and _collectTriangles then runs triangulateIntoCache on the cells in
// the box and fills the output list. A cache keeps its own per-cell data in the grid, while the
// vertex time stamps that decide staleness are shared by the caches. Mate angles are added after
// triangulation, first between triangles of one cell, then against neighbouring cells, which are
// triangulated through the same cache.
typedef BkLevelSet::MicroCellTriangulation Triangulation;
typedef BkLevelSet::TriangleCache::TriangleCacheData CacheData;

// Cyclic corner steps of a triangle. Edge slot k of a triangle runs from corner k to corner
// kNext[k], and the mate angle arrays use the same slot numbers.
const unsigned int kNext[3] = {1, 2, 0};
const unsigned int kPrev[3] = {2, 0, 1};

/// The six faces of a micro cell and the offset to the neighbour across each.
const int sFaceDir[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
// Bit f stands for entry f of sFaceDir. Faces come in pairs per axis, so f / 2 gives the axis.
const unsigned int sFaceBits[6] = {1, 2, 4, 8, 16, 32};

/// The two faces holding each marching-cubes edge, as face bits.
const unsigned int sEdgeFaceIncidenceTable[12] = {
    4 | 32, 1 | 32, 8 | 32, 2 | 32, // z = 0: y = 1, x = 1, y = 0, x = 0
    4 | 16, 1 | 16, 8 | 16, 2 | 16, // z = 1
    2 | 4,  1 | 4,  1 | 8,  2 | 8,  // along z: (0, 1), (1, 1), (1, 0), (0, 0)
};

/// The three faces holding each lattice vertex (x bit 0 → face 1, else 0; y: 3 or 2;
/// z: 5 or 4); entry 8 names no lattice vertex.
const unsigned int sVertexFaceIncidenceTable[9] = {
    2 | 8 | 32, 1 | 8 | 32, 2 | 4 | 32, 1 | 4 | 32, 2 | 8 | 16, 1 | 8 | 16, 2 | 4 | 16, 1 | 4 | 16, 0,
};

/// The number, in the neighbour across face f, of the edge that is edge e here; -1 when e
/// does not lie on f.
const int sEdgeInNeighborCellTable[12][6] = {
    {-1, -1, 2, -1, -1, 4},  {3, -1, -1, -1, -1, 5},  {-1, -1, -1, 0, -1, 6},  {-1, 1, -1, -1, -1, 7},
    {-1, -1, 6, -1, 0, -1},  {7, -1, -1, -1, 1, -1},  {-1, -1, -1, 4, 2, -1},  {-1, 5, -1, -1, 3, -1},
    {-1, 9, 11, -1, -1, -1}, {8, -1, 10, -1, -1, -1}, {11, -1, -1, 9, -1, -1}, {-1, 10, -1, 8, -1, -1},
};

// Gives the cell faces that vertex v lies on, so that ANDing two sets yields the faces holding the
// edge between them. Unsnapped vertices on edges 0 and 3 give (4 | 32) & (2 | 32) = 32, so their
// connecting edge lies on face 5 alone. A vertex snapped to a lattice corner gains that corner's
// three faces.
unsigned int faceSetOf(const Triangulation& r, unsigned int v)
{
    return sEdgeFaceIncidenceTable[v] | sVertexFaceIncidenceTable[int(r.mGridVertexIDs[v])];
}

/// Stores cos and sin of the angle between normals ni and nj about edge e (from a to b).
void mateAngle(const BkVector3& a, const BkVector3& b, const BkVector3& ni, const BkVector3& nj, float& cosOut,
               float& sinOut)
{
    BkVector3 e = b - a;
    const BkReal len = e.length();
    // A zero-length edge stays the zero vector instead of being divided by zero, which makes the
    // sine 0.
    if (len > 0) {
        e = e / len;
    }
    cosOut = float(ni.dot(nj));
    // The sign tells the fold direction: with ni = (0, 0, 1), nj = (1, 0, 0) and e = (0, 1, 0),
    // the cosine is 0 and the sine +1. Swapping the triangles also reverses the edge, so both
    // sides of an edge get the same value.
    sinOut = float(e.dot(ni.cross(nj)));
}

/// Triangle u of R holding the edge from B to A, or -1.
int findEdgeInTriangulation(const Triangulation& R, int B, int A)
{
    // A negative number means that mapVertex found no counterpart, so there is no edge to look
    // for.
    if (A < 0 || B < 0) {
        return -1;
    }
    for (unsigned int u = 0; u < R.mNumTriangles; ++u) {
        for (unsigned int j = 0; j < 3; ++j) {
            if (R.mTriangles[u][j] == B) {
                // Neighbouring triangles with matching winding run along their common edge in
                // opposite directions, which is why the search is for B followed by A.
                if (R.mTriangles[u][kNext[j]] == A) {
                    return int(u);
                }
                break;
            }
        }
    }
    return -1;
}

/// Vertex v of r in the numbering of R, the neighbour across the faces of faceMask.
int mapVertex(const Triangulation& r, unsigned int v, const Triangulation& R, unsigned int faceMask)
{
    const int g = r.mGridVertexIDs[v];
    // An unsnapped vertex is identified by its cell edge, which is renumbered once per crossed
    // face. Edge 0 across faces 2 and 5 becomes edge 2, then edge 6. The loop stops at -1, which
    // must not index the table.
    if (g == Triangulation::kNoGridVertex) {
        int e = int(v);
        for (unsigned int f = 0; f < 6 && e >= 0; ++f) {
            if (faceMask & sFaceBits[f]) {
                e = sEdgeInNeighborCellTable[e][f];
            }
        }
        return e;
    }
    // A snapped vertex is identified by its lattice corner. Crossing a face flips the corner's bit
    // on that axis, and R's mSnapRepMap then gives the vertex that stands for the corner there.
    // Nothing here checks that the corner lies on the crossed faces; _computeOuterMateAngles
    // ensures it by passing only faces common to both ends.
    unsigned int m = 0;
    for (unsigned int f = 0; f < 6; ++f) {
        if (faceMask & sFaceBits[f]) {
            m |= BkHashGrid3D::MicroCell::sVertexIDAxisBit[f / 2];
        }
    }
    return R.mSnapRepMap[unsigned(g) ^ m];
}

// The mate angle entries are pointers into the record, not copies, so a record must stay in place
// and unchanged for as long as the list built from it is read.
void setUserTrianglePointers(QocUserTriangle& out, Triangulation& r, unsigned int t)
{
    for (unsigned int k = 0; k < 3; ++k) {
        out.vertices[k] = r.mVertices[r.mTriangles[t][k]].cast();
        out.mateNormalCos[k] = &r.mMateNormalCos[t][k];
        out.mateNormalSin[k] = &r.mMateNormalSin[t][k];
    }
    out.normal = r.mNormals[t].cast();
    out.index = -1;
}

} // namespace

// --- Records

void BkLevelSet::MicroCellTriangulation::init()
{
    for (BkVector3& v : mVertices) {
        v = BkVector3(0, 0, 0);
    }
    for (BkVector3& n : mNormals) {
        n = BkVector3(0, 0, 0);
    }
    for (unsigned int t = 0; t < 5; ++t) {
        for (unsigned int k = 0; k < 3; ++k) {
            mTriangles[t][k] = 0;
        }
    }
    for (char& g : mGridVertexIDs) {
        g = 0;
    }
    for (char& s : mSnapRepMap) {
        s = 0;
    }
    mNumTriangles = 0;
    dirtyMateAngles();
}

// Fills all slots with kNoMate, the value that remains wherever no adjoining triangle is found
// later. All five triangle slots are reset, not just those in use, because a reused record may
// gain triangles.
void BkLevelSet::MicroCellTriangulation::dirtyMateAngles()
{
    for (unsigned int t = 0; t < 5; ++t) {
        for (unsigned int k = 0; k < 3; ++k) {
            mMateNormalCos[t][k] = float(kNoMate);
            mMateNormalSin[t][k] = float(kNoMate);
        }
    }
    mMateAnglesDirtyState = kAllMateAnglesDirty;
}

BkLevelSet::TriangleCache::TriangleCache(BkHashGrid3D* grid)
    : mTriangleCacheDataID(0), mTriangulationPool(sizeof(MicroCellTriangulation), 1000, alignof(MicroCellTriangulation))
{
    mTriangulations.reserve(1000);
    mAvailableTriangulationIDs.reserve(50);
    mTmpTriangulations.reserve(1000);
    // A cell starts with time stamp 0, no record (-1) and not triangulated. The array is
    // registered under an ID of this cache's own, so caches do not overwrite one another's cell
    // data.
    const TriangleCacheData initial = {0, -1, false};
    mTriangleCacheDataID = grid->_createCellDataArray(sizeof(TriangleCacheData), &initial, "");
}

BkLevelSet::TriangleCache::~TriangleCache()
{
    // The records were built by placement new in pool memory, so they go back to the pool instead
    // of being deleted.
    for (MicroCellTriangulation* r : mTriangulations) {
        mTriangulationPool._put(r);
    }
}

BkLevelSet::TriangleCache::TriangleCacheData& BkLevelSet::TriangleCache::getTriangleCacheData(const MicroCell* cell)
{
    MacroCell* macro = const_cast<MacroCell*>(cell->getParent());
    TriangleCacheData* data =
        reinterpret_cast<TriangleCacheData*>(macro->getCellDataArray(mTriangleCacheDataID).getData());
    return data[cell->getCellIndex()];
}

// Only peeks at the top free record, adding one if there is none. The caller triangulates into it
// and calls takeNextAvailableTriangulation only if triangles came out, so empty cells use up no
// record. No other triangulation may run in this cache between the two calls, or it would get the
// same record.
BkLevelSet::MicroCellTriangulation* BkLevelSet::TriangleCache::nextAvailableTriangulationPtr()
{
    if (mAvailableTriangulationIDs.empty()) {
        MicroCellTriangulation* r = new (mTriangulationPool._get()) MicroCellTriangulation;
        r->init();
        // The array holds pointers, so records keep their addresses when it grows.
        mTriangulations.push_back(r);
        mAvailableTriangulationIDs.push_back(int(mTriangulations.size() - 1));
    }
    return mTriangulations[size_t(mAvailableTriangulationIDs.back())];
}

// Needs a non-empty free list, which a preceding nextAvailableTriangulationPtr guarantees.
void BkLevelSet::TriangleCache::takeNextAvailableTriangulation(TriangleCacheData& d)
{
    d.mTriCacheID = mAvailableTriangulationIDs.back();
    mAvailableTriangulationIDs.pop_back();
}

void BkLevelSet::TriangleCache::releaseTriangulation(TriangleCacheData& d)
{
    mAvailableTriangulationIDs.push_back(d.mTriCacheID);
    d.mTriCacheID = -1;
}

// Frees the records for reuse without giving memory back. Cell data must be reset along with the
// free list, otherwise a cell would still name a record that another cell can now take.
void BkLevelSet::TriangleCache::resetAll(BkHashGrid3D* grid)
{
    mAvailableTriangulationIDs.clear();
    // Pushed in descending order because records are taken from the back: with three records the
    // list is 2, 1, 0 and record 0 goes out first.
    for (size_t i = mTriangulations.size(); i > 0; --i) {
        mAvailableTriangulationIDs.push_back(int(i - 1));
    }
    mTmpTriangulations.clear();
    const TriangleCacheData initial = {0, -1, false};
    for (MacroCell* macro : grid->getMacroCells()) {
        TriangleCacheData* data =
            reinterpret_cast<TriangleCacheData*>(macro->getCellDataArray(mTriangleCacheDataID).getData());
        const unsigned int count = macro->getMicroCellCount();
        for (unsigned int c = 0; c < count; ++c) {
            data[c] = initial;
        }
    }
}

// --- Creation

void BkLevelSet::_createTriangleList()
{
    mQocGeometryID = QocTriangleListCreate2(0, 0, 0, &triangleListGenerator, &triangleListAABBGenerator,
                                            &triangleListLineSegGenerator);
    if (mQocGeometryID) {
        QocTriangleListSetByIndexGenerator(mQocGeometryID, &triangleListByIndexGenerator);
        // The callbacks are static, so the user data is how triangleListAABBGenerator gets back to
        // this level set.
        QocTriangleListSetUserData(mQocGeometryID, this);
    }
}

void BkLevelSet::_createTriangleCaches()
{
    int n = BkFrame::instance()->getMaxThreadCount();
    if (n < 1) {
        n = 1;
    }
    for (int i = 0; i < n; ++i) {
        mTriangleCaches.push_back(new TriangleCache(mGrid));
    }
    // Queries that name no worker of the caches (the host's, a subscriber's during a
    // threaded step, or a worker beyond the count the frame had at construction) share one
    // more cache under a lock.
    mSharedCache = new TriangleCache(mGrid);
    mSharedCacheMutex = new std::mutex;
    // A single stamp array serves all caches, so one change to a vertex makes the adjoining cells
    // stale in every cache.
    mTimeStampDataID = mGrid->_createVertexDataArray(sizeof(uint32_t), nullptr, "");
}

// Any index past the per-worker caches means the shared cache, whose mutex the caller must already
// hold; queryTriangles passes mTriangleCaches.size() for it.
BkLevelSet::TriangleCache* BkLevelSet::_cacheAt(size_t cacheIndex) const
{
    return cacheIndex < mTriangleCaches.size() ? mTriangleCaches[cacheIndex] : mSharedCache;
}

// --- Cached triangulation

bool BkLevelSet::_isStale(const MicroCell* cell, const TriangleCache::TriangleCacheData& d) const
{
    // A tie counts as stale, since equal stamps cannot tell whether the change came before or
    // after the triangulation. With a flush at 7, a record stamped 7 is rebuilt and one stamped 8
    // passes this test.
    if (d.mTimeStamp <= mCacheFlushTimeStamp) {
        return true;
    }
    const uint32_t* stamps =
        reinterpret_cast<const uint32_t*>(cell->getParent()->getVertexDataArray(mTimeStampDataID).getData());
    for (int v = 0; v < 8; ++v) {
        if (d.mTimeStamp <= stamps[cell->getVertexIndex(MicroCell::eVertexID(v))]) {
            return true;
        }
    }
    return false;
}

// Returns the cell's up-to-date record, or null if the cell has no triangles. A non-null record
// may still have mNumTriangles == 0, so callers test both. Mate angles are brought up to date only
// when mComputeMateAngles is set, and those across cell borders only on request.
BkLevelSet::MicroCellTriangulation* BkLevelSet::triangulateIntoCache(const MicroCell* cell, size_t cacheIndex,
                                                                     bool computeOuterAngles)
{
    TriangleCache* cache = _cacheAt(cacheIndex);
    TriangleCache::TriangleCacheData& d = cache->getTriangleCacheData(cell);
    MicroCellTriangulation* r = nullptr;
    if (!d.isTriangulated() || _isStale(cell, d)) {
        const bool hadRecord = d.isTriangulated() && d.hasTriangles();
        // A cell that already owns a record is rebuilt in place and keeps its ID; otherwise the
        // next free record serves as scratch until it is known to hold triangles.
        r = hadRecord ? cache->retrieveCachedTriangulation(d) : cache->nextAvailableTriangulationPtr();
        _triangulateImplementation(cell, mIsoLevel, mMergeVertexEpsilon, mCSGTree, r);
        // Set before the empty case returns, so that an empty cell is remembered as done and is
        // not triangulated again until it goes stale.
        d.mTriangulated = true;
        d.mTimeStamp = mTimeStamp;
        if (r->mNumTriangles == 0) {
            if (hadRecord) {
                cache->releaseTriangulation(d);
            }
            return nullptr;
        }
        if (!hadRecord) {
            cache->takeNextAvailableTriangulation(d);
        }
        // The angles of a reused record belong to its former triangles and must not survive the
        // rebuild.
        r->dirtyMateAngles();
    } else if (d.hasTriangles()) {
        r = cache->retrieveCachedTriangulation(d);
    }
    if (!r) {
        return nullptr;
    }
    // One zero normal discards the cell's whole triangulation. The cell keeps its record with a
    // count of 0, so the warning does not recur until the cell is rebuilt.
    for (unsigned int t = 0; t < r->mNumTriangles; ++t) {
        if (r->mNormals[t].normSquare() == 0) {
            BkWarning(0, "BkLevelSet::triangulate: magnitude of normal is zero. Setting number of triangles in this "
                         "triangulation to 0.\n");
            r->mNumTriangles = 0;
            break;
        }
    }
    if (mComputeMateAngles && r->mMateAnglesDirtyState != 0) {
        if (r->mMateAnglesDirtyState & MicroCellTriangulation::kInnerMateAnglesDirty) {
            r->mMateAnglesDirtyState &= ~MicroCellTriangulation::kInnerMateAnglesDirty;
            _computeInnerMateAngles(r);
        }
        if (computeOuterAngles && (r->mMateAnglesDirtyState & MicroCellTriangulation::kOuterMateAnglesDirty)) {
            r->mMateAnglesDirtyState &= ~MicroCellTriangulation::kOuterMateAnglesDirty;
            _computeOuterMateAngles(cell, r, cacheIndex);
        }
    }
    return r;
}

void BkLevelSet::_computeInnerMateAngles(MicroCellTriangulation* r) const
{
    // Corner 2 of the second triangle need not be tried: a shared edge has two corners, so at
    // least one of them is corner 0 or 1 there.
    static const unsigned int kTry[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (unsigned int i = 0; i < r->mNumTriangles; ++i) {
        for (unsigned int j = i + 1; j < r->mNumTriangles; ++j) {
            const unsigned char* ti = r->mTriangles[i];
            const unsigned char* tj = r->mTriangles[j];
            int a = -1, b = -1;
            for (const unsigned int* p : kTry) {
                if (ti[p[0]] == tj[p[1]]) {
                    a = int(p[0]), b = int(p[1]);
                    break;
                }
            }
            if (a < 0) {
                continue;
            }
            unsigned int ei, ej;
            // The common corner either starts or ends the edge in the first triangle, and the
            // second must run it backwards. For (4, 5, 6) and (6, 5, 7) the match is a = 1, b = 1;
            // the next corner 6 equals the previous corner 6, giving slots ei = 1 and ej = 0.
            // Pairs sharing just one corner are skipped.
            if (ti[kNext[a]] == tj[kPrev[b]]) {
                ei = unsigned(a), ej = kPrev[b];
            } else if (ti[kPrev[a]] == tj[kNext[b]]) {
                ei = kPrev[a], ej = unsigned(b);
            } else {
                continue;
            }
            float c, s;
            mateAngle(r->mVertices[ti[ei]], r->mVertices[ti[kNext[ei]]], r->mNormals[i], r->mNormals[j], c, s);
            r->mMateNormalCos[i][ei] = r->mMateNormalCos[j][ej] = c;
            r->mMateNormalSin[i][ei] = r->mMateNormalSin[j][ej] = s;
        }
    }
}

void BkLevelSet::_computeOuterMateAngles(const MicroCell* cell, MicroCellTriangulation* r, size_t cacheIndex)
{
    for (unsigned int t = 0; t < r->mNumTriangles; ++t) {
        for (unsigned int k = 0; k < 3; ++k) {
            const int A = r->mTriangles[t][k], B = r->mTriangles[t][kNext[k]];
            // An edge with no common face runs through the cell's interior and has no partner in a
            // neighbour, so its slot keeps what the inner pass left.
            const unsigned int common = faceSetOf(*r, unsigned(A)) & faceSetOf(*r, unsigned(B));
            unsigned int faces[2], count = 0;
            // Stops at two faces, the most that a proper edge can lie on and all that the array
            // holds.
            for (unsigned int f = 0; f < 6 && count < 2; ++f) {
                if (common & sFaceBits[f]) {
                    faces[count++] = f;
                }
            }
            if (count > 0) {
                _findOuterMate(cell, r, t, k, A, B, faces, count, cacheIndex);
            }
        }
    }
}

// Writes only this cell's slot; the neighbour's side is filled when the neighbour's own outer
// angles are computed. If no candidate has the reversed edge, the slot is left as it was.
bool BkLevelSet::_findOuterMate(const MicroCell* cell, MicroCellTriangulation* r, unsigned int t, unsigned int k, int A,
                                int B, const unsigned int* faces, unsigned int faceCount, size_t cacheIndex)
{
    // One face: the neighbour across it. Two faces (the edge lies on a cell edge): across
    // both, then across each.
    unsigned int masks[3];
    unsigned int tries = 0;
    if (faceCount == 1) {
        masks[tries++] = sFaceBits[faces[0]];
    } else {
        // Two faces sharing a cell edge lead to three other cells around it. Face bits 8 and 32
        // give the offset (0, -1, -1) first, then (0, -1, 0) and (0, 0, -1), and the first match
        // ends the search.
        masks[tries++] = sFaceBits[faces[0]] | sFaceBits[faces[1]];
        masks[tries++] = sFaceBits[faces[0]];
        masks[tries++] = sFaceBits[faces[1]];
    }
    const BkHashGrid3D::MicroCellIterator it(cell);
    for (unsigned int i = 0; i < tries; ++i) {
        int offset[3] = {0, 0, 0};
        for (unsigned int f = 0; f < 6; ++f) {
            if (masks[i] & sFaceBits[f]) {
                for (int a = 0; a < 3; ++a) {
                    offset[a] += sFaceDir[f][a];
                }
            }
        }
        const MicroCell* neighbour = it.get(offset[0], offset[1], offset[2]);
        if (!neighbour) {
            continue;
        }
        // Passing false keeps the neighbour from computing its own outer angles, which would
        // otherwise spread from cell to cell. By now r has been taken from the free list, so the
        // neighbour cannot be given the same record.
        const MicroCellTriangulation* R = triangulateIntoCache(neighbour, cacheIndex, false);
        if (!R || R->mNumTriangles == 0) {
            continue;
        }
        const int mateA = mapVertex(*r, unsigned(A), *R, masks[i]);
        const int mateB = mapVertex(*r, unsigned(B), *R, masks[i]);
        const int u = findEdgeInTriangulation(*R, mateB, mateA);
        if (u < 0) {
            continue;
        }
        mateAngle(r->mVertices[A], r->mVertices[B], r->mNormals[t], R->mNormals[u], r->mMateNormalCos[t][k],
                  r->mMateNormalSin[t][k]);
        return true;
    }
    return false;
}

// --- Generators

int BkLevelSet::triangleListGenerator(QocModelPair* modelTriListPair, const double* pos, double rad,
                                      QocTriangleList* triangleList)
{
    const double bbmin[3] = {pos[0] - rad, pos[1] - rad, pos[2] - rad};
    const double bbmax[3] = {pos[0] + rad, pos[1] + rad, pos[2] + rad};
    return triangleListAABBGenerator(modelTriListPair, bbmin, bbmax, triangleList);
}

int BkLevelSet::triangleListAABBGenerator(QocModelPair*, const double* bbmin, const double* bbmax,
                                          QocTriangleList* outTriList)
{
    BkAssert(outTriList != nullptr, "triangleListAABBGenerator: output trianglelist cannot be 0.\n");
    if (!outTriList) {
        return 0;
    }
    BkLevelSet* levelSet = static_cast<BkLevelSet*>(QocTriangleListGetUserData(&outTriList->m_g));
    if (!levelSet) {
        return 0;
    }
    // Copies, because queryTriangles widens the box it is given in place.
    double lo[3] = {bbmin[0], bbmin[1], bbmin[2]};
    double hi[3] = {bbmax[0], bbmax[1], bbmax[2]};
    return levelSet->queryTriangles(lo, hi, outTriList);
}

int BkLevelSet::triangleListLineSegGenerator(QocModelPair*, const double*, const double*, QocTriangleList*)
{
    BkWarning(0, "BkLevelSet::triangleListLineSegGenerator: not implemented.\n");
    return 0;
}

int BkLevelSet::triangleListByIndexGenerator(QocModelPair*, int, const int*, QocTriangleList*)
{
    BkWarning(0, "BkLevelSet::triangleListByIndexGenerator: not implemented.\n");
    return 0;
}

int BkLevelSet::queryTriangles(double* bbmin, double* bbmax, QocTriangleList* outTriList)
{
    for (int a = 0; a < 3; ++a) {
        bbmin[a] -= mMergeVertexEpsilon;
        bbmax[a] += mMergeVertexEpsilon;
    }
    if (!mGrid) {
        return 0;
    }
    const int index = outTriList->cacheIndex;
    // A cacheIndex that is negative or beyond the workers falls through to the shared cache, where
    // the lock is held until the output list is filled. The mutex is not recursive, so nothing
    // called under it may query through the shared cache again.
    if (index >= 0 && size_t(index) < mTriangleCaches.size()) {
        return _collectTriangles(mTriangleCaches[size_t(index)], size_t(index), bbmin, bbmax, outTriList);
    }
    std::lock_guard<std::mutex> lock(*mSharedCacheMutex);
    return _collectTriangles(mSharedCache, mTriangleCaches.size(), bbmin, bbmax, outTriList);
}

int BkLevelSet::_collectTriangles(TriangleCache* cache, size_t cacheIndex, const double* bbmin, const double* bbmax,
                                  QocTriangleList* outTriList)
{
    // The scratch array belongs to the cache, so its storage is reused between queries. Records
    // are gathered and counted first, so the output list grows at most once.
    BkArray<MicroCellTriangulation*>& collected = cache->getTmpTriangulations();
    collected.clear();
    int count = 0;
    mGrid->processMicroCells(BkVector3(bbmin[0], bbmin[1], bbmin[2]), BkVector3(bbmax[0], bbmax[1], bbmax[2]),
                             [&](const MicroCell* cell) {
                                 MicroCellTriangulation* r = triangulateIntoCache(cell, cacheIndex, true);
                                 if (r && r->mNumTriangles > 0) {
                                     collected.push_back(r);
                                     count += r->mNumTriangles;
                                 }
                             });
    if (outTriList->triangleMaxCount < count) {
        // Leaves room for slightly larger later queries: 100 triangles reserve 120. Truncation
        // never goes below the count; 3 gives 3.
        const int capacity = int(count * 1.2);
        void* grown = outTriList->triangleList
                          ? QoMemoryAPI.resize(outTriList->triangleList, sizeof(QocUserTriangle) * size_t(capacity))
                          : QoMemoryAPI.create(sizeof(QocUserTriangle) * size_t(capacity));
        if (!grown) {
            BkWarning(0, "BkLevelSet::triangleListAABBGenerator: out of memory.\n");
            return outTriList->triangleCount;
        }
        QocTriangleListSetList(&outTriList->m_g, static_cast<QocUserTriangle*>(grown), 0, capacity);
    }
    int n = 0;
    for (MicroCellTriangulation* r : collected) {
        for (unsigned int t = 0; t < r->mNumTriangles; ++t) {
            setUserTrianglePointers(outTriList->triangleList[n++], *r, t);
        }
    }
    outTriList->triangleCount = count;
    return count;
}

} // namespace Bk
