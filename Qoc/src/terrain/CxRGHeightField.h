#ifndef CX_RG_HEIGHT_FIELD_H
#define CX_RG_HEIGHT_FIELD_H

// The height field's record-level functions that the pair tests, the ray, the distance and the
// pyramid query read cells through, and its type functions. Everything is in the field's local
// frame unless a transform is passed.

#include "QocPathIntersect.h"
#include "QocRGHeightField.h"
#include "math/lsVec3.h"

/// "RGHeightField".
extern const char gCxRGHeightFieldTypeName[];
/// The registered type id, -1 until registration.
extern QoI16 gCxRGHeightFieldTypeId;

// ---------------------------------------------------------------------------
// Create, parameters, registration

/// A field over the borrowed arrays with tolerance 0, the extended box on and thickness 0;
/// registers the type when needed. Null when memory runs out.
QocGeometry* CxRGHeightFieldCreate(QoReal* heights, bool* disabledCells, const int& xNbVertices, const int& yNbVertices,
                                   const QoReal& xIncrement, const QoReal& yIncrement, const QoReal& x0,
                                   const QoReal& y0);
/// Sets every parameter of the record, resets the bounding-box extension, remakes (on a new cell
/// count) and recomputes the neighbour angles when they are kept, and recomputes the stored
/// minimum and maximum. Returns 1.
int CxRGHeightFieldSetParams(CxRGHeightField_* f, QoReal* heights, bool* disabled, int xNbVertices, int yNbVertices,
                             QoReal xIncrement, QoReal yIncrement, QoReal x0, QoReal y0, QoReal forceTriNormalTol,
                             bool useExtendedBBox, QoReal surfThickness);
/// Writes the vertex counts, increments, origin, tile counts, lengths, tolerance, extended flag
/// and thickness; the two array arguments are not written.
void CxRGHeightFieldGetParams(const CxRGHeightField_* f, QoReal* heights, bool* disabled, int& xNbVertices,
                              int& yNbVertices, QoReal& xIncrement, QoReal& yIncrement, QoReal& x0, QoReal& y0,
                              int& xNbTiles, int& yNbTiles, QoReal& xLength, QoReal& yLength, QoReal& forceTriNormalTol,
                              bool& useExtendedBBox, QoReal& surfThickness);
QoI16 CxRGHeightFieldGetTypeId();
/// Registers type 8 with its seven type functions (and, once, the term action that forgets the id).
void CxRGHeightFieldRegisterType();

// ---------------------------------------------------------------------------
// Cells, vertices and triangles

/// Grid vertex (i, j): (m_x0 + i·m_xIncrement, m_y0 + j·m_yIncrement, its height).
void CxRGHeightFieldGetVertex(const CxRGHeightField_* g, lsVec3& out, int i, int j);
/// The three vertices of triangle k (0 lower, 1 upper) of cell (i, j), in triangle order.
void CxRGHeightFieldGetTriangle(const CxRGHeightField_* g, int i, int j, int k, lsVec3 v[3]);
/// (v1 − v0) × (v2 − v1), normalised unless its length is exactly 0.
lsVec3 CxRGHeightFieldTriangleNormal(const lsVec3 v[3]);
/// The unit normal (P1 − P0) × (P2 − P1) of triangle k (0 lower, 1 upper) of cell (i, j); left
/// unnormalised when its length is exactly 0.
void CxRGHeightFieldGetNormal(const CxRGHeightField_* g, int i, int j, int k, QoReal normal[3]);
/// Whether cell (i, j) is disabled; false without a disabled-cell array.
bool CxRGHeightFieldGetCellDisabled(const CxRGHeightField_* g, int i, int j);
/// Whether every cell of the grid touching vertex (i, j) is disabled; false without an array.
bool CxRGHeightFieldGetVertexDisabled(const CxRGHeightField_* g, int i, int j);
/// 3t for triangle t = 2·(j·m_xNbTiles + i) + k: its first entry in the angle arrays.
int CxRGHeightFieldGetTriangleID(const CxRGHeightField_* g, int i, int j, int k);
/// The cell under local (x, y) and the point's fractions s, t across it. The far borders
/// (u = m_xLength, v = m_yLength) belong to the last cell with fraction 1. False outside the grid,
/// for a NaN coordinate, and over a disabled cell (i, j, s and t are then still written).
bool CxRGHeightFieldLocateCell(const CxRGHeightField_* g, QoReal x, QoReal y, int& i, int& j, QoReal& s, QoReal& t);
/// The same cell and fractions without the disabled check: false only outside the grid or for NaN.
bool CxRGHeightFieldCellUnder(const CxRGHeightField_* g, QoReal x, QoReal y, int& i, int& j, QoReal& s, QoReal& t);

// ---------------------------------------------------------------------------
// Neighbour angles and options

/// The neighbour sine and cosine of each edge of triangle k of cell (i, j): the kept arrays'
/// entries, or without them sine 0 and cosine 1, the border edges −2 unless flattened.
void CxRGHeightFieldGetSinCos(const CxRGHeightField_* g, int i, int j, int k, QoReal sin[3], QoReal cos[3]);
/// Makes the angle arrays when missing (border entries (−2, −2), or (0, 1) flattened) and
/// recomputes every interior edge's angles.
void CxRGHeightFieldComputeSinCos(CxRGHeightField_* g);
/// On: (re)computes the angles; off: frees the arrays.
void CxRGHeightFieldSetUpdateAdjacentTrianglesEnabled(CxRGHeightField_* g, bool enabled);
/// Whether the angle arrays are kept.
bool CxRGHeightFieldGetUpdateAdjacentTrianglesEnabled(const CxRGHeightField_* g);
/// Stores the option and, when it changes and the arrays exist, rewrites the border entries.
void CxRGHeightFieldSetFlattenHeightFieldLimits(CxRGHeightField_* g, bool enabled);
bool CxRGHeightFieldGetFlattenHeightFieldLimits(const CxRGHeightField_* g);

void CxRGHeightFieldSetUseExtendedBoundingBox(CxRGHeightField_* g, bool b);
bool CxRGHeightFieldGetUseExtendedBoundingBox(const CxRGHeightField_* g);
void CxRGHeightFieldSetSurfaceThickness(CxRGHeightField_* g, QoReal t);
QoReal CxRGHeightFieldGetSurfaceThickness(const CxRGHeightField_* g);
void CxRGHeightFieldSetCellsDisabledArray(CxRGHeightField_* g, bool* cells);
bool* CxRGHeightFieldGetCellsDisabledArray(const CxRGHeightField_* g);
/// Moves vertex (0, 0) to local (x0, y0); nothing else changes.
void CxRGHeightFieldSetOrigin(CxRGHeightField_* g, QoReal x0, QoReal y0);

// ---------------------------------------------------------------------------
// Windows, ranges and heights

/// One axis of a window: the cells [a0, a1) of the range [lo, hi] along an axis from origin with
/// the given length, inverse increment and tile count; false when the range misses it or is NaN.
bool CxRGHeightFieldWindowAxis(QoReal lo, QoReal hi, QoReal origin, QoReal length, QoReal inv, int tiles, int& a0,
                               int& a1);
/// The half-open cell window [ix0, ix1) × [iy0, iy1) that the local box (xmin, xmax, ymin, ymax)
/// overlaps; false when the box lies wholly outside the field, its bounds are NaN or the field
/// has no cell. Far or infinite bounds are clamped.
bool CxRGHeightFieldFindIndicesOfInterest(const CxRGHeightField_* g, const QoReal* bounds, int& ix0, int& ix1, int& iy0,
                                          int& iy1);
/// The window of the local sphere's square; false when the sphere lies above m_zMax.
bool CxRGHeightFieldFindIndicesOfInterest(const CxRGHeightField_* g, const QoReal centre[3], QoReal radius, int& ix0,
                                          int& ix1, int& iy0, int& iy1);
/// The lowest and highest height over the inclusive vertex ranges x0..x1, y0..y1 (kept inside
/// the grid); an empty range leaves ± the largest double.
void CxRGHeightFieldGetIndexRangeMinMaxHeight(const CxRGHeightField_* g, int x0, int x1, int y0, int y1, QoReal& minh,
                                              QoReal& maxh);
/// Recomputes m_zMin and m_zMax over the enabled vertices.
void CxRGHeightFieldComputeMinMaxHeight(CxRGHeightField_* g);
/// The surface height at local (x, y); false outside the grid or over a disabled cell.
bool CxRGHeightFieldGetHeightAtLocal(const CxRGHeightField_* g, QoReal x, QoReal y, QoReal& height);
/// The same and the containing triangle's first, second and third vertex.
bool CxRGHeightFieldGetHeightAndVerticesAtLocal(const CxRGHeightField_* g, QoReal x, QoReal y, QoReal& height,
                                                QoReal first[3], QoReal second[3], QoReal third[3]);

// ---------------------------------------------------------------------------
// The type functions. A field without an enabled vertex (m_zMin > m_zMax) has its bounds, sphere
// and maximum point made over a zero height range at height 0.

void CxRGHeightFieldDestroy(QocGeometry* g);
void CxRGHeightFieldUpdateAABB(QocGeometry* g, const QoMatrix4 tm, QoReal bounds[6]);
void CxRGHeightFieldGetAABB(QocGeometry* g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                            QoReal bounds[6]);
void CxRGHeightFieldGetXYAABB(QocGeometry* g, const QoMatrix4 tm, QoReal bounds[4]);
/// The local bounding sphere (the box with top m_zMax).
void CxRGHeightFieldGetBSphere(QocGeometry* g, QoReal centre[3], QoReal* radius);
/// The bounding sphere with its centre under tm: bounds = centre then radius.
void CxRGHeightFieldUpdateBSphere(QocGeometry* g, const QoMatrix4 tm, QoReal bounds[4]);
void CxRGHeightFieldMaximumPoint(QocGeometry* g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3]);
/// Identity frame, identity inertia, volume 1; returns 1.
QoI16 CxRGHeightFieldGetMassProperties(QocGeometry* g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// A world point is inside when the surface lies over it (height h) and h − thickness ≤ z ≤ h
/// (with the extended box: the box's bottom ≤ z ≤ h).
QoBool CxRGHeightFieldGetPointInVolume(QocGeometry* g, const QoMatrix4 tm, const QoReal point[3]);

#endif
