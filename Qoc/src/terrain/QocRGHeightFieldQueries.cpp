// The height field's public interface: a thin layer over the record-level functions.

#include "QocRGHeightField.h"
#include "terrain/CxRGHeightField.h"
#include "terrain/IxRGHeightFieldLineSegment.h"
#include "terrain/QocRGHeightFieldContacts.h"
#include "terrain/QocRGHeightFieldDistance.h"

// Each kind of pair has its own size. The sphere pair hands its own to qochf::runOnScratch and
// later to qochf::checkBuffer along with the contact count. The variables are atomic, so a load on
// one thread and a store on another do not race.
std::atomic<int> gQocBoxRGHeightFieldContactBufferSize{512};
std::atomic<int> gQocSphereRGHeightFieldContactBufferSize{128};
std::atomic<int> gQocCylinderRGHeightFieldContactBufferSize{400};
std::atomic<int> gQocCapsuleRGHeightFieldContactBufferSize{128};

namespace {

// The public id and the internal record are one and the same address. Nothing is checked here, and
// several functions below dereference the result directly, so g must point at a live height field.
CxRGHeightField_* asField(QocRGHeightFieldID g) { return reinterpret_cast<CxRGHeightField_*>(g); }

} // namespace

QoI16 QocRGHeightFieldGetTypeId() { return CxRGHeightFieldGetTypeId(); }

void QocRGHeightFieldRegisterType() { CxRGHeightFieldRegisterType(); }

QocRGHeightFieldID QocRGHeightFieldCreate(QoReal* heightArray, bool* cellsDisabledArray, int xVertexCount,
                                          int yVertexCount, QoReal xIncrement, QoReal yIncrement, QoReal x0, QoReal y0)
{
    // The normal tolerance, the extended box flag and the surface thickness are not part of
    // creation. They arrive through QocRGHeightFieldSetParameters or through their own setters.
    return CxRGHeightFieldCreate(heightArray, cellsDisabledArray, xVertexCount, yVertexCount, xIncrement, yIncrement,
                                 x0, y0);
}

void QocRGHeightFieldGetParameters(QocRGHeightFieldID g, QoReal** heightArray, bool** cellsDisabledArray,
                                   int* xVertexCount, int* yVertexCount, QoReal* xIncrement, QoReal* yIncrement,
                                   QoReal* x0, QoReal* y0)
{
    // All eight output pointers are written unconditionally, so none may be null. The two arrays
    // come back as the record's own pointers, not as copies, and a write through heightArray
    // changes the field itself.
    const CxRGHeightField_* f = asField(g);
    *heightArray = f->m_heightArray;
    *cellsDisabledArray = f->m_cellsDisabledArray;
    *xVertexCount = f->m_xNbVertices;
    *yVertexCount = f->m_yNbVertices;
    *xIncrement = f->m_xIncrement;
    *yIncrement = f->m_yIncrement;
    *x0 = f->m_x0;
    *y0 = f->m_y0;
}

void QocRGHeightFieldSetParameters(QocRGHeightFieldID g, QoReal* heightArray, bool* cellsDisabledArray,
                                   int xVertexCount, int yVertexCount, QoReal xIncrement, QoReal yIncrement, QoReal x0,
                                   QoReal y0, QoReal forceTriNormalTol, bool useExtendedBBox, QoReal surfThickness)
{
    CxRGHeightFieldSetParams(asField(g), heightArray, cellsDisabledArray, xVertexCount, yVertexCount, xIncrement,
                             yIncrement, x0, y0, forceTriNormalTol, useExtendedBBox, surfThickness);
}

void QocRGHeightFieldDestroy(QocRGHeightFieldID g) { CxRGHeightFieldDestroy(g); }

void QocRGHeightFieldSetHeightArray(QocRGHeightFieldID g, QoReal* heightArray)
{
    CxRGHeightField_* f = asField(g);
    // Only the pointer is stored, so the array must stay alive while the field reads it. The
    // vertex counts do not change here, so the new array needs the old layout: in a grid 5
    // vertices wide and 4 deep, vertex (2, 3) is element 2 + 3 * 5 = 17 of 20.
    f->m_heightArray = heightArray;
    // A non-null m_triangleCos means angle data derived from the previous heights exists and must
    // be rebuilt. This function does not set m_zMin and m_zMax itself; the two min/max calls below
    // do that.
    if (f->m_triangleCos)
        CxRGHeightFieldComputeSinCos(f);
}

// Heights edited in place through this pointer trigger no recalculation. Follow such edits with
// QocPrimitiveRGHeightFieldUpdateAdjacentTriangles when the angle data is in use.
QoReal* QocRGHeightFieldGetHeightArray(QocRGHeightFieldID g) { return asField(g)->m_heightArray; }

void QocRGHeightFieldComputeMinMaxHeight(QocRGHeightFieldID g) { CxRGHeightFieldComputeMinMaxHeight(asField(g)); }

void QocRGHeightFieldSetMinMaxHeight(QocRGHeightFieldID g, QoReal minHeight, QoReal maxHeight)
{
    // The pair is stored as given, so the caller must keep minHeight at or below maxHeight.
    asField(g)->m_zMin = minHeight;
    asField(g)->m_zMax = maxHeight;
}

void QocRGHeightFieldGetMinMaxHeight(QocRGHeightFieldID g, QoReal* minHeight, QoReal* maxHeight)
{
    *minHeight = asField(g)->m_zMin;
    *maxHeight = asField(g)->m_zMax;
}

void QocRGHeightFieldSetUseExtendedBoundingBox(QocRGHeightFieldID g, bool b)
{
    CxRGHeightFieldSetUseExtendedBoundingBox(asField(g), b);
}

int QocRGHeightFieldGetUseExtendedBoundingBox(QocRGHeightFieldID g)
{
    return CxRGHeightFieldGetUseExtendedBoundingBox(asField(g)) ? 1 : 0;
}

void QocRGHeightFieldSetSurfaceThickness(QocRGHeightFieldID g, QoReal t)
{
    // The sphere's triangle test compares against m_surfaceThickness only while the extended box
    // is off. With radius 1 and thickness 0.5, a contact 2.4 deep gives 2 - 2.4 = -0.4, above
    // -0.5, and is kept; one 2.6 deep is dropped.
    CxRGHeightFieldSetSurfaceThickness(asField(g), t);
}

QoReal QocRGHeightFieldGetSurfaceThickness(QocRGHeightFieldID g)
{
    return CxRGHeightFieldGetSurfaceThickness(asField(g));
}

void QocRGHeightFieldSetOrigin(QocRGHeightFieldID g, QoReal x0, QoReal y0)
{
    CxRGHeightFieldSetOrigin(asField(g), x0, y0);
}

void QocRGHeightFieldSetForceTriangleNormalTolerance(QocRGHeightFieldID g, QoReal tol)
{
    // Both ends are accepted. A value outside the range, such as 1.5, or a NaN silently leaves the
    // old tolerance, and only the getter reveals it.
    if (tol >= 0.0 && tol <= 1.0)
        asField(g)->m_forceTriangleNormalTol = tol;
}

QoReal QocRGHeightFieldGetForceTriangleNormalTolerance(QocRGHeightFieldID g)
{
    return asField(g)->m_forceTriangleNormalTol;
}

void QocRGHeightFieldSetCellsDisabledArray(QocRGHeightFieldID g, bool* cells)
{
    CxRGHeightFieldSetCellsDisabledArray(asField(g), cells);
}

bool* QocRGHeightFieldGetCellsDisabledArray(QocRGHeightFieldID g)
{
    return CxRGHeightFieldGetCellsDisabledArray(asField(g));
}

bool QocRGHeightFieldFindIndicesOfInterest(QocRGHeightFieldID g, const QoReal* bounds, int* x0, int* x1, int* y0,
                                           int* y1)
{
    return CxRGHeightFieldFindIndicesOfInterest(asField(g), bounds, *x0, *x1, *y0, *y1);
}

void QocRGHeightFieldGetIndexRangeMinMaxHeight(QocRGHeightFieldID g, int x0, int x1, int y0, int y1, QoReal* minh,
                                               QoReal* maxh)
{
    CxRGHeightFieldGetIndexRangeMinMaxHeight(asField(g), x0, x1, y0, y1, *minh, *maxh);
}

int QocRGHeightFieldGetHeightAtLocal(QocRGHeightFieldID g, QoReal x, QoReal y, QoReal* outHeight)
{
    // x and y are in the field's own frame, so a world point has to be transformed first. Use the
    // height only when the answer is 1, as sunkCentreContact does with the same lookup.
    return CxRGHeightFieldGetHeightAtLocal(asField(g), x, y, *outHeight) ? 1 : 0;
}

int QocRGHeightFieldGetHeightAndVerticesAtLocal(QocRGHeightFieldID g, QoReal x, QoReal y, QoReal* outHeight,
                                                QoReal v0[3], QoReal v1[3], QoReal v2[3])
{
    return CxRGHeightFieldGetHeightAndVerticesAtLocal(asField(g), x, y, *outHeight, v0, v1, v2) ? 1 : 0;
}

void QocPrimitiveRGHeightFieldSetUpdateAdjacentTrianglesEnabled(QocRGHeightFieldID g, bool b)
{
    CxRGHeightFieldSetUpdateAdjacentTrianglesEnabled(asField(g), b);
}

int QocPrimitiveRGHeightFieldGetUpdateAdjacentTrianglesEnabled(QocRGHeightFieldID g)
{
    return CxRGHeightFieldGetUpdateAdjacentTrianglesEnabled(asField(g)) ? 1 : 0;
}

void QocPrimitiveRGHeightFieldUpdateAdjacentTriangles(QocRGHeightFieldID g)
{
    CxRGHeightFieldComputeSinCos(asField(g));
}

void QocPrimitiveRGHeightFieldSetFlattenHeightFieldLimits(QocRGHeightFieldID g, bool b)
{
    CxRGHeightFieldSetFlattenHeightFieldLimits(asField(g), b);
}

int QocPrimitiveRGHeightFieldGetFlattenHeightFieldLimits(QocRGHeightFieldID g)
{
    return CxRGHeightFieldGetFlattenHeightFieldLimits(asField(g)) ? 1 : 0;
}

void QocRGHeightFieldPrimitivesRegisterInteractions()
{
    // The sphere's registration gives the sphere's type id first and the field's second, matching
    // its pair function, which takes model 1 as the sphere and model 2 as the field.
    QocSphereRGHeightFieldRegisterInteraction();
    QocBoxRGHeightFieldRegisterInteraction();
    QocCylinderRGHeightFieldRegisterInteraction();
    QocCapsuleRGHeightFieldRegisterInteraction();
    QocRGHeightFieldLineSegmentRegisterInteraction();
}

void QocPrimitiveRGHeightFieldRegisterDistance()
{
    QocSphereRGHeightFieldRegisterDistance();
    QocBoxRGHeightFieldRegisterDistance();
    QocCylinderRGHeightFieldRegisterDistance();
}
