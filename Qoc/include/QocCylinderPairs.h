#ifndef QOC_CYLINDER_PAIRS_H
#define QOC_CYLINDER_PAIRS_H

#include "QocExport.h"
QOC_API_BEGIN

/// The cylinder's pairs with a cylinder, a capsule, a plane and a sphere: contacts,
/// registration and safe times.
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

/// Contacts of a cylinder (model 1) and a plane: the ends of the cylinder's four side lines
/// below the plane and the crossings of its two end diameters with it, kept where deeper than
/// one hundredth of the cylinder's penetration, reduced into the result. All share the plane's
/// normal and dims 0x0202 (end face on the plane), 0x0203 (side) or 0x0201 (rim). Returns 1
/// when contacts were written, or, for a request of no contacts, when the cylinder lies within
/// the tolerance of the plane.
int QocCylinderPlaneIntersect(QocModelPair* p, QocIntersectResult* result);
/// Registers the cylinder-plane pair with its intersect function only; returns 1.
QoBool QocCylinderPlaneRegisterInteraction();

/// One contact of a cylinder (model 1) and a sphere, on the cylinder's surface: its end face
/// (dims 0x0302), its side (0x0303, only when the sphere overlaps it by more than the
/// tolerance) or its rim (0x0301). Returns 1 when they touch, else 0.
int QocCylinderSphereIntersect(QocModelPair* p, QocIntersectResult* result);
/// The cylinder swept as the box (R, R, R + H) and the sphere as its bounding cube, through
/// QocBoxBoxSafeTimeExt.
int QocCylinderSphereSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result);
/// Registers the cylinder-sphere pair with its intersect and safe-time functions; returns 1.
QoBool QocCylinderSphereRegisterInteraction();

QOC_API_END

#endif
