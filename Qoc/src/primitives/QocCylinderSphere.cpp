/*
 * Collides a cylinder (model 1) with a sphere (model 2) in the cylinder's own frame, axis along z.
 * The pair test brings the sphere's centre into that frame, the kernel picks the nearest feature
 * (end face, side or rim), and the pair test carries its separation, normal and point back to
 * world coordinates as one contact. The safe time instead sweeps boxes around both shapes.
 */
#include "QocCylinderSphere.h"

#include "QocBoxCapsulePairs.h"
#include "QocCylinder.h"
#include "QocCylinderPairs.h"
#include "QocSphere.h"
#include "math/lsVec3.h"
#include "primitives/QocPairSupport.h"

// The two early false returns write only outSep and outRadiusOfCurvature, so normal, position and
// dims may be read only after true. The normal points from the sphere toward the cylinder.
bool OverlapCylSphere(QoReal* outSep, QoReal outNormal[3], QoReal outPos[3], QoI16* outDims,
                      QoReal* outRadiusOfCurvature, QoReal eps, QoReal R, QoReal H, QoReal rs, const QoReal p[3])
{
    const lsVec3 c(p);
    const QoReal rho = sqrt(c[0] * c[0] + c[1] * c[1]);
    const QoReal dz = fabs(c[2]) - rs - H; // past the end face
    const QoReal dr = rho - R - rs;        // past the side
    *outRadiusOfCurvature = 0.0;
    if (dz > eps) {
        *outSep = dz;
        return false;
    }
    if (dr > dz && dr > eps) {
        *outSep = dr;
        return false;
    }
    const QoReal s = dr > dz ? dr : dz;
    lsVec3 n;
    bool touching;

    // Beyond both the radius and the end plane the nearest feature may be the rim circle.
    bool rim = false;
    // The larger of the two gaps understates the distance past a corner. With R = H = 1, rs = 0.5
    // and a centre at (1.3, 0, 1.4), dr = -0.2 and dz = -0.1, while the rim is 0.5 away and the
    // real gap is 0.
    if (s >= -rs && rho > R && fabs(c[2]) > H) {
        const lsVec3 q(R * c[0] / rho, R * c[1] / rho, c[2] > 0.0 ? H : -H);
        lsVec3 d = q - c;
        const QoReal L = d.norm();
        if (L > 0.0)
            d /= L;
        const QoReal e = L - rs;
        if (e > s) {
            rim = true;
            *outSep = e;
            n = d;
            *outDims = 0x0301;
            touching = e <= eps;
        }
    }
    if (!rim) {
        *outSep = s;
        if (dz >= dr) {
            n.set(0.0, 0.0, c[2] > 0.0 ? -1.0 : 1.0);
            *outDims = 0x0302;
            // A dz above eps has already returned, so no further test is needed here.
            touching = true;
        } else {
            // The side pushes towards the axis; a centre on the axis has no radial direction
            // of its own, so it takes x.
            if (rho > 0.0)
                n.set(-c[0] / rho, -c[1] / rho, 0.0);
            else
                n.set(-1.0, 0.0, 0.0);
            *outDims = 0x0303;
            *outRadiusOfCurvature = R;
            touching = -dr > eps;
        }
    }
    n.get(outNormal);
    (c + n * rs).get(outPos);
    return touching;
}

int QocCylinderSphereIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const lsReal tolerance = QocPairContactTolerance(p);
    QocGeometryID cyl = QocModelGetGeometry(p->model1);
    const lsReal rs = QocSphereGetRadius(QocModelGetGeometry(p->model2));
    const lsTransform& tA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    const lsVec3 c = tA.inverseTransform(lsTransformFrom(QocModelGetTransformPtr(p->model2)).t());
    qocpair::clearCounts(result);

    lsReal sep, curvature;
    lsVec3 n, pos;
    QoI16 dims;
    if (!OverlapCylSphere(&sep, n.ptr(), pos.ptr(), &dims, &curvature, tolerance, QocCylinderGetRadius(cyl),
                          QocCylinderGetHalfHeight(cyl), rs, c.ptr()))
        return 0;
    // Overlap is decided before room is asked for, so a request without room for contacts still
    // gets 1.
    if (QocPairContactRoom(p, result) == 0)
        return 1;
    // The kernel's point lies on the sphere; the separation along the normal carries it onto
    // the cylinder.
    const lsVec3 onCylinder = pos + n * sep;
    return qocpair::writeSingleContact(p, result, tA.transform(onCylinder), tA.transformWithoutTranslate(n), sep, dims,
                                       rs);
}

int QocCylinderSphereSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result)
{
    const QoReal rs = QocSphereGetRadius(QocModelGetGeometry(p->model2));
    QoReal cylinderBox[3], sphereBox[3] = {rs, rs, rs};
    qocpair::cylinderSafeTimeBox(QocModelGetGeometry(p->model1), cylinderBox);
    return QocBoxBoxSafeTimeExt(p, maxTime, cylinderBox, sphereBox, result);
}

QoBool QocCylinderSphereRegisterInteraction()
{
    return qocpair::registerPair(QocCylinderGetTypeId(), QocSphereGetTypeId(), QocCylinderSphereIntersect,
                                 QocCylinderSphereSafeTime);
}
