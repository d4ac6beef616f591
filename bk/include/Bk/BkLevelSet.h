#ifndef BK_LEVEL_SET_H
#define BK_LEVEL_SET_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkBoundingBox.h"
#include "Bk/BkCoord3D.h"
#include "Bk/BkGeometry.h"
#include "Bk/BkHashGrid3D.h"
#include "Bk/BkMemoryPool.h"

#include <stdint.h>

#include <mutex>
#include <set>

struct QocModelPair;
struct QocTriangleList;
struct QocUserTriangle;

namespace Bk {

/// The base of the level-set shapes: a surface that is the iso level of distance fields
/// stored per lattice vertex of a sparse hashed grid. Fields are combined by a tree of
/// boolean nodes; the surface is triangulated cell by cell on demand, cached per collision
/// worker, and handed to collision as a triangle list. Concrete kinds say how a field is
/// written from a shape and how one cell is triangulated.
class BkLevelSet : public BkGeometry {
public:
    typedef float DistanceFieldType;
    typedef BkHashGrid3D::MicroCell MicroCell;
    typedef BkHashGrid3D::MacroCell MacroCell;

    enum eBooleanOpType { kUnion = 0, kDifference = 1, kIntersection = 2, kReplace = 3 };

    /// The largest finite float: the value of the empty shape.
    static const DistanceFieldType kMaxDistanceFieldValue;
    /// The smallest positive normalised float.
    static const DistanceFieldType kMinDistanceFieldValue;
    /// The most triangles one micro cell yields.
    static const unsigned int kMaxTriangleCountPerCell = 5;

    /// Combines 8 first-operand values into the 8 second-operand values in place.
    typedef void (*SDFBooleanOpCellFn)(const DistanceFieldType* first, DistanceFieldType* inOutSecond);
    typedef DistanceFieldType (*SDFBooleanOpVertexFn)(DistanceFieldType first, DistanceFieldType second);

    static DistanceFieldType unionOperationScalar(DistanceFieldType a, DistanceFieldType b) { return a < b ? a : b; }
    static DistanceFieldType differenceOperationScalar(DistanceFieldType a, DistanceFieldType b)
    {
        return -b > a ? -b : a;
    }
    static DistanceFieldType intersectionOperationScalar(DistanceFieldType a, DistanceFieldType b)
    {
        return b > a ? b : a;
    }
    static void unionOperationCellSDF(const DistanceFieldType* first, DistanceFieldType* inOutSecond);
    static void differenceOperationCellSDF(const DistanceFieldType* first, DistanceFieldType* inOutSecond);
    static void intersectionOperationCellSDF(const DistanceFieldType* first, DistanceFieldType* inOutSecond);

    class CSGBoolean;

    /// A node of the boolean tree.
    class CSGNode {
    public:
        enum NodeType { kBoolean = 0, kGeometry = 1 };
        virtual ~CSGNode() {}
        /// The combined value at the cell's 8 vertices, in eVertexID order.
        virtual void traverse(const MicroCell* cell, DistanceFieldType* outSDF) const = 0;
        /// The combined value at one vertex of the cell.
        virtual DistanceFieldType traverse(const MicroCell* cell, MicroCell::eVertexID vertex) const = 0;
        NodeType getNodeType() const { return mNodeType; }
        CSGNode* getParent() const { return mParent; }

    protected:
        explicit CSGNode(NodeType type) : mNodeType(type), mParent(nullptr) {}
        friend class CSGBoolean;
        NodeType mNodeType;
        CSGNode* mParent; ///< not owned; null for a root or a detached node
    };

    /// A leaf: one float vertex data array of the grid.
    class CSGGeometry : public CSGNode {
    public:
        explicit CSGGeometry(size_t dfDataID) : CSGNode(kGeometry), mDataID(dfDataID) {}
        void traverse(const MicroCell* cell, DistanceFieldType* outSDF) const override;
        DistanceFieldType traverse(const MicroCell* cell, MicroCell::eVertexID vertex) const override;
        size_t getDistanceFieldDataID() const { return mDataID; }

    private:
        size_t mDataID;
    };

    /// An inner node: union, difference or intersection of child 0 and child 1, both owned.
    /// A missing child reads as the empty shape.
    class CSGBoolean : public CSGNode {
    public:
        explicit CSGBoolean(eBooleanOpType type);
        ~CSGBoolean() override;
        void traverse(const MicroCell* cell, DistanceFieldType* outSDF) const override;
        DistanceFieldType traverse(const MicroCell* cell, MicroCell::eVertexID vertex) const override;
        eBooleanOpType getOperationType() const { return mOpType; }
        void setOperationType(eBooleanOpType type);
        bool setChild(unsigned int id, CSGNode* node);
        CSGNode* getChild(unsigned int id) const;
        /// Detaches and returns the child; the caller owns it.
        CSGNode* removeChild(unsigned int id);

    private:
        eBooleanOpType mOpType;
        CSGNode* mChildren[2];
        SDFBooleanOpCellFn mOperationCellSDF;
        SDFBooleanOpVertexFn mOperationVertexSDF;
    };

    /// One changed vertex, ordered by the cell's address, then the vertex.
    struct DeformationData {
        const MicroCell* cell;
        MicroCell::eVertexID vertex;
        bool operator<(const DeformationData& o) const { return cell != o.cell ? cell < o.cell : vertex < o.vertex; }
    };

    /// A caller-owned collector of changed vertices.
    class DeformationDataAccumulator {
    public:
        typedef std::set<DeformationData> Set;
        DeformationDataAccumulator() : mReset(false) {}
        void insert(const DeformationData& d) { mDeformationData.insert(d); }
        void erase(Set::iterator it) { mDeformationData.erase(it); }
        void clear() { mDeformationData.clear(); }
        Set& get() { return mDeformationData; }
        const Set& get() const { return mDeformationData; }
        void setReset(bool reset) { mReset = reset; }
        bool getReset() const { return mReset; }

    private:
        Set mDeformationData;
        bool mReset;
    };

    typedef std::set<BkCoord3D> CoordSet;

    /// The triangulation of one micro cell: up to 5 triangles over up to 12 edge vertices.
    struct MicroCellTriangulation {
        enum { kNoGridVertex = 8, kNoVertex = -1, kNoMate = -2 };
        enum eMateAnglesDirtyState {
            kNoMateAnglesDirty = 0,
            kInnerMateAnglesDirty = 1,
            kOuterMateAnglesDirty = 2,
            kAllMateAnglesDirty = 3
        };
        BkVector3 mVertices[12];
        BkVector3 mNormals[5];
        float mMateNormalCos[5][3];
        float mMateNormalSin[5][3];
        unsigned char mTriangles[5][3];
        char mGridVertexIDs[12];
        char mSnapRepMap[8];
        unsigned char mNumTriangles;
        unsigned char mMateAnglesDirtyState;

        /// A new record: zeros, mate angles -2, everything dirty.
        void init();
        void dirtyMateAngles();
    };

    /// The triangulations of one collision worker: a record per cell with triangles, found
    /// through the cache's cell data array.
    class TriangleCache {
    public:
        struct TriangleCacheData {
            uint32_t mTimeStamp;
            int mTriCacheID;
            bool mTriangulated;
            bool hasTriangles() const { return mTriCacheID != -1; }
            bool isTriangulated() const { return mTriangulated; }
        };

        explicit TriangleCache(BkHashGrid3D* grid);
        ~TriangleCache();
        TriangleCache(const TriangleCache&) = delete;
        TriangleCache& operator=(const TriangleCache&) = delete;

        TriangleCacheData& getTriangleCacheData(const MicroCell* cell);
        MicroCellTriangulation* retrieveCachedTriangulation(int id) { return mTriangulations[size_t(id)]; }
        const MicroCellTriangulation* retrieveCachedTriangulation(int id) const { return mTriangulations[size_t(id)]; }
        MicroCellTriangulation* retrieveCachedTriangulation(const TriangleCacheData& d)
        {
            return retrieveCachedTriangulation(d.mTriCacheID);
        }
        const MicroCellTriangulation* retrieveCachedTriangulation(const TriangleCacheData& d) const
        {
            return retrieveCachedTriangulation(d.mTriCacheID);
        }
        MicroCellTriangulation* nextAvailableTriangulationPtr();
        void takeNextAvailableTriangulation(TriangleCacheData& d);
        void releaseTriangulation(TriangleCacheData& d);
        BkArray<MicroCellTriangulation*>& getTmpTriangulations() { return mTmpTriangulations; }
        size_t getTriangleCacheDataID() const { return mTriangleCacheDataID; }
        /// The number of records made so far.
        size_t getTriangulationCount() const { return mTriangulations.size(); }
        /// Frees every record and resets the entry of every cell of the grid's live macro cells.
        void resetAll(BkHashGrid3D* grid);

    private:
        size_t mTriangleCacheDataID;
        BkArray<MicroCellTriangulation*> mTriangulations;
        BkArray<int> mAvailableTriangulationIDs;
        BkArray<MicroCellTriangulation*> mTmpTriangulations;
        BkMemoryPool mTriangulationPool;
    };

    /// The level set with an empty grid of numMicroCellsPerMacroCell cells of edge
    /// microCellSize per macro cell, centred on gridCenter, its triangle list and one cache
    /// per frame thread.
    BkLevelSet(const unsigned int* numMicroCellsPerMacroCell, BkReal microCellSize, unsigned int maxPoolSize,
               const BkVector3& gridCenter);
    ~BkLevelSet() override;

    BK_DERIVED_CLASS_ID(kBkLevelSet_ID, BkGeometry)
    const char* getClassName() const override { return "BkLevelSet"; }
    BkGeometry* clone() const override = 0;

    virtual BkReal computeCurvatureAtVertex(const MicroCell* cell, MicroCell::eVertexID vertex) const = 0;
    virtual BkVector3 computeGradientAtVertex(const MicroCell* cell, MicroCell::eVertexID vertex) const = 0;

    /// A new leaf over a new field written from geometry placed by tm.
    CSGGeometry* createCSGGeometry(BkGeometry* geometry, const BkTransform& tm);
    /// A new leaf over a new field in its initial state.
    CSGGeometry* createCSGGeometry() const;
    /// Creates a field, writes it from the geometry over its box and returns its data id.
    size_t generateDistanceField(BkGeometry* geometry, const BkTransform& tm);
    /// Combines the geometry's distance into field dfDataID over bbox.
    void updateDistanceField(size_t dfDataID, eBooleanOpType operation, BkGeometry* geometry, const BkTransform& tm,
                             const BkBoundingBox& bbox);

    /// Installs the root, destroying the previous one (the root already installed is kept).
    void setCSGTree(CSGNode* tree);
    CSGNode* getCSGTree() const { return mCSGTree; }
    BkHashGrid3D* getHashGrid() const { return mGrid; }
    /// The shape's bounds in the collision layer.
    void setBoundingBox(const BkVector3& bbmin, const BkVector3& bbmax);

    void setIsoLevel(BkReal isoLevel);
    BkReal getIsoLevel() const { return mIsoLevel; }
    void setMergeVertexEpsilon(BkReal epsilon);
    BkReal getMergeVertexEpsilon() const { return mMergeVertexEpsilon; }
    void setComputeMateAngles(bool compute);
    bool getComputeMateAngles() const { return mComputeMateAngles; }

    /// Invalidates every cached triangulation.
    void flushCache();
    /// Records that the value of vertex of cell changed.
    void notifyDeformation(const MicroCell* cell, MicroCell::eVertexID vertex);
    /// Closes a batch of changes: a new stamp and the published list of touched macro cells.
    void update();
    uint32_t getTimeStamp() const { return mTimeStamp; }
    const BkArray<BkCoord3D>& getDirtyMacroCellCoords() const { return mDirtyMacroCoordList; }
    void registerDeformationDataAccumulator(DeformationDataAccumulator* accumulator);
    void unregisterDeformationDataAccumulator(DeformationDataAccumulator* accumulator);

    void saveState();
    /// Restores the grid, empties every cache and resets every accumulator.
    void restoreState();

    void triangulate(const MicroCell* cell, BkReal mergeVertexEpsilon, MicroCellTriangulation* out) const;
    /// The valid triangulation of cell in cache cacheIndex, made when needed; null without triangles.
    MicroCellTriangulation* triangulateIntoCache(const MicroCell* cell, size_t cacheIndex, bool computeOuterAngles);
    /// The worker caches.
    size_t getNumTriangleCaches() const { return mTriangleCaches.size(); }
    TriangleCache* getTriangleCache(size_t i) const { return mTriangleCaches[i]; }

    // Collision-layer generators.
    static int triangleListGenerator(QocModelPair* modelTriListPair, const double* pos, double rad,
                                     QocTriangleList* triangleList);
    static int triangleListAABBGenerator(QocModelPair* modelTriListPair, const double* bbmin, const double* bbmax,
                                         QocTriangleList* outTriList);
    static int triangleListLineSegGenerator(QocModelPair* modelTriListPair, const double* from, const double* to,
                                            QocTriangleList* triangleList);
    static int triangleListByIndexGenerator(QocModelPair* modelTriListPair, int inCount, const int* inIndexArray,
                                            QocTriangleList* triangleList);

    /// The box query behind the generators; bbmin and bbmax come back widened by the merge distance.
    int queryTriangles(double* bbmin, double* bbmax, QocTriangleList* outTriList);

protected:
    /// No grid, triangle list or caches.
    BkLevelSet();

    bool _computeMassPropertiesImplementation() override;
    virtual void _updateDistanceFieldImplementation(size_t dfDataID, eBooleanOpType operation, BkGeometry* geometry,
                                                    const BkTransform& tm, const BkBoundingBox& bbox) = 0;
    virtual size_t _createDistanceFieldDataImplementation(BkHashGrid3D* grid) const = 0;
    virtual void _triangulateImplementation(const MicroCell* cell, BkReal isoLevel, BkReal mergeVertexEpsilon,
                                            const CSGNode* tree, MicroCellTriangulation* out) const = 0;

    void _createGrid(const unsigned int* numMicroCellsPerMacroCell, BkReal microCellSize, unsigned int maxPoolSize,
                     const BkVector3& gridCenter);
    void _createTriangleList();
    void _createTriangleCaches();

    BkVector3 mBBMin;
    BkVector3 mBBMax;
    BkHashGrid3D* mGrid;
    CSGNode* mCSGTree;
    uint32_t mTimeStamp;
    uint32_t mCacheFlushTimeStamp;
    size_t mTimeStampDataID;
    BkArray<TriangleCache*> mTriangleCaches;
    BkReal mIsoLevel;
    BkReal mMergeVertexEpsilon;
    bool mComputeMateAngles;
    CoordSet* mDirtyMacroCoordSet;
    BkArray<BkCoord3D> mDirtyMacroCoordList;
    bool mDirty;
    BkArray<DeformationDataAccumulator*> mAccumulators;
    /// The cache of queries that name no worker (or one beyond the worker caches), taken
    /// under mSharedCacheMutex for a whole query.
    TriangleCache* mSharedCache;
    std::mutex* mSharedCacheMutex;

private:
    /// Fills the list's storage from cache's collected triangulations; the count, or the
    /// list's previous count when the storage cannot grow.
    int _collectTriangles(TriangleCache* cache, size_t cacheIndex, const double* bbmin, const double* bbmax,
                          QocTriangleList* outTriList);
    bool _isStale(const MicroCell* cell, const TriangleCache::TriangleCacheData& d) const;
    void _computeInnerMateAngles(MicroCellTriangulation* r) const;
    void _computeOuterMateAngles(const MicroCell* cell, MicroCellTriangulation* r, size_t cacheIndex);
    bool _findOuterMate(const MicroCell* cell, MicroCellTriangulation* r, unsigned int t, unsigned int k, int A, int B,
                        const unsigned int* faces, unsigned int faceCount, size_t cacheIndex);
    TriangleCache* _cacheAt(size_t cacheIndex) const;
};

} // namespace Bk

BK_API_END

#endif
