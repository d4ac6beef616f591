#ifndef QOC_CYLINDER_TRIANGLE_H
#define QOC_CYLINDER_TRIANGLE_H
/// Cylinder-against-triangle contact kernels in the cylinder's frame: centre at the origin,
/// axis along z, caps at z = ±hh, radius rad. tc places the cylinder in the caller's frame;
/// contacts are written there. c is a cursor to the next free contact, maxContacts the
/// capacity and cIndex the running count: a kernel writes nothing once cIndex ≥ maxContacts.
/// Normals point from the triangle towards the cylinder; a negative separation penetrates.
#include "QoTypes.h"
#include "QocContact.h"
#include "math/lsReal.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"

/// The segment A–B against the cylinder: a contact at the point of the segment nearest the
/// axis when the axis lies within rad of it, inside the axis' length and on the negative side
/// of nn (outside the triangle across this edge). Leaves by the nearer cap or the side; with
/// triN given, a normal against it gives no contact. Sets surfaceIndex 1, indexElement1 0.
QoBool overlapEdgeCylZ(const lsVec3& A, const lsVec3& B, const lsVec3& nn, lsReal hh, lsReal rad, const lsTransform* tc,
                       QocContact** c, int maxContacts, int& cIndex, const lsVec3* triN);

#endif
