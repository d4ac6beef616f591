#ifndef CX_PENETRATION_H
#define CX_PENETRATION_H

// Penetration depth of two overlapping convex bodies by expanding a polytope inside their
// Minkowski difference (body 1 minus body 2): the face closest to the origin is pushed out by
// the difference's support point along its normal until that point gets no farther than the
// face. Starts from the simplex the GJK loop ends with; every store is a fixed array on the
// stack, so a call allocates nothing.

#include "convex/CxGjk.h"

/// One face of the polytope.
struct TCSOTriangle {
    lsVec3* mVertex[3]; ///< corners in the vertex store
    lsVec3 mNormal;     ///< unit normal
    QoReal mDistance;   ///< signed distance of the face's plane from the origin, mNormal·mVertex[0]

    /// mNormal = the normalised (v1 − v0) × (v2 − v1), or (1, 0, 0) when that is zero; then mDistance.
    void ComputeNormalAndDistance();
};

/// A polytope edge; two edges are equal when they join the same two vertices, in either order.
struct TCSOEdge {
    lsVec3* a;
    lsVec3* b;

    bool operator==(const TCSOEdge& e) const { return (a == e.a && b == e.b) || (a == e.b && b == e.a); }
};

/// The negated distance of the difference's boundary face nearest the origin (negative when the
/// cores overlap); normal receives that face's negated normal, the direction from body 2 towards
/// body 1. Reads the simplex's point count and the world points in sc as the GJK loop left them.
/// A one-point simplex answers 1.0 and leaves normal untouched; a two-point simplex across which
/// the difference has no width answers 0 with the perpendicular it tried as normal.
QoReal ComputePenetration(const Convex* c1, const Convex* c2, Simplex* s, GjkLocalCoords* lc1, GjkLocalCoords* lc2,
                          SimplexCoords_* sc, lsVec3* normal);

#endif
