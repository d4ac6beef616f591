#ifndef QOC_BOX_CAPSULE_PAIRS_H
#define QOC_BOX_CAPSULE_PAIRS_H

#include "QocExport.h"
QOC_API_BEGIN

/// The pair functions of the box and the capsule: box against box, plane, sphere, cylinder
/// and capsule; capsule against sphere, capsule and plane; the capsule's ray. Each intersect
/// function is written for the order its name gives (the first kind is model 1), works in
/// model 1's frame with fixed stack buffers and no state, and returns the touch flag (also
/// when the request allows no contacts; then none are written). Safe-time functions return
/// 1 with the earliest time of contact in the result, else 0 (the time is then maxTime, or
/// for box-plane the computed time beyond it). Normals point from model 2 toward model 1.

#include "QoTypes.h"
#include "QocContact.h"
#include "QocLineSegIntersect.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"

namespace Bk {
class BkLineSegIntersectSub;
}

// ---------------------------------------------------------------------------
// Box-box

/// Contacts of two boxes: where the edges of each cross the faces of the other and the
/// vertices of each inside the other, deeper than one hundredth of the penetration past box
/// 2's supporting plane, reduced into the result.
int QocBoxBoxIntersect(QocModelPair* p, QocIntersectResult* result);
/// QocBoxBoxSafeTimeExt with the two boxes' half extents.
int QocBoxBoxSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result);
/// The first time within [0, maxTime] at which two boxes of half extents ext0 (model 1) and
/// ext1 (model 2) moving with their models touch: the step is cut into sub-intervals in which
/// the two turn by at most 0.2 rad together (at most 1000 of them), each swept without
/// rotation. Returns 1 with the time in result, else 0 with maxTime.
int QocBoxBoxSafeTimeExt(QocModelPair* p, QoReal maxTime, QoReal* ext0, QoReal* ext1, QocSafeTimeResult* result);

// ---------------------------------------------------------------------------
// Box-plane and box-sphere

/// The box's vertices below the plane deeper than one hundredth of the deepest, each with
/// its own depth. A plane model without a transform is the world plane z = 0.
int QocBoxPlaneIntersect(QocModelPair* p, QocIntersectResult* result);
/// The time at which the box's deepest point at the start of the step reaches the plane along
/// the relative linear velocity (rotation not considered): 0 and 1 when already below; 0 with
/// maxTime when not approaching; 0 with the computed time when it lies beyond maxTime.
int QocBoxPlaneSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result);
/// One contact on the box's surface at the point nearest the sphere's centre (the face of
/// least penetration for a centre inside), written without reduction; one group when asked,
/// its normal in the box's frame.
int QocBoxSphereIntersect(QocModelPair* p, QocIntersectResult* result);
/// The sphere swept as its bounding cube.
int QocBoxSphereSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result);

// ---------------------------------------------------------------------------
// Box-cylinder and box-capsule

/// Contacts of a box and a cylinder, reduced as convex contacts.
int QocBoxCylinderIntersect(QocModelPair* p, QocIntersectResult* result);
/// Contacts of a box and a capsule: its end spheres first, then the cylindrical part when
/// fewer than two end spheres touch.
int QocBoxCapsuleIntersect(QocModelPair* p, QocIntersectResult* result);
/// The cylinder swept as its bounding box (r, r, hh).
int QocBoxCylinderSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result);
/// The capsule swept as its bounding box (r, r, r + hh).
int QocBoxCapsuleSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result);

// ---------------------------------------------------------------------------
// Capsule pairs and ray

/// One contact of a capsule and a sphere that touch or overlap (the tolerance does not widen
/// it); indexElement1 is −1 or +1 for an end sphere, 0 for the side.
int QocCapsuleSphereIntersect(QocModelPair* p, QocIntersectResult* result);
/// Contacts of two capsules that touch or overlap: the crossing of their axes, or their end
/// spheres against the other capsule.
int QocCapsuleCapsuleIntersect(QocModelPair* p, QocIntersectResult* result);
/// The submerged lowest points of the end spheres, or the submerged ends of the side lines.
/// A plane model without a transform is the world plane z = 0.
int QocCapsulePlaneIntersect(QocModelPair* p, QocIntersectResult* result);
/// Each capsule swept as its bounding box.
int QocCapsuleSphereSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result);
int QocCapsuleCapsuleSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result);
/// The first hit of the segment with the capsule: an end sphere where it lies at or beyond
/// its end along the axis, else the cylindrical part. A capsule of half length below 1e-14 is
/// never hit. Returns 1 on a hit.
int IxCapsuleLineSegment(QocModelID model, QoReal inOrig[3], QoReal inDest[3], QocLineSegIntersectResult* info,
                         Bk::BkLineSegIntersectSub* sub);

// ---------------------------------------------------------------------------
// Registration (each stores its pair's functions for both orders; returns 1)

QoBool QocBoxBoxRegisterInteraction();
QoBool QocBoxPlaneRegisterInteraction();
QoBool QocBoxSphereRegisterInteraction();
QoBool QocBoxCylinderRegisterInteraction();
QoBool QocBoxCapsuleRegisterInteraction();
QoBool QocCapsuleCapsuleRegisterInteraction();
QoBool QocCapsulePlaneRegisterInteraction();
QoBool QocCapsuleSphereRegisterInteraction();
/// Stores IxCapsuleLineSegment in the ray table.
void QocCapsuleLineSegmentRegisterInteraction();

QOC_API_END

#endif
