#include "QocBoxCapsulePairs.h"

#include <float.h>

#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "math/QocSegmentClip.h"
#include "primitives/QocBoxCapsuleKernels.h"
#include "primitives/QocPairSupport.h"

// Room for the candidates (the kernel emits at most 36) and contacts, and the end spheres.
enum { kBoxCylPoints = 48, kBoxCapEnds = 2 };

static inline lsVec3 reciprocal(const lsVec3& d) { return lsVec3(1.0 / d[0], 1.0 / d[1], 1.0 / d[2]); }

static inline lsReal boxProjection(const lsVec3& w, const lsReal* r1)
{
    return fabs(w[0]) * r1[0] + fabs(w[1]) * r1[1] + fabs(w[2]) * r1[2];
}

/// The separation of the box and the cylinder (or capsule) along the unit direction n, with the
/// centre's offset d = n·t and the cylinder's reach along n.
static lsReal roundSeparation(const lsVec3& n, const lsVec3& t, const lsVec3& a, const lsReal* r1, lsReal r, lsReal hh,
                              bool cap, lsReal& d, lsReal& reach)
{
    d = n.dot(t);
    const lsReal along = fabs(n.dot(a));
    const lsReal across = cap ? 1.0 : sqrt(fmax(1.0 - along * along, 0.0));
    reach = r * across + hh * along;
    return fabs(d) - (boxProjection(n, r1) + reach);
}

/// The least overlap of the box and the cylinder (or capsule) near the unit direction n: the
/// fixed candidate axes miss that of an edge or a vertex of the box against a rim. Returns the
/// separation reached; n is updated.
static lsReal leastOverlap(lsVec3& n, lsReal sep, const lsVec3& t, const lsVec3& a, const lsReal* r1, lsReal r,
                           lsReal hh, bool cap)
{
    return qocpair::climbSeparation(n, sep, [&](const lsVec3& dir) {
        lsReal d, reach;
        return roundSeparation(dir, t, a, r1, r, hh, cap, d, reach);
    });
}

/// The few directions of largest separation met, where the search for the least overlap starts.
struct Starts {
    enum { kMax = 1 };
    lsReal sep[kMax];
    lsVec3 dir[kMax];
    int count = 0;
    void keep(lsReal s, const lsVec3& n)
    {
        int i = count < kMax ? count++ : kMax;
        if (i == kMax) {
            if (!(s > sep[kMax - 1]))
                return;
            i = kMax - 1;
        }
        for (; i > 0 && sep[i - 1] < s; --i) {
            sep[i] = sep[i - 1];
            dir[i] = dir[i - 1];
        }
        sep[i] = s;
        dir[i] = n;
    }
};

enum { kRadialDirs = 1 + 8 * 3 + 12 * 2 };

/// Radial directions (not normalised) where the least overlap of the box and the cylinder may
/// lie: from the axis toward the box's centre (w, when off the axis) and toward each box vertex,
/// and in cylinder mode from each rim toward each vertex and each box edge. Returns their number.
static int radialDirections(const lsVec3& t, const lsVec3& a, const lsReal* r1, lsReal r, lsReal hh, bool cap,
                            bool offAxis, const lsVec3& w, lsVec3* dirs)
{
    int nDirs = 0;
    if (offAxis)
        dirs[nDirs++] = w;
    for (int c = 0; c < 8; ++c) {
        const lsVec3 p((c & 1) ? r1[0] : -r1[0], (c & 2) ? r1[1] : -r1[1], (c & 4) ? r1[2] : -r1[2]);
        lsVec3 q = p - t;
        q.addMultiple(a, -q.dot(a));
        const lsReal qn = q.norm();
        if (!(qn > 1e-12))
            continue;
        dirs[nDirs++] = q;
        for (int end = -1; !cap && end <= 1; end += 2)
            dirs[nDirs++] = p - (t + a * (end * hh) + q * (r / qn));
    }
    // From each rim toward each box edge, square to the edge, through the edge's point nearest
    // the cap's centre.
    for (int e = 0; !cap && e < 12; ++e) {
        const int k = e / 4, j1 = (k + 1) % 3, j2 = (k + 2) % 3;
        lsVec3 p0;
        p0[k] = -r1[k];
        p0[j1] = (e & 1) ? r1[j1] : -r1[j1];
        p0[j2] = (e & 2) ? r1[j2] : -r1[j2];
        for (int end = -1; end <= 1; end += 2) {
            const lsVec3 c = t + a * (end * hh);
            lsReal x = c[k];
            x = x < -r1[k] ? -r1[k] : (x > r1[k] ? r1[k] : x);
            lsVec3 p = p0;
            p[k] = x;
            lsVec3 q = p - c;
            q.addMultiple(a, -q.dot(a));
            const lsReal qn = q.norm();
            if (!(qn > 1e-12))
                continue;
            lsVec3 dir = p - (c + q * (r / qn));
            dir[k] = 0.0;
            dirs[nDirs++] = dir;
        }
    }
    return nDirs;
}

/// The box axis most aligned with a, ties broken toward the later axis.
static int mostAligned(const lsVec3& a)
{
    const lsReal a0 = fabs(a[0]), a1 = fabs(a[1]), a2 = fabs(a[2]);
    if (a0 <= a1)
        return a1 <= a2 ? 2 : 1;
    return a2 < a0 ? 0 : 2;
}

/// A side line of the cylinder (mid ± dAxis) clipped against the box, its ends tagged 1 where
/// they are the line's own ends (on a rim) and −1 where the box cut them.
static void sideLine(lsVec3*& outPos, int*& tags, const lsVec3& mid, const lsVec3& dAxis, const lsVec3& invAxis,
                     const lsReal* r1)
{
    lsReal tIn = -1.0, tOut = 1.0;
    if (!AddBoxBoxSegmentPointsWithOutput(outPos, tIn, tOut, mid, dAxis, invAxis, r1, 0.0))
        return;
    *tags++ = tIn == -1.0 ? 1 : -1;
    *tags++ = tOut == 1.0 ? 1 : -1;
}

// A box edge along the cylinder's axis passing by it diagonally may cut into its side where no
// separating axis sees it: the edge's clipped ends give a radial normal. Returns true with the
// normal, separation, support offset and the two ends emitted.
static bool diagonalEdge(lsReal& outSep, lsVec3& outN, lsReal& outPN, lsVec3*& outPos, int*& tags, const lsReal* r1,
                         lsReal r, lsReal hh, const lsTransform& T, int k)
{
    const lsVec3 a = T.axis(2), t = T.t();
    const lsReal s = a[k] > 0.0 ? 1.0 : -1.0;
    lsVec3 p0 = t - a * (s * hh), p1 = t + a * (s * hh);
    if (p0[k] < -r1[k])
        p0 = t + a * ((-r1[k] - t[k]) / a[k]);
    if (p1[k] > r1[k])
        p1 = t + a * ((r1[k] - t[k]) / a[k]);
    int outside = 0;
    lsVec3 corner;
    for (int j = 0; j < 3; ++j) {
        if (j == k)
            continue;
        if (p0[j] * p1[j] > 0.0 && fabs(p0[j]) > r1[j] && fabs(p1[j]) > r1[j])
            ++outside;
        corner[j] = t[j] < 0.0 ? -r1[j] : r1[j];
    }
    if (outside != 2)
        return false;
    corner[k] = -r1[k];
    lsVec3 edge(0.0, 0.0, 0.0);
    edge[k] = 2.0 * r1[k];
    const lsVec3 orig = T.inverseTransform(corner), disp = T.inverseTransformWithoutTranslate(edge);
    lsVec3 local[2];
    lsVec3* end = local;
    lsReal tIn = 0.0, tOut = 1.0;
    if (!AddBoxCylSegmentPointsWithOutput(end, tIn, tOut, orig, disp, r, hh))
        return false;
    lsReal deepest = 0.0;
    int which = -1;
    for (int i = 0; i < 2; ++i) {
        const lsReal e = sqrt(local[i].x() * local[i].x() + local[i].y() * local[i].y()) - r;
        if (e < deepest) {
            deepest = e;
            which = i;
        }
    }
    if (which < 0)
        return false;
    const lsVec3 nCyl = lsVec3(local[which].x(), local[which].y(), 0.0) / (r + deepest);
    outN = T.transformWithoutTranslate(nCyl);
    for (int i = 0; i < 2; ++i) {
        *outPos++ = T.transform(local[i]);
        *tags++ = 0;
    }
    outSep = deepest;
    outPN = r - fabs(t.dot(outN));
    return true;
}

/// The radial candidates of OverlapOBBCyl and the search for the least overlap near the best
/// axes met (starts), updating the best separation, its support offset PN, sign, code and
/// direction (radialN, when radial). Returns false when an axis separates the shapes beyond eps.
static bool radialAxes(const lsTransform& T, const lsReal* r1, lsReal r, lsReal hh, bool cap, lsReal eps,
                       Starts& starts, lsReal& best, lsReal& PN, lsReal& sign, QoU8& normInfo, lsVec3& radialN)
{
    const lsVec3 a = T.axis(2), t = T.t();
    // Radial directions, candidates like the others: where one overlaps least, any other normal
    // would push farther than needed.
    lsVec3 w = -t;
    w.addMultiple(a, -w.dot(a));
    const bool offAxis = w.norm() > 1e-15;
    auto consider = [&](const lsVec3& dir) {
        lsReal d, reach;
        const lsReal sep = roundSeparation(dir, t, a, r1, r, hh, cap, d, reach);
        starts.keep(sep, dir);
        if (!(sep > best))
            return true;
        normInfo = kBoxCylRadial;
        if (sep > eps)
            return false;
        best = sep;
        PN = reach - fabs(d);
        sign = d > 0.0 ? -1.0 : 1.0;
        radialN = dir;
        return true;
    };
    lsVec3 dirs[kRadialDirs];
    const int nDirs = radialDirections(t, a, r1, r, hh, cap, offAxis, w, dirs);
    for (int i = 0; i < nDirs; ++i) {
        const lsReal len = dirs[i].norm();
        if (len > 1e-12 && !consider(dirs[i] / len))
            return false;
    }
    // A box edge along the axis passing by it diagonally: the radial direction at the edge's
    // deeper clipped end is one more candidate, with the separation the shapes have along it.
    if (offAxis) {
        const int k = mostAligned(a);
        lsReal edgeSep, edgePN;
        lsVec3 edgeN, edgePoints[2];
        lsVec3* edgeEnd = edgePoints;
        int edgeTags[2];
        int* edgeTagEnd = edgeTags;
        if (normInfo != kBoxCylAxis && normInfo != kBoxCylFace + k && fabs(a[k]) > 0.9 &&
            diagonalEdge(edgeSep, edgeN, edgePN, edgeEnd, edgeTagEnd, r1, r, hh, T, k) && !consider(edgeN))
            return false;
    }
    // The least overlap near the best few axes so far, taken when it is more than rounding less:
    // the overlap has several local minima over the directions.
    const Starts found = starts;
    for (int i = 0; i < found.count; ++i) {
        lsVec3 dir = found.dir[i];
        const lsReal sep = leastOverlap(dir, found.sep[i], t, a, r1, r, hh, cap);
        if (sep > best + 1e-9 && !consider(dir))
            return false;
    }
    return true;
}

/// The cylinder's candidates for the normal n, with u and v the unit directions square to the
/// axis the normal is split along: the side lines facing the box and the crossings of the end
/// discs' diameters along u with the box.
static void sideCandidates(lsVec3*& outPos, int*& psurfaceIndex, const lsTransform& T, const lsVec3& u, const lsVec3& v,
                           const lsVec3& outN, const lsReal* r1, lsReal r, lsReal hh)
{
    const lsVec3 a = T.axis(2), t = T.t();
    const lsVec3 d1 = u * r, d2 = v * r, dAxis = a * hh;
    const lsVec3 invAxis = reciprocal(dAxis);
    const lsReal un = u.dot(outN), vn = v.dot(outN);
    if (fabs(vn) > 0.5 || fabs(un) > 0.5) {
        // The normal leans away from the axis: only the side line facing the box.
        if (fabs(vn) <= fabs(un))
            sideLine(outPos, psurfaceIndex, un > 0.0 ? t + d1 : t - d1, dAxis, invAxis, r1);
        else
            sideLine(outPos, psurfaceIndex, vn > 0.0 ? t + d2 : t - d2, dAxis, invAxis, r1);
    } else {
        sideLine(outPos, psurfaceIndex, t + d2, dAxis, invAxis, r1);
        sideLine(outPos, psurfaceIndex, t + d1, dAxis, invAxis, r1);
        sideLine(outPos, psurfaceIndex, t - d2, dAxis, invAxis, r1);
        sideLine(outPos, psurfaceIndex, t - d1, dAxis, invAxis, r1);
    }
    const lsVec3 invD1 = reciprocal(d1);
    lsVec3* mark = outPos;
    AddBoxBoxClippedPoints(outPos, t + dAxis, d1, invD1, r1, 0.0);
    AddBoxBoxClippedPoints(outPos, t - dAxis, d1, invD1, r1, 0.0);
    for (; mark != outPos; ++mark)
        *psurfaceIndex++ = -1;
}

bool OverlapOBBCyl(lsReal& outSep, lsVec3& outN, lsReal& outPN, lsVec3*& outPos, const lsReal& inEps, const lsReal* r1,
                   lsReal r, lsReal hh, const lsTransform& T, int*& psurfaceIndex, QoU8& normInfo, bool cap)
{
    // Non-finite input is no contact, and nothing is written.
    const lsReal dims[5] = {r1[0], r1[1], r1[2], r, hh};
    if (!qocpair::allFinite(T, dims, 5))
        return false;
    const lsReal eps = inEps;
    const lsVec3 a = T.axis(2), t = T.t();
    const lsReal hhSep = cap ? hh + r : hh;
    lsVec3 nPara[3], nPerp[3], m[3];
    bool hasEdge[3];
    static const lsReal fallbackPara[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    static const lsReal fallbackPerp[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    for (int k = 0; k < 3; ++k) {
        const lsVec3 e = qocpair::unitAxis(k);
        const lsVec3 c = a.cross(e);
        if (c.square_norm() < 1e-15) {
            nPara[k] = lsVec3(fallbackPara[k]);
            nPerp[k] = lsVec3(fallbackPerp[k]);
        } else {
            nPara[k] = c.normalized();
            nPerp[k] = nPara[k].cross(a);
        }
        m[k] = e.cross(a);
        hasEdge[k] = m[k].norm() > 1e-14;
        if (hasEdge[k])
            m[k].normalize();
    }

    lsReal best = -DBL_MAX, PN = 0.0, sign = 1.0;
    Starts starts;
    for (int k = 0; k < 3; ++k) {
        const lsReal disc = cap ? r : r * fabs(nPerp[k][k]);
        const lsReal sep = fabs(t[k]) - (fabs(a[k]) * hh + disc + r1[k]);
        starts.keep(sep, qocpair::unitAxis(k));
        if (sep > best) {
            if (sep > eps)
                return false;
            best = sep;
            normInfo = (QoU8)(kBoxCylFace + k);
            PN = -r1[k] - sep;
            sign = t[k] > 0.0 ? -1.0 : 1.0;
        }
    }
    {
        const lsReal d = a.dot(t);
        const lsReal sep = fabs(d) - (boxProjection(a, r1) + hhSep);
        starts.keep(sep, a);
        if (sep > best) {
            if (sep > eps)
                return false;
            // In capsule mode the end spheres make this axis a bound only, never the normal.
            if (!cap) {
                best = sep;
                normInfo = kBoxCylAxis;
                PN = hhSep - fabs(d);
                sign = d > 0.0 ? -1.0 : 1.0;
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (!hasEdge[k])
            continue;
        const lsReal d = m[k].dot(t);
        const lsReal sep = fabs(d) - (boxProjection(m[k], r1) + r);
        starts.keep(sep, m[k]);
        if (sep > best) {
            if (sep > eps)
                return false;
            best = sep;
            normInfo = (QoU8)(kBoxCylEdge + k);
            PN = r - fabs(d);
            sign = d > 0.0 ? -1.0 : 1.0;
        }
    }
    lsVec3* const first = outPos;
    lsVec3 radialN(0.0, 0.0, 0.0);
    if (!radialAxes(T, r1, r, hh, cap, eps, starts, best, PN, sign, normInfo, radialN))
        return false;
    if (normInfo == kBoxCylNone)
        return false;

    outSep = best;
    outPN = PN;
    lsVec3 u, v;
    if (normInfo >= kBoxCylFace) {
        const int k = normInfo - kBoxCylFace;
        outN = qocpair::unitAxis(k) * sign;
        u = nPerp[k];
        v = nPara[k];
    } else if (normInfo == kBoxCylAxis) {
        outN = a * sign;
        u = T.axis(1);
        v = T.axis(0);
    } else if (normInfo == kBoxCylRadial) {
        outN = radialN * sign;
        u = radialN;
        u.addMultiple(a, -u.dot(a));
        if (u.normalize() < 1e-9)
            u = T.axis(1);
        v = a.cross(u);
    } else {
        const int k = normInfo - kBoxCylEdge;
        outN = m[k] * sign;
        u = m[k];
        v = a.cross(m[k]);
    }

    sideCandidates(outPos, psurfaceIndex, T, u, v, outN, r1, r, hh);
    BoxCylIntersect(outPos, T, r1, r, hh, psurfaceIndex);
    return outPos != first;
}

void BoxCylIntersect(lsVec3*& outList, const lsTransform& tAB, const lsReal* rA, lsReal r, lsReal hh,
                     int*& psurfaceIndex)
{
    lsTransform tBA;
    tBA.thisIsInverseThat(tAB);
    const lsVec3 d0 = tBA.axis(0) * rA[0], d1 = tBA.axis(1) * rA[1], d2 = tBA.axis(2) * rA[2];
    const lsVec3 t = tBA.t();
    lsVec3* mark = outList;
    AddBoxCylClippedPoints(outList, t + d1 + d2, d0, r, hh, -1.0, 1.0);
    AddBoxCylClippedPoints(outList, t - d1 + d2, d0, r, hh, -1.0, 1.0);
    AddBoxCylClippedPoints(outList, t + d1 - d2, d0, r, hh, -1.0, 1.0);
    AddBoxCylClippedPoints(outList, t - d1 - d2, d0, r, hh, -1.0, 1.0);
    AddBoxCylClippedPoints(outList, t + d0 + d2, d1, r, hh, -1.0, 1.0);
    AddBoxCylClippedPoints(outList, t - d0 + d2, d1, r, hh, -1.0, 1.0);
    AddBoxCylClippedPoints(outList, t + d0 - d2, d1, r, hh, -1.0, 1.0);
    AddBoxCylClippedPoints(outList, t - d0 - d2, d1, r, hh, -1.0, 1.0);
    for (; mark != outList; ++mark) {
        *mark = tAB.transform(*mark);
        *psurfaceIndex++ = -1;
    }
    const lsVec3 mids[4] = {t + d0 + d1, t + d0 - d1, t - d0 + d1, t - d0 - d1};
    for (const lsVec3& mid : mids) {
        lsReal tIn = -1.0, tOut = 1.0;
        if (!AddBoxCylSegmentPointsWithOutput(outList, tIn, tOut, mid, d2, r, hh))
            continue;
        outList[-2] = tAB.transform(outList[-2]);
        outList[-1] = tAB.transform(outList[-1]);
        *psurfaceIndex++ = tIn == -1.0 ? 0 : -1;
        *psurfaceIndex++ = tOut == 1.0 ? 0 : -1;
    }
}

/// The dimension code of these pairs: the box's feature from the zero components of the
/// box-frame normal (low two bits), the cylinder's from the normal against its axis.
static QoI16 boxCylDims(const lsVec3& n, const lsVec3& a)
{
    int zeros = 0;
    for (int i = 0; i < 3; ++i)
        zeros += fabs(n[i]) < 1e-10;
    const lsReal an2 = a.dot(n) * a.dot(n);
    return (QoI16)(zeros + (an2 > 0.999999 ? 8 : (an2 < 1e-6 ? 12 : 4)));
}

/// How far the point v inside the box (half extents r1) travels along −n to its surface.
static lsReal exitAlongMinusN(const lsVec3& v, const lsVec3& n, const lsReal* r1)
{
    lsReal travel = DBL_MAX;
    for (int j = 0; j < 3; ++j) {
        if (fabs(n[j]) < 1e-12)
            continue;
        const lsReal along = (r1[j] + (n[j] > 0.0 ? v[j] : -v[j])) / fabs(n[j]);
        travel = along < travel ? along : travel;
    }
    return travel < 0.0 ? 0.0 : travel;
}

/// The kernel's candidates as contacts. A box vertex takes its depth below the round shape's
/// support plane along the normal, never deeper than the kernel's separation. A rim point moves
/// along the normal onto the box's surface and takes the distance it travelled: on a face
/// normal that is its depth below the face, and on an edge or a radial normal it stays on the
/// box, where moving it to the box's support plane would leave it outside both shapes.
/// Crossings lie on both surfaces and get 0.
static int candidateContacts(QocContact* buffer, int count, const lsVec3* points, const int* tags, int pointCount,
                             const lsVec3& n, lsReal PN, lsReal sep, const lsReal* r1, const lsTransform& tA,
                             const lsVec3& worldN, QoI16 dims)
{
    for (int k = 0; k < pointCount && count < kBoxCylPoints; ++k) {
        lsVec3 v = points[k];
        int g = tags[k];
        lsReal s = 0.0;
        if (g == 1) {
            g = 0;
            s = -exitAlongMinusN(v, n, r1);
            s = sep > s ? sep : s;
            v.addMultiple(n, s);
        } else if (g == 0) {
            const lsReal depth = v.dot(n) - PN;
            s = sep > depth ? sep : depth;
        }
        qocpair::writeContact(&buffer[count++], tA.transform(v), worldN, s, dims, g, 0, 0);
    }
    return count;
}

/// The box's point of the deepest pair along the kernel's normal n (from the round shape toward
/// the box): the round shape's support point along n carried sep along n, or the box's support
/// vertex along −n, or, where both supports are segments (n square to the axis and to a box
/// axis), the box edge's point nearest the round shape's side line. True when the pair found
/// lies on both shapes, sep apart along n: then no candidate may be missing the depth.
static bool deepestPair(lsVec3& p, const lsVec3& n, lsReal sep, const lsReal* r1, lsReal r, lsReal hh, bool cap,
                        const lsTransform& T)
{
    const lsVec3 a = T.axis(2), t = T.t();
    // The normal may come from a search that stops at steps of about 1e-6 rad.
    const lsReal along = n.dot(a), tol = 1e-6 * (r1[0] + r1[1] + r1[2] + r + hh);
    lsVec3 radial = n;
    radial.addMultiple(a, -along);
    const lsReal rho = radial.norm();
    if (!cap && !(rho > 1e-9))
        return false; // an end disc: the rim and side candidates hold it
    const lsVec3 offset = cap ? n * r : radial * (r / rho);
    const bool segment = fabs(along) <= 1e-9;
    const lsVec3 mid = t + offset + (segment ? lsVec3(0.0, 0.0, 0.0) : a * (along > 0.0 ? hh : -hh));
    lsVec3 v;
    int freeAxis = -1;
    const int frees = qocpair::boxSupport(v, freeAxis, -n, r1);
    lsVec3 q = mid;
    if (!segment) {
        p = mid + n * sep;
    } else if (frees == 0) {
        p = v;
        q = p - n * sep;
    } else if (frees == 1) {
        // The side line mid + u·a against the box edge v + s·e_k: their nearest points.
        const int k = freeAxis;
        lsReal u, sk;
        qocpair::nearestOfLines(u, sk, mid, a, hh, v, qocpair::unitAxis(k), r1[k]);
        if (fabs(u) > hh + tol || fabs(sk) > r1[k] + tol)
            return false;
        p = v;
        p[k] = sk;
        q = mid + a * u;
    } else {
        return false; // a box face: the clipped candidates hold it
    }
    for (int j = 0; j < 3; ++j)
        if (fabs(p[j]) > r1[j] + tol)
            return false;
    const lsReal u = (q - offset - t).dot(a);
    if (!(fabs(u) <= hh + tol && (p - q - n * sep).norm() <= tol * 10.0))
        return false;
    for (int j = 0; j < 3; ++j)
        p[j] = fmax(-r1[j], fmin(r1[j], p[j])); // onto the box itself
    return true;
}

/// Adds the deepest pair's contact when the shapes overlap and no contact placed on a surface
/// reaches the kernel's depth (the candidates miss it where the deepest points lie inside a face or an end sphere,
/// or on an edge crossing a side line). Returns the count.
static int addDeepestPair(QocContact* buffer, int count, int room, const lsVec3& n, lsReal sep, const lsReal* r1,
                          lsReal r, lsReal hh, bool cap, const lsTransform& T, const lsTransform& tA,
                          const lsVec3& worldN, QoI16 dims)
{
    if (!(sep < 0.0))
        return count;
    for (int i = 0; i < count; ++i)
        if (buffer[i].surfaceIndex != -1 && buffer[i].separation <= 0.999 * sep)
            return count;
    lsVec3 p;
    if (count < room && deepestPair(p, n, sep, r1, r, hh, cap, T))
        qocpair::writeContact(&buffer[count++], tA.transform(p), worldN, sep, dims, 0, 0, 0);
    return count;
}

/// Keeps one of every two contacts stacked along the normal (or at the same point): the deeper.
static int dropStacked(QocContact* c, int count, const lsVec3& normal)
{
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count;) {
            lsVec3 d = lsVec3(c[i].position) - lsVec3(c[j].position);
            const lsReal len = d.normalize();
            if (len > 1e-12 && fabs(d.dot(normal)) <= 0.99) {
                ++j;
                continue;
            }
            if (c[j].separation < c[i].separation)
                c[i] = c[j];
            c[j] = c[--count];
        }
    }
    return count;
}

int QocBoxCylinderIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const lsReal eps = QocPairContactTolerance(p);
    const lsReal* r1 = QocBoxGetRadii(QocModelGetGeometry(p->model1));
    QocGeometryID cyl = QocModelGetGeometry(p->model2);
    const lsReal r = QocCylinderGetRadius(cyl), hh = QocCylinderGetHalfHeight(cyl);
    const lsTransform T = qocpair::placement(p);
    const lsTransform& tA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    qocpair::clearCounts(result);

    lsVec3 points[kBoxCylPoints];
    int tags[kBoxCylPoints];
    lsVec3* end = points;
    int* tagEnd = tags;
    lsReal sep, PN;
    lsVec3 n;
    QoU8 normInfo = kBoxCylNone;
    if (!OverlapOBBCyl(sep, n, PN, end, eps, r1, r, hh, T, tagEnd, normInfo, false))
        return 0;
    if (QocPairContactRoom(p, result) == 0)
        return 1;

    const lsVec3 worldN = tA.transformWithoutTranslate(n);
    worldN.get(result->normal);
    const QoI16 dims = boxCylDims(n, T.axis(2));
    QocContact buffer[kBoxCylPoints];
    int count = candidateContacts(buffer, 0, points, tags, (int)(end - points), n, PN, sep, r1, tA, worldN, dims);
    count = addDeepestPair(buffer, count, kBoxCylPoints, n, sep, r1, r, hh, false, T, tA, worldN, dims);
    count = dropStacked(buffer, count, worldN);
    QocSimplifyConvexContacts(buffer, count, result, sep);
    return result->contactCount > 0;
}

int OverlapOBBCap(QocContact* c, const lsReal& inEps, const lsReal* r1, lsReal r, lsReal hh, const lsTransform& T)
{
    const lsVec3 a = T.axis(2), t = T.t();
    int count = 0;
    for (int side = -1; side <= 1; side += 2) {
        const lsVec3 centre = t + a * (side * hh);
        lsReal sep;
        lsVec3 n, pos;
        QoI16 dims;
        if (!OverlapOBBSphere(sep, n, pos, dims, inEps, r1, r, centre))
            continue;
        // Only the outer hemisphere: the inner one lies inside the capsule, where the
        // cylinder kernel answers.
        const lsVec3 deepest = pos - n * sep;
        if ((deepest - centre).dot(a) * side < -inEps)
            continue;
        qocpair::writeContact(&c[count++], pos, n, sep, dims, 0, 0, side);
    }
    return count;
}

bool OverlapOBBCap2(lsReal& outSep, lsVec3& outN, lsReal& outPN, lsVec3*& outPos, const lsReal& inEps, const lsReal* r1,
                    lsReal r, lsReal hh, const lsTransform& T, int* tag, int*& psurfaceIndex, QoU8& normInfo)
{
    lsVec3* const first = outPos;
    if (!OverlapOBBCyl(outSep, outN, outPN, outPos, inEps, r1, r, hh, T, psurfaceIndex, normInfo, true))
        return false;
    for (lsVec3* q = first; q != outPos; ++q)
        *tag++ = 0;
    return true;
}

int QocBoxCapsuleIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const lsReal eps = QocPairContactTolerance(p);
    const lsReal* r1 = QocBoxGetRadii(QocModelGetGeometry(p->model1));
    QocGeometryID cap = QocModelGetGeometry(p->model2);
    const lsReal r = QocCapsuleGetRadius(cap), hh = QocCapsuleGetHalfLength(cap);
    const lsTransform T = qocpair::placement(p);
    const lsTransform& tA = lsTransformFrom(QocModelGetTransformPtr(p->model1));

    QocContact ends[kBoxCapEnds];
    const int nS = OverlapOBBCap(ends, eps, r1, r, hh, T);
    lsVec3 points[kBoxCylPoints];
    int tags[kBoxCylPoints], elements[kBoxCylPoints];
    lsVec3* end = points;
    int* tagEnd = tags;
    lsReal sep = 0.0, PN = 0.0;
    lsVec3 n;
    QoU8 normInfo = kBoxCylNone;
    bool kernel = false;
    if (nS < 2) {
        kernel = OverlapOBBCap2(sep, n, PN, end, eps, r1, r, hh, T, elements, tagEnd, normInfo);
        if (!kernel && nS == 0) {
            qocpair::clearCounts(result);
            return 0;
        }
    }
    qocpair::clearCounts(result);
    if (QocPairContactRoom(p, result) == 0)
        return 1;

    // Without the kernel's normal the code comes from the deeper end-sphere contact's.
    if (!kernel) {
        const QocContact& deeper = nS == 2 && ends[1].separation < ends[0].separation ? ends[1] : ends[0];
        n = lsVec3(deeper.normal);
        sep = deeper.separation;
    }
    const QoI16 dims = boxCylDims(n, T.axis(2));
    QocContact buffer[kBoxCylPoints + kBoxCapEnds];
    int count = 0;
    for (int k = 0; k < nS; ++k) {
        const lsVec3 worldN = tA.transformWithoutTranslate(lsVec3(ends[k].normal));
        qocpair::writeContact(&buffer[count++], tA.transform(lsVec3(ends[k].position)), worldN, ends[k].separation,
                              dims, ends[k].surfaceIndex, ends[k].indexElement1, ends[k].indexElement2);
        worldN.get(result->normal);
    }
    if (kernel) {
        const lsVec3 worldN = tA.transformWithoutTranslate(n);
        worldN.get(result->normal);
        count = candidateContacts(buffer, count, points, tags, (int)(end - points), n, PN, sep, r1, tA, worldN, dims);
        count =
            addDeepestPair(buffer, count, kBoxCylPoints + kBoxCapEnds, n, sep, r1, r, hh, true, T, tA, worldN, dims);
    }
    if (count == 0)
        return 0;
    QocSimplifyConvexContacts(buffer, count, result, sep);
    return result->contactCount > 0;
}

int QocBoxCylinderSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result)
{
    QocGeometryID cyl = QocModelGetGeometry(p->model2);
    QoReal ext[3] = {QocCylinderGetRadius(cyl), QocCylinderGetRadius(cyl), QocCylinderGetHalfHeight(cyl)};
    return QocBoxBoxSafeTimeExt(p, maxTime, QocBoxGetRadii(QocModelGetGeometry(p->model1)), ext, result);
}

int QocBoxCapsuleSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result)
{
    QocGeometryID cap = QocModelGetGeometry(p->model2);
    const QoReal r = QocCapsuleGetRadius(cap);
    QoReal ext[3] = {r, r, r + QocCapsuleGetHalfLength(cap)};
    return QocBoxBoxSafeTimeExt(p, maxTime, QocBoxGetRadii(QocModelGetGeometry(p->model1)), ext, result);
}

QoBool QocBoxCylinderRegisterInteraction()
{
    return qocpair::registerPair(QocBoxGetTypeId(), QocCylinderGetTypeId(), QocBoxCylinderIntersect,
                                 QocBoxCylinderSafeTime);
}

QoBool QocBoxCapsuleRegisterInteraction()
{
    return qocpair::registerPair(QocBoxGetTypeId(), QocCapsuleGetTypeId(), QocBoxCapsuleIntersect,
                                 QocBoxCapsuleSafeTime);
}
