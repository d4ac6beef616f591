/*
 * Builds contacts between a cylindrical cavity, centred on the origin with its axis along z, and
 * the edges, end circles and sides of an object in or near it. The helpers work in the cavity's
 * frame and write through a shared cursor until its buffer is full; negative separations mean
 * overlap. Those for axial objects need the AxialPlacement that axialPlacement derives from the
 * relative transform. FaceIsOff tells which ends are open, and that decides which contacts an end
 * can give. Once the buffer is filled, finish can shift marked contacts onto the surface,
 * transforms them all and reduces the set.
 */
#include "primitives/QocCavityPairs.h"

#include <float.h>
#include <string.h>

#include "QocInteractions.h"
#include "QocRequest.h"
#include "math/QocSegmentClip.h"

// Points exactly on the wall or an end plane count as inside. The radius is compared squared, so
// callers pass R² and no root is taken.
bool IsPointInHole(const lsVec3& point, lsReal halfHeight, lsReal squaredRadius)
{
    return fabs(point.z()) <= halfHeight && qochole::rad2(point) <= squaredRadius;
}

// The normal points outward and the separation is R - r, so with R = 1 a point at r = 1.2 gives
// -0.2. The negated tests also turn away NaN, and r = 0 has no radial direction to divide out.
bool LocalAddHorizontalContact(const lsVec3& p, lsReal R, lsReal r, QocContactCursor& cursor, int surfaceIndex)
{
    // A point more than a radius outside the wall has passed through it: no push back.
    if (!(r < 2.0 * R) || !(r > 0.0))
        return false;
    return qochole::add(cursor, p, lsVec3(p.x() / r, p.y() / r, 0.0), R - r, surfaceIndex);
}

// Here the overlap is on the inner side of the radius: with R = 1 a point at r = 0.7 gives -0.3.
// There is no upper limit on r, so points outside give a positive separation.
bool LocalAddInverseHorizontalContact(const lsVec3& p, lsReal R, lsReal r, QocContactCursor& cursor, int surfaceIndex)
{
    if (!(r > 0.0))
        return false;
    return qochole::add(cursor, p, lsVec3(p.x() / r, p.y() / r, 0.0), r - R, surfaceIndex);
}

// Finds where the edge crosses the plane z = Z, strictly between its ends, and keeps a crossing
// outside the wall. The bound is a negative separation: -0.3 accepts an overshoot r - R below 0.3.
// True means the crossing qualified, even if no contact was stored for it.
bool TryAddingRadialContactAtCylinderEnd(const lsVec3& s, const lsVec3& dl, lsReal R, lsReal Z, lsReal bound,
                                         QocContactCursor& cursor)
{
    // An edge parallel to the end plane has no single crossing, and the division below would fail.
    if (dl.z() == 0.0)
        return false;
    const lsReal t = (Z - s.z()) / dl.z();
    if (!(t > 0.0 && t < 1.0))
        return false;
    const lsVec3 q = s + dl * t;
    const lsReal r = qochole::rad(q);
    if (!(r > R && r - R < -bound))
        return false;
    LocalAddHorizontalContact(q, R, r, cursor, 1);
    return true;
}

// The depth is the axial distance from q to the nearer end plane, and it must stay below the
// bound. With H = 2 and q.z() = 1.9 the depth is 0.1, giving separation -0.1 and a normal of -z.
// Mark 1 lets finish shift the point by +0.1 in z, onto the end plane.
void LocalAddVerticalContact(const lsVec3& q, lsReal H, QocContactCursor& cursor, int, const lsVec3& dl, lsReal bound)
{
    const lsVec3 d = dl.normalized();
    // An edge rising more than 30 degrees out of the end plane does not lean on the rim.
    if (fabs(d.z()) > 0.5)
        return;
    const lsReal az = fabs(q.z());
    if (!(bound > H - az))
        return;
    qochole::add(cursor, q, lsVec3(0.0, 0.0, q.z() > 0.0 ? -1.0 : 1.0), az - H, 1);
}

// Clips the edge to the cavity, then handles the points where it enters and leaves, and last the
// crossings of the end planes. The done flags keep a crossing already used from being added twice.
void LocalSegCylIntersect(const lsVec3& s, const lsVec3& e, lsReal R, lsReal H, lsReal cz, QoU32 flags, lsReal maxSep,
                          lsReal g, QocContactCursor& cursor)
{
    const lsVec3 dl = e - s;
    const bool openP = FaceIsOff(flags, 0), openN = FaceIsOff(flags, 1);
    // The rim bound compares the edge's radial reach past the wall with an axial depth.
    const lsReal vertical = sqrt(g) - R;
    bool doneP = false, doneN = false;
    lsReal t0 = 0.0, t1 = 1.0;
    int kin = -1, kout = -1;
    bool endsChecked = false;
    if (SegmentCylinderIntersectWithOutput(t0, t1, s, dl, R, H, kin, kout)) {
        if (t0 <= 0.0 && t1 >= 1.0)
            return; // wholly in the cavity
        // Zero serves as "no exit" here, since the exit block below requires t1 > 0.
        if (t1 == 1.0)
            t1 = 0.0; // ends inside: no exit point
        if (t0 > 0.0 && kin == 0) {
            const lsVec3 q = s + dl * t0;
            if (q.z() > 0.0 && q.z() < H) {
                // Takes the shallower way out: the rim contact wins if its radial overshoot is
                // less than the axial depth of q. With H = 2 and q.z() = 1.8 the overshoot must be
                // below 0.2; otherwise an open end gets the axial contact.
                if (TryAddingRadialContactAtCylinderEnd(s, dl, R, H, q.z() - H, cursor))
                    doneP = true;
                else if (openP)
                    LocalAddVerticalContact(q, H, cursor, 1, dl, vertical);
            } else if (q.z() > -H && q.z() < 0.0) {
                if (TryAddingRadialContactAtCylinderEnd(s, dl, R, -H, q.z() - H, cursor))
                    doneN = true;
                else if (openN)
                    LocalAddVerticalContact(q, H, cursor, 1, dl, vertical);
            }
        }
        if (t1 > 0.0 && kout == 0) {
            const lsVec3 q = s + dl * t1;
            if (q.z() > 0.0 && q.z() < H) {
                if (TryAddingRadialContactAtCylinderEnd(s, dl, R, H, q.z() - H, cursor)) {
                    endsChecked = true; // straight to the −H end
                } else if (openP) {
                    LocalAddVerticalContact(q, H, cursor, 1, dl, vertical);
                }
            } else if (q.z() > -H && q.z() < 0.0) {
                if (TryAddingRadialContactAtCylinderEnd(s, dl, R, -H, q.z() - H, cursor))
                    doneN = true;
                else if (openN)
                    LocalAddVerticalContact(q, H, cursor, 1, dl, vertical);
            }
        }
        // The +H crossing already holds its contact: trying it again would repeat it.
        if (doneP)
            endsChecked = true;
    }
    // Also reached when the clip finds nothing, so an edge that misses the cavity can still give
    // contacts at the end planes. An open end is always eligible, a closed one only while cz is on
    // the cavity side of its plane.
    if (!endsChecked && (openP || cz < H))
        TryAddingRadialContactAtCylinderEnd(s, dl, R, H, maxSep, cursor);
    if (!doneN && (openN || cz > -H))
        TryAddingRadialContactAtCylinderEnd(s, dl, R, -H, maxSep, cursor);
}

namespace qochole {

// Claims the next slot, or returns false and writes nothing when the buffer is full. The surface
// index is narrowed to 16 bits, and the model pointers are left null.
bool add(QocContactCursor& cursor, const lsVec3& position, const lsVec3& normal, lsReal separation, int surfaceIndex,
         int indexElement2)
{
    if (cursor.full())
        return false;
    QocContact* c = cursor.next++;
    position.get(c->position);
    normal.get(c->normal);
    c->separation = separation;
    c->dims = 0;
    c->surfaceIndex = (QoI16)surfaceIndex;
    c->indexElement1 = 0;
    c->indexElement2 = indexElement2;
    c->model1 = nullptr;
    c->model2 = nullptr;
    c->internalData = nullptr;
    return true;
}

// Builds directions for the later tests from the object's axis u in the cavity's frame. When
// tilted, p is horizontal and perpendicular to u, q is horizontal along u's lean, and w completes
// the set with u and p. For u = (0.6, 0, 0.8), ru is 0.6, p = (0, 1, 0), q = (-1, 0, 0) and w =
// (0.8, 0, -0.6).
AxialPlacement axialPlacement(const lsTransform& rel)
{
    AxialPlacement a;
    a.c = rel.t();
    a.bx = rel.axis(0);
    a.by = rel.axis(1);
    a.u = rel.axis(2);
    const lsReal ru = sqrt(a.u.x() * a.u.x() + a.u.y() * a.u.y());
    // ru is the sine of the tilt, so parallel means under about 0.06 degrees. The negated form
    // also sends NaN to this branch.
    a.parallel = !(ru >= 0.001);
    if (!a.parallel) {
        a.p = lsVec3(-a.u.y() / ru, a.u.x() / ru, 0.0);
    } else {
        const lsReal rc = rad(a.c);
        // Points p from the cavity's axis toward the object's centre; a nearly centred object has
        // no such direction, so x is used.
        a.p = rc < 1e-5 ? lsVec3(1.0, 0.0, 0.0) : lsVec3(a.c.x() / rc, a.c.y() / rc, 0.0);
    }
    a.q = lsVec3(-a.p.y(), a.p.x(), 0.0);
    a.w = a.parallel ? a.u.cross(a.p) : a.p.cross(a.u);
    return a;
}

// True means no contact is possible. A tilted object is tested for a gap along z, q, u and w,
// comparing the centre offset with the summed reach of both cylinders; p has no z part, so r *
// |w.z| is the full reach of the object's disc along z.
bool axialRejected(const AxialPlacement& a, lsReal r, lsReal hc, lsReal R, lsReal H)
{
    const lsVec3& c = a.c;
    if (!a.parallel) {
        const lsReal uq = fabs(a.u.dot(a.q)), wq = fabs(a.w.dot(a.q));
        return fabs(c.z()) > r * fabs(a.w.z()) + hc * fabs(a.u.z()) + H || fabs(c.dot(a.q)) > r * wq + hc * uq + R ||
               fabs(c.dot(a.u)) > R * uq + H * fabs(a.u.z()) + hc || fabs(c.dot(a.w)) > R * wq + H * fabs(a.w.z()) + r;
    }
    const lsReal rc = rad(c);
    // The last test drops an object strictly inside the cavity: with R = 1, r = 0.3 and rc = 0.5
    // the side reaches only 0.8, so if the height fits too nothing touches.
    return fabs(c.z()) > H + hc || rc > R + r || (r + rc < R && fabs(c.z()) + hc < H);
}

// Tests four points of the object's end circle, a quarter turn apart, against each closed end. The
// side of the plane holding the centre picks which end circle is used and which way the normal
// points. b + up is taken as the higher point, so a.u has to point toward +z.
void parallelFaceContacts(const AxialPlacement& a, lsReal r, lsReal h, lsReal H, QoU32 flags, int surfaceIndex,
                          QocContactCursor& cursor)
{
    const lsVec3 k[4] = {a.c + a.p * r, a.c - a.p * r, a.c + a.w * r, a.c - a.w * r};
    const lsVec3 up = a.u * h;
    if (!FaceIsOff(flags, 0)) {
        for (const lsVec3& b : k) {
            if (a.c.z() <= H) {
                const lsVec3 t = b + up;
                // With H = 2, a point at z = 2.1 gives separation -0.1.
                if (t.z() > H)
                    add(cursor, t, lsVec3(0.0, 0.0, 1.0), H - t.z(), surfaceIndex);
            } else {
                const lsVec3 t = b - up;
                if (t.z() - H < 0.0)
                    add(cursor, t, lsVec3(0.0, 0.0, -1.0), t.z() - H, surfaceIndex);
            }
        }
    }
    if (!FaceIsOff(flags, 1)) {
        for (const lsVec3& b : k) {
            if (a.c.z() < -H) {
                const lsVec3 t = b + up;
                if (-t.z() - H < 0.0)
                    add(cursor, t, lsVec3(0.0, 0.0, 1.0), -t.z() - H, surfaceIndex);
            } else {
                const lsVec3 t = b - up;
                if (t.z() < -H)
                    add(cursor, t, lsVec3(0.0, 0.0, -1.0), t.z() + H, surfaceIndex);
            }
        }
    }
}

namespace {

/// The rim circle of an open end at height Z, seen from the axial object: each angle's point
/// in the hole's frame and in the object's own frame.
struct Rim {
    lsReal R, Z;
    lsVec3 A, B, C; ///< the local point R·sin θ·A + R·cos θ·B + C
    // A and B are the cavity's x and y directions seen in the object's frame, scaled by R, and C
    // is the rim's centre there. Angles can then be evaluated without transforming each point.
    Rim(const AxialPlacement& a, lsReal radius, lsReal z) : R(radius), Z(z)
    {
        A = lsVec3(a.bx.x(), a.by.x(), a.u.x()) * R;
        B = lsVec3(a.bx.y(), a.by.y(), a.u.y()) * R;
        const lsVec3 d = lsVec3(0.0, 0.0, Z) - a.c;
        C = lsVec3(d.dot(a.bx), d.dot(a.by), d.dot(a.u));
    }
    // Angle 0 lies on +y, because the sine goes with x; local must keep the same pairing.
    lsVec3 hole(lsReal t) const { return lsVec3(R * sin(t), R * cos(t), Z); }
    lsVec3 local(lsReal s, lsReal c) const { return A * s + B * c + C; }
    lsVec3 local(lsReal t) const { return local(sin(t), cos(t)); }
    // Squared distance from the object's axis, so the angle searches need no root.
    lsReal axis2(lsReal s, lsReal c) const
    {
        const lsReal x = A.x() * s + B.x() * c + C.x(), y = A.y() * s + B.y() * c + C.y();
        return x * x + y * y;
    }
};

/// The angle between two directions on the circle, in [0, π].
lsReal angleApart(lsReal a, lsReal b)
{
    // Folds the difference around the circle: 0.1 and 2π - 0.1 are 0.2 apart.
    lsReal d = fmod(fabs(a - b), 2.0 * kPi);
    return d > kPi ? 2.0 * kPi - d : d;
}

} // namespace

/// Where an open end's rim passes inside the object's side: up to two points, each of whose
/// squared distance from the object's axis is below r² and whose height lies within ±h.
static int FindClosestPoint(const Rim& rim, lsReal r, lsReal h, lsReal angles[2])
{
    // The samples at 0, 90, 180, 270 and 360 degrees.
    static const lsReal kSin[5] = {0.0, 1.0, 0.0, -1.0, 0.0}, kCos[5] = {1.0, 0.0, -1.0, 0.0, 1.0};
    // The best quarter-turn sample starts the first search. The 360 degree sample equals the
    // first, so the strict test cannot select it.
    lsReal start = 0.0, startValue = rim.axis2(0.0, 1.0);
    for (int k = 1; k <= 4; ++k) {
        const lsReal t = k * 0.5 * kPi, v = rim.axis2(kSin[k], kCos[k]);
        if (v < startValue) {
            startValue = v;
            start = t;
        }
    }
    int found = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QocAngleSearch s =
            qocSearchAngle([&](lsReal s, lsReal c) { return rim.axis2(s, c); }, start, kStep20, 25);
        // The second search starts opposite the end of the first, to reach a possible second
        // minimum on the other side.
        start = s.last + kPi;
        if (!(fabs(rim.local(s.best).z()) < h && s.bestValue < r * r))
            continue;
        // Both searches can settle on the same point; angles within 0.01 radians count as one.
        if (found == 1 && !(angleApart(s.best, angles[0]) > 0.01))
            continue;
        angles[found++] = s.best;
    }
    return found;
}

/// Where an open end's rim meets the object's side, |r² − squared distance| below (0.02·r)².
static int FindRadialPoint(const Rim& rim, lsReal r, lsReal h, lsReal angles[2])
{
    int found = 0;
    lsReal start = 0.0;
    // Zero exactly on the side surface. With r = 1 a point is accepted when its squared distance
    // is within 0.0004 of 1.
    const auto miss = [&](lsReal s, lsReal c) { return fabs(r * r - rim.axis2(s, c)); };
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QocAngleSearch s = qocSearchAngle(miss, start, kStep20, 50);
        start = s.last + kPi;
        if (fabs(rim.local(s.best).z()) < h && s.bestValue < 0.02 * r * 0.02 * r)
            angles[found++] = s.best;
    }
    return found;
}

void openEndRimContacts(const AxialPlacement& a, lsReal r, lsReal h, lsReal R, lsReal H, QoU32 flags,
                        QocContactCursor& cursor)
{
    for (int end = 0; end < 2; ++end) {
        if (!FaceIsOff(flags, end))
            continue;
        const Rim rim(a, R, end == 0 ? H : -H);
        const lsVec3& centre = rim.C;
        // Cheap reject: the rim lies within R of its centre, so a centre farther out than this
        // cannot bring it into the object.
        if (!(sqrt(centre.x() * centre.x() + centre.y() * centre.y()) < R + r && fabs(centre.z()) < R + h))
            continue;
        // Leaving through this end: pushed along the axis away from the cavity's middle.
        const lsVec3 out(0.0, 0.0, end == 0 ? -1.0 : 1.0);
        lsReal angles[2];
        bool exit = false;
        const int n = FindClosestPoint(rim, r, h, angles);
        for (int k = 0; k < n; ++k) {
            const lsVec3 P = rim.local(angles[k]);
            const lsReal rhoP = sqrt(P.x() * P.x() + P.y() * P.y());
            // The smaller depth decides the push. With h = 2, r = 1 and P = (0.5, 0, 1.8), toEnd
            // is 0.2 and toSide 0.5, so the contact is axial with separation -0.2.
            const lsReal toEnd = h - fabs(P.z()), toSide = r - rhoP;
            if (toEnd <= toSide) {
                add(cursor, rim.hole(angles[k]), out, -toEnd, 0);
                exit = true;
            } else {
                // A point on the object's axis has no sideways direction, so bx stands in and
                // avoids dividing by zero.
                const lsVec3 side = rhoP > 0.0 ? a.bx * (P.x() / rhoP) + a.by * (P.y() / rhoP) : a.bx;
                add(cursor, rim.hole(angles[k]), side, -toSide, 0);
            }
        }
        // The rim's crossings with the side are added only after an axial contact, and with the
        // object's axis within about 45 degrees of the cavity's.
        if (!exit || !(fabs(a.u.z()) > 0.7))
            continue;
        const int m = FindRadialPoint(rim, r, h, angles);
        for (int k = 0; k < m; ++k)
            add(cursor, rim.hole(angles[k]), out, -(h - fabs(rim.local(angles[k]).z())), 0);
    }
}

// Rewrites the buffer in place, then reduces it into the result and returns the remaining count.
// clearElement2 takes precedence over flipElement2.
int finish(QocContact* buffer, int count, const lsTransform& tA, bool moveMarked, bool clearElement2, bool flipElement2,
           QocIntersectResult* result)
{
    lsVec3 sum(0.0, 0.0, 0.0);
    for (int i = 0; i < count; ++i) {
        QocContact& c = buffer[i];
        lsVec3 pos(c.position);
        const lsVec3 n(c.normal);
        if (moveMarked && c.surfaceIndex == 1) {
            c.surfaceIndex = 0;
            // Done before the transform, while position and normal share the cavity's frame. A
            // wall point at r = 1.2 with separation -0.2 moves back to r = 1.
            pos += n * c.separation;
        }
        const lsVec3 wn = tA.transformWithoutTranslate(n);
        tA.transform(pos).get(c.position);
        wn.get(c.normal);
        sum += wn;
        c.indexElement1 = 0;
        c.dims = 0;
        if (clearElement2)
            c.indexElement2 = 0;
        else if (flipElement2)
            c.indexElement2 = -c.indexElement2;
    }
    sum.normalize();
    // The summed direction must be stored first, because the reduction below reads it.
    sum.get(result->normal);
    result->contactCount = QocContactSimplify(result->normal, buffer, count, result);
    return result->contactCount;
}

QoBool registerHolePair(QoI16 holeType, QoI16 objectType, QocIntersectFn fn)
{
    QocInteractions in;
    // Initialises the whole entry before the intersect function is set, so the table does not
    // receive indeterminate fields.
    QocInteractionsInit(&in);
    in.intersectFn = fn;
    QocInteractionTableSetElement(holeType, objectType, &in, nullptr);
    return 1;
}

} // namespace qochole
