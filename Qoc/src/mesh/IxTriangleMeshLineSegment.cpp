/*
 * Intersects a world-space line segment with a triangle mesh by recursive descent of the mesh's
 * box tree. Node boxes are tested in the mesh frame, while leaf triangles are brought to the world
 * and tested there, so hit points, normals and distances need no conversion. The nearest-hit query
 * passes one segment parameter t through the whole descent and each accepted hit lowers it or
 * keeps it equal; the list query gives each leaf its own t, gathers the hits and sorts them at the
 * end.
 */
#include "mesh/IxTriangleMeshLineSegment.h"

#include "QocInteractions.h"
#include "mesh/IxTriangleMeshPrimitives.h"

#include <math.h>
#include <string.h>

static const lsReal kTolerance = 1e-14;

// Intersects the segment with the triangle's plane, then checks that the point lies inside the
// triangle. The outputs and inoutT are written only on a hit. Both faces count, since the sign of
// den is not tested.
int IxTriangleLineSegment(const lsVec3& A, const lsVec3& B, const lsVec3& C, const lsVec3& normalTri,
                          const lsReal* inOrig, const lsReal*, const lsVec3& lineSeg, const lsReal& lineSegNorm,
                          lsReal* inoutT, lsVec3* outIsectPt, lsReal* outDistance)
{
    const lsVec3 P(inOrig);
    // den is near zero when the segment runs parallel to the plane or has almost no length;
    // leaving here keeps the division below well defined.
    const lsReal den = normalTri.dot(lineSeg);
    if (fabs(den) < kTolerance)
        return 0;
    // t is the fraction of the segment travelled. For a plane z = 0 with normal (0, 0, 1), P = (0,
    // 0, 4) and lineSeg = (0, 0, -8), it is -4 / -8 = 0.5.
    const lsReal t = normalTri.dot(A - P) / den;
    // A hit at exactly the current best parameter is accepted. The negated tests also refuse
    // a parameter that is not a number.
    if (!(t <= *inoutT) || !(t >= 0.0) || !(t <= 1.0))
        return 0;
    const lsVec3 X = P + lineSeg * t;

    // Barycentric coordinates in the coordinate plane that drops the normal's largest
    // component, where the triangle's projection is least degenerate.
    const lsVec3 n = normalTri.abs();
    int drop;
    // For absolute normal components (0.1, 0.9, 0.3) this drops axis 1, so u = 0 and v = 2. On
    // ties the later axis is dropped.
    if (n[0] > n[1])
        drop = n[0] > n[2] ? 0 : 2;
    else
        drop = n[1] > n[2] ? 1 : 2;
    const int u = drop == 0 ? 1 : 0, v = drop == 2 ? 1 : 2;
    const lsVec3 b = B - A, c = C - A, q = X - A;
    // Twice the signed area of the projected triangle. Its sign follows the winding and cancels in
    // the two quotients below; a value near zero means a triangle with collinear corners.
    const lsReal det = b[u] * c[v] - b[v] * c[u];
    if (fabs(det) < kTolerance)
        return 0;
    // Cramer's rule for q = beta * b + gamma * c. With b = (4, 0), c = (0, 4) and q = (1, 2), det
    // is 16, beta 0.25 and gamma 0.5; the third weight is 0.25, so the point is inside.
    const lsReal beta = (q[u] * c[v] - q[v] * c[u]) / det;
    const lsReal gamma = (b[u] * q[v] - b[v] * q[u]) / det;
    // The small slack keeps points on an edge, so a hit on an edge shared by two triangles can be
    // accepted for both.
    if (beta < -kTolerance || gamma < -kTolerance || 1.0 - beta - gamma < -kTolerance)
        return 0;

    *outIsectPt = X;
    *inoutT = t;
    *outDistance = t * lineSegNorm;
    return 1;
}

// ---------------------------------------------------------------------------
// Mesh rays

namespace {

// Whether the segment from a to b (mesh frame) misses the node's box: the box's three axes and
// the three products of the segment with them, unnormalised, each widened by the tolerance.
bool segmentMissesBox(const BVNode* node, const lsVec3& a, const lsVec3& b)
{
    const BVTransform& box = node->mOBB.mTm;
    const BVVec3 pa = box.inverseTransform(BVVec3(a)), pb = box.inverseTransform(BVVec3(b));
    // Midpoint and half vector of the segment in the box's frame, where the box is centred on the
    // origin and its axes are the coordinate axes.
    const BVVec3 c = (pa + pb) * 0.5, h = (pb - pa) * 0.5;
    const lsVec3& e = node->getBoxExt();
    const double ah[3] = {fabs(h[0]), fabs(h[1]), fabs(h[2])};
    // On a face axis the segment reaches ah[k] from its midpoint and the box e[k] from its centre.
    // With ah 2 and e 1, a midpoint at 4 is separated, since 4 > 3.
    for (int k = 0; k < 3; ++k)
        if (fabs(c[k]) > ah[k] + e[k] + kTolerance)
            return true;
    // On the cross product of the segment with a box axis the segment projects to a single point,
    // so only the box contributes a reach. All three products are needed: a segment can pass a box
    // corner diagonally while overlapping it on every face axis.
    if (fabs(h[2] * c[1] - h[1] * c[2]) > e[1] * ah[2] + e[2] * ah[1] + kTolerance)
        return true;
    if (fabs(h[2] * c[0] - h[0] * c[2]) > e[0] * ah[2] + e[2] * ah[0] + kTolerance)
        return true;
    return fabs(h[1] * c[0] - h[0] * c[1]) > e[0] * ah[1] + e[1] * ah[0] + kTolerance;
}

// The leaf's triangle in world coordinates and its world normal.
struct WorldTriangle {
    lsVec3 v[3];
    lsVec3 n;
};

WorldTriangle worldTriangle(const CxTriangleMesh* mesh, int t, const lsTransform& T)
{
    WorldTriangle w;
    lsVec3 *a, *b, *c, *n;
    CxTriangleMeshGetTriangleVertexPtrs(mesh, t, &a, &b, &c);
    CxTriangleMeshGetTriangleNormalPtr(mesh, t, &n);
    w.v[0] = T.transform(*a);
    w.v[1] = T.transform(*b);
    w.v[2] = T.transform(*c);
    // The normal is a direction, so only the rotation part applies.
    w.n = T.transformWithoutTranslate(*n);
    return w;
}

// The segment's ends in the mesh frame and its world vector and length.
struct MeshRay {
    // o and d are in the mesh frame for the box tests, but dir stays in world coordinates for the
    // triangle tests.
    lsVec3 o, d, dir;
    lsReal length;
    MeshRay(QocModelID m, const lsReal* inOrig, const lsReal* inDest)
    {
        const lsTransform& T = IxMeshModelFrame(m);
        o = T.inverseTransform(lsVec3(inOrig));
        d = T.inverseTransform(lsVec3(inDest));
        dir = lsVec3(inDest) - lsVec3(inOrig);
        length = dir.norm();
    }
};

} // namespace

void IxNodeLineSegment(const BVNode* node, QocModelID inModel, const lsReal* inOrig, const lsReal* inDest,
                       const lsVec3& origInModel, const lsVec3& destInModel, const lsVec3& dirInWorld,
                       const lsReal& dirNorm, lsReal* t, QocLineSegIntersectResult* resl)
{
    // The whole segment is tested, not the part before the best hit, so farther subtrees are still
    // visited and their hits are refused by t in the triangle test.
    if (segmentMissesBox(node, origInModel, destInModel))
        return;
    if (node->isLeaf()) {
        const WorldTriangle w = worldTriangle(IxMeshOf(inModel), node->mTriId, IxMeshModelFrame(inModel));
        lsVec3 point;
        lsReal distance;
        // t carries the best parameter so far, so resl is overwritten only by a hit at least as
        // near; at equal t the triangle visited last wins.
        if (IxTriangleLineSegment(w.v[0], w.v[1], w.v[2], w.n, inOrig, inDest, dirInWorld, dirNorm, t, &point,
                                  &distance)) {
            point.get(resl->position);
            resl->distance = distance;
            resl->index = node->mTriId;
            w.n.get(resl->normal);
        }
        return;
    }
    IxNodeLineSegment(node->mLeftNode, inModel, inOrig, inDest, origInModel, destInModel, dirInWorld, dirNorm, t, resl);
    IxNodeLineSegment(node->mRightNode, inModel, inOrig, inDest, origInModel, destInModel, dirInWorld, dirNorm, t,
                      resl);
}

void IxNodeLineSegmentList(const BVNode* node, QocModelID inModel, const lsReal* inOrig, const lsReal* inDest,
                           const lsVec3& origInModel, const lsVec3& destInModel, const lsVec3& dirInWorld,
                           const lsReal& dirNorm, QocLineSegIntersectResultList* resList)
{
    if (segmentMissesBox(node, origInModel, destInModel))
        return;
    if (node->isLeaf()) {
        QocLineSegIntersectResult hit;
        memset(&hit, 0, sizeof hit);
        hit.index = -1;
        hit.userTriangleList = resList->userTriangleList;
        const WorldTriangle w = worldTriangle(IxMeshOf(inModel), node->mTriId, IxMeshModelFrame(inModel));
        // A fresh limit for each leaf: sharing t as the nearest-hit search does would drop
        // triangles behind one already found.
        lsReal t = 2.0;
        lsVec3 point;
        if (IxTriangleLineSegment(w.v[0], w.v[1], w.v[2], w.n, inOrig, inDest, dirInWorld, dirNorm, &t, &point,
                                  &hit.distance)) {
            point.get(hit.position);
            hit.index = node->mTriId;
            hit.model = inModel;
            w.n.get(hit.normal);
            resList->push_back(hit);
        }
        return;
    }
    IxNodeLineSegmentList(node->mLeftNode, inModel, inOrig, inDest, origInModel, destInModel, dirInWorld, dirNorm,
                          resList);
    IxNodeLineSegmentList(node->mRightNode, inModel, inOrig, inDest, origInModel, destInModel, dirInWorld, dirNorm,
                          resList);
}

int IxTriangleMeshLineSegment(QocModelID inModel, const lsReal* inOrig, const lsReal* inDest,
                              QocLineSegIntersectResult* resl, Bk::BkLineSegIntersectSub*)
{
    const BVNode* root = IxMeshRoot(IxMeshOf(inModel));
    if (!root)
        return 0;
    const MeshRay ray(inModel, inOrig, inDest);
    lsReal t = 2.0; // nothing found yet
    IxNodeLineSegment(root, inModel, inOrig, inDest, ray.o, ray.d, ray.dir, ray.length, &t, resl);
    // Only an accepted hit changes t, and it sets it to at most 1, so the starting 2.0 still
    // standing means a miss and an untouched resl.
    return t <= 1.0 ? 1 : 0;
}

int IxTriangleMeshLineSegmentIntersectionList(QocModelID inModel, const lsReal* inOrig, const lsReal* inDest,
                                              QocLineSegIntersectResultList* resList, Bk::BkLineSegIntersectSub*)
{
    const BVNode* root = IxMeshRoot(IxMeshOf(inModel));
    if (root) {
        const MeshRay ray(inModel, inOrig, inDest);
        IxNodeLineSegmentList(root, inModel, inOrig, inDest, ray.o, ray.d, ray.dir, ray.length, resList);
    }
    // The list itself is tested, so entries it held on entry also count and are sorted with the
    // new ones.
    if (resList->empty())
        return 0;
    // Hits were appended in tree order, left child before right, which says nothing about their
    // order along the segment.
    resList->sort();
    return 1;
}

// Registers both queries under the mesh's type id: the nearest hit first, then the full list.
int QocTriangleMeshLineSegmentRegisterInteraction()
{
    // The ray table's slots take non-const ends; the mesh rays only read them.
    QocLineSegRegisterInteraction(
        CxTriangleMeshGetTypeId(),
        [](QocModelID m, QoReal o[3], QoReal d[3], QocLineSegIntersectResult* r, Bk::BkLineSegIntersectSub* s) {
            return IxTriangleMeshLineSegment(m, o, d, r, s);
        });
    QocLineSegListRegisterInteraction(
        CxTriangleMeshGetTypeId(),
        [](QocModelID m, QoReal o[3], QoReal d[3], QocLineSegIntersectResultList* l, Bk::BkLineSegIntersectSub* s) {
            return IxTriangleMeshLineSegmentIntersectionList(m, o, d, l, s);
        });
    return 1;
}
