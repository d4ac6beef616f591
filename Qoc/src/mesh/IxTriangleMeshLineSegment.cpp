#include "mesh/IxTriangleMeshLineSegment.h"

#include <math.h>

static const lsReal kTolerance = 1e-14;

int IxTriangleLineSegment(const lsVec3& A, const lsVec3& B, const lsVec3& C, const lsVec3& normalTri,
                          const lsReal* inOrig, const lsReal*, const lsVec3& lineSeg, const lsReal& lineSegNorm,
                          lsReal* inoutT, lsVec3* outIsectPt, lsReal* outDistance)
{
    const lsVec3 P(inOrig);
    const lsReal den = normalTri.dot(lineSeg);
    if (fabs(den) < kTolerance)
        return 0;
    const lsReal t = normalTri.dot(A - P) / den;
    // A hit at exactly the current best parameter is accepted. The negated tests also refuse
    // a parameter that is not a number.
    if (!(t <= *inoutT) || !(t >= 0.0) || !(t <= 1.0))
        return 0;
    const lsVec3 X = P + lineSeg * t;

    // Barycentric coordinates in the coordinate plane that drops the normal's largest
    // component, where the triangle's projection is least degenerate.
    const lsVec3 n = normalTri.abs();
    int drop;
    if (n[0] > n[1])
        drop = n[0] > n[2] ? 0 : 2;
    else
        drop = n[1] > n[2] ? 1 : 2;
    const int u = drop == 0 ? 1 : 0, v = drop == 2 ? 1 : 2;
    const lsVec3 b = B - A, c = C - A, q = X - A;
    const lsReal det = b[u] * c[v] - b[v] * c[u];
    if (fabs(det) < kTolerance)
        return 0;
    const lsReal beta = (q[u] * c[v] - q[v] * c[u]) / det;
    const lsReal gamma = (b[u] * q[v] - b[v] * q[u]) / det;
    if (beta < -kTolerance || gamma < -kTolerance || 1.0 - beta - gamma < -kTolerance)
        return 0;

    *outIsectPt = X;
    *inoutT = t;
    *outDistance = t * lineSegNorm;
    return 1;
}
