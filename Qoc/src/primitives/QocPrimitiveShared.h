#ifndef QOC_PRIMITIVE_SHARED_H
#define QOC_PRIMITIVE_SHARED_H

// What the primitive kinds share: record creation and release, the placement of local
// points and directions by a model transform, world bounds of box-like and axial kinds,
// and the diagonal mass-property output. Transforms are QoMatrix4: axes in rows 0 to 2,
// translation in row 3.

#include <float.h>
#include <math.h>
#include <stddef.h>

#include "QoTypes.h"
#include "QocGeometry.h"
#include "QocContact.h"
#include "QocTriangleList.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"

struct CxTriangleNE;
struct QocModelPair;

namespace qocprim {

/// The largest finite real: the "unbounded" value of planes' bounds and support points.
constexpr QoReal kRealMax = DBL_MAX;
/// The skin thickness of a new cavity.
constexpr QoReal kCavitySkin = 1e-5;

/// The identity transform.
extern const QoMatrix4 kIdentity;
/// tm, or the identity for a null transform (a plane placed at the world origin has none).
inline const QoVector4* frameOrIdentity(const QoMatrix4 tm) { return tm ? tm : kIdentity; }

/// A record of the given size through QoMemoryAPI, with the kind registered first when its
/// id is still -1 and the header initialised; null when the memory table fails (nothing is
/// registered then).
QocGeometry* createRecord(size_t bytes, QoI16 (*getTypeId)(), QoI16 (*registerType)());
/// Frees a record through QoMemoryAPI; null is ignored.
void destroyRecord(QocGeometryID g);

/// The direction d of the world in the frame of tm: (d · row0, d · row1, d · row2).
inline lsVec3 localDirection(const QoMatrix4 tm, const QoReal d[3])
{
    return lsTransformFrom(tm).inverseTransformWithoutTranslate(lsVec3(d));
}
/// The world point of tm's frame point p, written into out.
inline void placePoint(const QoMatrix4 tm, const lsVec3& p, QoReal out[3])
{
    lsTransformFrom(tm).transform(p).get(out);
}
/// The world point p in tm's frame.
inline lsVec3 localPoint(const QoMatrix4 tm, const QoReal p[3])
{
    return lsTransformFrom(tm).inverseTransform(lsVec3(p));
}

/// Bounds centre ± e per axis, in the order min x, max x, min y, max y, min z, max z.
inline void boundsAround(const QoReal centre[3], const QoReal e[3], QoReal bounds[6])
{
    for (int i = 0; i < 3; ++i) {
        bounds[2 * i] = centre[i] - e[i];
        bounds[2 * i + 1] = centre[i] + e[i];
    }
}
/// World half extents of a box of local half extents h: e_i = Σ_j |R_ji| · h_j.
inline void boxWorldHalfExtents(const QoMatrix4 tm, const QoReal h[3], QoReal e[3])
{
    for (int i = 0; i < 3; ++i)
        e[i] = fabs(tm[0][i]) * h[0] + fabs(tm[1][i]) * h[1] + fabs(tm[2][i]) * h[2];
}
/// World half extents of a body of revolution about local z, a disc of radius r swept over
/// ±hz: e_i = r·√(1 − z_i²) + |z_i|·hz, the root taken as 0 when 1 − z_i² ≤ 0.
inline void axialWorldHalfExtents(const QoMatrix4 tm, QoReal r, QoReal hz, QoReal e[3])
{
    for (int i = 0; i < 3; ++i) {
        const QoReal z = tm[2][i];
        const QoReal q = 1.0 - z * z;
        e[i] = (q > 0.0 ? r * sqrt(q) : 0.0) + fabs(z) * hz;
    }
}
/// A kind's GetAABB from its UpdateAABB: the bounds, then split into the two corners.
template <void (*Update)(QocGeometryID, const QoMatrix4, QoReal*)>
inline void aabbFromUpdate(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                           QoReal bounds[6])
{
    Update(g, tm, bounds);
    QocConvertBounds(bounds, minCorner, maxCorner);
}
/// A kind's GetXYAABB from its UpdateAABB: the x and y ranges of the full bounds.
template <void (*Update)(QocGeometryID, const QoMatrix4, QoReal*)>
inline void xyAabbFromUpdate(QocGeometryID g, const QoMatrix4 tm, QoReal xy[4])
{
    QoReal bounds[6];
    Update(g, tm, bounds);
    for (int i = 0; i < 4; ++i)
        xy[i] = bounds[i];
}

/// The mass-property output of every primitive: relTM the identity, a diagonal unit-mass
/// inertia and the volume; returns 1.
QoI16 writeMassProperties(QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume, QoReal ixx, QoReal iyy, QoReal izz,
                          QoReal v);

/// Support point of a box of half extents h along the local direction d: s_i·h_i with s_i the
/// sign of d_i (0 for an exactly zero component).
inline lsVec3 boxSupportLocal(const QoReal h[3], const lsVec3& d)
{
    lsVec3 p;
    for (int i = 0; i < 3; ++i)
        p[i] = d[i] > 0.0 ? h[i] : (d[i] < 0.0 ? -h[i] : 0.0);
    return p;
}

/// Local support point of an axial kind with a spherical or flat round part: (0, 0, ±hz) when
/// the length of the guarding vector is at most 1e-4 (the single-precision constant), else
/// r·(g scaled to unit) + (0, 0, ±hz); the sign is that of d_z, + for 0. The cylinder guards
/// with (d_x, d_y, 0), the capsule with d itself.
void roundSupportLocal(QoReal r, QoReal hz, const QoReal d[3], const lsVec3& guard, QoReal point[3]);

/// Stores the halves of full dimensions in h and returns their length (the bounding radius).
inline QoReal setHalfExtents(QoReal h[3], QoReal dx, QoReal dy, QoReal dz)
{
    h[0] = 0.5 * dx;
    h[1] = 0.5 * dy;
    h[2] = 0.5 * dz;
    return sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
}
/// The full dimensions, twice the half extents h.
inline void getFullExtents(const QoReal h[3], QoReal* dx, QoReal* dy, QoReal* dz)
{
    *dx = 2.0 * h[0];
    *dy = 2.0 * h[1];
    *dz = 2.0 * h[2];
}

/// √(a² + b²).
inline QoReal hypot2(QoReal a, QoReal b) { return sqrt(a * a + b * b); }
/// The world points T ± d·(z row), plus first.
inline void axialEnds(const QoMatrix4 tm, QoReal d, QoReal plus[3], QoReal minus[3])
{
    for (int i = 0; i < 3; ++i) {
        plus[i] = tm[3][i] + d * tm[2][i];
        minus[i] = tm[3][i] - d * tm[2][i];
    }
}

/// The triangles a consumer of a list may read: min(triangleCount, triangleMaxCount), none for
/// a negative count or a missing buffer, so that a generator's count never reads past the buffer.
inline int usableTriangleCount(const QocTriangleList* l)
{
    if (!l->triangleList)
        return 0;
    const int n = l->triangleCount < l->triangleMaxCount ? l->triangleCount : l->triangleMaxCount;
    return n > 0 ? n : 0;
}

/// A contact buffer of the calling thread for the triangle-list pairs, grown through the memory
/// table to wanted contacts and kept for the thread's life, so steady calls allocate nothing.
/// room receives the contacts it holds: wanted, below 1 none, or what it already held when the
/// growth failed.
QocContact* listContactBuffer(int wanted, int& room);

/// The start of a triangle-list pair test: the result's counts and reference normal zeroed and
/// its scratch list refreshed from model 2's list; null when the result has no scratch list.
QocTriangleList* prepareScratchList(QocModelPair* p, QocIntersectResult* result);
/// Asks the list's box generator for the triangles near model 1's bounds, taken in model 2's
/// frame; 0 without a box generator, else the generator's answer.
int requestTrianglesNearModel1(QocModelPair* p, QocTriangleList* list);

/// prepareScratchList and requestTrianglesNearModel1 on the scratch list, the triangles it may
/// read in n; null (n 0) when the result has no scratch list.
QocTriangleList* scratchTrianglesNearModel1(QocModelPair* p, QocIntersectResult* result, int& n);
/// The end of a triangle-list pair test: the count collected contacts of buffer reduced into
/// the result about its reference normal; 1 when any is kept, 0 (and nothing reduced) for none.
int reduceListContacts(QocIntersectResult* result, QocContact* buffer, int count);

/// Whether the user triangle's three vertices and normal are all present.
bool triangleUsable(const QocUserTriangle& u);
/// The user triangle's neighbour data into tri: cosines and sines widened to double, or
/// cosines −2 and sines 0 when its first cosine pointer is null.
void loadEdgeAngles(CxTriangleNE& tri, const QocUserTriangle& u);
/// The user triangle placed by T into tri, its vertices stored in q: edges, normal (turned,
/// not recomputed), index and neighbour data.
void loadUserTriangle(CxTriangleNE& tri, lsVec3 q[3], const QocUserTriangle& u, const lsTransform& T);

// Shapes shared by a solid kind and its cavity: the two differ only in their point tests.

/// Ball of radius r: bounds T ± r.
void ballUpdateAABB(const QoMatrix4 tm, QoReal r, QoReal bounds[6]);
/// Ball of radius r: T + r·d.
void ballMaximumPoint(const QoMatrix4 tm, QoReal r, const QoReal d[3], QoReal point[3]);
/// Ball of radius r: 0.4·r², volume 4/3·π·r³.
QoI16 ballMassProperties(QoReal r, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// Box of half extents h: bounds T ± Σ_j |R_ji|·h_j.
void boxUpdateAABB(const QoMatrix4 tm, const QoReal h[3], QoReal bounds[6]);
/// Box of half extents h: the vertex (or face or edge centre) farthest along d.
void boxMaximumPoint(const QoMatrix4 tm, const QoReal h[3], const QoReal d[3], QoReal point[3]);
/// Box of half extents h: (h_y² + h_z²)/3 and so on, volume 8·h_x·h_y·h_z.
QoI16 boxMassProperties(const QoReal h[3], QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// Box of half extents h: inside unless some |p_i| > h_i + grow (boundary inside).
QoBool boxPointInVolume(const QoMatrix4 tm, const QoReal h[3], QoReal grow, const QoReal point[3]);
/// Cylinder of radius r and half height hz about local z.
void cylinderUpdateAABB(const QoMatrix4 tm, QoReal r, QoReal hz, QoReal bounds[6]);
void cylinderMaximumPoint(const QoMatrix4 tm, QoReal r, QoReal hz, const QoReal d[3], QoReal point[3]);
QoI16 cylinderMassProperties(QoReal r, QoReal hz, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// Outside when |p_z| > hz, else inside when r > √(p_x² + p_y²) (strictly).
QoBool cylinderPointInVolume(const QoMatrix4 tm, QoReal r, QoReal hz, const QoReal point[3]);

} // namespace qocprim

#endif
