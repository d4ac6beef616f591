/*
 * Decides whether two triangles meet, and on request where, by cutting both with the common line
 * of their planes and comparing the two intervals. Both TriTriIsect forms start with
 * intervalOverlap, which leaves planes, intervals and projection axis in an Overlap; the longer
 * form turns these into end points through segmentPoints. Coplanar pairs are handled in two
 * dimensions instead, where edge crossings and contained corners are gathered by AddPoint and put
 * in order by OrderIsectPts. The result is 0 for no intersection, 1 for a plain hit, 2 to 4 for a
 * segment and 5 for a coplanar overlap.
 */
#include "mesh/TriTriIsctTest.h"

#include <math.h>

namespace {

// An absolute bound. The plane distances compared with it carry the length of an unnormalised
// normal, so it is not a length in mesh units.
const lsReal kEps = 1e-14;

inline void sub3(lsReal* r, const lsReal* a, const lsReal* b)
{
    r[0] = a[0] - b[0];
    r[1] = a[1] - b[1];
    r[2] = a[2] - b[2];
}

inline void cross3(lsReal* r, const lsReal* a, const lsReal* b)
{
    // r must not overlap a or b, because r[0] is written before a[0] and b[0] are read.
    r[0] = a[1] * b[2] - a[2] * b[1];
    r[1] = a[2] * b[0] - a[0] * b[2];
    r[2] = a[0] * b[1] - a[1] * b[0];
}

inline lsReal dot3(const lsReal* a, const lsReal* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The unnormalised normal (B − A) × (C − A) and the offset −N·A of a triangle's plane.
inline lsReal trianglePlane(const lsReal* A, const lsReal* B, const lsReal* C, lsReal* N)
{
    lsReal e1[3], e2[3];
    sub3(e1, B, A);
    sub3(e2, C, A);
    cross3(N, e1, e2);
    // A zero-area triangle gives N = 0 and offset 0, so every point then counts as lying on its
    // plane.
    return -dot3(N, A);
}

// Signed distances of A, B, C to the plane (N, d), each below 1e-14 in size snapped to 0.
// True when all three lie strictly on one side.
inline bool planeSide(const lsReal* N, lsReal d, const lsReal* A, const lsReal* B, const lsReal* C, lsReal* dist)
{
    // These are distances times |N|. Only their signs and ratios are used later, so the normal
    // needs no square root.
    dist[0] = dot3(N, A) + d;
    dist[1] = dot3(N, B) + d;
    dist[2] = dot3(N, C) + d;
    for (int k = 0; k < 3; ++k)
        if (fabs(dist[k]) < kEps)
            dist[k] = 0.0;
    // A vertex snapped to 0 makes a product 0, so a triangle that merely touches the plane is not
    // rejected.
    return dist[0] * dist[1] > 0.0 && dist[0] * dist[2] > 0.0;
}

// A triangle's interval on the planes' line from its projections p and plane distances dd,
// pivoting on the vertex alone on its side of the other plane. False when all three distances
// are 0: the triangles are coplanar.
bool interval(const lsReal* p, const lsReal* dd, lsReal* isect)
{
    // planeSide has already ruled out three distances of one strict sign. The pivot a is therefore
    // chosen so that dd[a] differs from both dd[b] and dd[c], which keeps the divisions below away
    // from zero.
    int a, b, c;
    if (dd[0] * dd[1] > 0.0)
        a = 2, b = 0, c = 1;
    else if (dd[0] * dd[2] > 0.0)
        a = 1, b = 0, c = 2;
    else if (dd[1] * dd[2] > 0.0 || dd[0] != 0.0)
        a = 0, b = 1, c = 2;
    else if (dd[1] != 0.0)
        a = 1, b = 0, c = 2;
    else if (dd[2] != 0.0)
        a = 2, b = 0, c = 1;
    else
        return false;
    // With p = (0, 4, 2) and dd = (1, −1, −3) the pivot is vertex 0: the cuts are 0 + 4·1/2 = 2
    // and 0 + 2·1/4 = 0.5, swapped below into [0.5, 2]. The overlap tests rely on that ascending
    // order.
    isect[0] = p[a] + (p[b] - p[a]) * dd[a] / (dd[a] - dd[b]);
    isect[1] = p[a] + (p[c] - p[a]) * dd[a] / (dd[a] - dd[c]);
    if (isect[0] > isect[1]) {
        const lsReal t = isect[0];
        isect[0] = isect[1];
        isect[1] = t;
    }
    return true;
}

// What both non-coplanar forms share: the two plane tests and the two intervals on the axis
// of the line's largest component.
struct Overlap {
    // N1, d1 and isect1 belong to triangle V, the others to U. N1 and d1 are set for every
    // outcome, the intervals only once both plane tests have passed.
    lsReal N1[3], N2[3], d1, d2;
    lsReal isect1[2], isect2[2];
    int index;
};

// kCoplanar also covers a zero-area triangle that the plane tests did not separate, since its zero
// normal makes all the other's distances 0.
enum Outcome { kDisjoint, kOverlap, kCoplanar };

Outcome intervalOverlap(const lsReal* V0, const lsReal* V1, const lsReal* V2, const lsReal* U0, const lsReal* U1,
                        const lsReal* U2, Overlap& o)
{
    lsReal du[3], dv[3];
    o.d1 = trianglePlane(V0, V1, V2, o.N1);
    if (planeSide(o.N1, o.d1, U0, U1, U2, du))
        return kDisjoint;
    o.d2 = trianglePlane(U0, U1, U2, o.N2);
    if (planeSide(o.N2, o.d2, V0, V1, V2, dv))
        return kDisjoint;
    lsReal D[3];
    cross3(D, o.N1, o.N2);
    const lsReal ax = fabs(D[0]), ay = fabs(D[1]), az = fabs(D[2]);
    // Projecting the line on its largest direction component keeps the order of points along it
    // and flattens it least. D = (1, −3, 2) selects index 1; ties keep the lower index.
    lsReal top = ax;
    o.index = 0;
    if (ay > ax) {
        top = ay;
        o.index = 1;
    }
    if (az > top)
        o.index = 2;
    const int i = o.index;
    const lsReal vp[3] = {V0[i], V1[i], V2[i]}, up[3] = {U0[i], U1[i], U2[i]};
    // Each triangle's projections go with its own distances to the other's plane: dv with V, du
    // with U.
    if (!interval(vp, dv, o.isect1) || !interval(up, du, o.isect2))
        return kCoplanar;
    // The comparisons are strict, so [0, 1] and [1, 2] overlap in the single value 1.
    if (o.isect2[0] > o.isect1[1] || o.isect1[0] > o.isect2[1])
        return kDisjoint;
    return kOverlap;
}

// Both end points of the segment from their coordinates t[] on the axis o.index.
bool segmentPoints(const Overlap& o, const lsReal* t, lsVec3* IsectPt)
{
    static const int kOther[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    const int index = o.index, idk = kOther[index][0], ido = kOther[index][1];
    for (int k = 0; k < 2; ++k) {
        lsVec3& x = IsectPt[k];
        x[index] = t[k];
        // The two calls swap the roles of the remaining axes, each solving for one coordinate and
        // eliminating the other.
        if (!intersect_3d(index, idk, ido, t[k], o.N1, o.N2, o.d1, o.d2, x[idk]) ||
            !intersect_3d(index, ido, idk, t[k], o.N1, o.N2, o.d1, o.d2, x[ido]))
            return false;
    }
    return true;
}

} // namespace

bool intersect_3d(int index, int idk, int ido, lsReal p, const lsReal* N1, const lsReal* N2, lsReal d1, lsReal d2,
                  lsReal& res)
{
    const lsReal S = N1[ido], T = N2[ido];
    // Fixing x[index] = p leaves two plane equations in two unknowns, and eliminating x[ido]
    // leaves Q as the divisor. Q is, up to sign, the line direction's component on index, which is
    // why the largest component is chosen. For the planes z = 2 and y = 3 with index 0, idk 1 and
    // ido 2, Q = −1 and res = −3 / −1 = 3.
    const lsReal Q = N1[idk] * T - N2[idk] * S;
    if (fabs(Q) < kEps)
        return false;
    res = ((N2[index] * S - N1[index] * T) * p + (S * d2 - d1 * T)) / Q;
    return true;
}

unsigned TriTriIsect(const lsReal* V0, const lsReal* V1, const lsReal* V2, const lsReal* U0, const lsReal* U1,
                     const lsReal* U2)
{
    Overlap o;
    switch (intervalOverlap(V0, V1, V2, U0, U1, U2, o)) {
    case kDisjoint: return 0;
    case kCoplanar: return TriTriIsectCoplanar(o.N1, V0, V1, V2, U0, U1, U2);
    default: return 1;
    }
}

unsigned TriTriIsect(const lsReal* V0, const lsReal* V1, const lsReal* V2, const lsReal* U0, const lsReal* U1,
                     const lsReal* U2, lsVec3* IsectPt, int numMaxPts, int& numPts)
{
    numPts = 0;
    Overlap o;
    const Outcome outcome = intervalOverlap(V0, V1, V2, U0, U1, U2, o);
    if (outcome == kDisjoint)
        return 0;
    // A zero-area V has no plane to complete the coplanar polygon's points in.
    if (o.N1[0] == 0.0 && o.N1[1] == 0.0 && o.N1[2] == 0.0)
        return 0;
    if (outcome == kCoplanar)
        return TriTriIsectCoplanar_d(o.d1, o.N1, V0, V1, V2, U0, U1, U2, IsectPt, numMaxPts, numPts);
    const lsReal a0 = o.isect1[0], a1 = o.isect1[1], b0 = o.isect2[0], b1 = o.isect2[1];
    unsigned code;
    lsReal t[2];
    // Code 2 means V's interval lies within U's, equal intervals included; 3 the reverse; 4 a
    // partial overlap. Codes 2 and 3 list the smaller end first, code 4 the larger: V [0, 2] with
    // U [1, 3] gives t = (2, 1).
    if (a0 >= b0 && b1 >= a1)
        code = 2, t[0] = a0, t[1] = a1;
    else if (b0 >= a0 && a1 >= b1)
        code = 3, t[0] = b0, t[1] = b1;
    else if (b0 >= a0)
        code = 4, t[0] = a1, t[1] = b0;
    else
        code = 4, t[0] = b1, t[1] = a0;
    numPts = 2;
    return segmentPoints(o, t, IsectPt) ? code : 0;
}

void TriTriProjectionAxes(const lsReal* N, int& i0, int& i1, int& id)
{
    // Dropping the axis of the normal's largest component keeps the most projected area and makes
    // N[id] nonzero for any nonzero normal, as the division in TriTriIsectCoplanar_d needs. N =
    // (1, −3, 2) drops axis 1.
    const lsReal A0 = fabs(N[0]), A1 = fabs(N[1]), A2 = fabs(N[2]);
    if (A0 > A1) {
        if (A0 > A2)
            i0 = 1, i1 = 2, id = 0;
        else
            i0 = 0, i1 = 1, id = 2;
    } else if (A2 > A1) {
        i0 = 0, i1 = 1, id = 2;
    } else {
        i0 = 0, i1 = 2, id = 1;
    }
}

bool TriTriEdgeEdge2D(const lsReal* P, const lsReal* Q, const lsReal* R, const lsReal* S, int i0, int i1, lsReal* X)
{
    const lsReal Ax = Q[i0] - P[i0], Ay = Q[i1] - P[i1];
    const lsReal Bx = R[i0] - S[i0], By = R[i1] - S[i1];
    const lsReal Cx = P[i0] - R[i0], Cy = P[i1] - R[i1];
    // d / f and e / f are the fractions along PQ and RS where the lines cross, checked against 0
    // and 1 before any division; end points count. Parallel or zero-length edges give f = 0 and
    // fail. For P (0,0), Q (2,0), R (1,−1), S (1,1): f = 4, d = e = 2, so X = (1, 0).
    const lsReal f = Ay * Bx - Ax * By, d = By * Cx - Bx * Cy;
    if (!((f > 0.0 && d >= 0.0 && d <= f) || (f < 0.0 && d <= 0.0 && d >= f)))
        return false;
    const lsReal e = Ax * Cy - Ay * Cx;
    if (f > 0.0 ? (e < 0.0 || e > f) : (e > 0.0 || e < f))
        return false;
    const lsReal r = d / f;
    // Only the two projected coordinates are written; the one on the dropped axis is left to the
    // caller.
    X[i0] = P[i0] + r * Ax;
    X[i1] = P[i1] + r * Ay;
    return true;
}

bool TriTriPointInTri2D(const lsReal* X, const lsReal* R, const lsReal* S, const lsReal* W, int i0, int i1)
{
    const lsReal* G[3] = {R, S, W};
    lsReal dk[3];
    for (int k = 0; k < 3; ++k) {
        const lsReal* g = G[k];
        const lsReal* h = G[(k + 1) % 3];
        const lsReal a = h[i1] - g[i1], b = -(h[i0] - g[i0]);
        const lsReal c = -a * g[i0] - b * g[i1];
        dk[k] = a * X[i0] + b * X[i1] + c;
    }
    // Equal signs for all three edge lines mean inside, whichever way the triangle winds. A point
    // on an edge line gives 0 and counts as outside.
    return dk[0] * dk[1] > 0.0 && dk[0] * dk[2] > 0.0;
}

unsigned TriTriIsectCoplanar(const lsReal* N, const lsReal* V0, const lsReal* V1, const lsReal* V2, const lsReal* U0,
                             const lsReal* U1, const lsReal* U2)
{
    int i0, i1, id;
    TriTriProjectionAxes(N, i0, i1, id);
    const lsReal* V[3] = {V0, V1, V2};
    const lsReal* U[3] = {U0, U1, U2};
    lsReal X[3];
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            if (TriTriEdgeEdge2D(V[a], V[(a + 1) % 3], U[b], U[(b + 1) % 3], i0, i1, X))
                return 5;
    // With no edges crossing, either one triangle contains the other or they are apart, so one
    // vertex of each is enough.
    if (TriTriPointInTri2D(V0, U0, U1, U2, i0, i1) || TriTriPointInTri2D(U0, V0, V1, V2, i0, i1))
        return 5;
    return 0;
}

unsigned TriTriIsectCoplanar_d(lsReal deq, const lsReal* N, const lsReal* V0, const lsReal* V1, const lsReal* V2,
                               const lsReal* U0, const lsReal* U1, const lsReal* U2, lsVec3* IsectPt, int numMaxPts,
                               int& numPts)
{
    (void)numMaxPts;
    int i0, i1, id;
    TriTriProjectionAxes(N, i0, i1, id);
    const lsReal* V[3] = {V0, V1, V2};
    const lsReal* U[3] = {U0, U1, U2};
    const int start = numPts;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            lsVec3 X;
            if (!TriTriEdgeEdge2D(V[a], V[(a + 1) % 3], U[b], U[(b + 1) % 3], i0, i1, X.v))
                continue;
            // Solves the plane equation for the dropped coordinate: N = (0, 0, 2) with deq = −6
            // gives height 3.
            X[id] = -(N[i0] * X[i0] + N[i1] * X[i1] + deq) / N[id];
            AddPoint(IsectPt, numPts, X);
        }
    // No crossing was added, so the polygon is a whole triangle or nothing.
    if (numPts == start) {
        const lsReal* const* inner;
        if (TriTriPointInTri2D(V0, U0, U1, U2, i0, i1))
            inner = V;
        else if (TriTriPointInTri2D(U0, V0, V1, V2, i0, i1))
            inner = U;
        else
            return 0;
        for (int k = 0; k < 3; ++k)
            IsectPt[numPts++] = lsVec3(inner[k]);
        return 5;
    }
    // The remaining corners of the overlap are the vertices of each triangle that lie inside the
    // other.
    for (int k = 0; k < 3; ++k)
        if (TriTriPointInTri2D(V[k], U0, U1, U2, i0, i1))
            AddPoint(IsectPt, numPts, lsVec3(V[k]));
    for (int k = 0; k < 3; ++k)
        if (TriTriPointInTri2D(U[k], V0, V1, V2, i0, i1))
            AddPoint(IsectPt, numPts, lsVec3(U[k]));
    // Up to three points form a valid outline in any order.
    if (numPts - start > 3)
        OrderIsectPts(IsectPt + start, numPts - start, i0, i1);
    return 5;
}

void AddPoint(lsVec3* IsectPt, int& numPts, const lsVec3& p)
{
    // The point is stored before the duplicate check, so IsectPt needs a free slot even for one
    // that is then dropped. The squared bound means points closer than 1e-7 merge, such as a
    // shared corner found by several edge pairs.
    IsectPt[numPts] = p;
    for (int k = 0; k < numPts; ++k)
        if ((IsectPt[k] - p).square_norm() < 1e-14)
            return;
    ++numPts;
}

void v2normalize(lsReal* v)
{
    const lsReal len = sqrt(v[0] * v[0] + v[1] * v[1]);
    if (len > 0.0) {
        v[0] /= len;
        v[1] /= len;
    }
}

lsReal cosAngle(const lsVec3& a, const lsVec3& b, int i0, int i1)
{
    lsReal u[2] = {b[i0] - a[i0], b[i1] - a[i1]};
    // A point coinciding with a in the projection has no direction and is given cosine 0.
    if (u[0] == 0.0 && u[1] == 0.0)
        return 0.0;
    v2normalize(u);
    return u[0];
}

void OrderIsectPts(lsVec3* pts, int n, int i0, int i1)
{
    // Points beyond the table's size keep their places unsorted, so cosTab is not overrun.
    if (n > kTriTriIsectMaxPts)
        n = kTriTriIsectMaxPts;
    // From the point lowest on i1, all others lie at angles from 0 to 180 degrees, where the
    // cosine only falls. Descending cosines therefore give counter-clockwise order in the (i0, i1)
    // plane without computing an angle.
    int low = 0;
    for (int k = 1; k < n; ++k)
        if (pts[k][i1] < pts[low][i1])
            low = k;
    const lsVec3 base = pts[low];
    pts[low] = pts[0];
    pts[0] = base;
    lsReal cosTab[kTriTriIsectMaxPts];
    for (int k = 1; k < n; ++k)
        cosTab[k] = cosAngle(base, pts[k], i0, i1);
    // A selection sort that leaves the base in slot 0 and swaps cosines together with points, so
    // that both arrays keep matching.
    for (int j = 1; j < n - 1; ++j) {
        int best = j;
        for (int k = j + 1; k < n; ++k)
            if (cosTab[k] > cosTab[best])
                best = k;
        if (best == j)
            continue;
        const lsReal c = cosTab[best];
        cosTab[best] = cosTab[j];
        cosTab[j] = c;
        const lsVec3 p = pts[best];
        pts[best] = pts[j];
        pts[j] = p;
    }
}
