#ifndef RECT_RECT_DIST_H
#define RECT_RECT_DIST_H

/// Distance between two rectangles in space by a feature search: vertex pairs, then vertices
/// against edges, edge pairs, and vertices against faces; the first candidate whose direction
/// separates the two rectangles is the answer. A plain object on the caller's stack.

#include "math/lsReal.h"
#include "math/lsVec3.h"

/// The points b + s·e0 + t·e1, s and t in [0, 1].
struct lsRect {
    lsVec3 b, e0, e1;
    void setData(const lsVec3& inB, const lsVec3& inE0, const lsVec3& inE1)
    {
        b = inB;
        e0 = inE0;
        e1 = inE1;
    }
};

struct RectRectDist {
    enum { VV = 0, VF = 1, VE = 2, EE = 3, PENETRATION = 4 };
    unsigned type;
    const lsRect* rect[2];
    lsVec3 c[2];
    lsVec3 v[2][4]; ///< v[r][k]; edge k of rectangle r runs from v[r][k] to v[r][(k + 1) mod 4]
    lsReal minDist;
    lsVec3 vsct[2]; ///< the closest pair as found
    int order;      ///< 0: vsct[0] on rectangle 0; 1: the reverse

    RectRectDist(const lsRect* rect0, const lsRect* rect1);
    /// The four searches in order, up to the first that finds the pair. True when one did.
    bool process();
    /// minDist, with p0 on rectangle 0 and p1 on rectangle 1.
    lsReal getMinDist(lsVec3* p0, lsVec3* p1) const;

    int processVertexVertex();
    int processVertexEdge();
    int processEdgeEdge();
    int processVertexFace();
    int minVertexVertex(const int& idv0, const int& idv1);
    int minVertexEdge(const int& idv_rect, const int& idv_v, const int& ide_rect, const int& ide_e);
    int minEdgeEdge(const lsVec3& A, const lsVec3& B, const lsVec3& C, const lsVec3& D);
    int minVertexFace(const int& idv, const int& idf);

private:
    // Whether every vertex of rectangle r lies on the far side of the plane through p normal
    // to w (sign −1: (v − p)·w ≤ tol; +1: ≥ −tol), skipping vertex skip.
    bool beyond(int r, const lsVec3& p, const lsVec3& w, int sign, lsReal tol, int skip) const;
    lsReal sideTolerance(const lsVec3& w) const;
    int accept(const lsVec3& p, const lsVec3& q, int ord, unsigned kind);
};

#endif
