#ifndef QOC_RG_HEIGHT_FIELD_H
#define QOC_RG_HEIGHT_FIELD_H

#include "QocExport.h"
QOC_API_BEGIN

/// The regular-grid height field geometry (type 8) over caller-owned arrays: vertex (i, j) lies
/// at (x0 + i·xIncrement, y0 + j·yIncrement, heights[i + j·xVertexCount]) in the field's frame.
/// The height and disabled-cell arrays are borrowed: they must outlive the field.

#include "QocGeometry.h"

/// The height-field record.
struct CxRGHeightField_ {
    QocGeometry m_g;            ///< header: type id 8, skin 0
    QoReal* m_heightArray;      ///< borrowed heights, x fastest
    bool* m_cellsDisabledArray; ///< borrowed flag per cell (i + j·(xVertexCount − 1)); null: all enabled
    int m_xNbVertices;          ///< vertex count along x
    int m_yNbVertices;          ///< vertex count along y
    QoReal m_xIncrement;        ///< cell size along x
    QoReal m_yIncrement;        ///< cell size along y
    QoReal m_x0;                ///< local x of vertex (0, 0)
    QoReal m_y0;                ///< local y of vertex (0, 0)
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

/// Registers the height-field type; nothing yet: the field's pair tests have not landed, so
/// the type, its pair tests against primitives and the primitive distances to it keep their
/// place in the collision layer's start and register nothing for now.
void QocRGHeightFieldRegisterType();
void QocRGHeightFieldPrimitivesRegisterInteractions();
void QocPrimitiveRGHeightFieldRegisterDistance();

QOC_API_END

#endif
