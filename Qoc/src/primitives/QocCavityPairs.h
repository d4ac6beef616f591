#ifndef QOC_CAVITY_PAIRS_H
#define QOC_CAVITY_PAIRS_H

// What the cavity pairs share: the contact cursor of the local buffers, the cylinder hole's
// contact builders and rim searches, and the object's placement in the hole's frame. All of
// it works in the hole's frame (its axis along z, its centre at the origin); normals point
// from the object into the cavity's wall. While contacts are built, surfaceIndex 1 marks a
// contact whose position still lies on the object and is moved onto the cavity's surface by
// separation·normal when the pair finishes.

#include "QoTypes.h"
#include "QocContact.h"
#include "QocModelPair.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"
#include "primitives/QocPairSupport.h"

/// The next free record of a local contact buffer and its end: builders stop at the end.
struct QocContactCursor {
    QocContact* next;
    QocContact* end;
    bool full() const { return next >= end; }
};

/// Whether end face k of a cylinder hole is open (bit k of its flags: 0 the +H end, 1 the −H end).
inline bool FaceIsOff(QoU32 flags, int k) { return ((flags >> k) & 1u) != 0; }
/// |z| ≤ halfHeight and x² + y² ≤ squaredRadius.
bool IsPointInHole(const lsVec3& point, lsReal halfHeight, lsReal squaredRadius);

/// A wall contact at p, r = rad(p) outside the hole's radius R: separation R − r, normal radially
/// outward. Dropped (false) when r ≥ 2R, the cursor is full or r is not finite.
bool LocalAddHorizontalContact(const lsVec3& p, lsReal R, lsReal r, QocContactCursor& cursor, int surfaceIndex);
/// As LocalAddHorizontalContact with separation r − R, accepted when r > 0.
bool LocalAddInverseHorizontalContact(const lsVec3& p, lsReal R, lsReal r, QocContactCursor& cursor, int surfaceIndex);
/// Where the segment s + t·dl (0 < t < 1) crosses the plane z = Z outside the radius by less
/// than −bound: a wall contact there (marked); true when the crossing qualifies.
bool TryAddingRadialContactAtCylinderEnd(const lsVec3& s, const lsVec3& dl, lsReal R, lsReal Z, lsReal bound,
                                         QocContactCursor& cursor);
/// An end contact at q pushing it out through the nearer end (normal towards the middle plane,
/// separation |q.z| − H), when the segment direction dl rises at most 30 degrees out of the end
/// plane and bound > H − |q.z|. direction is always 1.
void LocalAddVerticalContact(const lsVec3& q, lsReal H, QocContactCursor& cursor, int direction, const lsVec3& dl,
                             lsReal bound);
/// The contacts of one box edge s → e against a hole of radius R and half height H.
void LocalSegCylIntersect(const lsVec3& s, const lsVec3& e, lsReal R, lsReal H, lsReal cz, QoU32 flags, lsReal maxSep,
                          lsReal g, QocContactCursor& cursor);

/// A step search along an angle: from start, the first probe one step on, then probes more in
/// all; a probe whose value is worse than the previous probe's reverses the step (by −1 the
/// first time, by −0.5 after). Minimises value(sin θ, cos θ); keeps the best angle and value
/// (the start counts) and the last probe's angle. The probes' sines and cosines follow by
/// rotation through the step's, one sincos per search instead of one per probe.
struct QocAngleSearch {
    lsReal best;      ///< angle of the least value
    lsReal bestValue; ///< the least value
    lsReal last;      ///< the last angle probed
};
template <class F> QocAngleSearch qocSearchAngle(F value, lsReal start, lsReal step, int probes)
{
    lsReal s = sin(start), c = cos(start);
    QocAngleSearch out{start, value(s, c), start};
    lsReal ss = sin(step), cs = cos(step);
    lsReal previous = out.bestValue, x = start + step;
    bool reversed = false;
    for (int k = 0; k < probes; ++k) {
        const lsReal s1 = s * cs + c * ss;
        c = c * cs - s * ss;
        s = s1;
        const lsReal v = value(s, c);
        if (v < out.bestValue) {
            out.bestValue = v;
            out.best = x;
        }
        if (v > previous) {
            if (reversed) {
                // −0.5 times the step: the half angle of a step below half a turn.
                step *= -0.5;
                const lsReal ch = sqrt(0.5 * (1.0 + cs));
                ss = -ss / (2.0 * ch);
                cs = ch;
            } else {
                step = -step;
                ss = -ss;
            }
            reversed = true;
        }
        previous = v;
        out.last = x;
        x += step;
    }
    return out;
}

namespace qochole {

constexpr lsReal kStep20 = 0.3490658503988659;  // 20 degrees
constexpr lsReal kStep10 = 0.17453292519943295; // 10 degrees
constexpr lsReal kPi = 3.14159265358979323846;

/// The unit radial direction of (x, y) in the hole's plane, (1, 0, 0) on the axis.
inline lsVec3 radial(lsReal x, lsReal y)
{
    const lsReal rho = sqrt(x * x + y * y);
    return rho > 0.0 ? lsVec3(x / rho, y / rho, 0.0) : lsVec3(1.0, 0.0, 0.0);
}
inline lsReal hypot2(lsReal a, lsReal b) { return sqrt(a * a + b * b); }
inline lsReal rad2(const lsVec3& p) { return p.x() * p.x() + p.y() * p.y(); }
inline lsReal rad(const lsVec3& p) { return sqrt(rad2(p)); }

/// Writes one hole-frame contact at the cursor unless it is full; false then.
bool add(QocContactCursor& cursor, const lsVec3& position, const lsVec3& normal, lsReal separation, int surfaceIndex,
         int indexElement2 = 0);

/// The axial object (capsule or cylinder) in the hole's frame: its axis u, cross axes bx, by,
/// centre c, and the directions p, q, w of the separating tests.
struct AxialPlacement {
    lsVec3 c, u, bx, by, p, q, w;
    bool parallel; ///< the axis within 0.001 of the hole's
};
AxialPlacement axialPlacement(const lsTransform& rel);
/// The separating tests of an axial object of radius r and bounding half length hc: true when
/// it cannot touch the cavity.
bool axialRejected(const AxialPlacement& a, lsReal r, lsReal hc, lsReal R, lsReal H);

/// The four body points c ± r·p, c ± r·w moved by ±h·u against each present end face, as the
/// upright objects standing clear of the wall touch them.
void parallelFaceContacts(const AxialPlacement& a, lsReal r, lsReal h, lsReal H, QoU32 flags, int surfaceIndex,
                          QocContactCursor& cursor);
/// The rim searches of each open end against the side of an axial object of radius r and
/// half length h (the closest-point search, then the radial-point search after an exit).
void openEndRimContacts(const AxialPlacement& a, lsReal r, lsReal h, lsReal R, lsReal H, QoU32 flags,
                        QocContactCursor& cursor);

/// Carries the buffer's contacts to the world by tA, sums their normals into the result's,
/// normalises it and reduces them into the result; moveMarked moves the marked contacts onto
/// the cavity's surface first (and clears the mark). indexElement1 and dims become 0;
/// flipElement2 negates indexElement2, clearElement2 sets it to 0. Returns the count kept.
int finish(QocContact* buffer, int count, const lsTransform& tA, bool moveMarked, bool clearElement2, bool flipElement2,
           QocIntersectResult* result);

/// Stores the intersect function alone for (hole type, object type); returns 1.
QoBool registerHolePair(QoI16 holeType, QoI16 objectType, QocIntersectFn fn);

} // namespace qochole

#endif
