#ifndef CX_GJK_H
#define CX_GJK_H

// GJK distance between two convex bodies, each a polyhedron (support by hill climbing over its
// vertex adjacency) or a cylinder (support from its maximum point, kept in local slots). The
// bodies' margins enter only as the threshold R, the sum of the two.

#include "convex/CxGjkCoherence.h"
#include "math/lsTransform.h"

/// The view of one body: a polyhedron, or the cylinder geometry record when the body is given
/// local-coordinate slots; a borrowed transform (null: the identity) and the margin radius.
struct Convex {
    CnvPolyhedron* poly;
    const lsTransform* tr;
    QoReal fatness;
};

/// A body's point in the world (t null: the identity).
inline lsVec3 GjkToWorld(const lsTransform* t, const lsVec3& p) { return t ? t->transform(p) : p; }
/// A world direction in a body's frame.
inline lsVec3 GjkToLocalDirection(const lsTransform* t, const lsVec3& d)
{
    return t ? t->inverseTransformWithoutTranslate(d) : d;
}

enum GjkResult { GjkPenetration = 0, GjkTouching = 1, GjkSeparateWithinR = 2, GjkOutsideR = 3, GjkSpecialCase = 4 };

/// One query's working data: world positions of the simplex points and their weights.
struct SimplexCoords_ {
    lsVec3 coords1[4];
    lsVec3 coords2[4];
    QoReal lambdas[4];
};

/// A one-point simplex from each body's start point; dir receives the start direction (body 1's
/// translation minus body 2's, normalised; (1, 0, 0) when they coincide).
void SimplexInit(Simplex* s, GjkLocalCoords* lc1, GjkLocalCoords* lc2, lsVec3* dir, const Convex* c1, const Convex* c2);
/// coords1 (coords2) of the simplex's points of body 1 (2) in the world.
void SimplexCoordsInit1(SimplexCoords_* sc, const Simplex* s, CnvPolyhedron* p, const lsTransform* t);
void SimplexCoordsInit2(SimplexCoords_* sc, const Simplex* s, CnvPolyhedron* p, const lsTransform* t);
/// GJK on body 1 minus body 2 from the simplex in s and sc. wp1 and wp2 receive the world
/// witness points on the cores and dist2 their squared distance (0 for penetration).
GjkResult GjkLoop(CnvPolyhedron* p1, CnvPolyhedron* p2, const lsTransform* t1, const lsTransform* t2, lsVec3* wp1,
                  lsVec3* wp2, Simplex* s, SimplexCoords_* sc, GjkLocalCoords* lc1, GjkLocalCoords* lc2, QoReal R,
                  QoReal* dist2);

/// The distance between the two cores (margins not subtracted) from the simplex in s, or the
/// penetration step's negated depth when they overlap or touch. normal receives the unit normal
/// from body 2 towards body 1. lc1 (lc2) is given exactly when body 1 (2) is a cylinder. A pair
/// farther apart than the margin sum answers sqrt(R² + 1), a value beyond R, not the distance.
QoReal GjkMe(const Convex* c1, const Convex* c2, Simplex* s, GjkLocalCoords* lc1, GjkLocalCoords* lc2, lsVec3* normal);

/// The unit normal of the plane through the polyhedron vertices v[0], v[1], v[2] of c in world
/// coordinates, turned so that it points away from the bulk of the body. For nearly collinear
/// vertices (cross product below 1e-8 squared) the direction m·|e|² + e·(e·m) is used instead,
/// with e = v[0] − v[1] and m = (v[2] − v[0]) / 2. The int is not used.
void ComputeFaceNormal(lsVec3* normal, int, CnvPolyhedronVertex** v, const Convex* c);

#endif
