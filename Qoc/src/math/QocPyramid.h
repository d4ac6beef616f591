#ifndef QOC_PYRAMID_H
#define QOC_PYRAMID_H

/// A query volume shaped like a viewing pyramid: the apex at the origin of its frame, opening
/// along +z to the rectangle [xmin, xmax] × [ymin, ymax] at height zmax. The triangle-list
/// query is a conservative cull (triangles facing the apex and not wholly outside a side
/// plane), not a contact test; nothing is tested against the top rectangle's plane.

#include "QoTypes.h"

struct QocModel;
struct QocTriangleList;

/// The pyramid record.
struct QocPyramid {
    QoMatrix4 tm; ///< the pyramid's frame in the world: apex at its origin, axis along +z
    QoReal xmin;  ///< x range of the top rectangle, pyramid frame
    QoReal xmax;
    QoReal ymin; ///< y range of the top rectangle
    QoReal ymax;
    QoReal zmax; ///< height of the top rectangle above the apex
};

/// The four corners of the top rectangle in the pyramid's frame: (xmin, ymin), (xmax, ymin),
/// (xmax, ymax), (xmin, ymax), all at zmax.
void QocPyramidGetEnds(const QocPyramid* p, QoReal ends[4][3]);
/// Fills list (null: the model's own triangle-list geometry) through its box generator with the
/// triangles near the pyramid, then keeps, in order and at the front of triangleList, those that
/// face the apex and have a vertex on the inner side of every side plane; at most
/// triangleMaxCount triangles are examined. triangleCount becomes the number kept. Returns 1
/// when one is kept, 0 otherwise (also when the generator fails or is missing).
int QocPyramidTriangleListIntersect(const QocPyramid* p, QocModel* model, QocTriangleList* list);

#endif
