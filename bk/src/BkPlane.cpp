/*
 * Forwards a plane's queries to its Qoc geometry and fits a plane to a set of points. The fit
 * takes the mean of the points as a position on the plane and the direction of least spread as the
 * normal, which becomes row 2 of the output transform.
 */
#include "Bk/BkPlane.h"

#include "Bk/BkGeometryTools.h"
#include "Bk/BkMessage.h"
#include "QocPlane.h"

namespace Bk {

BkPlane::BkPlane() { mQocGeometryID = QocPlaneCreate(); }

void BkPlane::getNormal(const QoMatrix4 tm, BkReal* normal) const { QocPlaneGetNormal(mQocGeometryID, tm, normal); }

void BkPlane::getDistanceToPoint(const QoMatrix4 tm, const BkReal* point, double* distance) const
{
    *distance = QocPlaneGetDistanceToPoint(mQocGeometryID, tm, point);
}

void BkPlane::getBoundingBox(const QoMatrix4 tm, BkReal* minCorner, BkReal* maxCorner) const
{
    // Without a geometry the corners keep the caller's values.
    if (!mQocGeometryID) {
        return;
    }
    QoReal bounds[6];
    // The call also fills a six-value form of the box, which is dropped here.
    QocPlaneGetAABB(mQocGeometryID, tm, minCorner, maxCorner, bounds);
}

void BkPlane::getBoundingSphere(BkReal* center, BkReal* radius) const
{
    if (mQocGeometryID) {
        QocPlaneGetBSphere(mQocGeometryID, center, radius);
    }
}

void BkPlane::computeLeastSquaresPlane(const BkVector3* inPoints, size_t numPoints, BkTransform* outTM)
{
    // On this refusal, and when the analysis below fails, outTM is left as it was.
    if (numPoints == 0) {
        BkWarning(0, "BkPlane::computeSmallestEnclosing: insufficient number of points (%d) specified.\n",
                  static_cast<int>(numPoints));
        return;
    }
    BkReal eigenvectors[3][3];
    BkReal eigenvalues[3];
    BkReal covariance[3][3];
    BkVector3 mean;
    if (!BkGeometryTools::performPrincipalComponentAnalysis(BkGeometryTools::Points(inPoints, numPoints), eigenvectors,
                                                            eigenvalues, covariance, &mean)) {
        BkWarning(0, "BkPlane::computeLeastSquaresPlane: error performing principal component analysis.\n");
        BkWarning(0, "BkPlane::computeSmallestEnclosing: internal error computing least squares plane.\n");
        return;
    }
    // The eigenvector of the smallest eigenvalue (the last column) is the direction in which
    // the points spread least: the plane's normal.
    outTM->makeIdentity();
    for (int i = 0; i < 3; ++i) {
        outTM->m[2][i] = eigenvectors[i][2];
    }
    // Row 2 now holds the normal while rows 0 and 1 are still those of the identity, so the frame
    // must be made orthonormal again around it.
    outTM->makeOrthonormal(2);
    outTM->setTranslation(mean);
}

void BkPlane::computeLeastSquaresPlane(const BkArray<BkVector3>& inPoints, BkTransform* outTM)
{
    computeLeastSquaresPlane(&inPoints[0], inPoints.size(), outTM);
}

} // namespace Bk
