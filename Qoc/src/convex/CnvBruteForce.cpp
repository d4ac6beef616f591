// Contacts of two margin-free polyhedra: every facet of one body that faces the other and reaches
// into the contact zone is crossed by the edges of the other body's facets that face it. Vertices
// sinking through a facet and edges crossing one become raw contacts for the convex reduction.

#include "convex/CnvContacts.h"

#include "QoMessage.h"
#include "QoPool.h"

#include <float.h>
#include <math.h>

namespace {

// Corners of one facet taken into the other body's frame; longer facets use their first ones.
enum { kFacetCorners = 128 };
// Bodies of at most this many vertices have every vertex's side of a facet computed at once.
enum { kSideCache = 64 };

// A polygon of at most kFacetCorners corners prepared for many segment tests: its plane
// normal · x = d and the outward normal of each ring edge, (edge × N) with N the unit normal of
// the first three corners (against the outward normal, as the rings run clockwise seen from
// outside).
struct PreparedPolygon {
    int n;
    const lsVec3* corners;
    lsVec3 normal;
    QoReal d;
    lsVec3 edgeOut[kFacetCorners];

    void prepare(int count, const lsVec3* c, const lsVec3& planeNormal, QoReal offset)
    {
        n = count < kFacetCorners ? count : kFacetCorners;
        corners = c;
        normal = planeNormal;
        d = offset;
        const lsVec3 N = n >= 3 ? (c[1] - c[0]).cross(c[2] - c[1]).normalized() : lsVec3(0, 0, 0);
        for (int k = 0; k < n; ++k)
            edgeOut[k] = (c[(k + 1) % n] - c[k]).cross(N);
    }
    /// 1 and the crossing point when the segment crosses the plane inside every edge.
    int crosses(const lsVec3& a, const lsVec3& b, lsVec3& x) const
    {
        if (!IxLinesegPlane(x, &normal, d, &a, &b))
            return 0;
        for (int k = 0; k < n; ++k)
            if (edgeOut[k].dot(x - corners[k]) > 0.0)
                return 0;
        return 1;
    }
};

// The candidate facet lists of the calling thread: cleared between calls, never freed, so that
// a pair in steady state allocates nothing.
struct CandidateFacets {
    Bk::BkArray<int> faces1;
    Bk::BkArray<int> faces2;
};
thread_local CandidateFacets tCandidates;

QoReal topProjection(const CnvFacet& f, const lsVec3& n)
{
    QoReal top = -DBL_MAX;
    for (int k = 0; k < f.vertices.n; ++k) {
        const QoReal p = lsVec3(f.vertices.head[k].vertex->position).dot(n);
        if (p > top)
            top = p;
    }
    return top;
}

// The raw buffer from the result's contact pool, with its room in contacts; null without one.
QocContact* takeBuffer(QocIntersectResult* info, int& capacity, const char* who)
{
    capacity = 0;
    QoPool* pool = info->contactPool;
    QocContact* buffer = pool ? (QocContact*)QoPoolGetStruct(pool) : nullptr;
    if (!buffer) {
        QoWarning(0, "%s: no scratch buffer from the result's contact pool.\n", who);
        return nullptr;
    }
    capacity = QoPoolGetStructSize(pool) / (int)sizeof(QocContact);
    return buffer;
}

// Reduces the raw contacts into the result and gives the buffer back.
void finish(QocIntersectResult* info, QocContact* raw, int count, QoReal separation)
{
    if (count > 0) {
        QocSimplifyConvexContacts(raw, count, info, separation);
        // The model fields carried vertex identities during the call.
        for (int i = 0; i < info->contactCount; ++i)
            info->contacts[i].model1 = info->contacts[i].model2 = nullptr;
    }
    QoPoolPutStruct(info->contactPool, raw);
}

// One pass of the builder: the facets of F (taken into E's frame) crossed by the edges of E's
// facets. fIsBody1 tells which body F is, for the element indices and surface indices.
struct Pass {
    const Convex* F;
    const Convex* E;
    const Bk::BkArray<int>* facesF;
    const Bk::BkArray<int>* facesE;
    lsVec3 nE; // from E towards F, E's frame
    bool fIsBody1;
};

// The vertex a sinks through F's facet along its segment (a, a − off nE): one contact per vertex.
bool vertexContact(QocContact* raw, int& count, const Pass& p, const PreparedPolygon& face,
                   const CnvPolyhedronVertex* vertex, const lsVec3& a, QoReal off, const lsVec3& normalG, int fi,
                   int fj)
{
    const lsVec3 sunk = a - p.nE * off;
    lsVec3 x;
    if (!face.crosses(a, sunk, x))
        return false;
    const QocModelID tag = reinterpret_cast<QocModelID>(const_cast<CnvPolyhedronVertex*>(vertex));
    for (int i = 0; i < count; ++i)
        if (raw[i].model1 == tag)
            return true;
    QocContact& c = CnvRawContact(raw, count, GjkToWorld(p.E->tr, a), normalG, (x - a).dot(p.nE));
    c.model1 = tag;
    c.surfaceIndex = p.fIsBody1 ? 1 : 0;
    c.indexElement1 = p.fIsBody1 ? fi : fj;
    c.indexElement2 = p.fIsBody1 ? fj : fi;
    return true;
}

// -1, 0 or 1 as s is negative, zero or positive.
signed char sideOf(QoReal s) { return (signed char)((s > 0.0) - (s < 0.0)); }
// Whether two ends lie strictly on one side of a plane, so that their segment cannot cross it.
bool apart(signed char s0, signed char s1) { return s0 == s1 && s0 != 0; }

void runPass(QocContact* raw, int& count, int capacity, const Pass& p, QoReal off, const lsVec3& normalG,
             QoReal separation)
{
    const CnvFacet* facetsF = p.F->poly->facets.head;
    const CnvFacet* facetsE = p.E->poly->facets.head;
    lsVec3 corners[kFacetCorners];
    PreparedPolygon face;
    const CnvPolyhedronVertex* vertsE = p.E->poly->vertices.head;
    const int nvCached = p.E->poly->vertices.n <= kSideCache ? p.E->poly->vertices.n : 0;
    signed char vAt[kSideCache], vSunk[kSideCache], vHit[kSideCache];
    for (size_t ii = 0; ii < p.facesF->size() && count < capacity; ++ii) {
        const int fi = (*p.facesF)[ii];
        const CnvFacet& ff = facetsF[fi];
        const int nc = ff.vertices.n < kFacetCorners ? ff.vertices.n : kFacetCorners;
        const lsVec3 nF = GjkToLocalDirection(p.E->tr, CnvDirectionToWorld(p.F->tr, lsVec3(ff.normal)));
        for (int k = 0; k < nc; ++k)
            corners[k] = CnvToLocal(p.E->tr, GjkToWorld(p.F->tr, lsVec3(ff.vertices.head[k].position)));
        if (nc < 1)
            continue;
        face.prepare(nc, corners, nF, nF.dot(corners[0]));
        // The side of F's plane of each vertex of E and of the end of its sinking segment, as
        // IxLinesegPlane computes them: a segment with both ends strictly on one side cannot
        // cross, and a facet whose every corner and sunk end lie on one side is skipped. A small
        // body has them all computed once per facet of F; a large one per corner met.
        for (int v = 0; v < nvCached; ++v) {
            const lsVec3 c(vertsE[v].position);
            vAt[v] = sideOf(face.normal.dot(c) - face.d);
            vSunk[v] = sideOf(face.normal.dot(c - p.nE * off) - face.d);
            vHit[v] = -1;
        }
        for (size_t jj = 0; jj < p.facesE->size() && count < capacity; ++jj) {
            const int fj = (*p.facesE)[jj];
            const CnvFacet& fe = facetsE[fj];
            const int ne = fe.vertices.n;
            auto sides = [&](const CnvFacetVertex& fv, signed char& at, signed char& sunk) {
                const ptrdiff_t v = fv.vertex - vertsE;
                if (v >= 0 && v < nvCached) {
                    at = vAt[v];
                    sunk = vSunk[v];
                } else {
                    const lsVec3 c(fv.position);
                    at = sideOf(face.normal.dot(c) - face.d);
                    sunk = sideOf(face.normal.dot(c - p.nE * off) - face.d);
                }
            };
            // A vertex gives the same answer for every edge of E that meets it while F's facet
            // stays the same, and a vertex that crossed has its contact already.
            auto vertexTest = [&](const CnvFacetVertex& fv, const lsVec3& pos, signed char at, signed char sunk,
                                  int fjj) {
                if (apart(at, sunk))
                    return false;
                const ptrdiff_t v = fv.vertex - vertsE;
                const bool cached = v >= 0 && v < nvCached;
                if (cached && vHit[v] >= 0)
                    return vHit[v] == 1;
                const bool hit = vertexContact(raw, count, p, face, fv.vertex, pos, off, normalG, fi, fjj);
                if (cached)
                    vHit[v] = hit ? 1 : 0;
                return hit;
            };
            bool oneSide = true;
            signed char first = 0;
            for (int k = 0; k < ne && oneSide; ++k) {
                signed char at, sunk;
                sides(fe.vertices.head[k], at, sunk);
                if (k == 0)
                    first = at;
                oneSide = at != 0 && at == sunk && at == first;
            }
            if (oneSide)
                continue;
            for (int k = 0; k < ne && count < capacity; ++k) {
                const int iPrev = (k + ne - 1) % ne;
                const CnvFacetVertex& prevV = fe.vertices.head[iPrev];
                const CnvFacetVertex& curV = fe.vertices.head[k];
                const lsVec3 prev(prevV.position), cur(curV.position);
                const lsVec3 e = cur - prev;
                // a is the end lying lower along F's outward normal.
                const bool forward = nF.dot(e) >= 0.0;
                const CnvFacetVertex& aV = forward ? prevV : curV;
                const CnvFacetVertex& bV = forward ? curV : prevV;
                signed char aAt, aSunk, bAt, bSunk;
                sides(aV, aAt, aSunk);
                sides(bV, bAt, bSunk);
                const lsVec3 a(aV.position), b(bV.position);
                const bool vertexA = vertexTest(aV, a, aAt, aSunk, fj);
                if (count >= capacity)
                    break;
                lsVec3 x;
                if (!apart(aAt, bAt) && face.crosses(a, b, x)) {
                    const lsVec3 xw = GjkToWorld(p.E->tr, x);
                    // Next to the vertex contact just made, the crossing adds nothing.
                    bool keep = true;
                    if (vertexA && count > 0) {
                        const lsVec3 last(raw[count - 1].position);
                        keep = (xw - last).square_norm() >= 0.1 * 0.1 * e.square_norm();
                    }
                    if (keep) {
                        QocContact& c = CnvRawContact(raw, count, xw, normalG, 0.01 * separation);
                        c.model1 = nullptr;
                        c.surfaceIndex = -1;
                        c.indexElement1 = p.fIsBody1 ? fi : fj;
                        c.indexElement2 = p.fIsBody1 ? fj : fi;
                    }
                } else if (!apart(bAt, bSunk)) {
                    vertexTest(bV, b, bAt, bSunk, fj);
                }
            }
        }
    }
}

// The facets of a cylinder's or capsule's partner that the axis segment meets: contacts at the
// crossings; the edges are measured but not turned into features yet.
void axisContacts(QocIntersectResult* info, const Convex* geom1, const Convex* geom2, const lsVec3* normal2,
                  const lsVec3* normalG, QoReal separation, bool capsule)
{
    Bk::BkArray<int>& faces = tCandidates.faces2;
    faces.clear();
    int fmax = 0;
    CollectFacets(geom2, *normal2, -DBL_MAX, 0.0, fmax, faces, separation);
    if (faces.size() == 0)
        return;
    int capacity = 0;
    QocContact* raw = takeBuffer(
        info, capacity, capsule ? "CnvGetContactListBruteForceCapsule" : "CnvGetContactListBruteForceCylinder");
    if (!raw)
        return;
    const CnvPolyhedron* axis = geom1->poly;
    if (axis->vertices.n < 2) {
        QoPoolPutStruct(info->contactPool, raw);
        return;
    }
    const lsVec3 s0 = CnvToLocal(geom2->tr, GjkToWorld(geom1->tr, lsVec3(axis->vertices.head[0].position)));
    const lsVec3 s1 = CnvToLocal(geom2->tr, GjkToWorld(geom1->tr, lsVec3(axis->vertices.head[1].position)));
    const QoReal f1 = geom1->fatness, f2 = geom2->fatness;
    int count = 0;
    for (size_t i = 0; i < faces.size() && count < capacity; ++i) {
        CnvFacet* facet = geom2->poly->facets.head + faces[i];
        const lsVec3 fn(facet->normal);
        lsVec3 x;
        if (IxLinesegFacet(facet, &s0, &s1, &x, f2) && count < capacity) {
            QocContact& c = CnvRawContact(raw, count, GjkToWorld(geom2->tr, x), *normalG, 0.01 * separation);
            c.surfaceIndex = -1;
        }
        if (capsule && fn.dot(*normal2) > 0.99) {
            for (const lsVec3* end : {&s0, &s1}) {
                const lsVec3 from = *end - *normal2 * f1;
                const lsVec3 to = from + *normal2 * (1.1 * separation);
                if (count < capacity && IxLinesegFacet(facet, &from, &to, &x, f2)) {
                    QocContact& c = CnvRawContact(raw, count, GjkToWorld(geom2->tr, *end), *normalG, separation);
                    c.surfaceIndex = 0;
                }
            }
        }
        const int n = facet->vertices.n;
        for (int k = 0; k < n && count < capacity; ++k) {
            const lsVec3 A(facet->vertices.head[k].position);
            const lsVec3 B(facet->vertices.head[(k + 1) % n].position);
            lsVec3 p0, p1, dn;
            const QoReal d = minEdgeEdge(s0, s1 - s0, A, B - A, p0, p1, dn) - f1 - f2;
            if (d < 0.0) {
                QocContact& c = CnvRawContact(raw, count, GjkToWorld(geom2->tr, p0 + dn * f1), *normalG, d);
                c.surfaceIndex = 0;
            }
            QoWarning(0, "missing feature");
        }
    }
    info->normal[0] = (*normalG)[0];
    info->normal[1] = (*normalG)[1];
    info->normal[2] = (*normalG)[2];
    finish(info, raw, count, separation);
}

} // namespace

void CollectFacets(const Convex* geom, const lsVec3& n, QoReal supportStart, QoReal bestStart, int& fmax,
                   Bk::BkArray<int>& faces, QoReal separation)
{
    const CnvFacet* facets = geom->poly->facets.head;
    const int nf = geom->poly->facets.n;
    const size_t first = faces.size();
    QoReal best = bestStart;
    for (int i = 0; i < nf; ++i) {
        const QoReal d = lsVec3(facets[i].normal).dot(n);
        if (d >= 0.0) {
            faces.push_back(i);
            if (d > best) {
                fmax = i;
                best = d;
            }
        }
    }
    QoReal sStar = supportStart;
    if (fmax >= 0 && fmax < nf) {
        const QoReal top = topProjection(facets[fmax], n);
        if (top > sStar)
            sStar = top;
    }
    // Facets that do not reach within the depth of the support plane drop out: the last entry
    // takes the place of a dropped one and is examined next.
    const QoReal reach = sStar + separation;
    for (size_t i = first; i < faces.size();) {
        const int f = faces[i];
        if (f != fmax && topProjection(facets[f], n) < reach) {
            faces[i] = faces.back();
            faces.pop_back();
        } else {
            ++i;
        }
    }
}

int IxLinesegPlane(lsVec3& isect, const lsVec3* np, const QoReal& d, const lsVec3* sgp0, const lsVec3* sgp1)
{
    const QoReal s0 = np->dot(*sgp0) - d, s1 = np->dot(*sgp1) - d;
    if ((s0 > 0.0 && s1 > 0.0) || (s0 < 0.0 && s1 < 0.0))
        return 0;
    const lsVec3 e = *sgp1 - *sgp0;
    const QoReal den = np->dot(e);
    if (fabs(den) < 1e-14)
        return 0;
    isect = *sgp0 + e * (-s0 / den);
    return 1;
}

int IxLinesegPolygon3D(int nIn, const lsVec3* polyIn, const lsVec3* normalIn, const lsVec3* seg0, const lsVec3* seg1,
                       lsVec3* pointOut)
{
    if (nIn < 1)
        return 0;
    PreparedPolygon poly;
    poly.prepare(nIn, polyIn, *normalIn, normalIn->dot(polyIn[0]));
    return poly.crosses(*seg0, *seg1, *pointOut);
}

int IxLinesegFacet(CnvFacet* facet, const lsVec3* seg0, const lsVec3* seg1, lsVec3* pointOut, QoReal fatness)
{
    const int n = facet->vertices.n < kFacetCorners ? facet->vertices.n : kFacetCorners;
    if (n < 1)
        return 0;
    lsVec3 corners[kFacetCorners];
    for (int k = 0; k < n; ++k)
        corners[k] = lsVec3(facet->vertices.head[k].vertex->position);
    const lsVec3 fn(facet->normal);
    PreparedPolygon poly;
    poly.prepare(n, corners, fn, fn.dot(corners[0]) + fatness);
    return poly.crosses(*seg0, *seg1, *pointOut);
}

QoReal minEdgeEdge(const lsVec3& A, const lsVec3& dirab, const lsVec3& C, const lsVec3& dircd, lsVec3& pout0,
                   lsVec3& pout1, lsVec3& n)
{
    const lsVec3& u = dirab;
    const lsVec3& v = dircd;
    const lsVec3 w = A - C;
    const QoReal uv = u.dot(v), uu = u.dot(u), vv = v.dot(v), wu = w.dot(u), wv = w.dot(v);
    const QoReal den = uv * uv - uu * vv;
    if (den == 0.0)
        return 1e10;
    QoReal s = (vv * wu - uv * wv) / den;
    QoReal t = (uv * wu - uu * wv) / den;
    s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    pout0 = A + u * s;
    pout1 = C + v * t;
    n = pout1 - pout0;
    return n.normalize();
}

void CnvGetContactListBruteForce(QocIntersectResult* info, const Convex* geom1, const Convex* geom2,
                                 const lsVec3* normal1, const lsVec3* normal2, const lsVec3* normalG, QoReal separation,
                                 lsVec3*, lsVec3*, CnvPolyhedronVertex*, CnvPolyhedronVertex*)
{
    Bk::BkArray<int>& faces1 = tCandidates.faces1;
    Bk::BkArray<int>& faces2 = tCandidates.faces2;
    faces1.clear();
    faces2.clear();
    int fmax1 = 0, fmax2 = 0;
    if (geom1->poly->facets.n > 0)
        CollectFacets(geom1, *normal1, -DBL_MAX, 0.0, fmax1, faces1, separation);
    if (geom2->poly->facets.n > 0)
        CollectFacets(geom2, *normal2, -DBL_MAX, 0.0, fmax2, faces2, separation);

    int capacity = 0;
    QocContact* raw = takeBuffer(info, capacity, "CnvGetContactListBruteForce");
    if (!raw)
        return;
    int count = 0;
    const QoReal off = -1.1 * separation;
    const Pass passes[2] = {{geom1, geom2, &faces1, &faces2, *normal2, true},
                            {geom2, geom1, &faces2, &faces1, *normal1, false}};
    for (const Pass& p : passes)
        if (count < capacity)
            runPass(raw, count, capacity, p, off, *normalG, separation);

    info->normal[0] = (*normalG)[0];
    info->normal[1] = (*normalG)[1];
    info->normal[2] = (*normalG)[2];
    finish(info, raw, count, separation);
    faces1.clear();
    faces2.clear();
}

void CnvGetContactListBruteForceSphere(QocIntersectResult* info, const Convex* geom1, const Convex*, const lsVec3*,
                                       const lsVec3*, const lsVec3* normalG, QoReal separation, lsVec3*, lsVec3*,
                                       CnvPolyhedronVertex* supportVertex1, CnvPolyhedronVertex*)
{
    if (!supportVertex1 || !info->contacts || info->contactMaxCount == 0)
        return;
    const lsVec3 p = GjkToWorld(geom1->tr, lsVec3(supportVertex1->position)) - *normalG * geom1->fatness;
    QocContact& c = info->contacts[0];
    QocContactInit(&c);
    p.get(c.position);
    normalG->get(c.normal);
    c.separation = separation;
    c.dims = 0;
    c.surfaceIndex = 0;
    c.indexElement1 = c.indexElement2 = 0;
    normalG->get(info->normal);
    info->contactCount = 1;
    QocContactSimplifyResult(info);
}

void CnvGetContactListBruteForceCylinder(QocIntersectResult* info, const Convex* geom1, const Convex* geom2,
                                         const lsVec3*, const lsVec3* normal2, const lsVec3* normalG, QoReal separation,
                                         lsVec3*, lsVec3*, CnvPolyhedronVertex*, CnvPolyhedronVertex*)
{
    axisContacts(info, geom1, geom2, normal2, normalG, separation, false);
}

void CnvGetContactListBruteForceCapsule(QocIntersectResult* info, const Convex* geom1, const Convex* geom2,
                                        const lsVec3*, const lsVec3* normal2, const lsVec3* normalG, QoReal separation,
                                        lsVec3*, lsVec3*, CnvPolyhedronVertex*, CnvPolyhedronVertex*)
{
    axisContacts(info, geom1, geom2, normal2, normalG, separation, true);
}
