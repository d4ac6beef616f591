#ifndef QOD_SERVICES_H
#define QOD_SERVICES_H

// What the dynamics library asks of the object layer above it: the frame's thread pool,
// abort flag, force hooks and memory tracking, a part's geometries, a constraint's owner,
// a host constraint's kinematic update and the universe's coupling group.
// QodServices.cpp alone includes the object layer's class headers.

#include "QoTypes.h"

namespace Bk {
class BkConstraint;
class BkGenericConstraint;
class BkPart;
class BkThreadPool;
class BkUniverse;
} // namespace Bk
struct QodWorld;

/// The current frame's thread pool; null without a frame.
Bk::BkThreadPool* QodFrameThreadPool();
/// Whether the current frame's step was aborted; false without a frame.
bool QodFrameStepAborted();
/// Runs the current frame's force hooks before (pre) or after the solve of the world's
/// partitions [start, end); nothing without a frame.
void QodFrameUpdateForce(bool pre, QodWorld* w, int start, int end);
/// Whether QodFrameUpdateForce would offer a slice to any check; false without a frame.
bool QodFrameHasSliceChecks();
/// Constructs a contact material in storage without listing it among the frame's live objects.
void QodConstructUntrackedContactMaterial(void* storage);

/// Tells every collision geometry of the part whether it may move.
void QodPartSetGeometriesStatic(Bk::BkPart* part, bool isStatic);
/// The constraint's name, or "(unnamed)" for none.
const char* QodConstraintOwnerName(const Bk::BkConstraint* owner);
/// The host constraint's own update before the step of size h.
void QodGenericConstraintUpdateOwner(Bk::BkGenericConstraint* owner, QoReal h);
/// The universe's coupling solver group; -1 without a universe or a group.
int QodUniverseCouplingGroup(const Bk::BkUniverse* universe);

#endif
