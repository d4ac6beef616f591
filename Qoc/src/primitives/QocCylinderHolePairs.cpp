/*
 * Finds the contacts of a sphere, a box or a capsule with the inside of a finite cylindrical
 * cavity whose two end faces can each be switched off by a flag. Each test moves the second body
 * into the hole's frame (z the axis, origin the centre), rejects non-finite or non-touching
 * placements, and gathers contacts in a stack buffer through a cursor. The results then go to
 * world space, by finish for the box and capsule and by hand for the sphere. Separations are
 * negative when penetrating, and normals point from the body into the solid. A return of 1 can
 * still come with no contacts.
 */
#include "QocHolePairs.h"

#include <float.h>

#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinderHole.h"
#include "QocSphere.h"
#include "primitives/QocCavityPairs.h"

using qochole::add;
using qochole::rad;
using qochole::rad2;

// Room of the box pair's buffer and of the capsule pair's (more than they can build).
enum { kBoxContacts = 24, kCapsuleContacts = 16 };

namespace {

/// The hole's radius, half height and flags.
struct HoleSize {
    lsReal R, H;
    QoU32 flags;
};
// The hole has to be model1: the getters cast its geometry without checking the type.
HoleSize holeSize(const QocModelPair* p)
{
    QocGeometryID g = QocModelGetGeometry(p->model1);
    return HoleSize{QocCylinderHoleGetRadius(g), QocCylinderHoleGetHalfHeight(g), QocCylinderHoleGetFlags(g)};
}

/// t strictly between a and b, whichever is larger.
bool isStrictlyBetween(lsReal t, lsReal a, lsReal b) { return (a < t && t < b) || (b < t && t < a); }

} // namespace

int QocCylinderHoleSphereIntersect(QocModelPair* p, QocIntersectResult* result)
{
    qocpair::clearCounts(result);
    const HoleSize hs = holeSize(p);
    const lsReal R = hs.R, H = hs.H;
    const lsReal r = QocSphereGetRadius(QocModelGetGeometry(p->model2));
    const lsTransform& tA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    // A sphere has no orientation, so its centre in the hole's frame is enough.
    const lsVec3 c = tA.inverseTransform(lsTransformFrom(QocModelGetTransformPtr(p->model2)).t());
    const lsReal sizes[3] = {r, R, H};
    if (!qocpair::allFinite(tA, sizes, 3))
        return 0;
    // The test below is negated so that a NaN distance is rejected too.
    const lsReal rho2 = rad2(c);
    // A centre outside the cavity's radius is in the solid, beyond pushing back.
    if (!(rho2 <= R * R))
        return 0;
    const lsReal rho = sqrt(rho2);
    // Gaps to the wall and to the nearer end plane. With R = 5, H = 10, r = 1 and the centre at
    // (4.5, 0, 0), sW = −0.5 and sE = 9, so the wall alone is touched.
    const lsReal sW = R - rho - r, sE = H - fabs(c.z()) - r;
    if (sW > 0.0 && sE > 0.0)
        return 0;

    QocContact buffer[2];
    QocContactCursor cursor{buffer, buffer + 2};
    if (sW < 0.0) {
        // The nearest wall point at the centre's azimuth, on the rim circle past an end plane.
        const lsVec3 e = qochole::radial(c.x(), c.y());
        const lsReal z = fabs(c.z()) > H ? (c.z() > 0.0 ? H : -H) : c.z();
        const lsVec3 w(R * e.x(), R * e.y(), z);
        lsVec3 n = w - c;
        const lsReal L = n.normalize();
        // A centre exactly on the wall point gives no direction, so the radial one stands in and
        // the separation becomes −r.
        if (L == 0.0)
            n = e;
        // Measured again because a rim point can be farther than the wall: with the sizes above
        // and the centre at (4.5, 0, 10.5), the rim is 0.707 away and the separation is −0.293,
        // not sW's −0.5.
        const lsReal separation = L - r;
        if (separation < 0.0)
            add(cursor, w, n, separation, 0);
    }
    if (sE < 0.0) {
        const int end = c.z() >= 0.0 ? 0 : 1;
        if (!FaceIsOff(hs.flags, end)) {
            const lsReal side = end == 0 ? 1.0 : -1.0;
            lsVec3 n(0.0, 0.0, side);
            lsReal separation = sE;
            // The centre past the end plane: pushed out through that end.
            if (sE < -r) {
                n = -n;
                // For H = 10, r = 1 and a centre at z = 10.4 this gives −0.6, with the normal
                // turned to −z.
                separation = fabs(c.z()) - r - H;
            }
            add(cursor, lsVec3(c.x(), c.y(), side * H), n, separation, 0);
        }
    }
    const int built = (int)(cursor.next - buffer);
    lsVec3 sum(0.0, 0.0, 0.0);
    int written = 0;
    // Stops at the caller's capacity, or at once without an output array; the summed normal covers
    // just the contacts written.
    for (int i = 0; i < built && (uint64_t)written < result->contactMaxCount && result->contacts; ++i) {
        QocContact& out = result->contacts[written++];
        out = buffer[i];
        const lsVec3 wn = tA.transformWithoutTranslate(lsVec3(buffer[i].normal));
        tA.transform(lsVec3(buffer[i].position)).get(out.position);
        wn.get(out.normal);
        sum += wn;
    }
    result->contactCount = written;
    sum.normalize();
    sum.get(result->normal);
    return 1;
}

int QocCylinderHoleBoxIntersect(QocModelPair* p, QocIntersectResult* result)
{
    qocpair::clearCounts(result);
    const HoleSize hs = holeSize(p);
    const lsReal R = hs.R, H = hs.H;
    const QoReal* hb = QocBoxGetRadii(QocModelGetGeometry(p->model2));
    const lsTransform& tA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    const lsTransform rel = qocpair::placement(p);
    const lsReal sizes[5] = {hb[0], hb[1], hb[2], R, H};
    if (!qocpair::allFinite(rel, sizes, 5) || !qocpair::allFinite(tA, sizes, 0))
        return 0;
    const lsVec3 c = rel.t(), b[3] = {rel.axis(0), rel.axis(1), rel.axis(2)};

    // Separations along the box's axes, the hole's axis and radially; the largest bounds the
    // edges' rim contacts.
    lsReal maxSep = -DBL_MAX;
    lsReal px = 0.0, py = 0.0, pz = 0.0;
    for (int k = 0; k < 3; ++k) {
        // Squared sine of the angle between the box's axis and the hole's. Rounding can take it
        // just below zero when they are parallel, hence the guard on the root. For bz = 0.6, R = 5
        // and H = 10 the extent is 5·0.8 + 10·0.6 = 10.
        const lsReal bz = b[k].z(), q = 1.0 - bz * bz;
        // The hole's half extent projected on the box's axis.
        const lsReal ek = (q > 0.0 ? R * sqrt(q) : 0.0) + H * fabs(bz);
        const lsReal sep = fabs(c.dot(b[k])) - (ek + hb[k]);
        if (sep > 0.0)
            return 0;
        if (sep > maxSep)
            maxSep = sep;
        // Sums up the box's half extents along the hole's x, y and z for the two tests after the
        // loop.
        px += hb[k] * fabs(b[k].x());
        py += hb[k] * fabs(b[k].y());
        pz += hb[k] * fabs(bz);
    }
    const lsReal sepZ = fabs(c.z()) - (pz + H);
    if (sepZ > 0.0)
        return 0;
    // The half diagonal of the box's bounding rectangle in xy, so no corner lies farther than this
    // from the box's centre radially: px = 3 and py = 4 give 5.
    const lsReal rhoB = qochole::hypot2(px, py), rhoC = rad(c);
    const lsReal sepR = rhoC - (R + rhoB);
    if (sepR > 0.0)
        return 0;
    if (sepZ > maxSep)
        maxSep = sepZ;
    if (sepR > maxSep)
        maxSep = sepR;

    // Corners 0 to 3 run round the +x face and i + 4 is corner i mirrored to −x. The edge loop
    // below relies on this order.
    static const int kSigns[8][3] = {{1, 1, 1},  {1, -1, 1},  {1, -1, -1},  {1, 1, -1},
                                     {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}};
    lsVec3 corner[8];
    for (int i = 0; i < 8; ++i)
        corner[i] = c + b[0] * (kSigns[i][0] * hb[0]) + b[1] * (kSigns[i][1] * hb[1]) + b[2] * (kSigns[i][2] * hb[2]);
    const bool onP = !FaceIsOff(hs.flags, 0), onN = !FaceIsOff(hs.flags, 1);
    const lsReal R2 = R * R;

    QocContact buffer[kBoxContacts];
    QocContactCursor cursor{buffer, buffer + kBoxContacts};
    int inside = 0;
    for (const lsVec3& pi : corner) {
        const lsReal d2 = rad2(pi);
        if (d2 > R2) {
            // With the centre already past a present end face, the box is pushed back along z and
            // its corners get no wall contact.
            if ((onP && c.z() > H) || (onN && c.z() < -H))
                continue;
            const lsReal r = sqrt(d2);
            // Nearer the wall than the end plane, or held by a present face on its side.
            if (fabs(pi.z()) - H < R - r || (onP && pi.z() > 0.0 && pi.z() < H) || (onN && pi.z() > -H && pi.z() < 0.0))
                LocalAddHorizontalContact(pi, R, r, cursor, 1);
        } else if (fabs(pi.z()) < H) {
            ++inside;
        }
    }
    // The cavity is convex, so eight corners inside put the whole box inside, touching nothing.
    if (inside == 8)
        return 0;
    if (QocPairReductionRoom(p, result) == 0)
        return 1;

    if (onP || onN) {
        // (1.1·R)²: corners up to a tenth of the radius beyond the wall still count against an end
        // face.
        const lsReal maxRadForCapContact2 = 1.21 * R2;
        for (const lsVec3& pi : corner) {
            if (!(rad2(pi) <= maxRadForCapContact2))
                continue;
            bool hasZ = false;
            lsReal Z = 0.0;
            // The end plane has to separate the corner from the box's centre, which covers a box
            // poking out as well as one poking in.
            if (onP && isStrictlyBetween(H, pi.z(), c.z()))
                hasZ = true, Z = H;
            if (onN && isStrictlyBetween(-H, pi.z(), c.z()))
                hasZ = true, Z = -H;
            if (!hasZ)
                continue;
            // The normal points from the centre's side to the corner's. With H = 10, a corner at
            // 10.3 and the centre below give +z and −0.3; a corner at 9.8 and the centre above
            // give −z and −0.2.
            const lsReal s = pi.z() - Z;
            if (fabs(s) > H)
                continue;
            if (s > 0.0)
                add(cursor, pi, lsVec3(0.0, 0.0, 1.0), -s, 1);
            else
                add(cursor, pi, lsVec3(0.0, 0.0, -1.0), s, 1);
        }
    }
    // Otherwise even the farthest corner stays within the wall's radius, and no edge can reach it.
    if (R <= rhoB + rhoC) {
        for (int i = 0; i < 4; ++i) {
            const int n = (i + 1) % 4;
            // Four steps of three edges, one on each x face and one joining them, visit the twelve
            // edges once each.
            const int edges[3][2] = {{i, n}, {i + 4, n + 4}, {i, i + 4}};
            for (const auto& e : edges) {
                // Distance from the axis peaks at an end of a segment, so an edge with both ends
                // within R cannot cross the wall.
                const lsReal g = fmax(rad2(corner[e[0]]), rad2(corner[e[1]]));
                if (g > R2)
                    LocalSegCylIntersect(corner[e[0]], corner[e[1]], R, H, c.z(), hs.flags, maxSep, g, cursor);
            }
        }
    }
    qochole::finish(buffer, (int)(cursor.next - buffer), tA, true, true, false, result);
    return 1;
}

int QocCylinderHoleCapsuleIntersect(QocModelPair* p, QocIntersectResult* result)
{
    qocpair::clearCounts(result);
    const HoleSize hs = holeSize(p);
    const lsReal R = hs.R, H = hs.H;
    QocGeometryID cap = QocModelGetGeometry(p->model2);
    // hc includes the round ends and serves the rejection test; the sphere centres and the later
    // rim tests use h.
    const lsReal r = QocCapsuleGetRadius(cap), h = QocCapsuleGetHalfLength(cap), hc = h + r;
    const lsTransform& tA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    const lsTransform rel = qocpair::placement(p);
    const lsReal sizes[4] = {r, h, R, H};
    if (!qocpair::allFinite(rel, sizes, 4) || !qocpair::allFinite(tA, sizes, 0))
        return 0;
    const qochole::AxialPlacement a = qochole::axialPlacement(rel);
    if (qochole::axialRejected(a, r, hc, R, H))
        return 0;

    // pcap[0] the upper end sphere; before finishing, −1 marks it and +1 the lower.
    const bool up = a.u.z() > 0.0;
    // Sorting by height lets the face tests below treat pcap[0] as the upper sphere whichever way
    // the capsule's axis points.
    const lsVec3 pcap[2] = {up ? a.c + a.u * h : a.c - a.u * h, up ? a.c - a.u * h : a.c + a.u * h};
    const int tag[2] = {-1, 1};
    const lsReal rho[2] = {rad(pcap[0]), rad(pcap[1])};
    const bool inHole[2] = {IsPointInHole(pcap[0], H, R * R), IsPointInHole(pcap[1], H, R * R)};
    const lsReal uz = fabs(a.u.z());
    // A nearly level capsule, under about 6° of tilt, with both sphere centres past the same end
    // plane and outside the radius, is dropped.
    if (uz < 0.1 && pcap[0].z() * pcap[1].z() > 0.0 && fabs(pcap[0].z()) > H && fabs(pcap[1].z()) > H &&
        rho[0] * rho[0] > R * R && rho[1] * rho[1] > R * R)
        return 0;

    QocContact buffer[kCapsuleContacts];
    QocContactCursor cursor{buffer, buffer + kCapsuleContacts};
    // The contact point is the sphere's surface point along n; a zero or positive separation adds
    // nothing.
    const auto sphereContact = [&](int i, const lsVec3& n, lsReal separation) {
        if (separation < 0.0)
            add(cursor, pcap[i] + n * r, n, separation, 1, tag[i]);
    };
    const lsVec3 zUp(0.0, 0.0, 1.0), zDown(0.0, 0.0, -1.0);
    for (int i = 0; i < 2; ++i)
        if (inHole[i])
            sphereContact(i, qochole::radial(pcap[i].x(), pcap[i].y()), R - (r + rho[i]));
    for (int end = 0; end < 2; ++end) {
        const lsReal Z = end == 0 ? H : -H;
        if (FaceIsOff(hs.flags, end)) {
            // The rim of the opening: from the centre to the nearest rim point at its azimuth.
            for (int i = 0; i < 2; ++i) {
                const lsReal z = pcap[i].z();
                // The sphere's centre is just outside the open end, by less than r. For R = 5, H =
                // 10, r = 1 and a centre at radius 4.8 and z = 10.3, the rim is 0.361 away and the
                // separation is −0.639.
                const bool near = end == 0 ? (H < z && z < H + r) : (-H - r < z && z < -H);
                if (!near || !(rho[i] < R))
                    continue;
                const lsVec3 e = qochole::radial(pcap[i].x(), pcap[i].y());
                lsVec3 d(R * e.x() - pcap[i].x(), R * e.y() - pcap[i].y(), Z - z);
                const lsReal len = d.normalize();
                sphereContact(i, d, len - r);
            }
        } else if (end == 0) {
            // The capsule's middle decides which side of the face it is pushed to. The leading
            // sphere is always tried, the other just when the axis is within 30° of level. With H
            // = 10, r = 1 and the upper centre at 9.4, the separation is −0.4.
            if (rho[0] <= R) {
                if (a.c.z() < H)
                    sphereContact(0, zUp, H - (pcap[0].z() + r));
                else if (uz < 0.5)
                    sphereContact(0, zDown, pcap[0].z() - r - H);
            }
            if (rho[1] <= R) {
                if (a.c.z() < H) {
                    if (uz < 0.5)
                        sphereContact(1, zUp, H - (pcap[1].z() + r));
                } else {
                    sphereContact(1, zDown, pcap[1].z() - r - H);
                }
            }
        } else {
            // The mirror image at −H: from inside the lower sphere leads, from outside the upper
            // one.
            if (rho[1] <= R) {
                if (a.c.z() <= -H) {
                    if (uz < 0.5)
                        sphereContact(1, zUp, -pcap[1].z() - r - H);
                } else {
                    sphereContact(1, zDown, H + pcap[1].z() - r);
                }
            }
            if (rho[0] <= R) {
                if (a.c.z() <= -H)
                    sphereContact(0, zUp, -pcap[0].z() - r - H);
                else if (uz < 0.5)
                    sphereContact(0, zDown, H + pcap[0].z() - r);
            }
        }
    }
    const bool anyOpen = FaceIsOff(hs.flags, 0) || FaceIsOff(hs.flags, 1);
    // A sphere centre outside the hole means the capsule's straight side may lie across an
    // opening's rim, which the sphere tests above cannot find.
    if (anyOpen && !(inHole[0] && inHole[1])) {
        if (a.parallel && rad(a.c) + r < R)
            qochole::parallelFaceContacts(a, r, h, H, hs.flags, 0, cursor);
        else
            qochole::openEndRimContacts(a, r, h, R, H, hs.flags, cursor);
    }
    // The tags follow height, not the capsule's own axis; up carries the link between the two.
    qochole::finish(buffer, (int)(cursor.next - buffer), tA, false, false, up, result);
    return 1;
}

// The hole's type id comes first in each registration, matching the handlers, which read the hole
// from model1.
QoBool QocCylinderHoleSphereRegisterInteraction()
{
    return qochole::registerHolePair(QocCylinderHoleGetTypeId(), QocSphereGetTypeId(), QocCylinderHoleSphereIntersect);
}

QoBool QocCylinderHoleBoxRegisterInteraction()
{
    return qochole::registerHolePair(QocCylinderHoleGetTypeId(), QocBoxGetTypeId(), QocCylinderHoleBoxIntersect);
}

QoBool QocCylinderHoleCapsuleRegisterInteraction()
{
    return qochole::registerHolePair(QocCylinderHoleGetTypeId(), QocCapsuleGetTypeId(),
                                     QocCylinderHoleCapsuleIntersect);
}
