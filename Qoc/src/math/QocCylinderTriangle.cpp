#include "math/QocCylinderTriangle.h"

#include <math.h>

QoBool overlapEdgeCylZ(const lsVec3& A, const lsVec3& B, const lsVec3& nn, lsReal hh, lsReal rad, const lsTransform* tc,
                       QocContact** c, int maxContacts, int& cIndex, const lsVec3* triN)
{
    if (cIndex >= maxContacts) return 0;
    // Closest points of the line A + s·d and the axis (0, 0, −hh + t·2hh).
    const lsVec3 d = B - A;
    const lsVec3 r(A[0], A[1], A[2] + hh);
    const lsReal a = d.dot(d), b = 2.0 * hh * d[2], cc = 4.0 * hh * hh, dd = r.dot(d), ee = 2.0 * hh * (A[2] + hh);
    lsReal s, t;
    if (b != 0.0) {
        const lsReal den = b * b - cc * a;
        if (den == 0.0) return 0;
        s = (cc * dd - ee * b) / den;
        t = (dd * b - a * ee) / den;
    } else {
        s = -dd / a;
        t = ee / cc;
    }
    if (!(t >= 0.0 && t <= 1.0 && s >= 0.0 && s <= 1.0)) return 0;
    const lsVec3 P = A + d * s;
    const lsReal zq = t * 2.0 * hh - hh;
    const lsVec3 Q(0.0, 0.0, zq);
    const lsVec3 w = Q - P;
    const lsReal w2 = w.dot(w);
    if (!(w2 > 0.0 && w2 <= rad * rad)) return 0;
    if (!(nn.dot(w) < 0.0)) return 0;
    const lsReal dist = sqrt(w2);
    lsReal sep;
    lsVec3 normal;
    if (rad - dist > hh - fabs(zq)) {
        sep = -(hh - fabs(zq));
        normal.set(0.0, 0.0, zq >= 0.0 ? -1.0 : 1.0);
    } else {
        sep = dist - rad;
        normal = (P - Q) / dist;
        if (P.dot(normal) > 0.0) normal = -normal;
    }
    if (triN && triN->dot(normal) < 0.0) return 0;
    QocContact* k = *c;
    tc->transform(P).get(k->position);
    tc->transformWithoutTranslate(normal).get(k->normal);
    k->separation = sep;
    k->dims = 0x0101;
    k->surfaceIndex = 1;
    k->indexElement1 = 0;
    ++*c;
    ++cIndex;
    return 1;
}
