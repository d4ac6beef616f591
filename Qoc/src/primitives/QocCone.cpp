/*
 * Models a pointed cone standing along its local z axis, with the base disc at −m_lowerHeight and
 * the apex at m_upperHeight. The parameter setter derives both heights and the sine of the half
 * angle, and the support point query uses that sine to choose between apex and rim. The bounding
 * box comes from six such queries. Registration hands the callbacks to the geometry registry and
 * keeps the returned id, which is −1 until then.
 */
#include "QocCone.h"

#include "QoMessage.h"
#include "primitives/QocPrimitiveShared.h"

QoI16 gQocConeTypeId = -1;
const char* gQocConeTypeName = "Cone";

// The cast is unchecked, so g must be a cone record.
static QocCone* cone(QocGeometryID g) { return (QocCone*)g; }

QocGeometryID QocConeCreate(QoReal length, QoReal lowerRadius, QoReal upperRadius)
{
    QocGeometry* g = qocprim::createRecord(sizeof(QocCone), QocConeGetTypeId, QocConeRegisterType);
    // If no record was made, the parameters are skipped and null goes back to the caller.
    if (g)
        QocConeSetGeometricalParameters(g, length, lowerRadius, upperRadius);
    return g;
}

QocGeometryID QocConeCreatePointed(QoReal length, QoReal lowerRadius)
{
    return QocConeCreate(length, lowerRadius, 0.0);
}

void QocConeSetGeometricalParameters(QocGeometryID g, QoReal length, QoReal lowerRadius, QoReal upperRadius)
{
    QocCone* c = cone(g);
    c->m_upperHeight = (1.0 - QO_CONE_OFFSET) * length;
    c->m_lowerHeight = QO_CONE_OFFSET * length;
    c->m_lowerRadius = lowerRadius;
    c->m_upperRadius = upperRadius;
    // The sine is also the z component of the slanted side's outward unit normal. Lower radius 3
    // and length 4 give 3/5 = 0.6. A cone without length is a disc whose side faces straight up,
    // hence 1.
    c->m_sinAngle = length > 0.0 ? lowerRadius / qocprim::hypot2(lowerRadius, length) : 1.0;
}

QoReal QocConeGetLowerHeight(QocGeometryID g) { return cone(g)->m_lowerHeight; }
QoReal QocConeGetUpperHeight(QocGeometryID g) { return cone(g)->m_upperHeight; }
QoReal QocConeGetLowerRadius(QocGeometryID g) { return cone(g)->m_lowerRadius; }
QoReal QocConeGetLength(QocGeometryID g) { return cone(g)->m_upperHeight + cone(g)->m_lowerHeight; }
QoReal QocConeGetZOffset(QocGeometryID g) { return QO_CONE_OFFSET * QocConeGetLength(g); }

QoI16 QocConeGetTypeId() { return gQocConeTypeId; }

QoI16 QocConeRegisterType()
{
    gQocConeTypeId = QocGeometryRegisterType(kQocGeometryCone, gQocConeTypeName, QocConeDestroy, QocConeGetAABB,
                                             QocConeGetXYAABB, QocConeGetBSphere, QocConeMaximumPoint,
                                             QocConeGetMassProperties, QocConeGetPointInVolume);
    return gQocConeTypeId;
}

void QocConeDestroy(QocGeometryID g) { qocprim::destroyRecord(g); }

void QocConeUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6])
{
    for (int i = 0; i < 3; ++i)
        for (int side = 0; side < 2; ++side) {
            QoReal d[3] = {0.0, 0.0, 0.0};
            QoReal p[3];
            d[i] = side ? 1.0 : -1.0;
            QocConeMaximumPoint(g, tm, d, p);
            // Minimum and maximum alternate per axis: i = 1 with side = 1 fills bounds[3], the
            // largest y.
            bounds[2 * i + side] = p[i];
        }
}

void QocConeGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3], QoReal bounds[6])
{
    qocprim::aabbFromUpdate<QocConeUpdateAABB>(g, tm, minCorner, maxCorner, bounds);
}

void QocConeGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4])
{
    qocprim::xyAabbFromUpdate<QocConeUpdateAABB>(g, tm, bounds);
}

void QocConeGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius)
{
    // The centre on the axis equidistant from the apex (0, 0, uh) and the rim (lr, 0, −lh).
    const QocCone* c = cone(g);
    const QoReal uh = c->m_upperHeight, lh = c->m_lowerHeight, lr = c->m_lowerRadius;
    // Solves uh − z = sqrt(lr² + (z + lh)²). With uh = 3, lh = 1 and lr = 1, z = 7/8 = 0.875 and
    // the radius is 2.125, which is also the distance to the rim.
    const QoReal z = (uh * uh - lh * lh - lr * lr) / (2.0 * (uh + lh));
    centre[0] = centre[1] = 0.0;
    centre[2] = z;
    *radius = uh - z;
}

void QocConeMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3])
{
    // The apex wins over the rim exactly when the direction lies within the apex's normal
    // cone: d_z·L > ρ·r, i.e. d_z > sin of the half angle for a unit d.
    const QocCone* c = cone(g);
    const lsVec3 d = qocprim::localDirection(tm, direction);
    // Starts at the base centre, which stays the answer when the direction points down with no
    // sideways part.
    lsVec3 p(0.0, 0.0, -c->m_lowerHeight);
    if (d[2] > c->m_sinAngle) {
        p[2] = c->m_upperHeight;
    } else if (fabs(d[0]) >= 1e-14 || fabs(d[1]) >= 1e-14) {
        const QoReal rho = qocprim::hypot2(d[0], d[1]);
        const QoReal s = rho > 0.0 ? c->m_lowerRadius / rho : c->m_lowerRadius;
        p[0] = s * d[0];
        p[1] = s * d[1];
    }
    qocprim::placePoint(tm, p, point);
}

QoI16 QocConeGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    const QoReal r = cone(g)->m_lowerRadius, L = QocConeGetLength(g);
    // The centroidal moments of a solid cone for unit mass: 3/80·(4r² + L²) across the axis and
    // 3/10·r² about it. With r = 1 and L = 2 both are 0.3.
    const QoReal side = 0.0375 * (4.0 * r * r + L * L);
    return qocprim::writeMassProperties(relTM, inertia, volume, side, side, 0.3 * r * r, M_PI * r * r * L / 3.0);
}

QoBool QocConeGetPointInVolume(QocGeometryID, const QoMatrix4, const QoReal[3])
{
    QoWarning(0, "QocConeGetPointInVolume: Not implemented.\n");
    return 0;
}
