#ifndef TRI_TRI_DIST_H
#define TRI_TRI_DIST_H

// The distance between two disjoint triangles in one frame, with the closest point on each,
// by a feature search: vertices against edges, vertex pairs, edge pairs, then vertices against
// faces; the first pair whose connecting direction separates the two triangles is the answer.
// When none does the triangles touch or intersect: PENETRATION, distance 0. A plain object for
// the caller's stack; one square root per accepted pair.

#include "math/lsReal.h"
#include "math/lsVec3.h"

class TriTriDist {
public:
    enum { VV = 0, VF = 1, VE = 2, EE = 3, PENETRATION = 4 };

    /// Borrowed vertices, counter-clockwise about the borrowed unit normal.
    struct Triangle {
        const lsVec3* v[3];
        const lsVec3* unitNormal;
    };

    unsigned type; ///< kind of the closest feature pair
    Triangle tri[2];
    lsReal minDist; ///< the distance; 0 until a pair is accepted
    lsVec3 pt[2];   ///< closest points: pt[0] on triangle 0, pt[1] on triangle 1

    /// Stores the pointers; type PENETRATION, minDist 0, pt unset.
    TriTriDist(const lsVec3* a0, const lsVec3* a1, const lsVec3* a2, const lsVec3* b0, const lsVec3* b1,
               const lsVec3* b2, const lsVec3* nA, const lsVec3* nB);

    /// Runs the search, sets type and returns minDist.
    lsReal getMinDist();
    /// The same, then pt[0] into *p0 and pt[1] into *p1 unless no pair was accepted.
    lsReal getMinDist(lsVec3* p0, lsVec3* p1);

    unsigned processVertexEdge();
    unsigned processVertexVertex();
    unsigned processEdgeEdge();
    unsigned processVertexFace();
    unsigned minVertexVertex(int i, int j);
    unsigned minVertexFace(int i, int j);
    unsigned minVertexEdge(int vertexTri, int vertex, int edgeTri, int edge);
    unsigned minEdgeEdge(const lsVec3& a0, const lsVec3& a1, const lsVec3& b0, const lsVec3& b1);

private:
    lsReal size; // the triangles' size for the side tolerance; negative until first asked
    const lsVec3& vertex(int t, int k) const { return *tri[t].v[k]; }
    // Whether the vertices of triangle t other than skip lie on the side of the plane through p
    // normal to w that featureBehind's sign names.
    bool behind(int t, const lsVec3& p, const lsVec3& w, int sign, lsReal tol, int skip) const;
    lsReal sideTolerance(const lsVec3& w);
    unsigned accept(int t, const lsVec3& p, int u, const lsVec3& q);
};

#endif
