#ifndef QOC_TRIANGLE_NE_H
#define QOC_TRIANGLE_NE_H

#include "QocExport.h"
QOC_API_BEGIN

/// One caller-built triangle tested against one primitive model. The triangle is given in
/// world coordinates by three borrowed vertices; QocTriangleNEBuild derives its edges and
/// normal. Edge i runs from vertex i to vertex i+1 (mod 3), and the triangle faces the side of
/// e0 × e1. A neighbour cosine of −2 marks an open edge. The record has the layout of the
/// collision layer's own triangle record, so that the kernels read it as one.

#include "QoTypes.h"
#include "QocContact.h"
#include "QocModel.h"

struct QocTriangleNE {
    const QoReal* vertices[3]; ///< the corners, three reals each, borrowed
    QoReal normal[3];          ///< the unit normal, e0 × e1 normalised
    QoReal edges[3][3];        ///< e0 = P1 − P0, e1 = P2 − P1, e2 = P0 − P2
    int tag;                   ///< the triangle's index, copied into its contacts; −1 after init
    QoReal mateNormalCos[3];   ///< per edge, cosine of the angle to the neighbour's normal; −2: open
    QoReal mateNormalSin[3];   ///< per edge, the matching sine (positive over a convex edge)
};

/// Stores the three vertex pointers; tag −1, cosines −2, sines 0. A null triangle is ignored.
void QocTriangleNEInit(QocTriangleNE* triangle, const QoReal* vertex1, const QoReal* vertex2, const QoReal* vertex3);
/// The edges from the vertices and the unit normal of e0 × e1 (left as computed, zero for a
/// degenerate triangle, when its length is 0).
void QocTriangleNEBuild(QocTriangleNE* triangle);

/// A sphere model against the triangle with the model's own contact tolerance: at most one
/// contact appended to the result while it has room, its normal added to the result's normal.
void QocSphereTriangleNEIntersect(QocModelID model, const QocTriangleNE* triangle, QocIntersectResult* result);
/// A box model against the triangle, as for the sphere; the box kernel's points.
void QocBoxTriangleNEIntersect(QocModelID model, const QocTriangleNE* triangle, QocIntersectResult* result);
/// A cylinder model against the triangle, as for the sphere, with the cylinder's edge cosine
/// limit and flat-edge culling.
void QocCylinderTriangleNEIntersect(QocModelID model, const QocTriangleNE* triangle, QocIntersectResult* result);
/// The test of the model's kind (sphere, box or cylinder) and 1; 0 without touching the result
/// for any other kind.
int QocTriangleNEIntersect(QocModelID model, const QocTriangleNE* triangle, QocIntersectResult* result);

QOC_API_END

#endif
