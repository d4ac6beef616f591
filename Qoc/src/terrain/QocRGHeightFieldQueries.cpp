// The height field's options and local queries.

#include "QocRGHeightField.h"
#include "terrain/CxRGHeightField.h"

#include <float.h>
#include <math.h>

int gQocBoxRGHeightFieldContactBufferSize = 512;
int gQocSphereRGHeightFieldContactBufferSize = 128;
int gQocCylinderRGHeightFieldContactBufferSize = 400;
int gQocCapsuleRGHeightFieldContactBufferSize = 128;

namespace {

CxRGHeightField_* asField(QocRGHeightFieldID g) { return reinterpret_cast<CxRGHeightField_*>(g); }

// The cell under local (x, y) and the point's fractions across it; false outside the grid
// (edges included in the grid) or over a disabled cell.
bool cellAt(const CxRGHeightField_* f, QoReal x, QoReal y, int& i, int& j, QoReal& fx, QoReal& fy)
{
    if (f->m_xNbTiles < 1 || f->m_yNbTiles < 1)
        return false;
    const QoReal u = (x - f->m_x0) * f->m_InvXIncrement, v = (y - f->m_y0) * f->m_InvYIncrement;
    // Written so that a NaN coordinate is outside too.
    if (!(u >= 0.0 && u <= f->m_xNbTiles && v >= 0.0 && v <= f->m_yNbTiles))
        return false;
    i = u >= f->m_xNbTiles ? f->m_xNbTiles - 1 : (int)u;
    j = v >= f->m_yNbTiles ? f->m_yNbTiles - 1 : (int)v;
    fx = u - i;
    fy = v - j;
    return !CxRGHeightFieldGetCellDisabled(f, i, j);
}

void vertex(const CxRGHeightField_* f, int i, int j, QoReal out[3])
{
    out[0] = f->m_x0 + i * f->m_xIncrement;
    out[1] = f->m_y0 + j * f->m_yIncrement;
    out[2] = f->m_heightArray[i + j * f->m_xNbVertices];
}

// The height on the cell's triangle under the point, and that triangle's corners when asked.
QoReal heightOnCell(const CxRGHeightField_* f, int i, int j, QoReal fx, QoReal fy, QoReal* v0, QoReal* v1, QoReal* v2)
{
    const int n = f->m_xNbVertices;
    const QoReal* h = f->m_heightArray;
    const QoReal h10 = h[i + 1 + j * n], h01 = h[i + (j + 1) * n];
    QoReal z;
    if (fx + fy <= 1.0) {
        const QoReal h00 = h[i + j * n];
        z = h00 + fx * (h10 - h00) + fy * (h01 - h00);
        if (v0) {
            vertex(f, i, j, v0);
            vertex(f, i + 1, j, v1);
            vertex(f, i, j + 1, v2);
        }
    } else {
        const QoReal h11 = h[i + 1 + (j + 1) * n];
        z = h11 + (1.0 - fx) * (h01 - h11) + (1.0 - fy) * (h10 - h11);
        if (v0) {
            vertex(f, i + 1, j, v0);
            vertex(f, i + 1, j + 1, v1);
            vertex(f, i, j + 1, v2);
        }
    }
    return z;
}

} // namespace

void QocRGHeightFieldSetParameters(QocRGHeightFieldID g, QoReal* heightArray, bool* cellsDisabledArray,
                                   int xVertexCount, int yVertexCount, QoReal xIncrement, QoReal yIncrement, QoReal x0,
                                   QoReal y0, QoReal forceTriNormalTol, bool useExtendedBBox, QoReal surfThickness)
{
    CxRGHeightFieldSetParams(asField(g), heightArray, cellsDisabledArray, xVertexCount, yVertexCount, xIncrement,
                             yIncrement, x0, y0, forceTriNormalTol, useExtendedBBox, surfThickness);
}

void QocRGHeightFieldSetUseExtendedBoundingBox(QocRGHeightFieldID g, bool b)
{
    asField(g)->m_useExtendedBoundingBox = b;
}

int QocRGHeightFieldGetUseExtendedBoundingBox(QocRGHeightFieldID g)
{
    return asField(g)->m_useExtendedBoundingBox ? 1 : 0;
}

void QocRGHeightFieldSetSurfaceThickness(QocRGHeightFieldID g, QoReal t) { asField(g)->m_surfaceThickness = t; }

QoReal QocRGHeightFieldGetSurfaceThickness(QocRGHeightFieldID g) { return asField(g)->m_surfaceThickness; }

void QocRGHeightFieldSetOrigin(QocRGHeightFieldID g, QoReal x0, QoReal y0)
{
    asField(g)->m_x0 = x0;
    asField(g)->m_y0 = y0;
}

void QocRGHeightFieldSetForceTriangleNormalTolerance(QocRGHeightFieldID g, QoReal tol)
{
    if (tol >= 0.0 && tol <= 1.0)
        asField(g)->m_forceTriangleNormalTol = tol;
}

QoReal QocRGHeightFieldGetForceTriangleNormalTolerance(QocRGHeightFieldID g)
{
    return asField(g)->m_forceTriangleNormalTol;
}

void QocRGHeightFieldSetCellsDisabledArray(QocRGHeightFieldID g, bool* cells)
{
    asField(g)->m_cellsDisabledArray = cells;
}

bool QocRGHeightFieldFindIndicesOfInterest(QocRGHeightFieldID g, const QoReal* bounds, int* x0, int* x1, int* y0,
                                           int* y1)
{
    return CxRGHeightFieldFindIndicesOfInterest(asField(g), bounds, *x0, *x1, *y0, *y1);
}

void QocRGHeightFieldGetIndexRangeMinMaxHeight(QocRGHeightFieldID g, int x0, int x1, int y0, int y1, QoReal* minh,
                                               QoReal* maxh)
{
    const CxRGHeightField_* f = asField(g);
    // The cells' vertices: columns x0 to x1 and rows y0 to y1, kept inside the grid.
    const int i0 = x0 < 0 ? 0 : x0, j0 = y0 < 0 ? 0 : y0;
    const int i1 = x1 > f->m_xNbVertices - 1 ? f->m_xNbVertices - 1 : x1;
    const int j1 = y1 > f->m_yNbVertices - 1 ? f->m_yNbVertices - 1 : y1;
    QoReal lo = DBL_MAX, hi = -DBL_MAX;
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            const QoReal h = f->m_heightArray[i + j * f->m_xNbVertices];
            lo = fmin(lo, h);
            hi = fmax(hi, h);
        }
    *minh = lo;
    *maxh = hi;
}

int QocRGHeightFieldGetHeightAtLocal(QocRGHeightFieldID g, QoReal x, QoReal y, QoReal* outHeight)
{
    const CxRGHeightField_* f = asField(g);
    int i, j;
    QoReal fx, fy;
    if (!cellAt(f, x, y, i, j, fx, fy))
        return 0;
    *outHeight = heightOnCell(f, i, j, fx, fy, nullptr, nullptr, nullptr);
    return 1;
}

int QocRGHeightFieldGetHeightAndVerticesAtLocal(QocRGHeightFieldID g, QoReal x, QoReal y, QoReal* outHeight,
                                                QoReal v0[3], QoReal v1[3], QoReal v2[3])
{
    const CxRGHeightField_* f = asField(g);
    int i, j;
    QoReal fx, fy;
    if (!cellAt(f, x, y, i, j, fx, fy))
        return 0;
    *outHeight = heightOnCell(f, i, j, fx, fy, v0, v1, v2);
    return 1;
}

void QocPrimitiveRGHeightFieldSetUpdateAdjacentTrianglesEnabled(QocRGHeightFieldID g, bool b)
{
    asField(g)->m_updateAdjacentTriangles = b;
}

int QocPrimitiveRGHeightFieldGetUpdateAdjacentTrianglesEnabled(QocRGHeightFieldID g)
{
    return asField(g)->m_updateAdjacentTriangles ? 1 : 0;
}

void QocPrimitiveRGHeightFieldUpdateAdjacentTriangles(QocRGHeightFieldID) {}

void QocPrimitiveRGHeightFieldSetFlattenHeightFieldLimits(QocRGHeightFieldID g, bool b)
{
    asField(g)->m_flattenLimits = b;
}

int QocPrimitiveRGHeightFieldGetFlattenHeightFieldLimits(QocRGHeightFieldID g)
{
    return asField(g)->m_flattenLimits ? 1 : 0;
}
