#ifndef FEATURE_PAIR_SEARCH_H
#define FEATURE_PAIR_SEARCH_H

// The steps the feature-pair distance searches of two flat shapes share (rectangles,
// triangles): the closest points of a vertex and an edge or of two edges, and the test that
// their connecting direction separates the two shapes. The direction is only scaled, never
// normalised, and the tolerance acts on that scaled direction.

#include "math/lsReal.h"
#include "math/lsVec3.h"

#include <math.h>

/// The searches' tolerance: 1e-4 held in single precision.
const lsReal kFeatureEps = (lsReal)1e-4f;

/// u·1/(0.333·(1 + |ux| + |uy| + |uz|)): the signs of u's dot products, cheaply, with no
/// square root.
inline lsVec3 featureScaledDir(const lsVec3& u)
{
    return u * (1.0 / (0.333 * (1.0 + fabs(u.x()) + fabs(u.y()) + fabs(u.z()))));
}

/// Whether a feature parameter lies in [0, 1] within kFeatureEps.
inline bool featureParamInRange(lsReal s) { return !(s < -kFeatureEps || s > 1.0 + kFeatureEps); }

/// The parameter tau of the point o + tau·u nearest to p; false when u has length exactly 0
/// or tau lies outside [0, 1] by more than kFeatureEps.
inline bool featureVertexEdgeParam(const lsVec3& p, const lsVec3& o, const lsVec3& u, lsReal& tau)
{
    const lsReal uu = u.dot(u);
    if (uu == 0.0)
        return false;
    tau = (p - o).dot(u) / uu;
    return featureParamInRange(tau);
}

/// The parameters s, t of the closest points a0 + s·A and b0 + t·B of two lines, r = a0 − b0;
/// false when the lines are parallel (exactly) or s or t lies outside [0, 1] by more than
/// kFeatureEps.
inline bool featureEdgeEdgeParams(const lsVec3& A, const lsVec3& B, const lsVec3& r, lsReal& s, lsReal& t)
{
    const lsReal AA = A.dot(A), AB = A.dot(B), BB = B.dot(B);
    const lsReal den = AB * AB - AA * BB;
    if (den == 0.0)
        return false;
    const lsReal Ar = A.dot(r), Br = B.dot(r);
    s = (BB * Ar - AB * Br) / den;
    if (!featureParamInRange(s))
        return false;
    t = (AB * Ar - AA * Br) / den;
    return featureParamInRange(t);
}

/// How far a vertex may lie on the wrong side of the plane normal to the scaled direction w and
/// still let w separate the two shapes, size the sum of their edge lengths: rounding at that
/// size, at most kFeatureEps. A fixed tolerance would, at sizes of a centimetre, let a vertex far
/// on the wrong side pass and a pair that is not the closest stand for the distance.
inline lsReal featureSideTolerance(lsReal size, const lsVec3& w)
{
    const lsReal relative = 1e-9 * size * w.norm();
    return relative < kFeatureEps ? relative : kFeatureEps;
}

/// Whether x lies on the near side of the plane through p normal to w: (x − p)·w ≤ tol for
/// sign −1 (the shape the direction leaves), ≥ −tol for sign +1 (the shape it reaches).
inline bool featureBehind(const lsVec3& x, const lsVec3& p, const lsVec3& w, int sign, lsReal tol)
{
    const lsReal s = (x - p).dot(w);
    return sign < 0 ? !(s > tol) : !(s < -tol);
}

#endif
