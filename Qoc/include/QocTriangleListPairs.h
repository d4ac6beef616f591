#ifndef QOC_TRIANGLE_LIST_PAIRS_H
#define QOC_TRIANGLE_LIST_PAIRS_H

#include "QocExport.h"
QOC_API_BEGIN

/// Boxes and capsules against triangle lists: the list's box generator supplies the triangles
/// near the shape and each is tested with the shared triangle kernels. Neither pair has a
/// path-intersect or safe-time function.

#include "QoTypes.h"

struct QocModelPair;
struct QocIntersectResult;

/// Capacity of the box pair's contact buffer, read at every call (400 at load). The buffer is
/// per thread and grows to this once; contacts beyond it are dropped, and below 1 none is kept.
extern int gQocBoxTriListContactBufferSize;
/// Defined beside it for the capsule pair, which does not read it (400 at load).
extern int gQocCapsuleTriListContactBufferSize;

/// Box (model 1) against a triangle list (model 2): 1 when contacts were written, or when a
/// triangle overlaps and the request wants no contacts; else 0.
int QocBoxTriangleListIntersect(QocModelPair* p, QocIntersectResult* result);
/// Capsule (model 1) against a triangle list (model 2), returning as the box pair does.
int QocCapsuleTriangleListIntersect(QocModelPair* p, QocIntersectResult* result);

QoBool QocBoxTriangleListRegisterInteraction();
QoBool QocCapsuleTriangleListRegisterInteraction();

QOC_API_END

#endif
