/*
 * Computes distance bounds and closest points for seven ordered pairs of primitives and enters
 * them in the interaction table. A core form works on plain sizes and positions; the pair form of
 * the same name reads those from the two models. All pair forms but sphere against sphere go
 * through inFrameOfA, which places B in A's frame, runs the core there and takes the points back
 * to world. The table kPairs drives both registration and dispatch, so a new pair needs one new
 * row. Nothing is remembered between calls.
 */
#include "math/QocPairDistance.h"

#include <float.h>
#include <math.h>

#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocInteractions.h"
#include "QocModel.h"
#include "QocSphere.h"

namespace {

const lsVec3 kOrigin(0.0, 0.0, 0.0);

const lsTransform& transformOf(QocModelID m) { return lsTransformFrom(QocModelGetTransformPtr(m)); }
QocGeometryID geometryOf(QocModelID m) { return QocModelGetGeometry(m); }

// B's frame in A's frame, the core in A's frame, the points mapped back to world.
template <class Core> QoBool inFrameOfA(QocModelPair* p, QocDistanceResult& r, Core core)
{
    // The core runs before this function returns, so the callers' lambdas may capture their locals
    // by reference.
    const lsTransform& A = transformOf(p->model1);
    lsTransform tab;
    // With unrotated frames, A at (1,0,0) and B at (4,0,0), tab.t() is (3,0,0).
    tab.thisIsFirstThenInverseSecond(transformOf(p->model2), A);
    lsVec3 pa, pb;
    const lsReal d = core(tab, pa, pb);
    A.transform(pa).get(r.point1);
    A.transform(pb).get(r.point2);
    // The core yields one value, so both bounds take it, negative ones included. The return value
    // is 1 on overlap too; contact shows only in the distance.
    r.distanceLB = r.distanceUB = d;
    return 1;
}

} // namespace

lsReal sphereSphereDist(const lsVec3& spherePosA, lsReal sphereRadiusA, const lsVec3& spherePosB, lsReal sphereRadiusB,
                        lsVec3& outPosA, lsVec3& outPosB)
{
    lsVec3 n = spherePosB - spherePosA;
    // normalize gives back the former length, so L is the centre distance. With radii 1 and 2 and
    // centres 5 apart, the points lie 1 and 3 along the line and d is 2.
    const lsReal L = n.normalize();
    outPosA = spherePosA + n * sphereRadiusA;
    outPosB = spherePosB - n * sphereRadiusB;
    const lsReal d = L - (sphereRadiusA + sphereRadiusB);
    return d > 0.0 ? d : 0.0;
}

lsReal boxSphereDist(const lsVec3& r, lsReal rs, const lsVec3& c, lsVec3& outPosA, lsVec3& outPosB)
{
    // delta leads from the sphere centre to the nearest point of the box. An axis on which the
    // centre lies within the box's extent keeps 0, so a centre inside the box gives s = 0 and
    // takes the contact branch.
    lsVec3 delta(0.0, 0.0, 0.0);
    for (int k = 0; k < 3; ++k) {
        if (c[k] > r[k])
            delta[k] = r[k] - c[k];
        else if (c[k] < -r[k])
            delta[k] = -r[k] - c[k];
    }
    const lsReal s = delta.square_norm();
    if (rs * rs >= s) {
        outPosA = kOrigin;
        outPosB = c;
        return 0.0;
    }
    // s is greater than rs * rs here, so L is above zero and the division is defined. For half
    // extents of 1, a centre at (4,0,0) and rs = 1, delta is (-3,0,0), d is 2 and the points are
    // (1,0,0) and (3,0,0).
    const lsReal L = sqrt(s);
    const lsVec3 n = delta / L;
    const lsReal d = L - rs;
    outPosB = c + n * rs;
    outPosA = outPosB + n * d;
    return d;
}

lsReal capsuleSphereDist(lsReal rc, lsReal hh, lsReal rs, const lsVec3& p, lsVec3& outCapsulePos, lsVec3& outSpherePos)
{
    // dz is the height of the sphere centre beyond the end of the capsule's axis segment, 0 when
    // level with it. With hh = 2, z = 5 gives 3 and z = -5 gives -3, so n points from the nearest
    // axis point to the centre.
    lsReal dz = 0.0;
    if (fabs(p.z()) >= hh)
        dz = p.z() > 0.0 ? p.z() - hh : p.z() + hh;
    lsVec3 n(p.x(), p.y(), dz);
    const lsReal L = n.normalize();
    const lsReal d = L - (rc + rs);
    if (d <= 0.0) {
        outCapsulePos = kOrigin;
        outSpherePos = p;
        return 0.0;
    }
    // Both points are found by walking back from the sphere centre: rs to the sphere's surface,
    // then d to the capsule's.
    outSpherePos = p - n * rs;
    outCapsulePos = outSpherePos - n * d;
    return d;
}

lsReal capsuleSideSphereDist(lsReal rc, lsReal hh, lsReal rs, const lsVec3& p, lsVec3& outPosA, lsVec3& outPosB)
{
    // Set first because both early returns leave these centres as the points.
    outPosA = kOrigin;
    outPosB = p;
    // The largest double can never pass the caller's d < best test, so a centre level with a cap
    // drops out of the search.
    if (!(fabs(p.z()) < hh))
        return DBL_MAX;
    lsVec3 n(p.x(), p.y(), 0.0);
    const lsReal rho = n.normalize();
    const lsReal d = rho - (rs + rc);
    if (d <= 0.0)
        return 0.0;
    outPosA.set(rc * n.x(), rc * n.y(), p.z());
    outPosB = p - n * rs;
    return d;
}

// Takes the smallest of several candidates when the axes are skew or crossing: the closest points
// of the two axes, then each capsule's ends against the other. Parallel axes have no unique
// closest pair and are handled separately below.
lsReal capsuleCapsuleDist(lsReal rA, lsReal hA, lsReal rB, lsReal hB, const lsTransform& tab, lsVec3& outPosA,
                          lsVec3& outPosB)
{
    const lsVec3 zB = tab.axis(2), c = tab.t();
    const lsVec3 P0(0.0, 0.0, -hA), P1(0.0, 0.0, hA), u(0.0, 0.0, 2.0 * hA);
    const lsVec3 Q0 = c - zB * hB, Q1 = c + zB * hB, v = zB * (2.0 * hB);
    outPosA = kOrigin;
    outPosB = c;
    // k is perpendicular to both axes. Its squared length divides s and t below, so parallel axes,
    // where it is zero, must not enter this branch.
    const lsVec3 k = u.cross(v);
    const lsReal kk = k.dot(k);
    if (kk > 0.0) {
        lsReal best = DBL_MAX;
        const lsVec3 w = Q0 - P0;
        // s and t are the fractions along u and v where the two axis lines come closest. With hA =
        // hB = 1, B along x and centred at (0,3,0), both are 0.5, giving the axis points (0,0,0)
        // and (0,3,0).
        const lsReal s = w.cross(v).dot(k) / kk, t = w.cross(u).dot(k) / kk;
        // Outside 0 to 1 the closest pair of the lines is off a segment, so an end sphere must
        // decide.
        if (s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0) {
            const lsVec3 pA = P0 + u * s, pB = Q0 + v * t;
            outPosA = pA;
            outPosB = pB;
            lsVec3 n = pB - pA;
            const lsReal L = n.normalize();
            const lsReal d = L - (rA + rB);
            if (d > 0.0) {
                best = d;
                outPosA = pA + n * rA;
                outPosB = pB - n * rB;
            } else {
                // No later candidate can replace this: the end tests return nothing below 0 and
                // must be strictly smaller, so the axis points stay as the answer.
                best = 0.0;
            }
        }
        lsVec3 a, b;
        // Capsule A against B's end spheres.
        const lsVec3* endsB[2] = {&Q0, &Q1};
        for (const lsVec3* q : endsB) {
            const lsReal d = capsuleSphereDist(rA, hA, rB, *q, a, b);
            if (d < best) {
                best = d;
                outPosA = a;
                outPosB = b;
            }
        }
        // B's side against A's end spheres, in B's frame.
        const lsVec3* endsA[2] = {&P0, &P1};
        for (const lsVec3* q : endsA) {
            // The side alone is enough here, since the loop above has already measured A's caps
            // against B's caps.
            const lsReal d = capsuleSideSphereDist(rB, hB, rA, tab.inverseTransform(*q), a, b);
            if (d < best) {
                best = d;
                // The roles are swapped in this call: a lies on capsule B and b on A's end sphere,
                // both in B's frame, hence the transform back into A's frame.
                outPosB = tab.transform(a);
                outPosA = tab.transform(b);
            }
        }
        return best;
    }
    // Parallel axes.
    if (c.z() - hB > hA || c.z() + hB < -hA) {
        const lsVec3& end = c.z() - hB > hA ? P1 : P0;
        lsVec3 a, b;
        // Both ends of B are tried because its axis may point along either +z or -z, so the nearer
        // one can be Q0 or Q1.
        lsReal best = sphereSphereDist(end, rA, Q0, rB, outPosA, outPosB);
        const lsReal d = sphereSphereDist(end, rA, Q1, rB, a, b);
        if (d < best) {
            best = d;
            outPosA = a;
            outPosB = b;
        }
        return best;
    }
    // The z ranges overlap or touch here, so one height serves both points. Clamping B's centre to
    // A's range also stays within B: with hA = 1, hB = 3 and c.z = 2, z is 1 and B spans -1 to 5.
    const lsReal z = c.z() < -hA ? -hA : (c.z() > hA ? hA : c.z());
    lsVec3 n(c.x(), c.y(), 0.0);
    const lsReal rho = n.normalize();
    outPosA.set(rA * n.x(), rA * n.y(), z);
    outPosB.set(c.x() - rB * n.x(), c.y() - rB * n.y(), z);
    return rho - (rA + rB);
}

lsReal cylinderSphereDist(lsReal R, lsReal hh, lsReal rs, const lsVec3& p, lsVec3& outCylinderPos, lsVec3& outSpherePos)
{
    const lsReal rho2 = p.x() * p.x() + p.y() * p.y();
    if (fabs(p.z()) > hh) {
        // The cap's nearest point is p pulled radially into the disc. For R = 2 and p = (3,4,5),
        // scale is 0.4 and the point has x = 1.2, y = 1.6. The test also keeps a centre on the
        // axis from dividing by zero.
        const lsReal scale = rho2 > R * R ? sqrt(R * R / rho2) : 1.0;
        outCylinderPos.set(p.x() * scale, p.y() * scale, p.z() > 0.0 ? hh : -hh);
        lsVec3 w = outCylinderPos - p;
        const lsReal L = w.normalize();
        outSpherePos = p + w * rs;
        return L - rs;
    }
    // Level with the side only the radial gap counts: R = 1, rs = 0.5 and rho = 3 give 1.5.
    lsVec3 n(p.x(), p.y(), 0.0);
    const lsReal rho = n.normalize();
    outCylinderPos.set(R * n.x(), R * n.y(), p.z());
    outSpherePos = p - n * rs;
    return rho - R - rs;
}

// ---------------------------------------------------------------------------
// Pair forms

QoBool sphereSphereDist(QocModelPair* inPair, QocDistanceResult& r)
{
    // Spheres need no common frame, as their rotation has no effect; the world positions go
    // straight to the core.
    lsVec3 pa, pb;
    r.distanceLB = r.distanceUB =
        sphereSphereDist(transformOf(inPair->model1).t(), QocSphereGetRadius(geometryOf(inPair->model1)),
                         transformOf(inPair->model2).t(), QocSphereGetRadius(geometryOf(inPair->model2)), pa, pb);
    pa.get(r.point1);
    pb.get(r.point2);
    return 1;
}

QoBool boxSphereDist(QocModelPair* inPair, QocDistanceResult& r)
{
    const lsVec3 radii(QocBoxGetRadii(geometryOf(inPair->model1)));
    const lsReal rs = QocSphereGetRadius(geometryOf(inPair->model2));
    // Only the translation of tab is used, because turning the sphere changes nothing.
    return inFrameOfA(inPair, r, [&](const lsTransform& tab, lsVec3& pa, lsVec3& pb) {
        return boxSphereDist(radii, rs, tab.t(), pa, pb);
    });
}

QoBool capsuleSphereDist(QocModelPair* inPair, QocDistanceResult& r)
{
    const QocGeometryID cap = geometryOf(inPair->model1);
    const lsReal rc = QocCapsuleGetRadius(cap), hh = QocCapsuleGetHalfLength(cap);
    const lsReal rs = QocSphereGetRadius(geometryOf(inPair->model2));
    return inFrameOfA(inPair, r, [&](const lsTransform& tab, lsVec3& pa, lsVec3& pb) {
        return capsuleSphereDist(rc, hh, rs, tab.t(), pa, pb);
    });
}

QoBool capsuleCapsuleDist(QocModelPair* inPair, QocDistanceResult& r)
{
    const QocGeometryID a = geometryOf(inPair->model1), b = geometryOf(inPair->model2);
    const lsReal rA = QocCapsuleGetRadius(a), hA = QocCapsuleGetHalfLength(a);
    const lsReal rB = QocCapsuleGetRadius(b), hB = QocCapsuleGetHalfLength(b);
    return inFrameOfA(inPair, r, [&](const lsTransform& tab, lsVec3& pa, lsVec3& pb) {
        return capsuleCapsuleDist(rA, hA, rB, hB, tab, pa, pb);
    });
}

QoBool cylinderSphereDist(QocModelPair* inPair, QocDistanceResult& r)
{
    const QocGeometryID cyl = geometryOf(inPair->model1);
    const lsReal R = QocCylinderGetRadius(cyl), hh = QocCylinderGetHalfHeight(cyl);
    const lsReal rs = QocSphereGetRadius(geometryOf(inPair->model2));
    return inFrameOfA(inPair, r, [&](const lsTransform& tab, lsVec3& pa, lsVec3& pb) {
        return cylinderSphereDist(R, hh, rs, tab.t(), pa, pb);
    });
}

QoBool boxBoxDist(QocModelPair* inPair, QocDistanceResult& r)
{
    const lsVec3 rA(QocBoxGetRadii(geometryOf(inPair->model1)));
    const lsVec3 rB(QocBoxGetRadii(geometryOf(inPair->model2)));
    return inFrameOfA(inPair, r,
                      [&](const lsTransform& tab, lsVec3& pa, lsVec3& pb) { return boxBoxDist(rA, rB, tab, pa, pb); });
}

QoBool boxCapsuleDist(QocModelPair* inPair, QocDistanceResult& r)
{
    const lsVec3 radii(QocBoxGetRadii(geometryOf(inPair->model1)));
    const QocGeometryID cap = geometryOf(inPair->model2);
    const lsReal rc = QocCapsuleGetRadius(cap), hh = QocCapsuleGetHalfLength(cap);
    return inFrameOfA(inPair, r, [&](const lsTransform& tab, lsVec3& pa, lsVec3& pb) {
        return boxCapsuleDist(radii, rc, hh, tab, pa, pb);
    });
}

// ---------------------------------------------------------------------------
// Dispatch and registration

namespace {

typedef QoBool (*PairDistanceFn)(QocModelPair*, QocDistanceResult&);

// One row of the dispatch table. The type ids are kept as getters, so they are read at
// registration and dispatch rather than during static initialisation. The type of fn also picks
// the pair form among the overloads of the same name.
struct PairEntry {
    QoI16 (*first)();
    QoI16 (*second)();
    PairDistanceFn fn;
};

// In the order of dispatch and of registration.
const PairEntry kPairs[] = {
    {QocSphereGetTypeId, QocSphereGetTypeId, sphereSphereDist},
    {QocBoxGetTypeId, QocSphereGetTypeId, boxSphereDist},
    {QocBoxGetTypeId, QocBoxGetTypeId, boxBoxDist},
    {QocBoxGetTypeId, QocCapsuleGetTypeId, boxCapsuleDist},
    {QocCapsuleGetTypeId, QocSphereGetTypeId, capsuleSphereDist},
    {QocCapsuleGetTypeId, QocCapsuleGetTypeId, capsuleCapsuleDist},
    {QocCylinderGetTypeId, QocSphereGetTypeId, cylinderSphereDist},
};

void registerAll()
{
    // Every row registers the same dispatcher, which looks the pair up again by type id when
    // called.
    for (const PairEntry& e : kPairs)
        QocInteractionTableRegisterApproximateDistanceFn(e.first(), e.second(), QocPrimitivePrimitiveDistance);
}

} // namespace

void QocPrimitivePrimitiveDistance(QocModelPair* p, QocDistanceRequest*, QocDistanceResult* r)
{
    const int t1 = geometryOf(p->model1)->mID, t2 = geometryOf(p->model2)->mID;
    // The match depends on order: box then sphere is found, sphere then box is not.
    for (const PairEntry& e : kPairs) {
        if (t1 == e.first() && t2 == e.second()) {
            e.fn(p, *r);
            return;
        }
    }
    // A lower bound above the upper bound marks a pair without a row; the two points are left as
    // they were.
    r->distanceLB = DBL_MAX;
    r->distanceUB = -DBL_MAX;
}

void QocPrimitivePrimitiveRegisterApproximateDistance() { registerAll(); }

void QocPrimitivePrimitiveRegisterDistance() { registerAll(); }
