#ifndef QOC_PAIR_SUPPORT_H
#define QOC_PAIR_SUPPORT_H

// What the primitive pairs' intersect functions share around their kernels: finite checks,
// the placement of model 2 in model 1's frame, writing contacts and groups, the plane pairs'
// last steps and registration. The pair's tolerance and contact room are the pair rules of
// frame/QocPairRules.h. Placements have model 2's axes in rows 0 to 2 and its origin in row 3,
// in model 1's coordinates; normals point from model 2 toward model 1.

#include <stdint.h>

#include "QoTypes.h"
#include "QocContact.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocRequest.h"
#include "frame/QocPairRules.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"

namespace qocpair {

/// Whether the placement's rotation and translation and the n reals of r are all finite
/// (a product with 0 is 0 for a finite real and NaN otherwise).
inline bool allFinite(const lsTransform& t, const lsReal* r, int n)
{
    lsReal probe = 0.0;
    for (int i = 0; i < 4; ++i)
        probe += (t.m[i][0] + t.m[i][1] + t.m[i][2]) * 0.0;
    for (int i = 0; i < n; ++i)
        probe += r[i] * 0.0;
    return probe == 0.0;
}
/// Both counts of the result to 0.
inline void clearCounts(QocIntersectResult* result)
{
    result->contactCount = 0;
    result->groupCount = 0;
}
/// Model 2 in model 1's frame.
inline lsTransform placement(const QocModelPair* p)
{
    lsTransform t;
    t.thisIsFirstThenInverseSecond(lsTransformFrom(QocModelGetTransformPtr(p->model2)),
                                   lsTransformFrom(QocModelGetTransformPtr(p->model1)));
    return t;
}
/// Fills one contact; the models and the internal data are cleared (the framework stamps the models).
inline void writeContact(QocContact* c, const lsVec3& position, const lsVec3& normal, lsReal separation, QoI16 dims,
                         int surfaceIndex, int indexElement1, int indexElement2)
{
    position.get(c->position);
    normal.get(c->normal);
    c->separation = separation;
    c->dims = dims;
    c->surfaceIndex = (QoI16)surfaceIndex;
    c->indexElement1 = indexElement1;
    c->indexElement2 = indexElement2;
    c->model1 = nullptr;
    c->model2 = nullptr;
    c->internalData = nullptr;
}
/// One group holding the result's single contact when the request asks for groups: surface 1
/// without group surfaces, else the patch area π·ρ² (the patch keeps radius ρ however deep).
void writeSingleGroup(const QocModelPair* p, QocIntersectResult* result, const lsVec3& normal, lsReal rho);
/// The last steps of a single-contact pair test: the contact in the result's first slot (surface
/// index and element indices 0), the result's normal, count 1 and the group of writeSingleGroup;
/// returns 1. The caller has checked that the request wants contacts.
int writeSingleContact(const QocModelPair* p, QocIntersectResult* result, const lsVec3& position, const lsVec3& normal,
                       lsReal separation, QoI16 dims, lsReal rho);
/// The radius of the circle in which a ball of radius r is cut by a surface at depth
/// m = max(−separation, tolerance): ρ² = m·(2r − m) up to m = r, then r² (the ball's widest).
inline lsReal sphereCapRadius(lsReal r, lsReal separation, lsReal tolerance)
{
    const lsReal m = -separation > tolerance ? -separation : tolerance;
    return m < r ? sqrt(m * (2.0 * r - m)) : r;
}
/// Heights within this fraction of a shape's largest half extent of a plane, and differences of
/// height as small, are rounding rather than depth: a body set or resting on a plane is placed
/// there only that finely (a unit box of 1 kg rests 2.5e-10 m deep, its corners wandering by up
/// to 8e-10 m as it slides). See planeContacts' floor.
constexpr lsReal kPlaneNoiseFloor = 1e-8;
/// The end of a shape-plane test: the candidate points [first, end) in the plane's frame
/// (planeTM, null for the world plane) deeper than one hundredth of the shape's penetration sep,
/// at most room of them, as contacts in buffer with the plane's normal, their own depths, dims
/// and surface and element indices 0, reduced into the result about that normal (also stored
/// as the result's normal). Points on the plane are left out, unless the shape's lowest point
/// lies within floor (a rounding floor, 0 for none) of the plane: the points within floor of
/// the lowest are then kept, so the caller passes only its shape's corners in that case.
/// Returns 1 when any is kept.
int planeContacts(QocIntersectResult* result, QoMatrix4Ptr planeTM, const lsVec3* first, const lsVec3* end, lsReal sep,
                  QoI16 dims, QocContact* buffer, int room, lsReal floor);
/// The box a cylinder is swept as by the safe times, half extents (R, R, R + H): taller than
/// the cylinder, so that a tilted cylinder stays inside it.
void cylinderSafeTimeBox(QocGeometryID cylinder, QoReal ext[3]);
/// The placement of model 1 in the frame of model 2, a plane, or model 1's world transform for
/// a plane without one; planeTM receives the plane's transform or null.
lsTransform placeInPlane(const QocModelPair* p, QoMatrix4Ptr& planeTM);
/// Stores intersect (and, with a safe time, the generic swept test and the safe time) for both
/// orders of the two types, without a broker; returns 1.
QoBool registerPair(QoI16 type1, QoI16 type2, QocIntersectFn intersect, QocSafeTimeFn safeTime);

/// Turns the unit direction n by shrinking steps while sepAlong(direction), the separation of
/// the two shapes along it, grows (their overlap shrinks): the fixed candidate axes of a
/// separating-axis test miss the least overlap of curved features. Returns the separation
/// reached from sep, the separation along n; n is updated.
template <class SepAlong> lsReal climbSeparation(lsVec3& n, lsReal sep, SepAlong sepAlong)
{
    // Five step sizes in a row without a move end the search: at a kink of the overlap (a face
    // or an edge axis at its least) no smaller step moves either.
    int idle = 0;
    for (lsReal step = 0.05; step > 1e-6 && idle < 5; step *= 0.5) {
        ++idle;
        for (int moves = 0; moves < 8; ++moves) {
            // Twelve ways around n: a crease of the overlap (where a support jumps between
            // features) runs at any angle, and only a step along it gains.
            const lsVec3 t1 = (fabs(n.x()) < 0.6 ? lsVec3(1, 0, 0) : lsVec3(0, 1, 0)).cross(n).normalized();
            const lsVec3 t2 = n.cross(t1);
            int found = -1;
            lsVec3 dirs[12];
            for (int i = 0; i < 12; ++i) {
                const lsReal angle = i * (M_PI / 6.0);
                dirs[i] = (n + (t1 * cos(angle) + t2 * sin(angle)) * step).normalized();
                const lsReal s = sepAlong(dirs[i]);
                if (s > sep + 1e-12) {
                    sep = s;
                    found = i;
                }
            }
            if (found < 0)
                break;
            n = dirs[found];
            idle = 0;
        }
    }
    return sep;
}

/// The unit vector along coordinate axis k.
inline lsVec3 unitAxis(int k)
{
    lsVec3 e(0.0, 0.0, 0.0);
    e[k] = 1.0;
    return e;
}

/// The vertex of the box of half extents r, centred at the origin along its own axes, farthest
/// along the direction d; an axis square to d within 1e-9 (`free`, the last such) takes the
/// middle of the box's extent. Returns the number of such axes: 0 the support is a vertex, 1
/// an edge (through v along `free`), 2 or 3 a face.
inline int boxSupport(lsVec3& v, int& free, const lsVec3& d, const lsReal* r)
{
    int frees = 0;
    for (int j = 0; j < 3; ++j) {
        v[j] = d[j] > 0.0 ? r[j] : -r[j];
        if (fabs(d[j]) <= 1e-9) {
            v[j] = 0.0;
            free = j;
            ++frees;
        }
    }
    return frees;
}

/// The nearest points p0 + u·a and q0 + v·b of two lines (a and b unit). Parallel lines take
/// the middle of the overlap of the two segments of half lengths ha and hb about p0 and q0.
inline void nearestOfLines(lsReal& u, lsReal& v, const lsVec3& p0, const lsVec3& a, lsReal ha, const lsVec3& q0,
                           const lsVec3& b, lsReal hb)
{
    const lsVec3 w = p0 - q0;
    const lsReal ab = a.dot(b), d = a.dot(w), e = b.dot(w), denom = 1.0 - ab * ab;
    if (denom < 1e-12) {
        const lsReal c = -d; // q0 along a, from p0
        u = 0.5 * (fmax(-ha, c - hb) + fmin(ha, c + hb));
        v = (w + a * u).dot(b);
        return;
    }
    u = (ab * e - d) / denom;
    v = e + u * ab;
}

} // namespace qocpair

#endif
