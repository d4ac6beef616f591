#ifndef CX_RG_HEIGHT_FIELD_H
#define CX_RG_HEIGHT_FIELD_H

// The height field's record-level functions that the pair tests read cells through, and its
// type functions. Everything is in the field's local frame.

#include "QocRGHeightField.h"
#include "math/lsVec3.h"

/// "RGHeightField".
extern const char gCxRGHeightFieldTypeName[];

/// Grid vertex (i, j): (m_x0 + i·m_xIncrement, m_y0 + j·m_yIncrement, its height).
void CxRGHeightFieldGetVertex(const CxRGHeightField_* g, lsVec3& out, int i, int j);
/// Whether cell (i, j) is disabled; false without a disabled-cell array.
bool CxRGHeightFieldGetCellDisabled(const CxRGHeightField_* g, int i, int j);
/// The half-open cell window [ix0, ix1) × [iy0, iy1) that the local box (xmin, xmax, ymin, ymax)
/// overlaps; false when the box lies wholly outside the field.
bool CxRGHeightFieldFindIndicesOfInterest(const CxRGHeightField_* g, const QoReal* bounds, int& ix0, int& ix1, int& iy0,
                                          int& iy1);
/// The neighbour sine and cosine of each edge of triangle k (0 or 1) of cell (i, j). The field
/// keeps no per-triangle angles here, so every edge reads as between coplanar neighbours (sine 0,
/// cosine 1), except that, unless the limits are flattened, an edge on the field's border reads
/// as open (both −2).
void CxRGHeightFieldGetSinCos(const CxRGHeightField_* g, int i, int j, int k, QoReal sin[3], QoReal cos[3]);
/// Sets every parameter of the record, resets the bounding-box extension and recomputes the
/// stored minimum and maximum.
void CxRGHeightFieldSetParams(CxRGHeightField_* f, QoReal* heights, bool* disabled, int xNbVertices, int yNbVertices,
                              QoReal xIncrement, QoReal yIncrement, QoReal x0, QoReal y0, QoReal forceTriNormalTol,
                              bool useExtendedBBox, QoReal surfThickness);
/// Recomputes m_zMin and m_zMax over the enabled vertices.
void CxRGHeightFieldComputeMinMaxHeight(CxRGHeightField_* g);

// The type functions

void CxRGHeightFieldDestroy(QocGeometry* g);
void CxRGHeightFieldUpdateAABB(QocGeometry* g, const QoMatrix4 tm, QoReal bounds[6]);
void CxRGHeightFieldGetAABB(QocGeometry* g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                            QoReal bounds[6]);
void CxRGHeightFieldGetXYAABB(QocGeometry* g, const QoMatrix4 tm, QoReal bounds[4]);
void CxRGHeightFieldGetBSphere(QocGeometry* g, QoReal centre[3], QoReal* radius);
void CxRGHeightFieldMaximumPoint(QocGeometry* g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3]);
/// Identity frame, identity inertia, volume 1; returns 1.
QoI16 CxRGHeightFieldGetMassProperties(QocGeometry* g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);

#endif
