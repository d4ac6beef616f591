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
struct QocRequest;
struct QocTriangleList;
struct QocIntersectThreadedData;
struct lsVec3;

/// One contact point.
struct QocContact {
    QoVector3 position; ///< world contact point
    QoVector3 normal;   ///< unit normal from model 2 towards model 1
    QoReal separation;  ///< signed gap along the normal; negative when penetrating
    QoI16 dims;         ///< feature dimensions: low byte model 1's, high byte model 2's (0 vertex,
                        ///< 1 edge, 2 face, 3 curved surface)
    QoI16 surfaceIndex; ///< 0 on model 1's surface, 1 on model 2's, -1 unspecified
    int indexElement1;  ///< element (triangle, face, sub-geometry) of model 1, -1 or 0 when none
    int indexElement2;  ///< element of model 2
    QocModelID model1;  ///< model 1 (stamped by QocIntersect or by the composite tests)
    QocModelID model2;  ///< model 2
    void* internalData; ///< data of the producing pair function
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
    QocModelPair* pair;                                              ///< the pair tested
    QocContact* contacts;                                            ///< the caller's contact buffer
    uint64_t contactMaxCount;                                        ///< capacity of contacts
    int contactCount;                                                ///< contacts written
    int groupCount;                                                  ///< groups written (at most 6)
    QocIntersectGroupResult groupResult[kQocIntersectGroupMaxCount]; ///< the groups, in order; group g
        ///< holds the contacts that follow those of groups 0 … g−1
    int touch;                              ///< the intersect function's touch flag
    QoVector3 normal;                       ///< reference normal of the pair
    void* data;                             ///< the caller's data
    QoReal safeTime;                        ///< time within the step at which the contacts hold
    QoPool* contactPool;                    ///< pool of scratch contact buffers
    QocTriangleList* userTriangleList;      ///< per-thread scratch triangle list
    QocIntersectThreadedData* threadedData; ///< per-thread data in threaded mode, else null
    Bk::BkBridge* bridge;                   ///< owner of the result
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

// ---------------------------------------------------------------------------
// Reduction settings (process-wide, no lock: written at start-up, read during steps)

/// Squared distance in the contact plane below which two contacts are one point (0.0001f at load).
extern QoReal gDegeneracyMinDistance2;
/// Normals whose dot product exceeds this point the same way (0.99f at load).
extern QoReal gDegeneracyMinCosAngle;
/// Signed-area tolerance for three points to count as collinear when the first hull triangle
/// is sought (0.0001f at load).
extern QoReal gQocContactSimplifyGroupEpsilon;
/// When not 0 the reduction always keeps the deepest contact (1 at load).
extern int gQocContactSimplifyDeepestFirst;

// ---------------------------------------------------------------------------
// Contacts

/// All zero, surfaceIndex -1.
void QocContactInit(QocContact* c);
/// The contact point on the surface asked for (0 model 1's, 1 model 2's, -1 as stored), written
/// to position and returned. A contact whose own index is neither -1, 0 nor 1 warns and gives
/// its stored position.
lsVec3& QocContactGetPosition(const QocContact* c, int surfaceIndex, lsVec3& position);
/// 0 -> 1, 1 -> 0, anything else -> -1.
int QocSwitchSurfaceIndex(int i);
/// The contact as seen with the two models exchanged: models, element indices and the two
/// bytes of dims exchanged, normal negated; a position on model 1's surface moves to model 2's,
/// and an index of 1 becomes 0.
void QocContactInvert(QocContact* c);
/// gDegeneracyMinDistance2 = gQocContactSimplifyGroupEpsilon = minDistance², and the cosine.
void QocSetContactDegeneracyThreshold(QoReal minDistance, QoReal minCosAngle);
/// The square root of gDegeneracyMinDistance2 and the cosine.
void QocGetContactDegeneracyThreshold(QoReal* minDistance, QoReal* minCosAngle);

// ---------------------------------------------------------------------------
// Reduction. Each call works in stack scratch and allocates nothing; it reads the settings
// above and writes only the caller's buffers, so workers may reduce different pairs at once.

/// Reduces the candidates (the caller's scratch, reordered) into result's contacts and groups
/// under the pair's request; returns the number kept, also stored in contactCount. Never writes
/// more than result's contactMaxCount. A null result or one without a pair is fatal.
int QocContactSimplify(QoReal normal[3], QocContact* inContacts, int inNumContacts, QocIntersectResult* result);
/// Reduces one group about normal into at most maxContactPointCount contacts of outContacts;
/// approxArea, when given, receives the area of the kept polygon. Returns the number written.
int QocContactSimplifyGroup(QoReal* normal, QocContact* inContacts, int inNumContacts, QocContact* outContacts,
                            int maxContactPointCount, QocRequest* req, QoReal* approxArea);
/// result's contactCount = QocContactSimplify(normal, buffer, count, result), then result's
/// normal = normal. The caller's name is not used.
void QocContactSimplifyBufferToResult(QoReal normal[3], QocContact* contactBuffer, int contactCount,
                                      QocIntersectResult* result, const char* caller = nullptr);
/// Reduces result's own contacts through a scratch buffer from its contactPool; contacts beyond
/// the buffer's room are lost with a warning.
void QocContactSimplifyResult(QocIntersectResult* result);
/// The reduction of convex pair tests: contacts with surfaceIndex -1 (depth not attributed to a
/// surface) share the depth that the reduction dropped, by inverse distance from its centre.
void QocSimplifyConvexContacts(QocContact* tempContacts, int contactCount, QocIntersectResult* info, QoReal separation);
/// Does nothing; returns 0.
int QocIntersectResultSimplify(QocIntersectResult* result, QocContact* inputBuffer, int inputBufferSize);
QOC_API_END

#endif
