/*
 * Translates between public geometry handles and the CxTriangleMesh records behind them. The
 * create functions hand out the address of a record's m_g member, and asMesh turns such a handle
 * back into the record before a call is passed on; a few functions pass the handle on as it is.
 * The getters for closest and intersecting triangles need no mesh: they read triangle indices out
 * of a distance result or a contact.
 */
#include "QocTriangleMesh.h"

#include "QocContact.h"
#include "QocPathIntersect.h"
#include "mesh/CxTriangleMesh.h"
#include "mesh/IxTriangleMeshLineSegment.h"

// The public face of the triangle mesh: each function forwards to the record's own.

namespace {

// Correct only while m_g sits at offset zero in CxTriangleMesh, because the handle is the address
// of that member; a field placed before it would shift every access made through this cast.
CxTriangleMesh* asMesh(QocGeometryID g) { return reinterpret_cast<CxTriangleMesh*>(g); }

} // namespace

void QocTriangleMeshRegisterType()
{
    CxTriangleMeshRegisterType();
    // Line segment queries come with the type itself;
    // QocTriangleMeshPrimitivesRegisterInteractions registers them again beside the other
    // primitives.
    QocTriangleMeshLineSegmentRegisterInteraction();
}

QoI16 QocTriangleMeshGetTypeId() { return CxTriangleMeshGetTypeId(); }

const char* QocTriangleMeshGetTypeName(QocGeometryID) { return "QocTriangleMesh"; }

QocTriangleMeshID QocTriangleMeshCreate(int triMaxCount)
{
    CxTriangleMesh* mesh = CxTriangleMeshCreate(triMaxCount, 0);
    // A null record becomes a null handle; forming the address of m_g through a null pointer would
    // be undefined.
    return mesh ? &mesh->m_g : nullptr;
}

QocTriangleMeshID QocTriangleMeshCreateWithOptions(int triMaxCount, QocTriangleMeshOptions* options)
{
    // Null options count as build options 0, which makes this call equal to QocTriangleMeshCreate.
    CxTriangleMesh* mesh = CxTriangleMeshCreate(triMaxCount, options ? options->buildOptions : 0);
    return mesh ? &mesh->m_g : nullptr;
}

void QocTriangleMeshLinkData(QocGeometryID g, void* halfEdges, QoVector3* triangleNormals, int triangleCount)
{
    CxTriangleMeshLinkData(asMesh(g), halfEdges, triangleNormals, triangleCount);
}

int QocTriangleMeshBuild(QocTriangleMeshID mesh) { return CxTriangleMeshBuild(asMesh(mesh)); }

int QocTriangleMeshIsBuilt(QocTriangleMeshID mesh) { return CxTriangleMeshIsBuilt(asMesh(mesh)); }

void QocTriangleMeshDestroy(QocGeometryID g) { CxTriangleMeshDestroy(g); }

void QocTriangleMeshSetDestroyCallback(QocTriangleMeshID mesh, void (*fn)(void*), void* data)
{
    CxTriangleMeshSetDestroyCallbackFunction(asMesh(mesh), fn);
    CxTriangleMeshSetDestroyCallbackData(asMesh(mesh), data);
}

void QocTriangleMeshGetAABB(QocGeometryID g, QoVector4* transform, QoReal* minCorner, QoReal* maxCorner, QoReal* bounds)
{
    CxTriangleMeshGetAABB(g, transform, minCorner, maxCorner, bounds);
}

void QocTriangleMeshGetBSphere(QocGeometryID g, QoReal* center, QoReal* radius)
{
    CxTriangleMeshGetBSphere(g, center, radius);
}

int QocTriangleMeshGetMassProperties(QocTriangleMeshID mesh, QoVector4* relTM, QoVector3* m, QoReal* volume)
{
    CxTriangleMeshGetMassProperties(mesh, relTM, m, volume);
    return 1;
}

int QocTriangleMeshGetTriangleCount(QocTriangleMeshID mesh) { return CxTriangleMeshGetTriangleCount(asMesh(mesh)); }

void QocTriangleMeshGetAuxData(QocTriangleMeshID mesh, int** data) { CxTriangleMeshGetAuxData(asMesh(mesh), data); }

void QocTriangleMeshGetTriangleVertexPtrs(QocTriangleMeshID mesh, int index, QoVector3Ptr* a, QoVector3Ptr* b,
                                          QoVector3Ptr* c)
{
    lsVec3 *pa, *pb, *pc;
    // The caller gets addresses inside the vectors the record points at, not copies, so a write
    // through them changes those vectors.
    CxTriangleMeshGetTriangleVertexPtrs(asMesh(mesh), index, &pa, &pb, &pc);
    *a = pa->v;
    *b = pb->v;
    *c = pc->v;
}

void QocTriangleMeshGetTriangleNormalPtr(QocTriangleMeshID mesh, int index, QoVector3Ptr* n)
{
    lsVec3* p;
    CxTriangleMeshGetTriangleNormalPtr(asMesh(mesh), index, &p);
    *n = p->v;
}

void QocTriangleMeshGetTriangleNormal(QocTriangleMeshID mesh, int index, QoVector3Ptr n)
{
    lsVec3 v;
    // Unlike the Ptr form, the normal passes through a local into the caller's own array, which
    // needs room for three components.
    CxTriangleMeshGetTriangleNormal(asMesh(mesh), index, &v);
    v.get(n);
}

void QocTriangleMeshSetContactCullingThresholds(QocTriangleMeshID mesh, QoReal distance, QoReal cosAngle)
{
    // Neither value is range-checked, and cosAngle goes into the angle threshold without being
    // turned into an angle.
    asMesh(mesh)->m_cullingDistanceThreshold = distance;
    asMesh(mesh)->m_cullingAngleThreshold = cosAngle;
}

void QocTriangleMeshGetContactCullingThresholds(QocTriangleMeshID mesh, QoReal* distance, QoReal* cosAngle)
{
    *distance = asMesh(mesh)->m_cullingDistanceThreshold;
    *cosAngle = asMesh(mesh)->m_cullingAngleThreshold;
}

void QocTriangleMeshTriangleMeshGetClosestTriangles(QocDistanceResult* r, int* triangle1, int* triangle2)
{
    *triangle1 = r->element1.tag;
    *triangle2 = r->element2.tag;
}

void QocTriangleMeshTriangleMeshGetIntersectingTriangles(QocContact* c, int* triangle1, int* triangle2)
{
    *triangle1 = c->indexElement1;
    *triangle2 = c->indexElement2;
}

int QocTriangleMeshPrimitiveGetIntersectingTriangle(QocContact* c) { return c->indexElement1; }

int QocTriangleMeshPrimitivesRegisterInteractions()
{
    QocTriangleMeshLineSegmentRegisterInteraction();
    QocTriangleMeshPlaneRegisterInteraction();
    QocTriangleMeshSphereRegisterInteraction();
    QocTriangleMeshBoxRegisterInteraction();
    QocTriangleMeshCylinderRegisterInteraction();
    return 1;
}
