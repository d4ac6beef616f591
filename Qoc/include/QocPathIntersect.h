#ifndef QOC_PATH_INTERSECT_H
#define QOC_PATH_INTERSECT_H

#include "QocExport.h"
QOC_API_BEGIN

/// Swept intersection, safe time and distance queries: their records.

#include "QoTypes.h"
#include "QocModel.h"

struct QocModelPair;
struct QocIntersectResult;
struct QocIntersectThreadedData;
struct lsVec3;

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

/// The part of a model's half extent that a coarse sub-step may cover, relative to the
/// request's maxPenetrationFactor (0.5 at load; the host may change it between steps).
extern QoReal gQocSubSteppingPenetrationFactor;

/// Most sub-steps a swept test takes, also when the travel per model size is not a number.
enum { kQocPathIntersectMaxSubSteps = 1000 };

/// Takes the two per-model locks of a swept composite pair in address order, creating the
/// missing mutexes under the fast-moving mutex, and releases them when it goes.
struct FastMovingThreadLocker {
    QocIntersectThreadedData* threadedData;
    QocModelPair* pair;

    FastMovingThreadLocker(QocIntersectThreadedData* data, QocModelPair* p);
    ~FastMovingThreadLocker();
    FastMovingThreadLocker(const FastMovingThreadLocker&) = delete;
    FastMovingThreadLocker& operator=(const FastMovingThreadLocker&) = delete;
};

// ---------------------------------------------------------------------------
// Swept intersection. In threaded mode (the result carries threaded data) a swept pair works
// on copies of its two models, or, for a composite pair, under the two models' own mutexes;
// every pair with a convex mesh runs under the one convex mutex. Without threaded data no
// lock is taken.

/// The number of sub-steps (1 to kQocPathIntersectMaxSubSteps) in which the faster point of
/// either model travels at most its model's half extent times maxPenetrationFactor.
int QocGetPathIntersectSubStep(QocModelID m1, QocModelID m2, QoReal time, QoReal maxPenetrationFactor);
/// Sweeps the pair over time from startTime along the models' velocities, running the pair's
/// intersect function at the first sub-step where their boxes overlap; the result's safeTime
/// is that sub-step's time. Transforms and the pair's request are restored. Returns touch.
QoBool QocGenericPathIntersectFn(QocModelPair* p, QocIntersectResult* result, QoReal time, QoReal startTime);
/// The sweep started at the time the pair's safe-time function gives; 0 with an empty result
/// when it reports no contact within time.
QoBool QocGenericPathIntersectWithSafeTime(QocModelPair* p, QocIntersectResult* result, QoReal time);
/// An intersect function that reports nothing: counts 0, returns 0.
int QOCNULLFn(QocModelPair* p, QocIntersectResult* result);
/// The per-step pair test: swept when either model is fast-moving and time > 0, else the
/// intersect function. Returns 0 with an empty result for a pair without one, else 1.
QoBool QocPathIntersect(QocModelPair* p, QocIntersectResult* result, QoReal time);
/// QocIntersect with both models moved to time along their velocities (bounds not updated);
/// safeTime = time. Returns QocIntersect's value.
QoBool QocIntersectAt(QocModelPair* p, QocIntersectResult* result, QoReal time);
/// The pair's safe-time function when it has one and both models have velocities (returns 1);
/// otherwise time = maxTime, and 1 when the pair has a safe-time function, else 0.
QoBool QocSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result);

// ---------------------------------------------------------------------------
// Distance queries

/// min 0, max the largest double, relativeError 0.
void QocDistanceRequestInit(QocDistanceRequest* request);
/// The pair's approximate distance (models put in the registered order first); without a
/// function both bounds are the largest double and the result is 0.
QoBool QocApproximateDistance(QocModelPair* p, QocDistanceRequest* request, QocDistanceResult* result);
/// The pair's exact distance, or the approximate one with an unlimited request.
QoBool QocDistance(QocModelPair* p, QocDistanceResult* result);
/// Signed distance from the world point to the surface of a box, sphere, cylinder or capsule
/// model, written to outDistance, and the nearest surface point (when outClosestPoint is not
/// null). Other types warn and return 0, writing nothing.
QoBool QocPointSurfaceDistance(QocModel* surfaceModel, const lsVec3& point, QoReal& outDistance,
                               lsVec3* outClosestPoint);

QOC_API_END

#endif
