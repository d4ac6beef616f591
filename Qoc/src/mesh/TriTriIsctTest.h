#ifndef TRI_TRI_ISCT_TEST_H
#define TRI_TRI_ISCT_TEST_H

// Double-precision intersection tests of two triangles V (V0, V1, V2) and U (U0, U1, U2) given
// in one frame, each vertex three lsReal. Non-coplanar pairs use the interval-overlap method:
// each triangle's vertices against the other's plane, then the two intervals on the line
// where the planes meet. Coplanar pairs are tested in the axis-aligned plane in which V has
// the largest area. The normals N1 = (V1 − V0) × (V2 − V0) and N2 = (U1 − U0) × (U2 − U0)
// are not normalised; one absolute epsilon, 1e-14, snaps plane distances to 0.

#include "math/lsReal.h"
#include "math/lsVec3.h"

/// Room the contact-producing test may fill: 9 edge crossings and 6 vertices on the coplanar
/// path. The non-coplanar path writes exactly 2 points.
enum { kTriTriIsectMaxPts = 15 };

/// Yes/no test: 0 disjoint, 1 intersecting and not coplanar, 5 coplanar and overlapping.
unsigned TriTriIsect(const lsReal* V0, const lsReal* V1, const lsReal* V2, const lsReal* U0, const lsReal* U1,
                     const lsReal* U2);

/// Contact-producing test; sets numPts to 0 first. Returns 0 (disjoint, a zero-area V, or end
/// points not computable), 2 (the segment is V's whole interval), 3 (U's whole interval), 4
/// (partial overlap; point 0 the upper end, point 1 the lower) with 2 points, or 5 (coplanar)
/// with the intersection polygon. numMaxPts is the caller's declared capacity; the output is
/// not cut to it, so IsectPt must hold kTriTriIsectMaxPts points.
unsigned TriTriIsect(const lsReal* V0, const lsReal* V1, const lsReal* V2, const lsReal* U0, const lsReal* U1,
                     const lsReal* U2, lsVec3* IsectPt, int numMaxPts, int& numPts);

/// 2-D overlap (0 or 5) of two triangles in one plane of (unnormalised) normal N.
unsigned TriTriIsectCoplanar(const lsReal* N, const lsReal* V0, const lsReal* V1, const lsReal* V2, const lsReal* U0,
                             const lsReal* U1, const lsReal* U2);

/// The coplanar intersection polygon (0 or 5), appended from slot numPts on. Edge crossings
/// take their third coordinate from V's plane N·x + deq = 0, so N must not be the zero vector;
/// vertices are copied as they are.
/// More than three points are ordered counter-clockwise in the projection plane from the
/// lowest one.
unsigned TriTriIsectCoplanar_d(lsReal deq, const lsReal* N, const lsReal* V0, const lsReal* V1, const lsReal* V2,
                               const lsReal* U0, const lsReal* U1, const lsReal* U2, lsVec3* IsectPt, int numMaxPts,
                               int& numPts);

/// On the line where N1·x + d1 = 0 and N2·x + d2 = 0 meet, the point whose coordinate index
/// is p: writes its coordinate idk into res. False (res unwritten) when the line is within
/// 1e-14 of lying in the plane x[index] = const.
bool intersect_3d(int index, int idk, int ido, lsReal p, const lsReal* N1, const lsReal* N2, lsReal d1, lsReal d2,
                  lsReal& res);

/// The projection plane of the coplanar tests: the axes (i0, i1) kept and the axis id dropped,
/// the one of N's largest component.
void TriTriProjectionAxes(const lsReal* N, int& i0, int& i1, int& id);

/// Whether 2-D edge P→Q meets edge R→S on axes (i0, i1), end points included; parallel
/// edges never meet. On a meeting writes P + (d/f)·(Q − P) into X's coordinates i0 and i1.
bool TriTriEdgeEdge2D(const lsReal* P, const lsReal* Q, const lsReal* R, const lsReal* S, int i0, int i1, lsReal* X);

/// Whether X lies strictly inside triangle (R, S, W) on axes (i0, i1): a point on an edge
/// or at a vertex is outside.
bool TriTriPointInTri2D(const lsReal* X, const lsReal* R, const lsReal* S, const lsReal* W, int i0, int i1);

/// Writes p into slot numPts and counts it unless it lies within 1e-7 of an earlier point.
void AddPoint(lsVec3* IsectPt, int& numPts, const lsVec3& p);

/// Scales the 2-D vector v to unit length when its length is above 0.
void v2normalize(lsReal* v);

/// The cosine of the angle between the 2-D vector from a to b (axes i0, i1) and the i0 axis;
/// 0 when a and b coincide there.
lsReal cosAngle(const lsVec3& a, const lsVec3& b, int i0, int i1);

/// Orders pts[0 .. n−1]: the lowest on axis i1 first, the others by decreasing cosAngle from it
/// (counter-clockwise), the earliest first on every tie. Works on at most kTriTriIsectMaxPts.
void OrderIsectPts(lsVec3* pts, int n, int i0, int i1);

#endif
