/*
 * Finds the contacts between a box-shaped cavity, always model 1, and a sphere, box, capsule or
 * cylinder as model 2. Each intersect function places model 2 in the hole's frame, rejects the
 * pair with separating-axis bounds, then tests points against the present walls and edges or
 * circles against the rims of removed faces. A result of 1 means the bounds overlap, and the
 * contact count may still be zero. The sphere writes straight into the result; the others fill a
 * scratch buffer that finishAndReduce converts to world coordinates and reduces. The registrations
 * at the end tie each function to a pair of type ids.
 */
#include "QocBoxHolePairs.h"

#include <float.h>
#include <math.h>

#include "QocBox.h"
#include "QocBoxHole.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocCylinderHoleCylinder.h"
#include "QocSphere.h"
#include "math/QocSegmentClip.h"
#include "primitives/QocPairSupport.h"
#include "primitives/QocBoxHoleKernels.h"

// The slack along a rim edge of the box's edge tests: the single-precision 0.05.
static const lsReal kRimSlack = (lsReal)0.05f;

// The factor s sets both sign and length, so the same helper yields wall normals, offsets by a
// radius and whole rim edges.
static inline lsVec3 unitAxis(int a, lsReal s = 1.0)
{
    lsVec3 e(0.0, 0.0, 0.0);
    e[a] = s;
    return e;
}

static inline bool faceRemoved(QoU32 flags, int f) { return (flags >> f) & 1u; }

/// The first axis, in the order x, y, z, with a removed face; −1 when none is removed.
static int openAxis(QoU32 flags)
{
    // The rim tests work on this one axis only, even if faces of several axes are removed. Flags
    // 0x20 give 2, because bit 5 is the negative z face; flags 0x0c give 0, because bit 3 is the
    // negative x face.
    for (int a = 0; a < 3; ++a)
        if (faceRemoved(flags, a) || faceRemoved(flags, a + 3))
            return a;
    return -1;
}

bool BoxHoleAppend(BoxHoleCursor& cursor, const lsVec3& position, const lsVec3& normal, lsReal separation,
                   int surfaceIndex, int indexElement1, int indexElement2)
{
    // The test comes before the write, so a full buffer leaves the cursor at its end and later
    // calls keep failing harmlessly.
    if (cursor.next >= cursor.end)
        return false;
    qocpair::writeContact(cursor.next++, position, normal, separation, 0, surfaceIndex, indexElement1, indexElement2);
    return true;
}

/// The hole's frame and the other model's placement in it.
struct HoleFrame {
    const lsTransform* world; ///< the hole's transform
    lsTransform place;        ///< model 2 in the hole frame
    const lsReal* r;          ///< the hole's half extents
    QoU32 flags;
};

// Gathers what each pair function needs. The transform and the half extents are held by pointer,
// so the frame must not outlive the models.
static HoleFrame holeFrame(QocModelPair* p)
{
    HoleFrame h;
    h.world = &lsTransformFrom(QocModelGetTransformPtr(p->model1));
    h.place = qocpair::placement(p);
    QocGeometryID g = QocModelGetGeometry(p->model1);
    h.r = QocBoxHoleGetRadii(g);
    // Only the six face bits are kept. The cylinder pair relies on this: nonzero flags then
    // guarantee that openAxis finds an axis, where a stray higher bit would lead to indexing with
    // -1.
    h.flags = QocBoxHoleGetFlags(g) & 0x3fu;
    return h;
}

/// The buffered contacts to world coordinates (positions of surfaceIndex 1 first moved onto
/// the wall by normal × separation when moveOntoWall), their normals summed and normalised,
/// then reduced into the result.
static int finishAndReduce(QocIntersectResult* result, const lsTransform& world, QocContact* buffer, int count,
                           bool moveOntoWall)
{
    lsVec3 sum(0.0, 0.0, 0.0);
    for (int i = 0; i < count; ++i) {
        QocContact& c = buffer[i];
        lsVec3 pos(c.position), n(c.normal);
        // Such contacts still hold the tested point, not the wall point. With r = 1 and a corner
        // at x = 1.25, the normal is +x and the separation -0.25, so the position moves to x = 1.
        // This must happen before the change to world coordinates, while position and normal share
        // the hole's frame.
        if (moveOntoWall && c.surfaceIndex == 1) {
            pos = pos + n * c.separation;
            c.surfaceIndex = 0;
        }
        world.transform(pos).get(c.position);
        // Normals are only rotated; the translation applies to positions alone.
        const lsVec3 wn = world.transformWithoutTranslate(n);
        wn.get(c.normal);
        sum = sum + wn;
        c.dims = 0;
        c.indexElement1 = 0;
        // The capsule passes moveOntoWall as false and so keeps its tag of +1 or -1, which tells
        // its two ends apart.
        if (moveOntoWall)
            c.indexElement2 = 0;
    }
    // Contacts on opposite walls can cancel, and an empty buffer sums to nothing. The normal then
    // stays zero instead of being divided by a zero length.
    if (sum.square_norm() > 0.0)
        sum.normalize();
    sum.get(result->normal);
    // The summed normal has to be in the result already, because the reduction takes it as its
    // direction.
    result->contactCount = QocContactSimplify(result->normal, buffer, count, result);
    return 1;
}

// ---------------------------------------------------------------------------
// Sphere

/// The rim edge at x_a = s_a·r_a, x_b = s_b·r_b along axis c against the sphere centred at p.
static void addEdgeContact(int a, lsReal sa, int b, lsReal sb, int c, BoxHoleCursor& cursor, lsReal rho,
                           const lsReal* r, const lsVec3& p)
{
    // The nearest point of the edge shares the centre's coordinate along c, so the distance is a
    // plane one in a and b. The edge's ends need no check, since the caller gets here only with
    // the centre within r_c.
    lsVec3 q;
    q[a] = sa * r[a];
    q[b] = sb * r[b];
    q[c] = p[c];
    const lsReal d2 = (q[a] - p[a]) * (q[a] - p[a]) + (q[b] - p[b]) * (q[b] - p[b]);
    if (!(rho * rho > d2))
        return;
    const lsReal d = sqrt(d2);
    // The centre lies beyond r_a, so d is not zero. With r = 1, the centre at a = 1.3, b = 0.6 and
    // radius 0.75, the edge at (1, 1) is 0.5 away: the normal is (-0.6, 0.8) and the separation
    // -0.25.
    lsVec3 n = (q - p) / d;
    n[c] = 0.0;
    BoxHoleAppend(cursor, q, n, d - rho, 0, 0, 0);
}

int QocBoxHoleSphereIntersect(QocModelPair* pair, QocIntersectResult* result)
{
    const HoleFrame hf = holeFrame(pair);
    const lsReal* r = hf.r;
    const lsReal rho = QocSphereGetRadius(QocModelGetGeometry(pair->model2));
    const lsVec3 p = hf.place.t();
    // Written so that a non-finite centre or size is no touch.
    for (int a = 0; a < 3; ++a)
        if (!(fabs(p[a]) <= r[a] + rho))
            return 0;
    qocpair::clearCounts(result);
    const lsReal p2 = p.square_norm();
    if (p2 < 1e-14)
        return 0;
    const uint64_t room = QocPairContactRoom(pair, result);
    if (room == 0 || p2 < 1e-7)
        return 1;
    result->normal[0] = result->normal[1] = result->normal[2] = 0.0;

    QocContact* const start = result->contacts;
    // Contacts go directly into the result, so the limit is the room left there. Six is enough: a
    // centre inside the hole gives at most one contact per wall, and one outside gives at most
    // four.
    BoxHoleCursor cursor = {start, start + (room < 6 ? (int)room : 6)};
    int outside = 0, axis = 0;
    // Counts the axes on which the centre lies beyond the walls. The axis kept is the last one
    // found, which is why it is used only when the count is exactly one; with two or more, no
    // contact is added.
    for (int a = 0; a < 3; ++a)
        if (fabs(p[a]) > r[a]) {
            ++outside;
            axis = a;
        }
    if (outside == 0) {
        for (int f = 0; f < 6; ++f) {
            if (faceRemoved(hf.flags, f))
                continue;
            const int a = f % 3;
            const lsReal s = f < 3 ? 1.0 : -1.0;
            // The reach is the farthest extent of the sphere toward this wall. With r = 1, the
            // centre at 0.8 and radius 0.5 it is 1.3, giving a separation of -0.3 with the contact
            // on the wall plane.
            const lsReal reach = s * p[a] + rho;
            if (r[a] < reach) {
                lsVec3 q = p;
                q[a] = s * r[a];
                BoxHoleAppend(cursor, q, unitAxis(a, s), r[a] - reach, 0, 0, 0);
            }
        }
    } else if (outside == 1) {
        const int a = axis, b = (a + 1) % 3, c = (a + 2) % 3;
        const lsReal s = p[a] > 0.0 ? 1.0 : -1.0;
        const int f = s > 0.0 ? a : a + 3;
        // A sphere centred behind a present wall touches it from outside, so the normal is
        // reversed to point into the hole. With r = 1, the centre at 1.2 and radius 0.5 the
        // separation is 1.2 - 1.5 = -0.3.
        if (!faceRemoved(hf.flags, f)) {
            lsVec3 q = p;
            q[a] = s * r[a];
            BoxHoleAppend(cursor, q, unitAxis(a, -s), s * p[a] - (r[a] + rho), 0, 0, 0);
        } else {
            // In an opening only the rim can be touched. A rim pair is tried only when the sphere
            // extends past the side walls on that axis; addEdgeContact then decides for each of
            // the two edges.
            if (r[b] < fabs(p[b]) + rho) {
                addEdgeContact(a, s, b, 1.0, c, cursor, rho, r, p);
                addEdgeContact(a, s, b, -1.0, c, cursor, rho, r, p);
            }
            if (r[c] < fabs(p[c]) + rho) {
                addEdgeContact(a, s, c, 1.0, b, cursor, rho, r, p);
                addEdgeContact(a, s, c, -1.0, b, cursor, rho, r, p);
            }
        }
    }

    result->contactCount = cursor.count(start);
    lsVec3 sum(0.0, 0.0, 0.0);
    // The contacts were built in the hole's frame and are converted in place here, and the sum is
    // taken from the rotated normals.
    for (QocContact* c = start; c != cursor.next; ++c) {
        const lsVec3 wn = hf.world->transformWithoutTranslate(lsVec3(c->normal));
        hf.world->transform(lsVec3(c->position)).get(c->position);
        wn.get(c->normal);
        sum = sum + wn;
    }
    sum.get(result->normal);
    return 1;
}

// ---------------------------------------------------------------------------
// Box

bool InsideSquare(const lsVec3& p, const lsReal* r, int i, int j) { return r[i] > fabs(p[i]) && r[j] > fabs(p[j]); }

void TestPointInBox(const lsVec3& c, const lsVec3& p, QoU32 flags, const lsReal* r, int& pointsBData,
                    BoxHoleCursor& cursor, lsReal, lsReal eps)
{
    for (int f = 0; f < 6; ++f) {
        if (faceRemoved(flags, f))
            continue;
        const int a = f % 3;
        const lsReal s = f < 3 ? 1.0 : -1.0;
        bool skip = false;
        // The count goes up before any rejection below, because callers use it to choose which
        // edges to test against the rims, even where the point itself gives no contact.
        if (s * p[a] >= r[a]) {
            ++pointsBData;
            const lsReal depth = s * p[a] - r[a];
            // This reduces to s·c[a] < r[a]: the shape's centre must be on the inner side of the
            // wall, so that the point is pushing outward from within the hole.
            if (!((p[a] - c[a]) * s > depth))
                continue;
            for (int k = 0; k < 3 && !skip; ++k) {
                if (k == a)
                    continue;
                // A point beyond the side walls is not in front of this wall. Near an opening, the
                // way out through it may be shorter than the way back through the wall: at depth
                // 0.3 and only 0.1 below the open plane the wall contact is dropped, and the rim
                // tests deal with the edge.
                if (fabs(p[k]) > r[k] + eps)
                    skip = true;
                else if (faceRemoved(flags, k))
                    skip = depth > r[k] - p[k];
                else if (faceRemoved(flags, k + 3))
                    skip = depth > p[k] + r[k];
                else
                    skip = fabs(c[k]) > r[a] && p[k] * c[k] > 0.0;
            }
            if (!skip)
                BoxHoleAppend(cursor, p, unitAxis(a, s), r[a] - s * p[a], 1, f, 0);
        } else {
            // The opposite case: the centre is behind the wall and the point has come through it
            // into the hole. The normal therefore points inward, along -s.
            if (!(s * c[a] > r[a]))
                continue;
            for (int k = 0; k < 3 && !skip; ++k) {
                if (k == a)
                    continue;
                skip = fabs(p[k]) > r[k] + eps || faceRemoved(flags, k) || faceRemoved(flags, k + 3) ||
                       r[a] - s * p[a] > r[a] - fabs(p[k]);
            }
            if (!skip)
                BoxHoleAppend(cursor, p, unitAxis(a, -s), s * p[a] - r[a], 1, f, 0);
        }
    }
}

bool FindEdgeEdgeClosestPoints(const lsVec3& A, const lsVec3& B, const lsVec3& C, const lsVec3& D, lsReal eps0,
                               lsReal eps1, lsVec3& P0, lsVec3& P1)
{
    // Solves for the least distance between the two lines, with t along AB and s along CD. The
    // divisor is minus the squared length of U × V, so it is zero for parallel segments and for
    // one of zero length. For AB from (0,0,0) to (2,0,0) and CD from (1,-1,1) to (1,1,1) it is
    // -16, and t = s = 0.5.
    const lsVec3 U = B - A, V = D - C, W = A - C;
    const lsReal H = U.dot(V), Q = U.dot(U), P = V.dot(V), div = H * H - Q * P;
    if (div == 0.0)
        return false;
    const lsReal S = U.dot(W), T = V.dot(W);
    const lsReal t = (P * S - H * T) / div;
    // The slack is a fraction of the segment's length, not a distance. The comparison is written
    // so that a non-finite parameter fails.
    if (!(t <= 1.0 + eps0 && t >= -eps0))
        return false;
    const lsReal s = (H * S - T * Q) / div;
    if (!(s <= 1.0 + eps1 && s >= -eps1))
        return false;
    P0 = A + U * t;
    P1 = C + V * s;
    return true;
}

/// The four corners of the face of axis k at x_k = zk, in rim order.
static void faceCorners(const lsReal* r, int k, lsReal zk, lsVec3 q[4])
{
    const int b = (k + 1) % 3, c = (k + 2) % 3;
    // Only one sign changes from each corner to the next, so corners j and (j + 1) % 4 bound one
    // rim edge.
    const lsReal sb[4] = {1.0, -1.0, -1.0, 1.0}, sc[4] = {1.0, 1.0, -1.0, -1.0};
    for (int j = 0; j < 4; ++j) {
        q[j][k] = zk;
        q[j][b] = sb[j] * r[b];
        q[j][c] = sc[j] * r[c];
    }
}

void TestEdgeFace(const lsVec3& p0, const lsVec3& p1, const lsReal* r, int k, QoU32 flags, BoxHoleCursor& cursor,
                  lsReal maxSep, lsReal eps)
{
    // Drops a segment that lies wholly beyond one end of the hole: both ends on the same side of
    // the centre plane and both past r_k.
    if (!(p0[k] * p1[k] <= 0.0 || fabs(p0[k]) <= r[k] || fabs(p1[k]) <= r[k]))
        return;
    const int b = (k + 1) % 3, c = (k + 2) % 3;
    // The opening's cross-section is convex, so a segment with both ends inside it cannot reach
    // the rim.
    if (InsideSquare(p0, r, b, c) && InsideSquare(p1, r, b, c))
        return;
    for (int side = 0; side < 2; ++side) {
        const int f = k + 3 * side;
        if (!faceRemoved(flags, f))
            continue;
        lsVec3 q[4];
        faceCorners(r, k, side == 0 ? r[k] : -r[k], q);
        for (int j = 0; j < 4; ++j) {
            lsVec3 i0, i1;
            const lsVec3& qa = q[j];
            const lsVec3& qb = q[(j + 1) % 4];
            // The rim edge gets the larger slack, so that a segment passing just beyond a corner
            // is still matched to a neighbouring edge.
            if (!FindEdgeEdgeClosestPoints(p0, p1, qa, qb, eps, eps + kRimSlack, i0, i1))
                continue;
            const lsVec3 m = (qa + qb) * 0.5;
            // The segment's point must be on the same side as this face and not beyond its plane;
            // past the opening there is no wall to touch.
            if (i0[k] * m[k] < 0.0 || fabs(i0[k]) > fabs(m[k]))
                continue;
            bool reject = false;
            // Across the opening the point must have reached the rim edge or gone past it into the
            // wall. The midpoint is zero along the edge's own direction, so that axis does not
            // reject.
            for (int x = 0; x < 3 && !reject; ++x)
                if (x != k)
                    reject = i0[x] * m[x] < 0.0 || fabs(i0[x]) + eps < fabs(m[x]);
            if (reject)
                continue;
            lsVec3 n = i0 - i1;
            const lsReal len = n.norm();
            // If the segment meets the edge exactly, the normal stays zero and the separation is
            // zero.
            if (len > 0.0)
                n = n / len;
            // maxSep is the shallowest overlap of the bounding tests, so a deeper rim contact
            // cannot be the way to part the shapes. With maxSep = -0.2, a length of 0.15 is kept
            // and 0.3 is dropped.
            if (-len >= maxSep - 1e-14)
                BoxHoleAppend(cursor, i1, n, -len, 0, f, 0);
        }
    }
}

int QocBoxHoleBoxIntersect(QocModelPair* pair, QocIntersectResult* result)
{
    const HoleFrame hf = holeFrame(pair);
    const lsReal* r = hf.r;
    const lsReal* h = QocBoxGetRadii(QocModelGetGeometry(pair->model2));
    const lsReal eps = QocPairContactTolerance(pair);
    const lsVec3 t = hf.place.t();
    const lsVec3 R[3] = {hf.place.axis(0), hf.place.axis(1), hf.place.axis(2)};
    qocpair::clearCounts(result);

    lsReal maxSep = -DBL_MAX;
    for (int j = 0; j < 3; ++j) {
        // The hole's centre measured along the box's axis j, which lets the box's own face
        // directions be tested as well as the hole's.
        const lsReal uj = -R[j].dot(t);
        const lsReal sepBox = fabs(uj) - (r[0] * fabs(R[j][0]) + r[1] * fabs(R[j][1]) + r[2] * fabs(R[j][2]) + h[j]);
        const lsReal sepHole = fabs(t[j]) - (h[0] * fabs(R[0][j]) + h[1] * fabs(R[1][j]) + h[2] * fabs(R[2][j]) + r[j]);
        // Written so that a non-finite placement or size separates.
        if (!(sepBox <= 0.0) || !(sepHole <= 0.0))
            return 0;
        // All six values are zero or negative here, so the largest is the least overlap. It limits
        // how deep the rim contacts may be. Axes from edge pairs are not tested, so passing this
        // loop does not prove that the shapes meet.
        maxSep = fmax(maxSep, fmax(sepBox, sepHole));
    }
    if (QocPairContactRoom(pair, result) == 0)
        return 1;
    result->normal[0] = result->normal[1] = result->normal[2] = 0.0;

    QocContact buffer[kBoxHoleScratch];
    BoxHoleCursor cursor = {buffer, buffer + kBoxHoleScratch};
    // The corner order is tied to kEdges below: each index pair there must name two corners that
    // differ in one sign, so the two tables have to change together.
    static const signed char kSigns[8][3] = {{1, 1, 1},  {1, -1, 1},  {1, -1, -1},  {1, 1, -1},
                                             {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}};
    lsVec3 v[8];
    int pointsBData[8];
    for (int i = 0; i < 8; ++i) {
        v[i] = t + R[0] * (kSigns[i][0] * h[0]) + R[1] * (kSigns[i][1] * h[1]) + R[2] * (kSigns[i][2] * h[2]);
        // TestPointInBox only adds to the counter, so it must start at zero.
        pointsBData[i] = 0;
        TestPointInBox(t, v[i], hf.flags, r, pointsBData[i], cursor, maxSep, eps);
    }
    const int k = openAxis(hf.flags);
    if (k >= 0) {
        static const unsigned char kEdges[12][2] = {{0, 1}, {4, 5}, {0, 4}, {1, 2}, {5, 6}, {1, 5},
                                                    {2, 3}, {6, 7}, {2, 6}, {3, 0}, {7, 4}, {3, 7}};
        // With both ends short of each present wall's plane, the whole edge stays short of them
        // too, so only edges with a counted end can meet a rim.
        for (const auto& e : kEdges)
            if (pointsBData[e[0]] > 0 || pointsBData[e[1]] > 0)
                TestEdgeFace(v[e[0]], v[e[1]], r, k, hf.flags, cursor, maxSep, eps);
    }
    return finishAndReduce(result, *hf.world, buffer, cursor.count(buffer), true);
}

// ---------------------------------------------------------------------------
// Capsule

int QocBoxHoleCapsuleIntersect(QocModelPair* pair, QocIntersectResult* result)
{
    const HoleFrame hf = holeFrame(pair);
    const lsReal* r = hf.r;
    QocGeometryID cap = QocModelGetGeometry(pair->model2);
    const lsReal rho = QocCapsuleGetRadius(cap), h = QocCapsuleGetHalfLength(cap);
    const lsVec3 t = hf.place.t(), ax = hf.place.axis(2), X = hf.place.axis(0), Y = hf.place.axis(1);
    qocpair::clearCounts(result);

    for (int a = 0; a < 3; ++a)
        if (!(fabs(t[a]) <= h * fabs(ax[a]) + rho + r[a]))
            return 0;
    // The hole's centre in the capsule's frame, whose third axis is the capsule's own.
    const lsVec3 u(-X.dot(t), -Y.dot(t), -ax.dot(t));
    const lsReal Px = r[0] * fabs(X[0]) + r[1] * fabs(X[1]) + r[2] * fabs(X[2]);
    const lsReal Py = r[0] * fabs(Y[0]) + r[1] * fabs(Y[1]) + r[2] * fabs(Y[2]);
    if (!(fabs(u[2]) <= r[0] * fabs(ax[0]) + r[1] * fabs(ax[1]) + r[2] * fabs(ax[2]) + h + rho))
        return 0;
    // Across the capsule's axis the hole is bounded by the circle around its projected half
    // extents. This is generous, so it may let a near miss through but does not reject a real
    // touch.
    if (!(sqrt(u[0] * u[0] + u[1] * u[1]) <= sqrt(Px * Px + Py * Py) + rho))
        return 0;
    if (QocPairContactRoom(pair, result) == 0)
        return 1;
    result->normal[0] = result->normal[1] = result->normal[2] = 0.0;

    const int k = openAxis(hf.flags);
    const lsVec3 e[2] = {t + ax * h, t - ax * h};
    bool inside[2][3];
    for (int i = 0; i < 2; ++i)
        for (int a = 0; a < 3; ++a)
            inside[i][a] = fabs(e[i][a]) <= r[a];
    QocContact buffer[kBoxHoleScratch];
    BoxHoleCursor cursor = {buffer, buffer + kBoxHoleScratch};
    bool needEdges = false;
    for (int i = 0; i < 2; ++i) {
        const int o = 1 - i, tag = i == 0 ? 1 : -1;
        for (int a = 0; a < 3; ++a) {
            const int b = (a + 1) % 3, c = (a + 2) % 3;
            // An end is tested against the walls of axis a only if its centre lies within the
            // other two axes' walls; otherwise it is not in front of them.
            if (!inside[i][b] || !inside[i][c])
                continue;
            bool high = true, low = true;
            // When the capsule runs mainly along this axis, only the leading end can be the
            // deepest one at a wall. High marks the end farther along +a and low the other. For a
            // capsule lying more across the axis both stay true and both ends are tested.
            if (fabs(ax[a]) > 0.5) {
                high = e[i][a] > e[o][a];
                low = !high;
            }
            const lsReal ca = e[i][a];
            // True when at least one end has left the hole along the open axis, so that the
            // capsule passes the plane of an opening and may lean on its rim.
            const bool openHere = a == k && !(inside[i][a] && inside[o][a]);
            // Positive wall of axis a.
            if (a == k && faceRemoved(hf.flags, a)) {
                needEdges = needEdges || openHere;
            } else {
                // The position is the deepest point of the round end, not a point on the wall.
                // With r = 1, the centre at 0.8 and radius 0.3 it lies at 1.1 with separation
                // -0.1.
                if (ca < r[a] && r[a] - (rho + ca) < 0.0 && high)
                    BoxHoleAppend(cursor, e[i] + unitAxis(a, rho), unitAxis(a), r[a] - (rho + ca), 1, 0, tag);
                // Here the end's centre is already behind the wall and its round surface reaches
                // back into the hole, so the end nearer the hole counts and the normal points
                // inward.
                if (r[a] < ca && (ca - rho) - r[a] < 0.0 && low)
                    BoxHoleAppend(cursor, e[i] - unitAxis(a, rho), unitAxis(a, -1.0), (ca - rho) - r[a], 1, 0, tag);
            }
            // Negative wall of axis a.
            if (a == k && faceRemoved(hf.flags, a + 3)) {
                needEdges = needEdges || openHere;
            } else {
                // Mirrors the positive wall with the sign of a reversed, so high and low swap
                // roles too.
                if (-ca < r[a] && r[a] - (rho - ca) < 0.0 && low)
                    BoxHoleAppend(cursor, e[i] - unitAxis(a, rho), unitAxis(a, -1.0), r[a] - (rho - ca), 1, 0, tag);
                if (r[a] < -ca && (-ca - rho) - r[a] < 0.0 && high)
                    BoxHoleAppend(cursor, e[i] + unitAxis(a, rho), unitAxis(a), (-ca - rho) - r[a], 1, 0, tag);
            }
        }
    }
    if (needEdges) {
        for (int side = 0; side < 2; ++side) {
            lsVec3 q[4];
            faceCorners(r, k, side == 0 ? r[k] : -r[k], q);
            for (int j = 0; j < 4; ++j) {
                lsVec3 P0, P1;
                if (!FindEdgeEdgeClosestPoints(e[0], e[1], q[j], q[(j + 1) % 4], 0.0, 0.0, P0, P1))
                    continue;
                // The normal runs from the capsule's axis to the rim, and the contact sits on the
                // capsule's surface. With the rim 0.2 from the axis and radius 0.3 the separation
                // is -0.1. A distance of zero gives no direction and is skipped.
                lsVec3 n = P1 - P0;
                const lsReal d = n.norm();
                if (d > 0.0 && d < rho) {
                    n = n / d;
                    BoxHoleAppend(cursor, P0 + n * rho, n, d - rho, 0, 0, 0);
                }
            }
        }
    }
    // The positions are already on the capsule's surface, so they are not moved onto the wall.
    return finishAndReduce(result, *hf.world, buffer, cursor.count(buffer), false);
}

// ---------------------------------------------------------------------------
// Cylinder end circles against the rims

int TestCircleFace(const lsVec3& c, lsReal rho, const lsTransform& tBA, lsReal T, int ti, lsReal F, int oi, lsReal L,
                   int li, BoxHoleCursor& cursor, lsReal maxSep, lsReal eps)
{
    const lsVec3 X = tBA.axis(0), Y = tBA.axis(1), Z = tBA.axis(2);
    QoReal angles[2];
    const int n = FindHPoint2(c[ti], X[ti], Y[ti], rho, T, 0.01 * fabs(T), angles);
    const lsReal sigma = F > 0.0 ? 1.0 : -1.0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        // The angle runs from Y toward X: zero gives c + rho·Y, and a quarter turn gives c +
        // rho·X.
        const lsVec3 q = c + X * (rho * sin(angles[i])) + Y * (rho * cos(angles[i]));
        if (!(fabs(q[li]) < 1.05 * L && fabs(q[ti]) < 1.05 * fabs(T)))
            continue;
        // Negative on the hole's side of the open plane for either sign of F. For F = -2 and a
        // point at -1.9 it is 0.1 · -1 = -0.1.
        const lsReal sep = (q[oi] - F) * sigma;
        if (!(sep < 0.0 && sep > maxSep - eps))
            continue;
        // Picks the direction of the cylinder's axis that points from the opening into the hole.
        // With the negative separation, the later move in finishAndReduce then carries the point
        // back out toward the open plane.
        const lsVec3 normal = sigma * Z[oi] < 0.0 ? Z : -Z;
        if (BoxHoleAppend(cursor, q, normal, sep, 1, 0, 0))
            ++count;
    }
    return count;
}

void TestEdgeCylinder(lsReal rho, lsReal h, const lsTransform& tAB, const lsTransform& tBA, const lsReal* r, int j,
                      lsReal J, int i, lsReal I, int m, lsReal, BoxHoleCursor& cursor)
{
    // The edge starts at x_m = -r_m and D spans its full length, so the parameters below run from
    // 0 to 1 over the rim edge.
    lsVec3 S;
    S[j] = J;
    S[i] = I;
    S[m] = -r[m];
    const lsVec3 D = unitAxis(m, 2.0 * r[m]);
    const lsVec3 s = tAB.transform(S), d = tAB.transformWithoutTranslate(D);
    lsReal tIn = 0.0, tOut = 1.0;
    int kindIn = -1, kindOut = -1;
    // Both crossings must lie on the cylinder's surface; an edge with an end inside the cylinder
    // keeps a kind of -1 and is left out. In the code below kind 0 is handled as an end cap and
    // kind 1 as the round side.
    if (!SegmentCylinderIntersectWithOutput(tIn, tOut, s, d, rho, h, kindIn, kindOut) || kindIn == -1 || kindOut == -1)
        return;
    // The sum tells the cases apart: 0 for two caps, 2 for two crossings of the side, 1 for one of
    // each.
    int forceexit = kindIn + kindOut;
    if (fabs(d[2]) < 0.1 && forceexit == 1)
        forceexit = 0;
    // The squared length of the edge. The move into the cylinder's frame is rigid, so it holds for
    // d as well.
    const lsReal len2 = 4.0 * r[m] * r[m];
    // A fall-back to forceexit 0 revisits the crossings once; that pass never falls back again.
    for (bool again = true; again;) {
        again = false;
        for (int pass = 0; pass < 2 && !again; ++pass) {
            const lsReal tau = pass == 0 ? tIn : tOut;
            const int kind = pass == 0 ? kindIn : kindOut;
            if (pass == 0 ? !(tIn > 0.0) : !(tOut < 1.0))
                continue;
            const lsVec3 p = s + d * tau;
            const lsVec3 P = tBA.transform(p);
            const lsReal dh = h - fabs(p[2]);
            const lsReal l = sqrt(p[0] * p[0] + p[1] * p[1]);
            if (kind == 0) {
                if (forceexit == 0 && dh < 0.1 * h)
                    BoxHoleAppend(cursor, P, lsVec3(0.0, 0.0, P[2] > 0.0 ? -1.0 : 1.0), -dh, 0, 0, 0);
            } else if (kind == 1 && forceexit == 2) {
                // A crossing of the side has l equal to rho but for rounding, and fmin keeps that
                // rounding from giving a positive separation.
                const lsVec3 nl = l > 0.0 ? lsVec3(p[0] / l, p[1] / l, 0.0) : lsVec3(0.0, 0.0, 0.0);
                BoxHoleAppend(cursor, P, tBA.transformWithoutTranslate(nl), fmin(l - rho, 0.0), 0, 0, 0);
            } else if (kind == 1 && forceexit == 1) {
                // A crossing on the axis has no radial direction, so the edge is treated as a cap
                // case instead. Nothing has been appended yet: with forceexit 1 the cap crossing
                // was skipped, so starting over makes no duplicates.
                if (l == 0.0) {
                    forceexit = 0;
                    again = true;
                    break;
                }
                // Puts the crossing exactly on the round side at the same height, then lambda
                // finds the foot of its perpendicular on the rim edge.
                const lsVec3 g(p[0] * rho / l, p[1] * rho / l, p[2]);
                const lsReal lambda = (g - s).dot(d) / len2;
                if (!(lambda > 0.0 && lambda < 1.0))
                    continue;
                const lsVec3 e = s + d * lambda;
                lsVec3 w(g[0] - e[0], g[1] - e[1], 0.0);
                const lsReal a = w.norm();
                const lsVec3 n = a > 0.0 ? w / a : w;
                // The radial depth is used only if it is no larger than the distance to the cap;
                // otherwise the cap is the nearer way out and the loop starts over.
                if (a <= dh) {
                    BoxHoleAppend(cursor, tBA.transform(e), tBA.transformWithoutTranslate(n), -a, 0, 0, 0);
                } else {
                    forceexit = 0;
                    again = true;
                }
            }
        }
    }
}

void TestCircleBoxEdges(const lsTransform& tBA, const lsTransform& tAB, lsReal rho, lsReal h, const lsReal* r,
                        QoU32 flags, int k, int parallel, lsReal eps, BoxHoleCursor& cursor, lsReal maxSep,
                        int fcount[6], const lsVec3& perp, const lsVec3& para)
{
    const lsVec3 t = tBA.t(), Z = tBA.axis(2);
    const lsVec3 ends[2] = {t + Z * h, t - Z * h};
    int lat[2] = {(k + 1) % 3, (k + 2) % 3};
    lsReal dExt[3];
    // The radii perp and para are at right angles, so the sum of their parts bounds how far an end
    // circle extends along each hole axis. Along a parallel axis the circle is flat and extends by
    // nothing.
    for (int a = 0; a < 3; ++a)
        dExt[a] = a == parallel ? 0.0 : fabs(perp[a]) + fabs(para[a]);
    for (int i = 0; i < 2; ++i) {
        const lsVec3& ci = ends[i];
        const lsVec3& co = ends[1 - i];
        for (int side = 0; side < 2; ++side) {
            const lsReal sk = side == 0 ? 1.0 : -1.0;
            // Applies to a cylinder whose centre is beyond the open plane while this end circle
            // dips below it, as when it rests on or tips into the opening.
            if (!faceRemoved(flags, k + 3 * side) || !(sk * t[k] > r[k]) || !(sk * ci[k] - dExt[k] < r[k]))
                continue;
            const lsReal F = sk * r[k];
            for (int g = 0; g < 4; ++g) {
                // Steps through the four side walls: g of 0 and 1 give the positive and negative
                // wall of the first side axis, 2 and 3 those of the second. The rim edge runs
                // along the other axis, b.
                const int a = lat[g / 2], b = lat[1 - g / 2];
                const lsReal sa = g % 2 == 0 ? 1.0 : -1.0;
                int& counter = fcount[sa > 0.0 ? a : a + 3];
                // A wall direction that already has contacts is not tested again, which keeps the
                // point tests and the circle tests from reporting the same support twice.
                if (counter != 0)
                    continue;
                const lsReal wall = sa * r[a];
                const bool straddles = ci[a] - dExt[a] < wall && wall < ci[a] + dExt[a];
                // The other end must not lie farther out toward this wall, so the circle is tested
                // at the end that leads into it.
                const bool otherNotOut = sa > 0.0 ? co[a] < ci[a] + eps : co[a] > ci[a] - eps;
                if (straddles && otherNotOut && sk * ci[k] < r[k]) {
                    counter = TestCircleFace(ci, rho, tBA, wall, a, F, k, r[b], b, cursor, maxSep, eps);
                    if (counter > 0)
                        continue;
                }
                // Reached when the circle gave nothing; the rim edge itself is then clipped
                // against the cylinder's volume.
                TestEdgeCylinder(rho, h, tAB, tBA, r, a, wall, k, F, b, eps, cursor);
            }
            // Changes only the order in which the walls are tried next, and so the order of
            // contacts in the buffer.
            const int swap = lat[0];
            lat[0] = lat[1];
            lat[1] = swap;
        }
    }
}

// ---------------------------------------------------------------------------
// Cylinder

int QocBoxHoleCylinderIntersect(QocModelPair* pair, QocIntersectResult* result)
{
    const HoleFrame hf = holeFrame(pair);
    const lsReal* r = hf.r;
    QocGeometryID cyl = QocModelGetGeometry(pair->model2);
    const lsReal rho = QocCylinderGetRadius(cyl), h = QocCylinderGetHalfHeight(cyl);
    const lsReal eps = QocPairContactTolerance(pair);
    const lsTransform& tBA = hf.place;
    const lsVec3 t = tBA.t(), X = tBA.axis(0), Y = tBA.axis(1), Z = tBA.axis(2);
    const lsVec3 u(-X.dot(t), -Y.dot(t), -Z.dot(t));

    lsReal maxSep = -DBL_MAX;
    lsReal seps[5];
    for (int a = 0; a < 3; ++a)
        seps[a] = fabs(t[a]) - (rho * (fabs(X[a]) + fabs(Y[a])) + h * fabs(Z[a]) + r[a]);
    seps[3] = fabs(u[2]) - (r[0] * fabs(Z[0]) + r[1] * fabs(Z[1]) + r[2] * fabs(Z[2]) + h);
    const lsReal Px = r[0] * fabs(X[0]) + r[1] * fabs(X[1]) + r[2] * fabs(X[2]);
    const lsReal Py = r[0] * fabs(Y[0]) + r[1] * fabs(Y[1]) + r[2] * fabs(Y[2]);
    seps[4] = sqrt(u[0] * u[0] + u[1] * u[1]) - (sqrt(Px * Px + Py * Py) + rho);
    for (lsReal s : seps) {
        // Written so that a non-finite placement or size separates.
        if (!(s <= 0.0))
            return 0;
        maxSep = fmax(maxSep, s);
    }
    int parallel = -1;
    for (int a = 0; a < 3; ++a)
        if (fabs(Z[a]) > 0.99999)
            parallel = a;
    qocpair::clearCounts(result);
    if (QocPairContactRoom(pair, result) == 0)
        return 1;
    result->normal[0] = result->normal[1] = result->normal[2] = 0.0;

    QocContact buffer[kBoxHoleScratch];
    BoxHoleCursor cursor = {buffer, buffer + kBoxHoleScratch};
    const QoU32 flags = hf.flags;
    const int k = openAxis(flags);
    lsVec3 perp(0.0, 0.0, 0.0), para(0.0, 0.0, 0.0);
    if (parallel < 0) {
        for (int a = 0; a < 3; ++a) {
            // The part of hole axis a that is perpendicular to the cylinder's axis, scaled to the
            // radius, leads to the points of the end circles farthest along a. These are the ones
            // that reach a wall first.
            const lsVec3 w = unitAxis(a) - Z * Z[a];
            const lsReal wl = w.norm();
            const lsVec3 v = wl > 0.0 ? w * (rho / wl) : lsVec3(0.0, 0.0, 0.0);
            // Overwritten on each pass, so TestCircleBoxEdges receives the pair of radii from the
            // last axis.
            perp = Z.cross(v);
            para = v;
            // Points 0 and 2 are the two ends of one line along the cylinder's side, 1 and 3 those
            // of the opposite line; the edge tests below depend on this order.
            const lsVec3 pts[4] = {t + v + Z * h, t - v + Z * h, t + v - Z * h, t - v - Z * h};
            int counter[4] = {0, 0, 0, 0};
            for (int i = 0; i < 4; ++i)
                TestPointInBox(t, pts[i], flags, r, counter[i], cursor, maxSep, eps);
            if (flags != 0) {
                if (counter[0] > 0 || counter[2] > 0)
                    TestEdgeFace(pts[0], pts[2], r, k, flags, cursor, maxSep, eps);
                if (counter[1] > 0 || counter[3] > 0)
                    TestEdgeFace(pts[1], pts[3], r, k, flags, cursor, maxSep, eps);
            }
        }
    } else {
        perp = unitAxis((parallel + 1) % 3, rho);
        para = unitAxis((parallel + 2) % 3, rho);
        const lsVec3 offs[4] = {perp, -perp, para, -para};
        lsVec3 pts[8];
        int counter[8];
        for (int i = 0; i < 8; ++i) {
            // The offsets repeat after four points, so i and i + 4 lie on the same side line at
            // opposite ends.
            pts[i] = t + offs[i % 4] + Z * (i < 4 ? h : -h);
            counter[i] = 0;
            TestPointInBox(t, pts[i], flags, r, counter[i], cursor, maxSep, eps);
        }
        if (flags != 0)
            for (int i = 0; i < 4; ++i)
                if (counter[i] > 0 || counter[i + 4] > 0)
                    TestEdgeFace(pts[i], pts[i + 4], r, k, flags, cursor, maxSep, eps);
    }
    if (flags != 0) {
        int fcount[6] = {0, 0, 0, 0, 0, 0};
        // Sorts the contacts found so far by wall direction. This has to happen while the normals
        // are still in the hole's frame and before the circle tests, which skip any direction
        // already counted.
        for (const QocContact* c = buffer; c != cursor.next; ++c)
            for (int a = 0; a < 3; ++a) {
                if (c->normal[a] > 0.5)
                    ++fcount[a];
                else if (c->normal[a] < -0.5)
                    ++fcount[a + 3];
            }
        lsTransform tAB;
        tAB.thisIsInverseThat(tBA);
        TestCircleBoxEdges(tBA, tAB, rho, h, r, flags, k, parallel, eps, cursor, maxSep, fcount, perp, para);
    }
    return finishAndReduce(result, *hf.world, buffer, cursor.count(buffer), true);
}

// ---------------------------------------------------------------------------
// Registrations

QoBool QocBoxHoleSphereRegisterInteraction()
{
    // Both types must be registered first, since the hole's id is -1 until then. The hole's id
    // comes first in all four registrations, matching its place as model 1.
    return qocpair::registerPair(QocBoxHoleGetTypeId(), QocSphereGetTypeId(), QocBoxHoleSphereIntersect, nullptr);
}

QoBool QocBoxHoleBoxRegisterInteraction()
{
    return qocpair::registerPair(QocBoxHoleGetTypeId(), QocBoxGetTypeId(), QocBoxHoleBoxIntersect, nullptr);
}

QoBool QocBoxHoleCylinderRegisterInteraction()
{
    return qocpair::registerPair(QocBoxHoleGetTypeId(), QocCylinderGetTypeId(), QocBoxHoleCylinderIntersect, nullptr);
}

QoBool QocBoxHoleCapsuleRegisterInteraction()
{
    return qocpair::registerPair(QocBoxHoleGetTypeId(), QocCapsuleGetTypeId(), QocBoxHoleCapsuleIntersect, nullptr);
}
