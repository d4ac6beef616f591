#ifndef QOC_BOX_HOLE_PAIRS_H
#define QOC_BOX_HOLE_PAIRS_H

#include "QocExport.h"
QOC_API_BEGIN

/// The pair functions of the box hole (model 1) against a sphere, a box, a capsule and a
/// cylinder (model 2). Each works in the hole's frame with fixed stack buffers and no state.
/// The other shape separates from the hole by moving along the reversed normal: a wall met
/// from inside has the wall's outward axis as normal, the same wall met from beyond its plane
/// the opposite one. Removed faces open the cavity; a shape leaving through an opening meets
/// the opening's rim edges.

#include "QoTypes.h"
#include "QocContact.h"
#include "QocModelPair.h"

/// The sphere against the six walls, or, once its centre has passed an opening, against the
/// opening's rim edges; contacts are written straight into the result. Returns 1 when the
/// sphere overlaps the hole's box grown by its radius (also with no contact), else 0.
int QocBoxHoleSphereIntersect(QocModelPair* pair, QocIntersectResult* result);
/// The box's vertices against the walls and, with a face removed, its edges against the rim
/// edges of the first open axis, reduced into the result. 0 when a face axis separates them.
int QocBoxHoleBoxIntersect(QocModelPair* pair, QocIntersectResult* result);
/// The capsule's end spheres against the walls and its axis against the rim edges of the open
/// axis, reduced into the result. 0 when an overlap test separates them.
int QocBoxHoleCapsuleIntersect(QocModelPair* pair, QocIntersectResult* result);
/// Rim points of the cylinder's ends against the walls, its side lines and end circles against
/// the rim edges of the open axis, reduced into the result. 0 when an overlap test separates them.
int QocBoxHoleCylinderIntersect(QocModelPair* pair, QocIntersectResult* result);

/// Registration of each pair's intersect function for (box hole, other kind); each returns 1.
QoBool QocBoxHoleSphereRegisterInteraction();
QoBool QocBoxHoleBoxRegisterInteraction();
QoBool QocBoxHoleCylinderRegisterInteraction();
QoBool QocBoxHoleCapsuleRegisterInteraction();

QOC_API_END

#endif
