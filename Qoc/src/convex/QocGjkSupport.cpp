/*
 * Finds whether two convex bodies overlap, and how far apart they are, from the support points of
 * their shapes. A run starts from one support pair, and each pass reduces the simplex to the
 * subset nearest the origin, forms a witness point on each body from the weights and adds a new
 * support pair along the line between them. The integer and boolean answers are non-zero for
 * overlap and zero for bodies apart. The subset tables drive the reduction and must agree with one
 * another.
 */
#include "convex/QocGjkSupport.h"

// The last witness pair of this thread. A run first stores its starting points here, and replaces
// them at the end only when the caller asked for witness points.
thread_local QoVector3 QocGjkPt1;
thread_local QoVector3 QocGjkPt2;

// The 16 subsets of the four simplex slots, numbered by bit mask (bit i: slot i is a member).
const int cardinality[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
const int max_element[16] = {-1, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
// Members in ascending order, padded with zeros, so only the first cardinality[s] entries mean
// anything. Subset 11, binary 1011, has members 0, 1 and 3.
const int elements[16][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0},
                             {1, 2, 0, 0}, {0, 1, 2, 0}, {3, 0, 0, 0}, {0, 3, 0, 0}, {1, 3, 0, 0}, {0, 1, 3, 0},
                             {2, 3, 0, 0}, {0, 2, 3, 0}, {1, 2, 3, 0}, {0, 1, 2, 3}};
const int non_elements[16][4] = {{0, 1, 2, 3}, {1, 2, 3, 0}, {0, 2, 3, 0}, {2, 3, 0, 0}, {0, 1, 3, 0}, {1, 3, 0, 0},
                                 {0, 3, 0, 0}, {3, 0, 0, 0}, {0, 1, 2, 0}, {1, 2, 0, 0}, {0, 2, 0, 0}, {2, 0, 0, 0},
                                 {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
// Entry e is the subset with non_elements[s][e] added: subset 9 lacks slots 1 and 2, giving 11 and
// 13. The two tables must keep the same order.
const int successor[16][4] = {{1, 2, 4, 8},   {3, 5, 9, 0},   {3, 6, 10, 0},  {7, 11, 0, 0},
                              {5, 6, 12, 0},  {7, 13, 0, 0},  {7, 14, 0, 0},  {15, 0, 0, 0},
                              {9, 10, 12, 0}, {11, 13, 0, 0}, {11, 14, 0, 0}, {15, 0, 0, 0},
                              {13, 14, 0, 0}, {15, 0, 0, 0},  {15, 0, 0, 0},  {0, 0, 0, 0}};
// Entry e is the subset with elements[s][e] removed: 13 has members 0, 2 and 3, giving 12, 9 and
// 5. Single-slot rows stay zero and are not read.
const int predecessor[16][4] = {{0, 0, 0, 0}, {0, 0, 0, 0},  {0, 0, 0, 0},   {2, 1, 0, 0},
                                {0, 0, 0, 0}, {4, 1, 0, 0},  {4, 2, 0, 0},   {6, 5, 3, 0},
                                {0, 0, 0, 0}, {8, 1, 0, 0},  {8, 2, 0, 0},   {10, 9, 3, 0},
                                {8, 4, 0, 0}, {12, 9, 5, 0}, {12, 10, 6, 0}, {14, 13, 11, 7}};

// A subset's total below this counts as degenerate: remembered, taken only when nothing better qualifies.
static const QoReal kSubsetMinDelta = 1e-20;
// A squared distance below this is contact.
static const QoReal kGjkTouch2 = 1e-8;
enum { kGjkMaxPasses = 40 };

// Returns the chosen subset as a bit mask, or 0 when none is found. The weights are packed in
// member order, not by slot. For y = (3, 0, 0) and (-1, 0, 0) the deltas of subset 3 are 4 and 12,
// so it returns 3 with weights 0.25 and 0.75, which meet at the origin.
int GjkSubAlgorithm(const lsVec3* y, int n, QoReal lambdas[4])
{
    QoReal dots[4][4];
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            dots[i][j] = dots[j][i] = y[i].dot(y[j]);
    // delta[s][k]: Δ of slot k in subset s.
    QoReal delta[16][4] = {};
    const int subsets = 1 << n;
    // Ascending masks guarantee that every predecessor, being a smaller number, is already
    // computed.
    for (int s = 1; s < subsets; ++s) {
        if (cardinality[s] == 1) {
            delta[s][elements[s][0]] = 1.0;
            continue;
        }
        for (int e = 0; e < cardinality[s]; ++e) {
            const int k = elements[s][e], p = predecessor[s][e], m = elements[p][0];
            QoReal sum = 0.0;
            for (int f = 0; f < cardinality[p]; ++f) {
                const int i = elements[p][f];
                sum += delta[p][i] * (dots[i][m] - dots[i][k]);
            }
            delta[s][k] = sum;
        }
    }
    int remembered = 0;
    QoReal rememberedTotal = 0.0;
    int taken = 0;
    QoReal total = 0.0;
    for (int s = 1; s < subsets; ++s) {
        // A subset qualifies when all its own deltas are positive and adding any other slot in use
        // gives that slot a delta of zero or less, meaning no further point brings it nearer the
        // origin.
        bool qualifies = true;
        QoReal sum = 0.0;
        for (int e = 0; e < cardinality[s] && qualifies; ++e) {
            qualifies = delta[s][elements[s][e]] > 0.0;
            sum += delta[s][elements[s][e]];
        }
        for (int e = 0; e < 4 - cardinality[s] && qualifies; ++e) {
            const int j = non_elements[s][e];
            if (j < n)
                qualifies = delta[successor[s][e]][j] <= 0.0;
        }
        if (!qualifies) {
            remembered = 0;
            continue;
        }
        if (sum >= kSubsetMinDelta) {
            taken = s;
            total = sum;
            break;
        }
        remembered = s;
        rememberedTotal = sum;
    }
    if (!taken && remembered) {
        taken = remembered;
        total = rememberedTotal;
    }
    if (!taken)
        return 0;
    // Dividing by the total makes the weights add up to 1; the total is positive because every
    // delta in it is.
    for (int e = 0; e < cardinality[taken]; ++e)
        lambdas[e] = delta[taken][elements[taken][e]] / total;
    return taken;
}

/// The world support point of g placed by t along d (a unit copy when d has a length), and
/// the support value d · point.
static QoReal support_function(const QocGeometry* g, const lsTransform* t, const lsVec3& d, lsVec3& point)
{
    lsVec3 unit = d;
    if (unit.square_norm() > 0.0)
        unit.normalize();
    QoReal u[3], p[3];
    unit.get(u);
    QocGeometryMaximumPoint((QocGeometryID)g, t->m, u, p);
    point = lsVec3(p);
    // Takes d at its full length, so the loop can compare the value with the squared length of v.
    // For d = (0, 0, 2) and point (0, 0, 3) it is 6.
    return d.dot(point);
}

// Both models must have a transform, as there is no identity fallback here.
static const lsTransform* modelTransform(QocModel* m) { return &lsTransformFrom(QocModelGetTransformPtr(m)); }

void FindInitialPair(QocModel* m1, QocModel* m2, lsVec3* dir, bool useDir, lsVec3* s1, lsVec3* s2)
{
    const lsTransform* t1 = modelTransform(m1);
    const lsTransform* t2 = modelTransform(m2);
    // Without a given direction the search starts along the line from the first model's origin to
    // the second's. The direction is written back, so dir must not be null.
    if (!useDir)
        *dir = t2->t() - t1->t();
    support_function(QocModelGetGeometry(m1), t1, *dir, *s1);
    support_function(QocModelGetGeometry(m2), t2, -*dir, *s2);
}

void SimplexPrimCoordsInit(SimplexPrimCoords* coords, const SimplexPrim* simplex, const lsVec3& s1, const lsVec3& s2,
                           const lsTransform*, const lsTransform*)
{
    for (int i = 0; i < simplex->npts; ++i) {
        coords->coords1[i] = s1;
        coords->coords2[i] = s2;
    }
}

// Needs a simplex of at least one point with valid weights, and p1 and p2 either both given or
// both null. Without dist2 the run may stop at the first separating plane; with it, the passes go
// on until the distance settles.
int GjkLoopSupDisjoint(const QocGeometry* g1, const QocGeometry* g2, const lsTransform* t1, const lsTransform* t2,
                       lsVec3* dir, lsVec3* p1, lsVec3* p2, SimplexPrim* simplex, SimplexPrimCoords* coords,
                       QoReal* dist2)
{
    coords->coords1[0].get(QocGjkPt1);
    coords->coords2[0].get(QocGjkPt2);
    QoReal previous = (QoReal)1e30f, d2 = 0.0;
    int result = 1;
    lsVec3 A, B;
    bool witness = false; // A and B hold this pass's witness points
    // A pass whose supports leave a gap of at least the touch distance along v proves the
    // bodies apart: a run that gives up later (a simplex no subset reduces, a full simplex
    // around the origin from rounding, the budget spent) keeps that answer.
    bool apart = false;
    for (int budget = kGjkMaxPasses;;) {
        if (simplex->npts > 1) {
            lsVec3 y[4];
            for (int i = 0; i < simplex->npts; ++i)
                y[i] = coords->coords2[i] - coords->coords1[i];
            QoReal lambdas[4];
            const int s = GjkSubAlgorithm(y, simplex->npts, lambdas);
            // Four positive weights put the origin inside the tetrahedron, so the bodies overlap
            // unless an earlier pass proved a gap.
            if (s && cardinality[s] == 4) {
                coords->error = 1e-8;
                result = apart ? 0 : 1;
                witness = false;
                break;
            }
            if (s) {
                // Compacting in place works because members ascend, so k is never below e and no
                // slot is overwritten before it is read. For members 1 and 3, slot 1 moves to 0
                // and slot 3 to 1.
                for (int e = 0; e < cardinality[s]; ++e) {
                    const int k = elements[s][e];
                    coords->coords1[e] = coords->coords1[k];
                    coords->coords2[e] = coords->coords2[k];
                    simplex->lambdas[e] = lambdas[e];
                }
                simplex->npts = cardinality[s];
            } else if (simplex->npts == 4) {
                // A full simplex that no subset reduces leaves no slot for a new point: give up
                // as overlapping, as when the budget runs out.
                result = apart ? 0 : 1;
                witness = false;
                break;
            }
        }
        A = lsVec3(0.0, 0.0, 0.0);
        B = lsVec3(0.0, 0.0, 0.0);
        for (int i = 0; i < simplex->npts; ++i) {
            A = A + coords->coords1[i] * simplex->lambdas[i];
            B = B + coords->coords2[i] * simplex->lambdas[i];
        }
        witness = true;
        const lsVec3 v = B - A;
        d2 = v.dot(v);
        // Written so that a non-finite distance ends the run as overlapping.
        if (!(d2 >= kGjkTouch2)) {
            result = 1;
            break;
        }
        const int n = simplex->npts;
        // The new points go straight into slot n, which is free because at most three points are
        // left here.
        const QoReal h1 = support_function(g1, t1, v, coords->coords1[n]);
        const QoReal h2 = support_function(g2, t2, -v, coords->coords2[n]);
        // The first body's farthest reach along v ends before the second one's begins. With v =
        // (2, 0, 0), a first body ending at x = 1 and a second starting at x = 3, the values are 2
        // and -6, their sum -4.
        if (!dist2 && h1 + h2 <= 0.0) {
            result = 0;
            break;
        }
        if (h1 + h2 < 0.0 && (h1 + h2) * (h1 + h2) >= kGjkTouch2 * d2)
            apart = true;
        // The first test means the new supports bring no gain: in that example -4 + 4 = 0. The
        // second stops a run whose distance no longer falls.
        if (h1 + h2 + d2 < kGjkTouch2 || previous <= d2) {
            result = 0;
            break;
        }
        // Weight 0 leaves the old combination intact. If the next reduction finds no subset, the
        // witness points repeat and the test for a falling distance ends the run.
        simplex->lambdas[n] = 0.0;
        simplex->npts = n + 1;
        witness = false;
        // Saved on each pass, so a run that ends on a full simplex still reports the last pair
        // computed.
        if (p1) {
            *p1 = A;
            *p2 = B;
        }
        if (dir)
            *dir = v;
        if (--budget == 0) {
            result = apart ? 0 : 1;
            break;
        }
        previous = d2;
    }
    // This is the last distance computed, which is not zero after every overlap, so callers must
    // judge overlap by the return value.
    if (dist2)
        *dist2 = d2;
    if (p1) {
        if (witness) {
            *p1 = A;
            *p2 = B;
        }
        p1->get(QocGjkPt1);
        p2->get(QocGjkPt2);
    }
    return result;
}

bool GjkSupDistance(QocModel* m1, QocModel* m2, lsVec3* dir, bool useDir, lsVec3* p1, lsVec3* p2, QoReal* dist2)
{
    // One point with weight 1, so the first pass needs no reduction and its witness points are the
    // initial supports.
    SimplexPrim simplex = {1, {1.0, 0.0, 0.0, 0.0}, 0, 0};
    SimplexPrimCoords coords;
    coords.error = 0.0;
    lsVec3 s1, s2;
    FindInitialPair(m1, m2, dir, useDir, &s1, &s2);
    SimplexPrimCoordsInit(&coords, &simplex, s1, s2, nullptr, nullptr);
    return GjkLoopSupDisjoint(QocModelGetGeometry(m1), QocModelGetGeometry(m2), modelTransform(m1), modelTransform(m2),
                              dir, p1, p2, &simplex, &coords, dist2) != 0;
}

bool GjkSupDisjoint(QocModel* m1, QocModel* m2, SimplexPrim*, lsVec3* p1, lsVec3* p2)
{
    // The direction and distance are needed only for the call and are dropped; the simplex
    // argument is not read.
    lsVec3 dir;
    QoReal dist2;
    return GjkSupDistance(m1, m2, &dir, false, p1, p2, &dist2);
}
