// The box-capsule distance through the box-to-line distance: an exact case analysis on the
// signs and zeros of the line's direction, reflected into the positive octant.

#include <math.h>

#include "math/QocPairDistance.h"

namespace {

// Clamps component k of the working point onto the box, adding the squared overshoot.
void clampComponent(int k, lsVec3& pnt, const lsVec3& box, lsReal* sqrDist)
{
    // The overshoot is measured before the component is overwritten, and a component already
    // inside adds nothing. With box[k] = 1, a pnt[k] of 1.5 adds 0.25 and becomes 1.
    if (pnt[k] < -box[k]) {
        const lsReal d = pnt[k] + box[k];
        *sqrDist += d * d;
        pnt[k] = -box[k];
    } else if (pnt[k] > box[k]) {
        const lsReal d = pnt[k] - box[k];
        *sqrDist += d * d;
        pnt[k] = box[k];
    }
}

} // namespace

// Needs three positive direction components and a line that reaches the plane of face +e[i0] no
// later than the other two upper planes. The crossing is then at most e[i1] and e[i2] on the other
// axes, so what remains to decide is whether it also clears −e[i1] and −e[i2]. On return pnt is
// the nearest box point; sqrDist is added to, so it must start at 0.
void Face(int i0, int i1, int i2, lsVec3& pnt, const lsVec3& D, const lsVec3& e, const lsVec3& PmE, lsReal* t,
          lsReal* sqrDist)
{
    const lsVec3 PpE = pnt + e;
    // The closest box point on the edge of face i0 along i1 (component i2 at −e_i2).
    auto edgeAlongI1 = [&]() {
        const lsReal L = D[i0] * D[i0] + D[i2] * D[i2];
        // T / L is how far along the edge, from its lower end −e[i1], the nearest point lies. The
        // lower end needs no clamp: both places that call this have T ≥ 0.
        const lsReal T = L * PpE[i1] - D[i1] * (D[i0] * PmE[i0] + D[i2] * PpE[i2]);
        if (T <= 2.0 * L * e[i1]) {
            const lsReal f = T / L, u = PpE[i1] - f;
            // delta times *t equals −delta²/|D|², so the sum below is the squared offset from the
            // box point less its part along the line.
            const lsReal delta = D[i0] * PmE[i0] + D[i1] * u + D[i2] * PpE[i2];
            *t = -delta / (L + D[i1] * D[i1]);
            *sqrDist += PmE[i0] * PmE[i0] + u * u + PpE[i2] * PpE[i2] + delta * *t;
            pnt[i1] = f - e[i1];
        } else {
            const lsReal delta = D[i0] * PmE[i0] + D[i1] * PmE[i1] + D[i2] * PpE[i2];
            *t = -delta / (L + D[i1] * D[i1]);
            *sqrDist += PmE[i0] * PmE[i0] + PmE[i1] * PmE[i1] + PpE[i2] * PpE[i2] + delta * *t;
            pnt[i1] = e[i1];
        }
        pnt[i0] = e[i0];
        pnt[i2] = -e[i2];
    };
    // The edge along i2 (component i1 at −e_i1).
    auto edgeAlongI2 = [&]() {
        const lsReal L = D[i0] * D[i0] + D[i1] * D[i1];
        const lsReal T = L * PpE[i2] - D[i2] * (D[i0] * PmE[i0] + D[i1] * PpE[i1]);
        if (T <= 2.0 * L * e[i2]) {
            const lsReal f = T / L, u = PpE[i2] - f;
            const lsReal delta = D[i0] * PmE[i0] + D[i1] * PpE[i1] + D[i2] * u;
            *t = -delta / (L + D[i2] * D[i2]);
            *sqrDist += PmE[i0] * PmE[i0] + PpE[i1] * PpE[i1] + u * u + delta * *t;
            pnt[i2] = f - e[i2];
        } else {
            const lsReal delta = D[i0] * PmE[i0] + D[i1] * PpE[i1] + D[i2] * PmE[i2];
            *t = -delta / (L + D[i2] * D[i2]);
            *sqrDist += PmE[i0] * PmE[i0] + PpE[i1] * PpE[i1] + PmE[i2] * PmE[i2] + delta * *t;
            pnt[i2] = e[i2];
        }
        pnt[i0] = e[i0];
        pnt[i1] = -e[i1];
    };
    // Cross-multiplied by D[i0] > 0, this asks whether the line's crossing of the face plane has
    // an i1 coordinate of at least −e[i1].
    if (D[i0] * PpE[i1] >= D[i1] * PmE[i0]) {
        if (D[i0] * PpE[i2] >= D[i2] * PmE[i0]) {
            // The line crosses the face itself.
            *t = -PmE[i0] / D[i0];
            pnt[i1] -= D[i1] * PmE[i0] / D[i0];
            pnt[i2] -= D[i2] * PmE[i0] / D[i0];
            pnt[i0] = e[i0];
        } else {
            edgeAlongI1();
        }
        return;
    }
    if (D[i0] * PpE[i2] >= D[i2] * PmE[i0]) {
        edgeAlongI2();
        return;
    }
    // The crossing is below both lower sides, so the nearest point is on one of the two edges or
    // at the corner they share; T and T2 both negative leave the corner.
    const lsReal T = (D[i0] * D[i0] + D[i2] * D[i2]) * PpE[i1] - D[i1] * (D[i0] * PmE[i0] + D[i2] * PpE[i2]);
    if (T >= 0.0) {
        edgeAlongI1();
        return;
    }
    const lsReal T2 = (D[i0] * D[i0] + D[i1] * D[i1]) * PpE[i2] - D[i2] * (D[i0] * PmE[i0] + D[i1] * PpE[i1]);
    if (T2 >= 0.0) {
        edgeAlongI2();
        return;
    }
    const lsReal delta = D[i0] * PmE[i0] + D[i1] * PpE[i1] + D[i2] * PpE[i2];
    *t = -delta / D.dot(D);
    *sqrDist += PmE[i0] * PmE[i0] + PpE[i1] * PpE[i1] + PpE[i2] * PpE[i2] + delta * *t;
    pnt[i0] = e[i0];
    pnt[i1] = -e[i1];
    pnt[i2] = -e[i2];
}

// Finds the upper face plane the line reaches first by comparing −PmE/D between axes, without
// dividing. For a unit box, pnt at the origin and D = (1, 2, 4), the planes are reached at t = 1,
// 0.5 and 0.25, so Face gets axis 2 first.
void CaseNoZeros(lsVec3& pnt, const lsVec3& D, const lsVec3& box, lsReal* t, lsReal* sqrDist)
{
    const lsVec3 PmE = pnt - box;
    if (D.y() * PmE.x() >= D.x() * PmE.y()) {
        if (D.z() * PmE.x() >= D.x() * PmE.z())
            Face(0, 1, 2, pnt, D, box, PmE, t, sqrDist);
        else
            Face(2, 0, 1, pnt, D, box, PmE, t, sqrDist);
    } else {
        if (D.z() * PmE.y() >= D.y() * PmE.z())
            Face(1, 2, 0, pnt, D, box, PmE, t, sqrDist);
        else
            Face(2, 0, 1, pnt, D, box, PmE, t, sqrDist);
    }
}

// Solves the rectangle of axes i0 and i1, where D is positive, for a line with D[i2] = 0. With
// half widths 1, pnt = (0, −3) and D = (1, 1), p0 = −1 beats p1 = −4 and delta = 1: the corner (1,
// −1) is nearest, at squared distance 1/2 and t = 1.5.
void Case0(int i0, int i1, int i2, lsVec3& pnt, const lsVec3& D, const lsVec3& box, lsReal* t, lsReal* sqrDist)
{
    // Both offsets are taken first because the branches overwrite pnt before using them.
    const lsReal PmE0 = pnt[i0] - box[i0], PmE1 = pnt[i1] - box[i1];
    const lsReal p0 = D[i1] * PmE0, p1 = D[i0] * PmE1;
    const lsReal L = D[i0] * D[i0] + D[i1] * D[i1];
    if (p0 >= p1) {
        pnt[i0] = box[i0];
        const lsReal PpE1 = pnt[i1] + box[i1];
        const lsReal delta = p0 - D[i0] * PpE1;
        if (delta >= 0.0) {
            *sqrDist += delta * delta / L;
            pnt[i1] = -box[i1];
            *t = -(D[i0] * PmE0 + D[i1] * PpE1) / L;
        } else {
            pnt[i1] -= p0 / D[i0];
            *t = -PmE0 / D[i0];
        }
    } else {
        pnt[i1] = box[i1];
        const lsReal PpE0 = pnt[i0] + box[i0];
        const lsReal delta = p1 - D[i1] * PpE0;
        if (delta >= 0.0) {
            *sqrDist += delta * delta / L;
            pnt[i0] = -box[i0];
            *t = -(D[i0] * PpE0 + D[i1] * PmE1) / L;
        } else {
            pnt[i0] -= p1 / D[i1];
            *t = -PmE1 / D[i1];
        }
    }
    // The line keeps a constant i2 coordinate, so this overshoot is the same for every t.
    clampComponent(i2, pnt, box, sqrDist);
}

// The line runs along axis i0, so its distance is constant wherever it passes the box; the
// parameter reported is the one at the upper face.
void Case00(int i0, int i1, int i2, lsVec3& pnt, const lsVec3& D, const lsVec3& box, lsReal* t, lsReal* sqrDist)
{
    *t = (box[i0] - pnt[i0]) / D[i0];
    pnt[i0] = box[i0];
    clampComponent(i1, pnt, box, sqrDist);
    clampComponent(i2, pnt, box, sqrDist);
}

void Case000(lsVec3& pnt, const lsVec3& box, lsReal* sqrDist)
{
    for (int k = 0; k < 3; ++k)
        clampComponent(k, pnt, box, sqrDist);
}

// The parameter t is in units of inLineDir, which need not have unit length. Mirroring an axis
// flips both position and direction, so t stays valid for the original line and just the box point
// has to be mirrored back.
lsReal boxLineSqrDist(const lsVec3& e, const lsVec3& inLinePos, const lsVec3& inLineDir, lsReal* t, lsVec3* boxPos)
{
    lsVec3 pnt = inLinePos, D = inLineDir;
    lsReal sqrDist = 0.0;
    bool reflected[3];
    for (int k = 0; k < 3; ++k) {
        reflected[k] = D[k] < 0.0;
        if (reflected[k]) {
            pnt[k] = -pnt[k];
            D[k] = -D[k];
        }
    }
    // One bit per nonzero component, x highest: D = (−2, 0, 3) is mirrored to (2, 0, 3) and gives
    // 4 + 1 = 5, so axis 1 is the one passed as the zero direction.
    const int code = (D.x() > 0.0) * 4 + (D.y() > 0.0) * 2 + (D.z() > 0.0);
    switch (code) {
    case 7: CaseNoZeros(pnt, D, e, t, &sqrDist); break;
    case 6: Case0(0, 1, 2, pnt, D, e, t, &sqrDist); break;
    case 5: Case0(0, 2, 1, pnt, D, e, t, &sqrDist); break;
    case 4: Case00(0, 1, 2, pnt, D, e, t, &sqrDist); break;
    case 3: Case0(1, 2, 0, pnt, D, e, t, &sqrDist); break;
    case 2: Case00(1, 0, 2, pnt, D, e, t, &sqrDist); break;
    case 1: Case00(2, 0, 1, pnt, D, e, t, &sqrDist); break;
    default:
        Case000(pnt, e, &sqrDist);
        *t = 0.0;
        break;
    }
    for (int k = 0; k < 3; ++k)
        if (reflected[k])
            pnt[k] = -pnt[k];
    *boxPos = pnt;
    return sqrDist;
}

// Reduces the capsule to its axis segment from P0 to P1, with t in [0, 1] spanning it. A length hh
// of 0 gives a zero direction and t = 0, hence the point P0.
lsReal boxCapsuleDist(const lsVec3& inBoxRadius, lsReal rc, lsReal hh, const lsTransform& tab, lsVec3& outPosA,
                      lsVec3& outPosB)
{
    const lsVec3 z = tab.axis(2), c = tab.t();
    const lsVec3 P0 = c - z * hh, P1 = c + z * hh, D = z * (2.0 * hh);
    lsReal t = 0.0;
    lsVec3 b;
    boxLineSqrDist(inBoxRadius, P0, D, &t, &b);
    // The distance to a convex box is convex along the line, so when its minimum lies outside the
    // segment the nearer end is the closest point. The negated test also sends a NaN to P0.
    if (!(t >= 0.0))
        return boxSphereDist(inBoxRadius, rc, P0, outPosA, outPosB);
    if (t > 1.0)
        return boxSphereDist(inBoxRadius, rc, P1, outPosA, outPosB);
    const lsVec3 q = P0 + D * t;
    lsVec3 n = b - q;
    const lsReal L = n.normalize();
    const lsReal d = L - rc;
    // On overlap the two centres stand in for surface points and the distance is 0; exact touching
    // still returns the surface points.
    if (d < 0.0) {
        outPosA.set(0.0, 0.0, 0.0);
        outPosB = c;
        return 0.0;
    }
    outPosA = b;
    outPosB = q + n * rc;
    return d;
}
