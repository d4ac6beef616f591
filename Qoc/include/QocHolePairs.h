#ifndef QOC_HOLE_PAIRS_H
#define QOC_HOLE_PAIRS_H

#include "QocExport.h"
QOC_API_BEGIN

/// The pair functions of objects held inside sphere holes and cylinder holes. Model 1 is always
/// the hole, model 2 the object inside it; the registrars store each function for the order
/// (hole, object) and the framework serves the reversed order. A contact's normal points from
/// the object into the cavity's wall, so that the object is pushed back along the negative
/// normal; the contacts that push an object out through a cylinder hole's end (its centre past
/// a closed end plane, or leaving through an open end) point back into the cavity. Every
/// function returns 1 when the pair touches, also when no contact is written, and 0 when not;
/// it keeps no state, allocates nothing and writes only the result it is given. A non-finite
/// placement or size gives 0.

#include "QoTypes.h"
#include "QocContact.h"
#include "QocModelPair.h"

// ---------------------------------------------------------------------------
// Sphere hole

/// One contact on the wall, along the direction from the hole's centre to the sphere's
/// ((0, 0, 1) for concentric centres), within the two models' tolerances; one group when asked.
int QocSphereHoleSphereIntersect(QocModelPair* p, QocIntersectResult* result);
/// A contact for each end sphere pressing into the wall, each in a group of its own;
/// indexElement2 +1 for the capsule's +z end, −1 for its −z end.
int QocSphereHoleCapsuleIntersect(QocModelPair* p, QocIntersectResult* result);
/// A contact on the wall for each corner strictly outside the cavity; reduced through the
/// result's contactPool when there are more than the request allows.
int QocSphereHoleBoxIntersect(QocModelPair* p, QocIntersectResult* result);
/// A contact on the wall for each of four rim points strictly outside the cavity; reduced as
/// the box's.
int QocSphereHoleCylinderIntersect(QocModelPair* p, QocIntersectResult* result);

/// Each registers its intersect function alone for (sphere hole, object); returns 1.
QoBool QocSphereHoleSphereRegisterInteraction();
QoBool QocSphereHoleCapsuleRegisterInteraction();
QoBool QocSphereHoleBoxRegisterInteraction();
QoBool QocSphereHoleCylinderRegisterInteraction();

// ---------------------------------------------------------------------------
// Cylinder hole (open ends by the hole's flags)

/// A wall contact and an end contact at most; the request's limit and the tolerance are not
/// applied.
int QocCylinderHoleSphereIntersect(QocModelPair* p, QocIntersectResult* result);
/// Wall, end-face and edge contacts of the box, reduced into the result.
int QocCylinderHoleBoxIntersect(QocModelPair* p, QocIntersectResult* result);
/// End-sphere contacts against the wall, the end faces and the rims of open ends, and the
/// contacts of an open end's rim against the capsule's body, reduced into the result.
int QocCylinderHoleCapsuleIntersect(QocModelPair* p, QocIntersectResult* result);
/// Contacts of the cylinder's end rims against the end faces and the wall, and of an open
/// end's rim against its side, reduced into the result.
int QocCylinderHoleCylinderIntersect(QocModelPair* p, QocIntersectResult* result);

/// Each registers its intersect function alone for (cylinder hole, object); returns 1.
QoBool QocCylinderHoleSphereRegisterInteraction();
QoBool QocCylinderHoleBoxRegisterInteraction();
QoBool QocCylinderHoleCapsuleRegisterInteraction();
QoBool QocCylinderHoleCylinderRegisterInteraction();

QOC_API_END

#endif
