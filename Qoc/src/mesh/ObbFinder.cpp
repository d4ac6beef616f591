/*
 * Computes a tree node's box, stored as three axis rows, a centre in row 3 and half extents, from
 * a triangle list or from two child boxes. ObbFinder::process chooses axes from a covariance,
 * measures the triangles along them, sorts the axes and may pass the result to the tighter search;
 * resize starts at the measuring step with the axes the box already has. Both go through begin,
 * which stores the inputs that the covariance and one-triangle methods read from the members.
 * AABBFinder keeps no state and starts from the mesh axes.
 */
#include "mesh/ObbFinder.h"

#include "QoMemoryAPI.h"
#include "QocJacobi.h"
#include "math/CxMassProp.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include <initializer_list>

// Works together with process's allowTighter argument: if either is zero, the tighter search is
// skipped.
int gQocTriangleMeshFitTighter = 1;

namespace {

// Leaves the centre row alone, so the caller has to set it.
void setIdentityRows(CxObb* box)
{
    box->mTm.row[0].set(1, 0, 0);
    box->mTm.row[1].set(0, 1, 0);
    box->mTm.row[2].set(0, 0, 1);
}

// Exchanging two rows without negating one flips the frame's handedness, so after an odd number of
// swaps the axes are left-handed.
void swapAxes(CxObb* obb, int i, int j)
{
    const double e = obb->mBox.ext[i];
    obb->mBox.ext[i] = obb->mBox.ext[j];
    obb->mBox.ext[j] = e;
    const BVVec3 r = obb->mTm.row[i];
    obb->mTm.row[i] = obb->mTm.row[j];
    obb->mTm.row[j] = r;
}

void swapColumns(double m[3][3], int i, int j)
{
    for (int r = 0; r < 3; ++r) {
        const double t = m[r][i];
        m[r][i] = m[r][j];
        m[r][j] = t;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Small matrix helpers

void initmat(double m[3][3]) { memset(m, 0, 9 * sizeof(double)); }

void vec3mulvec3t(double m[3][3], const lsVec3& v)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = v[i] * v[j];
}

void matsum(double m[3][3], const double a[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] += a[i][j];
}

void matmulfloat(double m[3][3], double s)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] *= s;
}

lsVec3 MTxV(const lsVec3& r0, const lsVec3& r1, const lsVec3& r2, const lsVec3& v)
{
    return lsVec3(r0.dot(v), r1.dot(v), r2.dot(v));
}

void minmax(lsVec3& lo, lsVec3& hi, const lsVec3& v)
{
    // The two tests are separate, not an else-if, because the first point added to an inverted
    // start range must set both ends.
    for (int i = 0; i < 3; ++i) {
        if (v[i] < lo[i])
            lo[i] = v[i];
        if (v[i] > hi[i])
            hi[i] = v[i];
    }
}

int maxLength(double a, double b, double c)
{
    int k = b > a ? 1 : 0;
    const double best = k == 1 ? b : a;
    if (c > best)
        k = 2;
    return k;
}

void orderAxes(CxObb* obb)
{
    // e refers into the box, so each comparison sees the swaps made before it. Half extents (1, 2,
    // 3) become (1, 3, 2), then (3, 1, 2), then (3, 2, 1).
    const lsVec3& e = obb->mBox.ext;
    if (e[2] > e[1])
        swapAxes(obb, 1, 2);
    if (e[1] > e[0])
        swapAxes(obb, 0, 1);
    if (e[2] > e[1])
        swapAxes(obb, 1, 2);
}

// The centre is summed from the midpoints along the three rows, which is right only if the rows
// are orthonormal. Projections from −1 to 5 give a half extent of 3 and a midpoint of 2. When vMax
// is given, vMin must be too, and each needs room for three pointers.
void fitAlongRows(const CxTriangleMesh* mesh, const int* triList, int n, CxObb* box, lsVec3** vMax, lsVec3** vMin)
{
    BVVec3 centre(0, 0, 0);
    for (int k = 0; k < 3; ++k) {
        lsVec3 *hi, *lo;
        double projMax, projMin;
        QocGetExtremalVertices(mesh, triList, n, box->mTm.row[k], &hi, &lo, &projMax, &projMin);
        const double e = fabs((projMax - projMin) / 2);
        box->mBox.ext[k] = e;
        centre.addMultiple(box->mTm.row[k], projMin + e);
        if (vMax) {
            vMax[k] = hi;
            vMin[k] = lo;
        }
    }
    box->mTm.row[3] = centre;
}

void QocGetExtremalVertices(const CxTriangleMesh* mesh, const int* triList, int numTris, const BVVec3& axis,
                            lsVec3** vMax, lsVec3** vMin, double* projMax, double* projMin)
{
    ComputeExtremalVertices(mesh, triList, numTris, axis.ls(), vMax, vMin, projMax, projMin);
}

// ---------------------------------------------------------------------------
// The oriented fit

bool ObbFinder::begin(const CxTriangleMesh* mesh, CxObb* box, const int* triList, int n)
{
    mMesh = mesh;
    mObb = box;
    mTriList = triList;
    mNumTris = n;
    // For one triangle the box is finished here, and the caller must return without refitting it.
    if (n != 1)
        return false;
    computeObbOneTriangle();
    return true;
}

void ObbFinder::process(const CxTriangleMesh* mesh, CxObb* box, const int* triList, int n, int allowTighter)
{
    if (begin(mesh, box, triList, n))
        return;
    double C[3][3], V[3][3];
    // Needed because generateCovarianceMatrixTris adds to C and does not clear it.
    initmat(C);
    generateCovarianceMatrixTris(C);
    // More than 35 sweeps is taken as a failed decomposition: the box falls back to the mesh axes.
    if (computeSortedEigenVector(V, C) < 36) {
        // The eigenvectors are the columns of V, so column k becomes axis row k. The axes affect
        // only how tight the box is; the extents are measured afterwards.
        for (int k = 0; k < 3; ++k)
            box->mTm.row[k].set(V[0][k], V[1][k], V[2][k]);
    } else {
        setIdentityRows(box);
    }
    fitAlongRows(mesh, triList, n, box);
    orderAxes(box);
    // Comes last because the search starts from a box that already encloses the triangles and has
    // sorted axes.
    if (allowTighter && gQocTriangleMeshFitTighter)
        QocObbFitTighter(mesh, triList, n, box);
}

// The box must arrive with orthonormal axes unless n is 1, in which case they are replaced. The
// final ordering may permute the rows, so axis k after the call need not be axis k before it.
void ObbFinder::resize(const CxTriangleMesh* mesh, CxObb* box, const int* triList, int n,
                       const unsigned* vertexIndexByTriangle, unsigned* alreadyTestedVertices, unsigned* counter)
{
    if (begin(mesh, box, triList, n))
        return;
    BVVec3 centre(0, 0, 0);
    for (int k = 0; k < 3; ++k) {
        // Each axis needs its own stamp, since vertices marked under the previous one would
        // otherwise count as already examined. A call with n other than 1 advances the counter by
        // three.
        const unsigned stamp = (*counter)++;
        lsVec3 *hi, *lo;
        double projMax, projMin;
        ComputeExtremalVerticesOneTime(mesh, triList, n, box->mTm.row[k].ls(), &hi, &lo, &projMax, &projMin,
                                       vertexIndexByTriangle, alreadyTestedVertices, stamp);
        const double e = fabs((projMax - projMin) / 2);
        box->mBox.ext[k] = e;
        centre.addMultiple(box->mTm.row[k], projMin + e);
    }
    box->mTm.row[3] = centre;
    orderAxes(box);
}

int ObbFinder::computeObbOneTriangle()
{
    lsVec3 *pp, *pq, *pr;
    CxTriangleMeshGetTriangleVertexPtrs(mMesh, mTriList[0], &pp, &pq, &pr);
    const lsVec3 &p = *pp, &q = *pq, &r = *pr;
    const lsVec3 edges[3] = {p - q, q - r, r - p};
    // Squared lengths rank the edges the same way without square roots.
    const int k = maxLength(edges[0].square_norm(), edges[1].square_norm(), edges[2].square_norm());
    BVVec3 row0(edges[k]);
    row0.normalize();
    // The three edges sum to zero, so any two of them span the plane, whichever was the longest.
    // Taking row 1 as row 2 × row 0 then makes the frame right-handed.
    BVVec3 row2(edges[0].cross(edges[1]));
    row2.normalize();
    const BVVec3 row1 = row2.cross(row0);
    const lsVec3 a = row0.ls(), b = row1.ls(), c = row2.ls();
    lsVec3 lo = MTxV(a, b, c, p), hi = lo;
    minmax(lo, hi, MTxV(a, b, c, q));
    minmax(lo, hi, MTxV(a, b, c, r));
    // The triangle lies in the plane of rows 0 and 1, so the extents come out sorted already.
    mObb->mTm.setRotation(row0, row1, row2);
    // The projections are coordinates along the rows, so the midpoints are turned back into mesh
    // coordinates here. A 3-4-5 triangle gets half extents 2.5, 1.2 and 0, its height over the
    // longest edge being 2.4.
    mObb->mTm.row[3] = row0 * ((lo[0] + hi[0]) / 2) + row1 * ((lo[1] + hi[1]) / 2) + row2 * ((lo[2] + hi[2]) / 2);
    mObb->mBox.ext = (hi - lo) * 0.5;
    return 1;
}

void ObbFinder::generateCovarianceMatrixTris(double C[3][3])
{
    const int n = mNumTris;
    // The areas are kept so that both passes skip the same triangles; the buffer is released at
    // the end.
    double* areas = static_cast<double*>(QoMemoryAPI.create((size_t)n * sizeof(double)));
    lsVec3 sum(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        lsVec3* v[3];
        CxTriangleMeshGetTriangleVertexPtrs(mMesh, mTriList[i], &v[0], &v[1], &v[2]);
        areas[i] = triArea(v);
        // Keeps degenerate triangles out of the division by area.
        if (areas[i] > 1e-14)
            sum += (*v[0] + *v[1] + *v[2]) / areas[i];
    }
    // Every listed triangle counts in the means, skipped ones included.
    const lsVec3 mean = sum / (6.0 * n);
    for (int i = 0; i < n; ++i) {
        // Written as a negation so that a NaN area is skipped too.
        if (!(areas[i] > 1e-14))
            continue;
        lsVec3* v[3];
        CxTriangleMeshGetTriangleVertexPtrs(mMesh, mTriList[i], &v[0], &v[1], &v[2]);
        double T[3][3], P[3][3];
        initmat(T);
        for (lsVec3* p : v) {
            vec3mulvec3t(P, *p - mean);
            matsum(T, P);
        }
        matmulfloat(T, 1.0 / areas[i]);
        matsum(C, T);
    }
    matmulfloat(C, 1.0 / (12.0 * n));
    QoMemoryAPI.destroy(areas);
}

// Unlike the triangle version, this clears C itself. A corner shared by several listed triangles
// counts once for each, so two triangles always contribute six points.
void ObbFinder::generateCovarianceMatrixPts(double C[3][3])
{
    const int n = mNumTris;
    lsVec3 mean(0, 0, 0);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            mean += *mMesh->m_triangleArray[3 * mTriList[i] + k].vertex;
    mean /= 3.0 * n;
    initmat(C);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            double P[3][3];
            vec3mulvec3t(P, *mMesh->m_triangleArray[3 * mTriList[i] + k].vertex - mean);
            matsum(C, P);
        }
    matmulfloat(C, 1.0 / (3.0 * n));
}

int ObbFinder::computeSortedEigenVector(double out[3][3], double C[3][3])
{
    double V[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int sweeps = jacobi3x3(C, V, 101);
    memcpy(out, V, sizeof V);
    // This limit must match the one in process, which discards the vectors beyond 35 sweeps; until
    // then the order of the columns means nothing.
    if (sweeps > 35)
        return sweeps;
    double l[3] = {C[0][0], C[1][1], C[2][2]};
    // The same three compare-and-swap steps as in orderAxes, with each column moving along with
    // its eigenvalue.
    const int pairs[3][2] = {{1, 2}, {0, 1}, {1, 2}};
    for (const auto& p : pairs)
        if (l[p[1]] > l[p[0]]) {
            swapColumns(out, p[0], p[1]);
            const double t = l[p[0]];
            l[p[0]] = l[p[1]];
            l[p[1]] = t;
        }
    return sweeps;
}

// ---------------------------------------------------------------------------
// Aligned boxes

void AABBFinder::process(const CxTriangleMesh* mesh, CxObb* box, const int* triList, int n)
{
    setIdentityRows(box);
    // The range starts inverted so that the first corner sets both ends. An empty list would leave
    // it inverted and give infinite extents, so at least one triangle is needed.
    lsVec3 lo(DBL_MAX, DBL_MAX, DBL_MAX), hi(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            minmax(lo, hi, *mesh->m_triangleArray[3 * triList[i] + k].vertex);
    const lsVec3 e = (hi - lo).abs() * 0.5;
    box->mBox.ext = e;
    // The centre is in mesh coordinates, so the axis ordering that follows does not affect it.
    box->mTm.row[3] = BVVec3(lo + e);
    orderAxes(box);
}

void AABBFinder::resizeFromOBBChild(CxObb* box, const CxObb* a, const CxObb* b)
{
    lsVec3 lo, hi;
    for (int i = 0; i < 3; ++i) {
        double low = DBL_MAX, high = -DBL_MAX;
        for (const CxObb* child : {a, b}) {
            const BVTransform& t = child->mTm;
            const lsVec3& f = child->mBox.ext;
            // A turned box reaches along mesh axis i by the sum of its half extents times the
            // absolute i components of its rows. Half extents (2, 1, 1) turned 45° about z reach
            // 1.414 + 0.707 = 2.121 along x.
            const double h = fabs(t.row[0][i]) * f[0] + fabs(t.row[1][i]) * f[1] + fabs(t.row[2][i]) * f[2];
            low = fmin(low, t.row[3][i] - h);
            high = fmax(high, t.row[3][i] + h);
        }
        lo[i] = low;
        hi[i] = high;
    }
    // The box is written only after both children have been read, so it may be one of them. Unlike
    // process, this leaves the axes unsorted, in x, y, z order.
    setIdentityRows(box);
    box->mBox.ext = (hi - lo) * 0.5;
    box->mTm.row[3] = BVVec3(lo + box->mBox.ext);
}

// Aligned children may have had their rows permuted by orderAxes, and the general formula still
// pairs each extent with its mesh axis.
void AABBFinder::resizeFromAABBChild(CxObb* box, const CxObb* a, const CxObb* b) { resizeFromOBBChild(box, a, b); }
