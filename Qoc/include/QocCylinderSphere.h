#ifndef QOC_CYLINDER_SPHERE_H
#define QOC_CYLINDER_SPHERE_H

/// The cylinder-sphere overlap test in the cylinder's frame (axis z, centred on the origin).

#include "QoTypes.h"

/// A sphere of radius rs centred at p against a cylinder of radius R and half height H, with
/// tolerance eps. True when they touch: an end face (dims 0x0302, normal ∓z), the side within
/// more than eps of overlap (0x0303, normal towards the axis, radius of curvature R) or the rim
/// (0x0301, normal towards the nearest rim point). Writes the separation (negative when
/// penetrating), the unit normal from the sphere towards the cylinder, outPos = p + rs·normal,
/// the dims and the radius of curvature (R on the side, 0 otherwise); on false the outputs
/// other than the separation are not to be used. A centre on the axis takes the radial
/// direction (1, 0, 0).
bool OverlapCylSphere(QoReal* outSep, QoReal outNormal[3], QoReal outPos[3], QoI16* outDims,
                      QoReal* outRadiusOfCurvature, QoReal eps, QoReal R, QoReal H, QoReal rs, const QoReal p[3]);

#endif
