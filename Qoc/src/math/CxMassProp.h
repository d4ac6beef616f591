#ifndef CX_MASS_PROP_H
#define CX_MASS_PROP_H

/// Volume-based mass properties of solid pieces. A closed triangulated surface is cut
/// into tetrahedra that share one reference point; each tetrahedron's record comes from
/// TetraMassProp (with the reference point as origin) and buildInertiaTensor sums them.

#include "QoTypes.h"
#include "math/lsVec3.h"

/// The mass record of one solid piece.
struct CxMassProp {
    lsReal vol;   ///< signed volume (negative for a tetrahedron wound the other way)
    lsVec3 com;   ///< centre of mass at uniform density
    QoMatrix3 MM; ///< unit-mass inertia: about the origin for a tetrahedron, about com for a sum
};

/// m[0][0] + m[1][1] + m[2][2].
lsReal trace(const QoReal m[3][3]);
/// |d|²·E − d·dᵀ: moves a unit-mass inertia from the centre of mass to a point at offset d.
void BasisTrans(lsVec3 translate, QoMatrix3& Result);
/// The record of the tetrahedron with vertices at the origin, x, y and z.
CxMassProp TetraMassProp(const lsVec3& x, const lsVec3& y, const lsVec3& z);
/// The combined record of numTetra records: total volume, centre of mass and the
/// unit-mass inertia about that centre. Without positive volume the centre and the matrix
/// stay the volume-weighted sums; with no records everything is zero.
void buildInertiaTensor(CxMassProp* dataTetra, int numTetra, CxMassProp& Result);
/// Area of the triangle whose vertices v[0], v[1], v[2] point to.
lsReal triArea(lsVec3** v);
/// Area of the triangle V0, V1, V2.
lsReal triArea(QoReal* V0, QoReal* V1, QoReal* V2);

#endif
