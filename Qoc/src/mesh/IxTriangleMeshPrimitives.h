#ifndef IX_TRIANGLE_MESH_PRIMITIVES_H
#define IX_TRIANGLE_MESH_PRIMITIVES_H

// Contacts of a triangle mesh (model 1) with a box, a sphere, a capsule, a cylinder, a plane or
// a convex mesh (model 2): descents of the mesh's tree that hand each leaf's triangle to the
// primitive-triangle routine, collecting contacts in a local buffer that the framework's
// reduction then brings into the caller's. The routines' normals point from the triangle
// toward the primitive; the pair's point from the primitive toward the mesh.

#include "QocContact.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocRequest.h"
#include "math/CxTriangleNE.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"
#include "mesh/BVTree.h"
#include "mesh/CxTriangleMesh.h"
#include "primitives/QocPrimitiveShared.h"

/// Room of the local contact buffer of every mesh-primitive test.
enum { kIxMeshLocalContacts = 1000 };
/// The box member's request for a pair without one: 6 contacts, every other field 0.
extern QocRequest gQocTriangleMeshBoxDefaultRequest;

/// One leaf's triangle record and the vertex copies it points at.
struct IxLeafTriangle {
    lsVec3 corner[3];
    CxTriangleNE tri;
};
/// Fills leaf for triangle t of mesh: the vertices mapped by toWorld (copies), or with toWorld
/// null the mesh's own vertices; edges, the unit normal (b − a) × (c − b) (kept zero when that
/// is exactly zero), index t, and with withAngles the neighbour angles of the mesh (else every
/// cosine −2 and sine 0).
void IxLoadLeafTriangle(IxLeafTriangle& leaf, const CxTriangleMesh* mesh, int t, const lsTransform* toWorld,
                        bool withAngles);

/// 0 when the centre c (in the box's frame) lies farther than e_k + r from the box's centre
/// along some axis k (x, y, z in order), e the box's half extents; else 1.
int Box_Sphere_Intersect(const CxObb* box, const QoReal* c, QoReal r);

/// The descents, each below node. M places the mesh frame in the primitive's; meshTM and the
/// primitive's transform are world transforms. The contact descents append to result (its
/// buffer swapped for the local one by the caller).
void IxBVNodeBox(QocIntersectResult* result, const lsReal* ext, const CxTriangleMesh* mesh, const BVNode* node,
                 const lsTransform& meshTM, const lsTransform& boxTM, const lsTransform& M);
/// 1 at the first touching triangle (the counts cleared after each triangle), else 0.
int IxBVNodeBox_test(QocIntersectResult* result, const lsReal* ext, const CxTriangleMesh* mesh, const BVNode* node,
                     const lsTransform& meshTM, const lsTransform& boxTM, const lsTransform& M);
void IxBVNodeCapsule(QocIntersectResult* result, const lsReal* ext, const CxTriangleMesh* mesh, const BVNode* node,
                     const lsTransform& meshTM, const lsTransform& capsuleTM, const lsTransform& M,
                     bool useTriangleNormal);
void IxBVNodeCylinder(QocIntersectResult* result, const lsReal* ext, const CxTriangleMesh* mesh, const BVNode* node,
                      const lsTransform& meshTM, const lsTransform& cylinderTM, const lsTransform& M,
                      bool useTriangleNormal, QoReal maxEdgeCos, int cullAtFlatEdge);
void IxBVNodePlane(QocIntersectResult* result, const CxTriangleMesh* mesh, const BVNode* node,
                   const lsTransform& meshTM, const lsTransform& planeTM, const lsTransform& M);
void IxBVNodeSphere(QocIntersectResult* result, const CxTriangleMesh* mesh, const BVNode* node,
                    const lsTransform& meshTM, const lsTransform& sphereTM, QoReal radius);
/// The convex descent in the mesh frame: M the mesh in the convex's frame, convexInMesh its
/// inverse; the node boxes are tested against the convex through the pair's warm start, the
/// leaves' contacts written at the result's contactCount while contactMaxCount allows.
void IxBVNodeConvex(QocIntersectResult* result, QocGeometry* convex, const CxTriangleMesh* mesh, const BVNode* node,
                    const lsTransform& M, const lsTransform& convexInMesh, QoReal tolerance);

// ---------------------------------------------------------------------------
// What the members share

/// The model's world transform (the identity for a model without one).
inline const lsTransform& IxMeshModelFrame(QocModelID m)
{
    return lsTransformFrom(qocprim::frameOrIdentity(QocModelGetTransformPtr(m)));
}
/// The model's geometry as a mesh.
inline const CxTriangleMesh* IxMeshOf(QocModelID m)
{
    return reinterpret_cast<const CxTriangleMesh*>(QocModelGetGeometry(m));
}
/// The root of a built mesh's tree; null for a mesh without one.
inline const BVNode* IxMeshRoot(const CxTriangleMesh* mesh)
{
    return mesh && mesh->m_bvt && mesh->m_bvt->isBuilt() ? mesh->m_bvt->getRootNodePtr() : nullptr;
}
/// The pair's request, or the framework's default for a pair without one.
inline const QocRequest* IxMeshRequest(const QocModelPair* p)
{
    return p->request ? p->request : QocGetDefaultRequestPtr();
}
/// A request's count read as a signed 32-bit count and capped at the local buffer's room.
inline int IxMeshRequestCount(const QocRequest* request)
{
    const int n = request ? (int)(int32_t)request->contactMaxCount : 0;
    return n > kIxMeshLocalContacts ? kIxMeshLocalContacts : n;
}

/// The result's contact buffer swapped for a local one of kIxMeshLocalContacts for the life of
/// the record (or until restore).
struct IxLocalContacts {
    QocIntersectResult* result;
    QocContact* callerContacts;
    uint64_t callerMaxCount;
    QocContact buffer[kIxMeshLocalContacts];

    explicit IxLocalContacts(QocIntersectResult* r)
        : result(r), callerContacts(r->contacts), callerMaxCount(r->contactMaxCount)
    {
        r->contacts = buffer;
        r->contactMaxCount = kIxMeshLocalContacts;
    }
    ~IxLocalContacts() { restore(); }
    IxLocalContacts(const IxLocalContacts&) = delete;
    IxLocalContacts& operator=(const IxLocalContacts&) = delete;
    void restore()
    {
        result->contacts = callerContacts;
        result->contactMaxCount = callerMaxCount;
    }
};

#endif
