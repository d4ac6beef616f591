#include "convex/CxPenetration.h"

#include <float.h>
#include <math.h>

namespace {

enum {
    kVertexCapacity = 211, // the start simplex and one point per pass always fit
    kFaceCapacity = 59,
    kHorizonCapacity = 90,
    kPasses = 100,
    // Below this many vertices a pass whose support point sees only the closest face leaves
    // the polytope as it is.
    kLoneFaceVertexCount = 28
};
// A support point this close to a face's plane puts the face on the difference's boundary.
const QoReal kOnFace = 1e-7;
// A two-point simplex whose perpendicular support lies this close to the segment has no width.
const QoReal kNoWidth = 1e-8;

// The two bodies and where their support searches start.
struct Bodies {
    const Convex* c1;
    const Convex* c2;
    Simplex* s;
    GjkLocalCoords* lc1;
    GjkLocalCoords* lc2;
};

// The support point of body 1 minus body 2 along the world direction d; value receives its
// projection on d. The searches start from, and move, the simplex's last support points.
lsVec3 support(const Bodies& b, const lsVec3& d, QoReal* value)
{
    const lsVec3 d1 = GjkToLocalDirection(b.c1->tr, d);
    const lsVec3 d2 = GjkToLocalDirection(b.c2->tr, -d);
    QoReal value1, value2;
    lsVec3* s1 = support_function2(b.c1->poly, b.lc1, b.s->lastBest1, &value1, &d1);
    lsVec3* s2 = support_function2(b.c2->poly, b.lc2, b.s->lastBest2, &value2, &d2);
    b.s->lastBest1 = s1;
    b.s->lastBest2 = s2;
    *value = value1 + value2;
    if (b.c1->tr)
        *value += b.c1->tr->t().dot(d);
    if (b.c2->tr)
        *value -= b.c2->tr->t().dot(d);
    return GjkToWorld(b.c1->tr, *s1) - GjkToWorld(b.c2->tr, *s2);
}

TCSOTriangle makeFace(lsVec3* a, lsVec3* b, lsVec3* c)
{
    TCSOTriangle f;
    f.mVertex[0] = a;
    f.mVertex[1] = b;
    f.mVertex[2] = c;
    f.ComputeNormalAndDistance();
    return f;
}

QoReal report(const TCSOTriangle& f, lsVec3* normal)
{
    *normal = -f.mNormal;
    return -f.mDistance;
}

// A unit vector perpendicular to d, from its two larger components.
lsVec3 perpendicular(const lsVec3& d)
{
    const QoReal x = d[0], y = d[1], z = d[2];
    lsVec3 u = fabs(x) > fabs(y) ? lsVec3(z, 0, -x) / sqrt(z * z + x * x) : lsVec3(0, -z, y) / sqrt(z * z + y * y);
    // Two coinciding points leave every direction perpendicular.
    if (!(u.square_norm() > 0.0))
        u.set(1, 0, 0);
    return u;
}

// Appends edge e to the horizon, or clears its first equal entry: an edge that two visible faces
// share is not on the horizon. An edge past the list's capacity is dropped.
void addHorizonEdge(TCSOEdge* horizon, int* count, const TCSOEdge& e)
{
    for (int i = 0; i < *count; ++i)
        if (horizon[i] == e) {
            horizon[i].a = horizon[i].b = nullptr;
            return;
        }
    if (*count < kHorizonCapacity)
        horizon[(*count)++] = e;
}

} // namespace

void TCSOTriangle::ComputeNormalAndDistance()
{
    mNormal = (*mVertex[1] - *mVertex[0]).cross(*mVertex[2] - *mVertex[1]);
    if (mNormal.normalize() == 0.0)
        mNormal.set(1, 0, 0);
    mDistance = mNormal.dot(*mVertex[0]);
}

QoReal ComputePenetration(const Convex* c1, const Convex* c2, Simplex* s, GjkLocalCoords* lc1, GjkLocalCoords* lc2,
                          SimplexCoords_* sc, lsVec3* normal)
{
    const int n = s->npts;
    if (n <= 1)
        return 1.0;
    const Bodies bodies{c1, c2, s, lc1, lc2};
    lsVec3 vertex[kVertexCapacity];
    for (int i = 0; i < n; ++i)
        vertex[i] = sc->coords1[i] - sc->coords2[i];
    int vertexCount = n;
    QoReal value;

    // Complete the simplex to a tetrahedron, unless it already lies in the boundary.
    if (vertexCount == 2) {
        const lsVec3 u = perpendicular(vertex[0] - vertex[1]);
        const lsVec3 w = support(bodies, u, &value);
        if (fabs(value - u.dot(vertex[0])) < kNoWidth) {
            *normal = u;
            return 0.0;
        }
        vertex[vertexCount++] = w;
    }
    if (vertexCount == 3) {
        const TCSOTriangle f = makeFace(&vertex[0], &vertex[1], &vertex[2]);
        const lsVec3 w = support(bodies, f.mNormal, &value);
        if (fabs(value - f.mDistance) < kOnFace)
            return report(f, normal);
        vertex[vertexCount++] = w;
    }
    TCSOTriangle face[kFaceCapacity];
    face[0] = makeFace(&vertex[0], &vertex[1], &vertex[2]);
    face[1] = makeFace(&vertex[1], &vertex[3], &vertex[2]);
    face[2] = makeFace(&vertex[2], &vertex[3], &vertex[0]);
    face[3] = makeFace(&vertex[3], &vertex[1], &vertex[0]);
    int faceCount = 4;
    // The face farthest from the origin tells the orientation: its distance is positive when
    // the normals point outwards.
    int farthest = 0;
    for (int i = 1; i < 4; ++i)
        if (fabs(face[i].mDistance) > fabs(face[farthest].mDistance))
            farthest = i;
    if (face[farthest].mDistance < 0.0)
        for (int i = 0; i < 4; ++i) {
            lsVec3* first = face[i].mVertex[0];
            face[i].mVertex[0] = face[i].mVertex[1];
            face[i].mVertex[1] = first;
            face[i].mNormal = -face[i].mNormal;
            face[i].mDistance = -face[i].mDistance;
        }

    QoReal previousMin = -DBL_MAX;
    TCSOTriangle best = face[0];
    for (int pass = 0; pass < kPasses; ++pass) {
        int closest = 0;
        for (int i = 1; i < faceCount; ++i)
            if (face[i].mDistance < face[closest].mDistance)
                closest = i;
        best = face[closest];
        // A polytope that comes nearer the origin as it grows is in numerical trouble.
        if (best.mDistance < previousMin)
            return report(best, normal);
        const lsVec3 w = support(bodies, best.mNormal, &value);
        if (value - best.mDistance < kOnFace)
            return report(best, normal);
        lsVec3* apex = &vertex[vertexCount++];
        *apex = w;

        // The faces that w sees go; the horizon is the boundary of the region they cover.
        int freed[kFaceCapacity];
        bool dead[kFaceCapacity] = {};
        int freedCount = 0;
        TCSOEdge horizon[kHorizonCapacity];
        int horizonCount = 0;
        freed[freedCount++] = closest;
        dead[closest] = true;
        for (int k = 0; k < 3; ++k)
            horizon[horizonCount++] = TCSOEdge{best.mVertex[k], best.mVertex[(k + 1) % 3]};
        for (int i = 0; i < faceCount; ++i) {
            if (i == closest || face[i].mNormal.dot(w - *face[i].mVertex[0]) <= 0.0)
                continue;
            freed[freedCount++] = i;
            dead[i] = true;
            for (int k = 0; k < 3; ++k)
                addHorizonEdge(horizon, &horizonCount, TCSOEdge{face[i].mVertex[k], face[i].mVertex[(k + 1) % 3]});
        }
        previousMin = best.mDistance;
        // A second visible face always changes the horizon's three starting entries.
        if (vertexCount <= kLoneFaceVertexCount && faceCount <= kFaceCapacity - 1 && freedCount == 1)
            continue;

        // New faces from w to each horizon edge, into the freed positions last freed first.
        int refill = freedCount;
        for (int h = 0; h < horizonCount; ++h) {
            if (!horizon[h].a)
                continue;
            const TCSOTriangle f = makeFace(apex, horizon[h].a, horizon[h].b);
            if (refill > 0) {
                const int at = freed[--refill];
                face[at] = f;
                dead[at] = false;
            } else if (faceCount < kFaceCapacity) {
                face[faceCount++] = f;
            }
        }
        // Close the holes left with faces from the end of the store.
        for (int k = 0; k < refill; ++k) {
            while (faceCount > 0 && dead[faceCount - 1])
                --faceCount;
            const int at = freed[k];
            if (at < faceCount) {
                face[at] = face[faceCount - 1];
                dead[at] = false;
                --faceCount;
            }
        }
        while (faceCount > 0 && dead[faceCount - 1])
            --faceCount;
        // Every face seen: nothing is left to expand.
        if (faceCount == 0)
            return report(best, normal);
    }
    return report(best, normal);
}
