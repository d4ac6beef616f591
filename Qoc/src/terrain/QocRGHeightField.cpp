// The height-field record: creation, parameters, cells, windows, heights and the type functions.

#include "QocRGHeightField.h"

#include "QoMemoryAPI.h"
#include "QocFramework.h"
#include "math/lsTransform.h"
#include "terrain/CxRGHeightField.h"

#include <float.h>
#include <math.h>
#include <string.h>

// Stores a regular grid of heights as a geometry record and answers cell, height, bounds, support
// and containment queries on it. CxRGHeightFieldSetParams takes the arrays and sizes, derives the
// tile counts, lengths and inverse increments, and then refreshes the stored height range that the
// bounds rely on. Point queries first find a cell and fractions inside it, then evaluate the plane
// of one of its two triangles. Queries on the whole field work on a local box built from the
// height range and a bottom that depends on the extended-box flag. The type id is shared by all
// fields, and −1 means the type is not registered.
QoI16 gCxRGHeightFieldTypeId = -1;
const char gCxRGHeightFieldTypeName[] = "RGHeightField";

namespace {

// The cast needs m_g to stay the first member of the record: creation hands out &f->m_g, and
// CxRGHeightFieldDestroy frees the pointer that comes back through here.
CxRGHeightField_* asField(QocGeometry* g) { return reinterpret_cast<CxRGHeightField_*>(g); }

// A stopped framework forgets its registry, and the id with it.
void forgetTypeId() { gCxRGHeightFieldTypeId = -1; }

// The stored height range, or a zero range at height 0 for a field without an enabled vertex,
// whose stored range is inverted (largest double above its negation): the bounds stay finite.
void heightRange(const CxRGHeightField_* f, QoReal& lo, QoReal& hi)
{
    if (f->m_zMin > f->m_zMax) {
        lo = hi = 0.0;
        return;
    }
    lo = f->m_zMin;
    hi = f->m_zMax;
}

// The local box's low z: the extended box reaches half the field's larger side below the lowest
// height, otherwise the surface thickness does.
QoReal boxBottom(const CxRGHeightField_* f, QoReal zMin)
{
    // With lowest height 1 and a field of 8 by 6, the extended bottom is 1 − max(4, 3) = −3; the
    // surface thickness plays no part then.
    if (f->m_useExtendedBoundingBox)
        return zMin - fmax(0.5 * f->m_xLength, 0.5 * f->m_yLength);
    return zMin - f->m_surfaceThickness;
}

// Cells of a field with these vertex counts; counts below 2 give none.
int cellCount(int xNbVertices, int yNbVertices)
{
    return xNbVertices < 2 || yNbVertices < 2 ? 0 : (xNbVertices - 1) * (yNbVertices - 1);
}

// The height on the cell's triangle at fractions (s, t), and that triangle's vertices when asked.
QoReal heightOnCell(const CxRGHeightField_* f, int i, int j, QoReal s, QoReal t, QoReal* v0, QoReal* v1, QoReal* v2)
{
    const int n = f->m_xNbVertices;
    const QoReal* h = f->m_heightArray;
    const QoReal h10 = h[i + 1 + j * n], h01 = h[i + (j + 1) * n];
    // The cell is split along the diagonal from (i + 1, j) to (i, j + 1), where s + t = 1. Points
    // on the diagonal go to the lower triangle, and both formulas agree there. With h00 = 0, h10 =
    // 2, h01 = 4 and h11 = 10, s = t = 0.75 takes the upper one: −4 + 6 · 0.75 + 8 · 0.75 = 6.5.
    const int k = s + t <= 1.0 ? 0 : 1;
    QoReal z;
    if (k == 0) {
        const QoReal h00 = h[i + j * n];
        z = h00 + (h10 - h00) * s + (h01 - h00) * t;
    } else {
        const QoReal h11 = h[i + 1 + (j + 1) * n];
        z = h10 + h01 - h11 + (h11 - h01) * s + (h11 - h10) * t;
    }
    // Only v0 is tested, so the three vertex pointers must be given together or all be null.
    if (v0) {
        lsVec3 v[3];
        CxRGHeightFieldGetTriangle(f, i, j, k, v);
        QoReal* out[3] = {v0, v1, v2};
        for (int c = 0; c < 3; ++c)
            memcpy(out[c], v[c].ptr(), 3 * sizeof(QoReal));
    }
    return z;
}

} // namespace

// ---------------------------------------------------------------------------
// Create, parameters, registration

QocGeometry* CxRGHeightFieldCreate(QoReal* heights, bool* disabledCells, const int& xNbVertices, const int& yNbVertices,
                                   const QoReal& xIncrement, const QoReal& yIncrement, const QoReal& x0,
                                   const QoReal& y0)
{
    CxRGHeightField_* f = static_cast<CxRGHeightField_*>(QoMemoryAPI.create(sizeof(CxRGHeightField_)));
    if (!f)
        return nullptr;
    // Registers the type on first use, so a field can be created without a registration call
    // beforehand.
    if (gCxRGHeightFieldTypeId == -1)
        CxRGHeightFieldRegisterType();
    QocGeometryInitObject(&f->m_g, kQocGeometryRGHeightField);
    // CxRGHeightFieldSetParams reads m_triangleCos and the previous vertex counts before it
    // replaces them, so they need defined values first. A null array skips the sine and cosine
    // step, and zero counts stand for no earlier cells.
    f->m_triangleSin = nullptr;
    f->m_triangleCos = nullptr;
    f->m_xNbVertices = 0;
    f->m_yNbVertices = 0;
    f->m_flattenLimits = false;
    // A new field starts with no forced normal tolerance, the extended box on and a surface
    // thickness of 0.
    CxRGHeightFieldSetParams(f, heights, disabledCells, xNbVertices, yNbVertices, xIncrement, yIncrement, x0, y0, 0.0,
                             true, 0.0);
    return &f->m_g;
}

int CxRGHeightFieldSetParams(CxRGHeightField_* f, QoReal* heights, bool* disabled, int xNbVertices, int yNbVertices,
                             QoReal xIncrement, QoReal yIncrement, QoReal x0, QoReal y0, QoReal forceTriNormalTol,
                             bool useExtendedBBox, QoReal surfThickness)
{
    // Taken before the counts are overwritten, since it decides below whether the per-triangle
    // arrays still fit.
    const int oldCells = cellCount(f->m_xNbVertices, f->m_yNbVertices);
    // Both arrays are kept by pointer, not copied, so they must outlive the field or be replaced
    // before they go away.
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
    // Lengths and inverses are derived once here, so a changed count or increment has to come
    // through this function. Five x vertices at increment 2 give 4 tiles, length 8 and inverse
    // 0.5. An increment must not be zero, because its inverse scales the coordinates in the cell
    // lookups.
    f->m_xNbTiles = xNbVertices - 1;
    f->m_yNbTiles = yNbVertices - 1;
    f->m_xLength = f->m_xNbTiles * xIncrement;
    f->m_yLength = f->m_yNbTiles * yIncrement;
    f->m_InvXIncrement = 1.0 / xIncrement;
    f->m_InvYIncrement = 1.0 / yIncrement;
    f->m_zMaxExtension = 0.0;
    if (f->m_triangleCos) {
        // Arrays of another cell count are made anew (border entries included).
        if (cellCount(xNbVertices, yNbVertices) != oldCells)
            CxRGHeightFieldSetUpdateAdjacentTrianglesEnabled(f, false);
        CxRGHeightFieldComputeSinCos(f);
    }
    // Has to follow the assignments above: it reads the new heights, counts, tile counts and
    // disabled cells.
    CxRGHeightFieldComputeMinMaxHeight(f);
    return 1;
}

void CxRGHeightFieldGetParams(const CxRGHeightField_* f, QoReal*, bool*, int& xNbVertices, int& yNbVertices,
                              QoReal& xIncrement, QoReal& yIncrement, QoReal& x0, QoReal& y0, int& xNbTiles,
                              int& yNbTiles, QoReal& xLength, QoReal& yLength, QoReal& forceTriNormalTol,
                              bool& useExtendedBBox, QoReal& surfThickness)
{
    // The two array arguments are unnamed and never written, so a caller gets sizes and settings
    // here but neither array.
    xNbVertices = f->m_xNbVertices;
    yNbVertices = f->m_yNbVertices;
    xIncrement = f->m_xIncrement;
    yIncrement = f->m_yIncrement;
    x0 = f->m_x0;
    y0 = f->m_y0;
    xNbTiles = f->m_xNbTiles;
    yNbTiles = f->m_yNbTiles;
    xLength = f->m_xLength;
    yLength = f->m_yLength;
    forceTriNormalTol = f->m_forceTriangleNormalTol;
    useExtendedBBox = f->m_useExtendedBoundingBox;
    surfThickness = f->m_surfaceThickness;
}

QoI16 CxRGHeightFieldGetTypeId() { return gCxRGHeightFieldTypeId; }

void CxRGHeightFieldRegisterType()
{
    // Read before the id is overwritten. A repeated call with a valid id registers the type again
    // but does not add a second termination action; after forgetTypeId has reset the id, the next
    // call adds it anew.
    const bool first = gCxRGHeightFieldTypeId == -1;
    gCxRGHeightFieldTypeId = QocGeometryRegisterType(
        kQocGeometryRGHeightField, gCxRGHeightFieldTypeName, CxRGHeightFieldDestroy, CxRGHeightFieldGetAABB,
        CxRGHeightFieldGetXYAABB, CxRGHeightFieldGetBSphere, CxRGHeightFieldMaximumPoint,
        CxRGHeightFieldGetMassProperties, CxRGHeightFieldGetPointInVolume);
    if (first)
        QocRegisterTermAction(forgetTypeId);
}

// ---------------------------------------------------------------------------
// Cells, vertices and triangles

void CxRGHeightFieldGetVertex(const CxRGHeightField_* g, lsVec3& out, int i, int j)
{
    // Heights are stored row by row with x running fastest, xNbVertices to a row. The indices are
    // not checked, so i and j must name an existing vertex.
    out.set(g->m_x0 + i * g->m_xIncrement, g->m_y0 + j * g->m_yIncrement, g->m_heightArray[i + j * g->m_xNbVertices]);
}

void CxRGHeightFieldGetTriangle(const CxRGHeightField_* g, int i, int j, int k, lsVec3 v[3])
{
    // The lower triangle is (i, j), (i + 1, j), (i, j + 1) and the upper one (i + 1, j), (i + 1, j
    // + 1), (i, j + 1). With positive increments both wind counter-clockwise seen from above,
    // which makes their normals point up. The vertex order matters to callers: the capsule test
    // picks vertex (i + 1, j) by its position in the array.
    if (k == 0) {
        CxRGHeightFieldGetVertex(g, v[0], i, j);
        CxRGHeightFieldGetVertex(g, v[1], i + 1, j);
    } else {
        CxRGHeightFieldGetVertex(g, v[0], i + 1, j);
        CxRGHeightFieldGetVertex(g, v[1], i + 1, j + 1);
    }
    CxRGHeightFieldGetVertex(g, v[2], i, j + 1);
}

lsVec3 CxRGHeightFieldTriangleNormal(const lsVec3 v[3])
{
    // The cross product of two successive edges follows the winding: a flat cell of 2 by 3 gives
    // (0, 0, 6), normalised to (0, 0, 1).
    lsVec3 n = (v[1] - v[0]).cross(v[2] - v[1]);
    n.normalize();
    return n;
}

void CxRGHeightFieldGetNormal(const CxRGHeightField_* g, int i, int j, int k, QoReal normal[3])
{
    lsVec3 v[3];
    CxRGHeightFieldGetTriangle(g, i, j, k, v);
    const lsVec3 n = CxRGHeightFieldTriangleNormal(v);
    memcpy(normal, n.ptr(), 3 * sizeof(QoReal));
}

bool CxRGHeightFieldGetCellDisabled(const CxRGHeightField_* g, int i, int j)
{
    // A null array means that every cell is enabled. The flags have one entry per cell, so a row
    // is xNbTiles long, one less than a row of heights.
    return g->m_cellsDisabledArray && g->m_cellsDisabledArray[i + j * g->m_xNbTiles];
}

bool CxRGHeightFieldGetVertexDisabled(const CxRGHeightField_* g, int i, int j)
{
    if (!g->m_cellsDisabledArray)
        return false;
    // Up to four cells share a vertex, and one enabled cell among them keeps it enabled. Border
    // vertices have fewer neighbours: vertex (0, 0) depends on cell (0, 0) alone.
    for (int dj = -1; dj <= 0; ++dj)
        for (int di = -1; di <= 0; ++di) {
            const int ci = i + di, cj = j + dj;
            if (ci < 0 || cj < 0 || ci >= g->m_xNbTiles || cj >= g->m_yNbTiles)
                continue;
            if (!CxRGHeightFieldGetCellDisabled(g, ci, cj))
                return false;
        }
    return true;
}

int CxRGHeightFieldGetTriangleID(const CxRGHeightField_* g, int i, int j, int k)
{
    // Triangles are numbered two to a cell, row by row, and their ids lie three apart. On a field
    // 4 tiles wide, cell (1, 2) with k = 1 gives (16 + 2 + 1) · 3 = 57.
    return (j * 2 * g->m_xNbTiles + 2 * i + k) * 3;
}

bool CxRGHeightFieldLocateCell(const CxRGHeightField_* g, QoReal x, QoReal y, int& i, int& j, QoReal& s, QoReal& t)
{
    // On a disabled cell the result is false although the indices and fractions have already been
    // written, so they mean something to the caller only on true.
    return CxRGHeightFieldCellUnder(g, x, y, i, j, s, t) && !CxRGHeightFieldGetCellDisabled(g, i, j);
}

bool CxRGHeightFieldCellUnder(const CxRGHeightField_* g, QoReal x, QoReal y, int& i, int& j, QoReal& s, QoReal& t)
{
    if (g->m_xNbTiles < 1 || g->m_yNbTiles < 1)
        return false;
    // Converts the position to cell units; the disabled flags are not looked at here.
    const QoReal u = (x - g->m_x0) * g->m_InvXIncrement, v = (y - g->m_y0) * g->m_InvYIncrement;
    // Written so that a NaN coordinate is outside too.
    if (!(u >= 0.0 && u <= g->m_xNbTiles && v >= 0.0 && v <= g->m_yNbTiles))
        return false;
    // A point on the far edge belongs to the last cell rather than to one past it: u = 4 on 4
    // tiles gives i = 3 and s = 1. Elsewhere the cast rounds down, because u is not negative at
    // this point.
    i = u >= g->m_xNbTiles ? g->m_xNbTiles - 1 : (int)u;
    j = v >= g->m_yNbTiles ? g->m_yNbTiles - 1 : (int)v;
    s = u - i;
    t = v - j;
    return true;
}

// ---------------------------------------------------------------------------
// Plain field access

void CxRGHeightFieldSetUseExtendedBoundingBox(CxRGHeightField_* g, bool b) { g->m_useExtendedBoundingBox = b; }
bool CxRGHeightFieldGetUseExtendedBoundingBox(const CxRGHeightField_* g) { return g->m_useExtendedBoundingBox; }
void CxRGHeightFieldSetSurfaceThickness(CxRGHeightField_* g, QoReal t) { g->m_surfaceThickness = t; }
QoReal CxRGHeightFieldGetSurfaceThickness(const CxRGHeightField_* g) { return g->m_surfaceThickness; }
// Swapping the flags leaves the stored height range as it was; CxRGHeightFieldComputeMinMaxHeight
// brings it up to date.
void CxRGHeightFieldSetCellsDisabledArray(CxRGHeightField_* g, bool* cells) { g->m_cellsDisabledArray = cells; }
bool* CxRGHeightFieldGetCellsDisabledArray(const CxRGHeightField_* g) { return g->m_cellsDisabledArray; }

void CxRGHeightFieldSetOrigin(CxRGHeightField_* g, QoReal x0, QoReal y0)
{
    // Moving the origin needs no other update, since the lengths, inverses and height range do not
    // depend on it.
    g->m_x0 = x0;
    g->m_y0 = y0;
}

// ---------------------------------------------------------------------------
// Windows, ranges and heights

// One axis of a cell window. The fractional cell indices are clamped to [−1, tiles] in floating
// point before they become ints, so that far or infinite bounds stay defined; NaN gives none.
bool CxRGHeightFieldWindowAxis(QoReal lo, QoReal hi, QoReal origin, QoReal length, QoReal inv, int tiles, int& a0,
                               int& a1)
{
    if (tiles < 1 || origin > hi || lo > origin + length)
        return false;
    QoReal f0 = (lo - origin) * inv, f1 = (hi - origin) * inv;
    // NaN bounds get past the range test above, because comparisons with NaN are false, and have
    // to be caught before the casts.
    if (isnan(f0) || isnan(f1))
        return false;
    f0 = fmin(fmax(f0, -1.0), (QoReal)tiles);
    f1 = fmin(fmax(f1, -1.0), (QoReal)tiles);
    // The upper index is one past the last cell reached, which is also that cell's far vertex. A
    // span of 1.2 to 2.7 on 4 tiles gives 1 and 3, so cells 1 and 2; a start of −0.5 becomes 0.
    const int i0 = (int)f0, i1 = (int)f1 + 1;
    a0 = i0 < 0 ? 0 : i0;
    a1 = i1 > tiles ? tiles : i1;
    return true;
}

bool CxRGHeightFieldFindIndicesOfInterest(const CxRGHeightField_* g, const QoReal* bounds, int& ix0, int& ix1, int& iy0,
                                          int& iy1)
{
    // Results go to locals first, so the caller's indices stay untouched unless both axes overlap
    // the field. The bounds are ordered x low, x high, y low, y high.
    int a0, a1, b0, b1;
    if (!CxRGHeightFieldWindowAxis(bounds[0], bounds[1], g->m_x0, g->m_xLength, g->m_InvXIncrement, g->m_xNbTiles, a0,
                                   a1) ||
        !CxRGHeightFieldWindowAxis(bounds[2], bounds[3], g->m_y0, g->m_yLength, g->m_InvYIncrement, g->m_yNbTiles, b0,
                                   b1))
        return false;
    ix0 = a0;
    ix1 = a1;
    iy0 = b0;
    iy1 = b1;
    return true;
}

bool CxRGHeightFieldFindIndicesOfInterest(const CxRGHeightField_* g, const QoReal centre[3], QoReal radius, int& ix0,
                                          int& ix1, int& iy0, int& iy1)
{
    // The centre is in the field's own frame. Only a sphere wholly above the highest enabled
    // vertex is rejected by height; one below the surface still gets its window, so sunk shapes
    // are not lost.
    if (centre[2] - radius > g->m_zMax)
        return false;
    const QoReal bounds[4] = {centre[0] - radius, centre[0] + radius, centre[1] - radius, centre[1] + radius};
    return CxRGHeightFieldFindIndicesOfInterest(g, bounds, ix0, ix1, iy0, iy1);
}

void CxRGHeightFieldGetIndexRangeMinMaxHeight(const CxRGHeightField_* g, int x0, int x1, int y0, int y1, QoReal& minh,
                                              QoReal& maxh)
{
    // The limits are vertex indices, both ends included, clamped to the grid. Vertices of disabled
    // cells count here, unlike in the stored range. An empty range comes back inverted, with minh
    // at DBL_MAX and maxh at −DBL_MAX.
    const int i0 = x0 < 0 ? 0 : x0, j0 = y0 < 0 ? 0 : y0;
    const int i1 = x1 > g->m_xNbVertices - 1 ? g->m_xNbVertices - 1 : x1;
    const int j1 = y1 > g->m_yNbVertices - 1 ? g->m_yNbVertices - 1 : y1;
    QoReal lo = DBL_MAX, hi = -DBL_MAX;
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            const QoReal h = g->m_heightArray[i + j * g->m_xNbVertices];
            lo = fmin(lo, h);
            hi = fmax(hi, h);
        }
    minh = lo;
    maxh = hi;
}

void CxRGHeightFieldComputeMinMaxHeight(CxRGHeightField_* g)
{
    // The range starts inverted and stays so when no vertex is enabled, which is the state
    // heightRange recognises. fmin and fmax also pass over a NaN height.
    g->m_zMin = DBL_MAX;
    g->m_zMax = -DBL_MAX;
    for (int j = 0; j < g->m_yNbVertices; ++j)
        for (int i = 0; i < g->m_xNbVertices; ++i) {
            if (CxRGHeightFieldGetVertexDisabled(g, i, j))
                continue;
            const QoReal h = g->m_heightArray[i + j * g->m_xNbVertices];
            g->m_zMin = fmin(g->m_zMin, h);
            g->m_zMax = fmax(g->m_zMax, h);
        }
}

bool CxRGHeightFieldGetHeightAtLocal(const CxRGHeightField_* g, QoReal x, QoReal y, QoReal& height)
{
    int i, j;
    QoReal s, t;
    // Outside the field or on a disabled cell the height is left unwritten.
    if (!CxRGHeightFieldLocateCell(g, x, y, i, j, s, t))
        return false;
    height = heightOnCell(g, i, j, s, t, nullptr, nullptr, nullptr);
    return true;
}

bool CxRGHeightFieldGetHeightAndVerticesAtLocal(const CxRGHeightField_* g, QoReal x, QoReal y, QoReal& height,
                                                QoReal first[3], QoReal second[3], QoReal third[3])
{
    int i, j;
    QoReal s, t;
    if (!CxRGHeightFieldLocateCell(g, x, y, i, j, s, t))
        return false;
    height = heightOnCell(g, i, j, s, t, first, second, third);
    return true;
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
    // The heights and the disabled flags are not released here; they remain with whoever supplied
    // them.
    QoMemoryAPI.destroy(f);
}

void CxRGHeightFieldUpdateAABB(QocGeometry* g, const QoMatrix4 tm, QoReal bounds[6])
{
    const CxRGHeightField_* f = asField(g);
    QoReal zMin, zMax;
    heightRange(f, zMin, zMax);
    // m_zMaxExtension raises the top of this box only; the bounding sphere and the support point
    // use the plain highest height.
    const QoReal lo = boxBottom(f, zMin), hi = zMax + f->m_zMaxExtension;
    const QoReal c[3] = {f->m_x0 + 0.5 * f->m_xLength, f->m_y0 + 0.5 * f->m_yLength, 0.5 * (lo + hi)};
    const QoReal h[3] = {0.5 * f->m_xLength, 0.5 * f->m_yLength, 0.5 * (hi - lo)};
    for (int i = 0; i < 3; ++i) {
        // The rows of tm are the field's axes in world coordinates and row 3 is the translation.
        // The half extents are projected through absolute values, so the result encloses the
        // rotated box: half sizes 4 and 3 turned a quarter about z become 3 and 4.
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
    // The bounds are stored as low and high pairs per axis, so the first four are the x and y
    // ranges.
    memcpy(bounds, all, 4 * sizeof(QoReal));
}

void CxRGHeightFieldGetBSphere(QocGeometry* g, QoReal centre[3], QoReal* radius)
{
    const CxRGHeightField_* f = asField(g);
    QoReal zMin, zMax;
    heightRange(f, zMin, zMax);
    const QoReal lo = boxBottom(f, zMin);
    centre[0] = f->m_x0 + 0.5 * f->m_xLength;
    centre[1] = f->m_y0 + 0.5 * f->m_yLength;
    centre[2] = 0.5 * (lo + zMax);
    // The radius is half the diagonal of the local box. An 8 by 6 field from −4 to 20 has half
    // sizes 4, 3 and 12, giving 13.
    const QoReal hx = 0.5 * f->m_xLength, hy = 0.5 * f->m_yLength, hz = 0.5 * (zMax - lo);
    *radius = sqrt(hx * hx + hy * hy + hz * hz);
}

void CxRGHeightFieldUpdateBSphere(QocGeometry* g, const QoMatrix4 tm, QoReal bounds[4])
{
    QoReal local[3];
    // The radius goes straight into its slot and is not scaled, so tm has to be a rigid transform
    // for the sphere to fit.
    CxRGHeightFieldGetBSphere(g, local, &bounds[3]);
    const lsVec3 c = lsTransformFrom(tm).transform(lsVec3(local));
    memcpy(bounds, c.ptr(), 3 * sizeof(QoReal));
}

void CxRGHeightFieldMaximumPoint(QocGeometry* g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3])
{
    const CxRGHeightField_* f = asField(g);
    QoReal zMin, zMax;
    heightRange(f, zMin, zMax);
    // The support box reaches a fixed 100 below the lowest height when the extended box is on.
    const QoReal lo = f->m_useExtendedBoundingBox ? zMin - 100.0 : zMin - f->m_surfaceThickness;
    const QoReal range[3][2] = {{f->m_x0, f->m_x0 + f->m_xLength}, {f->m_y0, f->m_y0 + f->m_yLength}, {lo, zMax}};
    QoReal local[3];
    for (int a = 0; a < 3; ++a) {
        // The component of the direction along the field's own axis a, whose sign picks a side of
        // the box. A zero component picks the middle, so direction (1, 0, 0) on an unrotated field
        // gives the centre of the far x face. The point belongs to the box and need not lie on the
        // surface.
        const QoReal n = tm[a][0] * direction[0] + tm[a][1] * direction[1] + tm[a][2] * direction[2];
        const QoReal mid = 0.5 * (range[a][0] + range[a][1]);
        local[a] = n > 0.0 ? range[a][1] : (n < 0.0 ? range[a][0] : mid);
    }
    for (int i = 0; i < 3; ++i)
        point[i] = local[0] * tm[0][i] + local[1] * tm[1][i] + local[2] * tm[2][i] + tm[3][i];
}

QoI16 CxRGHeightFieldGetMassProperties(QocGeometry*, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    // The results are constants that do not depend on the field: an identity frame, identity
    // inertia and volume 1.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            relTM[i][j] = i == j ? 1.0 : 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inertia[i][j] = i == j ? 1.0 : 0.0;
    *volume = 1.0;
    return 1;
}

QoBool CxRGHeightFieldGetPointInVolume(QocGeometry* g, const QoMatrix4 tm, const QoReal point[3])
{
    const CxRGHeightField_* f = asField(g);
    const lsVec3 p = lsTransformFrom(tm).inverseTransform(lsVec3(point));
    QoReal h;
    // Written so that a NaN height counts as outside. Points beside the field or over a disabled
    // cell are outside at any depth.
    if (!CxRGHeightFieldGetHeightAtLocal(f, p[0], p[1], h) || !(p[2] <= h))
        return 0;
    QoReal zMin, zMax;
    heightRange(f, zMin, zMax);
    // With the extended box on, the volume has one flat floor for the whole field; otherwise its
    // floor follows the surface. At height 5 with thickness 0.5 a point is inside from 4.5 to 5,
    // and with thickness 0 only exactly on the surface.
    const QoReal bottom = f->m_useExtendedBoundingBox ? boxBottom(f, zMin) : h - f->m_surfaceThickness;
    return p[2] >= bottom ? 1 : 0;
}
