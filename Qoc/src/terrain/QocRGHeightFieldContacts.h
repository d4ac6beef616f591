#ifndef QOC_RG_HEIGHT_FIELD_CONTACTS_H
#define QOC_RG_HEIGHT_FIELD_CONTACTS_H

// Contacts of spheres, boxes, cylinders and capsules (model 1) with a height field (model 2),
// and the pieces the four pair tests share: the frames of a pair, the cell window under the
// primitive, the triangles of the cells, the thin-surface rule, the per-thread scratch and the
// shared buffer sizes. Contact normals point from the field toward the primitive; every
// contact is written in world coordinates.

#include <limits.h>
#include <stdint.h>

#include <atomic>

#include "QocContact.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocRGHeightField.h"
#include "math/CxTriangleNE.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"
#include "terrain/CxRGHeightField.h"

// ---------------------------------------------------------------------------
// The pair tests

/// Intersect functions of the interaction table; the reduced contacts go into the result.
int QocSphereRGHeightFieldIntersect(QocModelPair* p, QocIntersectResult* result);
int QocBoxRGHeightFieldIntersect(QocModelPair* p, QocIntersectResult* result);
int QocCapsuleRGHeightFieldIntersect(QocModelPair* p, QocIntersectResult* result);
int QocCylinderRGHeightFieldIntersect(QocModelPair* p, QocIntersectResult* result);

/// The pair functions behind the sphere, box and capsule intersect functions: raw contacts into
/// the result's buffer (up to its capacity), its normal the sum of the triangles' world normals
/// (normalised at the end). tolerance is the pair's; cachedData is not read.
bool SphereRGHeightFieldFn(QocIntersectResult* result, QocModel* model1, QocModel* model2, QoReal tolerance,
                           void* cachedData);
bool BoxRGHeightFieldFn(QocIntersectResult* result, QocModel* model1, QocModel* model2, QoReal tolerance,
                        void* cachedData);
bool CapsuleRGHeightFieldFn(QocIntersectResult* result, QocModel* model1, QocModel* model2, QoReal tolerance,
                            void* cachedData);

/// The box of half extents h at the origin against a triangle in its frame: the box kernel's
/// points with separation below tolerance become contacts at the result's count (while it is
/// below the capacity), placed by boxTM, with the triangle's normal, the kernel's dims and tags,
/// element indices −1 and the triangle's index; the triangle's world normal is added to the
/// result's normal on every overlap. True when a contact was added.
bool collideAABBTri(const CxTriangleNE& tri, const QoReal h[3], QoReal tolerance, const lsTransform& boxTM,
                    QocIntersectResult* result);

/// The sphere (centre c, radius r) against a triangle in the same frame: a face contact (dims
/// 0x0203) where the centre lies in the triangle's prism and less than r in front of its plane
/// (or behind it), else the nearest edge point within r (0x0103); the normal is always the
/// triangle's, surface index 0, element indices −1. tm, when given, takes position and normal
/// into world coordinates. False without contact.
bool CxCollideSphereTriangle(const lsVec3& c, QoReal r, const CxTriangleNE& tri, const lsTransform* tm,
                             QocContact* out);

/// The gradient and height at local (x, y) of the field's smooth surface: per vertex the central
/// differences of the heights (a neighbour outside the grid mirrored through the vertex),
/// interpolated with the weights of the triangle holding the point. The far borders belong to
/// the last cell. False outside the grid (nothing written); disabled cells are not consulted.
bool computeInterpolatedGradientAndHeight(const CxRGHeightField_* g, QoReal x, QoReal y, QoReal& gx, QoReal& gy,
                                          QoReal& h);

/// Registrars: the pair's intersect function for both orders; each returns 1.
QoBool QocSphereRGHeightFieldRegisterInteraction();
QoBool QocBoxRGHeightFieldRegisterInteraction();
QoBool QocCylinderRGHeightFieldRegisterInteraction();
QoBool QocCapsuleRGHeightFieldRegisterInteraction();

// ---------------------------------------------------------------------------
// Shared pieces

namespace qochf {

/// The frames of one primitive-field pair.
struct PairFrames {
    const CxRGHeightField_* field;
    QocGeometryID primitive;
    const lsTransform* primitiveTM; ///< the primitive's world transform
    const lsTransform* fieldTM;     ///< the field's world transform
    lsTransform primitiveInField;   ///< rows: the primitive's frame in the field's
    lsTransform fieldInPrimitive;   ///< rows: the field's frame in the primitive's

    PairFrames(QocModel* model1, QocModel* model2);
};

/// A half-open cell window [ix0, ix1) × [iy0, iy1).
struct CellWindow {
    int ix0 = 0, ix1 = 0, iy0 = 0, iy1 = 0;
};

/// The window under the primitive's x-y extents in the field's frame; false when they miss
/// the grid.
bool primitiveWindow(const PairFrames& f, CellWindow& w);
/// The result's counts and normal to 0.
void clearResult(QocIntersectResult* result);
/// The start of the box, capsule and cylinder tests: clearResult, then primitiveWindow.
bool startPair(QocIntersectResult* result, const PairFrames& f, CellWindow& w);

/// The thin-surface rule for a point d below the surface (d the point's height minus the
/// surface's): any d < 0 with the extended box, else only −thickness < d < 0.
inline bool belowSurface(const CxRGHeightField_* g, QoReal d)
{
    return d < 0.0 && (g->m_useExtendedBoundingBox || d > -g->m_surfaceThickness);
}

/// Triangle k of cell (i, j) placed by T (the field's own frame for null) into tri, its
/// vertices stored in q: edges, normal e0 × e1 (unit unless zero), index 2·(j·xTiles + i) + k
/// and the field's neighbour angles.
void loadTriangle(const CxRGHeightField_* g, int i, int j, int k, const lsTransform* T, CxTriangleNE& tri, lsVec3 q[3]);

/// fn(i, j) for each enabled cell of the window, row by row, while it returns true.
template <class Fn> void forEachEnabledCell(const CxRGHeightField_* g, const CellWindow& w, Fn fn)
{
    for (int j = w.iy0; j < w.iy1; ++j)
        for (int i = w.ix0; i < w.ix1; ++i)
            if (!CxRGHeightFieldGetCellDisabled(g, i, j) && !fn(i, j))
                return;
}

/// The result's capacity as an int (INT_MAX beyond it).
inline int capacityOf(const QocIntersectResult* result)
{
    return result->contactMaxCount > (uint64_t)INT_MAX ? INT_MAX : (int)result->contactMaxCount;
}

/// How many contacts the pair function may write: the request's count within the result's
/// capacity (the capacity alone for a result without a pair). 0 makes a touch test.
uint64_t contactRoom(const QocIntersectResult* result);

/// The deep-point rule of the capsule and cylinder ends: the surface under p's x and y (field
/// frame) and, when p lies below it within the thin-surface rule, a contact at p in world
/// coordinates with separation p.z − h and the world normal of the triangle under p (dims
/// 0x0201, surface index 0, element indices element1 and −1). False without contact.
bool endContact(const PairFrames& f, const lsVec3& p, int element1, QocContact& out);

/// Extra contacts the scratch buffer holds beyond the pair function's capacity, for kernels
/// that mark the contact after the last one they wrote.
constexpr int kScratchSlack = 20;

/// One read of a shared buffer size: relaxed, a value below 1 taken as 1.
int readBufferSize(const std::atomic<int>& size);
/// After a call filled its buffer of `read` contacts: raises the shared size to 2·read unless
/// it already holds at least that (never lowering it) and warns with the pair's name.
void bufferFilled(std::atomic<int>& size, int read, const char* pairName);
/// The buffer check at the end of a pair function: bufferFilled when count reached capacity.
void checkBuffer(std::atomic<int>& size, int count, int capacity, const char* pairName);

/// The pair function's signature.
typedef bool (*PairFn)(QocIntersectResult*, QocModel*, QocModel*, QoReal, void*);
/// The wrapper of the sphere, box and capsule: the pair function runs on the calling thread's
/// scratch buffer, sized by one read of the shared size, with the pair's tolerance; its raw
/// contacts are then reduced into the caller's buffer. Returns the pair function's answer.
int runOnScratch(QocModelPair* p, QocIntersectResult* result, const std::atomic<int>& size, PairFn fn);

/// Unit v, or v as is when its length is 0.
lsVec3 unitOrZero(const lsVec3& v);
/// The result's normal made unit unless it is zero.
void normaliseResultNormal(QocIntersectResult* result);

} // namespace qochf

#endif
