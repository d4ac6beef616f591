#ifndef QOC_CYLINDER_PAIRS_H
#define QOC_CYLINDER_PAIRS_H

#include "QocExport.h"
QOC_API_BEGIN

/// The cylinder-cylinder and cylinder-capsule pairs: contacts, registration and safe time.
/// The intersect functions work in the cylinder's (model 1's) frame with fixed stack buffers
/// and no state, and return the touch flag (also when the request allows no contacts; then
/// none are written). Normals point from model 2 toward model 1.

#include "QoTypes.h"
#include "QocContact.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"

/// The tags of the cylinder contact footprint: an end point of a side line of cylinder 2
/// inside cylinder 1 (planeHit1, 1), of cylinder 1 inside cylinder 2 (planeHit2, 0), and a
/// side line crossing the other's surface (cylHit1, cylHit2, both −1). Read at every use.
extern int planeHit1;
extern int cylHit1;
extern int planeHit2;
extern int cylHit2;

/// Contacts of two cylinders: the separating-axis test over the axes, the common
/// perpendicular, four rim-aimed axes and a rim-to-rim axis, then the clipped footprint kept
/// where it lies inside the overlap, reduced into the result.
int QocCylinderCylinderIntersect(QocModelPair* p, QocIntersectResult* result);
/// Each cylinder swept as the box (R, R, R + H), through QocBoxBoxSafeTimeExt.
int QocCylinderCylinderSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result);
/// Registers the cylinder-cylinder pair with its intersect and safe-time functions.
QoBool QocCylinderCylinderRegisterInteraction();

/// Contacts of a cylinder (model 1) and a capsule: its end spheres, then its middle, side to
/// side where the axes' closest points lie within both lengths, else through the cylinder
/// test adapted to a cylinder without flat ends. Each contact carries its own normal and
/// separation and, in indexElement2, the capsule part (−1 and 1 the end spheres, 0 the middle).
int QocCylinderCapsuleIntersect(QocModelPair* p, QocIntersectResult* result);
/// The cylinder swept as (R, R, R + H), the capsule as its exact box (Rc, Rc, Hc + Rc).
int QocCylinderCapsuleSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result);
/// Registers the cylinder-capsule pair with its intersect and safe-time functions.
QoBool QocCylinderCapsuleRegisterInteraction();

QOC_API_END

#endif
