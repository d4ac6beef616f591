#ifndef QOC_CONVEX_MESH_PRIMITIVES_H
#define QOC_CONVEX_MESH_PRIMITIVES_H

// Shared records of the convex mesh's pair tests against primitives, terrain and triangle
// lists, and the routines these tests share. The records are rewritten by every call and are
// process-wide: the tests are not reentrant, and threaded pair tests run every pair holding a
// convex mesh under the convex lock.

#include "CnvPolyhedron.h"
#include "QocContact.h"
#include "QocLineSegIntersect.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "math/CxTriangleNE.h"
#include "math/lsTransform.h"

namespace Bk {
class BkLineSegIntersectSub;
}

/// The model's world transform, the identity for a model without one.
inline lsTransform CnvModelPlacement(QocModel* m)
{
    QoMatrix4Ptr tm = QocModelGetTransformPtr(m);
    if (tm)
        return lsTransformFrom(tm);
    lsTransform t;
    t.setIdentity();
    return t;
}

/// Stores the convex hello and goodbye with intersect for (type1, type2), the reversed order with
/// the swap flag; returns 1.
int CnvRegisterConvexPair(int type1, int type2, QocIntersectFn intersect);
/// Cuts the result's room to the pair's contact room (QocPairContactRoom) and answers it.
uint64_t CnvLimitRoom(QocModelPair* p, QocIntersectResult* result);

/// The box polyhedra that the box pairs rewrite on every call; null until first used.
extern CnvPolyhedron* CnvBox1;
extern CnvPolyhedron* CnvBox2;
/// The unit corner (each coordinate ±1) of every vertex of a box polyhedron, in its vertex order,
/// recorded when a box polyhedron is built.
extern CnvVector CnvMakeBox_CubeVertices[8];

/// The box polyhedron of the given half extents: with box null the hull of (±1, ±1, ±1) is built
/// (null when that fails); every vertex position, and every facet's copy of it, becomes the half
/// extents times its unit corner. Facet normals do not depend on the size.
CnvPolyhedron* CnvMakeBox(CnvPolyhedron* box, const QoReal* halfExtents);

/// The one-triangle polyhedron the terrain and triangle-list tests rewrite for every triangle;
/// made by their registrations, freed by their term actions.
extern CnvPolyhedron* gCnvTriangle;
void QocConvexMeshRGHeightFieldTermAction();
void QocConvexMeshTriangleListTermAction();

/// Contacts between the convex geometry, placed by convexInTriangleFrame, and one triangle given
/// in its own frame: at most maxCount into buffer, their normals from the triangle towards the
/// mesh, count their number. outer lends its pair, contact pool and bridge. True when they touch
/// (with maxCount 0, without contacts).
bool ConvexMeshTriFn(QocGeometry* convex, const lsTransform* convexInTriangleFrame, CxTriangleNE* triangle,
                     int maxCount, QocContact* buffer, int* count, QocIntersectResult* outer);
/// ConvexMeshTriFn on the model's geometry.
bool ConvexTriFn(QocModel* convex, const lsTransform* convexInTriangleFrame, CxTriangleNE* triangle, int maxCount,
                 QocContact* buffer, int* count, QocIntersectResult* outer);

/// 1 and the point where segment a-b crosses the plane n · x = d; 0 when both ends lie strictly on
/// one side or the segment runs parallel to the plane.
int IxPlaneLineseg(lsVec3& out, const lsVec3* n, const QoReal& d, const lsVec3* a, const lsVec3* b);

/// The first hit of the segment p0-p1 on the convex mesh's polyhedron (its margin not included):
/// 1 with the model, the world point and facet normal and the distance from p0; 0 without a hit.
/// The filter is not used.
int IxConvexLineSegment(QocModelID model, QoReal p0[3], QoReal p1[3], QocLineSegIntersectResult* result,
                        Bk::BkLineSegIntersectSub* filter);

#endif
