#ifndef QOC_RG_HEIGHT_FIELD_H
#define QOC_RG_HEIGHT_FIELD_H

#include "QocExport.h"
QOC_API_BEGIN

/// The regular-grid height field geometry (type 8) over caller-owned arrays: vertex (i, j) lies
/// at (x0 + i·xIncrement, y0 + j·yIncrement, heights[i + j·xVertexCount]) in the field's frame.
/// The height and disabled-cell arrays are borrowed: they must outlive the field.

#include "QocGeometry.h"

#include <atomic>

/// The height-field record. Cell (i, j) is split along its diagonal from vertex (i+1, j) to
/// vertex (i, j+1) into triangle 0, vertices (i, j), (i+1, j), (i, j+1), and triangle 1, vertices
/// (i+1, j), (i+1, j+1), (i, j+1); triangle k of the cell has index 2·(j·m_xNbTiles + i) + k.
struct CxRGHeightField_ {
    QocGeometry m_g;                 ///< header: type id 8, skin 0
    QoReal* m_heightArray;           ///< borrowed heights, x fastest
    bool* m_cellsDisabledArray;      ///< borrowed flag per cell (i + j·m_xNbTiles); null: all enabled
    int m_xNbVertices;               ///< vertex count along x
    int m_yNbVertices;               ///< vertex count along y
    QoReal m_xIncrement;             ///< cell size along x
    QoReal m_yIncrement;             ///< cell size along y
    QoReal m_x0;                     ///< local x of vertex (0, 0)
    QoReal m_y0;                     ///< local y of vertex (0, 0)
    int m_xNbTiles;                  ///< cells along x: m_xNbVertices − 1
    int m_yNbTiles;                  ///< cells along y: m_yNbVertices − 1
    QoReal m_xLength;                ///< m_xNbTiles·m_xIncrement
    QoReal m_yLength;                ///< m_yNbTiles·m_yIncrement
    QoReal m_InvXIncrement;          ///< 1 / m_xIncrement
    QoReal m_InvYIncrement;          ///< 1 / m_yIncrement
    QoReal m_zMin;                   ///< lowest height of an enabled vertex
    QoReal m_zMax;                   ///< highest height of an enabled vertex
    QoReal m_forceTriangleNormalTol; ///< stored, 0 at creation
    bool m_useExtendedBoundingBox;   ///< the box reaches far below m_zMin (solid terrain); on at creation
    QoReal m_surfaceThickness;       ///< depth of the box below m_zMin without the extended box
    QoReal m_zMaxExtension;          ///< added on top of m_zMax in the box
    QoReal* m_triangleSin;           ///< per-edge neighbour sines, 3 per triangle; null: none kept
    QoReal* m_triangleCos;           ///< per-edge neighbour cosines, as m_triangleSin
    bool m_flattenLimits;            ///< the border edges count as flat
};
typedef QocGeometry* QocRGHeightFieldID;

/// A height field over the borrowed arrays; null when memory runs out.
QocRGHeightFieldID QocRGHeightFieldCreate(QoReal* heightArray, bool* cellsDisabledArray, int xVertexCount,
                                          int yVertexCount, QoReal xIncrement, QoReal yIncrement, QoReal x0, QoReal y0);
/// Writes the field's arrays, vertex counts, spacings and origin.
void QocRGHeightFieldGetParameters(QocRGHeightFieldID g, QoReal** heightArray, bool** cellsDisabledArray,
                                   int* xVertexCount, int* yVertexCount, QoReal* xIncrement, QoReal* yIncrement,
                                   QoReal* x0, QoReal* y0);
/// Frees the record (never the borrowed arrays); null is ignored.
void QocRGHeightFieldDestroy(QocRGHeightFieldID g);

/// The height-field type id: 8 once registered, -1 before.
QoI16 QocRGHeightFieldGetTypeId();
/// Registers the height-field type (id 8, "RGHeightField") with its bounds, bounding-sphere,
/// support-point, mass-property and destroy functions. A field's creation registers it too.
void QocRGHeightFieldRegisterType();
/// Recomputes the lowest and highest height over the enabled vertices (a field without one
/// keeps the largest real as minimum and its negation as maximum).
void QocRGHeightFieldComputeMinMaxHeight(QocRGHeightFieldID g);
/// The stored lowest and highest height.
void QocRGHeightFieldGetMinMaxHeight(QocRGHeightFieldID g, QoReal* minHeight, QoReal* maxHeight);

/// Registers the field's contacts with spheres, boxes, cylinders and capsules, then its ray.
void QocRGHeightFieldPrimitivesRegisterInteractions();
/// Registers the approximate distances of a sphere, a box and a cylinder to a field.
void QocPrimitiveRGHeightFieldRegisterDistance();

// ---------------------------------------------------------------------------
// Parameters, options and queries

/// Resets every parameter of an existing field over the borrowed arrays (the bounding-box
/// extension back to 0, the stored minimum and maximum recomputed).
void QocRGHeightFieldSetParameters(QocRGHeightFieldID g, QoReal* heightArray, bool* cellsDisabledArray,
                                   int xVertexCount, int yVertexCount, QoReal xIncrement, QoReal yIncrement, QoReal x0,
                                   QoReal y0, QoReal forceTriNormalTol, bool useExtendedBBox, QoReal surfThickness);
/// Lends another height array of the same size; recomputes the neighbour angles when they are
/// kept, not the stored minimum and maximum.
void QocRGHeightFieldSetHeightArray(QocRGHeightFieldID g, QoReal* heightArray);
QoReal* QocRGHeightFieldGetHeightArray(QocRGHeightFieldID g);
/// Stores the lowest and highest height as given.
void QocRGHeightFieldSetMinMaxHeight(QocRGHeightFieldID g, QoReal minHeight, QoReal maxHeight);
/// Whether the field's bounding box reaches far below its lowest height (solid terrain).
void QocRGHeightFieldSetUseExtendedBoundingBox(QocRGHeightFieldID g, bool b);
int QocRGHeightFieldGetUseExtendedBoundingBox(QocRGHeightFieldID g);
/// Depth of the bounding box below the lowest height without the extended box.
void QocRGHeightFieldSetSurfaceThickness(QocRGHeightFieldID g, QoReal t);
QoReal QocRGHeightFieldGetSurfaceThickness(QocRGHeightFieldID g);
/// Moves vertex (0, 0) to local (x0, y0).
void QocRGHeightFieldSetOrigin(QocRGHeightFieldID g, QoReal x0, QoReal y0);
/// Stores the triangle-normal tolerance only when it lies in 0 to 1.
void QocRGHeightFieldSetForceTriangleNormalTolerance(QocRGHeightFieldID g, QoReal tol);
QoReal QocRGHeightFieldGetForceTriangleNormalTolerance(QocRGHeightFieldID g);
/// Lends a disabled-cell array (one flag per cell, row by row; null: all enabled).
void QocRGHeightFieldSetCellsDisabledArray(QocRGHeightFieldID g, bool* cells);
bool* QocRGHeightFieldGetCellsDisabledArray(QocRGHeightFieldID g);
/// The half-open cell window [x0, x1) × [y0, y1) that the local bounds (xmin, xmax, ymin, ymax)
/// overlap; false when they lie wholly outside the field.
bool QocRGHeightFieldFindIndicesOfInterest(QocRGHeightFieldID g, const QoReal* bounds, int* x0, int* x1, int* y0,
                                           int* y1);
/// Lowest and highest height of the vertices of the cells in the window [x0, x1) × [y0, y1).
void QocRGHeightFieldGetIndexRangeMinMaxHeight(QocRGHeightFieldID g, int x0, int x1, int y0, int y1, QoReal* minh,
                                               QoReal* maxh);
/// The interpolated height at local (x, y); 0 outside the grid or over a disabled cell.
int QocRGHeightFieldGetHeightAtLocal(QocRGHeightFieldID g, QoReal x, QoReal y, QoReal* outHeight);
/// The same with the first, second and third corner of the triangle under the point.
int QocRGHeightFieldGetHeightAndVerticesAtLocal(QocRGHeightFieldID g, QoReal x, QoReal y, QoReal* outHeight,
                                                QoReal v0[3], QoReal v1[3], QoReal v2[3]);

/// Whether the per-edge neighbour angles are kept: on computes them, off frees them; updating
/// (re)computes them after the heights changed, making them when they were not kept.
void QocPrimitiveRGHeightFieldSetUpdateAdjacentTrianglesEnabled(QocRGHeightFieldID g, bool b);
int QocPrimitiveRGHeightFieldGetUpdateAdjacentTrianglesEnabled(QocRGHeightFieldID g);
void QocPrimitiveRGHeightFieldUpdateAdjacentTriangles(QocRGHeightFieldID g);
/// Whether the border edges of the grid count as flat.
void QocPrimitiveRGHeightFieldSetFlattenHeightFieldLimits(QocRGHeightFieldID g, bool b);
int QocPrimitiveRGHeightFieldGetFlattenHeightFieldLimits(QocRGHeightFieldID g);

/// Contact-buffer sizes of the primitive-against-height-field pair tests, in contacts, shared by
/// every thread. Each call reads its size once (a value below 1 counts as 1) and, when it fills
/// that many contacts, raises the size to twice what it read (never lowering it); a host may
/// set any value between steps.
extern std::atomic<int> gQocBoxRGHeightFieldContactBufferSize;
extern std::atomic<int> gQocSphereRGHeightFieldContactBufferSize;
extern std::atomic<int> gQocCylinderRGHeightFieldContactBufferSize;
extern std::atomic<int> gQocCapsuleRGHeightFieldContactBufferSize;

QOC_API_END

#endif
