#include "math/QocTriangleDistanceCore.h"

#include <float.h>
#include <math.h>

#include "QocBox.h"
#include "QocCylinder.h"
#include "QocSphere.h"
#include "math/lsTransform.h"

namespace {

// Single-precision 1e-4 widened to double: the feature searches' tolerance.
const lsReal kTau = (lsReal)1e-4f;

// The triangle record of a core: three vertices in the primitive's frame, open edges.
struct LocalTriangle {
    lsVec3 v[3];
    CxTriangleNE tri;

    // normal (in the source frame) is rotated by rot, not renormalised; null: computed.
    void build(QoReal* const src[3], const lsTransform& toLocal, bool inverse, const QoReal* normal)
    {
        for (int i = 0; i < 3; ++i) {
            const lsVec3 p(src[i]);
            v[i] = inverse ? toLocal.inverseTransform(p) : toLocal.transform(p);
        }
        tri.SetVertices(&v[0], &v[1], &v[2]);
        tri.ComputeEdges();
        if (normal)
            tri.mNormal = toLocal.transformWithoutTranslate(lsVec3(normal));
        else
            tri.ComputeNormal();
    }
};

void storePoint(QoVector3 out, const lsVec3& p) { p.get(out); }

// pt = the point of segment AB nearest the origin.
lsVec3 distOriginEdge(const lsVec3& A, const lsVec3& B)
{
    const lsVec3 u = B - A;
    const lsReal t = (-A).dot(u);
    if (t <= 0.0)
        return A;
    const lsReal uu = u.dot(u);
    if (t > uu)
        return B;
    return A + u * (t / uu);
}

} // namespace

QoBool vertexProjInTrianglePlane(const lsVec3& p, const CxTriangleNE& inTri, const lsVec3* nn)
{
    const lsVec3& n = inTri.mNormal;
    for (int i = 0; i < 3; ++i) {
        const lsVec3 w = p - inTri.v(i);
        const lsVec3 wp = w - n * w.dot(n);
        if (wp.dot(nn[i]) < 0.0)
            return 0;
    }
    return 1;
}

void inwardEdgeNormals(const CxTriangleNE& inTri, lsVec3 m[3], lsReal s[3])
{
    for (int i = 0; i < 3; ++i) {
        m[i] = inTri.mNormal.cross(inTri.mEdge[i]);
        m[i].normalize();
        s[i] = inTri.v(i).dot(m[i]);
    }
}

// ---------------------------------------------------------------------------
// Sphere

QoBool sphereTriDist(lsReal r, const CxTriangleNE& inTri, QocDistanceResult& result)
{
    const lsVec3& n = inTri.mNormal;
    // The foot Q of the centre on the plane, unless it lies outside an edge line: then the
    // nearest point of those edges. At an obtuse corner the foot can lie outside two edge
    // lines while the nearest point is inside one edge, so every such edge is measured and
    // the nearest kept (the first on equal distances).
    lsVec3 P = n * n.dot(inTri.v(0));
    bool outside = false;
    lsReal best = DBL_MAX;
    for (int i = 0; i < 3; ++i) {
        const lsVec3& vi = inTri.v(i);
        const lsVec3 w = vi - n * n.dot(vi);
        if (!(n.cross(inTri.mEdge[i]).dot(w) > 0.0))
            continue;
        const lsVec3 p = distOriginEdge(vi, inTri.v((i + 1) % 3));
        const lsReal d2 = p.square_norm();
        if (!outside || d2 < best) {
            best = d2;
            P = p;
            outside = true;
        }
    }
    const lsReal L = P.norm();
    storePoint(result.point2, P);
    storePoint(result.point1, L > 0.0 ? P * (r / L) : lsVec3(0.0, 0.0, 0.0));
    result.distanceLB = L - r;
    return 1;
}

QoBool sphereTriDist2(QocModel* sphere, QoReal* const tri[3], QocDistanceResult& result)
{
    const lsTransform& tm = lsTransformFrom(QocModelGetTransformPtr(sphere));
    LocalTriangle lt;
    lt.build(tri, tm, true, nullptr);
    sphereTriDist(QocSphereGetRadius(QocModelGetGeometry(sphere)), lt.tri, result);
    storePoint(result.point1, tm.transform(lsVec3(result.point1)));
    storePoint(result.point2, tm.transform(lsVec3(result.point2)));
    result.distanceUB = result.distanceLB;
    return 1;
}

QoBool sphereTriDist3(QocGeometryID sphere, QoReal* const tri[3], const QoReal* normal,
                      const QoVector4 transformTri2Sphere[4], QocDistanceResult& result)
{
    LocalTriangle lt;
    lt.build(tri, lsTransformFrom(transformTri2Sphere), false, normal);
    return sphereTriDist(QocSphereGetRadius(sphere), lt.tri, result);
}

// ---------------------------------------------------------------------------
// Box

namespace {

lsReal halfWidth(const lsVec3& m, const lsVec3& r)
{
    return fabs(m.x() * r.x()) + fabs(m.y() * r.y()) + fabs(m.z() * r.z());
}

void regionCode(const lsVec3& p, const lsVec3& r, int q[3])
{
    for (int k = 0; k < 3; ++k)
        q[k] = p[k] < -r[k] ? -1 : (p[k] > r[k] ? 1 : 0);
}

bool isInBox(const lsVec3& p, const lsVec3& r)
{
    return fabs(p.x()) <= r.x() && fabs(p.y()) <= r.y() && fabs(p.z()) <= r.z();
}

int alongAxis(const lsVec3& n)
{
    for (int k = 0; k < 3; ++k)
        if (fabs(n[k]) > 1.0 - kTau)
            return k;
    return -1;
}

int nextAxis(int a) { return a == 2 ? 0 : a + 1; }

lsReal vertexCornerDist(const lsVec3& v, const lsVec3& r, const int q[3], lsVec3& corner)
{
    corner.set(q[0] * r.x(), q[1] * r.y(), q[2] * r.z());
    return (corner - v).norm();
}

lsReal vertexEdgeDist(const lsVec3& pos, const lsVec3& e0, const lsVec3& e1, lsVec3& pt)
{
    const lsVec3 u = e1 - e0;
    const lsReal L = u.norm();
    if (L < kTau) {
        pt = e0;
        return (pos - e0).norm();
    }
    const lsVec3 dir = u / L;
    pt = e0 + dir * (pos - e0).dot(dir);
    return (pos - pt).norm();
}

lsReal findVertexBoxDist(const lsVec3& v, const lsVec3& r, const int q[3], lsVec3& pt0, lsVec3& pt1)
{
    pt0 = v;
    int zeros = 0, zeroAxis = -1, nonZeroAxis = -1;
    for (int k = 0; k < 3; ++k) {
        if (q[k] == 0) {
            ++zeros;
            zeroAxis = k;
        } else {
            nonZeroAxis = k;
        }
    }
    if (zeros == 0)
        return vertexCornerDist(v, r, q, pt1);
    if (zeros == 1) {
        lsVec3 e0, e1;
        for (int k = 0; k < 3; ++k)
            e0[k] = e1[k] = q[k] * r[k];
        e0[zeroAxis] = -r[zeroAxis];
        e1[zeroAxis] = r[zeroAxis];
        return vertexEdgeDist(v, e0, e1, pt1);
    }
    pt1 = v;
    if (zeros == 2) {
        pt1[nonZeroAxis] = q[nonZeroAxis] * r[nonZeroAxis];
        return fabs(v[nonZeroAxis]) - r[nonZeroAxis];
    }
    return 0.0;
}

lsVec3 findClosestToOrigin(const lsVec3& V0, const lsVec3& V1)
{
    lsVec3 u = V1 - V0;
    const lsReal L = u.normalize();
    const lsReal t = -V0.dot(u);
    if (t < 0.0)
        return V0;
    if (t > L)
        return V1;
    return V0 + u * t;
}

int findFace(const lsVec3& p, const lsVec3& r)
{
    int best = 0;
    lsReal bestRatio = fabs(p.x()) / r.x();
    for (int k = 1; k < 3; ++k) {
        const lsReal ratio = fabs(p[k]) / r[k];
        if (ratio > bestRatio) {
            bestRatio = ratio;
            best = k;
        }
    }
    return best;
}

void findEdge(int i, int j, int k, const lsVec3& r, lsVec3& c0, lsVec3& c1, int si, int sj)
{
    c0[i] = c1[i] = si * r[i];
    c0[j] = c1[j] = sj * r[j];
    c0[k] = r[k];
    c1[k] = -r[k];
}

int findFirstCommonQuadrant(const int q0[3], const int q1[3])
{
    for (int k = 0; k < 3; ++k)
        if (q0[k] == q1[k] && q0[k] != 0)
            return k;
    for (int k = 0; k < 3; ++k)
        if (q0[k] == q1[k])
            return k;
    return 3;
}

// Replaces d2 and the points (pt1 = C, pt2 = the foot on AB) when strictly nearer.
bool dist2VertexEdge(const lsVec3& C, const lsVec3& A, const lsVec3& B, lsVec3& pt1, lsVec3& pt2, lsReal& d2)
{
    const lsVec3 u = B - A;
    const lsReal s = (C - A).dot(u);
    lsVec3 foot;
    if (s <= 0.0)
        foot = A;
    else if (s > u.dot(u))
        foot = B;
    else
        foot = A + u * (s / u.dot(u));
    const lsReal e2 = (C - foot).square_norm();
    if (!(e2 < d2))
        return false;
    d2 = e2;
    pt1 = C;
    pt2 = foot;
    return true;
}

void distVertexVertexMin(const lsVec3& A, const lsVec3& B, const lsVec3& C, const lsVec3& D, lsVec3& pt1, lsVec3& pt2,
                         lsReal& d)
{
    const lsVec3* pairs[4][2] = {{&A, &C}, {&B, &C}, {&B, &D}, {&A, &D}};
    lsReal best = d == DBL_MAX ? DBL_MAX : d * d;
    int found = -1;
    for (int p = 0; p < 4; ++p) {
        const lsReal e2 = (*pairs[p][0] - *pairs[p][1]).square_norm();
        if (e2 < best) {
            best = e2;
            found = p;
        }
    }
    if (found < 0)
        return;
    d = sqrt(best);
    pt1 = *pairs[found][0];
    pt2 = *pairs[found][1];
}

// Triangle edge A→B against box edge C→D; pt1 on the triangle, pt2 on the box.
void distTEdgeBEdge(const lsVec3& A, const lsVec3& B, const lsVec3& C, const lsVec3& D, lsVec3& pt1, lsVec3& pt2,
                    lsReal& d, const lsVec3& r)
{
    const lsVec3 u = B - A, y = D - C, w = A - C;
    const lsReal a = u.dot(u), b = u.dot(y), c = y.dot(y), d1 = u.dot(w), e = y.dot(w);
    lsReal s, t;
    if (b != 0.0) {
        const lsReal den = b * b - a * c;
        if (den == 0.0) {
            distVertexVertexMin(A, B, C, D, pt1, pt2, d);
            return;
        }
        s = (c * d1 - b * e) / den;
        t = (b * d1 - a * e) / den;
    } else {
        s = -d1 / a;
        t = e / c;
    }
    const bool sIn = s >= 0.0 && s <= 1.0, tIn = t >= 0.0 && t <= 1.0;
    const lsReal dd = d == DBL_MAX ? DBL_MAX : d * d;
    if (sIn && tIn) {
        const lsVec3 P = A + u * s, Q = C + y * t;
        if (P.dot(Q - P) > 0.0 && isInBox(P, r)) {
            d = 0.0;
            pt1 = P;
            pt2 = Q;
            return;
        }
        const lsReal e2 = (Q - P).square_norm();
        if (d == DBL_MAX || e2 < dd - kTau) {
            d = sqrt(e2);
            pt1 = P;
            pt2 = Q;
        }
        return;
    }
    lsReal best = dd;
    lsVec3 p1, p2, q1, q2;
    bool found = false;
    // Triangle end against the box edge: (end, foot); box end against the triangle edge:
    // the points come back as (box end, foot) and are swapped.
    auto triEnd = [&](const lsVec3& P) { found |= dist2VertexEdge(P, C, D, p1, p2, best); };
    auto boxEnd = [&](const lsVec3& Q) {
        if (dist2VertexEdge(Q, A, B, q2, q1, best)) {
            p1 = q1;
            p2 = q2;
            found = true;
        }
    };
    if (sIn) {
        if (t < -kTau)
            boxEnd(C);
        else if (t > 1.0 + kTau)
            boxEnd(D);
    } else if (tIn) {
        if (s < -kTau)
            triEnd(A);
        else if (s > 1.0 + kTau)
            triEnd(B);
    } else {
        triEnd(A);
        triEnd(B);
        boxEnd(C);
        boxEnd(D);
    }
    if (found && (d == DBL_MAX || best < dd - kTau)) {
        d = sqrt(best);
        pt1 = p1;
        pt2 = p2;
    }
}

void edgeAgainst(int i, int j, int k, int si, int sj, const lsVec3& V0, const lsVec3& V1, const lsVec3& r, lsVec3& pt1,
                 lsVec3& pt2, lsReal& d)
{
    lsVec3 c0, c1;
    findEdge(i, j, k, r, c0, c1, si, sj);
    distTEdgeBEdge(V0, V1, c0, c1, pt1, pt2, d, r);
}

void faceEdges(int i, int s, const lsVec3& V0, const lsVec3& V1, const lsVec3& r, lsVec3& pt1, lsVec3& pt2, lsReal& d)
{
    const int j = nextAxis(i), k = nextAxis(j);
    edgeAgainst(i, j, k, s, 1, V0, V1, r, pt1, pt2, d);
    if (d <= 0.0)
        return;
    edgeAgainst(i, j, k, s, -1, V0, V1, r, pt1, pt2, d);
    if (d <= 0.0)
        return;
    edgeAgainst(i, k, j, s, 1, V0, V1, r, pt1, pt2, d);
    if (d <= 0.0)
        return;
    edgeAgainst(i, k, j, s, -1, V0, V1, r, pt1, pt2, d);
}

void distEdgeFace(int i, int j, int k, const lsVec3& V0, const lsVec3& V1, const int q0[3], const int q1[3],
                  const lsVec3& r, int nsame, lsVec3& pt1, lsVec3& pt2, lsReal& d)
{
    const int s = q0[i];
    if (nsame == 1) {
        faceEdges(i, s, V0, V1, r, pt1, pt2, d);
    } else if (q0[j] == 0 && q0[k] == 0) {
        const lsReal h = s * V0[i] - r[i];
        if (h < d + kTau) {
            d = h;
            pt1 = V0;
            pt2 = V0;
            pt2[i] = s * r[i];
        }
    } else if (q0[j] == q1[j] && q0[j] != 0) {
        edgeAgainst(i, j, k, s, q0[j], V0, V1, r, pt1, pt2, d);
    } else if (q0[j] == q1[j]) {
        edgeAgainst(i, k, j, s, 1, V0, V1, r, pt1, pt2, d);
        if (d > 0.0)
            edgeAgainst(i, k, j, s, -1, V0, V1, r, pt1, pt2, d);
    } else if (q0[k] != 0) {
        edgeAgainst(i, k, j, s, q0[k], V0, V1, r, pt1, pt2, d);
    } else {
        edgeAgainst(i, j, k, s, 1, V0, V1, r, pt1, pt2, d);
        if (d > 0.0)
            edgeAgainst(i, j, k, s, -1, V0, V1, r, pt1, pt2, d);
    }
}

// Triangle edge V0→V1 against the box; pt1 on the triangle, pt2 on the box.
lsReal distEdgeBox(const lsVec3& V0, const lsVec3& V1, const int q0[3], const int q1[3], const lsVec3& r, lsVec3& pt1,
                   lsVec3& pt2)
{
    lsReal d = DBL_MAX;
    pt1 = V0;
    pt2.setZero();
    int nsame = 0, zeros = 0;
    for (int k = 0; k < 3; ++k) {
        nsame += q0[k] == q1[k];
        zeros += q0[k] == 0;
    }
    if (nsame == 3 && zeros == 0) {
        lsVec3 c0, c1;
        const lsReal d0 = vertexCornerDist(V0, r, q0, c0);
        const lsReal d1 = vertexCornerDist(V1, r, q1, c1);
        if (d1 < d0) {
            pt1 = V1;
            pt2 = c1;
            return d1;
        }
        pt1 = V0;
        pt2 = c0;
        return d0;
    }
    // The face through which the ray from the centre to the edge's nearest point leaves.
    auto nearestFace = [&](bool allFour) {
        const lsVec3 p = findClosestToOrigin(V0, V1);
        if (isInBox(p, r)) {
            pt1 = pt2 = p;
            return 0.0;
        }
        const int f = findFace(p, r);
        const int s = p[f] > 0.0 ? 1 : -1;
        if (allFour) {
            faceEdges(f, s, V0, V1, r, pt1, pt2, d);
        } else {
            const int j = nextAxis(f), k = nextAxis(j);
            edgeAgainst(f, j, k, s, 1, V0, V1, r, pt1, pt2, d);
            if (d > 0.0)
                edgeAgainst(f, j, k, s, -1, V0, V1, r, pt1, pt2, d);
        }
        return d;
    };
    if (nsame == 0)
        return nearestFace(true);
    const int a = findFirstCommonQuadrant(q0, q1);
    if (a < 3 && q0[a] != 0) {
        const int j = nextAxis(a), k = nextAxis(j);
        if (q0[a] * (V1[a] - V0[a]) > 0.0)
            distEdgeFace(a, j, k, V0, V1, q0, q1, r, nsame, pt1, pt2, d);
        else
            distEdgeFace(a, j, k, V1, V0, q1, q0, r, nsame, pt1, pt2, d);
        return d;
    }
    return nearestFace(false);
}

} // namespace

QoBool boxTriDist(const lsVec3& inRBox, const CxTriangleNE& inTri, lsVec3& outBox, lsVec3& outTri, QoReal& outDistance,
                  QoReal inMinDist, QoReal inMaxDist)
{
    const lsVec3& r = inRBox;
    const lsVec3& n = inTri.mNormal;
    const lsVec3* V[3] = {&inTri.v(0), &inTri.v(1), &inTri.v(2)};
    const lsReal d = n.dot(*V[0]);
    const lsReal Rn = halfWidth(n, r);

    if (inMaxDist < DBL_MAX) {
        bool reject = fabs(d) - Rn > inMaxDist;
        for (int k = 0; k < 3 && !reject; ++k) {
            const lsReal lo = fmin(fmin((*V[0])[k], (*V[1])[k]), (*V[2])[k]);
            const lsReal hi = fmax(fmax((*V[0])[k], (*V[1])[k]), (*V[2])[k]);
            reject = lo - r[k] > inMaxDist || -hi - r[k] > inMaxDist;
        }
        if (reject) {
            outBox.setZero();
            outTri = *V[0];
            outDistance = inMaxDist;
            return 0;
        }
    }

    int q[3][3];
    for (int i = 0; i < 3; ++i) {
        regionCode(*V[i], r, q[i]);
        if (q[i][0] == 0 && q[i][1] == 0 && q[i][2] == 0) {
            outBox = outTri = *V[i];
            outDistance = 0.0;
            return 1;
        }
    }

    lsVec3 m[3];
    lsReal s[3];
    inwardEdgeNormals(inTri, m, s);
    int c[3], P = 0, M = 0;
    for (int i = 0; i < 3; ++i) {
        const lsReal R = halfWidth(m[i], r);
        c[i] = s[i] > R ? 1 : (s[i] < -R ? -1 : 0);
        P += c[i] == 1;
        M += c[i] == -1;
    }

    outBox.setZero();
    outTri = *V[0];
    outDistance = DBL_MAX;
    if (P == 0 && M == 3) {
        for (int k = 0; k < 3; ++k)
            outBox[k] = (n[k] * d >= 0.0 ? 1.0 : -1.0) * r[k];
        const lsReal dist = fabs(d) - Rn;
        outTri = outBox + n * (d >= 0.0 ? dist : -dist);
        outDistance = dist < 0.0 ? 0.0 : dist;
        return 1;
    }
    if (P >= 2) {
        const int iv = c[0] == -1 ? 2 : (c[1] != -1 ? 1 : 0);
        outDistance = findVertexBoxDist(*V[iv], r, q[iv], outTri, outBox);
        return 1;
    }
    if (P == 1) {
        const int e = c[0] == 1 ? 0 : (c[1] == 1 ? 1 : 2);
        const int f = (e + 1) % 3;
        outDistance = distEdgeBox(*V[e], *V[f], q[e], q[f], r, outTri, outBox);
        return 1;
    }

    // The box straddles at least one edge line and lies outside none.
    const int a = alongAxis(n);
    if (a >= 0) {
        const int i1 = nextAxis(a), i2 = nextAxis(i1);
        const lsReal dist = fabs(d) - Rn;
        bool found = false;
        lsVec3 tp;
        for (int i = 0; i < 3 && !found; ++i) {
            if (fabs((*V[i])[i1]) <= r[i1] + kTau && fabs((*V[i])[i2]) <= r[i2] + kTau) {
                tp = *V[i];
                found = true;
            }
        }
        const int corner[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
        for (int ci = 0; ci < 4 && !found; ++ci) {
            // The face corner's point on the triangle's plane (n_a is far from 0 here).
            tp[i1] = corner[ci][0] * r[i1];
            tp[i2] = corner[ci][1] * r[i2];
            tp[a] = (d - n[i1] * tp[i1] - n[i2] * tp[i2]) / n[a];
            found = vertexProjInTrianglePlane(tp, inTri, m);
        }
        if (found) {
            lsVec3 bp = tp;
            bp[a] += bp[a] > 0.0 ? -dist : dist;
            if (dist >= 0.0 || isInBox(bp, r)) {
                outTri = tp;
                outBox = bp;
                outDistance = dist < 0.0 ? 0.0 : dist;
                return 1;
            }
        }
    }

    lsVec3 deep;
    for (int k = 0; k < 3; ++k)
        deep[k] = (n[k] >= 0.0 ? 1.0 : -1.0) * r[k] * (d < 0.0 ? -1.0 : 1.0);
    if (vertexProjInTrianglePlane(deep, inTri, m)) {
        const lsReal dist = fabs(d) - Rn;
        const lsVec3 tp = deep + n * (d >= 0.0 ? dist : -dist);
        if (dist >= 0.0 || isInBox(tp, r)) {
            outBox = deep;
            outTri = tp;
            outDistance = dist < 0.0 ? 0.0 : dist;
            return 1;
        }
    }

    const int edges[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int e = 0; e < 3; ++e) {
        lsVec3 pt, pb;
        const int i = edges[e][0], j = edges[e][1];
        const lsReal dist = distEdgeBox(*V[i], *V[j], q[i], q[j], r, pt, pb);
        if (e == 0 || dist < outDistance) {
            outDistance = dist;
            outTri = pt;
            outBox = pb;
            if (outDistance <= inMinDist)
                break;
        }
    }
    return 1;
}

namespace {

// The second forms of the box and the cylinder: the minimum distance, world points always.
template <class Core> QoBool keepMinWorld(QocModel* model, QoReal* const tri[3], QocDistanceResult& result, Core core)
{
    const lsTransform& tm = lsTransformFrom(QocModelGetTransformPtr(model));
    LocalTriangle lt;
    lt.build(tri, tm, true, nullptr);
    lsVec3 pPrim, pTri;
    QoReal dist = 0.0;
    const QoBool ok = core(lt.tri, pPrim, pTri, dist, result.distanceLB);
    if (dist < result.distanceLB)
        result.distanceLB = dist;
    storePoint(result.point1, tm.transform(pPrim));
    storePoint(result.point2, tm.transform(pTri));
    return ok;
}

// The third forms: distance and local points only when accepted and nearer.
template <class Core>
QoBool keepMinLocal(QoReal* const tri[3], const QoReal* normal, const QoVector4 transform[4], QocDistanceResult& result,
                    Core core)
{
    LocalTriangle lt;
    lt.build(tri, lsTransformFrom(transform), false, normal);
    lsVec3 pPrim, pTri;
    QoReal dist = 0.0;
    const QoBool ok = core(lt.tri, pPrim, pTri, dist, result.distanceLB);
    if (ok && dist < result.distanceLB) {
        result.distanceLB = dist;
        storePoint(result.point1, pPrim);
        storePoint(result.point2, pTri);
    }
    return ok;
}

auto boxCore(QocGeometryID box)
{
    const lsVec3 r(QocBoxGetRadii(box));
    return [r](const CxTriangleNE& t, lsVec3& pb, lsVec3& pt, QoReal& dist, QoReal maxDist) {
        return boxTriDist(r, t, pb, pt, dist, 0.0, maxDist);
    };
}

auto cylinderCore(QocGeometryID cyl)
{
    const lsReal rc = QocCylinderGetRadius(cyl), hh = QocCylinderGetHalfHeight(cyl),
                 rr = QocCylinderGetBSphereRadius(cyl);
    return [rc, hh, rr](const CxTriangleNE& t, lsVec3& pc, lsVec3& pt, QoReal& dist, QoReal maxDist) {
        return cylinderTriDist(rc, hh, rr, t, pt, pc, dist, 0.0, maxDist);
    };
}

} // namespace

QoBool boxTriDist2(QocModel* box, QoReal* const tri[3], QocDistanceResult& result)
{
    return keepMinWorld(box, tri, result, boxCore(QocModelGetGeometry(box)));
}

QoBool boxTriDist3(QocGeometryID box, QoReal* const tri[3], const QoReal* normal, const QoVector4 transformTri2Box[4],
                   QocDistanceResult& result)
{
    return keepMinLocal(tri, normal, transformTri2Box, result, boxCore(box));
}

QoBool cylinderTriDist2(QocModel* cylinder, QoReal* const tri[3], QocDistanceResult& result)
{
    return keepMinWorld(cylinder, tri, result, cylinderCore(QocModelGetGeometry(cylinder)));
}

QoBool cylinderTriDist3(QocGeometryID cylinder, QoReal* const tri[3], const QoReal* normal,
                        const QoVector4 transformTri2Cyl[4], QocDistanceResult& result)
{
    return keepMinLocal(tri, normal, transformTri2Cyl, result, cylinderCore(cylinder));
}
