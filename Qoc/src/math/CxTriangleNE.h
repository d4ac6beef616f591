#ifndef CX_TRIANGLE_NE_H
#define CX_TRIANGLE_NE_H

/// The triangle record every triangle-based collision path shares: three borrowed vertices,
/// the unit normal, the edges and, per edge, the angle to the neighbour across it. The kernels
/// below work in the primitive's local frame: the caller copies the triangle's vertices,
/// transformed, into its own storage and points the record at them.
///
/// Edge i runs from vertex i to vertex i+1 (mod 3); with n = e0 × e1 the triangle is
/// counter-clockwise seen from its front and n × e_i points into the triangle. An edge whose
/// cosine is exactly −2 is open (no neighbour). The sine is signed: positive for a convex
/// edge (the neighbour's normal leans over the edge away from this triangle).

#include "QoTypes.h"
#include "math/lsReal.h"
#include "math/lsVec3.h"

struct QocUserTriangle;

struct CxTriangleNE {
    const lsVec3* mVertex[3];
    lsVec3 mNormal;
    lsVec3 mEdge[3];
    int mIndex;
    lsVec3 mMateNormalCos;
    lsVec3 mMateNormalSin;

    /// An open triangle: index −1, every cosine −2, every sine 0; vertices, normal and edges unset.
    CxTriangleNE() : mIndex(-1), mMateNormalCos(-2.0, -2.0, -2.0), mMateNormalSin(0.0, 0.0, 0.0) {}

    void SetVertices(const lsVec3* v0, const lsVec3* v1, const lsVec3* v2)
    {
        mVertex[0] = v0;
        mVertex[1] = v1;
        mVertex[2] = v2;
    }
    void SetIndex(int i) { mIndex = i; }
    void SetEdgeAngles(const lsVec3& edgeCos, const lsVec3& edgeSin)
    {
        mMateNormalCos = edgeCos;
        mMateNormalSin = edgeSin;
    }
    /// Every edge as if between coplanar neighbours: cosines 1, sines 0.
    void flatten()
    {
        mMateNormalCos.set(1.0, 1.0, 1.0);
        mMateNormalSin.setZero();
    }
    void ComputeEdges()
    {
        mEdge[0] = *mVertex[1] - *mVertex[0];
        mEdge[1] = *mVertex[2] - *mVertex[1];
        mEdge[2] = *mVertex[0] - *mVertex[2];
    }
    /// e0 × e1 over its length; the raw cross product when that length is 0.
    void ComputeNormal()
    {
        mNormal = mEdge[0].cross(mEdge[1]);
        mNormal.normalize();
    }
    void ComputeAll()
    {
        ComputeEdges();
        ComputeNormal();
    }
    lsReal computeArea() const { return 0.5 * mNormal.dot(mEdge[0].cross(mEdge[1])); }
    bool orphanEdge(int i) const { return mMateNormalCos[i] == -2.0; }

    const lsVec3& v(int i) const { return *mVertex[i]; }
};

/// The neighbour-edge rule for a contact normal outN (unit, from the triangle towards the
/// primitive) found at edge k: bends it to the neighbour's normal where it leans further over
/// the edge than the neighbour's, rejects it (false) where the neighbour is concave and
/// produces the contact itself, or turns it into a face contact (outN = ±n, high byte of
/// outDims 2) where it leans back over this triangle.
bool CxTriangleMateNormalRule(const CxTriangleNE& inTri, int k, lsVec3& outN, QoI16& outDims);

/// Emits v (not its projection) with separation max(d, maxSeparation) and tag 0 when v lies
/// on or behind the triangle's plane (d = (v − V0)·n ≤ 0) and its projection is inside all
/// three edges; nn[i] = n × e_i. Returns whether it emitted.
bool vertexProjUnderTrianglePlane(const lsVec3& v, const CxTriangleNE& inTri, const lsVec3* nn, lsVec3*& outList,
                                  lsReal*& outSeparations, lsReal maxSeparation, int*& surfaceIndex);

/// The triangle (in the plane's frame) against the plane z = 0, solid below: true when the
/// lowest vertex is within inEps of the plane. outN = (0, 0, −1), outSep the lowest height.
/// Emits, all sharing outSep, the vertices lying exactly at height inEps (tag 1) and the
/// crossings of the edges with z = 0 (tag −1). outDims = (k << 8) | 2 with k the number of
/// points minus one, 0xFF02 when none.
bool OverlapPlaneTri(lsReal& outSep, lsVec3& outN, lsVec3*& outPos, QoI16& outDims, lsReal inEps,
                     const CxTriangleNE& inTri, int*& surfaceIndex);

/// A sphere of radius inR at the origin against the triangle: true on contact within inEps.
/// outN points from the triangle to the sphere, outSep is negative on overlap, outPos is the
/// sphere's surface point towards the triangle's nearest point. outDims 0x0203 (face),
/// 0x0103 (edge) or 0x0003 (vertex).
bool OverlapSphereTri(lsReal& outSep, lsVec3& outN, lsVec3& outPos, QoI16& outDims, lsReal inEps, lsReal inR,
                      const CxTriangleNE& inTri);

/// True when on some axis all three vertices lie strictly beyond the box (bbmin, bbmax): the
/// triangle certainly misses it. False means it may touch.
bool QuickDisjointAABBTri(const lsReal* bbmin, const lsReal* bbmax, const QocUserTriangle& tri);

#endif
