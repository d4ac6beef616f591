#ifndef BK_TRIANGLE_MESH_DATA_H
#define BK_TRIANGLE_MESH_DATA_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkFixedArray.h"
#include "Bk/BkStdAllocator.h"
#include "Bk/BkVector3.h"

#include <stdint.h>

#include <set>
#include <string>

struct QocUserTriangle;

namespace Bk {

class BkTriangleFilter;
struct BK_INTERNAL BkTriangleMeshVertexGrid;

/// The object layer's store for one triangle mesh: the vertices (its own copies, or pointers
/// into memory the caller owns), three half edges per triangle, one unit normal per triangle,
/// the links between neighbouring edges with the angle between their triangles, optional
/// smoothed normals per corner, and the mass properties of the solid the mesh bounds.
///
/// Triangle t owns half edges 3t, 3t+1, 3t+2; half edge 3t+k starts at corner k and ends at
/// corner (k+1) mod 3. The half-edge and triangle-normal arrays are linked in place into the
/// collision layer's triangle mesh, so their records keep the collision mesh's layout.
///
/// Calling order: fill (the adds, createFromTriangles or a file load), buildHalfEdges, then the
/// neighbour queries, angles, vertex normals and mass properties. The mode (eCreationMode)
/// records how the mesh is being filled and refuses adds of another kind; after the build the
/// vertex set is gone and adds need clear() first. Filled and changed from one thread; once
/// built, any number of threads may read it while nothing changes it.
class BkTriangleMeshData {
public:
    /// One half edge, the same fields, order and widths as the collision mesh's.
    struct HalfEdge {
        BkVector3* vertex; ///< start vertex, in the owned storage or in caller memory
        uint32_t mateId;   ///< opposite half edge of the neighbour; all bits set without one
        float cosine;      ///< cosine of the angle to the neighbour's normal; -2 without, -3 stale
        float sine;        ///< its signed sine; -2 without neighbour
    };
    static constexpr uint32_t kNoMate = 0xFFFFFFFFu;

    /// How the mesh is being filled; gates the adds.
    enum eCreationMode {
        kNone = 0,
        kAddTriangleFromVertex = 1,
        kAddTriangleFromPointer = 2,
        kAddTriangleFromPointerFromArray = 3,
        kCreateFromTriangles = 4,
        kCreateFromFile = 5,
        kIsBuilt = 6
    };

    /// The ordered vertex set of exact merging: lexicographic on x, y, z, exact comparison; the
    /// first record inserted with given coordinates stays.
    struct LookUpData {
        struct OrderedVertex {
            double mVal[3];
            int mIndex;
            /// Exact comparison; a NaN coordinate comes after every number and equals a NaN, so
            /// that the set's order stays strict for coordinates read from any file.
            bool operator<(const OrderedVertex& o) const
            {
                for (int i = 0; i < 3; ++i) {
                    if (mVal[i] < o.mVal[i])
                        return true;
                    if (o.mVal[i] < mVal[i])
                        return false;
                    if (!(mVal[i] == o.mVal[i]) && (mVal[i] == mVal[i]) != (o.mVal[i] == o.mVal[i]))
                        return mVal[i] == mVal[i];
                }
                return false;
            }
        };
        std::set<OrderedVertex, std::less<OrderedVertex>, BkStdAllocator<OrderedVertex>> mVertices;
        /// Owned vertices entered so far: the copy form enters them when an exact merge first
        /// needs them, in index order, which gives the set that entering each at once gives.
        size_t mEntered = 0;
    };

    /// Two half edges running along one line in opposite directions (collinear links).
    struct IntPair {
        int i;
        int j;
        bool isValid() const { return i >= 0 && j >= 0; }
    };

    // --- Construction and storage

    /// Empty arrays, an empty vertex set, area threshold 1e-14, mode kNone.
    BkTriangleMeshData();
    ~BkTriangleMeshData();
    BkTriangleMeshData(const BkTriangleMeshData&) = delete;
    BkTriangleMeshData& operator=(const BkTriangleMeshData&) = delete;

    /// Raises the capacities of the per-triangle arrays to n triangles (sizes unchanged).
    void reserveTriangles(unsigned n);
    /// In modes kNone and kAddTriangleFromVertex only: room for n owned vertices.
    void reserveVertices(unsigned n);
    /// Moves the owned storage into capacity n when n exceeds it, then re-points every half edge.
    void reallocVertices(unsigned n);
    /// In mode kNone only: the caller's vertex array of the pointer-from-array mode.
    void setVertexArray(const BkFixedArray<BkVector3>& vertices);
    /// Empties everything (capacities kept), releases an owned external array, mode kNone.
    void clear();

    // --- Adding (indices as int; -1: not added)

    /// Index in mVertexStorage of the vertex used for p: tolerance -1 appends, a positive one
    /// takes the first stored vertex within it, any other merges equal coordinates only.
    int addVertex(const BkVector3& p, double tolerance);
    /// Index in mVertexPointers of the pointer used for p, by the same rules on *p.
    int addVertex(BkVector3* p, double tolerance);
    /// Copies the corners into the owned storage (merging); the triangle index or -1.
    int addTriangle(const BkVector3& a, const BkVector3& b, const BkVector3& c, double tolerance);
    /// References caller vertices (merging by coordinates); the triangle index or -1.
    int addTriangle(BkVector3* a, BkVector3* b, BkVector3* c, double tolerance);
    /// Stores a triangle over three vertex pointers, without merging; -1 when degenerate.
    int addTriangleBase(BkVector3* a, BkVector3* b, BkVector3* c);
    /// One triangle per three consecutive pointers; triangleIndices (may be null) gets each result.
    void createFromTriangles(const BkFixedArray<BkVector3*>& corners, double tolerance, int* triangleIndices);
    /// Appends one half edge and its neighbour entry.
    void _addHalfEdge(const HalfEdge& halfEdge, unsigned neighbor);

    // --- Queries (indices beyond the arrays are the arrays' range errors)

    unsigned getTriangleCount() const { return static_cast<unsigned>(mTriangleNormals.size()); }
    /// The stored unit normal of triangle t.
    const BkVector3& getTriangleNormal(unsigned t) const { return mTriangleNormals[t]; }
    void getTriangleVertexPointers(unsigned t, BkVector3** a, BkVector3** b, BkVector3** c) const;
    /// The triangle across edge k of t by its mate, or -1.
    int getTriangleNeighborIndex(unsigned t, unsigned k) const;
    /// The triangle linked across edge k of t, collinear partners included, or -1.
    int getAllTriangleNeighborIndex(unsigned t, unsigned k) const;
    float getCosine(unsigned t, unsigned k) const { return mHalfEdges[3 * t + k].cosine; }
    float getSine(unsigned t, unsigned k) const { return mHalfEdges[3 * t + k].sine; }
    /// Appends the triangles around the start vertex of half edge h (its own first); nothing
    /// before the build.
    void getNeighborTriangleIndicesAtVertex(unsigned h, BkArray<unsigned>& out) const;
    /// The same, ordered so that the list read cyclically follows the fan.
    void getOrderedNeighborTriangleIndicesAtVertex(unsigned h, BkArray<unsigned>& out) const;
    void getTriangleInfo(int t, BkVector3* a, BkVector3* b, BkVector3* c, BkVector3* normal, int* neighbors,
                         BkVector3* cosines, BkVector3* sines) const;
    /// Hands triangle t to the collision code by the addresses of its live values.
    void copyTriangle(unsigned t, QocUserTriangle* out) const;
    /// Volume, centre of mass and unit-mass inertia about it of the solid; needs the build.
    bool computeMassProperties(BkVector3* centerOfMass, double inertia[3][3], double* volume);
    static double triangleArea(const BkVector3& a, const BkVector3& b, const BkVector3& c);
    /// (b - a) x (c - a) normalised; a zero vector as it is.
    static BkVector3 computeTriangleNormal(const BkVector3& a, const BkVector3& b, const BkVector3& c);

    // --- Edge angles and normals

    void setTriangleAngles(unsigned t, int k, float cosine, float sine);
    /// Recomputes the angles of the half edges of t marked -3.
    void updateTriangleAngles(unsigned t);
    /// Unlinked half edges: cosine 1, sine 0 when flat, else -2, -2.
    void flattenOrphanEdges(bool flat);
    /// Sets coordinate axis of the three vertices of t and its normal; marks mated edges -3.
    void setTriangleHeightAndNormal(int axis, int t, double h0, double h1, double h2, double* normal);
    void computeVertexNormals(double cosineThreshold);
    void updateVertexNormal(unsigned t, unsigned k);

    // --- Half edges (pairing, collinear links, counted warnings)

    /// Pairs the half edges by vertex address, links collinear edges, computes every link's
    /// angle and reports the anomalies; once per filling.
    void buildHalfEdges();
    static int compareEdges2(const void* a, const void* b, const void* halfEdges);
    static int compareEdges(const void* a, const void* b, const void* halfEdges);
    bool compareEdges3(int p, int q, int& out);
    bool processEdges(int a, int b, bool setMates);
    void processEdges(int position, int a, int b, int out, BkArray<int>& order, BkArray<IntPair>& pairs, int& twinPairs,
                      int& duplicated, int& flipped);
    IntPair findType3Type(IntPair pair, BkArray<int>& order);

    // --- Files

    /// Loads an ".obj"/".OBJ" or ".ase"/".ASE" file, from mode kNone only; ends in kCreateFromFile.
    void loadFromFile(const std::string& fileName, double scale, double (*transform)[4], double mergeTolerance,
                      bool reverseWinding, BkTriangleFilter* filter);
    void loadFromOBJFile(const std::string& fileName, double scale, double (*transform)[4], double mergeTolerance,
                         bool reverseWinding, BkTriangleFilter* filter);
    void loadFromASEFile(const std::string& fileName, double scale, double (*transform)[4], double mergeTolerance,
                         bool reverseWinding, BkTriangleFilter* filter);
    /// Writes the triangles as OBJ; value does not change the output; silent when it cannot open.
    void saveToFile(const std::string& fileName, double value);

    // --- Fields

    BkArray<BkVector3> mVertexStorage;      ///< owned vertices (copy adds, file loads)
    BkArray<BkVector3*> mVertexPointers;    ///< distinct pointers of the pointer modes; emptied by the build
    BkArray<BkVector3> mVertexNormals;      ///< one smoothed normal per corner 3t+k
    double mVertexNormalThreshold;          ///< cosine threshold of the last computeVertexNormals
    BkVector3* mExternalVertices[2];        ///< begin and end of the caller's array; null initially
    bool mOwnsExternalVertices;             ///< release the external array with array delete
    LookUpData* mLookUpData;                ///< the exact-merging set; null after the build
    BkArray<BkVector3> mTriangleNormals;    ///< unit normal per triangle
    BkArray<int32_t> mTriangleInputIndices; ///< per stored triangle, its number among all submitted
    int32_t mSubmittedTriangleCount;        ///< triangles submitted to addTriangleBase
    double mTriangleAreaThreshold;          ///< triangles of a smaller (or non-finite) area are refused
    BkArray<HalfEdge> mHalfEdges;           ///< three per triangle
    BkArray<int32_t> mNeighborHalfEdges;    ///< per half edge the linked one (twin or collinear), or -1
    eCreationMode mCreationMode;
    int32_t mDegenerateTriangleCount; ///< refused degenerate triangles

private:
    /// Number of the half edge after h in its triangle, and before it.
    static unsigned nextHalfEdge(unsigned h) { return h % 3 == 2 ? h - 2 : h + 1; }
    static unsigned prevHalfEdge(unsigned h) { return h % 3 == 0 ? h + 2 : h - 1; }
    bool inCopyModes() const { return mCreationMode == kNone || mCreationMode == kAddTriangleFromVertex; }
    /// Cosine and sine of the linked pair (a, b), written into both.
    void computeEdgeAngle(unsigned a, unsigned b);
    /// The two walks of the fans; ordered inserts the second walk's triangles in reverse.
    void collectFan(unsigned h, BkArray<unsigned>& out, bool ordered) const;
    /// findType3Type with the sorted list's inverse (position of each half edge in it).
    IntPair findType3Type(IntPair pair, const BkArray<int>& order, const BkArray<int>& positions);
    /// The type3 pass over the recorded collinear pairs; the number of type3 links.
    int linkType3(const BkArray<int>& order, const BkArray<IntPair>& pairs);
    /// updateVertexNormal over a fan array the caller keeps between corners.
    void updateVertexNormal(unsigned t, unsigned k, BkArray<unsigned>& fan);
    /// Appends p to the owned storage, re-pointing the half edges when it moves.
    int appendVertex(const BkVector3& p);

    /// Cells of the positive-tolerance merge (see BkTriangleMeshVertexGrid.h); null until used.
    BkTriangleMeshVertexGrid* mVertexGrid;
};

static_assert(sizeof(BkTriangleMeshData::HalfEdge) == 24, "the half edges are linked into the collision mesh");

} // namespace Bk

BK_API_END

#endif
