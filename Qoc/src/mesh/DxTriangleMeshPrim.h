#ifndef DX_TRIANGLE_MESH_PRIM_H
#define DX_TRIANGLE_MESH_PRIM_H

// The mesh-primitive distance search: a best-first descent of the mesh's tree with a queue of
// node entries, each holding a lower and an upper bound of the distance between the primitive
// and the triangles below the node. Inner nodes are bounded by projecting the node box and the
// primitive on the line from the primitive's origin to the box centre (lower) and by the
// distance to the box's farthest corner (upper, which holds for every point of the box); a leaf
// is measured with the primitive-triangle routine.

#include "QocGeometry.h"
#include "math/lsTransform.h"
#include "mesh/BVTree.h"
#include "mesh/MeshDistQueue.h"

/// One queue entry.
struct BVDist {
    const BVDNode* node; ///< the node bounded (borrowed from the mesh's tree)
    double _distance_lb; ///< lower bound of the distance to the triangles under node
    double _distance_ub; ///< the matching upper bound
    bool clamped;        ///< a leaf whose distance was not below the search limit: bounds are that limit

    BVDist() = default;
    /// Evaluates node: a leaf with the primitive-triangle routine under limit, an inner node
    /// with distanceBoxNodeLbUb, which lowers bound to its upper bound when that is smaller.
    BVDist(const BVDNode* node, const CxTriangleMesh* mesh, QocGeometryID prim, const BVTransform& meshToPrim,
           double limit, double& bound);

    double distance_lb() const { return _distance_lb; }
    double distance_ub() const { return _distance_ub; }
    double lb() const { return _distance_lb; }
    /// The inner-node bounds (mesh unused: the box is the node's).
    void distanceBoxNodeLbUb(const CxTriangleMesh* mesh, QocGeometryID prim, const BVTransform& meshToPrim,
                             double limit, double& bound);
    /// True when a's lower bound is strictly greater than b's.
    static bool less(const BVDist& a, const BVDist& b) { return a._distance_lb > b._distance_lb; }
};

/// The per-query queue.
class DistQueueWithMaxMeshPrim : public MeshDistHeap<BVDist> {
public:
    double QmaxMin;                 ///< smallest upper bound offered; entries above it are not queued
    double QmaxMinTri;              ///< smallest inner-node upper bound: the leaves' limit and the stop bound
    QocGeometryID prim;             ///< model 2's geometry
    const CxTriangleMesh* mesh;     ///< model 1's mesh
    const BVTransform* m2To1Global; ///< mesh frame into the primitive's frame

    DistQueueWithMaxMeshPrim(const CxTriangleMesh* mesh, QocGeometryID prim, const BVTransform* meshToPrim);

    double& minUB() { return QmaxMin; }
    double& minUBTri() { return QmaxMinTri; }
    double minLB() const { return top().distance_lb(); }
    /// QmaxMin = min(QmaxMin, e's upper bound); pushes e when its lower bound is at most QmaxMin.
    void pushIfSmall(const BVDist& e);
    /// Builds and offers the entries of the left and then the right child of e's node.
    void breakNode(const BVDist& e);
};

/// The mesh-to-primitive transform: the mesh's world transform followed by the inverse of the
/// primitive's, as rows (bv) and in the 4×4 layout of the primitive-triangle routines (m).
void tmMeshToPrimGlobal(const lsTransform& meshTM, const lsTransform& primTM, BVTransform* bv, lsTransform* m);

#endif
