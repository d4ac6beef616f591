#include "QocConvexMesh.h"

#include "CnvPolyhedron.h"
#include "QoMemoryAPI.h"

namespace {

CxConvex_* asConvex(QocConvexMeshID mesh) { return reinterpret_cast<CxConvex_*>(mesh); }

// The geometry over a polyhedron that the record then owns; null (the polyhedron freed) when
// memory runs out.
QocConvexMeshID cxConvexCreate(CnvPolyhedron* poly, QoReal fatness)
{
    CxConvex_* c = static_cast<CxConvex_*>(QoMemoryAPI.create(sizeof(CxConvex_)));
    if (!c) {
        cnvFreeHull(poly);
        return nullptr;
    }
    QocGeometryInitObject(&c->m_g, kQocGeometryConvex);
    c->mPoly = poly;
    c->mFatness = fatness;
    return &c->m_g;
}

QocConvexMeshID cxConvexCreateFromVertices(QoVector3* v, int n, char* qhullFlags, QoReal fatness)
{
    CnvPolyhedron* poly = cnvComputeHull(n, v, CNV_ANGULAR, qhullFlags);
    return poly ? cxConvexCreate(poly, fatness) : nullptr;
}

} // namespace

QocConvexMeshID QocConvexMeshCreateHull(QoVector3* vertices, int vertexCount, QoReal fatnessRadius)
{
    return cxConvexCreateFromVertices(vertices, vertexCount, nullptr, fatnessRadius);
}

QocConvexMeshID QocConvexMeshCreateHullWithOptions(QoVector3* vertices, int vertexCount, QoReal fatnessRadius,
                                                   QocConvexMeshOptions* options)
{
    return cxConvexCreateFromVertices(vertices, vertexCount, options ? options->qhullFlags : nullptr, fatnessRadius);
}

void QocConvexMeshDestroy(QocConvexMeshID mesh)
{
    if (!mesh) {
        return;
    }
    cnvFreeHull(asConvex(mesh)->mPoly);
    QoMemoryAPI.destroy(asConvex(mesh));
}

int QocConvexMeshGetPolygonCount(QocConvexMeshID mesh) { return asConvex(mesh)->mPoly->facets.n; }

int QocConvexMeshGetPolygonVertexCount(QocConvexMeshID mesh, int polyID)
{
    return asConvex(mesh)->mPoly->facets.head[polyID].vertices.n;
}

QoReal* QocConvexMeshGetPolygonVertexPtr(QocConvexMeshID mesh, int polyID, int vertexID)
{
    return asConvex(mesh)->mPoly->facets.head[polyID].vertices.head[vertexID].position;
}

QoI16 gCxConvexTypeId = -1;

int QocConvexMeshGetTypeId()
{
    return gCxConvexTypeId;
}
