/*
 * Works on point sets and on single points, boxes and triangles: means, covariance matrices,
 * principal axes, extremes along an axis, largest distances and two intersection tests. The
 * principal component analysis clears the matrix, lets generateCovarianceMatrix add into it, then
 * hands it to computeSortedEigenvectors. The three largest-distance queries share one walk and
 * differ in the closest-point function they pass to it. Output pointers are written without a null
 * check, apart from the section point of that shared walk.
 */
#include "Bk/BkGeometryTools.h"

#include "Bk/BkMessage.h"
#include "QocJacobi.h"
#include "QocModel.h"

#include <float.h>
#include <math.h>
#include <string.h>

namespace Bk {

static const BkVector3 kNaNVector(NAN, NAN, NAN);

// The foot of the perpendicular from p on the line through origin along axis.
static BkVector3 footOnLine(const BkVector3& p, const BkVector3& origin, const BkVector3& axis)
{
    // The projection is not divided by axis·axis, so axis must have unit length: with axis (2, 0,
    // 0) through the origin, the point (3, 1, 0) would land at x = 12 instead of 3.
    return origin + axis * (p - origin).dot(axis);
}

// The point of the segment p0 to p1 (d = p1 − p0) closest to p; invLengthSquare is 1/(d·d).
static BkVector3 closestOnSegment(const BkVector3& p, const BkVector3& p0, const BkVector3& p1, const BkVector3& d,
                                  double lengthSquare, double invLengthSquare)
{
    // c is the position along the segment times d·d, so both ends can be tested without a
    // division. A segment of length zero gives c = 0 and returns p0 before the inverse is used.
    const double c = (p - p0).dot(d);
    if (c <= 0.0) {
        return p0;
    }
    if (c >= lengthSquare) {
        return p1;
    }
    return p0 + d * (c * invLengthSquare);
}

static double inverseOrZero(double x) { return x > 0.0 ? 1.0 / x : 0.0; }

// The largest distance from a point to its closest point closest(p): the first point wins
// ties, the closest point is written whenever the maximum grows, the farthest point after
// the walk; an empty set answers NaN and writes nothing.
template <typename Closest>
static BkReal maxDistance(const BkGeometryTools::Points& points, Closest closest, BkVector3* outPoint,
                          BkVector3* outSection)
{
    // Every real squared distance, zero included, beats this start value, while a NaN distance
    // compares false and is passed over. A set with nothing but NaN distances therefore ends like
    // an empty one.
    double best = -DBL_MAX;
    const BkVector3* farthest = nullptr;
    for (const BkVector3& p : points) {
        const BkVector3 q = closest(p);
        const double d2 = (p - q).normSquare();
        if (d2 > best) {
            best = d2;
            farthest = &p;
            if (outSection) {
                *outSection = q;
            }
        }
    }
    if (!farthest) {
        return NAN;
    }
    *outPoint = *farthest;
    return sqrt(best);
}

// The outer product (p − m)(p − m)ᵀ times w, added into c.
static void addOuterProduct(const BkVector3& p, const BkVector3& m, double w, BkReal c[3][3])
{
    const BkVector3 d = p - m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            c[i][j] += w * d[i] * d[j];
        }
    }
}

static void scaleMatrix(BkReal c[3][3], double s)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            c[i][j] *= s;
        }
    }
}

BkVector3 BkGeometryTools::computeMean(const Points& points)
{
    if (points.empty()) {
        return kNaNVector;
    }
    BkVector3 sum;
    for (const BkVector3& p : points) {
        sum += p;
    }
    return sum * (1.0 / double(points.size()));
}

BkVector3 BkGeometryTools::computeWeightedMean(const Points& points, const Weights& weights)
{
    if (points.size() != weights.size()) {
        BkWarning(0, "BkGeometryTools::computeWeightedMean: number of points and weights do not match.\n");
        return BkVector3();
    }
    if (points.empty()) {
        return kNaNVector;
    }
    BkVector3 sum;
    double total = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        sum += points[i] * weights[i];
        total += weights[i];
    }
    // Dividing by the total means the weights need not sum to 1: x values 0 and 4 with weights 1
    // and 3 give 12 / 4 = 3. The total must not be zero.
    return sum * (1.0 / total);
}

// Adds into outCovMat and then scales the whole matrix, so the caller must pass it zeroed or old
// contents end up in the result. The divisor is n, not n − 1: x values 1 and 3 have mean 2, add 1
// each and give 2 / 2 = 1. An empty set turns the mean and a zeroed matrix into NaN.
void BkGeometryTools::generateCovarianceMatrix(const Points& inPoints, BkReal outCovMat[3][3], BkVector3* outMean)
{
    const BkVector3 m = computeMean(inPoints);
    for (const BkVector3& p : inPoints) {
        addOuterProduct(p, m, 1.0, outCovMat);
    }
    scaleMatrix(outCovMat, 1.0 / double(inPoints.size()));
    *outMean = m;
}

// The weighted form also adds into outCovMat and needs it zeroed. It forms the mean itself because
// the total of the weights is needed again as the divisor of the matrix.
void BkGeometryTools::generateCovarianceMatrix(const Points& inPoints, const Weights& inWeights, BkReal outCovMat[3][3],
                                               BkVector3* outWeightedMean)
{
    // The weights are read through the view's checked access, so a short view is reported
    // and never read past.
    double total = 0.0;
    BkVector3 sum;
    for (size_t i = 0; i < inPoints.size(); ++i) {
        total += inWeights[i];
        sum += inPoints[i] * inWeights[i];
    }
    const BkVector3 m = sum * (1.0 / total);
    for (size_t i = 0; i < inPoints.size(); ++i) {
        addOuterProduct(inPoints[i], m, inWeights[i], outCovMat);
    }
    scaleMatrix(outCovMat, 1.0 / total);
    *outWeightedMean = m;
}

// Diagonalises a copy of the matrix by Jacobi rotations gathered in v, so column k of outEigVec
// belongs to outEigVal[k], largest value first. When the sweep limit is reached it returns false
// with both outputs already written but unsorted.
bool BkGeometryTools::computeSortedEigenvectors(const BkReal inMat[3][3], BkReal outEigVec[3][3], BkReal* outEigVal)
{
    const int kMaxSweeps = 35;
    double a[3][3];
    double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Both copies take their size from the local double arrays, which requires BkReal to be a
    // double.
    memcpy(a, inMat, sizeof a);
    const int sweeps = jacobi3x3(a, v, kMaxSweeps);
    memcpy(outEigVec, v, sizeof v);
    for (int k = 0; k < 3; ++k) {
        outEigVal[k] = a[k][k];
    }
    if (sweeps == kMaxSweeps) {
        return false;
    }
    // Three compare-and-swap steps sort three values; the columns move along.
    static const int kSteps[3][2] = {{1, 2}, {0, 1}, {1, 2}};
    // Values 1, 2, 3 become 1, 3, 2, then 3, 1, 2, then 3, 2, 1. Each swap of two columns flips
    // the sign of the determinant, so the sorted axes may form a left-handed frame.
    for (const int* step : kSteps) {
        const int i = step[0], j = step[1];
        if (outEigVal[j] > outEigVal[i]) {
            const double t = outEigVal[i];
            outEigVal[i] = outEigVal[j];
            outEigVal[j] = t;
            for (int row = 0; row < 3; ++row) {
                const double e = outEigVec[row][i];
                outEigVec[row][i] = outEigVec[row][j];
                outEigVec[row][j] = e;
            }
        }
    }
    return true;
}

bool BkGeometryTools::performPrincipalComponentAnalysis(const Points& inPoints, BkReal outEigVecs[3][3],
                                                        BkReal* outEigVals, BkReal outCovMat[3][3], BkVector3* outMean)
{
    memset(outCovMat, 0, 9 * sizeof(BkReal));
    generateCovarianceMatrix(inPoints, outCovMat, outMean);
    return computeSortedEigenvectors(outCovMat, outEigVecs, outEigVals);
}

bool BkGeometryTools::performPrincipalComponentAnalysis(const Points& inPoints, const Weights& inWeights,
                                                        BkReal outEigVecs[3][3], BkReal* outEigVals,
                                                        BkReal outCovMat[3][3], BkVector3* outWeightedMean)
{
    memset(outCovMat, 0, 9 * sizeof(BkReal));
    generateCovarianceMatrix(inPoints, inWeights, outCovMat, outWeightedMean);
    return computeSortedEigenvectors(outCovMat, outEigVecs, outEigVals);
}

// An empty set leaves the projections at −DBL_MAX and DBL_MAX and both vertices unwritten. The
// projections scale with the length of the axis, and ties go to the first point.
void BkGeometryTools::computeExtremalVertices(const Points& inPoints, const BkVector3& inAxis, BkVector3* vMax,
                                              BkVector3* vMin, BkReal* projMax, BkReal* projMin)
{
    *projMax = -DBL_MAX;
    *projMin = DBL_MAX;
    for (const BkVector3& p : inPoints) {
        const double d = p.dot(inAxis);
        if (d < *projMin) {
            *projMin = d;
            *vMin = p;
        }
        // Not an else branch: the first point has to set both the minimum and the maximum.
        if (d > *projMax) {
            *projMax = d;
            *vMax = p;
        }
    }
}

BkReal BkGeometryTools::computeMaxDistanceToOrigin(const Points& inPoints, const BkVector3& inOrigin,
                                                   BkVector3* outMaxDistPoint)
{
    return maxDistance(
        inPoints, [&](const BkVector3&) { return inOrigin; }, outMaxDistPoint, nullptr);
}

BkReal BkGeometryTools::computeDistanceToLine(const BkVector3& inPoint, const BkVector3& inOrigin,
                                              const BkVector3& inAxis, BkVector3* outSectionPoint)
{
    *outSectionPoint = footOnLine(inPoint, inOrigin, inAxis);
    return (inPoint - *outSectionPoint).norm();
}

BkReal BkGeometryTools::computeMaxDistanceToLine(const Points& inPoints, const BkVector3& inOrigin,
                                                 const BkVector3& inAxis, BkVector3* outMaxDistPoint,
                                                 BkVector3* outMaxDistSection)
{
    return maxDistance(
        inPoints, [&](const BkVector3& p) { return footOnLine(p, inOrigin, inAxis); }, outMaxDistPoint,
        outMaxDistSection);
}

BkReal BkGeometryTools::computeDistanceToLineSegment(const BkVector3& inPoint, const BkVector3& inP0,
                                                     const BkVector3& inP1, BkVector3* outSectionPoint)
{
    const BkVector3 d = inP1 - inP0;
    const double dd = d.normSquare();
    *outSectionPoint = closestOnSegment(inPoint, inP0, inP1, d, dd, inverseOrZero(dd));
    return (inPoint - *outSectionPoint).norm();
}

BkReal BkGeometryTools::computeMaxDistanceToLineSegment(const Points& inPoints, const BkVector3& inP0,
                                                        const BkVector3& inP1, BkVector3* outMaxDistPoint,
                                                        BkVector3* outMaxDistSection)
{
    const BkVector3 d = inP1 - inP0;
    const double dd = d.normSquare();
    const double inv = inverseOrZero(dd);
    return maxDistance(
        inPoints, [&](const BkVector3& p) { return closestOnSegment(p, inP0, inP1, d, dd, inv); }, outMaxDistPoint,
        outMaxDistSection);
}

// Looks for an axis on which all three vertices lie beyond the same face of the box. True proves
// the two apart, false proves nothing: the triangle (3, 0, 0), (0, 3, 0), (3, 3, 0) misses the box
// from 0 to 1 and still answers false. Touching a face does not count as apart.
bool QuickDisjointAABBTri(const BkVector3& bbmin, const BkVector3& bbmax, BkReal* v0, BkReal* v1, BkReal* v2)
{
    for (int a = 0; a < 3; ++a) {
        if (v0[a] < bbmin[a] && v1[a] < bbmin[a] && v2[a] < bbmin[a]) {
            return true;
        }
        if (v0[a] > bbmax[a] && v1[a] > bbmax[a] && v2[a] > bbmax[a]) {
            return true;
        }
    }
    return false;
}

// Intersects the segment inOrig + t·lineSeg with the triangle. inoutT brings in the largest t
// still accepted and takes the new hit, so handing it on from triangle to triangle keeps the
// nearest one. The outputs change only on a hit.
bool TriangleLineSegment(const BkVector3& v0, const BkVector3& v1, const BkVector3& v2, const BkVector3& normalTri,
                         const BkVector3& inOrig, const BkVector3& /*inDest*/, const BkVector3& lineSeg,
                         BkReal lineSegNorm, BkReal* inoutT, BkVector3* outIsectPt, BkReal* outDistance)
{
    const double kTolerance = 1e-14;
    const double denom = normalTri.dot(lineSeg);
    if (fabs(denom) < kTolerance) {
        return false;
    }
    // Solves normal·(inOrig + t·lineSeg) = normal·v0: for normal (0, 0, 1), a triangle at z = 0, a
    // start at z = 2 and lineSeg (0, 0, −4) this gives −2 / −4 = 0.5.
    const double t = -(normalTri.dot(inOrig) - normalTri.dot(v0)) / denom;
    if (t > *inoutT || t < 0.0 || t > 1.0) {
        return false;
    }
    const BkVector3 P = inOrig + lineSeg * t;

    // Project on the coordinate plane the normal is most nearly perpendicular to.
    const double nx = fabs(normalTri[0]), ny = fabs(normalTri[1]), nz = fabs(normalTri[2]);
    // Dropping the axis with the largest normal component keeps the projected triangle from
    // collapsing to a line: normal (0.1, 0.9, 0.3) gives u = 0 and v = 2.
    int u = 0, v = 1;
    if (nx > ny) {
        if (nx > nz) {
            u = 1;
            v = 2;
        }
    } else if (ny > nz) {
        v = 2;
    }
    const BkVector3 e1 = v1 - v0;
    const BkVector3 e2 = v2 - v0;
    const BkVector3 q = P - v0;
    const double det = e1[v] * e2[u] - e1[u] * e2[v];
    if (fabs(det) < kTolerance) {
        return false;
    }
    // P = v0 + α·e1 + β·e2
    const double beta = (e1[v] * q[u] - e1[u] * q[v]) / det;
    const double alpha = (e2[u] * q[v] - e2[v] * q[u]) / det;
    // The small negative allowance accepts a hit on an edge despite rounding, so both triangles
    // that share the edge may report it.
    if (beta < -kTolerance || alpha < -kTolerance || 1.0 - alpha - beta < -kTolerance) {
        return false;
    }
    *outIsectPt = P;
    *inoutT = t;
    *outDistance = lineSegNorm * t;
    return true;
}

BkCollisionGeometry* getCollisionGeometry(QocModel* iModel) { return QocModelGetCollisionGeometry(iModel); }

void setParticleSystem(QocModel* iModel, BkPs::BkParticleSystem* iPs)
{
    // The model keeps the pointer as an opaque handle and hands it back unchanged.
    QocModelSetParticleSystem(iModel, reinterpret_cast<Bk::BkParticleSystem*>(iPs));
}

} // namespace Bk
