#include "QocCylinderPairs.h"

#include <float.h>

#include "Bk/BkBind.h"
#include "QocBoxCapsulePairs.h"
#include "QocCylinder.h"
#include "primitives/FunctionMinimization.h"
#include "primitives/QocPairSupport.h"
#include "primitives/QocCylinderFootprint.h"

namespace {

const lsReal kDegenerate = 1e-15;

/// Scales v to unit length; false (v untouched) when its squared length is at most 1e-15.
bool unitOrSkip(lsVec3& v)
{
    const lsReal l2 = v.square_norm();
    if (!(l2 > kDegenerate))
        return false;
    v *= 1.0 / sqrt(l2);
    return true;
}

/// The half extent along a unit direction of a cylinder of radius r and half height h, given the
/// direction's component along its axis: the full support, so that a candidate's separation
/// is the true gap of the two projections and never reports apart solids that overlap. The
/// capsule's middle uses it for the rim-point candidates, its pair answering an empty footprint
/// by the axis distance; two cylinders keep the part of the radial extent along the candidate's
/// own rim direction, as the full one lets candidates win whose footprint then is empty.
lsReal cylinderExtent(lsReal r, lsReal h, lsReal alongAxis)
{
    return h * fabs(alongAxis) + r * sqrt(fmax(0.0, 1.0 - alongAxis * alongAxis));
}

/// The running best candidate of the separating-axis test.
struct Best {
    lsReal sep = 0.0;
    lsReal pn = 0.0;
    lsReal sign = 1.0;
    int code = kCylCylNone;

    void set(lsReal s, lsReal pn_, lsReal d, int c)
    {
        sep = s;
        pn = pn_;
        sign = d > 0.0 ? -1.0 : 1.0;
        code = c;
    }
    /// Offers a later candidate (kept only when strictly greater); true when it separates the
    /// solids by more than eps and the test must stop.
    bool offer(lsReal s, lsReal pn_, lsReal d, int c, lsReal eps)
    {
        if (!(s > sep))
            return false;
        set(s, pn_, d, c);
        return s > eps;
    }
};

/// The end pair of the rim candidate: the closest end-face centres, ties to the earlier pair
/// of the order (0, 0), (1, 0), (0, 1), (1, 1); true when each rim lies wholly beyond the other
/// cylinder's end plane.
bool rimPair(int& outI, int& outJ, lsReal R1, lsReal H1, lsReal R2, lsReal H2, const lsVec3& N2, const lsVec3& T)
{
    lsReal best = DBL_MAX;
    outI = outJ = 0;
    const int order[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& o : order) {
        const lsReal d2 = (T + N2 * ((2 * o[1] - 1) * H2) - lsVec3(0.0, 0.0, (2 * o[0] - 1) * H1)).square_norm();
        if (d2 < best) {
            best = d2;
            outI = o[0];
            outJ = o[1];
        }
    }
    const lsReal zc1 = (2 * outI - 1) * H1, h2 = (2 * outJ - 1) * H2;
    const lsVec3 C2 = T + N2 * h2;
    const lsReal st2 = 1.0 - N2[2] * N2[2];
    const lsReal sinT = st2 > 0.0 ? sqrt(st2) : 0.0;
    const lsReal d = N2.dot(lsVec3(0.0, 0.0, zc1) - T);
    return H1 <= fabs(C2[2]) && R2 * sinT <= fabs(C2[2] - zc1) && H2 <= fabs(d) && R1 * sinT <= fabs(d - h2);
}

/// The separation of the two cylinders along the unit direction dir with their full extents:
/// cylinder 1 at the origin along z, cylinder 2 at T along N2.
lsReal fullSeparation(const lsVec3& dir, lsReal R1, lsReal H1, lsReal R2, lsReal H2, const lsVec3& N2, const lsVec3& T)
{
    return fabs(dir.dot(T)) - cylinderExtent(R1, H1, dir[2]) - cylinderExtent(R2, H2, dir.dot(N2));
}

/// A cylinder's support along the unit direction n: its centre c plus off, the point of an end
/// rim or (n square to the axis, `segment`) the middle of a side line of half length h along
/// the axis. False for n along the axis (an end disc).
bool cylinderSupport(lsVec3& mid, bool& segment, const lsVec3& n, const lsVec3& c, const lsVec3& axis, lsReal r,
                     lsReal h)
{
    const lsReal along = n.dot(axis);
    lsVec3 radial = n;
    radial.addMultiple(axis, -along);
    const lsReal rho = radial.norm();
    if (!(rho > 1e-9))
        return false;
    // The normal comes from a search that stops at steps of about 1e-6 rad: within that of
    // square to the axis the support is the side line.
    segment = fabs(along) <= 1e-6;
    mid = c + radial * (r / rho);
    if (!segment)
        mid.addMultiple(axis, along > 0.0 ? h : -h);
    return true;
}

bool insideCylinder(const lsVec3& q, const lsVec3& c, const lsVec3& axis, lsReal r, lsReal h, lsReal tol)
{
    const lsVec3 d = q - c;
    const lsReal along = d.dot(axis);
    return fabs(along) <= h + tol && (d - axis * along).norm() <= r + tol;
}

/// Cylinder 1's point of the deepest pair along n (from cylinder 2 toward cylinder 1) at the
/// separation sep: cylinder 2's support point carried sep along n, cylinder 1's support point,
/// or, where both supports are side lines, their nearest points. True when the pair lies on
/// both cylinders, sep apart along n.
bool deepestPair(lsVec3& p, const lsVec3& n, lsReal sep, lsReal R1, lsReal H1, lsReal R2, lsReal H2, const lsVec3& N2,
                 const lsVec3& T)
{
    const lsVec3 z(0.0, 0.0, 1.0), o(0.0, 0.0, 0.0);
    // The normal comes from a search that stops at steps of about 1e-6 rad, and short of a
    // narrow crease of the overlap by up to about 1e-4 rad.
    const lsReal tol = 1e-4 * (R1 + H1 + R2 + H2);
    lsVec3 m1, m2;
    bool seg1 = false, seg2 = false;
    const bool has1 = cylinderSupport(m1, seg1, -n, o, z, R1, H1), has2 = cylinderSupport(m2, seg2, n, T, N2, R2, H2);
    lsVec3 q;
    if (has2 && !seg2) {
        q = m2;
        p = q + n * sep;
    } else if (has1 && !seg1) {
        p = m1;
        q = p - n * sep;
    } else if (has1 && has2) {
        lsReal u, v;
        qocpair::nearestOfLines(u, v, m1, z, H1, m2, N2, H2);
        if (fabs(u) > H1 + tol || fabs(v) > H2 + tol)
            return false;
        p = m1 + z * u;
        q = m2 + N2 * v;
    } else {
        return false;
    }
    if (!insideCylinder(p, o, z, R1, H1, tol) || !insideCylinder(q, T, N2, R2, H2, tol) ||
        !((p - q - n * sep).norm() <= 10.0 * tol))
        return false;
    // Onto cylinder 1 itself.
    p[2] = fmax(-H1, fmin(H1, p[2]));
    const lsReal rho = sqrt(p[0] * p[0] + p[1] * p[1]);
    if (rho > R1) {
        p[0] *= R1 / rho;
        p[1] *= R1 / rho;
    }
    return true;
}

/// How far the point v inside cylinder 1 (at the origin along z) travels along −n to its
/// surface.
lsReal exitAlongMinusN(const lsVec3& v, const lsVec3& n, lsReal R1, lsReal H1)
{
    lsReal travel = DBL_MAX;
    if (fabs(n[2]) > 1e-12)
        travel = (H1 + (n[2] > 0.0 ? v[2] : -v[2])) / fabs(n[2]);
    // |v_xy − λ n_xy| = R1 for λ ≥ 0.
    const lsReal a = n[0] * n[0] + n[1] * n[1];
    if (a > 1e-24) {
        const lsReal b = -(v[0] * n[0] + v[1] * n[1]), c = v[0] * v[0] + v[1] * v[1] - R1 * R1;
        const lsReal root = (-b + sqrt(fmax(b * b - a * c, 0.0))) / a;
        travel = root < travel ? root : travel;
    }
    return travel < 0.0 ? 0.0 : travel;
}

/// A climb stopped on the crease of the overlap where a cylinder's support jumps between its
/// two rims (n square to its axis) goes on along the crease: steps off it all lose, and only
/// the directions square to the axis are tried. Returns the separation reached; n is updated.
template <class SepAlong> lsReal climbCrease(lsVec3& n, lsReal sep, const lsVec3& axis, SepAlong sepAlong)
{
    if (!(fabs(n.dot(axis)) < 1e-4))
        return sep;
    const auto onCrease = [&](const lsVec3& dir) {
        lsVec3 d = dir;
        d.addMultiple(axis, -dir.dot(axis));
        const lsReal length = d.norm();
        return length > 1e-12 ? d / length : dir;
    };
    lsVec3 m = onCrease(n);
    const lsReal s =
        qocpair::climbSeparation(m, sepAlong(m), [&](const lsVec3& dir) { return sepAlong(onCrease(dir)); });
    m = onCrease(m);
    if (!(s > sep))
        return sep;
    n = m;
    return qocpair::climbSeparation(n, s, sepAlong);
}

/// The least overlap of the two cylinders (cylinder 2 along N2 at T in cylinder 1's frame)
/// found by climbing the separation sepAlong from the kernel's normal n and, where that axis
/// is not already at its least overlap, also from the axes, the common perpendicular and the
/// directions of T: a climb from one start may stop on a lesser ridge of the overlap. Returns
/// the separation reached; n is updated.
template <class SepAlong> lsReal leastOverlap(lsVec3& n, const lsVec3& N2, const lsVec3& T, SepAlong sepAlong)
{
    lsVec3 starts[6] = {n, lsVec3(0.0, 0.0, 1.0), N2, lsVec3(-N2.y(), N2.x(), 0.0), T, lsVec3(T.x(), T.y(), 0.0)};
    lsReal best = -DBL_MAX;
    const lsReal kernelSep = sepAlong(n);
    for (lsVec3& start : starts) {
        const lsReal length = start.norm();
        if (!(length > 1e-12))
            continue;
        start /= length;
        lsReal s = qocpair::climbSeparation(start, sepAlong(start), sepAlong);
        s = climbCrease(start, s, lsVec3(0.0, 0.0, 1.0), sepAlong);
        s = climbCrease(start, s, N2, sepAlong);
        if (s > best) {
            best = s;
            n = start;
        }
        // The kernel's axis (the first start) that no step improves and that no other start
        // beats as it stands holds a face, a side or a rim at its least overlap: the common
        // poses (stacked, side by side) end here.
        if (&start == starts && !(s > kernelSep)) {
            bool beaten = false;
            for (int k = 1; k < 6 && !beaten; ++k) {
                const lsReal len = starts[k].norm();
                beaten = len > 1e-12 && sepAlong(starts[k] / len) > s;
            }
            if (!beaten)
                break;
        }
    }
    return best;
}

} // namespace

void CylRimToRim(lsVec3& outN, lsVec3& outP, lsReal& outExtent1, lsReal& outExtent2, lsReal R1, lsReal H1, int i,
                 lsReal R2, lsReal H2, int j, const lsTransform& tAB)
{
    const lsVec3 X2 = tAB.axis(0), Y2 = tAB.axis(1), N2 = tAB.axis(2), T = tAB.t();
    const lsReal zc1 = (2 * i - 1) * H1, h2 = (2 * j - 1) * H2;
    const lsVec3 C2 = T + N2 * h2;
    const lsVec3 disp = C2 - lsVec3(0.0, 0.0, zc1);
    IxCylinderCylinderData data;
    data.dispDotX1 = disp[0];
    data.dispDotY1 = disp[1];
    data.dispDotX2 = disp.dot(X2);
    data.dispDotY2 = disp.dot(Y2);
    data.X1DotX2 = X2[0];
    data.X1DotY2 = Y2[0];
    data.Y1DotX2 = X2[1];
    data.Y1DotY2 = Y2[1];
    data.cylR1 = R1;
    data.cylR2 = R2;
    lsReal theta[2] = {0.0, 0.0};
    FunctionMinimization::fnMinNd<2>(theta, 0.001, 0.001, Bk::bind(&IxCylinderCylinderData::EndCapMin, &data),
                                     Bk::bind(&IxCylinderCylinderData::EndCapMinGrad, &data));
    const lsVec3 p1(R1 * cos(theta[0]), R1 * sin(theta[0]), zc1);
    const lsVec3 p2 = C2 + X2 * (R2 * cos(theta[1])) + Y2 * (R2 * sin(theta[1]));
    outN = (p2 - p1).normalized();
    outP = (p1 + p2) * 0.5;
    const lsVec3& n = outN;
    const lsReal rxy = n[0] * n[0] + n[1] * n[1];
    outExtent1 = rxy >= kDegenerate ? H1 * fabs(n[2]) + R1 * sqrt(rxy) : H1;
    lsVec3 c = N2.cross(n);
    outExtent2 = H2;
    if (c.square_norm() >= kDegenerate) {
        c.normalize();
        outExtent2 = H2 * fabs(n.dot(N2)) + R2 * fabs(c.cross(N2).dot(n));
    }
}

static bool OverlapCylCylImpl(lsReal& outSep, lsVec3& outN, lsReal& outPN, lsVec3*& outPos, int* SurfaceIndex,
                              QoI16& outDims, const lsReal& inEps, const lsReal& inR1, const lsReal& inHH1,
                              const lsReal& inR2, const lsReal& inHH2, const lsTransform& inT12, bool capsule)
{
    const lsReal R1 = inR1, H1 = inHH1, R2 = inR2, H2 = inHH2, eps = inEps;
    const lsVec3 z(0.0, 0.0, 1.0);
    const lsVec3 N2 = inT12.axis(2), T = inT12.t();
    Best best;
    const auto finish = [&]() {
        outSep = best.sep;
        outPN = best.pn;
        return false;
    };

    // 1. Cylinder 1's axis.
    lsVec3 nParaN2(-N2[1], N2[0], 0.0), nPerpN2;
    if (nParaN2.square_norm() >= kDegenerate) {
        nParaN2.normalize();
        nPerpN2 = nParaN2.cross(N2);
    } else {
        nParaN2 = lsVec3(0.0, 1.0, 0.0);
        nPerpN2 = lsVec3(1.0, 0.0, 0.0);
    }
    {
        const lsReal s = fabs(T[2]) - (H2 * fabs(N2[2]) + R2 * fabs(nPerpN2[2]) + H1);
        best.set(s, -H1 - s, T[2], kCylCylAxis1);
        // A NaN separation fails every comparison: stop as separated rather than clip.
        if (s > eps || s != s)
            return finish();
    }

    // 2. Cylinder 2's axis (only a rejection test for a capsule's middle).
    const bool tilted = N2[0] * N2[0] + N2[1] * N2[1] >= kDegenerate;
    lsVec3 nParaN1, nPerpN1;
    if (tilted) {
        nParaN1 = lsVec3(-N2[1], N2[0], 0.0).normalized();
        nPerpN1 = lsVec3(N2[0], N2[1], 0.0).normalized();
    } else {
        nParaN1 = inT12.axis(1);
        nPerpN1 = inT12.axis(0);
    }
    {
        const lsReal d = N2.dot(T);
        const lsReal s = fabs(d) - (H1 * fabs(N2[2]) + R1 * fabs(nPerpN1.dot(N2)) + H2);
        if (capsule) {
            if (s > eps)
                return finish();
        } else if (best.offer(s, H2 - fabs(d), d, kCylCylAxis2, eps)) {
            return finish();
        }
    }

    // 3. Common perpendicular of the axes.
    lsVec3 nAA(-N2[1], N2[0], 0.0);
    bool haveAA = true;
    if (tilted)
        nAA.normalize();
    else
        haveAA = unitOrSkip(nAA = lsVec3(T[0], T[1], 0.0));
    if (haveAA) {
        const lsReal d = nAA.dot(T);
        const lsReal s = fabs(d) - (R1 + R2);
        if (best.offer(s, -R1 - s, d, kCylCylSides, eps))
            return finish();
    }

    // 4. Cylinder 2's nearer end.
    const bool nearLow = N2[0] * T[0] + N2[1] * T[1] > 0.0;
    const lsVec3 C2 = nearLow ? T - N2 * H2 : T + N2 * H2;
    const lsReal h = N2.dot(T) + (nearLow ? -H2 : H2);
    const lsReal zcRim = h * N2[2] - T[2] > 0.0 ? -H1 : H1;

    lsVec3 nW1, nPerpW2, nParaW2, nW2, nPerpW1, nParaW1;
    if (fabs(N2[2]) > 1e-8) {
        // 5. Rim of cylinder 2 against the side of cylinder 1.
        const lsVec3 w = (lsVec3(0.0, 0.0, h / N2[2]) - C2).normalized();
        nW1 = lsVec3(R2 * w[0], R2 * w[1], 0.0);
        if (unitOrSkip(nW1)) {
            nParaW2 = N2.cross(nW1);
            if (unitOrSkip(nParaW2)) {
                nPerpW2 = nParaW2.cross(N2);
                const lsReal d = nW1.dot(T);
                const lsReal s = fabs(d) - (H2 * fabs(nW1.dot(N2)) + R2 * fabs(nPerpW2.dot(nW1)) + R1);
                if (best.offer(s, -R1 - s, d, kCylCylRim2Side1, eps))
                    return finish();
            }
        }
        // 6. Rim of cylinder 1 against the side of cylinder 2.
        const lsVec3 Q = T + N2 * ((zcRim - T[2]) / N2[2]);
        const lsVec3 u = (Q - lsVec3(0.0, 0.0, zcRim)).normalized();
        nW2 = (u - N2 * u.dot(N2)) * R1;
        if (unitOrSkip(nW2)) {
            nParaW1 = lsVec3(-nW2[1], nW2[0], 0.0);
            if (unitOrSkip(nParaW1)) {
                nPerpW1 = lsVec3(nParaW1[1], -nParaW1[0], 0.0);
                const lsReal d = nW2.dot(T);
                const lsReal s = fabs(d) - (H1 * fabs(nW2[2]) + R1 * fabs(nW2.dot(nPerpW1)) + R2);
                if (best.offer(s, R2 - fabs(d), d, kCylCylRim1Side2, eps))
                    return finish();
            }
        }
    }

    // 7. Side of cylinder 1 against a rim point of cylinder 2.
    lsVec3 nA1E2, nPerpA2E1, nParaA2E1;
    {
        const lsVec3 v(-C2[0], -C2[1], 0.0);
        nPerpA2E1 = v - N2 * v.dot(N2);
        if (unitOrSkip(nPerpA2E1)) {
            nParaA2E1 = N2.cross(nPerpA2E1);
            const lsVec3 E2 = C2 + nPerpA2E1 * R2;
            nA1E2 = lsVec3(E2[0], E2[1], 0.0);
            if (unitOrSkip(nA1E2)) {
                const lsReal d = nA1E2.dot(T);
                // Cylinder 2's whole extent along the axis: measured by the rim point's
                // direction alone it falls short, and overlapping cylinders would seem apart.
                const lsReal ext2 = cylinderExtent(R2, H2, N2.dot(nA1E2));
                const lsReal s = fabs(d) - (ext2 + R1);
                if (best.offer(s, -R1 - s, d, kCylCylSide1Point2, eps))
                    return finish();
            }
        }
    }

    // 8. A rim point of cylinder 1 against the side of cylinder 2.
    lsVec3 nA2E1, nPerpA1E2, nParaA1E2;
    {
        const lsReal t = N2.dot(T - lsVec3(0.0, 0.0, zcRim));
        const lsVec3 F = T - N2 * t;
        nPerpA1E2 = lsVec3(F[0], F[1], 0.0);
        if (unitOrSkip(nPerpA1E2)) {
            nParaA1E2 = lsVec3(-nPerpA1E2[1], nPerpA1E2[0], 0.0);
            const lsVec3 v = lsVec3(R1 * nPerpA1E2[0], R1 * nPerpA1E2[1], zcRim) - T;
            nA2E1 = v - N2 * v.dot(N2);
            if (unitOrSkip(nA2E1)) {
                const lsReal d = nA2E1.dot(T);
                const lsReal ext1 = cylinderExtent(R1, H1, nA2E1[2]); // the whole extent, as in step 7
                const lsReal s = fabs(d) - (ext1 + R2);
                if (best.offer(s, R2 - fabs(d), d, kCylCylPoint1Side2, eps))
                    return finish();
            }
        }
    }

    // 9. Rim against rim.
    lsVec3 nE1E2, pE1E2;
    {
        int i, j;
        if (rimPair(i, j, R1, H1, R2, H2, N2, T)) {
            lsReal e1, e2;
            CylRimToRim(nE1E2, pE1E2, e1, e2, R1, H1, i, R2, H2, j, inT12);
            const lsReal d = nE1E2.dot(T);
            const lsReal s = fabs(d) - (e1 + e2);
            if (best.offer(s, e2 - fabs(d), d, 4 * j + i, eps))
                return finish();
        }
    }

    // 10. Report.
    outSep = best.sep;
    outPN = best.pn;
    const lsReal sg = best.sign;
    lsVec3 perp1, para1, perp2, para2;
    switch (best.code) {
    case kCylCylAxis1:
        outN = z * sg;
        outDims = 0x0002;
        CylPerpAndPara(perp1, para1, z, N2, T);
        perp2 = nPerpN2;
        para2 = nParaN2;
        break;
    case kCylCylAxis2:
        outN = N2 * sg;
        outDims = 0x0200;
        perp1 = nPerpN1;
        para1 = nParaN1;
        CylPerpAndPara(perp2, para2, N2, z, T);
        break;
    case kCylCylSides:
        outN = nAA * sg;
        outDims = 0x0303;
        CylPerpAndPara(perp1, para1, z, N2, T);
        CylPerpAndPara(perp2, para2, N2, z, T);
        break;
    case kCylCylRim2Side1:
        outN = nW1 * sg;
        outDims = 0x0303;
        perp1 = nW1;
        para1 = lsVec3(-nW1[1], nW1[0], 0.0);
        perp2 = nPerpW2;
        para2 = nParaW2;
        break;
    case kCylCylRim1Side2:
        outN = nW2 * sg;
        outDims = 0x0303;
        perp1 = nPerpW1;
        para1 = nParaW1;
        perp2 = nW2;
        para2 = N2.cross(nW2);
        break;
    case kCylCylSide1Point2:
        outN = nA1E2 * sg;
        outDims = 0x0103;
        CylPerpAndPara(perp1, para1, z, nA1E2, T);
        perp2 = nPerpA2E1;
        para2 = nParaA2E1;
        break;
    case kCylCylPoint1Side2:
        outN = nA2E1 * sg;
        outDims = 0x0301;
        perp1 = nPerpA1E2;
        para1 = nParaA1E2;
        CylPerpAndPara(perp2, para2, N2, nA2E1, T);
        break;
    default: // the rim pairs 0, 1, 4, 5
        outN = nE1E2 * sg;
        outDims = 0x0000;
        *outPos++ = pE1E2;
        SurfaceIndex[0] = -1;
        return true;
    }
    lsVec3* const first = outPos;
    CylCylIntersect(outPos, inT12, R1, H1, perp1, para1, true, R2, H2, perp2, para2, true, SurfaceIndex, false,
                    capsule);
    return outPos != first;
}

bool OverlapCylCyl(lsReal& outSep, lsVec3& outN, lsReal& outPN, lsVec3*& outPos, int* SurfaceIndex, QoI16& outDims,
                   const lsReal& inEps, const lsReal& inR1, const lsReal& inHH1, const lsReal& inR2,
                   const lsReal& inHH2, const lsTransform& inT12)
{
    return OverlapCylCylImpl(outSep, outN, outPN, outPos, SurfaceIndex, outDims, inEps, inR1, inHH1, inR2, inHH2, inT12,
                             false);
}

bool SubOverlapCylCap(lsReal& outSep, lsVec3& outN, lsReal& outPN, lsVec3*& outPos, int* SurfaceIndex, QoI16& outDims,
                      const lsReal& inEps, const lsReal& inR1, const lsReal& inHH1, const lsReal& inR2,
                      const lsReal& inHH2, const lsTransform& inT12)
{
    return OverlapCylCylImpl(outSep, outN, outPN, outPos, SurfaceIndex, outDims, inEps, inR1, inHH1, inR2, inHH2, inT12,
                             true);
}

int QocCylinderCylinderIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const lsReal eps = QocPairContactTolerance(p);
    QocGeometryID g1 = QocModelGetGeometry(p->model1), g2 = QocModelGetGeometry(p->model2);
    const lsReal R1 = QocCylinderGetRadius(g1), H1 = QocCylinderGetHalfHeight(g1);
    const lsReal R2 = QocCylinderGetRadius(g2), H2 = QocCylinderGetHalfHeight(g2);
    const lsTransform tAB = qocpair::placement(p);
    const lsTransform& tA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    qocpair::clearCounts(result);

    lsVec3 footprint[48];
    int tags[64];
    lsVec3* end = footprint;
    lsReal sep, PN;
    lsVec3 n;
    QoI16 dims = 0;
    if (!OverlapCylCyl(sep, n, PN, end, tags, dims, eps, R1, H1, R2, H2, tAB))
        return 0;
    // The candidate axes measure cylinder 2 by part of its radial extent and miss the least
    // overlap of curved features: the normal is taken to the least overlap of the full
    // extents near the chosen axis, which may also part the cylinders beyond the tolerance.
    const lsVec3 N2 = tAB.axis(2), T = tAB.t();
    const auto along = [&](const lsVec3& dir) { return fullSeparation(dir, R1, H1, R2, H2, N2, T); };
    sep = leastOverlap(n, N2, T, along);
    if (sep > eps)
        return 0;
    if (n.dot(T) > 0.0)
        n = -n;
    PN = cylinderExtent(R2, H2, n.dot(N2)) + n.dot(T);
    if (QocPairContactRoom(p, result) == 0)
        return 1;

    const lsVec3 worldN = tA.transformWithoutTranslate(n);
    worldN.get(result->normal);
    QocContact buffer[48];
    int count = 0;
    const int capacity = (int)result->contactMaxCount;
    const int points = (int)(end - footprint);
    for (int k = 0; k < points && capacity > 0; ++k) {
        if (count >= capacity)
            break;
        // A point of cylinder 1 lies v·n − PN below cylinder 2's support plane. A point of
        // cylinder 2 inside cylinder 1 moves along the normal onto cylinder 1's surface and
        // takes the distance it travelled.
        const bool ofCylinder2 = tags[k] == 1;
        const lsReal s = ofCylinder2 ? -exitAlongMinusN(footprint[k], n, R1, H1) : footprint[k].dot(n) - PN;
        if (!(s < 0.01 * sep) || tags[k] == -2)
            continue;
        lsVec3 pos = tA.transform(footprint[k]);
        int surface = tags[k];
        if (ofCylinder2) {
            surface = 0;
            pos.addMultiple(worldN, s);
        }
        qocpair::writeContact(&buffer[count++], pos, worldN, s, dims, surface, 0, 0);
    }
    // Where no point reaches the depth (the deepest points lie inside a face or on crossing
    // side lines), the deepest pair along the normal stands for it.
    bool reached = !(sep < 0.0);
    for (int k = 0; k < count && !reached; ++k)
        reached = buffer[k].separation <= 0.999 * sep;
    lsVec3 deepest;
    if (!reached && count < capacity && count < 48 && deepestPair(deepest, n, sep, R1, H1, R2, H2, N2, T))
        qocpair::writeContact(&buffer[count++], tA.transform(deepest), worldN, sep, dims, 0, 0, 0);
    count = QocContactSimplify(result->normal, buffer, count, result);
    return count > 0;
}

int QocCylinderCylinderSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result)
{
    // The boxes meet while the end faces are still R1 + R2 apart.
    QoReal ext1[3], ext2[3];
    qocpair::cylinderSafeTimeBox(QocModelGetGeometry(p->model1), ext1);
    qocpair::cylinderSafeTimeBox(QocModelGetGeometry(p->model2), ext2);
    return QocBoxBoxSafeTimeExt(p, maxTime, ext1, ext2, result);
}

void qocpair::cylinderSafeTimeBox(QocGeometryID cylinder, QoReal ext[3])
{
    const QoReal r = QocCylinderGetRadius(cylinder);
    ext[0] = ext[1] = r;
    ext[2] = r + QocCylinderGetHalfHeight(cylinder);
}

QoBool QocCylinderCylinderRegisterInteraction()
{
    return qocpair::registerPair(QocCylinderGetTypeId(), QocCylinderGetTypeId(), QocCylinderCylinderIntersect,
                                 QocCylinderCylinderSafeTime);
}
