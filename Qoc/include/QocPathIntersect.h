#ifndef QOC_PATH_INTERSECT_H
#define QOC_PATH_INTERSECT_H

#include "QocExport.h"
QOC_API_BEGIN

/// Swept intersection, safe time and distance queries: their records.

#include "QoTypes.h"

struct QocModelPair;

/// A pair and the earliest time of contact within the asked interval.
struct QocSafeTimeResult {
    QocModelPair* pair; ///< the pair asked
    QoReal time;        ///< earliest time of contact within the asked interval
};

/// Limits of an approximate distance query: refining may stop once the distance is known to
/// be below min or above max, or within relativeError.
struct QocDistanceRequest {
    QoReal min;
    QoReal max;
    QoReal relativeError;
};

/// The element of a model that holds a closest point: a pointer, or an int tag (a triangle
/// index, -1 for none).
union QocDistanceElement {
    void* ptr;
    int tag;
};

/// The answer of a distance query.
struct QocDistanceResult {
    QocModelPair* pair;          ///< the pair asked
    QoReal distanceLB;           ///< lower bound of the distance
    QoReal distanceUB;           ///< upper bound
    QoVector3 point1;            ///< closest point on model 1
    QoVector3 point2;            ///< closest point on model 2
    QocDistanceElement element1; ///< element of model 1 that holds point1
    QocDistanceElement element2; ///< element of model 2 that holds point2
};

QOC_API_END

#endif
