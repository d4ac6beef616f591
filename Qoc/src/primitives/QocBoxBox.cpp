#include "QocBoxCapsulePairs.h"

#include <float.h>
#include <string.h>

#include "QoMath.h"
#include "QocBox.h"
#include "QocInteractions.h"
#include "QocMovingBoxBox.h"
#include "math/QocSegmentClip.h"
#include "primitives/QocBoxCapsuleKernels.h"
#include "primitives/QocPairSupport.h"

// Axes of box 2 within this cosine of perpendicular to an axis of box 1 count as
// perpendicular when the touching feature's dimension is counted.
static const lsReal kPerpendicular = 0.0001;
// Edge pairs whose squared sine is at most this are parallel and give no axis, whatever the
// tolerance: their cross product is rounding, and its direction is noise.
static const lsReal kParallelEdges = 1e-12;
// Separations closer than this fraction of the boxes' sizes and distance tie: rounding.
static const lsReal kRounding = 1e-12;
// Room for the candidate points: each edge-clipping pass emits at most 24.
enum { kBoxBoxPoints = 48 };

bool overlapOBBs(lsReal& outSep, lsVec3& outN, lsReal& outPN, QoI16& outDims, const lsReal& inEps, const lsReal* r1,
                 const lsReal* r2, const lsTransform& inT12, lsReal)
{
    const lsReal(*R)[4] = inT12.m;
    const lsReal* t = inT12.m[3];
    const lsReal eps = inEps;
    const lsReal E = 10.0 * eps * eps;
    const lsReal skipBelow = E > kParallelEdges ? E : kParallelEdges;
    const lsReal scale = r1[0] + r1[1] + r1[2] + r2[0] + r2[1] + r2[2] + fabs(t[0]) + fabs(t[1]) + fabs(t[2]);
    const lsReal tieMargin = 0.01 * eps > kRounding * scale ? 0.01 * eps : kRounding * scale;
    lsReal A[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            A[i][j] = fabs(R[i][j]);

    lsReal best = -DBL_MAX, normD = 0.0, PN = 0.0, inv = 1.0;
    int code = 15;

    for (int j = 0; j < 3; ++j) {
        const lsReal sep = fabs(t[j]) - (r1[j] + r2[0] * A[0][j] + r2[1] * A[1][j] + r2[2] * A[2][j]);
        if (sep > best) {
            if (sep > eps)
                return false;
            best = sep;
            code = 12 + j;
            normD = t[j];
            PN = -r1[j] - sep;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const lsReal d = R[i][0] * t[0] + R[i][1] * t[1] + R[i][2] * t[2];
        const lsReal sep = fabs(d) - (r2[i] + r1[0] * A[i][0] + r1[1] * A[i][1] + r1[2] * A[i][2]);
        if (sep > best) {
            if (sep > eps)
                return false;
            best = sep;
            code = 4 * i + 3;
            normD = d;
            PN = r2[i] - fabs(d);
        }
    }
    // Edge axes a_j × b_i, unnormalised: their separations are compared squared against the
    // best, so that only an accepted axis costs a square root. They reject beyond √10·ε.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // |a_j × b_i|² from the two components it is made of (1 − R[i][j]² for a rotation,
            // without the cancellation).
            const lsReal L2 = R[i][j1] * R[i][j1] + R[i][j2] * R[i][j2];
            if (!(L2 > skipBelow))
                continue;
            const lsReal d = R[i][j1] * t[j2] - R[i][j2] * t[j1];
            const lsReal projA = r1[j1] * A[i][j2] + r1[j2] * A[i][j1];
            const lsReal projB = r2[i1] * A[i2][j] + r2[i2] * A[i1][j];
            const lsReal s = fabs(d) - projA - projB;
            if (s >= 0.0 && s * s > E * L2)
                return false;
            bool replace;
            if (s >= 0.0)
                replace = best < 0.0 || s * s > best * best * L2;
            else
                replace = best < 0.0 && best * best * L2 > s * s;
            // Against a face axis an edge axis must be ahead by a hundredth of the tolerance, and
            // by more than rounding at a tolerance of 0: boxes whose faces are parallel up to
            // rounding otherwise tie and report an edge normal for what is a face on a face.
            if (replace && (code >= 12 || (code & 3) == 3) && s / sqrt(L2) <= best + tieMargin)
                replace = false;
            if (replace) {
                inv = 1.0 / sqrt(L2);
                best = s * inv;
                PN = (projB - fabs(d)) * inv;
                normD = d;
                code = 4 * i + j;
            }
        }
    }
    // Non-finite input is no contact, and nothing is written.
    if (code == 15 || !qocpair::allFinite(inT12, r1, 3) || !qocpair::allFinite(inT12, r2, 3))
        return false;

    outSep = best;
    outPN = PN;
    if (code >= 12) {
        const int j = code - 12;
        outN.setZero();
        outN[j] = normD >= 0.0 ? -1.0 : 1.0;
        int perpendicular = 0;
        for (int i = 0; i < 3; ++i)
            perpendicular += A[i][j] < kPerpendicular;
        outDims = (QoI16)(0x0002 | (perpendicular << 8));
    } else if ((code & 3) == 3) {
        const int i = code >> 2;
        outN = inT12.axis(i);
        if (normD > 0.0)
            outN = -outN;
        int perpendicular = 0;
        for (int j = 0; j < 3; ++j)
            perpendicular += A[i][j] < kPerpendicular;
        outDims = (QoI16)(0x0200 | perpendicular);
    } else {
        const int i = code >> 2, j = code & 3;
        const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        const lsVec3 b = inT12.axis(i);
        lsVec3 w;
        w[j] = 0.0;
        if (normD >= 0.0) {
            w[j1] = b[j2];
            w[j2] = -b[j1];
        } else {
            w[j1] = -b[j2];
            w[j2] = b[j1];
        }
        outN = w * inv;
        outDims = 0x0101;
    }
    return true;
}

void BoxBoxIntersect(lsVec3*& outList, const lsTransform& tAB, const lsReal* rA, const lsReal* rB, lsReal eps,
                     int* surfaceIndex)
{
    int* tags = surfaceIndex;
    BoxEdgeBoxIntersect(outList, tAB, rA, rB, eps, tags);

    // Box 1's edges against box 2, in box 2's frame, then taken back; a vertex of the clipped
    // box is here one of box 1.
    lsTransform tBA;
    tBA.thisIsInverseThat(tAB);
    lsVec3 local[24];
    lsVec3* end = local;
    int* localTags = tags;
    BoxEdgeBoxIntersect(end, tBA, rB, rA, eps, localTags);
    for (lsVec3* q = local; q != end; ++q, ++tags) {
        if (*tags == 1)
            *tags = 0;
        *outList++ = tAB.transform(*q);
    }
}

// Contacts of two parallel faces, in box 1's frame: the incident box's face towards the
// reference face, clipped to the reference face's rectangle, gives one contact per vertex
// with that vertex's own distance to the reference plane, kept while below the tolerance.
// Corners that are close but not yet touching are contacts too, so a box resting on another
// keeps its four corners whatever rounding puts one a nanometre above the face. Returns the
// number written to outPts and outSep.
static int parallelFaceContacts(const lsTransform& tAB, const lsReal* r1, const lsReal* r2, const lsVec3& n, lsReal eps,
                                lsVec3* outPts, lsReal* outSep)
{
    // The reference face is box 1's when the normal is exactly one of its axes, else box 2's
    // (whose axis may round to a unit component while its other components are not zero).
    int k = -1;
    for (int a = 0; a < 3; ++a)
        if (fabs(n[a]) == 1.0 && n[(a + 1) % 3] == 0.0 && n[(a + 2) % 3] == 0.0)
            k = a;
    const bool onBox1 = k >= 0;
    lsTransform tBA;
    if (!onBox1)
        tBA.thisIsInverseThat(tAB);
    // Everything below is in the reference box's frame; m is the reference face's outward normal.
    const lsTransform& tI = onBox1 ? tAB : tBA;
    const lsVec3 m = onBox1 ? -n : tAB.inverseTransformWithoutTranslate(n);
    if (!onBox1) {
        k = 0;
        for (int a = 1; a < 3; ++a)
            if (fabs(m[a]) > fabs(m[k]))
                k = a;
    }
    const lsReal* rR = onBox1 ? r1 : r2;
    const lsReal* rI = onBox1 ? r2 : r1;

    int f = 0;
    for (int a = 1; a < 3; ++a)
        if (fabs(tI.axis(a).dot(m)) > fabs(tI.axis(f).dot(m)))
            f = a;
    const lsVec3 af = tI.axis(f), a1 = tI.axis((f + 1) % 3) * rI[(f + 1) % 3],
                 a2 = tI.axis((f + 2) % 3) * rI[(f + 2) % 3];
    const lsVec3 centre = tI.t() + af * (af.dot(m) > 0.0 ? -rI[f] : rI[f]);
    // A quadrilateral clipped by four half planes keeps at most eight vertices.
    lsVec3 poly[8] = {centre + a1 + a2, centre - a1 + a2, centre - a1 - a2, centre + a1 - a2};
    lsVec3 next[8];
    int np = 4;
    for (int c = 0; c < 4 && np > 0; ++c) {
        const int ax = (k + 1 + (c >> 1)) % 3;
        const lsReal side = (c & 1) ? -1.0 : 1.0;
        int nn = 0;
        for (int v = 0; v < np; ++v) {
            const lsVec3& A = poly[v];
            const lsVec3& B = poly[(v + 1) % np];
            const lsReal da = side * A[ax] - rR[ax], db = side * B[ax] - rR[ax];
            if (da <= 0.0)
                next[nn++] = A;
            if ((da < 0.0 && db > 0.0) || (da > 0.0 && db < 0.0))
                next[nn++] = A + (B - A) * (da / (da - db));
        }
        np = nn;
        for (int v = 0; v < np; ++v)
            poly[v] = next[v];
    }
    // The points go on box 1's face, or on box 2's when it is the larger, the one the other
    // presses into; where they overlap, never beyond either box: along m, above the reference
    // face's plane, the incident box spans [s, s + thickness] and the reference box [−2·rR[k], 0].
    const lsReal refArea = rR[(k + 1) % 3] * rR[(k + 2) % 3], incArea = rI[(f + 1) % 3] * rI[(f + 2) % 3];
    const bool onReference = onBox1 ? refArea >= incArea : refArea > incArea;
    const lsReal thickness = 2.0 * rI[f] * fabs(af.dot(m));
    int count = 0;
    for (int v = 0; v < np; ++v) {
        const lsReal s = poly[v].dot(m) - rR[k];
        if (!(s < eps))
            continue;
        const lsReal lo = s > -2.0 * rR[k] ? s : -2.0 * rR[k];
        const lsReal hi = s + thickness < 0.0 ? s + thickness : 0.0;
        lsReal h = onReference ? 0.0 : s;
        if (lo <= hi)
            h = h > hi ? hi : (h < lo ? lo : h);
        const lsVec3 q = poly[v] + m * (h - s);
        outPts[count] = onBox1 ? q : tAB.transform(q);
        outSep[count++] = s;
    }
    return count;
}

/// Box 1's point of the deepest pair along n (from box 2 toward box 1) at the separation sep:
/// box 2's support vertex carried sep along n, box 1's support vertex, or, where both supports
/// are edges, their nearest points. True when the pair lies in both boxes, sep apart along n.
static bool deepestPair(lsVec3& p, const lsVec3& n, lsReal sep, const lsReal* r1, const lsReal* r2,
                        const lsTransform& tAB)
{
    const lsReal tol = 1e-9 * (r1[0] + r1[1] + r1[2] + r2[0] + r2[1] + r2[2]);
    lsVec3 v1, v2;
    int free1 = -1, free2 = -1;
    const int frees1 = qocpair::boxSupport(v1, free1, -n, r1);
    const int frees2 = qocpair::boxSupport(v2, free2, tAB.inverseTransformWithoutTranslate(n), r2);
    const lsVec3 s2 = tAB.transform(v2);
    lsVec3 q;
    if (frees2 == 0) {
        q = s2;
        p = q + n * sep;
    } else if (frees1 == 0) {
        p = v1;
        q = p - n * sep;
    } else if (frees1 == 1 && frees2 == 1) {
        lsReal u, w;
        const lsVec3 e1 = qocpair::unitAxis(free1), e2 = tAB.axis(free2);
        qocpair::nearestOfLines(u, w, v1, e1, r1[free1], s2, e2, r2[free2]);
        p = v1 + e1 * u;
        q = s2 + e2 * w;
    } else {
        return false; // a face against a face or an edge: the clipped points hold the depth
    }
    const lsVec3 q2 = tAB.inverseTransform(q);
    for (int j = 0; j < 3; ++j)
        if (fabs(p[j]) > r1[j] + tol || fabs(q2[j]) > r2[j] + tol)
            return false;
    if (!((p - q - n * sep).norm() <= 10.0 * tol))
        return false;
    for (int j = 0; j < 3; ++j)
        p[j] = fmax(-r1[j], fmin(r1[j], p[j])); // onto box 1 itself
    return true;
}

int QocBoxBoxIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const lsTransform& tA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    const lsReal eps = QocPairContactTolerance(p);
    const lsReal* r1 = QocBoxGetRadii(QocModelGetGeometry(p->model1));
    const lsReal* r2 = QocBoxGetRadii(QocModelGetGeometry(p->model2));
    const lsTransform tAB = qocpair::placement(p);

    lsReal sep, PN;
    lsVec3 n;
    QoI16 dims;
    if (!overlapOBBs(sep, n, PN, dims, eps, r1, r2, tAB, eps)) {
        qocpair::clearCounts(result);
        return 0;
    }
    if (QocPairContactRoom(p, result) == 0) {
        qocpair::clearCounts(result);
        return 1;
    }

    const lsVec3 worldN = tA.transformWithoutTranslate(n);
    worldN.get(result->normal);
    qocpair::clearCounts(result);
    QocContact buffer[kBoxBoxPoints];
    int count = 0;
    if (dims == 0x0202) {
        lsVec3 points[8];
        lsReal seps[8];
        const int faceCount = parallelFaceContacts(tAB, r1, r2, n, eps, points, seps);
        for (int k = 0; k < faceCount; ++k)
            qocpair::writeContact(&buffer[count++], tA.transform(points[k]), worldN, seps[k], dims, -1, 0, 0);
    } else {
        lsVec3 footprint[kBoxBoxPoints];
        int tags[kBoxBoxPoints];
        lsVec3* end = footprint;
        BoxBoxIntersect(end, tAB, r1, r2, eps, tags);
        const int pointCount = (int)(end - footprint);
        // A point counts when it lies deeper past box 2's supporting plane than one hundredth
        // of the penetration: box 2's deepest vertices, on that plane, are not contacts.
        for (int k = 0; k < pointCount && count < kBoxBoxPoints; ++k) {
            const lsReal s = footprint[k].dot(n) - PN;
            if (s < 0.01 * sep)
                qocpair::writeContact(&buffer[count++], tA.transform(footprint[k]), worldN, s, dims, tags[k], 0, 0);
        }
        // Where no point reaches the depth (an edge crossing an edge, or a vertex whose edges
        // leave box 1 through other faces), the deepest pair along the normal stands for it.
        bool reached = !(sep < 0.0);
        for (int k = 0; k < count && !reached; ++k)
            reached = buffer[k].separation <= 0.999 * sep;
        lsVec3 deepest;
        if (!reached && count < kBoxBoxPoints && deepestPair(deepest, n, sep, r1, r2, tAB))
            qocpair::writeContact(&buffer[count++], tA.transform(deepest), worldN, sep, dims, 0, 0, 0);
    }
    if (count == 0) {
        result->touch = 0;
        return 0;
    }
    QocContactSimplify(result->normal, buffer, count, result);
    result->touch = 1;
    return 1;
}

int QocBoxBoxSafeTimeSubIntervals(QoReal angularSpeedSum, QoReal maxTime)
{
    // One sub-interval per 0.2 rad the two turn together; a non-finite or huge product is
    // capped as the swept tests cap their sub-steps.
    const QoReal n = angularSpeedSum * maxTime / 0.2;
    if (!(n < kQocBoxBoxSafeTimeMaxSubIntervals))
        return kQocBoxBoxSafeTimeMaxSubIntervals;
    if (n <= -1.0)
        return 0;
    return (int)n + 1;
}

int QocBoxBoxSafeTimeExt(QocModelPair* p, QoReal maxTime, QoReal* ext0, QoReal* ext1, QocSafeTimeResult* result)
{
    result->pair = p;
    result->time = maxTime;
    QocModelID m0 = p->model1, m1 = p->model2;
    const QoReal* V0 = QocModelGetLinearVelocityPtr(m0);
    const QoReal* V1 = QocModelGetLinearVelocityPtr(m1);
    const QoReal* W0 = QocModelGetAngularVelocityPtr(m0);
    const QoReal* W1 = QocModelGetAngularVelocityPtr(m1);
    const QoMatrix4Ptr tm0 = QocModelGetTransformPtr(m0);
    const QoMatrix4Ptr tm1 = QocModelGetTransformPtr(m1);
    QoVector4 q0, q1;
    QoQuaternionFromTM(q0, tm0);
    QoQuaternionFromTM(q1, tm1);

    const QoReal speed = lsVec3(W0).norm() + lsVec3(W1).norm();
    const int numSubIntervals = QocBoxBoxSafeTimeSubIntervals(speed, maxTime);
    if (numSubIntervals < 1)
        return 0;
    const QoReal deltaTime = maxTime / numSubIntervals;
    QoMatrix4 tm0i, tm1i;
    memcpy(tm0i, tm0, sizeof(QoMatrix4));
    memcpy(tm1i, tm1, sizeof(QoMatrix4));
    for (int k = 0; k < numSubIntervals; ++k) {
        QoReal T = 0.0, P = 0.0;
        if (MovingBoxBoxIntersect(ext0, tm0i, V0, ext1, tm1i, V1, deltaTime, &T, &P)) {
            result->time = k * deltaTime + T;
            return 1;
        }
        if (k + 1 < numSubIntervals) {
            // Each sub-interval starts from the step's start transforms moved over the whole
            // elapsed time, so rounding does not accumulate.
            const QoReal elapsed = (k + 1) * deltaTime;
            QoMatrix4TMUpdateFromVelocitiesAroundCOM(tm0i, 1e-14, elapsed, V0, W0, tm0, q0, m0->mCOMOffset);
            QoMatrix4TMUpdateFromVelocitiesAroundCOM(tm1i, 1e-14, elapsed, V1, W1, tm1, q1, m1->mCOMOffset);
        }
    }
    return 0;
}

int QocBoxBoxSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result)
{
    return QocBoxBoxSafeTimeExt(p, maxTime, QocBoxGetRadii(QocModelGetGeometry(p->model1)),
                                QocBoxGetRadii(QocModelGetGeometry(p->model2)), result);
}

QoBool qocpair::registerPair(QoI16 type1, QoI16 type2, QocIntersectFn intersect, QocSafeTimeFn safeTime)
{
    QocInteractions rec;
    QocInteractionsInit(&rec);
    rec.intersectFn = intersect;
    if (safeTime) {
        rec.pathIntersectFn = QocGenericPathIntersectWithSafeTime;
        rec.safetimeFn = safeTime;
    }
    QocInteractionTableSetElement(type1, type2, &rec, nullptr);
    return 1;
}

QoBool QocBoxBoxRegisterInteraction()
{
    return qocpair::registerPair(QocBoxGetTypeId(), QocBoxGetTypeId(), QocBoxBoxIntersect, QocBoxBoxSafeTime);
}
