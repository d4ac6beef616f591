#include "QocInteractions.h"
#include "QocLineSegPrimitives.h"
#include "QocModelPair.h"
#include "mesh/IxTriangleMeshLineSegment.h"
#include "primitives/QocPrimitiveShared.h"

// Segments shorter than this give no hit; a remembered hit nearer the start than this ends
// the query.
static const QoReal kTiny = 1e-14;
// The search region is the list's box grown by this on every side.
static const QoReal kBoxGrowth = 0.1;
// Stretches longer than this are searched in 10 to 100 sub-segments.
static const QoReal kSplitLength = 1.0;
static const int kMinPieces = 10, kMaxPieces = 100;

static const lsTransform& modelFrame(QocModelID m)
{
    return lsTransformFrom(qocprim::frameOrIdentity(QocModelGetTransformPtr(m)));
}

namespace {

/// The segment o + t·D in the list frame and the nearest hit found on it so far.
struct ListRay {
    lsVec3 o, D;
    QoReal L;
    QoReal t = 1.0; // the hits' parameter bound: the nearest hit so far
    bool found = false;
    lsVec3 point, normal;
    QoReal distance = 0.0;
    int index = -1;

    // Records the triangle when the segment hits it no farther than the nearest hit so far.
    bool test(const QocUserTriangle& tri)
    {
        if (!tri.vertices[0] || !tri.vertices[1] || !tri.vertices[2] || !tri.normal)
            return false;
        const lsVec3 n(tri.normal);
        lsVec3 p;
        QoReal d;
        const lsVec3 e = o + D;
        if (!IxTriangleLineSegment(lsVec3(tri.vertices[0]), lsVec3(tri.vertices[1]), lsVec3(tri.vertices[2]), n,
                                   o.ptr(), e.ptr(), D, L, &t, &p, &d))
            return false;
        found = true;
        point = p;
        normal = n;
        distance = d;
        index = tri.index;
        return true;
    }
};

} // namespace

static int answer(const ListRay& ray, const lsTransform& T, QocLineSegIntersectResult* result)
{
    if (!ray.found) {
        result->index = -1;
        return 0;
    }
    T.transform(ray.point).get(result->position);
    T.transformWithoutTranslate(ray.normal).get(result->normal);
    result->distance = ray.distance;
    result->index = ray.index;
    return 1;
}

// The number of sub-segments of the stretch from entry to exit: one for a short stretch, else
// its length over the step, within 10 to 100 (a step that is not a positive number gives 10).
static int pieceCount(QoReal stretch, QoReal splitTest, const QocTriangleList* l, const QoReal lo[3],
                      const QoReal hi[3])
{
    if (!(splitTest > kSplitLength))
        return 1;
    QoReal step = l->mGridSize;
    if (!(step > 0.0)) {
        step = hi[0] - lo[0];
        for (int i = 1; i < 3; ++i)
            if (hi[i] - lo[i] < step)
                step = hi[i] - lo[i];
    }
    const QoReal n = floor(stretch / step);
    if (!(n >= kMinPieces))
        return kMinPieces;
    if (n > kMaxPieces)
        return kMaxPieces;
    return (int)n;
}

int IxTriangleListLineSegment(QocModelID m, QoReal start[3], QoReal end[3], QocLineSegIntersectResult* result,
                              Bk::BkLineSegIntersectSub*)
{
    const QocTriangleList* source = (const QocTriangleList*)QocModelGetGeometry(m);
    QocTriangleList* scratch = result->userTriangleList;
    const lsTransform& T = modelFrame(m);
    ListRay ray;
    ray.o = T.inverseTransform(lsVec3(start));
    ray.D = T.inverseTransform(lsVec3(end)) - ray.o;
    ray.L = ray.D.norm();
    if (!(ray.L >= kTiny) || !scratch)
        return answer(ray, T, result);
    QocTriangleListShallowCopy(scratch, source);
    const lsVec3 u = ray.D / ray.L;

    // The generators see a pair whose second model is the list's.
    QocModelPair pair = {};
    pair.model2 = m;

    // A remembered hit is tried first; it bounds the search and stays the answer unless a
    // nearer triangle turns up.
    if (result->model == m && result->index >= 0 && source->triangleListByIndexGenerator) {
        const int remembered = result->index;
        if (source->triangleListByIndexGenerator(&pair, 1, &remembered, scratch) == 1 &&
            qocprim::usableTriangleCount(scratch) >= 1) {
            if (ray.test(scratch->triangleList[0])) {
                if (result->anyHit > 0 || ray.distance < kTiny)
                    return answer(ray, T, result);
            } else {
                result->index = -1;
            }
        }
    }
    if (!source->triangleListLineSegGenerator)
        return answer(ray, T, result);

    // The stretch of the (possibly shortened) segment inside the grown box.
    const lsVec3 e = ray.o + ray.D * ray.t;
    const QoReal L = ray.L * ray.t;
    QoReal lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        lo[i] = source->mBBLow[i] - kBoxGrowth;
        hi[i] = source->mBBHi[i] + kBoxGrowth;
    }
    QoReal entry[3], exit[3], entryLength = 0.0, exitLength = 0.0;
    FaceId face;
    if (IxRayAABBOverlap(lo, hi, ray.o.ptr(), u.ptr(), entry, &entryLength, &face) == DISJOINT || entryLength > L)
        return answer(ray, T, result);
    const lsVec3 back = -u;
    if (IxRayAABBOverlap(lo, hi, e.ptr(), back.ptr(), exit, &exitLength, &face) == DISJOINT) {
        e.get(exit);
        exitLength = 0.0;
    }
    const lsVec3 from(entry), to(exit);
    const int pieces = pieceCount((to - from).norm(), L - entryLength - exitLength, source, lo, hi);

    for (int k = 0; k < pieces; ++k) {
        const lsVec3 a = from + (to - from) * ((QoReal)k / pieces);
        const lsVec3 b = from + (to - from) * ((QoReal)(k + 1) / pieces);
        scratch->triangleCount = 0;
        source->triangleListLineSegGenerator(&pair, a.ptr(), b.ptr(), scratch);
        const int n = qocprim::usableTriangleCount(scratch);
        bool hit = false;
        for (int i = 0; i < n; ++i) {
            if (!ray.test(scratch->triangleList[i]))
                continue;
            hit = true;
            if (result->anyHit > 0)
                break;
        }
        if (hit)
            break;
    }
    return answer(ray, T, result);
}

int IxModelTriangleLineSegment(QocModelID m, const QoReal start[3], const QoReal end[3],
                               const QocUserTriangle* triangle, QocLineSegIntersectResult* result)
{
    const lsTransform& T = modelFrame(m);
    ListRay ray;
    ray.o = T.inverseTransform(lsVec3(start));
    ray.D = T.inverseTransform(lsVec3(end)) - ray.o;
    ray.L = ray.D.norm();
    if (!(ray.L >= kTiny))
        return 0;
    ray.test(*triangle);
    result->index = triangle->index;
    if (!ray.found)
        return 0;
    return answer(ray, T, result);
}

int IxTriangleListTriangleLineSegment(QocModelID m, const QoReal start[3], const QoReal end[3], int index,
                                      QocLineSegIntersectResult* result)
{
    // Only the triangles the buffer really holds: a count above the capacity is clamped.
    const QocTriangleList* l = (const QocTriangleList*)QocModelGetGeometry(m);
    if (index < 0 || index >= qocprim::usableTriangleCount(l))
        return 0;
    return IxModelTriangleLineSegment(m, start, end, &l->triangleList[index], result);
}

QoBool QocTriangleListLineSegmentRegisterInteraction()
{
    QocLineSegRegisterInteraction(QocTriangleListGetTypeId(), IxTriangleListLineSegment);
    return 1;
}
