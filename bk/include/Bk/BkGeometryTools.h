#ifndef BK_GEOMETRY_TOOLS_H
#define BK_GEOMETRY_TOOLS_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkFixedArray.h"
#include "Bk/BkReal.h"
#include "Bk/BkVector3.h"

struct QocModel;

namespace BkPs {
class BkParticleSystem;
}

namespace Bk {

class BkCollisionGeometry;

/// Stateless numeric operations of the object layer. BkGeometryTools gathers statistics of
/// point sets (means, covariance matrices, principal component analysis with sorted
/// eigenvectors) and the extreme distances of point sets to a point, a line and a segment;
/// the plane and primitive fits build on them. Beside it, four free functions serve the
/// collision side: a quick rejection of a triangle against an axis-aligned box, a segment
/// against a triangle, and two accessors of a collision model.
///
/// Point sets are read-only views, weights are indexed alongside the points, matrices are
/// 3 by 3 row by row and eigenvector matrices hold the eigenvectors as columns. An empty
/// point set gives NaN means and distances and leaves the output points untouched. Every
/// output pointer is required. Nothing here allocates.
class BkGeometryTools {
public:
    typedef BkFixedArray<BkVector3 const> Points;
    typedef BkFixedArray<double const> Weights;

    /// The mean of the points.
    static BkVector3 computeMean(const Points& points);
    /// Σ wᵢ·pᵢ / Σ wᵢ; with as many weights as points, else a warning and (0, 0, 0).
    static BkVector3 computeWeightedMean(const Points& points, const Weights& weights);

    /// Adds the covariance of the points into outCovMat (it is not cleared first) and
    /// writes their mean.
    static void generateCovarianceMatrix(const Points& inPoints, BkReal outCovMat[3][3], BkVector3* outMean);
    /// The same with weights; writes the weighted mean.
    static void generateCovarianceMatrix(const Points& inPoints, const Weights& inWeights, BkReal outCovMat[3][3],
                                         BkVector3* outWeightedMean);

    /// Eigenvectors (columns) and eigenvalues of a symmetric matrix, by decreasing
    /// eigenvalue; false, with the results unsorted, when the solver used all its sweeps.
    static bool computeSortedEigenvectors(const BkReal inMat[3][3], BkReal outEigVec[3][3], BkReal* outEigVal);

    /// Clears outCovMat, then the covariance and its sorted eigenvectors; the answer of
    /// computeSortedEigenvectors.
    static bool performPrincipalComponentAnalysis(const Points& inPoints, BkReal outEigVecs[3][3], BkReal* outEigVals,
                                                  BkReal outCovMat[3][3], BkVector3* outMean);
    static bool performPrincipalComponentAnalysis(const Points& inPoints, const Weights& inWeights,
                                                  BkReal outEigVecs[3][3], BkReal* outEigVals, BkReal outCovMat[3][3],
                                                  BkVector3* outWeightedMean);

    /// The points with the largest and the smallest projection on inAxis, and both
    /// projections; on ties the first point stays.
    static void computeExtremalVertices(const Points& inPoints, const BkVector3& inAxis, BkVector3* vMax,
                                        BkVector3* vMin, BkReal* projMax, BkReal* projMin);

    /// The largest distance of a point from inOrigin, and that point.
    static BkReal computeMaxDistanceToOrigin(const Points& inPoints, const BkVector3& inOrigin,
                                             BkVector3* outMaxDistPoint);
    /// The distance from inPoint to the line through inOrigin along the unit inAxis, and the
    /// foot of the perpendicular.
    static BkReal computeDistanceToLine(const BkVector3& inPoint, const BkVector3& inOrigin, const BkVector3& inAxis,
                                        BkVector3* outSectionPoint);
    /// The largest distance of a point from that line, the point and its foot.
    static BkReal computeMaxDistanceToLine(const Points& inPoints, const BkVector3& inOrigin, const BkVector3& inAxis,
                                           BkVector3* outMaxDistPoint, BkVector3* outMaxDistSection);
    /// The distance from inPoint to the segment inP0 to inP1, and the closest point.
    static BkReal computeDistanceToLineSegment(const BkVector3& inPoint, const BkVector3& inP0, const BkVector3& inP1,
                                               BkVector3* outSectionPoint);
    /// The largest distance of a point from that segment, the point and its closest point.
    static BkReal computeMaxDistanceToLineSegment(const Points& inPoints, const BkVector3& inP0, const BkVector3& inP1,
                                                  BkVector3* outMaxDistPoint, BkVector3* outMaxDistSection);
};

/// True when the triangle certainly misses the box: on one axis all three vertices lie
/// strictly below bbmin or strictly above bbmax. False does not mean that they meet.
bool QuickDisjointAABBTri(const BkVector3& bbmin, const BkVector3& bbmax, BkReal* v0, BkReal* v1, BkReal* v2);

/// The segment inOrig + t·lineSeg (lineSeg = inDest − inOrig, lineSegNorm its length)
/// against the triangle v0, v1, v2 of normal normalTri. A hit at t in [0, 1] and not beyond
/// *inoutT writes the point, stores t in *inoutT and lineSegNorm·t in *outDistance and
/// answers true; so a second call with the first call's *inoutT keeps only nearer hits. A
/// segment parallel to the plane misses.
bool TriangleLineSegment(const BkVector3& v0, const BkVector3& v1, const BkVector3& v2, const BkVector3& normalTri,
                         const BkVector3& inOrig, const BkVector3& inDest, const BkVector3& lineSeg, BkReal lineSegNorm,
                         BkReal* inoutT, BkVector3* outIsectPt, BkReal* outDistance);

/// The collision geometry that owns a model, or null.
BkCollisionGeometry* getCollisionGeometry(QocModel* iModel);
/// Stores a particle-system pointer in a model.
void setParticleSystem(QocModel* iModel, BkPs::BkParticleSystem* iPs);

} // namespace Bk

BK_API_END

#endif
