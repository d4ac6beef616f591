#include "QocBoxCapsulePairs.h"

#include <float.h>

#include "QocBox.h"
#include "QocPlane.h"
#include "QocSphere.h"
#include "math/QocSegmentClip.h"
#include "primitives/QocBoxCapsuleKernels.h"
#include "primitives/QocPairSupport.h"

// Room for the box-plane candidates (the generator emits at most 16) and contacts.
enum { kBoxPlanePoints = 24 };

static const lsReal kPerpendicular = 0.0001;

void BoxPlaneIntersect(lsVec3*& outList, const lsTransform& tAB, const lsReal* r)
{
    const lsVec3 d0 = tAB.axis(0) * r[0], d1 = tAB.axis(1) * r[1], d2 = tAB.axis(2) * r[2];
    const lsVec3 t = tAB.t();
    const lsReal inv0 = d0.z() != 0.0 ? 1.0 / d0.z() : DBL_MAX;
    const lsReal inv1 = d1.z() != 0.0 ? 1.0 / d1.z() : DBL_MAX;
    const lsReal inv2 = d2.z() != 0.0 ? 1.0 / d2.z() : DBL_MAX;
    // The edges along the first two axes give only their crossings; each vertex below the
    // plane comes once, with the edge along the third axis that ends at it.
    AddPlaneBoxClippedPoints(outList, t + d1 + d2, d0, inv0, 0.0);
    AddPlaneBoxClippedPoints(outList, t + d1 - d2, d0, inv0, 0.0);
    AddPlaneBoxClippedPoints(outList, t - d1 - d2, d0, inv0, 0.0);
    AddPlaneBoxClippedPoints(outList, t - d1 + d2, d0, inv0, 0.0);
    AddPlaneBoxClippedPoints(outList, t + d2 + d0, d1, inv1, 0.0);
    AddPlaneBoxClippedPoints(outList, t + d2 - d0, d1, inv1, 0.0);
    AddPlaneBoxClippedPoints(outList, t - d2 - d0, d1, inv1, 0.0);
    AddPlaneBoxClippedPoints(outList, t - d2 + d0, d1, inv1, 0.0);
    AddPlaneBoxSegmentPoints(outList, t + d0 + d1, d2, inv2, 0.0);
    AddPlaneBoxSegmentPoints(outList, t + d0 - d1, d2, inv2, 0.0);
    AddPlaneBoxSegmentPoints(outList, t - d0 - d1, d2, inv2, 0.0);
    AddPlaneBoxSegmentPoints(outList, t - d0 + d1, d2, inv2, 0.0);
}

bool OverlapOBBPlane(lsReal& outSep, lsVec3*& outPos, QoI16& outDims, const lsReal& inEps, const lsReal* r,
                     const lsTransform& inT12)
{
    outSep = inT12.m[3][2] - (r[0] * fabs(inT12.m[0][2]) + r[1] * fabs(inT12.m[1][2]) + r[2] * fabs(inT12.m[2][2]));
    int parallel = 0;
    for (int i = 0; i < 3; ++i)
        parallel += fabs(inT12.m[i][2]) < kPerpendicular;
    outDims = (QoI16)(0x0200 + parallel);
    if (!(outSep <= inEps) || !qocpair::allFinite(inT12, r, 3))
        return false;
    lsVec3* const first = outPos;
    BoxPlaneIntersect(outPos, inT12, r);
    return outPos != first;
}

lsTransform qocpair::placeInPlane(const QocModelPair* p, QoMatrix4Ptr& planeTM)
{
    planeTM = QocModelGetTransformPtr(p->model2);
    const lsTransform& tm1 = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    if (!planeTM)
        return tm1;
    lsTransform t;
    t.thisIsFirstThenInverseSecond(tm1, lsTransformFrom(planeTM));
    return t;
}

// The eight corners of the box placed by tAB, those along −axis 2 first.
static void BoxCorners(lsVec3*& outList, const lsTransform& tAB, const lsReal* r)
{
    const lsVec3 d0 = tAB.axis(0) * r[0], d1 = tAB.axis(1) * r[1], d2 = tAB.axis(2) * r[2];
    for (int k = 0; k < 8; ++k)
        *outList++ = tAB.t() + (k & 1 ? d0 : -d0) + (k & 2 ? d1 : -d1) + (k & 4 ? d2 : -d2);
}

int QocBoxPlaneIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const lsReal eps = QocPairContactTolerance(p);
    const lsReal* r = QocBoxGetRadii(QocModelGetGeometry(p->model1));
    QoMatrix4Ptr planeTM;
    const lsTransform tBA = qocpair::placeInPlane(p, planeTM);
    qocpair::clearCounts(result);

    lsVec3 footprint[kBoxPlanePoints];
    lsVec3* end = footprint;
    lsReal sep;
    QoI16 dims;
    const bool reaches = OverlapOBBPlane(sep, end, dims, eps, r, tBA);
    // A box whose lowest corner lies within the floor of the plane only touches it, at every
    // corner within the floor of the lowest, whichever side of the plane each came out on: the
    // corners of a face resting on the plane are then all contacts, rather than only those
    // that noise put deeper than the others.
    const lsReal floor = qocpair::kPlaneNoiseFloor * fmax(r[0], fmax(r[1], r[2]));
    const bool touching = sep <= eps && fabs(sep) <= floor && qocpair::allFinite(tBA, r, 3);
    if (!reaches && !touching)
        return 0;
    if (QocPairContactRoom(p, result) == 0)
        return 1;
    if (touching) {
        end = footprint;
        BoxCorners(end, tBA, r);
    }

    // The submerged vertices, each with its own depth.
    QocContact buffer[kBoxPlanePoints];
    return qocpair::planeContacts(result, planeTM, footprint, end, sep, dims, buffer, kBoxPlanePoints, floor);
}

int qocpair::planeContacts(QocIntersectResult* result, QoMatrix4Ptr planeTM, const lsVec3* first, const lsVec3* end,
                           lsReal sep, QoI16 dims, QocContact* buffer, int room, lsReal floor)
{
    const lsVec3 normal = planeTM ? lsTransformFrom(planeTM).axis(2) : lsVec3(0.0, 0.0, 1.0);
    normal.get(result->normal);
    // Crossings (on the plane) and points within one hundredth of the deepest penetration are
    // left out, unless the shape only touches the plane, its lowest point within the floor of
    // it: its points within the floor of the lowest then are its contacts, so that a body set
    // onto the plane is held from the first step.
    const bool touching = fabs(sep) <= floor;
    int count = 0;
    for (const lsVec3* v = first; v != end && count < room; ++v) {
        if (!(v->z() < 0.01 * sep) && !(touching && v->z() <= sep + floor))
            continue;
        const lsVec3 position = planeTM ? lsTransformFrom(planeTM).transform(*v) : *v;
        writeContact(&buffer[count++], position, normal, v->z(), dims, 0, 0, 0);
    }
    count = count > 0 ? QocContactSimplify(result->normal, buffer, count, result) : 0;
    result->contactCount = count;
    return count > 0;
}

int QocBoxPlaneSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result)
{
    result->pair = p;
    result->time = maxTime;
    QocModelID box = p->model1, plane = p->model2;
    QoReal n[3], minusN[3], q[3];
    QocPlaneGetNormal(QocModelGetGeometry(plane), QocModelGetTransformPtr(plane), n);
    for (int i = 0; i < 3; ++i)
        minusN[i] = -n[i];
    QocBoxMaximumPoint(QocModelGetGeometry(box), QocModelGetTransformPtr(box), minusN, q);
    const QoReal h = QocPlaneGetDistanceToPoint(QocModelGetGeometry(plane), QocModelGetTransformPtr(plane), q);
    if (h < 0.0) {
        result->time = 0.0;
        return 1;
    }
    // Rotation is left out: the deepest point is the one at the start of the step.
    const lsVec3 relative = lsVec3(QocModelGetLinearVelocityPtr(box)) - lsVec3(QocModelGetLinearVelocityPtr(plane));
    const QoReal s = -relative.dot(lsVec3(n));
    if (!(s > 0.0))
        return 0;
    result->time = h / s;
    return result->time > maxTime ? 0 : 1;
}

int OverlapOBBSphere(lsReal& outSep, lsVec3& outN, lsVec3& outPos, QoI16& outDims, const lsReal& inEps, const lsReal* r,
                     lsReal rho, const lsVec3& c)
{
    const lsReal eps = inEps;
    lsVec3 w(0.0, 0.0, 0.0);
    int outsides = 0;
    for (int k = 0; k < 3; ++k) {
        if (c[k] > r[k]) {
            w[k] = r[k] - c[k];
            ++outsides;
        } else if (c[k] < -r[k]) {
            w[k] = -r[k] - c[k];
            ++outsides;
        }
    }
    const lsReal d2 = w.square_norm();
    const lsReal reach = rho + eps;
    // Written so that a non-finite centre is no contact.
    if (!(d2 <= reach * reach))
        return 0;
    if (d2 > eps * eps) {
        outDims = (QoI16)(0x0300 + (3 - outsides));
        const lsReal d = sqrt(d2);
        outN = w / d;
        outSep = d - rho;
        outPos = c + outN * d;
        return 1;
    }
    // The centre inside, or within ε of the box: the face of least penetration, the earlier
    // candidate winning ties (axis 0 before 1 before 2, the −1 normal before the +1).
    lsReal least = DBL_MAX;
    int axis = 0;
    lsReal sign = -1.0;
    for (int k = 0; k < 3; ++k) {
        const lsReal minus = r[k] - c[k] + rho, plus = c[k] + r[k] + rho;
        if (minus < least) {
            least = minus;
            axis = k;
            sign = -1.0;
        }
        if (plus < least) {
            least = plus;
            axis = k;
            sign = 1.0;
        }
    }
    outSep = -least;
    outN.setZero();
    outN[axis] = sign;
    outPos = c;
    outPos[axis] = -sign * r[axis];
    outDims = 0x0302;
    return 1;
}

void qocpair::writeSingleGroup(const QocModelPair* p, QocIntersectResult* result, const lsVec3& normal, lsReal rho)
{
    const QocRequest* request = p->request;
    if (!request || request->groupMaxCount < 1)
        return;
    result->groupCount = 1;
    QocIntersectGroupResult& g = result->groupResult[0];
    g.contactCount = 1;
    normal.get(g.normal);
    g.surface = request->computeGroupContactSurface ? M_PI * rho * rho : 1.0;
}

int qocpair::writeSingleContact(const QocModelPair* p, QocIntersectResult* result, const lsVec3& position,
                                const lsVec3& normal, lsReal separation, QoI16 dims, lsReal rho)
{
    writeContact(&result->contacts[0], position, normal, separation, dims, 0, 0, 0);
    normal.get(result->normal);
    result->contactCount = 1;
    writeSingleGroup(p, result, normal, rho);
    return 1;
}

int QocBoxSphereIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const lsReal eps = QocPairContactTolerance(p);
    const lsReal* r = QocBoxGetRadii(QocModelGetGeometry(p->model1));
    const lsReal rho = QocSphereGetRadius(QocModelGetGeometry(p->model2));
    const lsTransform& tA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    const lsVec3 c = tA.inverseTransform(lsTransformFrom(QocModelGetTransformPtr(p->model2)).t());
    qocpair::clearCounts(result);

    lsReal sep;
    lsVec3 n, pos;
    QoI16 dims;
    if (!OverlapOBBSphere(sep, n, pos, dims, eps, r, rho, c))
        return 0;
    if (QocPairContactRoom(p, result) == 0)
        return 1;

    const lsVec3 worldN = tA.transformWithoutTranslate(n);
    worldN.get(result->normal);
    qocpair::writeContact(&result->contacts[0], tA.transform(pos), worldN, sep, dims, 0, 0, 0);
    result->contactCount = 1;
    // The group normal stays in the box's frame.
    qocpair::writeSingleGroup(p, result, n, rho);
    return 1;
}

int QocBoxSphereSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result)
{
    const QoReal rho = QocSphereGetRadius(QocModelGetGeometry(p->model2));
    QoReal ext[3] = {rho, rho, rho};
    return QocBoxBoxSafeTimeExt(p, maxTime, QocBoxGetRadii(QocModelGetGeometry(p->model1)), ext, result);
}

QoBool QocBoxPlaneRegisterInteraction()
{
    return qocpair::registerPair(QocBoxGetTypeId(), QocPlaneGetTypeId(), QocBoxPlaneIntersect, QocBoxPlaneSafeTime);
}

QoBool QocBoxSphereRegisterInteraction()
{
    return qocpair::registerPair(QocBoxGetTypeId(), QocSphereGetTypeId(), QocBoxSphereIntersect, QocBoxSphereSafeTime);
}
