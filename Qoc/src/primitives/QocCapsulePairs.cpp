#include "QocBoxCapsulePairs.h"

#include <float.h>
#include <string.h>

#include "QocCapsule.h"
#include "QocInteractions.h"
#include "QocLineSegPrimitives.h"
#include "QocPlane.h"
#include "QocSphere.h"
#include "math/QocSegmentClip.h"
#include "primitives/QocBoxCapsuleKernels.h"
#include "primitives/QocPairSupport.h"

// Room for the capsule-plane candidates (at most 8) and the capsule-capsule contacts.
enum { kCapsulePlanePoints = 12, kCapsuleCapsuleContacts = 16 };
// Every code of these kernels gives the capsule's feature dimension 1, its axis.
static const QoI16 kCapsuleSphereDims = 0x0301;
static const QoI16 kCapsuleCrossingDims = 0x0101;

/// The normal from a sphere centred at c (finite) toward the capsule's axis, the z axis,
/// beside it; returns the centre's distance from the axis. A centre on the axis is pushed out
/// along x: its depth is the same whichever way.
static lsReal sideNormal(lsVec3& outN, const lsVec3& c)
{
    const lsVec3 w(-c.x(), -c.y(), 0.0);
    const lsReal L = w.norm();
    outN = L > 0.0 ? w / L : lsVec3(-1.0, 0.0, 0.0);
    return L;
}

int OverlapCapsuleSphere(lsReal& outSep, lsVec3& outN, lsVec3& outPos, QoI16& outDims, const lsReal&, lsReal r,
                         lsReal hh, lsReal rho, const lsVec3& c, int& index, int& surfaceIndex)
{
    const lsReal Rsum = r + rho;
    // Written so that a non-finite centre is no contact.
    if (!(fabs(c.z()) <= hh + Rsum) || !(fabs(c.x()) <= Rsum) || !(fabs(c.y()) <= Rsum))
        return 0;
    if (fabs(c.z()) >= hh) {
        const lsVec3 w = c - lsVec3(0.0, 0.0, c.z() > 0.0 ? hh : -hh);
        const lsReal D = w.norm();
        if (D > Rsum)
            return 0;
        // A centre on the end centre is pushed out along the axis.
        outN = D > 0.0 ? -w / D : lsVec3(0.0, 0.0, c.z() > 0.0 ? -1.0 : 1.0);
        outSep = D - Rsum;
        index = c.z() > 0.0 ? 1 : -1;
    } else {
        outSep = sideNormal(outN, c) - Rsum;
        if (outSep > 0.0)
            return 0;
        index = 0;
    }
    outPos = c + outN * (outSep + rho);
    outDims = kCapsuleSphereDims;
    surfaceIndex = 0;
    return 1;
}

int OverlapCapsuleSideSphere(lsReal& outSep, lsVec3& outN, lsVec3& outPos, QoI16& outDims, const lsReal&, lsReal r,
                             lsReal hh, lsReal rho, const lsVec3& c)
{
    if (!(fabs(c.z()) < hh) || !(fabs(c.x()) <= rho + r) || !(fabs(c.y()) <= rho + r))
        return 0;
    outSep = sideNormal(outN, c) - (r + rho);
    if (outSep > 0.0)
        return 0;
    outPos = c + outN * rho;
    outDims = kCapsuleSphereDims;
    return 1;
}

namespace {

// Axes closer to parallel than this (the squared sine of their angle) count as parallel: the
// crossing of their lines is then too far and too ill-conditioned to place a contact.
const lsReal kParallelSin2 = 1e-12;

lsReal clamp01(lsReal v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

/// The parameters s (on p1 + s·d1) and u (on p2 + u·d2), both in [0, 1], of a closest pair of
/// points of the two segments; for parallel segments one pair of the stretch they share.
void closestSegmentParameters(lsReal& s, lsReal& u, const lsVec3& p1, const lsVec3& d1, const lsVec3& p2,
                              const lsVec3& d2)
{
    const lsVec3 r = p1 - p2;
    const lsReal a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    s = u = 0.0;
    if (!(a > 0.0)) {
        u = e > 0.0 ? clamp01(f / e) : 0.0;
        return;
    }
    const lsReal c = d1.dot(r);
    if (!(e > 0.0)) {
        s = clamp01(-c / a);
        return;
    }
    const lsReal b = d1.dot(d2), denom = a * e - b * b;
    if (denom > kParallelSin2 * a * e)
        s = clamp01((b * f - c * e) / denom);
    u = (b * s + f) / e;
    if (u < 0.0 || u > 1.0) {
        u = clamp01(u);
        s = clamp01((b * u - c) / a);
    }
}

/// The feature tag of a segment parameter: −1 and +1 its end spheres, 0 its side.
int endTag(lsReal t) { return t <= 0.0 ? -1 : (t >= 1.0 ? 1 : 0); }

/// One contact from the closest points of the two axes, for overlaps that the crossing and
/// end-sphere tests leave without a direction (an end centre on the other axis, coaxial
/// capsules); its normal is a push across both axes when the closest points coincide.
int closestPointsContact(lsReal* outSep, lsVec3* outN, lsVec3* outPos, QoI16* outDim, lsReal rA, lsReal hhA, lsReal rB,
                         const lsVec3& capB0, const lsVec3& capBd, const lsVec3& across, int* tag1, int* tag2,
                         int* surfaceIndex)
{
    const lsVec3 capA0(0.0, 0.0, -hhA), capAd(0.0, 0.0, 2.0 * hhA);
    lsReal s, u;
    closestSegmentParameters(s, u, capA0, capAd, capB0, capBd);
    const lsVec3 pA = capA0 + capAd * s, v = pA - (capB0 + capBd * u);
    const lsReal gap = v.norm();
    if (!(gap < rA + rB))
        return 0;
    const lsVec3 n = gap > 1e-12 * (rA + rB) ? v / gap : across;
    outSep[0] = gap - (rA + rB);
    outN[0] = n;
    outPos[0] = pA - n * rA;
    tag1[0] = endTag(s);
    tag2[0] = endTag(u);
    outDim[0] = tag1[0] == 0 && tag2[0] == 0 ? kCapsuleCrossingDims : kCapsuleSphereDims;
    surfaceIndex[0] = 0;
    return 1;
}

/// Parallel axes (B's axis ±z in A's frame): where their spans along the axis overlap, a
/// contact at each end of the shared stretch, pushed apart across the axes; otherwise the
/// nearest ends' closest points.
int parallelContacts(lsReal* outSep, lsVec3* outN, lsVec3* outPos, QoI16* outDim, lsReal rA, lsReal hhA, lsReal rB,
                     const lsVec3& capB0, const lsVec3& capB1, int* tag1, int* tag2, int* surfaceIndex)
{
    const lsReal lo = fmax(-hhA, fmin(capB0.z(), capB1.z())), hi = fmin(hhA, fmax(capB0.z(), capB1.z()));
    const lsVec3 capBd = capB1 - capB0;
    if (!(lo <= hi) || !(fabs(capBd.z()) > 0.0))
        return closestPointsContact(outSep, outN, outPos, outDim, rA, hhA, rB, capB0, capBd, lsVec3(1.0, 0.0, 0.0),
                                    tag1, tag2, surfaceIndex);
    int count = 0;
    const lsReal zs[2] = {lo, hi};
    for (int k = 0; k < (hi > lo ? 2 : 1); ++k) {
        // B's axis point level with z, and its offset from A's axis.
        const lsReal u = (zs[k] - capB0.z()) / capBd.z();
        const lsVec3 q = capB0 + capBd * u;
        lsVec3 out(q.x(), q.y(), 0.0);
        const lsReal rho = out.norm();
        if (!(rho < rA + rB))
            continue;
        out = rho > 1e-12 * (rA + rB) ? out / rho : lsVec3(1.0, 0.0, 0.0);
        outSep[count] = rho - (rA + rB);
        outN[count] = -out;
        outPos[count] = out * rA + lsVec3(0.0, 0.0, zs[k]);
        tag1[count] = zs[k] <= -hhA ? -1 : (zs[k] >= hhA ? 1 : 0);
        tag2[count] = u <= 0.0 ? -1 : (u >= 1.0 ? 1 : 0);
        outDim[count] = kCapsuleSphereDims;
        surfaceIndex[count] = 0;
        ++count;
    }
    return count;
}

} // namespace

int OverlapCapCap(lsReal* outSep, lsVec3* outN, lsVec3* outPos, QoI16* outDim, const lsReal& inEps, lsReal rA,
                  lsReal hhA, lsReal rB, lsReal hhB, const lsTransform& inTAB, int* tag1, int* tag2, int* surfaceIndex)
{
    const lsVec3 t = inTAB.t(), b2 = inTAB.axis(2);
    const lsVec3 capB0 = t - b2 * hhB, capB1 = t + b2 * hhB;
    const lsVec3 capAd(0.0, 0.0, 2.0 * hhA), capBd = b2 * (2.0 * hhB);

    // Parallel axes share a stretch, or their nearest ends are closest.
    lsVec3 across = capAd.cross(capBd);
    const lsReal across2 = across.square_norm();
    if (!(across2 > kParallelSin2 * capAd.square_norm() * capBd.square_norm()))
        return parallelContacts(outSep, outN, outPos, outDim, rA, hhA, rB, capB0, capB1, tag1, tag2, surfaceIndex);

    // Crossing axes: the closest points of the two lines, when both lie on the segments. The
    // contact's normal is the common perpendicular (level in A's frame), turned toward A; it
    // stays defined when the axes meet, so a deep crossing is never dropped for lack of a
    // direction.
    across /= sqrt(across2);
    const lsVec3 w0 = lsVec3(0.0, 0.0, -hhA) - capB0;
    const lsReal a = capAd.dot(capAd), b = capAd.dot(capBd), c = capBd.dot(capBd);
    const lsReal d = capAd.dot(w0), e = capBd.dot(w0);
    const lsReal denom = a * c - b * b;
    const lsReal s = (b * e - c * d) / denom, u = (a * e - b * d) / denom;
    if (s >= 0.0 && s <= 1.0 && u >= 0.0 && u <= 1.0) {
        const lsVec3 q = capB0 + capBd * u;
        lsVec3 w(across.x(), across.y(), 0.0);
        lsReal L = w.dot(q);
        if (L < 0.0) {
            w = -w;
            L = -L;
        }
        if (L - (rA + rB) < 0.0) {
            outSep[0] = L - (rA + rB);
            outPos[0].set(w.x() * rA, w.y() * rA, q.z());
            outN[0].set(-w.x(), -w.y(), 0.0);
            outDim[0] = kCapsuleCrossingDims;
            tag1[0] = tag2[0] = surfaceIndex[0] = 0;
            return 1;
        }
    }

    int count = 0;
    // A's end spheres against capsule B, in B's frame: the position moves from B's surface
    // onto A's end sphere and the normal turns to point toward A.
    lsTransform tBA;
    tBA.thisIsInverseThat(inTAB);
    const lsVec3 cA = tBA.t(), aA = tBA.axis(2);
    const lsVec3 capA[2] = {cA - aA * hhA, cA + aA * hhA};
    for (int k = 0; k < 2; ++k) {
        lsReal sep;
        lsVec3 nB, pB;
        QoI16 dims;
        int index, surface;
        if (!OverlapCapsuleSphere(sep, nB, pB, dims, inEps, rB, hhB, rA, capA[k], index, surface))
            continue;
        outSep[count] = sep;
        outN[count] = inTAB.transformWithoutTranslate(-nB);
        outPos[count] = inTAB.transform(pB - nB * sep);
        outDim[count] = dims;
        tag1[count] = k == 0 ? -1 : 1;
        tag2[count] = index;
        surfaceIndex[count] = surface;
        ++count;
    }

    // B's end spheres against A's side, the position moved onto A's side: even with both of A's
    // ends in B, one of B's ends may be nearer A's side and the least translation.
    const lsVec3 capB[2] = {capB0, capB1};
    for (int k = 0; k < 2; ++k) {
        lsReal sep;
        lsVec3 nA, pA;
        QoI16 dims;
        if (!OverlapCapsuleSideSphere(sep, nA, pA, dims, inEps, rA, hhA, rB, capB[k]))
            continue;
        outSep[count] = sep;
        outN[count] = nA;
        outPos[count] = pA + nA * sep;
        outDim[count] = dims;
        tag1[count] = 0;
        tag2[count] = k == 0 ? -1 : 1;
        surfaceIndex[count] = 0;
        ++count;
    }
    if (count == 0)
        return closestPointsContact(outSep, outN, outPos, outDim, rA, hhA, rB, capB0, capBd, across, tag1, tag2,
                                    surfaceIndex);
    return count;
}

bool OverlapCapsulePlane(lsReal& outSep, lsVec3*& outPos, const lsReal& inEps, lsReal r, lsReal hh,
                         const lsTransform& T, int*& tag)
{
    const lsVec3 a = T.axis(2), t = T.t();
    lsVec3 nPara(a.y(), -a.x(), 0.0);
    lsVec3 nPerp(1.0, 0.0, 0.0);
    if (!(nPara.square_norm() < 1e-15)) {
        nPara.normalize();
        nPerp = nPara.cross(a);
    }
    outSep = t.z() - (fabs(a.z()) * hh + r);
    if (!(outSep <= inEps))
        return false;

    // The vertical diameters of the end spheres reach their lowest points.
    const lsVec3 diameter(0.0, 0.0, r);
    const lsReal invR = r != 0.0 ? 1.0 / r : DBL_MAX;
    lsVec3* mark = outPos;
    AddPlaneBoxSegmentPoints(outPos, t + a * hh, diameter, invR, 0.0);
    const bool upper = outPos != mark;
    while (mark != outPos)
        ++mark, *tag++ = 1;
    AddPlaneBoxSegmentPoints(outPos, t - a * hh, diameter, invR, 0.0);
    const bool lower = outPos != mark;
    while (mark != outPos)
        ++mark, *tag++ = -1;
    if (upper && lower)
        return true;

    const lsVec3 half = a * hh;
    const lsReal invZ = half.z() != 0.0 ? 1.0 / half.z() : DBL_MAX;
    AddPlaneBoxSegmentPoints(outPos, t + nPerp * r, half, invZ, 0.0);
    AddPlaneBoxSegmentPoints(outPos, t - nPerp * r, half, invZ, 0.0);
    while (mark != outPos)
        ++mark, *tag++ = 0;
    return true;
}

int QocCapsuleSphereIntersect(QocModelPair* p, QocIntersectResult* result)
{
    QocGeometryID cap = QocModelGetGeometry(p->model1);
    const lsReal rho = QocSphereGetRadius(QocModelGetGeometry(p->model2));
    const lsTransform& tA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    const lsVec3 c = tA.inverseTransform(lsTransformFrom(QocModelGetTransformPtr(p->model2)).t());
    qocpair::clearCounts(result);

    lsReal sep;
    lsVec3 n, pos;
    QoI16 dims;
    int index, surface;
    const lsReal eps = QocPairContactTolerance(p);
    if (!OverlapCapsuleSphere(sep, n, pos, dims, eps, QocCapsuleGetRadius(cap), QocCapsuleGetHalfLength(cap), rho, c,
                              index, surface))
        return 0;
    if (QocPairContactRoom(p, result) == 0)
        return 1;

    const lsVec3 worldN = tA.transformWithoutTranslate(n);
    worldN.get(result->normal);
    qocpair::writeContact(&result->contacts[0], tA.transform(pos), worldN, sep, dims, surface, index, 0);
    result->contactCount = 1;
    qocpair::writeSingleGroup(p, result, n, rho);
    return 1;
}

int QocCapsuleCapsuleIntersect(QocModelPair* p, QocIntersectResult* result)
{
    QocGeometryID capA = QocModelGetGeometry(p->model1), capB = QocModelGetGeometry(p->model2);
    const lsTransform& tA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    const lsTransform tAB = qocpair::placement(p);
    const lsReal eps = QocPairContactTolerance(p);

    lsReal sep[4];
    lsVec3 n[4], pos[4];
    QoI16 dims[4];
    int tag1[4], tag2[4], surface[4];
    const int found = OverlapCapCap(sep, n, pos, dims, eps, QocCapsuleGetRadius(capA), QocCapsuleGetHalfLength(capA),
                                    QocCapsuleGetRadius(capB), QocCapsuleGetHalfLength(capB), tAB, tag1, tag2, surface);
    qocpair::clearCounts(result);
    if (found == 0)
        return 0;
    if (QocPairContactRoom(p, result) == 0)
        return 1;

    QocContact buffer[kCapsuleCapsuleContacts];
    for (int k = 0; k < found; ++k)
        qocpair::writeContact(&buffer[k], tA.transform(pos[k]), tA.transformWithoutTranslate(n[k]), sep[k], dims[k],
                              surface[k], tag1[k], tag2[k]);
    QoReal normal[3];
    memcpy(normal, buffer[0].normal, sizeof normal);
    return QocContactSimplify(normal, buffer, found, result) > 0;
}

/// The dimension code of capsule-plane contacts from the axis's height component a.
static QoI16 capsulePlaneDims(lsReal a)
{
    const lsReal a2 = a * a;
    if (a2 > 0.999999)
        return 0x0202;
    if (a2 < 1e-6)
        return 0x0203;
    return 0x0201;
}

int QocCapsulePlaneIntersect(QocModelPair* p, QocIntersectResult* result)
{
    QocGeometryID cap = QocModelGetGeometry(p->model1);
    const lsReal eps = QocPairContactTolerance(p);
    const lsReal r = QocCapsuleGetRadius(cap), hh = QocCapsuleGetHalfLength(cap);
    QoMatrix4Ptr planeTM = QocModelGetTransformPtr(p->model2);
    const lsTransform& tm1 = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    lsTransform tBA = tm1;
    if (planeTM)
        tBA.thisIsFirstThenInverseSecond(tm1, lsTransformFrom(planeTM));
    qocpair::clearCounts(result);

    lsVec3 footprint[kCapsulePlanePoints];
    int tags[kCapsulePlanePoints];
    lsVec3* end = footprint;
    int* tagEnd = tags;
    lsReal sep;
    if (!OverlapCapsulePlane(sep, end, eps, r, hh, tBA, tagEnd))
        return 0;
    const uint64_t room = QocPairContactRoom(p, result);
    if (room == 0)
        return 1;
    // A capsule whose lowest point lies within the rounding floor of the plane only touches it,
    // at the bottom of each end sphere within that floor of the lowest, so that a capsule set
    // onto the plane lying is held level from the first step rather than at whichever end
    // rounding put deeper.
    const lsReal floor = qocpair::kPlaneNoiseFloor * (hh + r);
    const bool touching = fabs(sep) <= floor;
    if (touching) {
        const lsVec3 a = tBA.axis(2), down(0.0, 0.0, r);
        end = footprint;
        tagEnd = tags;
        for (int side = 1; side >= -1; side -= 2) {
            *end++ = tBA.t() + a * (side * hh) - down;
            *tagEnd++ = side;
        }
    }

    const lsVec3 normal = planeTM ? lsTransformFrom(planeTM).axis(2) : lsVec3(0.0, 0.0, 1.0);
    normal.get(result->normal);
    const QoI16 dims = capsulePlaneDims(tBA.m[2][2]);
    if (end == footprint || result->contactMaxCount == 0)
        return 0;
    QocContact buffer[kCapsulePlanePoints];
    int count = 0;
    const int pointCount = (int)(end - footprint);
    for (int k = 0; k < pointCount && count < kCapsulePlanePoints && (uint64_t)count < result->contactMaxCount; ++k) {
        const lsVec3& v = footprint[k];
        if (!(v.z() < 0.01 * sep) && !(touching && v.z() <= sep + floor))
            continue;
        const lsVec3 position = planeTM ? lsTransformFrom(planeTM).transform(v) : v;
        qocpair::writeContact(&buffer[count++], position, normal, v.z(), dims, 0, tags[k], 0);
    }
    if (count == 0)
        return 0;
    return QocContactSimplify(result->normal, buffer, count, result) > 0;
}

namespace {

/// The segment from a start inside the capsule or on its surface (nearer than r to its axis
/// segment, within rounding; T its placement): the exit point with the outward normal there,
/// as the sphere and the cylinder answer an inside start. Returns 1 with the hit written, 0
/// when the segment ends inside, -1 when the start does not lie inside. A start on the
/// surface is taken as inside: from just outside the end spheres the middle's flat end, which
/// lies inside the capsule, would be the first hit.
int capsuleExit(const lsTransform& T, QoReal r, QoReal hh, const QoReal inOrig[3], const QoReal inDest[3],
                QocLineSegIntersectResult* info)
{
    const lsVec3 o = T.inverseTransform(lsVec3(inOrig));
    const lsVec3 foot(0.0, 0.0, o.z() < -hh ? -hh : (o.z() > hh ? hh : o.z()));
    const QoReal rim = r * (1.0 + 1e-12);
    if (!((o - foot).square_norm() < rim * rim))
        return -1;
    lsVec3 u = T.inverseTransform(lsVec3(inDest)) - o;
    const QoReal L = u.norm();
    if (!(L >= 1e-14))
        return 0;
    u /= L;
    // The capsule is the union of its middle and its two end spheres and is convex, so the
    // segment leaves it at the latest of the parts' far crossings; the middle counts only where
    // it leaves through its side (its end discs lie inside the end spheres).
    QoReal exit = 0.0;
    const QoReal a = u.x() * u.x() + u.y() * u.y();
    if (a > 1e-14) {
        const QoReal b = u.x() * o.x() + u.y() * o.y(), c = o.x() * o.x() + o.y() * o.y() - r * r;
        const QoReal t = (-b + sqrt(fmax(b * b - a * c, 0.0))) / a;
        if (fabs(o.z() + t * u.z()) <= hh)
            exit = fmax(exit, t);
    }
    for (int side = -1; side <= 1; side += 2) {
        const lsVec3 w = o - lsVec3(0.0, 0.0, side * hh);
        const QoReal b = u.dot(w), disc = b * b - (w.square_norm() - r * r);
        if (disc >= 0.0)
            exit = fmax(exit, -b + sqrt(disc));
    }
    if (exit > L)
        return 0;
    const lsVec3 p = o + u * exit;
    const QoReal z = p.z() < -hh ? -hh : (p.z() > hh ? hh : p.z());
    const lsVec3 n = (p - lsVec3(0.0, 0.0, z)).normalized();
    T.transform(p).get(info->position);
    T.transformWithoutTranslate(n).get(info->normal);
    info->distance = exit;
    return 1;
}

} // namespace

int IxCapsuleLineSegment(QocModelID model, QoReal inOrig[3], QoReal inDest[3], QocLineSegIntersectResult* info,
                         Bk::BkLineSegIntersectSub* sub)
{
    QocGeometryID cap = QocModelGetGeometry(model);
    const QoReal r = QocCapsuleGetRadius(cap), hh = QocCapsuleGetHalfLength(cap);
    // A capsule without a cylindrical part is never hit.
    if (!(hh >= 1e-14))
        return 0;
    const QoMatrix4Ptr tm = QocModelGetTransformPtr(model);
    const lsTransform& T = lsTransformFrom(tm);
    const int inside = capsuleExit(T, r, hh, inOrig, inDest, info);
    if (inside >= 0)
        return inside;
    const lsVec3 a = T.axis(2);
    // From outside, an end sphere's hit counts only at or beyond its end along the axis; its
    // inner half lies inside the capsule, where the cylindrical part answers.
    for (int side = 1; side >= -1; side -= 2) {
        QoMatrix4 end;
        memcpy(end, tm, sizeof end);
        const lsVec3 centre = T.t() + a * (side * hh);
        for (int j = 0; j < 3; ++j)
            end[3][j] = centre[j];
        if (SphereLineSeg(end, r, inOrig, inDest, info, sub) && (lsVec3(info->position) - centre).dot(a) * side >= 0.0)
            return 1;
    }
    return CylinderLineSegment(tm, r, hh, inOrig, inDest, info, sub);
}

/// The capsule's bounding box half extents (r, r, r + hh).
static void capsuleBox(QocGeometryID cap, QoReal ext[3])
{
    const QoReal r = QocCapsuleGetRadius(cap);
    ext[0] = ext[1] = r;
    ext[2] = r + QocCapsuleGetHalfLength(cap);
}

int QocCapsuleSphereSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result)
{
    QoReal ext0[3], ext1[3];
    capsuleBox(QocModelGetGeometry(p->model1), ext0);
    ext1[0] = ext1[1] = ext1[2] = QocSphereGetRadius(QocModelGetGeometry(p->model2));
    return QocBoxBoxSafeTimeExt(p, maxTime, ext0, ext1, result);
}

int QocCapsuleCapsuleSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result)
{
    QoReal ext0[3], ext1[3];
    capsuleBox(QocModelGetGeometry(p->model1), ext0);
    capsuleBox(QocModelGetGeometry(p->model2), ext1);
    return QocBoxBoxSafeTimeExt(p, maxTime, ext0, ext1, result);
}

QoBool QocCapsuleCapsuleRegisterInteraction()
{
    return qocpair::registerPair(QocCapsuleGetTypeId(), QocCapsuleGetTypeId(), QocCapsuleCapsuleIntersect,
                                 QocCapsuleCapsuleSafeTime);
}

QoBool QocCapsulePlaneRegisterInteraction()
{
    return qocpair::registerPair(QocCapsuleGetTypeId(), QocPlaneGetTypeId(), QocCapsulePlaneIntersect, nullptr);
}

QoBool QocCapsuleSphereRegisterInteraction()
{
    return qocpair::registerPair(QocCapsuleGetTypeId(), QocSphereGetTypeId(), QocCapsuleSphereIntersect,
                                 QocCapsuleSphereSafeTime);
}

void QocCapsuleLineSegmentRegisterInteraction()
{
    QocLineSegRegisterInteraction(QocCapsuleGetTypeId(), IxCapsuleLineSegment);
}
