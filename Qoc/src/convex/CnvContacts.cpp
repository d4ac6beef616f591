// The convex list builder: the facing features of the two bodies, their intersection by case,
// and the reduction of the raw points into the pair's result.

#include "convex/CnvContacts.h"

#include "QocCylinder.h"
#include "convex/CxLineDistance.h"

#include <math.h>

QoReal CxCountVerticesTolerance = (QoReal)0.01f;

namespace {

// Single-precision constants of the builder.
const QoReal kTriangleFlipDot = (QoReal)0.8f;
const QoReal kSeparationBump = (QoReal)1e-4f;
const QoReal kHalfSqrt3 = (QoReal)0.866025388240814208984375; // √3/2 in single precision
const QoReal kCylinderSide = 1e-8;

// The projection of vertex i of the polyhedron on dir.
QoReal projection(const CnvPolyhedronVertex* v, const lsVec3& dir) { return lsVec3(v->position).dot(dir); }

// One raw contact of the builder: feature dimensions 0, no surface.
void addRaw(QocContact* raw, int& count, const lsVec3& position, const lsVec3& normal, QoReal separation)
{
    if (count < kCnvRawContactMax)
        CnvRawContact(raw, count, position, normal, separation);
}

// The feature of one body, taken to the world when it has points.
struct Feature {
    int count;
    lsVec3* local[kCnvFeatureMaxPoints];
    lsVec3 world[kCnvFeatureMaxPoints];
    QoReal radius;
    lsVec3 faceNormal;
    QoBool faceFound;
};

void findFeature(Feature& f, const Convex* g, const lsVec3& dir, lsVec3* localCoords)
{
    f.count = 0;
    f.radius = 0.0;
    f.faceFound = 0;
    ExtendedSupportFunction(dir, kCnvFeatureMaxPoints, &f.count, f.local, g->poly, &f.radius, localCoords, nullptr,
                            CxCountVerticesTolerance, &f.faceNormal, f.faceFound);
    for (int i = 0; i < f.count; ++i)
        f.world[i] = GjkToWorld(g->tr, *f.local[i]);
}

// Case A (and B with the bodies exchanged): the cap circle of body c against the feature of
// body o, in c's frame; the points lifted by c's margin onto its surface.
void capContacts(QocContact* raw, int& count, const Convex* c, const Feature& fc, const Convex* o, const Feature& fo,
                 const lsVec3& normalG, QoReal sep)
{
    const QoReal r1 = fc.radius;
    const QoReal z1 = fc.local[0]->z();
    lsVec3 pts[kCnvRawContactMax];
    int n = 0;
    if (fo.count == -1) {
        const lsVec3 D3 = CnvToLocal(c->tr, GjkToWorld(o->tr, lsVec3(0, 0, 0)));
        const QoReal dx = D3[0], dy = D3[1];
        const QoReal d2 = dx * dx + dy * dy;
        const QoReal r2 = fo.radius;
        if (d2 >= r1 * r1 + r2 * r2) {
            const QoReal s = r1 / (r1 + r2);
            pts[n++].set(dx * s, dy * s, z1);
        } else if (fabs(r2 - r1) + 1e-8 > sqrt(d2)) {
            // One circle holds the other: three points on the smaller one.
            const QoReal m = r1 < r2 ? r1 : r2;
            pts[n++].set(0.0, m, z1);
            pts[n++].set(m * kHalfSqrt3, -m / 2, z1);
            pts[n++].set(-m * kHalfSqrt3, -m / 2, z1);
        } else {
            const QoReal d = sqrt(d2);
            const QoReal a = (d2 + r1 * r1 - r2 * r2) / (2 * d2);
            const QoReal h2 = r1 * r1 / d2 - a * a;
            const QoReal h = h2 > 0.0 ? sqrt(h2) : 0.0;
            pts[n++].set(dx * a - h * dy, dy * a + h * dx, z1);
            pts[n++].set(dx * a + h * dy, dy * a - h * dx, z1);
            pts[n++].set(dx * r1 / d, dy * r1 / d, z1);
            pts[n++].set(dx * (d - r2) / d, dy * (d - r2) / d, z1);
        }
    } else {
        lsVec3 inC[kCnvFeatureMaxPoints];
        const int m = fo.count > 0 ? fo.count : 0;
        for (int i = 0; i < m; ++i)
            inC[i] = CnvToLocal(c->tr, fo.world[i]);
        if (m == 2)
            CircleLineSegIntersect(r1, inC[0], inC[1], pts, &n);
        else
            IxConvexPolygonCircle(inC, m, r1, kCnvFeatureMaxPoints, pts, &n);
    }
    if (n > kCnvRawContactMax)
        n = kCnvRawContactMax;
    const QoReal lift = z1 < 0.0 ? -c->fatness : c->fatness;
    for (int i = 0; i < n; ++i) {
        lsVec3 p = pts[i];
        p[2] += lift;
        addRaw(raw, count, GjkToWorld(c->tr, p), normalG, sep);
    }
}

// Case C: a vertex or an edge against a vertex or an edge.
void pointContacts(QocContact* raw, int& count, const Feature& f1, const Feature& f2, QoReal fat1, QoReal fat2,
                   const lsVec3& normalG, QoReal sep)
{
    const lsVec3* W1 = f1.world;
    const lsVec3* W2 = f2.world;
    if (f1.count == 1) {
        bool ok = true;
        if (f2.count == 1)
            ok = VertexVertexTest(W1[0], W2[0], normalG);
        else if (f2.count == 2)
            ok = VertexLinesegTest(W1[0], W2[0], W2[1], normalG);
        if (ok)
            addRaw(raw, count, W1[0] - normalG * fat1, normalG, sep);
    } else if (f1.count == 2 && f2.count == 2) {
        lsVec3 c1, c2;
        bool parallel = false;
        int n = 0;
        const QoReal dist = LineSegmentDistance(W1[0], W1[1], W2[0], W2[1], c1, c2, parallel, n);
        if (dist - (fat1 + fat2) <= 0.001 - sep) {
            const lsVec3 out[2] = {c1, c2};
            for (int i = 0; i < n && i < 2; ++i)
                addRaw(raw, count, out[i] - normalG * fat1, normalG, sep);
        }
    } else if (f2.count == 1) {
        if (f1.count != 2 || VertexLinesegTest(W2[0], W1[0], W1[1], normalG))
            addRaw(raw, count, W2[0] + normalG * fat2, normalG, sep);
    }
}

// One contact of the face cases: P on the other body's core, shifted onto its surface; its
// separation is its height over the face's plane less the margins, never below the GJK one.
void faceContact(QocContact* raw, int& count, const lsVec3& P, const lsVec3& N, const lsVec3& u, const lsVec3& R,
                 QoReal fatT, QoReal fsum, QoReal sep)
{
    const QoReal h = (P - R).dot(u) - fsum;
    addRaw(raw, count, P - u * fatT, N, h > sep ? h : sep);
}

// Cases D and E: the face S against the vertex or edge T.
void faceFeatureContacts(QocContact* raw, int& count, const Feature& S, const Feature& T, const lsVec3& N,
                         const lsVec3& u, QoReal fatT, QoReal fsum, QoReal sep)
{
    const lsVec3& R = S.world[0];
    const lsVec3* Q = T.world;
    if (S.count < 2 || T.count < 2) {
        if (T.count > 0 && VertexPolygonTest(Q[0], S.count, S.world, u))
            faceContact(raw, count, Q[0], N, u, R, fatT, fsum, sep);
        return;
    }
    QoReal t0, t1;
    if (IxLinesegPolygon(t0, t1, Q[0], Q[1], S.count, S.world, &N) == 2) {
        const lsVec3 e = Q[1] - Q[0];
        faceContact(raw, count, Q[0] + e * t1, N, u, R, fatT, fsum, sep);
        faceContact(raw, count, Q[0] + e * t0, N, u, R, fatT, fsum, sep);
    }
}

// Case F: face 1 clipped by the side planes of face 2.
void faceFaceContacts(QocContact* raw, int& count, Feature& f1, const Feature& f2, const lsVec3& FN2, QoReal fat1,
                      QoReal fsum, QoReal sep)
{
    VerySimpleVec3Pool pool;
    pool.mUsedCount = 0;
    lsVec3* ringA[kCnvClipRingSize];
    lsVec3* ringB[kCnvClipRingSize];
    lsVec3** in = ringA;
    lsVec3** out = ringB;
    int n = f1.count;
    for (int i = 0; i < n; ++i)
        in[i] = &f1.world[i];
    const lsVec3* W2 = f2.world;
    for (int i = 0; i < f2.count; ++i) {
        const lsVec3& a = W2[i];
        const lsVec3& b = W2[(i + 1) % f2.count];
        const lsVec3 m = (a - b).cross(FN2);
        int nOut = 0;
        ClipPolygonFn(out, &nOut, in, n, m, m.dot(a), pool, kCnvClipRingSize);
        if (nOut == 0)
            return;
        lsVec3** t = in;
        in = out;
        out = t;
        n = nOut;
    }
    for (int i = 0; i < n; ++i)
        faceContact(raw, count, *in[i], FN2, FN2, W2[0], fat1, fsum, sep);
}

} // namespace

QoReal ExtendedSupportFunction_useFacets(CnvPolyhedronVertex** outResults, QoReal* tmps, const int& inArraySize,
                                         const lsVec3& inDir, int* outVertexCount, CnvPolyhedron* inPoly, QoReal inTol,
                                         lsVec3* faceNormal, QoBool& faceFound)
{
    *outVertexCount = 0;
    faceFound = 0;
    const int cap = inArraySize;
    if (cap < 1)
        return 0.0;
    if (inPoly->facets.n > 0) {
        int best = 0;
        QoReal bestDot = lsVec3(inPoly->facets.head[0].normal).dot(inDir);
        if (bestDot >= 1.0 - inTol)
            faceFound = 1;
        for (int i = 1; i < inPoly->facets.n; ++i) {
            const QoReal d = lsVec3(inPoly->facets.head[i].normal).dot(inDir);
            if (d > bestDot) {
                bestDot = d;
                best = i;
                if (d >= 1.0 - inTol)
                    faceFound = 1;
            }
        }
        const CnvFacet& f = inPoly->facets.head[best];
        const int n = f.vertices.n;
        if (n <= 0)
            return 0.0;
        if (faceFound) {
            const int m = n < cap ? n : cap;
            for (int i = 0; i < m; ++i)
                outResults[i] = f.vertices.head[i].vertex;
            *outVertexCount = m;
            *faceNormal = lsVec3(f.normal);
            return 0.5 *
                   (projection(f.vertices.head[0].vertex, inDir) + projection(f.vertices.head[n / 2].vertex, inDir));
        }
        // The corner of largest projection, and the edge it forms with a neighbour that lies as high.
        // Only the first inArraySize projections are kept in tmps; the rest are computed again.
        auto proj = [&](int i) { return i < cap ? tmps[i] : projection(f.vertices.head[i].vertex, inDir); };
        int top = 0;
        for (int i = 0; i < n; ++i) {
            const QoReal p = projection(f.vertices.head[i].vertex, inDir);
            if (i < cap)
                tmps[i] = p;
            if (i == 0 || p > proj(top))
                top = i;
        }
        const int next = (top + 1) % n, prev = (top + n - 1) % n;
        const QoReal pTop = proj(top);
        outResults[0] = f.vertices.head[top].vertex;
        if (fabs(pTop - proj(next)) < inTol && cap >= 2) {
            outResults[1] = f.vertices.head[next].vertex;
            *outVertexCount = 2;
            return 0.5 * (pTop + proj(next));
        }
        if (fabs(pTop - proj(prev)) < inTol && cap >= 2) {
            outResults[1] = f.vertices.head[prev].vertex;
            *outVertexCount = 2;
            return 0.5 * (pTop + proj(prev));
        }
        *outVertexCount = 1;
        return pTop;
    }
    // A point or a segment: every vertex within the tolerance of the top.
    const int nv = inPoly->vertices.n;
    if (nv <= 0)
        return 0.0;
    QoReal top = projection(inPoly->vertices.head, inDir);
    for (int i = 0; i < nv; ++i) {
        const QoReal p = projection(inPoly->vertices.head + i, inDir);
        if (i < cap)
            tmps[i] = p;
        if (p > top)
            top = p;
    }
    int count = 0;
    for (int i = 0; i < nv && count < cap; ++i) {
        const QoReal p = i < cap ? tmps[i] : projection(inPoly->vertices.head + i, inDir);
        if (p >= top - inTol)
            outResults[count++] = inPoly->vertices.head + i;
    }
    *outVertexCount = count;
    return top;
}

QoReal ExtendedSupportFunction(const lsVec3& dir, int, int* vertexCount, lsVec3** results, CnvPolyhedron* o,
                               QoReal* circleRadius, lsVec3* localCoords, CnvPolyhedronVertex*, QoReal tolerance,
                               lsVec3* faceNormal, QoBool& faceFound)
{
    if (!localCoords) {
        QoReal tmps[kCnvFeatureMaxPoints];
        // A vertex pointer is also a pointer to its position.
        return ExtendedSupportFunction_useFacets(reinterpret_cast<CnvPolyhedronVertex**>(results), tmps,
                                                 kCnvFeatureMaxPoints, dir, vertexCount, o, tolerance, faceNormal,
                                                 faceFound);
    }
    faceFound = 0;
    QocGeometryID cyl = reinterpret_cast<QocGeometryID>(o);
    const QoReal r = QocCylinderGetRadius(cyl), h = QocCylinderGetHalfHeight(cyl);
    results[0] = &localCoords[0];
    results[1] = &localCoords[1];
    const QoReal rho = sqrt(dir[0] * dir[0] + dir[1] * dir[1]);
    QoReal px = 0.0, py = 0.0;
    if (rho > kCylinderSide) {
        px = r * dir[0] / rho;
        py = r * dir[1] / rho;
    }
    if (rho > kCylinderSide && r * rho >= 0.5 * tolerance) {
        if (fabs(2.0 * h * dir[2]) >= tolerance) {
            *vertexCount = 1;
            localCoords[0].set(px, py, dir[2] < 0.0 ? -h : h);
        } else {
            // Along the side: the line of the rim points from top to bottom, or the reverse.
            *vertexCount = 2;
            localCoords[0].set(px, py, dir[2] > 0.0 ? h : -h);
            localCoords[1].set(px, py, dir[2] > 0.0 ? -h : h);
        }
    } else {
        *vertexCount = -1;
        *circleRadius = r;
        localCoords[0].set(0.0, 0.0, dir[2] > 0.0 ? h : -h);
    }
    return dir.dot(*results[0]);
}

void CnvGetContactList(QocIntersectResult* info, const Convex* g1, const Convex* g2, const lsVec3* normal1,
                       const lsVec3* normal2, const lsVec3* normalG, QoReal separation, lsVec3* localCoords1,
                       lsVec3* localCoords2, CnvPolyhedronVertex*, CnvPolyhedronVertex*)
{
    info->contactCount = 0;
    info->groupCount = 0;
    Feature f1, f2;
    findFeature(f1, g1, *normal1, localCoords1);
    findFeature(f2, g2, *normal2, localCoords2);
    const lsVec3& nG = *normalG;

    // Both face normals point from body 2 towards body 1. A triangle's facet may face either
    // way, so its normal follows the contact normal.
    lsVec3 FN1(0, 0, 0), FN2(0, 0, 0);
    if (f2.faceFound) {
        FN2 = CnvDirectionToWorld(g2->tr, f2.faceNormal);
        if (!localCoords2 && g2->poly->vertices.n == 3 && nG.dot(FN2) < kTriangleFlipDot)
            FN2 = -FN2;
    }
    if (f1.faceFound) {
        const lsVec3 n = CnvDirectionToWorld(g1->tr, f1.faceNormal);
        FN1 = -n;
        if (!localCoords1 && g1->poly->vertices.n == 3 && nG.dot(FN1) < kTriangleFlipDot)
            FN1 = n;
    }
    const QoReal fat1 = g1->fatness, fat2 = g2->fatness, fsum = fat1 + fat2;

    QocContact raw[kCnvRawContactMax];
    int count = 0;
    if (f1.count == -1 && f2.count != 1)
        capContacts(raw, count, g1, f1, g2, f2, nG, separation);
    else if (f2.count == -1 && f1.count != 1)
        capContacts(raw, count, g2, f2, g1, f1, nG, separation);
    else if (!f1.faceFound && !f2.faceFound)
        pointContacts(raw, count, f1, f2, fat1, fat2, nG, separation);
    else if (f2.faceFound && !f1.faceFound)
        faceFeatureContacts(raw, count, f2, f1, FN2, FN2, fat1, fsum, separation);
    else if (f1.faceFound && !f2.faceFound)
        faceFeatureContacts(raw, count, f1, f2, FN1, -FN1, fat2, fsum, separation);
    else
        faceFaceContacts(raw, count, f1, f2, FN2, fat1, fsum, separation);

    if (count == 0)
        return;
    QocRequest request;
    QocRequestInit(&request);
    request.contactMaxCount = info->contactMaxCount;
    request.faceNormalsFirst = 0;
    if (request.contactMaxCount == 0 || !info->contacts)
        return;
    const int maxOut = info->contactMaxCount > (uint64_t)0x7fffffff ? 0x7fffffff : (int)info->contactMaxCount;
    const int kept = QocContactSimplifyGroup(raw[0].normal, raw, count, info->contacts, maxOut, &request, nullptr);
    for (int i = 0; i < kept; ++i) {
        QocContact& c = info->contacts[i];
        c.surfaceIndex = -1;
        c.indexElement1 = c.indexElement2 = 0;
        c.separation += kSeparationBump;
    }
    info->contactCount = kept;
}
