#include "convex/CxGjk.h"

#include "QocCylinder.h"
#include "convex/CxPenetration.h"
#include "convex/QocGjkSupport.h"

namespace {

// A squared distance below this is contact.
const QoReal kTouch2 = 1e-16;
// The loop has converged when the squared distance and the support gap sum below this.
const QoReal kConverged = 2.8e-17;
enum { kGjkBudget = 30 };

// The start point of one body: the cylinder's maximum point along d in slot 0, or the first vertex.
lsVec3* startPoint(const Convex* c, GjkLocalCoords* lc, const lsVec3& d)
{
    if (!lc)
        return reinterpret_cast<lsVec3*>(c->poly->vertices.head);
    QocCylinderMaximumPointLocal(reinterpret_cast<QocGeometryID>(c->poly), d.ptr(), lc->vertex[0].ptr());
    lc->slotUsed[0] = true;
    lc->slotUsed[1] = lc->slotUsed[2] = lc->slotUsed[3] = false;
    return &lc->vertex[0];
}

void coordsInit(lsVec3* coords, lsVec3* const* points, int n, const lsTransform* t)
{
    for (int i = 0; i < n; ++i)
        coords[i] = GjkToWorld(t, *points[i]);
}

// Marks in use exactly the slots that the first n simplex points occupy.
void markSlots(GjkLocalCoords* lc, lsVec3* const* points, int n)
{
    if (!lc)
        return;
    for (bool& used : lc->slotUsed)
        used = false;
    for (int i = 0; i < n; ++i)
        lc->slotUsed[points[i] - lc->vertex] = true;
}

} // namespace

void SimplexInit(Simplex* s, GjkLocalCoords* lc1, GjkLocalCoords* lc2, lsVec3* dir, const Convex* c1, const Convex* c2)
{
    const lsVec3 zero(0, 0, 0);
    lsVec3 d = (c1->tr ? c1->tr->t() : zero) - (c2->tr ? c2->tr->t() : zero);
    if (d.normalize() == 0.0)
        d.set(1, 0, 0);
    *dir = d;
    s->simplex1[0] = startPoint(c1, lc1, d);
    s->simplex2[0] = startPoint(c2, lc2, d);
    s->lastBest1 = s->simplex1[0];
    s->lastBest2 = s->simplex2[0];
    s->npts = 1;
}

void SimplexCoordsInit1(SimplexCoords_* sc, const Simplex* s, CnvPolyhedron*, const lsTransform* t)
{
    coordsInit(sc->coords1, s->simplex1, s->npts, t);
}

void SimplexCoordsInit2(SimplexCoords_* sc, const Simplex* s, CnvPolyhedron*, const lsTransform* t)
{
    coordsInit(sc->coords2, s->simplex2, s->npts, t);
}

GjkResult GjkLoop(CnvPolyhedron* p1, CnvPolyhedron* p2, const lsTransform* t1, const lsTransform* t2, lsVec3* wp1,
                  lsVec3* wp2, Simplex* s, SimplexCoords_* sc, GjkLocalCoords* lc1, GjkLocalCoords* lc2, QoReal R,
                  QoReal* dist2)
{
    QoReal previous = static_cast<float>(1e30);
    *dist2 = 0.0;
    int budget = kGjkBudget;
    int n = s->npts;
    for (;;) {
        if (n == 1) {
            sc->lambdas[0] = 1.0;
        } else {
            lsVec3 y[4];
            for (int i = 0; i < n; ++i)
                y[i] = sc->coords1[i] - sc->coords2[i];
            QoReal lambdas[4];
            const int subset = GjkSubAlgorithm(y, n, lambdas);
            if (subset == 0) {
                // The point added last left no usable subset: the simplex goes back to the
                // previous pass's points, so that a warm start from it finds the same distance
                // (kept with the bad point, its next run would fail at once with distance 0).
                if (budget < kGjkBudget) {
                    s->npts = n - 1;
                    markSlots(lc1, s->simplex1, n - 1);
                    markSlots(lc2, s->simplex2, n - 1);
                }
                return R * R <= *dist2 ? GjkOutsideR : GjkSeparateWithinR;
            }
            // Members to the front in order; slot pointers are swapped so that no slot is lost.
            const int members = cardinality[subset];
            for (int k = 0; k < members; ++k) {
                const int from = elements[subset][k];
                sc->coords1[k] = sc->coords1[from];
                sc->coords2[k] = sc->coords2[from];
                lsVec3* a = s->simplex1[k];
                s->simplex1[k] = s->simplex1[from];
                s->simplex1[from] = a;
                lsVec3* b = s->simplex2[k];
                s->simplex2[k] = s->simplex2[from];
                s->simplex2[from] = b;
                sc->lambdas[k] = lambdas[k];
            }
            n = members;
            s->npts = n;
            markSlots(lc1, s->simplex1, n);
            markSlots(lc2, s->simplex2, n);
            if (n == 4) {
                *dist2 = 0.0;
                return GjkPenetration;
            }
        }

        lsVec3 w1(0, 0, 0), w2(0, 0, 0);
        for (int i = 0; i < n; ++i) {
            w1 += sc->coords1[i] * sc->lambdas[i];
            w2 += sc->coords2[i] * sc->lambdas[i];
        }
        *wp1 = w1;
        *wp2 = w2;
        const lsVec3 v = w2 - w1;
        *dist2 = v.dot(v);
        if (*dist2 < kTouch2)
            return GjkTouching;

        // Support of body 1 along v and of body 2 against it.
        const lsVec3 d1 = GjkToLocalDirection(t1, v);
        const lsVec3 d2 = GjkToLocalDirection(t2, -v);
        QoReal value1, value2;
        lsVec3* s1 = support_function(p1, lc1, lc1 ? nullptr : s->lastBest1, &value1, &d1);
        lsVec3* s2 = support_function(p2, lc2, lc2 ? nullptr : s->lastBest2, &value2, &d2);
        s->lastBest1 = s1;
        s->lastBest2 = s2;
        const lsVec3 s1w = GjkToWorld(t1, *s1);
        const lsVec3 s2w = GjkToWorld(t2, *s2);
        const QoReal g = v.dot(s1w - s2w);

        // A separating plane at least R wide.
        if (g <= 0.0 && (R == 0.0 || R * R * *dist2 <= g * g))
            return GjkOutsideR;
        if (*dist2 + g < kConverged)
            return R * R <= *dist2 ? GjkOutsideR : GjkSeparateWithinR;
        if (previous <= *dist2)
            return GjkSpecialCase;

        s->simplex1[n] = s1;
        s->simplex2[n] = s2;
        if (lc1)
            lc1->slotUsed[s1 - lc1->vertex] = true;
        if (lc2)
            lc2->slotUsed[s2 - lc2->vertex] = true;
        sc->coords1[n] = s1w;
        sc->coords2[n] = s2w;
        sc->lambdas[n] = 0.0;
        previous = *dist2;
        ++n;
        s->npts = n;
        if (--budget == 0)
            return GjkSpecialCase;
    }
}

QoReal GjkMe(const Convex* c1, const Convex* c2, Simplex* s, GjkLocalCoords* lc1, GjkLocalCoords* lc2, lsVec3* normal)
{
    // The working coordinates live on the stack: a query allocates nothing and cannot fail.
    SimplexCoords_ sc;
    sc.lambdas[0] = 1.0;
    SimplexCoordsInit1(&sc, s, c1->poly, c1->tr);
    SimplexCoordsInit2(&sc, s, c2->poly, c2->tr);
    const QoReal R = c1->fatness + c2->fatness;
    // A warm simplex that fails its first pass leaves the witness points unwritten.
    lsVec3 wp1(0, 0, 0), wp2(0, 0, 0);
    QoReal dist2 = 0.0;
    const GjkResult result = GjkLoop(c1->poly, c2->poly, c1->tr, c2->tr, &wp1, &wp2, s, &sc, lc1, lc2, R, &dist2);
    if (result == GjkPenetration || result == GjkTouching)
        return ComputePenetration(c1, c2, s, lc1, lc2, &sc, normal);
    if (result == GjkOutsideR)
        dist2 = R * R + 1.0;
    *normal = wp1 - wp2;
    normal->normalize();
    return sqrt(dist2);
}

void ComputeFaceNormal(lsVec3* normal, int, CnvPolyhedronVertex** v, const Convex* c)
{
    const lsVec3 a = GjkToWorld(c->tr, lsVec3(v[0]->position));
    const lsVec3 b = GjkToWorld(c->tr, lsVec3(v[1]->position));
    const lsVec3 cc = GjkToWorld(c->tr, lsVec3(v[2]->position));
    lsVec3 n = (a - b).cross(cc - b);
    if (n.square_norm() < 1e-8) {
        const lsVec3 e = a - b;
        const lsVec3 m = (cc - a) * 0.5;
        n = m * e.dot(e) + e * e.dot(m);
    }
    n.normalize();
    // The plane through b bounds the body: when the middle of the body's extent along n lies
    // beyond b, the body is on the positive side and the outward normal is −n.
    const lsVec3 local = GjkToLocalDirection(c->tr, n);
    const lsVec3 against = -local;
    lsVec3* start = reinterpret_cast<lsVec3*>(v[1]);
    QoReal up, down;
    support_function(c->poly, nullptr, start, &up, &local);
    support_function(c->poly, nullptr, start, &down, &against);
    if (0.5 * (up - down) > local.dot(lsVec3(v[1]->position)))
        n = -n;
    *normal = n;
}
