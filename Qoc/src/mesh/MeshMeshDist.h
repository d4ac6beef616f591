#ifndef MESH_MESH_DIST_H
#define MESH_MESH_DIST_H

// The mesh-mesh distance search: a branch and bound over pairs of tree nodes, one of each mesh.
// Two leaves are measured exactly with the triangle-triangle distance; other pairs are bounded
// below by projecting both boxes on the line joining their centres and above by the centre
// distance plus both half-diagonals, which holds for every pair of points of the two boxes.

#include "mesh/BVTree.h"
#include "mesh/MeshDistQueue.h"

/// The per-query data.
struct QocMeshMeshDistDataType {
    CxTriangleMesh* m0;               ///< model 1's mesh
    CxTriangleMesh* m1;               ///< model 2's mesh
    BVTransform m2To1Global_distance; ///< the second mesh's frame in the first mesh's frame
};
typedef QocMeshMeshDistDataType QocMeshMeshDistData;

/// One queue entry.
struct BVPairDist {
    const BVDNode* first;  ///< node of the first mesh's tree
    const BVDNode* second; ///< node of the second mesh's tree
    int relDepth;          ///< split balance: −1 per split of first, +1 per split of second
    double _distance_lb;   ///< lower bound of the distance between the triangles under both nodes
    double _distance_ub;   ///< the matching upper bound

    BVPairDist() = default;
    /// Stores the nodes and evaluates the bounds.
    BVPairDist(const QocMeshMeshDistData* data, const BVDNode* first, const BVDNode* second, int relDepth);

    double distance_lb() const { return _distance_lb; }
    double distance_ub() const { return _distance_ub; }
    double lb() const { return _distance_lb; }
    /// True when a's lower bound is strictly greater than b's.
    static bool less(const BVPairDist& a, const BVPairDist& b) { return a._distance_lb > b._distance_lb; }
};

/// The per-query queue.
class DistQueueWithMax : public MeshDistHeap<BVPairDist> {
public:
    double QmaxMin;                      ///< the search's upper bound
    const QocMeshMeshDistData* distData; ///< the query data

    explicit DistQueueWithMax(const QocMeshMeshDistData* data);

    /// QmaxMin = min(QmaxMin, e's upper bound); pushes e when its lower bound is at most QmaxMin.
    void pushIfSmall(const BVPairDist& e);
    double minUB() const { return QmaxMin; }
    double minLB() const { return top().distance_lb(); }
};

#endif
