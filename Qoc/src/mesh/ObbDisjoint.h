#ifndef OBB_DISJOINT_H
#define OBB_DISJOINT_H

// Separating-axis tests between two oriented boxes, as the tree descents ask them: each returns
// the code of the first axis that separates the boxes, or 0 when none does (the boxes are then
// taken as overlapping). Codes: 1 to 3 A's axes, 4 to 6 B's axes, 7 + 3i + j the product
// A_i × B_j, 16 the bounding-sphere rejection. The flat forms treat the third half extent of a
// one-triangle box as zero and test only the axes that then can separate.

#include "mesh/BVTree.h"

/// B placed in A's frame (rows: B's axes, row 3 its centre), A centred at the origin on the
/// frame's axes, half extents a and b. Entries |R| are rounded to float and widened by 1e-6.
int obbDisjoint(const lsTransform& B, const lsVec3& a, const lsVec3& b);
/// Both boxes flat (a2 = b2 = 0): codes 3, 6, 7, 8, 10, 11 only; no sphere test.
int obbDisjoint_rect_rect(const lsTransform& B, const lsVec3& a, const lsVec3& b);
/// B flat: codes 1, 2, 3, 6, 7, 8, 10, 11, 13, 14; no sphere test.
int obbDisjoint_box_rect(const lsTransform& B, const lsVec3& a, const lsVec3& b);
/// A flat: codes 3 to 12; no sphere test.
int obbDisjoint_rect_box(const lsTransform& B, const lsVec3& a, const lsVec3& b);

/// Two node boxes of two meshes, each placed by its mesh's transform into a common frame. Face
/// axes in the order A2, B2, A1, A0, B1, B0, then the products; 1e-6 widens each radius.
int separation(const CxObb& A, const BVTransform& TA, const CxObb& B, const BVTransform& TB);
/// The same with a2 and b2 left out of every radius (the sphere test keeps them).
int separation_rect_rect(const CxObb& A, const BVTransform& TA, const CxObb& B, const BVTransform& TB);
/// The same with a2 left out (A is the flat box).
int separation_rect_box(const CxObb& A, const BVTransform& TA, const CxObb& B, const BVTransform& TB);
/// B placed in A's frame as for obbDisjoint; codes 1 to 15 in order, no sphere test, 1e-6 per radius.
int separation(const BVTransform& B, const double* a, const double* b);

/// The signed distance along the unit direction n over which B's bounding sphere, moved along
/// −n from its place T (B's frame in A's), meets A's: positive for a gap, minus the depth when
/// they overlap, the largest double when no motion along the line brings them together.
double CxSODistBoxBox(const CxObb& A, const CxObb& B, const BVTransform& T, const lsVec3& n);
/// The same, with the sphere points pA (on A's) and pB (on B's, in place), in A's frame.
double CxSODistBoxBox(const CxObb& A, const CxObb& B, const BVTransform& T, const lsVec3& n, lsVec3* pA, lsVec3* pB);

/// A rectangle of half sides mExtX, mExtY in its own x-y plane, swept by a sphere of mRadius.
struct CxSSR {
    double mExtX;
    double mExtY;
    double mRadius;
};

/// d2 = the squared distance from p (rectangle frame) to the rectangle; 0 when p lies over it
/// (within both ranges), else 1. The radius is not used.
int QocSquaredDistancePointToRectangle(const CxSSR* ssr, const lsVec3& p, double& d2);
/// Called for each node of a mesh built with the distance option; builds nothing.
void QocBuildSSRFromOBB(const CxTriangleMesh* mesh, BVDNode* node, const int* triList, int count);

#endif
