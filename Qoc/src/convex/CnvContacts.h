#ifndef CNV_CONTACTS_H
#define CNV_CONTACTS_H

// Contacts between two convex bodies (polyhedra with a margin, or exact cylinders) once GJK
// has found that they touch. Every normal here is a world unit vector from body 2 towards
// body 1; separations are negative when the bodies overlap.
//
// The list builder finds the feature of each body that faces the other (a vertex, an edge, a
// face or a cylinder's cap circle), intersects the two features and reduces the raw points.
// The brute-force builder serves two margin-free polyhedra: vertices sinking through and
// edges crossing the facets that face the other body become the raw contacts.

#include "CnvPolyhedron.h"
#include "QocContact.h"
#include "QocRequest.h"
#include "convex/CxGjk.h"

#include "Bk/BkArray.h"

/// A world point in a body's frame, and a body's direction in the world (t null: the identity).
inline lsVec3 CnvToLocal(const lsTransform* t, const lsVec3& p) { return t ? t->inverseTransform(p) : p; }
inline lsVec3 CnvDirectionToWorld(const lsTransform* t, const lsVec3& d)
{
    return t ? t->transformWithoutTranslate(d) : d;
}

/// Appends a raw contact at position (feature dimensions 0, no surface, element indices 0) and
/// returns it.
inline QocContact& CnvRawContact(QocContact* raw, int& count, const lsVec3& position, const lsVec3& normal,
                                 QoReal separation)
{
    QocContact& c = raw[count++];
    QocContactInit(&c);
    position.get(c.position);
    normal.get(c.normal);
    c.separation = separation;
    c.dims = 0;
    return c;
}

/// Tolerance for counting vertices, edges and faces as part of a feature (single-precision 0.01).
extern QoReal CxCountVerticesTolerance;

/// Most points of one feature, and of a face handed to ExtendedSupportFunction_useFacets.
enum { kCnvFeatureMaxPoints = 100 };
/// Raw contacts of the list builder; its intersection outputs are cut there.
enum { kCnvRawContactMax = 200 };
/// Corners of a clipped face: clipping an n1-corner face by the n2 side planes of another adds at
/// most one corner per plane, so two features of 100 corners need 200.
enum { kCnvClipRingSize = 2 * kCnvFeatureMaxPoints };

/// The points that face clipping creates, reset before each clip.
struct VerySimpleVec3Pool {
    enum { kCapacity = 1000 };
    lsVec3 mPoints[kCapacity];
    int mUsedCount; ///< points handed out
};

// ---------------------------------------------------------------------------
// Entry points

/// ConvexConvexFn2 without local-coordinate storage, warm-started from the GjkCoherence record
/// that cachedDispatchFnData points at. A null record runs with a fresh simplex of its own.
/// Returns 1 when the bodies touch or overlap, else 0.
int ConvexConvexFn1(QocIntersectResult* info, Convex* c1, Convex* c2, const QoReal& eps, void* cachedDispatchFnData,
                    size_t numMaxReq);
/// GJK (from simplex while it holds points and |dir|² ≥ 0.01), then the contacts of the touching
/// pair into info. A non-null localCoords marks that body as a cylinder. eps is not used.
/// Returns 1 when the bodies touch or overlap, 0 when they are apart.
int ConvexConvexFn2(QocIntersectResult* info, Convex* convex1, Convex* convex2, GjkLocalCoords* localCoords1,
                    GjkLocalCoords* localCoords2, const QoReal& eps, Simplex* simplex, lsVec3* dir, size_t numMaxReq);

/// The list builder. normal1: from body 1 towards body 2 in frame 1; normal2: from body 2 towards
/// body 1 in frame 2; normalG: that direction in the world. Non-null localCoords (two points of
/// scratch each) mark a cylinder. Fills info's contacts and counts; the support vertices are not used.
void CnvGetContactList(QocIntersectResult* info, const Convex* g1, const Convex* g2, const lsVec3* normal1,
                       const lsVec3* normal2, const lsVec3* normalG, QoReal separation, lsVec3* localCoords1,
                       lsVec3* localCoords2, CnvPolyhedronVertex* supportVertex1, CnvPolyhedronVertex* supportVertex2);

/// The brute-force builder for two margin-free polyhedra with facets, same parameters. Its raw
/// buffer is one element of info's contactPool.
void CnvGetContactListBruteForce(QocIntersectResult* info, const Convex* geom1, const Convex* geom2,
                                 const lsVec3* normal1, const lsVec3* normal2, const lsVec3* normalG, QoReal separation,
                                 lsVec3* localCoords1, lsVec3* localCoords2, CnvPolyhedronVertex* supportVertex1,
                                 CnvPolyhedronVertex* supportVertex2);
/// Unused builders: geometry 1 a sphere, cylinder or capsule given as a polyhedron (a point or its
/// axis segment) with its radius as fatness, geometry 2 the polyhedron. The cylinder and capsule
/// builders do not handle edges yet and warn "missing feature" for each facet edge.
void CnvGetContactListBruteForceSphere(QocIntersectResult* info, const Convex* geom1, const Convex* geom2,
                                       const lsVec3* normal1, const lsVec3* normal2, const lsVec3* normalG,
                                       QoReal separation, lsVec3* localCoords1, lsVec3* localCoords2,
                                       CnvPolyhedronVertex* supportVertex1, CnvPolyhedronVertex* supportVertex2);
void CnvGetContactListBruteForceCylinder(QocIntersectResult* info, const Convex* geom1, const Convex* geom2,
                                         const lsVec3* normal1, const lsVec3* normal2, const lsVec3* normalG,
                                         QoReal separation, lsVec3* localCoords1, lsVec3* localCoords2,
                                         CnvPolyhedronVertex* supportVertex1, CnvPolyhedronVertex* supportVertex2);
void CnvGetContactListBruteForceCapsule(QocIntersectResult* info, const Convex* geom1, const Convex* geom2,
                                        const lsVec3* normal1, const lsVec3* normal2, const lsVec3* normalG,
                                        QoReal separation, lsVec3* localCoords1, lsVec3* localCoords2,
                                        CnvPolyhedronVertex* supportVertex1, CnvPolyhedronVertex* supportVertex2);

// ---------------------------------------------------------------------------
// Features

/// The feature of a body that faces dir (local frame) and its support value. Count 1 a vertex,
/// 2 an edge, 3 or more a face (faceFound set, faceNormal its local normal), -1 a cylinder cap
/// (results[0] its centre, circleRadius its radius), 0 nothing. With localCoords, o is the
/// cylinder's geometry record and results[0..1] point into localCoords[0..1]; otherwise
/// results receives vertex positions (room for kCnvFeatureMaxPoints). maxVertexCount and seed
/// are not used.
QoReal ExtendedSupportFunction(const lsVec3& dir, int maxVertexCount, int* vertexCount, lsVec3** results,
                               CnvPolyhedron* o, QoReal* circleRadius, lsVec3* localCoords, CnvPolyhedronVertex* seed,
                               QoReal tolerance, lsVec3* faceNormal, QoBool& faceFound);
/// The polyhedron case: the best-aligned facet when its normal lies within inTol of inDir (at
/// most inArraySize corners), else its corner or edge of largest projection; a polyhedron without
/// facets gives every vertex within inTol of its largest projection (at most inArraySize). tmps
/// holds inArraySize projections; it is never written further.
QoReal ExtendedSupportFunction_useFacets(CnvPolyhedronVertex** outResults, QoReal* tmps, const int& inArraySize,
                                         const lsVec3& inDir, int* outVertexCount, CnvPolyhedron* inPoly, QoReal inTol,
                                         lsVec3* faceNormal, QoBool& faceFound);

// ---------------------------------------------------------------------------
// Feature tests (world frame)

/// Whether v0 − v1 has at most 0.15 perpendicular to dir.
QoBool VertexVertexTest(const lsVec3& v0, const lsVec3& v1, const lsVec3& dir);
/// Whether v lies within 0.1 of the segment's line across dir and of its extent along it (the
/// measures are not normalised by the segment's length).
QoBool VertexLinesegTest(const lsVec3& v, const lsVec3& seg0, const lsVec3& seg1, const lsVec3& dir);
/// Whether v lies within 0.15 (edge lengths) outside no edge of the polygon; dir is not used.
QoBool VertexPolygonTest(const lsVec3& v, const int& nV, const lsVec3* vers, const lsVec3& dir);
/// The stretch [t0, t1] of seg0 + t (seg1 − seg0) over the polygon seen along its normal: 2, or 0
/// when the segment misses it (or the polygon has fewer than 3 corners). nf is not used.
int IxLinesegPolygon(QoReal& t0, QoReal& t1, const lsVec3& seg0, const lsVec3& seg1, const int& nV, const lsVec3* vers,
                     const lsVec3* nf);
/// One Sutherland–Hodgman step: the part of polyIn with normal · x ≤ d into polyOut (room for
/// maxOut pointers), new corners taken from pool; corners that find no room are dropped.
void ClipPolygonFn(lsVec3** polyOut, int* nOut, lsVec3* const* polyIn, int nIn, const lsVec3& normal, QoReal d,
                   VerySimpleVec3Pool& pool, int maxOut = kCnvClipRingSize);

// ---------------------------------------------------------------------------
// Circle routines: the circle of radius about the origin in the x-y plane

/// Where the segment x-y meets the disc (z carried along): up to two points, or one (the tangent
/// point, or the segment's point nearest the centre when the line misses the circle).
void CircleLineSegIntersect(QoReal radius, const lsVec3& x, const lsVec3& y, lsVec3* outPoly, int* outNumVers);
/// The polygon's points inside the circle and the circle's points over the polygon (at most
/// maxNumVers + 2), z from the polygon's plane; false when they do not meet.
QoBool IxConvexPolygonCircle(const lsVec3* poly, const int& n, const QoReal& radius, const int& maxNumVers,
                             lsVec3* outPoly, int* outNumVers);
/// Clips seg[0]-seg[1] to the disc in place; cut[0], cut[1] tell which end moved. False when the
/// segment (at least 0.01 long in x-y) misses the disc.
QoBool IsctCircleLineseg(const QoReal& radius, lsVec3* seg, int* cut);
/// Whether the origin lies inside the polygon, in x-y.
QoBool IsOriginInsidePoly(const int& n, const lsVec3* poly);
/// The plane n · x = d through a, b, c, n = (b − a) × (c − a) not normalised.
void FindPlaneParams(const lsVec3& a, const lsVec3& b, const lsVec3& c, lsVec3* n, QoReal& d);
/// The mean of the points.
void FindCenter(const int& n, const lsVec3* pts, lsVec3* out);

// ---------------------------------------------------------------------------
// Brute-force routines

/// Appends the facets of geom facing n (normal · n ≥ 0) that reach within -separation of the
/// support plane along n; fmax receives the best-aligned one (kept when none is positive).
/// supportStart starts the support maximum, bestStart the best dot.
void CollectFacets(const Convex* geom, const lsVec3& n, QoReal supportStart, QoReal bestStart, int& fmax,
                   Bk::BkArray<int>& faces, QoReal separation);
/// 1 when seg0-seg1 crosses the polygon's plane (normalIn · x = normalIn · polyIn[0]) inside the
/// polygon, the point into pointOut; 0 otherwise (also for an empty polygon). A polygon of more
/// than 128 corners is taken with its first 128, as the builder takes its facets.
int IxLinesegPolygon3D(int nIn, const lsVec3* polyIn, const lsVec3* normalIn, const lsVec3* seg0, const lsVec3* seg1,
                       lsVec3* pointOut);
/// 1 and the crossing point when the segment meets the plane np · x = d.
int IxLinesegPlane(lsVec3& isect, const lsVec3* np, const QoReal& d, const lsVec3* sgp0, const lsVec3* sgp1);
/// 1 when the segment crosses the facet's plane lifted by fatness inside the facet (its first 128
/// corners).
int IxLinesegFacet(CnvFacet* facet, const lsVec3* seg0, const lsVec3* seg1, lsVec3* pointOut, QoReal fatness);
/// The distance between A + s dirab and C + t dircd, s and t each clamped to [0, 1]; pout0, pout1
/// the two points and n the unit direction between them. Parallel directions give 1e10 with the
/// outputs untouched.
QoReal minEdgeEdge(const lsVec3& A, const lsVec3& dirab, const lsVec3& C, const lsVec3& dircd, lsVec3& pout0,
                   lsVec3& pout1, lsVec3& n);

#endif
