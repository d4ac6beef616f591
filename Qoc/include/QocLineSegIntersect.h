#ifndef QOC_LINE_SEG_INTERSECT_H
#define QOC_LINE_SEG_INTERSECT_H

#include "QocExport.h"
QOC_API_BEGIN

/// Line-segment (ray) queries: the hit record. Hits are ordered by distance.

#include "QoTypes.h"
#include "QocModel.h"

struct QocTriangleList;

/// One hit of a ray query.
struct QocLineSegIntersectResult {
    QocModelID model;                  ///< the model hit
    QoVector3 position;                ///< world hit point
    QoVector3 normal;                  ///< world surface normal at the hit
    QoReal distance;                   ///< distance from the segment's start to the hit
    QocModelID subModel;               ///< the sub-model hit inside a composite, else null
    int index;                         ///< element (triangle, face) hit, -1 when none
    QoBool anyHit;                     ///< the caller asked for any hit rather than the closest
    QocTriangleList* userTriangleList; ///< scratch triangle list for caller-supplied triangles
};

QOC_API_END

#endif
