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

// The closest points c1 of segment P0-P1 and c2 of segment Q0-Q1, clamped to both segments
// (parallel or degenerate segments included); returns their squared distance.
lsReal closestSegmentPoints(const lsVec3& P0, const lsVec3& P1, const lsVec3& Q0, const lsVec3& Q1, lsVec3& c1,
                            lsVec3& c2)
{
    const lsVec3 d1 = P1 - P0, d2 = Q1 - Q0, w = P0 - Q0;
    const lsReal a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(w);
    lsReal s = 0.0, t = 0.0;
    if (a <= 0.0 && e <= 0.0) {
        s = t = 0.0;
    } else if (a <= 0.0) {
        t = fmin(fmax(f / e, 0.0), 1.0);
    } else {
        const lsReal c = d1.dot(w);
        if (e <= 0.0) {
            s = fmin(fmax(-c / a, 0.0), 1.0);
        } else {
            const lsReal b = d1.dot(d2), den = a * e - b * b;
            // Parallel segments: any s gives a closest pair once t is clamped; take s = 0.
            s = den > 0.0 ? fmin(fmax((b * f - c * e) / den, 0.0), 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0.0) {
                t = 0.0;
                s = fmin(fmax(-c / a, 0.0), 1.0);
            } else if (t > 1.0) {
                t = 1.0;
                s = fmin(fmax((b - c) / a, 0.0), 1.0);
            }
        }
    }
    c1 = P0 + d1 * s;
    c2 = Q0 + d2 * t;
    return (c1 - c2).square_norm();
}

// The point of the box (half extents r) nearest p.
lsVec3 clampToBox(const lsVec3& p, const lsVec3& r)
{
    lsVec3 q;
    for (int k = 0; k < 3; ++k)
        q[k] = fmin(fmax(p[k], -r[k]), r[k]);
    return q;
}

// The ends of box edge e (0 to 11): along axis e / 4, at the corner the low bits of e give.
void boxEdge(int e, const lsVec3& r, lsVec3& c0, lsVec3& c1)
{
    const int k = e / 4, j1 = nextAxis(k), j2 = nextAxis(j1);
    c0[j1] = c1[j1] = (e & 1) ? r[j1] : -r[j1];
    c0[j2] = c1[j2] = (e & 2) ? r[j2] : -r[j2];
    c0[k] = -r[k];
    c1[k] = r[k];
}

// Where the segment V0-V1 enters the box, as a parameter in [0, 1]; negative when it misses.
lsReal segmentEntersBox(const lsVec3& V0, const lsVec3& V1, const lsVec3& r)
{
    const lsVec3 u = V1 - V0;
    lsReal t0 = 0.0, t1 = 1.0;
    for (int k = 0; k < 3; ++k) {
        if (u[k] == 0.0) {
            if (fabs(V0[k]) > r[k])
                return -1.0;
            continue;
        }
        lsReal ta = (-r[k] - V0[k]) / u[k], tb = (r[k] - V0[k]) / u[k];
        if (ta > tb) {
            const lsReal x = ta;
            ta = tb;
            tb = x;
        }
        t0 = fmax(t0, ta);
        t1 = fmin(t1, tb);
        if (!(t0 <= t1))
            return -1.0;
    }
    return t0;
}

// Triangle edge V0→V1 against the box: 0 where it enters the box, else the nearest of its ends
// against the box and of its closest points to the twelve box edges (the nearest pair of a
// segment and a box not met is one of these). pt1 on the triangle, pt2 on the box.
lsReal distEdgeBox(const lsVec3& V0, const lsVec3& V1, const lsVec3& r, lsVec3& pt1, lsVec3& pt2)
{
    const lsReal enter = segmentEntersBox(V0, V1, r);
    if (enter >= 0.0) {
        pt1 = pt2 = V0 + (V1 - V0) * enter;
        return 0.0;
    }
    pt1 = V0;
    pt2 = clampToBox(V0, r);
    lsReal best = (pt1 - pt2).square_norm();
    const lsVec3 end = clampToBox(V1, r);
    if ((V1 - end).square_norm() < best) {
        pt1 = V1;
        pt2 = end;
        best = (V1 - end).square_norm();
    }
    for (int e = 0; e < 12; ++e) {
        lsVec3 c0, c1;
        boxEdge(e, r, c0, c1);
        lsVec3 p, q;
        const lsReal d2 = closestSegmentPoints(V0, V1, c0, c1, p, q);
        if (d2 < best) {
            best = d2;
            pt1 = p;
            pt2 = q;
        }
    }
    return sqrt(best);
}

// Whether an edge of the box crosses the triangle (which has no vertex in the box and no edge
// through it); the crossing point goes to at.
bool boxEdgeCrossesTriangle(const lsVec3& r, const CxTriangleNE& inTri, const lsVec3* m, lsVec3& at)
{
    const lsVec3& n = inTri.mNormal;
    const lsReal d = n.dot(inTri.v(0));
    for (int e = 0; e < 12; ++e) {
        lsVec3 c0, c1;
        boxEdge(e, r, c0, c1);
        const lsReal h0 = n.dot(c0) - d, h1 = n.dot(c1) - d;
        if ((h0 > 0.0 && h1 > 0.0) || (h0 < 0.0 && h1 < 0.0) || h0 == h1)
            continue;
        const lsVec3 x = c0 + (c1 - c0) * (h0 / (h0 - h1));
        if (vertexProjInTrianglePlane(x, inTri, m)) {
            at = x;
            return true;
        }
    }
    return false;
}

// The box straddling an edge line of the triangle and outside none: the distance to the
// triangle's face when the box's nearest face or corner lies over the triangle (false when
// neither does, or when the face answer is a penetration the box does not hold).
bool boxFaceDist(const lsVec3& r, const CxTriangleNE& inTri, const lsVec3* m, lsReal d, lsReal Rn, lsVec3& outBox,
                 lsVec3& outTri, QoReal& outDistance)
{
    const lsVec3& n = inTri.mNormal;
    const int a = alongAxis(n);
    if (a >= 0) {
        const int i1 = nextAxis(a), i2 = nextAxis(i1);
        const lsReal dist = fabs(d) - Rn;
        bool found = false;
        lsVec3 tp;
        for (int i = 0; i < 3 && !found; ++i) {
            if (fabs(inTri.v(i)[i1]) <= r[i1] + kTau && fabs(inTri.v(i)[i2]) <= r[i2] + kTau) {
                tp = inTri.v(i);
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
                return true;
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
            return true;
        }
    }
    return false;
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
    // Outside one edge line or more, no point of the box lies over the triangle: the nearest
    // triangle point is on an edge, but not always on an outside one (a tilted triangle can dip
    // toward the box across another edge), so every edge is searched.
    if (P == 0 && boxFaceDist(r, inTri, m, d, Rn, outBox, outTri, outDistance))
        return 1;

    const int edges[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int e = 0; e < 3; ++e) {
        lsVec3 pt, pb;
        const int i = edges[e][0], j = edges[e][1];
        const lsReal dist = distEdgeBox(*V[i], *V[j], r, pt, pb);
        if (e == 0 || dist < outDistance) {
            outDistance = dist;
            outTri = pt;
            outBox = pb;
            if (outDistance <= inMinDist)
                break;
        }
    }
    // No triangle edge reaches the box, but where the plane cuts the box a box edge may pierce
    // the triangle.
    lsVec3 at;
    if (outDistance > 0.0 && fabs(d) <= Rn && boxEdgeCrossesTriangle(r, inTri, m, at)) {
        outBox = outTri = at;
        outDistance = 0.0;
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
