/*
 * Turns the outcome of an overlap test on one triangle into contacts in a result that successive
 * calls keep filling. LocalTriangle carries the triangle into the primitive's frame, a kernel
 * writes points to stack storage there, and append and addNormal store them once they are carried
 * back. The capsule instead combines several tests: the sphere kernel at both ends, vertices and
 * edges along the straight part, and the axis itself when those sides give nothing. The result's
 * contact array, count, capacity and normal must be set beforehand, because the calls append and
 * add to what is already there.
 */
#include "math/QocTriangleContacts.h"

#include <math.h>

#include "math/QocBoxTriangle.h"
#include "math/QocCylinderTriangle.h"
#include "mesh/IxTriangleMeshLineSegment.h"

namespace {

// Room the plane kernel's points need: three vertices and three edge crossings.
constexpr int kPlaneRoom = 6;

// The caller's triangle in a primitive's frame, owning its vertices.
struct LocalTriangle {
    // tri is given the addresses of these three vectors, so v must live as long as tri is used,
    // and a plain copy of the struct would leave tri tied to the source's vertices.
    lsVec3 v[3];
    CxTriangleNE tri;

    LocalTriangle(const CxTriangleNE& src, const lsTransform& frame, bool angles = true)
    {
        for (int k = 0; k < 3; ++k)
            v[k] = frame.inverseTransform(src.v(k));
        tri.SetVertices(&v[0], &v[1], &v[2]);
        tri.ComputeAll();
        // The cosines and sines can be taken over unchanged because a rigid move does not alter
        // the angles between neighbouring faces.
        if (angles)
            tri.SetEdgeAngles(src.mMateNormalCos, src.mMateNormalSin);
    }
};

bool resultFull(const QocIntersectResult* r)
{
    // A negative count is treated as full, so append never indexes in front of the array. With
    // contactMaxCount 4, counts 0 to 3 leave room and 4 does not.
    return r->contactCount < 0 || (uint64_t)r->contactCount >= r->contactMaxCount;
}

// Appends one contact while the result has room; the models and internal data are not touched.
QocContact* append(QocIntersectResult* r, const lsVec3& pos, const lsVec3& n, lsReal sep, QoI16 dims, int surface,
                   int element1)
{
    // The null return is the only sign of a full result; callers that go on to set further fields
    // must test it. indexElement2 is not written here.
    if (resultFull(r))
        return nullptr;
    QocContact* c = &r->contacts[r->contactCount++];
    pos.get(c->position);
    n.get(c->normal);
    c->separation = sep;
    c->dims = dims;
    c->surfaceIndex = (QoI16)surface;
    c->indexElement1 = element1;
    return c;
}

void addNormal(QocIntersectResult* r, const lsVec3& n)
{
    for (int k = 0; k < 3; ++k)
        r->normal[k] += n[k];
}

} // namespace

bool SphereCxTriangleNEIntersect(QocIntersectResult* result, const CxTriangleNE& tri, lsReal sphereRadius,
                                 const lsVec3& spherePos, lsReal eps)
{
    // The frame keeps the world's orientation and only moves the origin to the sphere's centre, so
    // the normal needs no rotation afterwards and the point only needs spherePos added.
    lsTransform at;
    at.setIdentity();
    at.setTranslation(spherePos);
    LocalTriangle local(tri, at);
    lsReal sep;
    lsVec3 n, pos;
    QoI16 dims;
    if (!OverlapSphereTri(sep, n, pos, dims, eps, sphereRadius, local.tri))
        return false;
    // Appending comes before addNormal so that a full result keeps its normal sum unchanged.
    if (!append(result, pos + spherePos, n, sep, dims, 1, tri.mIndex))
        return false;
    addNormal(result, n);
    return true;
}

bool BoxCxTriangleNEIntersect(QocIntersectResult* result, const CxTriangleNE& tri, const lsReal* boxRadii,
                              const lsTransform& boxTM, lsReal eps)
{
    LocalTriangle local(tri, boxTM);
    local.tri.SetIndex(tri.mIndex);
    QocTriKernelOutput o;
    if (!OverlapOBBTri(o.sep, o.n, o.pn, o.pEnd, o.sEnd, o.dims, eps, boxRadii, local.tri, o.tEnd,
                       kQocTriangleKernelRoom))
        return false;
    const lsVec3 nW = boxTM.transformWithoutTranslate(o.n);
    for (int i = 0; i < o.count(); ++i)
        if (!append(result, boxTM.transform(o.points[i]), nW, o.seps[i], o.dims, o.tags[i], tri.mIndex))
            break;
    // The normal is added and true returned even if the loop stopped early for lack of room: the
    // return value reports the overlap, not how many contacts were stored.
    addNormal(result, nW);
    return true;
}

bool CylinderCxTriangleNEIntersect(QocIntersectResult* result, const CxTriangleNE& tri, lsReal cylR, lsReal cylHH,
                                   const lsTransform& cylTM, lsReal eps, lsReal maxEdgeCosForEdgeContact,
                                   int cullContactAtFlatEdge)
{
    LocalTriangle local(tri, cylTM);
    QocTriKernelOutput o;
    if (!OverlapCylTri(o.sep, o.n, o.pn, o.pEnd, o.dims, eps, cylR, cylHH, local.tri, maxEdgeCosForEdgeContact,
                       cullContactAtFlatEdge, o.sEnd, o.tEnd, kQocTriangleKernelRoom))
        return false;
    const lsVec3 nW = cylTM.transformWithoutTranslate(o.n);
    for (int i = 0; i < o.count(); ++i)
        if (!append(result, cylTM.transform(o.points[i]), nW, o.seps[i], o.dims, QocSwitchSurfaceIndex(o.tags[i]),
                    tri.mIndex))
            break;
    addNormal(result, nW);
    return true;
}

bool PlaneCxTriangleNEIntersect(QocIntersectResult* result, const CxTriangleNE& tri, const lsTransform& planeTM,
                                lsReal eps)
{
    // The edge angles are not copied for the plane, unlike for the other primitives.
    LocalTriangle local(tri, planeTM, false);
    lsVec3 points[kPlaneRoom];
    int tags[kPlaneRoom];
    // p starts at the array's beginning and is moved forward by the kernel, so p - points is the
    // number of points written: 2 after two points, 0 if none.
    lsVec3* p = points;
    int* t = tags;
    lsReal sep;
    lsVec3 n;
    QoI16 dims;
    if (!OverlapPlaneTri(sep, n, p, dims, eps, local.tri, t))
        return false;
    const lsVec3 nW = planeTM.transformWithoutTranslate(n);
    for (int i = 0; i < (int)(p - points); ++i)
        if (!append(result, planeTM.transform(points[i]), nW, sep, dims, QocSwitchSurfaceIndex(tags[i]), tri.mIndex))
            break;
    addNormal(result, nW);
    return p != points;
}

bool CapsuleCxTriangleNEIntersect(QocIntersectResult* result, const CxTriangleNE& tri, lsReal capR, lsReal capHH,
                                  const lsTransform& capTM, lsReal eps, lsReal)
{
    // Row 2 of the transform is the capsule's axis in the caller's frame, so both end centres are
    // already in that frame; caps[0] is the +z end.
    const lsVec3 z = capTM.axis(2), t = capTM.t();
    const lsVec3 caps[2] = {t + z * capHH, t - z * capHH};
    const int start = result->contactCount;

    // The end spheres, against the triangle moved by −cap (edges, normal and angles kept).
    int ends = 0;
    {
        lsVec3 v[3];
        CxTriangleNE moved;
        // The vertices are still unset here; only their addresses are handed over. Each pass of
        // the loop fills v and must then call ComputeEdges before the kernel runs.
        moved.SetVertices(&v[0], &v[1], &v[2]);
        moved.mNormal = tri.mNormal;
        moved.SetEdgeAngles(tri.mMateNormalCos, tri.mMateNormalSin);
        for (int e = 0; e < 2; ++e) {
            for (int k = 0; k < 3; ++k)
                v[k] = tri.v(k) - caps[e];
            moved.ComputeEdges();
            lsReal sep;
            lsVec3 n, pos;
            QoI16 dims;
            // A sphere contact is dropped unless its normal points to the side the triangle's
            // normal faces, so the ends are not pushed out through the back.
            if (!OverlapSphereTri(sep, n, pos, dims, eps, capR, moved) || !(n.dot(tri.mNormal) > 0.0))
                continue;
            QocContact* c = append(result, caps[e] + pos, n, sep, dims, 0, e == 0 ? -1 : 1);
            if (!c)
                continue;
            c->indexElement2 = tri.mIndex;
            // Only contacts really stored are counted, so a result that fills up here does not
            // take the early return below.
            ++ends;
        }
    }
    if (ends == 2)
        return true;

    // The straight part, in the capsule's frame.
    LocalTriangle local(tri, capTM);
    const lsVec3& n = local.tri.mNormal;
    // Taken after the end spheres, so that a contact at one end does not suppress the axis test
    // further down.
    const int beforeSides = result->contactCount;
    for (int k = 0; k < 3; ++k) {
        const lsVec3& V = local.v[k];
        // Only vertices strictly between the end centres count for the straight part; beyond them
        // the end spheres are responsible.
        if (!(fabs(V[2]) < capHH))
            continue;
        // Points from the vertex straight to the axis. For V = (0.3, 0, 0) and capR = 0.5, rho is
        // 0.3, sep is -0.2 and the contact normal is (-1, 0, 0). A vertex exactly on the axis has
        // no such direction, which is why rho > 0 is required before dividing.
        const lsVec3 radial(-V[0], -V[1], 0.0);
        const lsReal rho = radial.norm();
        const lsReal sep = rho - capR;
        if (!(sep < 0.0 && rho > 0.0) || !(n.dot(radial / rho) > 0.0))
            continue;
        QocContact* c = append(result, tri.v(k), capTM.transformWithoutTranslate(radial / rho), sep, 0x0000, 1, 0);
        if (c)
            c->indexElement2 = tri.mIndex;
    }
    for (int k = 0; k < 3; ++k) {
        if (!(tri.mMateNormalCos[k] == -2.0 || tri.mMateNormalSin[k] > 0.0))
            continue;
        // Lies in the triangle's plane at right angles to the edge; an edge of zero length gives
        // zero and is skipped before the division.
        lsVec3 nn = n.cross(local.tri.mEdge[k]);
        const lsReal len = nn.norm();
        if (!(len > 0.0))
            continue;
        nn = nn / len;
        if (result->contactCount < 0)
            break;
        // The edge kernel gets a pointer into the result's own array instead of going through
        // append, so the negative count is excluded first and the capacity is clamped to what an
        // int can hold.
        QocContact* cursor = result->contacts + result->contactCount;
        int count = result->contactCount;
        const int room = result->contactMaxCount > (uint64_t)INT32_MAX ? INT32_MAX : (int)result->contactMaxCount;
        if (overlapEdgeCylZ(local.v[k], local.v[(k + 1) % 3], nn, capHH, capR, &capTM, &cursor, room, count, &n)) {
            // The old contactCount still names the slot where the cursor started, so the index has
            // to be stored before the count is updated.
            result->contacts[result->contactCount].indexElement2 = tri.mIndex;
            result->contactCount = count;
        }
    }
    // No side contact was added, yet the axis may still pass through the triangle's interior, as
    // with a large triangle whose vertices and edges lie far from the capsule. The segment between
    // the end centres is tested, and a hit is given depth capR along the triangle's normal.
    if (result->contactCount == beforeSides) {
        const lsVec3 o(0.0, 0.0, -capHH), e(0.0, 0.0, capHH), seg(0.0, 0.0, 2.0 * capHH);
        const lsReal segLen = 2.0 * capHH;
        lsReal tHit = 1.0, dist;
        lsVec3 hit;
        if (IxTriangleLineSegment(local.v[0], local.v[1], local.v[2], n, o.ptr(), e.ptr(), seg, segLen, &tHit, &hit,
                                  &dist)) {
            QocContact* c =
                append(result, capTM.transform(hit), capTM.transformWithoutTranslate(n), -capR, 0x0000, -1, 0);
            if (c)
                c->indexElement2 = tri.mIndex;
        }
    }
    if (result->contactCount == start)
        return false;
    // The sum receives the triangle's own normal, whatever directions the individual contacts
    // have; with no contact added, the return above leaves it unchanged.
    addNormal(result, capTM.transformWithoutTranslate(n));
    return true;
}
