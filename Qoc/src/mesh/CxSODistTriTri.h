#ifndef CX_SO_DIST_TRI_TRI_H
#define CX_SO_DIST_TRI_TRI_H

// How far two triangles are apart, or how deep they overlap, along one direction dir: over
// all points x0 on triangle 0 and x1 on triangle 1 on one line parallel to dir, the least
// (x0 − x1)·dir. Since (x0 − x1)·dir is affine over the overlap of the two shadows along dir,
// its minimum lies at a corner of that overlap: a vertex of one triangle inside the other's
// prism (the three walls through its edges that contain dir), or a crossing of an edge of one
// with a wall of the other. A plain object for the caller's stack; no square root.

#include "math/lsReal.h"
#include "math/lsVec3.h"

class CxSODistTriTri {
public:
    /// The points x with nor·x = d; offset(x) ≥ 0 is inside for a wall.
    struct lsPlane {
        lsVec3 nor;
        lsReal d;
        lsReal offset(const lsVec3& x) const { return nor.dot(x) - d; }
    };
    /// The three walls of one triangle's prism along dir.
    struct lsDVR {
        lsPlane plane[3];
    };

    const lsVec3* tri[2][3]; ///< vertices of triangle 0 and triangle 1, borrowed
    const lsVec3* N[2];      ///< their unit normals, borrowed
    lsVec3 dir;              ///< the direction (unit); dist is measured in its length
    lsDVR dvr[2];            ///< the walls of triangle 0 and of triangle 1
    lsPlane ptri[2];         ///< the planes of the two triangles
    lsVec3 pt[2];            ///< witness points of the best pair: pt[0] on triangle 0, pt[1] on 1
    lsReal dist;             ///< the result; the largest finite double until a candidate is found

    /// Stores the pointers, copies dir, sets dist to the largest finite double.
    CxSODistTriTri(const lsVec3* a0, const lsVec3* a1, const lsVec3* a2, const lsVec3* b0, const lsVec3* b1,
                   const lsVec3* b2, const lsVec3* nA, const lsVec3* nB, const lsVec3* inDir);

    /// Runs the search; 1 when dist holds a result, 0 when nothing was found (dist and pt left).
    unsigned process();
    /// process(), then pt[0] into *pt0 and pt[1] into *pt1 when it found a result.
    void computeDist(lsVec3* pt0, lsVec3* pt1);

private:
    unsigned buildWalls();
    unsigned checkCoplanar(const lsPlane& p1, const lsPlane& p2) const;
    unsigned processCoplanar();
    unsigned cullTriAgainstWalls(int i, int j);
    unsigned distVertexToPlane(const lsVec3& p, const lsPlane& plane, lsVec3& q, lsReal& t) const;
    unsigned intersectLineSegWithPlane(const lsVec3& a, const lsVec3& b, const lsPlane& plane, lsVec3& x) const;
    static void indexSelect(int w, int& o1, int& o2);
    // Offers the candidate c with p on triangle i and q on triangle j.
    void offer(lsReal c, int i, const lsVec3& p, int j, const lsVec3& q);
};

#endif
