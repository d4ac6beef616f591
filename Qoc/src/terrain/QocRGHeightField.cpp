#include "QocRGHeightField.h"

#include "QoMemoryAPI.h"
#include "QocFramework.h"
#include "terrain/CxRGHeightField.h"

#include <float.h>
#include <math.h>
#include <string.h>

QoI16 gCxRGHeightFieldTypeId = -1;
const char gCxRGHeightFieldTypeName[] = "RGHeightField";

namespace {

CxRGHeightField_* asField(QocGeometry* g) { return reinterpret_cast<CxRGHeightField_*>(g); }

// A stopped framework forgets its registry, and the id with it.
void forgetTypeId() { gCxRGHeightFieldTypeId = -1; }

// The local box's low and high z: the extended box reaches half the field's larger side below
// the lowest height, otherwise the surface thickness does.
QoReal boxBottom(const CxRGHeightField_* f)
{
    if (f->m_useExtendedBoundingBox)
        return f->m_zMin - fmax(0.5 * f->m_xLength, 0.5 * f->m_yLength);
    return f->m_zMin - f->m_surfaceThickness;
}

} // namespace

void CxRGHeightFieldSetParams(CxRGHeightField_* f, QoReal* heights, bool* disabled, int xNbVertices, int yNbVertices,
                              QoReal xIncrement, QoReal yIncrement, QoReal x0, QoReal y0, QoReal forceTriNormalTol,
                              bool useExtendedBBox, QoReal surfThickness)
{
    f->m_heightArray = heights;
    f->m_cellsDisabledArray = disabled;
    f->m_xNbVertices = xNbVertices;
    f->m_yNbVertices = yNbVertices;
    f->m_xIncrement = xIncrement;
    f->m_yIncrement = yIncrement;
    f->m_x0 = x0;
    f->m_y0 = y0;
    f->m_forceTriangleNormalTol = forceTriNormalTol;
    f->m_useExtendedBoundingBox = useExtendedBBox;
    f->m_surfaceThickness = surfThickness;
    f->m_xNbTiles = xNbVertices - 1;
    f->m_yNbTiles = yNbVertices - 1;
    f->m_xLength = f->m_xNbTiles * xIncrement;
    f->m_yLength = f->m_yNbTiles * yIncrement;
    f->m_InvXIncrement = 1.0 / xIncrement;
    f->m_InvYIncrement = 1.0 / yIncrement;
    f->m_zMaxExtension = 0.0;
    CxRGHeightFieldComputeMinMaxHeight(f);
}

namespace {

// A vertex is disabled when every cell of the grid that touches it is.
bool vertexDisabled(const CxRGHeightField_* f, int i, int j)
{
    if (!f->m_cellsDisabledArray)
        return false;
    for (int dj = -1; dj <= 0; ++dj)
        for (int di = -1; di <= 0; ++di) {
            const int ci = i + di, cj = j + dj;
            if (ci < 0 || cj < 0 || ci >= f->m_xNbTiles || cj >= f->m_yNbTiles)
                continue;
            if (!CxRGHeightFieldGetCellDisabled(f, ci, cj))
                return false;
        }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Record-level functions

void CxRGHeightFieldGetVertex(const CxRGHeightField_* g, lsVec3& out, int i, int j)
{
    out.set(g->m_x0 + i * g->m_xIncrement, g->m_y0 + j * g->m_yIncrement, g->m_heightArray[i + j * g->m_xNbVertices]);
}

bool CxRGHeightFieldGetCellDisabled(const CxRGHeightField_* g, int i, int j)
{
    return g->m_cellsDisabledArray && g->m_cellsDisabledArray[i + j * g->m_xNbTiles];
}

bool CxRGHeightFieldFindIndicesOfInterest(const CxRGHeightField_* g, const QoReal* bounds, int& ix0, int& ix1, int& iy0,
                                          int& iy1)
{
    if (g->m_x0 > bounds[1] || bounds[0] > g->m_x0 + g->m_xLength || g->m_y0 > bounds[3] ||
        bounds[2] > g->m_y0 + g->m_yLength)
        return false;
    ix0 = (int)((bounds[0] - g->m_x0) * g->m_InvXIncrement);
    ix1 = (int)((bounds[1] - g->m_x0) * g->m_InvXIncrement) + 1;
    iy0 = (int)((bounds[2] - g->m_y0) * g->m_InvYIncrement);
    iy1 = (int)((bounds[3] - g->m_y0) * g->m_InvYIncrement) + 1;
    if (ix0 < 0)
        ix0 = 0;
    if (iy0 < 0)
        iy0 = 0;
    if (ix1 > g->m_xNbTiles)
        ix1 = g->m_xNbTiles;
    if (iy1 > g->m_yNbTiles)
        iy1 = g->m_yNbTiles;
    return true;
}

void CxRGHeightFieldGetSinCos(const CxRGHeightField_* g, int i, int j, int k, QoReal sin[3], QoReal cos[3])
{
    for (int e = 0; e < 3; ++e) {
        sin[e] = 0.0;
        cos[e] = 1.0;
    }
    if (g->m_flattenLimits)
        return;
    // Lower triangle: edge 0 on row 0's bottom side, edge 2 on column 0's left side. Upper
    // triangle: edge 1 on the last row's top side, edge 0 on the last column's right side.
    const bool open[3] = {k == 0 ? j == 0 : i == g->m_xNbTiles - 1, k == 1 && j == g->m_yNbTiles - 1, k == 0 && i == 0};
    for (int e = 0; e < 3; ++e)
        if (open[e])
            sin[e] = cos[e] = -2.0;
}

void CxRGHeightFieldComputeMinMaxHeight(CxRGHeightField_* g)
{
    g->m_zMin = DBL_MAX;
    g->m_zMax = -DBL_MAX;
    for (int j = 0; j < g->m_yNbVertices; ++j)
        for (int i = 0; i < g->m_xNbVertices; ++i) {
            if (vertexDisabled(g, i, j))
                continue;
            const QoReal h = g->m_heightArray[i + j * g->m_xNbVertices];
            g->m_zMin = fmin(g->m_zMin, h);
            g->m_zMax = fmax(g->m_zMax, h);
        }
}

// ---------------------------------------------------------------------------
// Type functions

void CxRGHeightFieldDestroy(QocGeometry* g)
{
    if (!g)
        return;
    CxRGHeightField_* f = asField(g);
    if (f->m_triangleSin)
        QoMemoryAPI.destroy(f->m_triangleSin);
    if (f->m_triangleCos)
        QoMemoryAPI.destroy(f->m_triangleCos);
    QoMemoryAPI.destroy(f);
}

void CxRGHeightFieldUpdateAABB(QocGeometry* g, const QoMatrix4 tm, QoReal bounds[6])
{
    const CxRGHeightField_* f = asField(g);
    const QoReal lo = boxBottom(f), hi = f->m_zMax + f->m_zMaxExtension;
    const QoReal c[3] = {f->m_x0 + 0.5 * f->m_xLength, f->m_y0 + 0.5 * f->m_yLength, 0.5 * (lo + hi)};
    const QoReal h[3] = {0.5 * f->m_xLength, 0.5 * f->m_yLength, 0.5 * (hi - lo)};
    for (int i = 0; i < 3; ++i) {
        const QoReal centre = c[0] * tm[0][i] + c[1] * tm[1][i] + c[2] * tm[2][i] + tm[3][i];
        const QoReal e = fabs(tm[0][i]) * h[0] + fabs(tm[1][i]) * h[1] + fabs(tm[2][i]) * h[2];
        bounds[2 * i] = centre - e;
        bounds[2 * i + 1] = centre + e;
    }
}

void CxRGHeightFieldGetAABB(QocGeometry* g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                            QoReal bounds[6])
{
    CxRGHeightFieldUpdateAABB(g, tm, bounds);
    QocConvertBounds(bounds, minCorner, maxCorner);
}

void CxRGHeightFieldGetXYAABB(QocGeometry* g, const QoMatrix4 tm, QoReal bounds[4])
{
    QoReal all[6];
    CxRGHeightFieldUpdateAABB(g, tm, all);
    memcpy(bounds, all, 4 * sizeof(QoReal));
}

void CxRGHeightFieldGetBSphere(QocGeometry* g, QoReal centre[3], QoReal* radius)
{
    const CxRGHeightField_* f = asField(g);
    const QoReal lo = boxBottom(f);
    centre[0] = f->m_x0 + 0.5 * f->m_xLength;
    centre[1] = f->m_y0 + 0.5 * f->m_yLength;
    centre[2] = 0.5 * (lo + f->m_zMax);
    const QoReal hx = 0.5 * f->m_xLength, hy = 0.5 * f->m_yLength, hz = 0.5 * (f->m_zMax - lo);
    *radius = sqrt(hx * hx + hy * hy + hz * hz);
}

void CxRGHeightFieldMaximumPoint(QocGeometry* g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3])
{
    const CxRGHeightField_* f = asField(g);
    // The support box reaches a fixed 100 below the lowest height when the extended box is on.
    const QoReal lo = f->m_useExtendedBoundingBox ? f->m_zMin - 100.0 : f->m_zMin - f->m_surfaceThickness;
    const QoReal range[3][2] = {{f->m_x0, f->m_x0 + f->m_xLength}, {f->m_y0, f->m_y0 + f->m_yLength}, {lo, f->m_zMax}};
    QoReal local[3];
    for (int a = 0; a < 3; ++a) {
        const QoReal n = tm[a][0] * direction[0] + tm[a][1] * direction[1] + tm[a][2] * direction[2];
        const QoReal mid = 0.5 * (range[a][0] + range[a][1]);
        local[a] = n > 0.0 ? range[a][1] : (n < 0.0 ? range[a][0] : mid);
    }
    for (int i = 0; i < 3; ++i)
        point[i] = local[0] * tm[0][i] + local[1] * tm[1][i] + local[2] * tm[2][i] + tm[3][i];
}

QoI16 CxRGHeightFieldGetMassProperties(QocGeometry*, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            relTM[i][j] = i == j ? 1.0 : 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inertia[i][j] = i == j ? 1.0 : 0.0;
    *volume = 1.0;
    return 1;
}

// ---------------------------------------------------------------------------
// The public interface

QoI16 QocRGHeightFieldGetTypeId() { return gCxRGHeightFieldTypeId; }

void QocRGHeightFieldRegisterType()
{
    const bool first = gCxRGHeightFieldTypeId == -1;
    gCxRGHeightFieldTypeId =
        QocGeometryRegisterType(kQocGeometryRGHeightField, gCxRGHeightFieldTypeName, CxRGHeightFieldDestroy,
                                CxRGHeightFieldGetAABB, CxRGHeightFieldGetXYAABB, CxRGHeightFieldGetBSphere,
                                CxRGHeightFieldMaximumPoint, CxRGHeightFieldGetMassProperties, nullptr);
    if (first)
        QocRegisterTermAction(forgetTypeId);
}

QocRGHeightFieldID QocRGHeightFieldCreate(QoReal* heightArray, bool* cellsDisabledArray, int xVertexCount,
                                          int yVertexCount, QoReal xIncrement, QoReal yIncrement, QoReal x0, QoReal y0)
{
    CxRGHeightField_* f = static_cast<CxRGHeightField_*>(QoMemoryAPI.create(sizeof(CxRGHeightField_)));
    if (!f) {
        return nullptr;
    }
    if (gCxRGHeightFieldTypeId == -1)
        QocRGHeightFieldRegisterType();
    QocGeometryInitObject(&f->m_g, kQocGeometryRGHeightField);
    f->m_triangleSin = nullptr;
    f->m_triangleCos = nullptr;
    f->m_xNbVertices = 0;
    f->m_yNbVertices = 0;
    f->m_flattenLimits = false;
    f->m_updateAdjacentTriangles = false;
    CxRGHeightFieldSetParams(f, heightArray, cellsDisabledArray, xVertexCount, yVertexCount, xIncrement, yIncrement, x0,
                             y0, 0.0, true, 0.0);
    return &f->m_g;
}

void QocRGHeightFieldGetParameters(QocRGHeightFieldID g, QoReal** heightArray, bool** cellsDisabledArray,
                                   int* xVertexCount, int* yVertexCount, QoReal* xIncrement, QoReal* yIncrement,
                                   QoReal* x0, QoReal* y0)
{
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

void QocRGHeightFieldComputeMinMaxHeight(QocRGHeightFieldID g) { CxRGHeightFieldComputeMinMaxHeight(asField(g)); }

void QocRGHeightFieldGetMinMaxHeight(QocRGHeightFieldID g, QoReal* minHeight, QoReal* maxHeight)
{
    *minHeight = asField(g)->m_zMin;
    *maxHeight = asField(g)->m_zMax;
}

void QocRGHeightFieldDestroy(QocRGHeightFieldID g) { CxRGHeightFieldDestroy(g); }

void QocRGHeightFieldPrimitivesRegisterInteractions() {}

void QocPrimitiveRGHeightFieldRegisterDistance() {}
