#ifndef OBB_FINDER_H
#define OBB_FINDER_H

// The boxes of the tree's nodes: an oriented box along the principal directions of the triangles
// (a weighted covariance diagonalised by Jacobi rotations), a closed-form box of one triangle, a
// box aligned with the mesh axes, a refit keeping a box's axes, a merge of two child boxes, and
// a search over rotations that shrinks an oriented box's surface. Every box encloses every vertex
// of its triangles: extents always come from the extreme vertices along the final axes.

#include "mesh/BVTree.h"

/// Fits one oriented box around listed triangles; lives for one fit.
class ObbFinder {
public:
    const CxTriangleMesh* mMesh;
    CxObb* mObb;
    const int* mTriList;
    int mNumTris;

    /// The oriented box of the n listed triangles into box; with allowTighter nonzero and the
    /// global switch on, shrunk by the tighter fit (never for one triangle).
    void process(const CxTriangleMesh* mesh, CxObb* box, const int* triList, int n, int allowTighter);
    /// Keeps box's axes and refits its extents and centre, each distinct vertex examined once per
    /// axis under a fresh stamp taken from *counter.
    void resize(const CxTriangleMesh* mesh, CxObb* box, const int* triList, int n,
                const unsigned* vertexIndexByTriangle, unsigned* alreadyTestedVertices, unsigned* counter);
    /// The closed-form box of the first listed triangle: longest edge, then in-plane, then
    /// normal; returns 1.
    int computeObbOneTriangle();
    /// Adds the inverse-area weighted covariance of the listed triangles into C.
    void generateCovarianceMatrixTris(double C[3][3]);
    /// The covariance of the listed triangles' vertex references into C.
    void generateCovarianceMatrixPts(double C[3][3]);
    /// Eigenvectors of C as the columns of out, by decreasing eigenvalue (unsorted after more
    /// than 35 sweeps); C ends diagonalised. Returns the number of Jacobi sweeps.
    int computeSortedEigenVector(double out[3][3], double C[3][3]);

private:
    // Takes the fit's inputs; a single triangle gets its closed-form box at once (true).
    bool begin(const CxTriangleMesh* mesh, CxObb* box, const int* triList, int n);
};

/// Boxes aligned with the mesh axes.
struct AABBFinder {
    /// The box of the listed triangles' corners, axes ordered by decreasing half extent.
    static void process(const CxTriangleMesh* mesh, CxObb* box, const int* triList, int n);
    /// The aligned box enclosing both (oriented) child boxes.
    static void resizeFromOBBChild(CxObb* box, const CxObb* a, const CxObb* b);
    static void resizeFromAABBChild(CxObb* box, const CxObb* a, const CxObb* b);
};

/// Sorts the half extents largest first, moving the axis rows with them (signs unchanged).
void orderAxes(CxObb* obb);

/// The tighter fit: forwards to QocTightFitObbByArea.
void QocObbFitTighter(const CxTriangleMesh* mesh, const int* triList, int numTris, CxObb* bBox);
/// Replaces bBox by an enclosing box of no larger surface measure e0e1 + e1e2 + e2e0, with
/// right-handed axes sorted by decreasing half extent; flat boxes stay as they are.
void QocTightFitObbByArea(const CxTriangleMesh* mesh, const int* triList, int numTris, CxObb* bBox);
/// bBoxIn turned by angle about axis and refitted into bBoxOut, with the extreme vertices along
/// each new axis.
void QocRotateBox(const CxTriangleMesh* mesh, const int* triList, int numTris, const lsVec3* axis, lsVec3** vMin,
                  lsVec3** vMax, double angle, const CxObb* bBoxIn, CxObb* bBoxOut);
/// Half extents and centre of box from the extreme vertices of the listed triangles along its
/// three rows, which it keeps; the extreme vertices into vMax and vMin when given.
void fitAlongRows(const CxTriangleMesh* mesh, const int* triList, int n, CxObb* box, lsVec3** vMax = nullptr,
                  lsVec3** vMin = nullptr);
/// ComputeExtremalVertices along a BVVec3.
void QocGetExtremalVertices(const CxTriangleMesh* mesh, const int* triList, int numTris, const BVVec3& axis,
                            lsVec3** vMax, lsVec3** vMin, double* projMax, double* projMin);

/// The section search's bracket width: 0.05 as a single-precision constant.
extern const double QocBBFTol;
/// Samples per quarter turn of the tighter fit's search about each axis.
extern const int QocNumDivisions;
/// The first step of the tighter fit's descent over rotations.
extern const double AngleInit;
/// The sample step about each axis: a quarter turn over QocNumDivisions.
extern const double AngleIncr;

// Small 3×3 helpers of the fitters.
void initmat(double m[3][3]);
/// m = v·vᵀ.
void vec3mulvec3t(double m[3][3], const lsVec3& v);
/// m += a.
void matsum(double m[3][3], const double a[3][3]);
/// m *= s.
void matmulfloat(double m[3][3], double s);
/// The dot products of v with rows r0, r1, r2.
lsVec3 MTxV(const lsVec3& r0, const lsVec3& r1, const lsVec3& r2, const lsVec3& v);
/// Grows the componentwise range [lo, hi] by v.
void minmax(lsVec3& lo, lsVec3& hi, const lsVec3& v);
/// The index of the largest of three values, the earliest among ties.
int maxLength(double a, double b, double c);

#endif
