#ifndef MESH_MESH_PEN_H
#define MESH_MESH_PEN_H

// The mesh-mesh penetration search along a direction: a best-first branch and bound over pairs
// of tree nodes ordered by a lower bound of the directional separation (x1 − x2)·dir, which
// queues only pairs that can still reach 0 or the deepest leaf value found so far.

#include "QocGeometry.h"
#include "math/lsVec3.h"
#include "mesh/BVTree.h"
#include "mesh/MeshDistQueue.h"

/// The per-query data.
struct QocMeshMeshPenDataType {
    CxTriangleMesh* m0;                  ///< mesh 1 (of the pair's first model)
    CxTriangleMesh* m1;                  ///< mesh 2
    BVTransform m2To1Global_Penetration; ///< mesh 2's frame in mesh 1's frame
    int bsphereEnabled;                  ///< not read: the sphere counts exactly when bsphereRadius > 0
    lsVec3 bspherePos;                   ///< sphere centre, world
    lsVec3 bspherePos0;                  ///< the centre in mesh 1's frame
    lsVec3 bspherePos1;                  ///< the centre in mesh 2's frame
    QoReal bsphereRadius;                ///< sphere radius; 0 without a sphere
};
typedef QocMeshMeshPenDataType QocMeshMeshPenData;

/// Bounds of one node pair (left of mesh 1, right of mesh 2) through Pen (lower) and PenUb
/// (upper: exact for two leaves, the largest double otherwise); both the largest double when
/// the sphere misses either box.
void PenetrationBoxBoxLbUb(const QocMeshMeshPenData* penData, const BVDNode* left, const BVDNode* right, QoReal* Pen,
                           QoReal* PenUb, const lsVec3& dirIn1);

/// One queued pair of nodes.
struct BVPairPen {
    const BVDNode* first;   ///< node of mesh 1's tree
    const BVDNode* second;  ///< node of mesh 2's tree
    int relDepth;           ///< 0 or more splits first next, negative splits second
    QoReal _penetration_lb; ///< lower bound of the directional separation below both nodes
    QoReal _penetration_ub; ///< upper bound

    BVPairPen() = default;
    BVPairPen(const QocMeshMeshPenData* penData, const BVDNode* x, const BVDNode* y, int rdepth, const lsVec3& dirIn1)
        : first(x), second(y), relDepth(rdepth)
    {
        PenetrationBoxBoxLbUb(penData, x, y, &_penetration_lb, &_penetration_ub, dirIn1);
    }
    QoReal penetration_lb() const { return _penetration_lb; }
    QoReal penetration_ub() const { return _penetration_ub; }
    QoReal lb() const { return _penetration_lb; }
    /// True when x's lower bound is strictly greater than y's.
    static bool less(const BVPairPen& x, const BVPairPen& y) { return x._penetration_lb > y._penetration_lb; }
};

/// The per-query queue.
class PenQueueWithMax : public MeshDistHeap<BVPairPen> {
public:
    QoReal QmaxMin; ///< smallest upper bound seen; starts at 0
    lsVec3 dirIn1;  ///< the unit direction in mesh 1's frame
    const QocMeshMeshPenData* penData;

    PenQueueWithMax(const QocMeshMeshPenData* data, const lsVec3& dir) : QmaxMin(0.0), dirIn1(dir), penData(data) {}

    /// QmaxMin = min(QmaxMin, d's upper bound); pushes d when its lower bound is at most QmaxMin.
    void pushIfSmall(const BVPairPen& d);
    /// Offers (left child of first, second) and (right child of first, second), relDepth − 1.
    void breakNode1(const BVPairPen& top);
    /// Offers (first, left child of second) and (first, right child of second), relDepth + 1.
    void breakNode2(const BVPairPen& top);
};

#endif
