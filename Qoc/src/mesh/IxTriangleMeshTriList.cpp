// The mesh against a triangle list: each user triangle near the mesh, brought into the mesh's
// frame, descends the mesh's tree; at the leaves the two triangles are intersected exactly and
// each intersection segment gives two contacts with a normal chosen from the two faces and
// checked against their neighbours, its depth measured along that normal. The culling keeps 12.

#include "mesh/IxTriangleMeshTriList.h"

#include "QocInteractions.h"
#include "QocTriangleList.h"
#include "QocTriangleMesh.h"
#include "frame/QocPairRules.h"
#include "mesh/CxSODistTriTri.h"
#include "mesh/IxTriangleMeshPrimitives.h"
#include "mesh/TriTriIsctTest.h"
#include "primitives/QocPairSupport.h"
#include "primitives/QocPrimitiveShared.h"

#include <math.h>

namespace {

// The slack a candidate normal may tilt past the neighbour's, in sine, and the cosine of an
// edge without neighbour.
const lsReal kTiltSlack = 0.4;
const lsReal kOpenEdgeCos = -2.0;
// Contacts the culling may hold, and the room declared to the triangle-triangle test.
const int kCullCap = 30;
const int kTriTriRoom = 6;

bool finite3(const lsVec3& v) { return isfinite(v[0]) && isfinite(v[1]) && isfinite(v[2]); }

// With the 12 that IxMeshCullInfo asks for, this gives min(12, 30) = 12.
int cullLimit(const CullInfo* cull) { return cull->numContactsReq < kCullCap ? cull->numContactsReq : kCullCap; }

// Writes a contact at the result's next slot and lets the culling admit it.
void addContact(QocIntersectResult* result, CullInfo* cull, const lsVec3& position, const lsVec3& n, lsReal sep,
                int meshIndex, int foreignIndex)
{
    // The slot at contactCount lies past the counted contacts, so hasRoom must hold before this
    // write. The count rises only if CullContacts admits the contact; a contact close to an
    // existing one is merged into it instead.
    qocpair::writeContact(&result->contacts[result->contactCount], position, n, sep, 0, -1, meshIndex, foreignIndex);
    CullContacts(result, cull, cullLimit(cull));
}

bool hasRoom(const QocIntersectResult* result) { return (uint64_t)result->contactCount < result->contactMaxCount; }

// Twice the area as ((N × e0)·e1).
lsReal doubleArea(const CxTriangleNE& t) { return t.mNormal.cross(t.mEdge[0]).dot(t.mEdge[1]); }

// The normal of a crossing of the two triangles by the test's code: the foreign face's for a
// mesh triangle cutting through it (code 2), the mesh face's reversed for the opposite (3), and
// otherwise the larger triangle's first; each validated on the other triangle's neighbours.
bool chooseNormal(unsigned code, CxTriangleNE& mesh, CxTriangleNE& foreign, lsVec3& n)
{
    // The contact normal points from the foreign triangle toward the mesh, which leaves Nf and -Nm
    // as candidates. Each is tested reversed on the mesh side and unreversed on the foreign side,
    // so that it can be compared with that triangle's own outward normal.
    const lsVec3 Nf = foreign.mNormal, minusNm = -mesh.mNormal;
    const bool foreignOk = code != 3 && ValidateNormalForAdjacentTriangle(&mesh, -Nf);
    if (code == 2) {
        n = Nf;
        return foreignOk;
    }
    const bool meshOk = code != 2 && ValidateNormalForAdjacentTriangle(&foreign, minusNm);
    if (code == 3) {
        n = minusNm;
        return meshOk;
    }
    // Equal areas count as foreign first. If the preferred face's normal is refused, the other is
    // tried; if both are, the pair gives no contact.
    const bool meshFirst = 0.5 * doubleArea(mesh) > 0.5 * doubleArea(foreign);
    if (meshFirst ? meshOk : foreignOk) {
        n = meshFirst ? minusNm : Nf;
        return true;
    }
    if (meshFirst ? foreignOk : meshOk) {
        n = meshFirst ? Nf : minusNm;
        return true;
    }
    return false;
}

// The contacts of one leaf triangle against the foreign triangle.
void leafContacts(QocIntersectResult* result, CxTriangleNE& foreign, const CxTriangleMesh* mesh, int t, CullInfo* cull)
{
    IxLeafTriangle leaf;
    IxLoadLeafTriangle(leaf, mesh, t, nullptr, true);
    CxTriangleNE& m = leaf.tri;
    lsVec3 pts[kTriTriIsectMaxPts];
    int k = 0;
    const unsigned code =
        TriTriIsect(m.v(0).v, m.v(1).v, m.v(2).v, foreign.v(0).v, foreign.v(1).v, foreign.v(2).v, pts, kTriTriRoom, k);
    if (code == 0)
        return;
    // Without a plain two-point segment there is no depth to measure along a normal, so each point
    // becomes a touching contact of separation 0 on the foreign face's normal.
    if (k != 2) {
        for (int i = 0; i < k; ++i)
            if (hasRoom(result))
                addContact(result, cull, pts[i], foreign.mNormal, 0.0, m.mIndex, foreign.mIndex);
        return;
    }
    lsVec3 n;
    if (!chooseNormal(code, m, foreign, n))
        return;
    CxSODistTriTri depth(m.mVertex[0], m.mVertex[1], m.mVertex[2], foreign.mVertex[0], foreign.mVertex[1],
                         foreign.mVertex[2], &m.mNormal, &foreign.mNormal, &n);
    depth.process();
    // A positive distance is clamped: 0.02 becomes 0, while -0.03 stays -0.03. Both ends of the
    // segment share this one depth.
    const lsReal sep = depth.dist <= 0.0 ? depth.dist : 0.0;
    for (int i = 0; i < 2; ++i) {
        // Checked again for the second point, since the first may have filled the buffer.
        if (!hasRoom(result))
            return;
        addContact(result, cull, pts[i], n, sep, m.mIndex, foreign.mIndex);
    }
}

} // namespace

bool ValidateNormalAgainstEdges(const lsVec3& N, const lsVec3* edge, const lsVec3& edgeCos, const lsVec3& edgeSin,
                                const lsVec3& n)
{
    // For unit N and n, the part of this vector along an edge is the signed sine of n's tilt about
    // that edge.
    const lsVec3 tilt = N.cross(n);
    for (int k = 0; k < 3; ++k) {
        // No real cosine reaches -2, so the exact comparison cannot skip an edge that has a
        // neighbour.
        if (edgeCos[k] == kOpenEdgeCos)
            continue;
        // A coplanar neighbour, sine 0, gives the limit 0.4, a tilt of about 24 degrees. A sine of
        // 0.7 gives 1.1, which unit normals never reach, so that edge refuses nothing.
        if (tilt.dot(edge[k].normalized()) >= kTiltSlack + edgeSin[k])
            return false;
    }
    return true;
}

bool ValidateNormalForAdjacentTriangle(CxTriangleNE* triangle, const lsVec3& n)
{
    return ValidateNormalAgainstEdges(triangle->mNormal, triangle->mEdge, triangle->mMateNormalCos,
                                      triangle->mMateNormalSin, n);
}

int OBBTriDisjoint(const lsReal& eps, const lsVec3& e, const CxTriangleNE& tri)
{
    // The product axes square the tolerance, which would lose a negative sign, so they use it
    // clamped at 0; the normal and box axes take eps as given.
    const lsReal epsP = eps > 0.0 ? eps : 0.0;
    const lsVec3& N = tri.mNormal;
    const lsVec3 p[3] = {tri.v(0), tri.v(1), tri.v(2)};
    const lsReal d = N.dot(p[0]);
    // Half the box's extent along N. With N = (0, 0, 1), e[2] = 1 and the plane at d = 1.3, the
    // gap is 0.3, which separates for eps = 0.1. N must be of unit length for this to be a
    // distance.
    const lsReal r = fabs(N[0]) * e[0] + fabs(N[1]) * e[1] + fabs(N[2]) * e[2];
    if (fabs(d) - r > eps)
        return 1;
    for (int a = 0; a < 3; ++a) {
        const lsReal lo = fmin(p[0][a], fmin(p[1][a], p[2][a])), hi = fmax(p[0][a], fmax(p[1][a], p[2][a]));
        // Distance of the interval centres less both half widths: a triangle from 2 to 4 against e
        // = 1 gives 3 - (1 + 1) = 1.
        if (fabs(0.5 * (hi + lo)) - (0.5 * (hi - lo) + e[a]) > eps)
            return 1;
    }
    for (int j = 0; j < 3; ++j) {
        const lsVec3& Ej = tri.mEdge[j];
        const lsVec3& Enext = tri.mEdge[(j + 1) % 3];
        for (int u = 0; u < 3; ++u) {
            lsVec3 axis(0.0, 0.0, 0.0);
            axis[u] = 1.0;
            const lsVec3 a = axis.cross(Ej);
            const lsReal a2 = a.square_norm();
            // A nearly zero product has no usable direction, and at epsP = 0 this also keeps the
            // division below from a zero length. Skipping an axis can only miss a separation, so
            // the descent goes on needlessly but loses no contact.
            if (a2 <= epsP * epsP)
                continue;
            // The axis is perpendicular to edge j, so both its ends project to q, and the third
            // vertex, one edge further, to q + w. For q = 2 and w = 3 the interval is centre 3.5,
            // half width 1.5. This relies on mEdge[j] running from vertex j to the next.
            const lsReal q = a.dot(p[j]), w = a.dot(Enext);
            const lsReal mid = q + 0.5 * w, half = 0.5 * fabs(w);
            const lsReal rb = fabs(a[0]) * e[0] + fabs(a[1]) * e[1] + fabs(a[2]) * e[2];
            // The axis is not normalised, so the gap is divided by its length before it meets the
            // tolerance.
            if ((fabs(mid) - (rb + half)) / sqrt(a2) > epsP)
                return 1;
        }
    }
    return 0;
}

void TransformCxTriangle(const CxTriangleNE* src, CxTriangleNE* dst, const BVTransform* frame)
{
    for (int k = 0; k < 3; ++k) {
        const BVVec3 q = frame->inverseTransform(BVVec3(src->v(k)));
        // The vertex pointers are to const, hence the cast; dst must already point at writable
        // storage, as the caller arranges with SetVertices.
        const_cast<lsVec3*>(dst->mVertex[k])->set(q[0], q[1], q[2]);
    }
    dst->ComputeEdges();
    dst->mNormal = frame->inverseTransformWithoutTranslate(BVVec3(src->mNormal)).ls();
    dst->SetEdgeAngles(src->mMateNormalCos, src->mMateNormalSin);
}

void IxBVNodeTriangle(QocIntersectResult* result, CxTriangleNE* tri, const CxTriangleMesh* mesh, const BVNode* node,
                      lsReal tolerance, CullInfo* cull)
{
    lsVec3 q[3];
    CxTriangleNE inBox;
    inBox.SetVertices(&q[0], &q[1], &q[2]);
    // Each node starts again from tri in the mesh's frame, so the box frames are all relative to
    // the mesh, not to the parent, and rounding does not build up with depth.
    TransformCxTriangle(tri, &inBox, &node->mOBB.mTm);
    if (OBBTriDisjoint(tolerance, node->getBoxExt(), inBox))
        return;
    if (!node->isLeaf()) {
        // Both children are visited even once the buffer is full; the leaves then add nothing.
        IxBVNodeTriangle(result, tri, mesh, node->mLeftNode, tolerance, cull);
        IxBVNodeTriangle(result, tri, mesh, node->mRightNode, tolerance, cull);
        return;
    }
    leafContacts(result, *tri, mesh, node->mTriId, cull);
}

CullInfo IxMeshCullInfo(const CxTriangleMesh* mesh)
{
    CullInfo cull;
    cull.numContactsReq = 12;
    // Squared because CullContacts compares squared distances.
    cull.cullDistanceSquare = mesh->m_cullingDistanceThreshold * mesh->m_cullingDistanceThreshold;
    cull.cullCosAngle = mesh->m_cullingAngleThreshold;
    return cull;
}

IxTouchBuffer::IxTouchBuffer(QocIntersectResult* r, bool lend)
    : result(r), callerContacts(r->contacts), callerMaxCount(r->contactMaxCount)
{
    // The lent buffer is a member, so the result points into this object until the destructor
    // runs; the count is not restored and is the caller's to clear.
    if (lend && r->contactMaxCount == 0) {
        r->contacts = one;
        r->contactMaxCount = 1;
    }
}

IxTouchBuffer::~IxTouchBuffer()
{
    result->contacts = callerContacts;
    result->contactMaxCount = callerMaxCount;
}

bool IxTriangleFinite(const CxTriangleNE& tri)
{
    return finite3(tri.v(0)) && finite3(tri.v(1)) && finite3(tri.v(2)) && finite3(tri.mNormal);
}

void IxDropNonFiniteContacts(QocIntersectResult* result)
{
    int kept = 0;
    for (int i = 0; i < result->contactCount; ++i) {
        const QocContact& c = result->contacts[i];
        if (!finite3(lsVec3(c.position)) || !finite3(lsVec3(c.normal)) || !isfinite(c.separation))
            continue;
        // Kept contacts move down over the gaps: with contact 1 of 0 to 3 dropped, 2 goes to slot
        // 1 and 3 to slot 2.
        if (kept != i)
            result->contacts[kept] = c;
        ++kept;
    }
    result->contactCount = kept;
}

int IxFinishTriangleContacts(QocIntersectResult* result, const lsTransform& meshTM)
{
    // Done first, since a single NaN normal would spoil the sum below.
    IxDropNonFiniteContacts(result);
    lsVec3 sum(0.0, 0.0, 0.0);
    for (int i = 0; i < result->contactCount; ++i)
        sum += lsVec3(result->contacts[i].normal);
    // Opposite normals such as (0, 0, 1) and (0, 0, -1) cancel, as does an empty result, and a
    // zero vector cannot be normalised.
    if (sum.square_norm() > 0.0)
        sum.normalize();
    else
        sum.set(1.0, 0.0, 0.0);
    sum.get(result->normal);
    // The reduction runs while contacts and normal still share the mesh frame. It may change the
    // contact count and fill the groups, so both are read afresh afterwards.
    QocContactSimplifyResult(result);
    for (int i = 0; i < result->contactCount; ++i) {
        QocContact& c = result->contacts[i];
        meshTM.transform(lsVec3(c.position)).get(c.position);
        meshTM.transformWithoutTranslate(lsVec3(c.normal)).get(c.normal);
        c.surfaceIndex = -1;
    }
    for (int g = 0; g < result->groupCount; ++g) {
        QoReal* gn = result->groupResult[g].normal;
        meshTM.transformWithoutTranslate(lsVec3(gn)).get(gn);
    }
    meshTM.transformWithoutTranslate(lsVec3(result->normal)).get(result->normal);
    return result->contactCount > 0;
}

int QocTriangleMeshTriangleListIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const CxTriangleMesh* mesh = IxMeshOf(p->model1);
    const BVNode* root = IxMeshRoot(mesh);
    const lsReal tolerance = QocPairContactTolerance(p);
    QocTriangleList* scratch = qocprim::prepareScratchList(p, result);
    if (!scratch || !root || !qocprim::requestTrianglesNearModel1(p, scratch))
        return 0;
    const bool touchTest = QocPairContactRoom(p, result) == 0;
    const int count = qocprim::usableTriangleCount(scratch);
    const lsTransform& meshTM = IxMeshModelFrame(p->model1);
    lsTransform listInMesh;
    listInMesh.thisIsFirstThenInverseSecond(IxMeshModelFrame(p->model2), meshTM);
    // One set of thresholds and one result serve the whole list, so close contacts from different
    // user triangles merge too.
    CullInfo cull = IxMeshCullInfo(mesh);
    IxTouchBuffer lent(result, touchTest);
    for (int i = 0; i < count; ++i) {
        const QocUserTriangle& u = scratch->triangleList[i];
        if (!qocprim::triangleUsable(u))
            continue;
        lsVec3 q[3];
        CxTriangleNE foreign;
        qocprim::loadUserTriangle(foreign, q, u, listInMesh);
        if (!IxTriangleFinite(foreign))
            continue;
        IxBVNodeTriangle(result, &foreign, mesh, root, tolerance, &cull);
        if (touchTest && result->contactCount > 0) {
            // Cleared while the lent buffer is still in place, so the caller gets its own buffer
            // back with no contact counted.
            qocpair::clearCounts(result);
            return 1;
        }
    }
    return IxFinishTriangleContacts(result, meshTM);
}

int QocTriangleMeshTriangleListRegisterInteraction()
{
    // The type order must match the function, which reads the mesh from model1 and the list from
    // model2.
    return qocpair::registerPair(QocTriangleMeshGetTypeId(), QocTriangleListGetTypeId(),
                                 QocTriangleMeshTriangleListIntersect, nullptr);
}
