/*
 * Connects the caller's triangle record to the sphere, box and cylinder kernels. A triangle gets
 * its vertex pointers from QocTriangleNEInit and its edges and unit normal from
 * QocTriangleNEBuild; the tests copy those fields as they stand, so they must be filled
 * beforehand. Each test hands a local KernelTriangle to its kernel with the model's dimensions,
 * placement and contact tolerance, and QocTriangleNEIntersect picks the test by geometry type.
 */
#include "QocTriangleNE.h"

#include <stddef.h>
#include <string.h>

#include "QocBox.h"
#include "QocCylinder.h"
#include "QocSphere.h"
#include "math/CxTriangleNE.h"
#include "math/QocTriangleContacts.h"
#include "math/lsTransform.h"

// The caller's record is read as the kernels' own: the two must keep one layout.
static_assert(sizeof(QocTriangleNE) == sizeof(CxTriangleNE), "QocTriangleNE and CxTriangleNE differ in size");
// Equal sizes alone would not reveal two fields that had changed places, so each offset is
// compared too.
static_assert(offsetof(QocTriangleNE, vertices) == offsetof(CxTriangleNE, mVertex), "vertices");
static_assert(offsetof(QocTriangleNE, normal) == offsetof(CxTriangleNE, mNormal), "normal");
static_assert(offsetof(QocTriangleNE, edges) == offsetof(CxTriangleNE, mEdge), "edges");
static_assert(offsetof(QocTriangleNE, tag) == offsetof(CxTriangleNE, mIndex), "tag");
static_assert(offsetof(QocTriangleNE, mateNormalCos) == offsetof(CxTriangleNE, mMateNormalCos), "cosines");
static_assert(offsetof(QocTriangleNE, mateNormalSin) == offsetof(CxTriangleNE, mMateNormalSin), "sines");

namespace {

// The caller's triangle as a kernel record: the fields copied whole, the vertices copied
// beside it so that the record points at vectors of its own.
struct KernelTriangle {
    lsVec3 v[3];
    CxTriangleNE tri;

    explicit KernelTriangle(const QocTriangleNE& t)
    {
        // Must come before SetVertices: the raw copy also brings the caller's vertex pointers,
        // which would overwrite the ones set there.
        memcpy((void*)&tri, &t, sizeof tri);
        for (int k = 0; k < 3; ++k)
            v[k] = lsVec3(t.vertices[k]);
        tri.SetVertices(&v[0], &v[1], &v[2]);
    }
};

const lsTransform& placementOf(QocModelID model) { return lsTransformFrom(QocModelGetTransformPtr(model)); }

} // namespace

// Keeps the pointers, not the coordinates, so the vertices must outlive the triangle's use. Edges
// and normal stay unset here.
void QocTriangleNEInit(QocTriangleNE* triangle, const QoReal* vertex1, const QoReal* vertex2, const QoReal* vertex3)
{
    if (!triangle)
        return;
    triangle->vertices[0] = vertex1;
    triangle->vertices[1] = vertex2;
    triangle->vertices[2] = vertex3;
    triangle->tag = -1;
    for (int k = 0; k < 3; ++k) {
        // Outside the range of a cosine, so it cannot equal a real one.
        triangle->mateNormalCos[k] = -2.0;
        triangle->mateNormalSin[k] = 0.0;
    }
}

void QocTriangleNEBuild(QocTriangleNE* triangle)
{
    const lsVec3 p[3] = {lsVec3(triangle->vertices[0]), lsVec3(triangle->vertices[1]), lsVec3(triangle->vertices[2])};
    lsVec3 e[3];
    for (int k = 0; k < 3; ++k) {
        // Edge k runs from vertex k to the next, the last back to vertex 0. Vertices (0,0,0),
        // (2,0,0), (0,2,0) give e[0] = (2,0,0) and e[1] = (-2,2,0), whose cross product (0,0,4)
        // becomes the normal (0,0,1).
        e[k] = p[(k + 1) % 3] - p[k];
        e[k].get(triangle->edges[k]);
    }
    lsVec3 n = e[0].cross(e[1]);
    // A triangle without area keeps a zero normal instead of dividing by zero.
    const lsReal length = n.norm();
    if (length > 0.0)
        n /= length;
    n.get(triangle->normal);
}

void QocSphereTriangleNEIntersect(QocModelID model, const QocTriangleNE* triangle, QocIntersectResult* result)
{
    const KernelTriangle k(*triangle);
    SphereCxTriangleNEIntersect(result, k.tri, QocSphereGetRadius(QocModelGetGeometry(model)), placementOf(model).t(),
                                QocModelGetContactTolerance(model));
}

void QocBoxTriangleNEIntersect(QocModelID model, const QocTriangleNE* triangle, QocIntersectResult* result)
{
    const KernelTriangle k(*triangle);
    BoxCxTriangleNEIntersect(result, k.tri, QocBoxGetRadii(QocModelGetGeometry(model)), placementOf(model),
                             QocModelGetContactTolerance(model));
}

void QocCylinderTriangleNEIntersect(QocModelID model, const QocTriangleNE* triangle, QocIntersectResult* result)
{
    const KernelTriangle k(*triangle);
    // The cast is unchecked: a direct caller must pass a cylinder model.
    const QocCylinder* cyl = (const QocCylinder*)QocModelGetGeometry(model);
    CylinderCxTriangleNEIntersect(result, k.tri, cyl->mR, cyl->mRz, placementOf(model),
                                  QocModelGetContactTolerance(model), cyl->mMaxEdgeCosForEdgeContact,
                                  cyl->mCullContactAtFlatEdge);
}

int QocTriangleNEIntersect(QocModelID model, const QocTriangleNE* triangle, QocIntersectResult* result)
{
    const QoI16 kind = QocModelGetGeometry(model)->mID;
    if (kind == QocSphereGetTypeId())
        QocSphereTriangleNEIntersect(model, triangle, result);
    else if (kind == QocBoxGetTypeId())
        QocBoxTriangleNEIntersect(model, triangle, result);
    else if (kind == QocCylinderGetTypeId())
        QocCylinderTriangleNEIntersect(model, triangle, result);
    else
        return 0;
    // Means that a test ran, not that it found contact; for other geometry types 0 is returned and
    // the result stays untouched.
    return 1;
}
