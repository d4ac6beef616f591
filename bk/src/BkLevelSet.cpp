/*
 * Represents a solid by distance values stored at the vertices of a hashed grid and turns them
 * into triangles cell by cell. Leaves of the CSG tree read one stored field each, and boolean
 * nodes combine the corner values of their two children on the way up. Changes are announced
 * through notifyDeformation, which stamps the vertex and gathers the coordinates of affected macro
 * cells; update then publishes these as a list and starts a new time stamp. Settings that shape
 * the triangles move the stamps through flushCache instead. Mass properties are measured on the
 * triangulated surface, not on the field.
 */
#include "Bk/BkLevelSet.h"

#include "Bk/BkFrame.h"
#include "Bk/BkMessage.h"
#include "QocTriangleList.h"
#include "math/CxMassProp.h"

#include <float.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Bk {

// Also the answer of a boolean node that lacks a child or an operation.
const BkLevelSet::DistanceFieldType BkLevelSet::kMaxDistanceFieldValue = FLT_MAX;
const BkLevelSet::DistanceFieldType BkLevelSet::kMinDistanceFieldValue = FLT_MIN;

// --- Boolean operations

void BkLevelSet::unionOperationCellSDF(const DistanceFieldType* first, DistanceFieldType* inOutSecond)
{
    // One value per corner of a micro cell. The result replaces the second operand, so a caller
    // that still needs it must keep a copy.
    for (int i = 0; i < 8; ++i) {
        inOutSecond[i] = unionOperationScalar(first[i], inOutSecond[i]);
    }
}

// Unlike union and intersection, a difference depends on operand order: first comes from child 0
// and inOutSecond from child 1.
void BkLevelSet::differenceOperationCellSDF(const DistanceFieldType* first, DistanceFieldType* inOutSecond)
{
    for (int i = 0; i < 8; ++i) {
        inOutSecond[i] = differenceOperationScalar(first[i], inOutSecond[i]);
    }
}

void BkLevelSet::intersectionOperationCellSDF(const DistanceFieldType* first, DistanceFieldType* inOutSecond)
{
    for (int i = 0; i < 8; ++i) {
        inOutSecond[i] = intersectionOperationScalar(first[i], inOutSecond[i]);
    }
}

// --- Tree

void BkLevelSet::CSGGeometry::traverse(const MicroCell* cell, DistanceFieldType* outSDF) const
{
    // The values lie in the parent macro cell's array for this field, and the vertex index is
    // local to that macro cell. The cast relies on mDataID naming an array of DistanceFieldType.
    const BkHashGrid3D::DataArray& array = cell->getParent()->getVertexDataArray(mDataID);
    const DistanceFieldType* values = reinterpret_cast<const DistanceFieldType*>(array.getData());
    for (int v = 0; v < 8; ++v) {
        outSDF[v] = values[cell->getVertexIndex(MicroCell::eVertexID(v))];
    }
}

// Reads the same value as the eight-corner version, for callers that need just one corner.
BkLevelSet::DistanceFieldType BkLevelSet::CSGGeometry::traverse(const MicroCell* cell,
                                                                MicroCell::eVertexID vertex) const
{
    const BkHashGrid3D::DataArray& array = cell->getParent()->getVertexDataArray(mDataID);
    return reinterpret_cast<const DistanceFieldType*>(array.getData())[cell->getVertexIndex(vertex)];
}

// The function pointers start as null because setOperationType leaves them alone for an invalid
// type; traverse tests them before use.
BkLevelSet::CSGBoolean::CSGBoolean(eBooleanOpType type)
    : CSGNode(kBoolean), mOpType(type), mChildren{nullptr, nullptr}, mOperationCellSDF(nullptr),
      mOperationVertexSDF(nullptr)
{
    setOperationType(type);
}

// Deletes the whole subtree, as boolean children do the same in turn. A child meant to survive
// must be taken out with removeChild first.
BkLevelSet::CSGBoolean::~CSGBoolean()
{
    delete mChildren[0];
    delete mChildren[1];
}

// The cell and vertex functions are set as a pair so that both forms of traverse agree. kReplace,
// which updateDistanceField accepts, is not valid for a tree node and ends in the default case,
// where the former operation is kept.
void BkLevelSet::CSGBoolean::setOperationType(eBooleanOpType type)
{
    switch (type) {
    case kUnion:
        mOperationCellSDF = &unionOperationCellSDF;
        mOperationVertexSDF = &unionOperationScalar;
        break;
    case kDifference:
        mOperationCellSDF = &differenceOperationCellSDF;
        mOperationVertexSDF = &differenceOperationScalar;
        break;
    case kIntersection:
        mOperationCellSDF = &intersectionOperationCellSDF;
        mOperationVertexSDF = &intersectionOperationScalar;
        break;
    default: BkFatalError(0, "BkLevelSet::CSGBoolean::CONSTRUCTOR: given operation type is invalid.\n"); return;
    }
    mOpType = type;
}

void BkLevelSet::CSGBoolean::traverse(const MicroCell* cell, DistanceFieldType* outSDF) const
{
    if (!mChildren[0] || !mChildren[1] || !mOperationCellSDF) {
        std::fill(outSDF, outSDF + 8, kMaxDistanceFieldValue);
        return;
    }
    // Only the first child needs a buffer: the second writes straight into outSDF, which the
    // operation then combines in place.
    DistanceFieldType first[8];
    mChildren[0]->traverse(cell, first);
    mChildren[1]->traverse(cell, outSDF);
    mOperationCellSDF(first, outSDF);
}

BkLevelSet::DistanceFieldType BkLevelSet::CSGBoolean::traverse(const MicroCell* cell, MicroCell::eVertexID vertex) const
{
    if (!mChildren[0] || !mChildren[1] || !mOperationVertexSDF) {
        return kMaxDistanceFieldValue;
    }
    return mOperationVertexSDF(mChildren[0]->traverse(cell, vertex), mChildren[1]->traverse(cell, vertex));
}

// Takes ownership of the node on success; after a false return it stays with the caller. A null
// node simply empties the slot.
bool BkLevelSet::CSGBoolean::setChild(unsigned int id, CSGNode* node)
{
    BkAssert(id <= 1, "BkLevelSet::CSGBoolean::setChild: given id must be 0 or 1.\n");
    if (id > 1) {
        return false;
    }
    // Covers both slots, so one node can't become child 0 and child 1 of the same parent, which
    // would delete it twice.
    if (node && node->mParent == this) {
        BkWarning(0, "CSGBoolean::setChild: given child node is already a child of this node.\n");
        return false;
    }
    if (node && node->mParent) {
        BkWarning(0, "CSGBoolean::setChild: given child node must be removed from its parent first.\n");
        return false;
    }
    removeChild(id);
    mChildren[id] = node;
    if (node) {
        node->mParent = this;
    }
    return true;
}

// The node stays owned by this parent; use removeChild to take it over.
BkLevelSet::CSGNode* BkLevelSet::CSGBoolean::getChild(unsigned int id) const
{
    BkAssert(id <= 1, "BkLevelSet::CSGBoolean::getChild: given id must be 0 or 1.\n");
    return id > 1 ? nullptr : mChildren[id];
}

// Unlinks without deleting, so ownership passes to the caller. Clearing mParent is what lets
// setChild accept the node elsewhere.
BkLevelSet::CSGNode* BkLevelSet::CSGBoolean::removeChild(unsigned int id)
{
    BkAssert(id <= 1, "BkLevelSet::CSGBoolean::removeChild: given id must be 0 or 1.\n");
    if (id > 1) {
        return nullptr;
    }
    CSGNode* child = mChildren[id];
    if (child) {
        child->mParent = nullptr;
    }
    mChildren[id] = nullptr;
    return child;
}

// --- Construction and destruction

BkLevelSet::BkLevelSet()
    : mBBMin(DBL_MAX, DBL_MAX, DBL_MAX), mBBMax(-DBL_MAX, -DBL_MAX, -DBL_MAX), mGrid(nullptr), mCSGTree(nullptr),
      mTimeStamp(0), mCacheFlushTimeStamp(0), mTimeStampDataID(~size_t(0)), mIsoLevel(0), mMergeVertexEpsilon(-1),
      mComputeMateAngles(true), mDirtyMacroCoordSet(nullptr), mDirty(false), mSharedCache(nullptr),
      mSharedCacheMutex(nullptr)
{
    // Goes through flushCache, which leaves the flush stamp at 0 and mTimeStamp at 1.
    setMergeVertexEpsilon(0);
}

BkLevelSet::BkLevelSet(const unsigned int* numMicroCellsPerMacroCell, BkReal microCellSize, unsigned int maxPoolSize,
                       const BkVector3& gridCenter)
    : mBBMin(DBL_MAX, DBL_MAX, DBL_MAX), mBBMax(-DBL_MAX, -DBL_MAX, -DBL_MAX), mGrid(nullptr), mCSGTree(nullptr),
      mTimeStamp(0), mCacheFlushTimeStamp(0), mTimeStampDataID(~size_t(0)), mIsoLevel(0), mMergeVertexEpsilon(-1),
      mComputeMateAngles(true), mDirtyMacroCoordSet(new CoordSet), mDirty(false), mSharedCache(nullptr),
      mSharedCacheMutex(nullptr)
{
    // Vertices may merge within a fifth of a micro cell: a size of 0.5 gives 0.1.
    setMergeVertexEpsilon(0.2 * microCellSize);
    _createTriangleList();
    _createGrid(numMicroCellsPerMacroCell, microCellSize, maxPoolSize, gridCenter);
    _createTriangleCaches();
}

BkLevelSet::~BkLevelSet()
{
    // The caches go before the grid that holds their cell data; the grid's arrays need no
    // cache, so the order among the owned objects is otherwise free.
    for (TriangleCache* cache : mTriangleCaches) {
        delete cache;
    }
    delete mSharedCache;
    delete mSharedCacheMutex;
    delete mGrid;
    delete mCSGTree;
    delete mDirtyMacroCoordSet;
}

void BkLevelSet::_createGrid(const unsigned int* numMicroCellsPerMacroCell, BkReal microCellSize,
                             unsigned int maxPoolSize, const BkVector3& gridCenter)
{
    mGrid = new BkHashGrid3D(gridCenter, numMicroCellsPerMacroCell, microCellSize, maxPoolSize);
}

// --- Fields and tree

BkLevelSet::CSGGeometry* BkLevelSet::createCSGGeometry(BkGeometry* geometry, const BkTransform& tm)
{
    return new CSGGeometry(generateDistanceField(geometry, tm));
}

BkLevelSet::CSGGeometry* BkLevelSet::createCSGGeometry() const
{
    return new CSGGeometry(_createDistanceFieldDataImplementation(mGrid));
}

// Makes a new field and fills it with kReplace, since there are no earlier values to combine with.
// A null geometry leaves the box as constructed. The returned ID is what a CSGGeometry leaf
// stores.
size_t BkLevelSet::generateDistanceField(BkGeometry* geometry, const BkTransform& tm)
{
    const size_t id = _createDistanceFieldDataImplementation(mGrid);
    BkBoundingBox box;
    if (geometry) {
        geometry->getBoundingBox(tm.m, box.mMin.cast(), box.mMax.cast());
    }
    updateDistanceField(id, kReplace, geometry, tm, box);
    return id;
}

void BkLevelSet::updateDistanceField(size_t dfDataID, eBooleanOpType operation, BkGeometry* geometry,
                                     const BkTransform& tm, const BkBoundingBox& bbox)
{
    _updateDistanceFieldImplementation(dfDataID, operation, geometry, tm, bbox);
}

// Takes ownership and deletes the former tree. Passing the current tree again must do nothing, or
// it would be deleted while still in use.
void BkLevelSet::setCSGTree(CSGNode* tree)
{
    if (tree == mCSGTree) {
        return;
    }
    delete mCSGTree;
    mCSGTree = tree;
}

// The low-level triangle list keeps its own bounds, so they are passed on when it exists, before
// the owners are told.
void BkLevelSet::setBoundingBox(const BkVector3& bbmin, const BkVector3& bbmax)
{
    mBBMin = bbmin;
    mBBMax = bbmax;
    if (mQocGeometryID) {
        QocTriangleListSetBB(mQocGeometryID, mBBMin.cast(), mBBMax.cast());
    }
    updateOwners();
}

// --- Change tracking

void BkLevelSet::setIsoLevel(BkReal isoLevel)
{
    mIsoLevel = isoLevel;
    flushCache();
}

void BkLevelSet::setMergeVertexEpsilon(BkReal epsilon)
{
    mMergeVertexEpsilon = epsilon;
    flushCache();
}

void BkLevelSet::setComputeMateAngles(bool compute)
{
    mComputeMateAngles = compute;
    flushCache();
}

// Frees nothing; it only moves the stamps. With mTimeStamp at 5, the flush stamp becomes 5 and
// mTimeStamp 6, so a vertex changed afterwards carries a stamp newer than the flush.
void BkLevelSet::flushCache()
{
    mCacheFlushTimeStamp = mTimeStamp;
    ++mTimeStamp;
}

// Call this for each changed vertex, then update once for the batch. The vertex gets the current
// stamp, which update moves past.
void BkLevelSet::notifyDeformation(const MicroCell* cell, MicroCell::eVertexID vertex)
{
    const DeformationData data = {cell, vertex};
    for (DeformationDataAccumulator* accumulator : mAccumulators) {
        accumulator->insert(data);
    }
    mDirty = true;
    const MacroCell* macro = cell->getParent();
    macro->setSingleVertexData<uint32_t>(cell->getVertexIndex(vertex), mTimeStampDataID, mTimeStamp);
    mDirtyMacroCoordSet->insert(macro->getCoord());
    // A vertex on a macro cell's border also shapes triangles in its neighbours; at a corner eight
    // macro cells meet, hence room for seven others. The set absorbs repeats from nearby vertices.
    MacroCell* adjacent[7];
    unsigned int count = 0;
    mGrid->getAdjacentMacroCells(cell, vertex, adjacent, count);
    for (unsigned int i = 0; i < count; ++i) {
        mDirtyMacroCoordSet->insert(adjacent[i]->getCoord());
    }
    mMassPropertiesComputed = false;
}

// Without a change since the last call this returns early, and the list still holds the
// coordinates from the previous batch.
void BkLevelSet::update()
{
    if (!mDirty) {
        return;
    }
    ++mTimeStamp;
    mDirty = false;
    mDirtyMacroCoordList.clear();
    mDirtyMacroCoordList.reserve(mDirtyMacroCoordSet->size());
    for (const BkCoord3D& c : *mDirtyMacroCoordSet) {
        mDirtyMacroCoordList.push_back(c);
    }
    mDirtyMacroCoordSet->clear();
}

// Accumulators are not owned. One must be unregistered before it is destroyed, because
// notifyDeformation and restoreState call through the stored pointer.
void BkLevelSet::registerDeformationDataAccumulator(DeformationDataAccumulator* accumulator)
{
    mAccumulators.push_back(accumulator);
}

void BkLevelSet::unregisterDeformationDataAccumulator(DeformationDataAccumulator* accumulator)
{
    mAccumulators.eraseOnce(accumulator);
}

// --- State

void BkLevelSet::saveState()
{
    if (mGrid) {
        mGrid->saveState();
    }
}

// Brings back the grid's data only; the tree, iso level and merge distance stay as they are now.
void BkLevelSet::restoreState()
{
    if (mGrid) {
        mGrid->restoreState();
        // The restored cell entries name records that other cells may hold by now.
        for (TriangleCache* cache : mTriangleCaches) {
            cache->resetAll(mGrid);
        }
        if (mSharedCache) {
            mSharedCache->resetAll(mGrid);
        }
    }
    // Changes gathered before the restore describe values that are gone, so they are dropped and
    // the flag tells readers of the break.
    for (DeformationDataAccumulator* accumulator : mAccumulators) {
        accumulator->setReset(true);
        accumulator->clear();
    }
}

// The merge distance is the caller's and may differ from mMergeVertexEpsilon; iso level and tree
// are the object's own.
void BkLevelSet::triangulate(const MicroCell* cell, BkReal mergeVertexEpsilon, MicroCellTriangulation* out) const
{
    _triangulateImplementation(cell, mIsoLevel, mergeVertexEpsilon, mCSGTree, out);
}

// --- Mass properties

bool BkLevelSet::_computeMassPropertiesImplementation()
{
    // Three consecutive entries form one triangle, with corners repeated rather than shared.
    std::vector<lsVec3> points;
    points.reserve(3000);
    MicroCellTriangulation local;
    local.init();
    BkVector3 pointSum(0, 0, 0), normalSum(0, 0, 0);
    BkReal totalArea = 0;
    if (mGrid && mCSGTree) {
        for (const MacroCell* macro : mGrid->getMacroCells()) {
            const unsigned int cells = macro->getMicroCellCount();
            for (unsigned int c = 0; c < cells; ++c) {
                _triangulateImplementation(macro->getMicroCell(c), mIsoLevel, mMergeVertexEpsilon, mCSGTree, &local);
                for (unsigned int t = 0; t < local.mNumTriangles; ++t) {
                    const BkVector3& a = local.mVertices[local.mTriangles[t][0]];
                    const BkVector3& b = local.mVertices[local.mTriangles[t][1]];
                    const BkVector3& cc = local.mVertices[local.mTriangles[t][2]];
                    // The length of this cross product is twice the triangle's area. Corners
                    // (0,0,0), (1,0,0) and (0,1,0) give (0,0,1), hence an area of 0.5.
                    BkVector3 n = (b - a).cross(cc - b);
                    const BkReal len = n.length();
                    // A degenerate triangle keeps its zero normal, which avoids a division by zero
                    // and adds nothing to the sums.
                    if (len > 0) {
                        n = n / len;
                    }
                    points.push_back(lsVec3(a[0], a[1], a[2]));
                    points.push_back(lsVec3(b[0], b[1], b[2]));
                    points.push_back(lsVec3(cc[0], cc[1], cc[2]));
                    pointSum = pointSum + a + b + cc;
                    totalArea += len / 2;
                    normalSum = normalSum + n * (len / 2);
                }
            }
        }
    }
    if (points.empty()) {
        // No surface: nothing to measure.
        mVolume = 0;
        mCOM = BkVector3(0, 0, 0);
        return true;
    }
    // Area-weighted normals of a closed surface cancel out. Dividing by the total area makes the
    // limit independent of the mesh's size. An open mesh only draws a warning; the results are
    // still computed.
    if ((normalSum / totalArea).length() > 1e-7) {
        BkWarning(0, "BkLevelSet::_computeMassPropertiesImplementation: mesh volume seems not to be closed. Mass "
                     "properties might be inacurate.\n");
    }
    const uint32_t triangles = uint32_t(points.size()) / 3;
    // The mean of all listed corners serves as a reference point near the mesh. Working relative
    // to it limits rounding error when the solid lies far from the origin.
    const BkVector3 m = pointSum / BkReal(points.size());
    const lsVec3 lm(m[0], m[1], m[2]);
    std::vector<CxMassProp> records(triangles);
    for (uint32_t t = 0; t < triangles; ++t) {
        // Each triangle spans a tetrahedron with the reference point; signed volumes let the parts
        // outside the solid cancel. Triangle 2 uses points 6, 7 and 8.
        records[t] = TetraMassProp(points[3 * t] - lm, points[3 * t + 1] - lm, points[3 * t + 2] - lm);
    }
    CxMassProp total;
    buildInertiaTensor(records.data(), int(triangles), total);
    mVolume = total.vol;
    // The summed centre is relative to the reference point, so m is added back.
    mCOM = BkVector3(total.com[0] + m[0], total.com[1] + m[1], total.com[2] + m[2]);
    return true;
}

} // namespace Bk
