#ifndef QOC_CONE_PAIRS_H
#define QOC_CONE_PAIRS_H

#include "QocExport.h"
QOC_API_BEGIN

/// The cone's pair functions and its ray. The cone is treated as pointed: its base disc of
/// radius r lies at z = −l and its apex at z = u of its frame (the upper radius is not read).
/// The other shape (model 2) separates by moving along the reversed normal. The pairs write
/// position, normal and separation only.

#include "QoTypes.h"
#include "QocContact.h"
#include "QocLineSegIntersect.h"
#include "QocModelPair.h"

namespace Bk {
class BkLineSegIntersectSub;
}

/// Cone (model 1) against sphere: at most one contact, at the apex, the base, the base rim or
/// the slanted surface. Returns 1 when they touch.
int QocConeSphereIntersect(QocModelPair* pair, QocIntersectResult* result);
/// Cone against plane: the cone's deepest feature toward the plane (three base-rim points, a
/// rim point and the apex, or one point), all with the first support point's height.
int QocConePlaneIntersect(QocModelPair* pair, QocIntersectResult* result);
/// Touch tests of the cone against a box, a cone and a cylinder: 1 when the shapes overlap,
/// no contact written.
int QocConeBoxIntersect(QocModelPair* pair, QocIntersectResult* result);
int QocConeConeIntersect(QocModelPair* pair, QocIntersectResult* result);
int QocConeCylinderIntersect(QocModelPair* pair, QocIntersectResult* result);

/// The cone's support feature placed by tm along the unit world direction dir: 0 one point
/// (apex or a rim point), 1 a slanted line (a rim point, then the apex), 2 the base face (its
/// centre); tol decides how nearly parallel a feature must be.
int QocConeExtendedSupportFn(QocGeometryID cone, const QoMatrix4 tm, const QoReal dir[3], QoReal points[2][3],
                             QoReal tol);
/// The pointed cone's radius at height z of its frame: 1 with R for −l ≤ z ≤ u, else 0.
int QocConeRadiusAtZ(QocGeometryID cone, QoReal z, QoReal* R);
/// The parameter of the projection of c onto the line a → b in the (radius, height) half plane.
QoReal LineSegToPoint(QoReal ar, QoReal az, QoReal br, QoReal bz, QoReal cr, QoReal cz);

/// The first point where the segment inOrig → inDest meets the cone's slanted surface or base
/// disc: 1 with position, distance and the outward surface normal in info, else 0.
int IxConeLineSegment(QocModelID model, QoReal inOrig[3], QoReal inDest[3], QocLineSegIntersectResult* info,
                      Bk::BkLineSegIntersectSub* sub);

/// Registrations, each returning 1 (the ray's none).
QoBool QocConePlaneRegisterInteraction();
QoBool QocConeSphereRegisterInteraction();
QoBool QocConeBoxRegisterInteraction();
QoBool QocConeConeRegisterInteraction();
void QocConeLineSegmentRegisterInteraction();
QoBool QocConeCylinderRegisterInteraction();

QOC_API_END

#endif
