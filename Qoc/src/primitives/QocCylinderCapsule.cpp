#include "QocCylinderPairs.h"

#include "QocBoxCapsulePairs.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocCylinderSphere.h"
#include "primitives/QocPairSupport.h"
#include "primitives/QocCylinderFootprint.h"

namespace {

// Axes closer to parallel than this (the squared sine of their angle) count as parallel.
const lsReal kParallelSin2 = 1e-12;
// Parallel axes nearer than this (squared) leave the separating-axis test no direction across.
const lsReal kCoaxial2 = 1e-15;

/// One end sphere (centre c) against the cylinder; on overlap within the end's outer half,
/// the point is carried onto the cylinder's surface. side is −1 for cap0, +1 for cap1.
bool endSphere(lsReal& sep, lsVec3& n, lsVec3& pos, QoI16& dims, lsReal eps, lsReal R, lsReal H, lsReal Rc,
               const lsVec3& c, const lsVec3& N2, int side)
{
    QoReal cc[3], nn[3], pp[3], roc;
    c.get(cc);
    if (!OverlapCylSphere(&sep, nn, pp, &dims, &roc, eps, R, H, Rc, cc))
        return false;
    pos = lsVec3(pp);
    n = lsVec3(nn);
    const lsReal along = (pos - c).dot(N2);
    if (side < 0 ? !(along <= eps) : !(along >= -eps))
        return false;
    pos.addMultiple(n, sep);
    return true;
}

/// The capsule's middle against the side where the axes' closest points lie within both
/// segments: p the capsule's axis point, across the unit common perpendicular (level). The
/// push runs along it, which stays defined when the axes meet; 1 when they overlap strictly
/// (the tolerance is not applied here).
int sideAgainstSide(lsReal& sep, lsVec3& n, lsVec3& pos, int& surface, int& tag, const lsVec3& p, lsVec3 across,
                    lsReal R, lsReal Rc)
{
    lsReal rho = p.dot(across);
    if (rho < 0.0) {
        rho = -rho;
        across = -across;
    }
    sep = rho - (R + Rc);
    if (!(sep < 0.0))
        return 0;
    pos = lsVec3(R * across[0], R * across[1], p[2]);
    n = -across;
    surface = 0;
    tag = 0;
    return 1;
}

/// The capsule's middle on the cylinder's axis (parallel axes nearer than the separating-axis
/// test can tell a direction across): pushed sideways by R + Rc − ρ, with a contact at each
/// end of the heights the two share.
int coaxialMiddle(lsReal* outSep, lsVec3* outN, lsVec3* outPos, int* SurfaceIndex, int* tag, const lsVec3& T, lsReal R,
                  lsReal H, lsReal Rc, lsReal Hc, int count)
{
    const lsReal lo = fmax(-H, T[2] - Hc), hi = fmin(H, T[2] + Hc);
    if (!(lo <= hi))
        return count;
    const lsReal zs[2] = {lo, hi};
    for (int k = 0; k < (hi > lo ? 2 : 1); ++k, ++count) {
        outSep[count] = sqrt(T[0] * T[0] + T[1] * T[1]) - (R + Rc);
        outN[count] = lsVec3(-1.0, 0.0, 0.0);
        outPos[count] = lsVec3(R, 0.0, zs[k]);
        SurfaceIndex[count] = 0;
        tag[count] = 0;
    }
    return count;
}

/// The point of the solid cylinder (radius R, half height H) nearest p, into q; returns q.
const lsVec3& nearestOnCylinder(lsVec3& q, const lsVec3& p, lsReal R, lsReal H)
{
    const lsReal rho = sqrt(p[0] * p[0] + p[1] * p[1]), k = rho > R ? R / rho : 1.0;
    q = lsVec3(p[0] * k, p[1] * k, fmax(-H, fmin(H, p[2])));
    return q;
}

/// The contact of a capsule's middle that the separating-axis test found no axis to part
/// (its normal n and separation sep) but whose footprint kept no point: 1 with the contact
/// written when the capsule's axis comes within Rc + eps of the solid cylinder, else 0.
int nearestAxisContact(lsReal& outSep, lsVec3& outN, lsVec3& pos, int& surface, int& tag, const lsVec3& n, lsReal sep,
                       lsReal eps, lsReal R, lsReal H, lsReal Rc, lsReal Hc, const lsTransform& inT12)
{
    // No separating axis, yet no footprint point stays (the middle reaches in about its flat
    // ends, or between the footprint's edges): the distance from the capsule's axis to the solid
    // cylinder decides. It is convex along the axis, so a ternary search finds its least.
    const lsVec3 cap0 = inT12.t() - inT12.axis(2) * Hc, d = inT12.axis(2) * (2.0 * Hc);
    lsReal lo = 0.0, hi = 1.0;
    for (int k = 0; k < 60; ++k) {
        const lsReal m1 = lo + (hi - lo) / 3.0, m2 = hi - (hi - lo) / 3.0;
        lsVec3 q1, q2;
        if ((nearestOnCylinder(q1, cap0 + d * m1, R, H) - (cap0 + d * m1)).square_norm() <
            (nearestOnCylinder(q2, cap0 + d * m2, R, H) - (cap0 + d * m2)).square_norm())
            hi = m2;
        else
            lo = m1;
    }
    const lsVec3 p = cap0 + d * lo;
    lsVec3 q;
    const lsVec3 v = nearestOnCylinder(q, p, R, H) - p;
    const lsReal gap = v.norm();
    if (!(gap - Rc <= eps))
        return 0;
    if (gap > 1e-12 * (R + Rc)) {
        // The nearest points: the normal from the capsule's axis toward the cylinder.
        pos = q;
        outN = v / gap;
        outSep = gap - Rc;
    } else {
        // The axis runs inside the cylinder: the test's normal, at the cylinder's point deepest
        // along it, as deep as the test found.
        const lsVec3 u = -n;
        const lsReal level = sqrt(u[0] * u[0] + u[1] * u[1]);
        const lsReal z = u[2] > 0.0 ? H : (u[2] < 0.0 ? -H : 0.0);
        pos = level > 1e-12 ? lsVec3(R * u[0] / level, R * u[1] / level, z) : lsVec3(0.0, 0.0, z);
        outN = n;
        outSep = sep;
    }
    surface = 0;
    tag = 0;
    return 1;
}

/// The capsule's middle by the separating-axis test and its footprint, appended after the
/// count entries held; returns the new count.
int middleBySeparatingAxes(lsReal* outSep, lsVec3* outN, lsVec3* outPos, int* SurfaceIndex, QoI16& outDims, lsReal eps,
                           lsReal R, lsReal H, lsReal Rc, lsReal Hc, const lsTransform& inT12, int* tag, int count)
{
    lsReal pn, sep;
    // The test writes the normal only when it finds the solids overlapping.
    lsVec3 n(0.0, 0.0, 0.0);
    lsVec3* cur = &outPos[count];
    const bool footprint = SubOverlapCylCap(sep, n, pn, cur, &SurfaceIndex[count], outDims, eps, R, H, Rc, Hc, inT12);
    const int end = footprint ? int(cur - outPos) : count;
    bool kept = false;
    for (int j = count; j < end; ++j) {
        tag[j] = 0;
        outN[j] = n;
        outSep[j] = outPos[j].dot(n) - pn;
        if (SurfaceIndex[j] == 1) {
            outPos[j].addMultiple(n, outSep[j]);
            SurfaceIndex[j] = 0;
        } else if (SurfaceIndex[j] == -2) {
            outSep[j] = 0.0;
        }
        kept = kept || SurfaceIndex[j] != -2;
    }
    if (kept || !(n.square_norm() > 0.5))
        return end;
    return end + nearestAxisContact(outSep[end], outN[end], outPos[end], SurfaceIndex[end], tag[end], n, sep, eps, R, H,
                                    Rc, Hc, inT12);
}

} // namespace

int OverlapCylCap(lsReal* outSep, lsVec3* outN, lsVec3* outPos, int* SurfaceIndex, QoI16& outDims, const lsReal& inEps,
                  const lsReal& inRCyl, const lsReal& inHHCyl, const lsReal& inRCap, const lsReal& inHHCap,
                  const lsTransform& inT12, int* tag)
{
    const lsReal R = inRCyl, H = inHHCyl, Rc = inRCap, Hc = inHHCap;
    const lsVec3 N2 = inT12.axis(2), T = inT12.t();
    const lsVec3 cap0 = T - N2 * Hc, cap1 = T + N2 * Hc;
    int count = 0;
    if (endSphere(outSep[0], outN[0], outPos[0], outDims, inEps, R, H, Rc, cap0, N2, -1)) {
        SurfaceIndex[0] = 0;
        tag[0] = -1;
        count = 1;
    }
    if (endSphere(outSep[count], outN[count], outPos[count], outDims, inEps, R, H, Rc, cap1, N2, 1)) {
        SurfaceIndex[count] = 0;
        tag[count] = 1;
        if (count == 1)
            return 2; // both ends touch: the middle is not examined
        count = 1;
    }

    // Without a cylindrical part the end spheres are the whole capsule.
    if (!(Hc > 0.0))
        return count;
    // The closest points of the two axis lines. Within both segments the middle meets the
    // cylinder's side along the common perpendicular. Parallel axes have no such points: the
    // separating-axis test answers them, as it does when a closest point lies beyond its
    // segment, unless the axes coincide.
    const lsVec3 e(0.0, 0.0, 2.0 * H), d = N2 * (2.0 * Hc), w = cap0 - lsVec3(0.0, 0.0, -H);
    const lsVec3 c = d.cross(e);
    const lsReal c2 = c.square_norm();
    if (c2 > kParallelSin2 * d.square_norm() * e.square_norm()) {
        const lsReal t = e.cross(w).dot(c) / c2, s = d.cross(w).dot(c) / c2;
        if (t >= 0.0 && t <= 1.0 && s >= 0.0 && s <= 1.0)
            return count + sideAgainstSide(outSep[count], outN[count], outPos[count], SurfaceIndex[count], tag[count],
                                           cap0 + d * t, c / sqrt(c2), R, Rc);
    } else if (T[0] * T[0] + T[1] * T[1] <= kCoaxial2) {
        return coaxialMiddle(outSep, outN, outPos, SurfaceIndex, tag, T, R, H, Rc, Hc, count);
    }
    return middleBySeparatingAxes(outSep, outN, outPos, SurfaceIndex, outDims, inEps, R, H, Rc, Hc, inT12, tag, count);
}

int QocCylinderCapsuleIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const lsReal eps = QocPairContactTolerance(p);
    QocGeometryID cyl = QocModelGetGeometry(p->model1), cap = QocModelGetGeometry(p->model2);
    const lsReal R = QocCylinderGetRadius(cyl), H = QocCylinderGetHalfHeight(cyl);
    const lsReal Rc = QocCapsuleGetRadius(cap), Hc = QocCapsuleGetHalfLength(cap);
    const lsTransform tAB = qocpair::placement(p);
    const lsTransform& tA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    qocpair::clearCounts(result);

    // Up to two end spheres and 24 footprint points; 32 entries leave room for both.
    enum { kEntries = 32 };
    lsReal sep[kEntries];
    lsVec3 n[kEntries], pos[kEntries];
    int surface[kEntries], tag[kEntries];
    QoI16 dims = 0;
    const int count = OverlapCylCap(sep, n, pos, surface, dims, eps, R, H, Rc, Hc, tAB, tag);
    if (count == 0)
        return 0;
    if (QocPairContactRoom(p, result) == 0)
        return 1;
    QocContact buffer[kEntries];
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (surface[i] == -2)
            continue;
        qocpair::writeContact(&buffer[kept++], tA.transform(pos[i]), tA.transformWithoutTranslate(n[i]), sep[i], dims,
                              surface[i], 0, tag[i]);
    }
    if (kept == 0)
        return 0;
    for (int k = 0; k < 3; ++k)
        result->normal[k] = buffer[0].normal[k];
    return QocContactSimplify(result->normal, buffer, kept, result) > 0;
}

int QocCylinderCapsuleSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result)
{
    QocGeometryID cyl = QocModelGetGeometry(p->model1), cap = QocModelGetGeometry(p->model2);
    const QoReal rc = QocCapsuleGetRadius(cap);
    QoReal ext1[3];
    qocpair::cylinderSafeTimeBox(cyl, ext1);
    QoReal ext2[3] = {rc, rc, rc + QocCapsuleGetHalfLength(cap)};
    return QocBoxBoxSafeTimeExt(p, maxTime, ext1, ext2, result);
}

QoBool QocCylinderCapsuleRegisterInteraction()
{
    return qocpair::registerPair(QocCylinderGetTypeId(), QocCapsuleGetTypeId(), QocCylinderCapsuleIntersect,
                                 QocCylinderCapsuleSafeTime);
}
