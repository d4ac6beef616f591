/*
 * Stores a triangle mesh as half edges, three in a row per triangle, so half edge h belongs to
 * triangle h / 3 and starts at that triangle's corner h % 3. Vertices are either copied into
 * mVertexStorage or left with the caller and reached by pointer; the creation mode set by the
 * first additions decides which, and calls of the other kind are refused. Half edges hold vertex
 * addresses, so whatever moves the storage must re-point them. Walks around a vertex, vertex
 * normals and mass properties need the built state, in which mates are known.
 */
#include "Bk/BkTriangleMeshData.h"

#include "BkTriangleMeshVertexGrid.h"
#include "Bk/BkMessage.h"
#include "QocTriangleList.h"
#include "math/CxMassProp.h"
#include "mesh/CxTriangleMesh.h"

#include <math.h>
#include <stddef.h>

namespace Bk {

// The collision mesh reads the half-edge array in place.
static_assert(offsetof(BkTriangleMeshData::HalfEdge, vertex) == offsetof(CxHalfEdge, vertex), "vertex");
static_assert(offsetof(BkTriangleMeshData::HalfEdge, mateId) == offsetof(CxHalfEdge, heMateId), "mateId");
static_assert(offsetof(BkTriangleMeshData::HalfEdge, cosine) == offsetof(CxHalfEdge, mateNormalCos), "cosine");
static_assert(offsetof(BkTriangleMeshData::HalfEdge, sine) == offsetof(CxHalfEdge, mateNormalSin), "sine");
static_assert(sizeof(BkTriangleMeshData::HalfEdge) == sizeof(CxHalfEdge), "size");
// Arrays of doubles are cast to BkVector3 and addresses are turned into indices by this size, so
// padding would break both.
static_assert(sizeof(BkVector3) == 3 * sizeof(double), "vertices are three doubles");

BkTriangleMeshData::BkTriangleMeshData()
    : mVertexNormalThreshold(0.0), mExternalVertices{nullptr, nullptr}, mOwnsExternalVertices(false),
      mLookUpData(new LookUpData), mSubmittedTriangleCount(0), mTriangleAreaThreshold(1e-14), mCreationMode(kNone),
      mDegenerateTriangleCount(0), mVertexGrid(nullptr)
{}

BkTriangleMeshData::~BkTriangleMeshData()
{
    // The owned external array is the host's array of doubles (the shapes take vertices so).
    if (mOwnsExternalVertices)
        delete[] reinterpret_cast<double*>(mExternalVertices[0]);
    delete mLookUpData;
    delete mVertexGrid;
}

// --- Storage

namespace {

// Re-points the half edges that pointed into a storage block at oldBegin (now moved) to the
// same index in the current storage; addresses are compared as integers.
void repointHalfEdges(BkArray<BkTriangleMeshData::HalfEdge>& halfEdges, BkArray<BkVector3>& storage, uintptr_t oldBegin,
                      uintptr_t oldEnd)
{
    if (oldBegin == reinterpret_cast<uintptr_t>(storage.begin()))
        return;
    for (BkTriangleMeshData::HalfEdge& he : halfEdges) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(he.vertex);
        // A pointer outside the old block, such as one into the caller's vertices, stays as it is.
        // Inside it the byte offset gives the index: 48 bytes past oldBegin is 48 / 24 = vertex 2.
        if (at >= oldBegin && at < oldEnd)
            he.vertex = &storage[(at - oldBegin) / sizeof(BkVector3)];
    }
}

} // namespace

void BkTriangleMeshData::reserveTriangles(unsigned n)
{
    // The capacity of the normals stands for that of the other arrays, which are reserved together
    // with it below.
    if (n <= mTriangleNormals.capacity())
        return;
    const size_t m = n > 1 ? n : 1;
    // Taken before the reserve calls, because afterwards the old block may be gone and only its
    // address range can still identify the half edges that pointed into it.
    const uintptr_t oldBegin = reinterpret_cast<uintptr_t>(mVertexStorage.begin());
    const uintptr_t oldEnd = reinterpret_cast<uintptr_t>(mVertexStorage.end());
    mHalfEdges.reserve(3 * m);
    mNeighborHalfEdges.reserve(3 * m);
    mVertexStorage.reserve(3 * m);
    mVertexPointers.reserve(3 * m);
    mVertexNormals.reserve(3 * m);
    mTriangleNormals.reserve(m);
    mTriangleInputIndices.reserve(m);
    repointHalfEdges(mHalfEdges, mVertexStorage, oldBegin, oldEnd);
}

void BkTriangleMeshData::reserveVertices(unsigned n)
{
    if (!inCopyModes())
        return;
    if (mVertexStorage.empty()) {
        // Reserving already commits the mesh to copied vertices: from here on triangles given by
        // pointer are refused.
        mCreationMode = kAddTriangleFromVertex;
        mVertexStorage.reserve(n > 3 ? n : 3);
    } else if (n > mVertexStorage.size()) {
        reallocVertices(n);
    }
}

void BkTriangleMeshData::reallocVertices(unsigned n)
{
    // The half edges keep their index into the storage across the move.
    const uintptr_t oldBegin = reinterpret_cast<uintptr_t>(mVertexStorage.begin());
    // With enough capacity nothing moves and the loop below writes back the same addresses. It has
    // no range test, so it relies on every half edge pointing into mVertexStorage, as in the copy
    // modes.
    if (n > mVertexStorage.capacity())
        mVertexStorage.reserve(n);
    for (HalfEdge& he : mHalfEdges)
        he.vertex = &mVertexStorage[(reinterpret_cast<uintptr_t>(he.vertex) - oldBegin) / sizeof(BkVector3)];
}

void BkTriangleMeshData::setVertexArray(const BkFixedArray<BkVector3>& vertices)
{
    // The array can be set only before anything else has fixed the mode. It stays the caller's,
    // and the second pointer is one past its last vertex.
    if (mCreationMode != kNone)
        return;
    mExternalVertices[0] = const_cast<BkVector3*>(vertices.begin());
    mExternalVertices[1] = const_cast<BkVector3*>(vertices.end());
    mCreationMode = kAddTriangleFromPointerFromArray;
}

// Puts every member back to its constructor value, thresholds included, so the mesh can be filled
// again in any mode. The lookup set is made anew because the adding methods refuse to work without
// one.
void BkTriangleMeshData::clear()
{
    mVertexStorage.clear();
    mVertexPointers.clear();
    mVertexNormals.clear();
    mTriangleNormals.clear();
    mTriangleInputIndices.clear();
    mHalfEdges.clear();
    mNeighborHalfEdges.clear();
    if (mOwnsExternalVertices)
        delete[] reinterpret_cast<double*>(mExternalVertices[0]);
    mExternalVertices[0] = mExternalVertices[1] = nullptr;
    mOwnsExternalVertices = false;
    delete mLookUpData;
    mLookUpData = new LookUpData;
    delete mVertexGrid;
    mVertexGrid = nullptr;
    mVertexNormalThreshold = 0.0;
    mTriangleAreaThreshold = 1e-14;
    mSubmittedTriangleCount = 0;
    mDegenerateTriangleCount = 0;
    mCreationMode = kNone;
}

// --- Adding

namespace {

// Searches pass 0 as the index and read the real one from the entry they find.
BkTriangleMeshData::LookUpData::OrderedVertex keyOf(const BkVector3& p, int index)
{
    BkTriangleMeshData::LookUpData::OrderedVertex key = {{p[0], p[1], p[2]}, index};
    return key;
}

} // namespace

// The reference must not point into mVertexStorage, since growing may move the block before p is
// read.
int BkTriangleMeshData::appendVertex(const BkVector3& p)
{
    const int index = static_cast<int>(mVertexStorage.size());
    if (mVertexStorage.size() == mVertexStorage.capacity()) {
        const size_t n = mVertexStorage.size();
        // Growth goes through reserveVertices() because a push_back that reallocates by itself
        // would leave the half edges on the old block. A full storage of 4 asks for 4 + 2 + 1 = 7;
        // an empty one asks for 1 and gets 3.
        reserveVertices(static_cast<unsigned>(n + n / 2 + 1));
    }
    mVertexStorage.push_back(p);
    // The grid must learn of each new vertex, or later merges would miss it.
    if (mVertexGrid)
        mVertexGrid->insert(p);
    return index;
}

// Returns the index of a stored vertex, found or appended. A positive tolerance merges within that
// distance, -1.0 appends without looking, and any other value merges equal coordinates only.
int BkTriangleMeshData::addVertex(const BkVector3& p, double tolerance)
{
    // Outside the copy modes the set may be gone (after the build) or the storage may not
    // follow its half edges (after a load): nothing is added.
    if (!inCopyModes() || !mLookUpData)
        return -1;
    if (tolerance > 0.0) {
        // The grid is made at the first positive tolerance and takes in the vertices stored so
        // far. If init fails it is dropped, and the scan below does the work.
        if (!mVertexGrid) {
            mVertexGrid = new BkTriangleMeshVertexGrid;
            if (!mVertexGrid->init(tolerance, mVertexStorage)) {
                delete mVertexGrid;
                mVertexGrid = nullptr;
            }
        }
        // The grid answers only for the tolerance it was made with. Here -2 means it gave no
        // answer, while -1 means it looked and found no match.
        int found = mVertexGrid && mVertexGrid->mTolerance == tolerance ? mVertexGrid->find(p, mVertexStorage) : -2;
        if (found == -2) {
            // Another tolerance, or p fits no cell: the scan, first vertex in index order.
            found = -1;
            const double tolerance2 = tolerance * tolerance;
            for (size_t i = 0; i < mVertexStorage.size() && found < 0; ++i)
                if ((p - mVertexStorage[i]).normSquare() <= tolerance2)
                    found = static_cast<int>(i);
        }
        if (found >= 0)
            return found;
    } else if (tolerance != -1.0) {
        LookUpData& set = *mLookUpData;
        // The set catches up only when an exact search needs it. After five vertices added with
        // -1.0, the first call with 0.0 enters indices 0 to 4 and then searches.
        for (; set.mEntered < mVertexStorage.size(); ++set.mEntered)
            set.mVertices.insert(keyOf(mVertexStorage[set.mEntered], static_cast<int>(set.mEntered)));
        auto at = set.mVertices.find(keyOf(p, 0));
        if (at != set.mVertices.end())
            return at->mIndex;
    }
    return appendVertex(p);
}

// Works like the copying variant, but the index refers to mVertexPointers. On a match the earlier
// pointer is used and p is not kept.
int BkTriangleMeshData::addVertex(BkVector3* p, double tolerance)
{
    if ((mCreationMode != kNone && mCreationMode != kAddTriangleFromPointer &&
         mCreationMode != kAddTriangleFromPointerFromArray) ||
        !mLookUpData)
        return -1;
    if (tolerance > 0.0) {
        // The pointers' coordinates are the caller's and may move: always the scan.
        const double tolerance2 = tolerance * tolerance;
        for (size_t i = 0; i < mVertexPointers.size(); ++i)
            if ((*p - *mVertexPointers[i]).normSquare() <= tolerance2)
                return static_cast<int>(i);
    } else if (tolerance != -1.0) {
        auto at = mLookUpData->mVertices.find(keyOf(*p, 0));
        if (at != mLookUpData->mVertices.end())
            return at->mIndex;
    }
    const int index = static_cast<int>(mVertexPointers.size());
    mLookUpData->mVertices.insert(keyOf(*p, index));
    mVertexPointers.push_back(p);
    return index;
}

int BkTriangleMeshData::addTriangle(const BkVector3& a, const BkVector3& b, const BkVector3& c, double tolerance)
{
    if (!inCopyModes() || !mLookUpData)
        return -1;
    mCreationMode = kAddTriangleFromVertex;
    // The corners may lie in this storage, which a merge can move: copy them first.
    const BkVector3 corners[3] = {a, b, c};
    // Mode and lookup set were checked above, so addVertex cannot return -1 here and the casts
    // below are sound.
    int index[3];
    for (int k = 0; k < 3; ++k)
        index[k] = addVertex(corners[k], tolerance);
    // Addresses are taken only after all three corners are in, because adding the second or third
    // may move the storage.
    return addTriangleBase(&mVertexStorage[static_cast<size_t>(index[0])],
                           &mVertexStorage[static_cast<size_t>(index[1])],
                           &mVertexStorage[static_cast<size_t>(index[2])]);
}

int BkTriangleMeshData::addTriangle(BkVector3* a, BkVector3* b, BkVector3* c, double tolerance)
{
    if (mCreationMode == kNone || mCreationMode == kAddTriangleFromPointer) {
        mCreationMode = kAddTriangleFromPointer;
    } else if (mCreationMode == kAddTriangleFromPointerFromArray) {
        const uintptr_t begin = reinterpret_cast<uintptr_t>(mExternalVertices[0]);
        const uintptr_t end = reinterpret_cast<uintptr_t>(mExternalVertices[1]);
        // All three pointers are tested before the first addVertex, so a refused triangle leaves
        // no vertex behind and is not counted as submitted.
        for (BkVector3* p : {a, b, c}) {
            const uintptr_t at = reinterpret_cast<uintptr_t>(p);
            if (at < begin || at >= end)
                return -1;
        }
    } else {
        return -1;
    }
    const int ia = addVertex(a, tolerance);
    const int ib = addVertex(b, tolerance);
    const int ic = addVertex(c, tolerance);
    if (ia < 0 || ib < 0 || ic < 0)
        return -1;
    return addTriangleBase(mVertexPointers[static_cast<size_t>(ia)], mVertexPointers[static_cast<size_t>(ib)],
                           mVertexPointers[static_cast<size_t>(ic)]);
}

int BkTriangleMeshData::addTriangleBase(BkVector3* a, BkVector3* b, BkVector3* c)
{
    // Counted before the area test so that input indices include the rejected triangles. If the
    // second of three is degenerate, the third is stored as triangle 1 with input index 2.
    ++mSubmittedTriangleCount;
    // A NaN area fails every comparison and an infinite one has no normal: both degenerate.
    const double area = triangleArea(*a, *b, *c);
    if (!isfinite(area) || !(area >= mTriangleAreaThreshold)) {
        ++mDegenerateTriangleCount;
        return -1;
    }
    for (BkVector3* v : {a, b, c}) {
        // Mate 0 is a placeholder until the build. The -2.0 values lie outside the range of a
        // cosine or sine, so they cannot be mistaken for a real angle.
        const HalfEdge he = {v, 0, -2.0f, -2.0f};
        _addHalfEdge(he, static_cast<unsigned>(-1));
    }
    mTriangleNormals.push_back(computeTriangleNormal(*a, *b, *c));
    mTriangleInputIndices.push_back(mSubmittedTriangleCount - 1);
    return static_cast<int>(mTriangleNormals.size()) - 1;
}

void BkTriangleMeshData::createFromTriangles(const BkFixedArray<BkVector3*>& corners, double tolerance,
                                             int* triangleIndices)
{
    if (mCreationMode != kNone && mCreationMode != kAddTriangleFromPointerFromArray)
        return;
    // One or two pointers left over after the last full triple are ignored.
    const size_t n = corners.size() / 3;
    reserveTriangles(static_cast<unsigned>(n));
    for (size_t i = 0; i < n; ++i) {
        const int r = addTriangle(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2], tolerance);
        // A rejected triangle gets -1 and the later ones move up, so this table maps each input
        // triangle to its stored index.
        if (triangleIndices)
            triangleIndices[i] = r;
    }
    // Set last, because addTriangle refuses this mode. It also keeps further triangles from being
    // added.
    mCreationMode = kCreateFromTriangles;
}

void BkTriangleMeshData::_addHalfEdge(const HalfEdge& halfEdge, unsigned neighbor)
{
    // Both arrays grow together, so one half-edge index serves for either.
    mHalfEdges.push_back(halfEdge);
    mNeighborHalfEdges.push_back(static_cast<int32_t>(neighbor));
}

// --- Queries

void BkTriangleMeshData::getTriangleVertexPointers(unsigned t, BkVector3** a, BkVector3** b, BkVector3** c) const
{
    *a = mHalfEdges[3 * static_cast<size_t>(t)].vertex;
    *b = mHalfEdges[3 * static_cast<size_t>(t) + 1].vertex;
    *c = mHalfEdges[3 * static_cast<size_t>(t) + 2].vertex;
}

int BkTriangleMeshData::getTriangleNeighborIndex(unsigned t, unsigned k) const
{
    const uint32_t mate = mHalfEdges[3 * static_cast<size_t>(t) + k].mateId;
    // Mate 7, for instance, is the second half edge of triangle 2.
    return mate == kNoMate ? -1 : static_cast<int>(mate / 3);
}

int BkTriangleMeshData::getAllTriangleNeighborIndex(unsigned t, unsigned k) const
{
    const int32_t n = mNeighborHalfEdges[3 * static_cast<size_t>(t) + k];
    return n < 0 ? -1 : n / 3;
}

// Appends the triangles around the start vertex of h without clearing out. The first walk turns
// one way until it is back at h or meets a border; after a border, the second walk covers the
// other side from h.
void BkTriangleMeshData::collectFan(unsigned h, BkArray<unsigned>& out, bool ordered) const
{
    // Before the build every mate is 0; on a non-manifold mesh mates may cycle without coming
    // back to h. Each walk therefore stops after as many steps as there are half edges.
    if (mCreationMode != kIsBuilt)
        return;
    const size_t limit = mHalfEdges.size();
    unsigned x = h;
    for (size_t step = 0; step < limit; ++step) {
        out.push_back(x / 3);
        // The previous half edge ends at the vertex, so its mate starts there and lies in the next
        // triangle of the fan.
        const uint32_t m = mHalfEdges[prevHalfEdge(x)].mateId;
        if (m == kNoMate)
            break;
        x = m;
        if (x == h)
            return;
    }
    const uint32_t m = mHalfEdges[h].mateId;
    if (m == kNoMate)
        return;
    const size_t insertAt = out.size();
    // The mate of h ends at the vertex, so the half edge after it starts there: this is the first
    // step in the other direction.
    const unsigned first = nextHalfEdge(m);
    unsigned y = first;
    for (size_t step = 0; step < limit; ++step) {
        // Inserting at a fixed place reverses the second walk. If the first gives T0 T1 and the
        // second S1 S2, the ordered result is T0 T1 S2 S1, which goes round the vertex in one
        // direction; the unordered one is T0 T1 S1 S2.
        if (ordered)
            out.insert(out.begin() + insertAt, y / 3);
        else
            out.push_back(y / 3);
        const uint32_t mm = mHalfEdges[y].mateId;
        if (mm == kNoMate)
            return;
        y = nextHalfEdge(mm);
        if (y == first)
            return;
    }
}

void BkTriangleMeshData::getNeighborTriangleIndicesAtVertex(unsigned h, BkArray<unsigned>& out) const
{
    collectFan(h, out, false);
}

void BkTriangleMeshData::getOrderedNeighborTriangleIndicesAtVertex(unsigned h, BkArray<unsigned>& out) const
{
    collectFan(h, out, true);
}

void BkTriangleMeshData::getTriangleInfo(int t, BkVector3* a, BkVector3* b, BkVector3* c, BkVector3* normal,
                                         int* neighbors, BkVector3* cosines, BkVector3* sines) const
{
    const size_t h = 3 * static_cast<size_t>(t);
    *a = *mHalfEdges[h].vertex;
    *b = *mHalfEdges[h + 1].vertex;
    *c = *mHalfEdges[h + 2].vertex;
    *normal = mTriangleNormals[static_cast<size_t>(t)];
    for (unsigned k = 0; k < 3; ++k) {
        neighbors[k] = getTriangleNeighborIndex(static_cast<unsigned>(t), k);
        (*cosines)[static_cast<int>(k)] = mHalfEdges[h + k].cosine;
        (*sines)[static_cast<int>(k)] = mHalfEdges[h + k].sine;
    }
}

// Hands out addresses, not copies: writes through them change the mesh, and they last only until
// the arrays move.
void BkTriangleMeshData::copyTriangle(unsigned t, QocUserTriangle* out) const
{
    for (size_t k = 0; k < 3; ++k) {
        HalfEdge& he = const_cast<HalfEdge&>(mHalfEdges[3 * static_cast<size_t>(t) + k]);
        out->vertices[k] = he.vertex->v;
        out->mateNormalCos[k] = &he.cosine;
        out->mateNormalSin[k] = &he.sine;
    }
    out->normal = const_cast<BkVector3&>(mTriangleNormals[t]).v;
    out->index = static_cast<int>(t);
}

double BkTriangleMeshData::triangleArea(const BkVector3& a, const BkVector3& b, const BkVector3& c)
{
    return 0.5 * (b - a).cross(c - a).norm();
}

// The direction follows the winding: swapping two corners flips the normal.
BkVector3 BkTriangleMeshData::computeTriangleNormal(const BkVector3& a, const BkVector3& b, const BkVector3& c)
{
    BkVector3 n = (b - a).cross(c - a);
    n.normalize();
    return n;
}

// Adds up one tetrahedron per triangle, each with its apex at the mean C of all corners. On
// failure it returns false and leaves the outputs untouched.
bool BkTriangleMeshData::computeMassProperties(BkVector3* centerOfMass, double inertia[3][3], double* volume)
{
    if (mCreationMode != kIsBuilt) {
        BkWarning(0, "BkTriangleMeshData::getMassProperties: mesh needs to be built first.\n");
        return false;
    }
    const size_t n = mTriangleNormals.size();
    if (n == 0) {
        BkWarning(0, "BkTriangleMeshData::getMassProperties: the mesh has no triangles.\n");
        return false;
    }
    BkVector3 C;
    for (const HalfEdge& he : mHalfEdges)
        C += *he.vertex;
    // A vertex counts once for each triangle that uses it, so C is a nearby reference point and
    // not the centre of mass.
    C /= static_cast<double>(mHalfEdges.size());
    BkVector3 weighted;
    double areas = 0.0;
    BkArray<CxMassProp> tetra;
    tetra.resize(n);
    for (size_t t = 0; t < n; ++t) {
        const BkVector3 a = *mHalfEdges[3 * t].vertex - C;
        const BkVector3 b = *mHalfEdges[3 * t + 1].vertex - C;
        const BkVector3 c = *mHalfEdges[3 * t + 2].vertex - C;
        const double area = triangleArea(a, b, c);
        weighted += mTriangleNormals[t] * area;
        areas += area;
        tetra[t] = TetraMassProp(lsVec3(a.v), lsVec3(b.v), lsVec3(c.v));
    }
    // On a closed surface the normals weighted by area cancel out. A unit cube gives 0; without
    // one face the sum has length 1 over an area of 5, so 0.2 exceeds the limit. This only warns,
    // and the computation goes on.
    if ((weighted / areas).norm() > 1e-7)
        BkWarning(0, "BkTriangleMeshData::getMassProperties: mesh volume seems not to be closed. Mass properties "
                     "might be inaccurate.\n");
    CxMassProp total;
    buildInertiaTensor(tetra.begin(), static_cast<int>(n), total);
    *centerOfMass = C + BkVector3(total.com[0], total.com[1], total.com[2]);
    *volume = total.vol;
    for (int i = 0; i < 3; ++i) {
        inertia[i][i] = total.MM[i][i];
        // Averaging the two mirrored entries makes the result exactly symmetric even when rounding
        // left them slightly apart.
        for (int j = i + 1; j < 3; ++j)
            inertia[i][j] = inertia[j][i] = 0.5 * (total.MM[i][j] + total.MM[j][i]);
    }
    return true;
}

// --- Edge angles and normals

void BkTriangleMeshData::computeEdgeAngle(unsigned a, unsigned b)
{
    const BkVector3& na = mTriangleNormals[a / 3];
    const BkVector3& nb = mTriangleNormals[b / 3];
    BkVector3 e = *mHalfEdges[nextHalfEdge(a)].vertex - *mHalfEdges[a].vertex;
    const double length = e.norm();
    // A zero-length edge has no direction, so the x axis stands in and the division by zero is
    // avoided.
    e = length > 0.0 ? e / length : BkVector3(1.0, 0.0, 0.0);
    const float cosine = static_cast<float>(na.dot(nb));
    // The sign tells which way the surface bends. With a facing z, b facing x and the edge along
    // y, z cross x is y and the sine is +1: a convex edge for outward normals. Swapping a and b
    // reverses both the edge and the cross product, so both half edges can share the value.
    const float sine = static_cast<float>(e.dot(na.cross(nb)));
    mHalfEdges[a].cosine = mHalfEdges[b].cosine = cosine;
    mHalfEdges[a].sine = mHalfEdges[b].sine = sine;
}

void BkTriangleMeshData::setTriangleAngles(unsigned t, int k, float cosine, float sine)
{
    const size_t h = 3 * static_cast<size_t>(t) + static_cast<size_t>(k);
    mHalfEdges[h].cosine = cosine;
    mHalfEdges[h].sine = sine;
    // The partner comes from mNeighborHalfEdges and not from mateId; it gets the same values so
    // that both sides of the edge agree.
    const int32_t n = mNeighborHalfEdges[h];
    if (n != -1) {
        mHalfEdges[static_cast<size_t>(n)].cosine = cosine;
        mHalfEdges[static_cast<size_t>(n)].sine = sine;
    }
}

void BkTriangleMeshData::updateTriangleAngles(unsigned t)
{
    for (unsigned k = 0; k < 3; ++k) {
        const unsigned h = 3 * t + k;
        const uint32_t mate = mHalfEdges[h].mateId;
        // The mark -3.0 is set by setTriangleHeightAndNormal. computeEdgeAngle writes both half
        // edges, which clears the mark on the mate too, so an edge shared by two updated triangles
        // is computed once.
        if (mHalfEdges[h].cosine == -3.0f && mate != kNoMate)
            computeEdgeAngle(h, mate);
    }
}

void BkTriangleMeshData::flattenOrphanEdges(bool flat)
{
    for (size_t h = 0; h < mHalfEdges.size(); ++h)
        if (mNeighborHalfEdges[h] == -1) {
            // Cosine 1 and sine 0 are what a coplanar neighbour would give, so the border counts
            // as flat; -2.0 restores the value for "no angle".
            mHalfEdges[h].cosine = flat ? 1.0f : -2.0f;
            mHalfEdges[h].sine = flat ? 0.0f : -2.0f;
        }
}

void BkTriangleMeshData::setTriangleHeightAndNormal(int axis, int t, double h0, double h1, double h2, double* normal)
{
    const size_t h = 3 * static_cast<size_t>(t);
    const double heights[3] = {h0, h1, h2};
    // Writes to the vertices themselves, so triangles that share them move as well, while only the
    // normal of triangle t is renewed here.
    for (size_t k = 0; k < 3; ++k)
        (*mHalfEdges[h + k].vertex)[axis] = heights[k];
    mTriangleNormals[static_cast<size_t>(t)] =
        normal ? BkVector3(normal)
               : computeTriangleNormal(*mHalfEdges[h].vertex, *mHalfEdges[h + 1].vertex, *mHalfEdges[h + 2].vertex);
    for (size_t k = 0; k < 3; ++k) {
        const uint32_t mate = mHalfEdges[h + k].mateId;
        if (mate != kNoMate) {
            // Marks both sides as out of date instead of computing now, since the neighbour's
            // normal may still change. Call updateTriangleAngles once all heights are set. Border
            // edges have no mate and keep their values.
            mHalfEdges[h + k].cosine = -3.0f;
            mHalfEdges[mate].cosine = -3.0f;
        }
    }
}

// Needs a built mesh, because otherwise the fans are empty and each corner just gets its
// triangle's normal. Normals are kept per corner and not per vertex, so two triangles can differ
// at a shared vertex across a sharp edge.
void BkTriangleMeshData::computeVertexNormals(double cosineThreshold)
{
    mVertexNormalThreshold = cosineThreshold;
    mVertexNormals.resize(mHalfEdges.size());
    BkArray<unsigned> fan;
    for (unsigned t = 0; t < getTriangleCount(); ++t)
        for (unsigned k = 0; k < 3; ++k)
            updateVertexNormal(t, k, fan);
}

void BkTriangleMeshData::updateVertexNormal(unsigned t, unsigned k)
{
    // For single updates: the threshold and the array size are those left by computeVertexNormals,
    // which must have run before.
    BkArray<unsigned> fan;
    updateVertexNormal(t, k, fan);
}

void BkTriangleMeshData::updateVertexNormal(unsigned t, unsigned k, BkArray<unsigned>& fan)
{
    fan.clear();
    collectFan(3 * t + k, fan, false);
    const BkVector3& nt = mTriangleNormals[t];
    BkVector3 sum;
    for (unsigned s : fan) {
        const BkVector3& ns = mTriangleNormals[s];
        // The threshold is the cosine of the largest angle to blend over: with 0.5, triangles
        // tilted up to 60 degrees from this one contribute. Each counts equally, whatever its
        // area.
        if (nt.dot(ns) >= mVertexNormalThreshold)
            sum += ns;
    }
    const double length = sum.norm();
    // An empty fan or normals that nearly cancel give a sum too short to have a reliable
    // direction, so the triangle's own normal is used.
    mVertexNormals[3 * static_cast<size_t>(t) + k] = length > static_cast<double>(0.01f) ? sum / length : nt;
}

} // namespace Bk
