#ifndef QOC_CONTACT_H
#define QOC_CONTACT_H

#include "QocExport.h"
QOC_API_BEGIN

/// Contacts and intersect results. A pair test writes its contacts into an intersect
/// result. A contact's normal points from model 2 towards model 1; a negative separation
/// is a penetration depth; the surface index says where the position lies (0 on model 1's
/// surface, 1 on model 2's, -1 unspecified).

#include <stdint.h>

#include "QoPool.h"
#include "QoTypes.h"
#include "QocModel.h"

namespace Bk {
class BkBridge;
}

struct QocModelPair;
struct QocTriangleList;
struct QocIntersectThreadedData;

/// One contact point.
struct QocContact {
    QoVector3 position;  ///< world contact point
    QoVector3 normal;    ///< unit normal from model 2 towards model 1
    QoReal separation;   ///< signed gap along the normal; negative when penetrating
    QoI16 dims;          ///< feature dimensions: low byte model 1's, high byte model 2's (0 vertex,
                         ///< 1 edge, 2 face, 3 curved surface)
    QoI16 surfaceIndex;  ///< 0 on model 1's surface, 1 on model 2's, -1 unspecified
    int indexElement1;   ///< element (triangle, face, sub-geometry) of model 1, -1 or 0 when none
    int indexElement2;   ///< element of model 2
    QocModelID model1;   ///< model 1 (stamped by QocIntersect or by the composite tests)
    QocModelID model2;   ///< model 2
    void* internalData;  ///< data of the producing pair function
};

/// One group of contacts with similar normals.
struct QocIntersectGroupResult {
    uint64_t contactCount; ///< contacts of the group
    QoReal surface;        ///< estimated contact surface
    QoVector3 normal;      ///< group normal
};

/// Most groups a result holds.
enum { kQocIntersectGroupMaxCount = 6 };

/// The contacts and groups one pair test produces.
struct QocIntersectResult {
    QocModelPair* pair;                        ///< the pair tested
    QocContact* contacts;                      ///< the caller's contact buffer
    uint64_t contactMaxCount;                  ///< capacity of contacts
    int contactCount;                          ///< contacts written
    int groupCount;                            ///< groups written (at most 6)
    QocIntersectGroupResult groupResult[kQocIntersectGroupMaxCount]; ///< the groups, in order; group g
                                               ///< holds the contacts that follow those of groups 0 … g−1
    int touch;                                 ///< the intersect function's touch flag
    QoVector3 normal;                          ///< reference normal of the pair
    void* data;                                ///< the caller's data
    QoReal safeTime;                           ///< time within the step at which the contacts hold
    QoPool* contactPool;                       ///< pool of scratch contact buffers
    QocTriangleList* userTriangleList;         ///< per-thread scratch triangle list
    QocIntersectThreadedData* threadedData;    ///< per-thread data in threaded mode, else null
    Bk::BkBridge* bridge;                      ///< owner of the result
};

/// Per-worker data of threaded pair tests, set up by the object layer's bridge.
struct QocIntersectThreadedData {
    int threadCount;                  ///< worker count
    int threadID;                     ///< this worker
    Bk::BkMutex* responseMutex;       ///< guards the hand-over of results to the responses
    Bk::BkMutex* convexMutex;         ///< serialises every pair that involves a convex mesh
    Bk::BkMutex* fastMovingMutexGen;  ///< guards the creation of per-model mutexes
    QocIntersectResult* finalResults; ///< results handed over to the bridge
    int* finalEventType;              ///< their event types
    int finalResultCount;             ///< results handed over so far
    int maxFinalResults;              ///< room in finalResults
    QoI16 overrun;                    ///< set when finalResults overflowed
};

QOC_API_END

#endif
