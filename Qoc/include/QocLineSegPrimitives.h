#ifndef QOC_LINE_SEG_PRIMITIVES_H
#define QOC_LINE_SEG_PRIMITIVES_H

/// First-hit line-segment ("ray") functions of the plane, box, sphere, cylinder and triangle
/// list kinds, the axis-aligned-box ray tests they use, and the ray against one triangle of a
/// triangle list. Every ray function has the form (model, start, end, result, filter) → int:
/// start and end are world points, the result receives the world hit (position, unit normal,
/// distance from the start along the segment) and the function returns 1 for a hit, 0
/// otherwise. The filter is passed through and not consulted. The functions read only their
/// model and write only the result (and, for triangle lists, the result's scratch list), so
/// rays on different results may run on several threads at once.

#include <stdint.h>

#include "QoTypes.h"
#include "QocLineSegIntersect.h"
#include "QocModel.h"
#include "QocTriangleList.h"

namespace Bk {
class BkLineSegIntersectSub;
}

/// The face of an axis-aligned box that a ray crosses.
struct FaceId {
    uint16_t axis;    ///< 0 to 2
    uint16_t minside; ///< 1 for the face at the box minimum
};

/// Outcome of IxRayAABBOverlap.
enum OverlapStatus { DISJOINT = 0, INTERSECT = 1, INSIDE = 2 };

/// Plane: the crossing of z = 0 of the plane's frame (a null transform is the world frame);
/// normal the plane's normal whichever side the segment comes from; the distance is negative
/// when the start lies below the plane. No hit for a segment in or parallel to the plane.
int IxPlaneLineSegment(QocModelID m, QoReal start[3], QoReal end[3], QocLineSegIntersectResult* result,
                       Bk::BkLineSegIntersectSub* filter);
/// Box: the entry face, or the exit face for a start inside, with its outward normal.
int IxBoxLineSegment(QocModelID m, QoReal start[3], QoReal end[3], QocLineSegIntersectResult* result,
                     Bk::BkLineSegIntersectSub* filter);
/// Sphere: SphereLineSeg on the model's transform and radius.
int IxSphereLineSegment(QocModelID m, QoReal start[3], QoReal end[3], QocLineSegIntersectResult* result,
                        Bk::BkLineSegIntersectSub* filter);
/// Cylinder: CylinderLineSegment on the model's transform and dimensions.
int IxCylinderLineSegment(QocModelID m, QoReal start[3], QoReal end[3], QocLineSegIntersectResult* result,
                          Bk::BkLineSegIntersectSub* filter);

/// A sphere of the given radius centred on the transform's translation: the entry point, or
/// the exit point for a start inside; 1 on a hit.
int SphereLineSeg(const QoMatrix4 transform, QoReal radius, const QoReal start[3], const QoReal end[3],
                  QocLineSegIntersectResult* result, Bk::BkLineSegIntersectSub* filter);
/// A cylinder of the given radius and half height about the transform's z axis: the nearest
/// crossing of its side or caps along the segment; 1 on a hit.
int CylinderLineSegment(const QoMatrix4 transform, QoReal radius, QoReal halfHeight, const QoReal start[3],
                        const QoReal end[3], QocLineSegIntersectResult* result, Bk::BkLineSegIntersectSub* filter);

/// The first crossing of the ray origin + t·direction (t ≥ 0, in units of the direction) with
/// the box [minCorner, maxCorner] from outside: INTERSECT with the point, t and the face;
/// INSIDE with the origin and t = 0 (the face not written) for an origin inside or on the box;
/// DISJOINT otherwise. Ties between axes keep the lower axis.
OverlapStatus IxRayAABBOverlap(const QoReal minCorner[3], const QoReal maxCorner[3], const QoReal origin[3],
                               const QoReal direction[3], QoReal outPoint[3], QoReal* outLength, FaceId* outFace);
/// As IxRayAABBOverlap, but an origin strictly inside gives the exit point and face; false
/// when there is no crossing (an inside origin with a zero direction warns).
bool IxRayAABBIntersect(const QoReal minCorner[3], const QoReal maxCorner[3], const QoReal origin[3],
                        const QoReal direction[3], QoReal outPoint[3], QoReal* outLength, FaceId* outFace);

/// Triangle list: the nearest triangle (any triangle when the result's anyHit is above 0) the
/// segment generator finds along the segment, working in the result's scratch list
/// (userTriangleList, needed). A remembered hit (result's model this model, index ≥ 0) is
/// tested first through the by-index generator and stays the answer unless a nearer triangle
/// is found. The index becomes the triangle's, -1 when nothing is hit.
int IxTriangleListLineSegment(QocModelID m, QoReal start[3], QoReal end[3], QocLineSegIntersectResult* result,
                              Bk::BkLineSegIntersectSub* filter);
/// The segment against one user triangle given in the model's local frame; sets the result's
/// index to the triangle's, and on a hit its position, normal and distance; 1 on a hit.
int IxModelTriangleLineSegment(QocModelID m, const QoReal start[3], const QoReal end[3], const QocUserTriangle* triangle,
                               QocLineSegIntersectResult* result);
/// The segment against triangle `index` of the buffer of the list the model holds; 0 when the
/// index lies outside the first min(triangleCount, triangleMaxCount) triangles.
int IxTriangleListTriangleLineSegment(QocModelID m, const QoReal start[3], const QoReal end[3], int index,
                                      QocLineSegIntersectResult* result);

/// Ray registrars: each stores its kind's first-hit function in the framework's ray table.
void QocPlaneLineSegmentRegisterInteraction();
void QocBoxLineSegmentRegisterInteraction();
void QocSphereLineSegmentRegisterInteraction();
void QocCylinderLineSegmentRegisterInteraction();
/// Stores IxTriangleListLineSegment for the triangle list; returns 1.
QoBool QocTriangleListLineSegmentRegisterInteraction();

#endif
