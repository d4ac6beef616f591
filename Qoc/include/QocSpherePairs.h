#ifndef QOC_SPHERE_PAIRS_H
#define QOC_SPHERE_PAIRS_H

#include "QocExport.h"
QOC_API_BEGIN

/// The sphere-sphere and sphere-plane pairs: one contact each, and their safe times. Model 1
/// is the sphere; model 2 the other sphere or the plane (a plane model without a transform is
/// the world plane z = 0). The contact's normal points from model 2 towards model 1, its
/// position lies on the first sphere and its separation is negative on overlap; the models
/// touch when the separation is at most the sum of their contact tolerances. A request for no
/// contacts gets the touch flag alone. Safe times ignore rotation.

#include "QoTypes.h"
#include "QocContact.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"

/// Two spheres: the contact on the first along the centre line (normal (0, 0, 1) for
/// coincident centres), dims 0x0303. Returns 1 when they touch, else 0.
int QocSphereSphereIntersect(QocModelPair* p, QocIntersectResult* result);
/// The first time within maxTime at which the spheres moving with their linear velocities
/// touch: 1 and that time (0 when they overlap already); 0 when they do not approach, with the
/// time left at maxTime, or when the time lies beyond maxTime, with that time stored.
int QocSphereSphereSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result);
/// Registers the sphere-sphere pair with its intersect and safe-time functions; returns 1.
QoBool QocSphereSphereRegisterInteraction();

/// A sphere and a plane: the contact at the sphere's point deepest below the plane, with the
/// plane's normal, dims 0x0203. Returns 1 when they touch, else 0.
int QocSpherePlaneIntersect(QocModelPair* p, QocIntersectResult* result);
/// The time at which the sphere reaches the plane along the relative velocity: 1 and 0 when
/// they touch already; 0 when it does not approach (time left at maxTime); the computed time
/// is stored also when it lies beyond maxTime (then 0).
int QocSpherePlaneSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result);
/// Registers the sphere-plane pair with its intersect and safe-time functions; returns 1.
QoBool QocSpherePlaneRegisterInteraction();

QOC_API_END

#endif
