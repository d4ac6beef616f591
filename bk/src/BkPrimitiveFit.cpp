/*
 * Fits boxes, cylinders, capsules and spheres around point sets. An entry point first refuses
 * unusable points, then loads the shape's present size and transform into a working volume. Unless
 * axes are locked, the volume starts from principal axes; a rotation search then keeps the
 * smallest result, judged by half surface area for boxes and by volume for axial shapes. Spheres
 * grow instead from a support set of at most four points. Sizes below kFitEpsilon are raised to
 * it, and only then are shape and transform written, so refused points change neither.
 */
#include "BkPrimitiveFit.h"

#include "Bk/BkArray.h"
#include "Bk/BkBox.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkMemory.h"
#include "Bk/BkMessage.h"
#include "Bk/BkRandomNumberGenerator.h"
#include "Bk/BkSphere.h"

#include <float.h>
#include <math.h>
#include <stdlib.h>

#include <algorithm>

namespace Bk {
namespace PrimitiveFit {

// --- shared frame operations ---------------------------------------------------------------

void OrientedVolume::setAxis(int i, const BkVector3& a)
{
    // The axes are the rows of mTM; axis i is row i.
    for (int k = 0; k < 3; ++k)
        mTM(i, k) = a[k];
}

// Turns the three axes and leaves the centre where it is. Points that were enclosed may stick out
// afterwards, so callers refit the size before they use the volume.
void OrientedVolume::rotateAxes(const BkQuaternion& q)
{
    for (int i = 0; i < 3; ++i)
        setAxis(i, q.rotate(axis(i)));
}

// For each axis i, finds the points lying farthest along it in both directions. The torque methods
// use these six points as the places where the set pushes against the volume; the projections are
// not needed for that and are dropped.
void OrientedVolume::computeExtremalVertices(const Points& points, BkVector3* vMax, BkVector3* vMin) const
{
    double projMax, projMin;
    for (int i = 0; i < 3; ++i)
        BkGeometryTools::computeExtremalVertices(points, axis(i), &vMax[i], &vMin[i], &projMax, &projMin);
}

namespace {

// The unit torque axis T/|T|, or T itself when |T| is too small to give a direction.
BkVector3 torqueAxis(const BkVector3& T, double* outTorqueMagnitude)
{
    // The magnitude goes back to the caller, which compares it with kFitEpsilon before it turns
    // about the returned axis.
    const double magnitude = T.norm();
    *outTorqueMagnitude = magnitude;
    return magnitude > kFitEpsilon ? T / magnitude : T;
}

} // namespace

// --- oriented box --------------------------------------------------------------------------

OrientedBox::OrientedBox(const double dims[3], const BkTransform& tm) : OrientedBox(dims[0], dims[1], dims[2], tm) {}

OrientedBox::OrientedBox(double d0, double d1, double d2, const BkTransform& tm) : OrientedVolume(tm), mDim{d0, d1, d2}
{}

// Sizes the box for its present axes. With a free position, each dimension is the extent of the
// points along the axis and the centre moves to the middle. With a locked position the centre
// stays, and the farther side decides for both. For projections 1 to 5 and a centre at 2, the
// locked dimension is 2 * max(3, 1) = 6, the free one 4 with the centre at 3.
void OrientedBox::computeSmallestEnclosingFixedAxes(const Points& points, bool isPositionLocked, BkVector3* outVMax,
                                                    BkVector3* outVMin)
{
    const BkVector3 c = center();
    BkVector3 newCenter;
    for (int i = 0; i < 3; ++i) {
        const BkVector3 a = axis(i);
        double projMax, projMin;
        BkGeometryTools::computeExtremalVertices(points, a, &outVMax[i], &outVMin[i], &projMax, &projMin);
        if (isPositionLocked) {
            const double cp = c.dot(a);
            mDim[i] = 2.0 * std::max(fabs(projMax - cp), fabs(projMin - cp));
        } else {
            mDim[i] = fabs(projMax - projMin);
            // The new centre is summed up from its components along the three axes, which holds
            // only while the axes are orthonormal and newCenter starts at zero.
            newCenter += a * (projMin + 0.5 * mDim[i]);
        }
    }
    if (!isPositionLocked)
        setCenter(newCenter);
}

void OrientedBox::computeSmallestEnclosingPCA(const Points& points, bool isPositionLocked)
{
    double eigVec[3][3], eigVal[3], covMat[3][3];
    BkVector3 mean;
    if (!BkGeometryTools::performPrincipalComponentAnalysis(points, eigVec, eigVal, covMat, &mean)) {
        BkWarning(0, "OrientedBox::computeSmallestEnclosingPCA: could not perform eigenvector decomposition of "
                     "covariance matrix.\n");
    } else {
        BkVector3 u[3];
        // The eigenvectors are the columns of eigVec, so vector j gathers entry j of each row.
        for (int j = 0; j < 3; ++j)
            u[j] = BkVector3(eigVec[0][j], eigVec[1][j], eigVec[2][j]);
        // The eigenvector closest to a world axis takes that axis; u_j·e_i is u_j's i-th entry.
        int iStar = 0, jStar = 0;
        // Below any absolute value, so the first pair is always taken.
        double best = -1.0;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                if (fabs(u[j][i]) > best) {
                    best = fabs(u[j][i]);
                    iStar = i;
                    jStar = j;
                }
            }
        }
        // The axis after iStar takes whichever of the two remaining eigenvectors lies closer to
        // it. The last axis is the cross product of the first two in cyclic order, which keeps the
        // frame right-handed: for iStar = 1, axis 2 is chosen and axis 0 is axis 1 x axis 2.
        const int i1 = (iStar + 1) % 3, ja = (jStar + 1) % 3, jb = (jStar + 2) % 3;
        setAxis(iStar, u[jStar]);
        setAxis(i1, fabs(u[ja][i1]) <= fabs(u[jb][i1]) ? u[jb] : u[ja]);
        setAxis((iStar + 2) % 3, axis(iStar).cross(axis(i1)));
        if (!mTM.isValid()) {
            BkWarning(0, "OrientedBox::computeSmallestEnclosingPCA: computed transformation matrix is invalid. "
                         "Falling back to identity.\n");
            mTM = BkTransform::kIdentity;
        }
    }
    // Runs also when the analysis failed; the box is then fitted to the axes it already had.
    BkVector3 vMax[3], vMin[3];
    computeSmallestEnclosingFixedAxes(points, isPositionLocked, vMax, vMin);
}

// The pull on a pair of faces is the sum of the other two dimensions. That is the rate at which
// d0*d1 + d1*d2 + d2*d0 grows with the dimension across those faces. Dimensions 2, 3 and 4 give 7,
// 6 and 5.
void OrientedBox::_computeForcesByArea(double outForces[3]) const
{
    outForces[0] = mDim[1] + mDim[2];
    outForces[1] = mDim[0] + mDim[2];
    outForces[2] = mDim[0] + mDim[1];
}

BkVector3 OrientedBox::determineVolumeMinimizingRotation(const BkVector3* inVMin, const BkVector3* inVMax,
                                                         double* outTorqueMagnitude) const
{
    double F[3];
    _computeForcesByArea(F);
    const BkVector3 c = center();
    BkVector3 T;
    // Each axis adds a pair of opposite pulls at its two extreme points. Where both points lie on
    // the axis line through the centre, the pair adds nothing.
    for (int i = 0; i < 3; ++i) {
        const BkVector3 force = axis(i) * F[i];
        T += force.cross(inVMax[i] - c) + (-force).cross(inVMin[i] - c);
    }
    return torqueAxis(T, outTorqueMagnitude);
}

BkVector3 OrientedBox::_computeRandomAxis()
{
    BkVector3 a;
    a[0] = BkRandomSym(1.0);
    a[1] = BkRandomSym(1.0);
    a[2] = BkRandomSym(1.0);
    // A zero vector has no direction to normalize and is returned as it is.
    if (a.normSquare() > 0.0)
        a.normalize();
    return a;
}

void _rotateAndAlignBox(const Points& inPoints, const BkVector3& inRotationAxis, double inAngle, OrientedBox& inOutBox,
                        bool isPositionLocked)
{
    // Turning moves only the axes; the refit below gives the turned box its new size and, unless
    // locked, its new centre.
    inOutBox.rotateAxes(BkQuaternion(inRotationAxis, inAngle));
    BkVector3 vMax[3], vMin[3];
    inOutBox.computeSmallestEnclosingFixedAxes(inPoints, isPositionLocked, vMax, vMin);
}

// Phase 1: a work box walks 35 steps about the torque axis (or the locked axis), the angle
// shrinking after each step that grew the area; the best box seen is kept.
void OrientedBox::searchByTorque(const Points& points, BkGeometry::eSmallestEnclosingLockedAxes lockedAxes,
                                 bool isPositionLocked, OrientedBox& ioBest, double& ioAreaMin) const
{
    BkVector3 vMax[3], vMin[3];
    // The extreme points for the first torque; after that, each refit in the loop supplies those
    // for the next step.
    computeExtremalVertices(points, vMax, vMin);
    // A negative value means no axis is locked; otherwise the value is the index of the one axis
    // to turn about.
    const bool free = lockedAxes < 0;
    const BkVector3 lockedAxis = free ? BkVector3() : axis(lockedAxes);
    OrientedBox boxTmp(*this);
    double previousArea = ioAreaMin, rotationAngle = -0.1;
    for (int stepCount = 0; stepCount < 35; ++stepCount) {
        BkVector3 rotationAxis = lockedAxis;
        if (free) {
            double torMag = 0.0;
            rotationAxis = boxTmp.determineVolumeMinimizingRotation(vMin, vMax, &torMag);
            // The pulls balance, so the torque gives no direction to go on. A random axis with the
            // angle back at its starting size pushes the search out of this position.
            if (torMag < kFitEpsilon) {
                rotationAngle = -0.1;
                rotationAxis = _computeRandomAxis();
            }
        }
        boxTmp.rotateAxes(BkQuaternion(rotationAxis, rotationAngle));
        boxTmp.computeSmallestEnclosingFixedAxes(points, isPositionLocked, vMax, vMin);
        const double area = boxTmp.getHalfSurfaceArea();
        // Only the best box is recorded. boxTmp walks on from where it is, even from a worse box,
        // so the search can pass over a small rise.
        if (area < ioAreaMin) {
            ioBest = boxTmp;
            ioAreaMin = area;
        }
        // Compared with the step before, not with the best. Repeated growth takes the angle from
        // -0.1 to about -0.067 and then -0.044.
        if (area > previousArea)
            rotationAngle *= 2.0 / 3.0;
        previousArea = area;
    }
}

// Phase 2 about axis k of start: coarse samples of the angle over [0, 2π/5], then a line
// search of the bracket around the best of them.
void OrientedBox::searchAngleAbout(const Points& points, const OrientedBox& start, int k, bool isPositionLocked,
                                   OrientedBox& ioBest, double& ioAreaMin)
{
    // A step is 18 degrees, so the five samples lie at 0, 18, 36, 54 and 72. A quarter turn needs
    // no sample, because it gives the same box with two dimensions exchanged.
    const double kStep = M_PI / 10.0;
    const BkVector3 rotationAxis = start.axis(k);
    OrientedBox turned(start);
    auto f = [&](double t) {
        // Each sample starts again from start, so t is an angle from that box and turns do not add
        // up. The sampled box stays in turned for the caller to copy.
        turned = start;
        _rotateAndAlignBox(points, rotationAxis, t, turned, isPositionLocked);
        return turned.getHalfSurfaceArea();
    };
    double b = 0.0;
    for (int s = 0; s < 5; ++s) {
        const double area = f(s * kStep);
        if (area < ioAreaMin) {
            ioBest = turned;
            ioAreaMin = area;
            if (s > 0)
                b = s * kStep;
        }
    }
    // m is the number of the best sample, and the bracket reaches one step to each side of it. For
    // the sample at 36 degrees it runs from 18 to 54.
    const double m = b / kStep;
    double a = b - kStep, c = (m + 1.0) * kStep;
    // p is the best sample itself, or angle 0 when none improved, so its area is already known and
    // only q has to be computed.
    double p = b, fp = ioAreaMin, q = b + 0.32 * kStep, fq = f(q);
    for (int samples = 0; fabs(c - a) > 0.05 && samples < 15; ++samples) {
        // The side of the bracket beyond the worse inner point is cut off, and the other inner
        // point is reused, so each pass costs one new sample. In steps from b, the start is a =
        // -1, p = 0, q = 0.32, c = 1. If q is better, a becomes 0, p 0.32 and q 0.5376; otherwise
        // c becomes 0.32, q 0 and p -0.32.
        if (fp > fq) {
            a = p, p = q, fp = fq;
            q = 0.68 * q + 0.32 * c;
            fq = f(q);
        } else {
            c = q, q = p, fq = fp;
            p = 0.68 * p + 0.32 * a;
            fp = f(p);
        }
    }
    // Sampled once more because turned holds the last box tried, which need not be the better of
    // the two.
    const double area = f(fp < fq ? p : q);
    if (area < ioAreaMin) {
        ioBest = turned;
        ioAreaMin = area;
    }
}

void OrientedBox::computeSmallestEnclosingIterative(const Points& points,
                                                    BkGeometry::eSmallestEnclosingLockedAxes lockedAxes,
                                                    bool isPositionLocked)
{
    if (lockedAxes >= BkGeometry::kAllAxes) {
        BkWarning(0, "OrientedBox::computeSmallestEnclosingIterative: locking all axes is not supported.\n");
        return;
    }
    // A box with almost no volume, such as one around flat or collinear points, is not searched
    // and keeps its present fit.
    if (getVolume() < kFitEpsilon)
        return;
    OrientedBox bestBox(*this);
    double areaMin = bestBox.getHalfSurfaceArea();
    searchByTorque(points, lockedAxes, isPositionLocked, bestBox, areaMin);
    for (int k = 0; k < 3; ++k) {
        // With one axis locked only turns about that axis are allowed, since any other turn would
        // move it.
        if (lockedAxes >= 0 && lockedAxes != k)
            continue;
        // A copy is needed: the search takes its start by reference and overwrites bestBox while
        // it still samples from that start.
        const OrientedBox boxMin(bestBox);
        searchAngleAbout(points, boxMin, k, isPositionLocked, bestBox, areaMin);
    }
    mTM = bestBox.mTM;
    for (int i = 0; i < 3; ++i)
        mDim[i] = bestBox.mDim[i];
}
// --- cylinder and capsule ------------------------------------------------------------------

void OrientedAxialVolume::computeSmallestEnclosingIterative(const Points& points,
                                                            BkGeometry::eSmallestEnclosingLockedAxes lockedAxes,
                                                            bool isPositionLocked)
{
    if (lockedAxes != BkGeometry::kNoAxis) {
        BkWarning(0, "OrientedAxialVolume::computeSmallestEnclosingIterative: locking axes is not supported.\n");
        return;
    }
    double volMin = getVolume();
    if (volMin < kFitEpsilon)
        return;
    BkVector3 vMax[3], vMin[3];
    computeExtremalVertices(points, vMax, vMin);
    // The volume itself is turned during the search, so the best state is kept aside and put back
    // at the end.
    BkTransform bestTM = mTM;
    double bestHeight = mHeight, bestRadius = mRadius;
    for (int stepCount = 0; stepCount < 35; ++stepCount) {
        double torMag = 0.0;
        const BkVector3 rotationAxis = determineVolumeMinimizingRotation(vMin, vMax, &torMag);
        // Balanced pulls end the search here; unlike the box search, there is no restart about a
        // random axis.
        if (torMag < kFitEpsilon)
            break;
        // The turn grows with the torque: a magnitude of 2 gives 0.2 radians.
        rotateAxes(BkQuaternion(rotationAxis, 0.1 * torMag));
        computeSmallestEnclosingFixedAxes(points, isPositionLocked, vMax, vMin);
        // With a locked position the cylinder's refit refreshes only the extreme points along axis
        // 2, so those along axes 0 and 1 are looked up here for the next torque.
        if (isPositionLocked) {
            double projMax, projMin;
            for (int i = 0; i < 2; ++i)
                BkGeometryTools::computeExtremalVertices(points, axis(i), &vMax[i], &vMin[i], &projMax, &projMin);
        }
        const double volume = getVolume();
        if (volume < volMin) {
            bestTM = mTM;
            bestHeight = mHeight;
            bestRadius = mRadius;
            volMin = volume;
        }
    }
    mTM = bestTM;
    mHeight = bestHeight;
    mRadius = bestRadius;
}

// Yields the eigenvectors as outU[j] with the matching eigenvalue in outLambda[j]. On failure it
// warns in the name of who and returns false, and outU is not filled.
bool OrientedAxialVolume::principalAxes(const Points& points, const char* who, BkVector3 outU[3], double outLambda[3])
{
    double eigVec[3][3], covMat[3][3];
    BkVector3 mean;
    if (!BkGeometryTools::performPrincipalComponentAnalysis(points, eigVec, outLambda, covMat, &mean)) {
        BkWarning(0,
                  "%s::computeSmallestEnclosingPCA: could not perform eigenvector decomposition of covariance "
                  "matrix.\n",
                  who);
        return false;
    }
    for (int j = 0; j < 3; ++j)
        outU[j] = BkVector3(eigVec[0][j], eigVec[1][j], eigVec[2][j]);
    return true;
}

// Points the long axis and the x axis along two chosen eigenvectors and then sizes the volume. A
// negative axisColumn leaves the choice to the eigenvalues. If the analysis fails the present axes
// stay, and the volume is still fitted to them.
void OrientedAxialVolume::applyPrincipalAxes(const Points& points, bool isPositionLocked, const char* who,
                                             int axisColumn, int xColumn)
{
    BkVector3 u[3];
    double lambda[3];
    if (principalAxes(points, who, u, lambda)) {
        if (axisColumn < 0)
            OrientedCylinder::selectPrincipalAxes(lambda, &axisColumn, &xColumn);
        setAxis(2, u[axisColumn]);
        setAxis(0, u[xColumn]);
        // z x x gives y, which keeps the frame right-handed.
        setAxis(1, axis(2).cross(axis(0)));
        if (!mTM.isValid()) {
            BkWarning(0,
                      "%s::computeSmallestEnclosingPCA: computed transformation matrix is invalid. Falling back to "
                      "identity.\n",
                      who);
            mTM = BkTransform::kIdentity;
        }
    }
    BkVector3 vMax[3], vMin[3];
    computeSmallestEnclosingFixedAxes(points, isPositionLocked, vMax, vMin);
}

template <typename Closest>
BkVector3 OrientedAxialVolume::torqueAbout(const BkVector3& c, const BkVector3* inVMin, const BkVector3* inVMax,
                                           const Closest& closest, double* outTorqueMagnitude)
{
    // Each extreme point pulls with its offset from the nearest point on the axis, as given by
    // closest, and the arm runs from c. A point farther from the axis pulls harder, and one lying
    // on it adds nothing.
    BkVector3 T;
    for (int i = 0; i < 3; ++i) {
        for (const BkVector3* v : {&inVMin[i], &inVMax[i]})
            T += (*v - closest(*v)).cross(*v - c);
    }
    return torqueAxis(T, outTorqueMagnitude);
}

double OrientedCylinder::getVolume() const { return M_PI * mRadius * mRadius * mHeight; }

// Sizes the cylinder for its present axes. A locked position takes twice the farther end as the
// height and the largest distance to the axis as the radius. It fills only the extreme points of
// axis 2. A free position starts at the middle of the extents and then improves the centre across
// the axis.
void OrientedCylinder::computeSmallestEnclosingFixedAxes(const Points& points, bool isPositionLocked,
                                                         BkVector3* outVMax, BkVector3* outVMin)
{
    const BkVector3 z = axis(2);
    double projMax[3], projMin[3];
    if (isPositionLocked) {
        const BkVector3 c = center();
        BkGeometryTools::computeExtremalVertices(points, z, &outVMax[2], &outVMin[2], &projMax[2], &projMin[2]);
        const double cz = c.dot(z);
        mHeight = 2.0 * std::max(fabs(projMax[2] - cz), fabs(projMin[2] - cz));
        BkVector3 farthest, section;
        mRadius = BkGeometryTools::computeMaxDistanceToLine(points, c, z, &farthest, &section);
        return;
    }
    BkVector3 newCenter;
    for (int i = 0; i < 3; ++i) {
        BkGeometryTools::computeExtremalVertices(points, axis(i), &outVMax[i], &outVMin[i], &projMax[i], &projMin[i]);
        const double extent = fabs(projMax[i] - projMin[i]);
        newCenter += axis(i) * (projMin[i] + 0.5 * extent);
    }
    setCenter(newCenter);
    mHeight = fabs(projMax[2] - projMin[2]);
    // A lower bound rather than the final radius: no circle around the points can be narrower than
    // half their larger extent. Four corners of a 6 by 8 rectangle give 4 here, though they need
    // 5.
    mRadius = std::max(0.5 * fabs(projMax[0] - projMin[0]), 0.5 * fabs(projMax[1] - projMin[1]));
    computeSmallestEnclosingFixedAxesIterative(points);
}

// Shifts the centre across the axis to shrink the largest distance, using the radius on entry as
// the lower bound to reach. Each improvement moves the centre toward the farthest point; a step
// that makes things worse is undone and retried at half the size.
void OrientedCylinder::computeSmallestEnclosingFixedAxesIterative(const Points& points)
{
    const BkVector3 z = axis(2);
    const double currentRadius = mRadius;
    BkVector3 centre = center(), bestCenter = centre, pMax, pMaxSection;
    double factor = 0.5, minMaxDist = DBL_MAX;
    for (int step = 0; step < 35; ++step) {
        const double m = BkGeometryTools::computeMaxDistanceToLine(points, centre, z, &pMax, &pMaxSection);
        const double d = m - currentRadius;
        // The lower bound has been reached, so no other centre can do noticeably better.
        if (d < kFitEpsilon)
            break;
        // Equality must count as success. After a step was undone, the next pass measures
        // bestCenter again, finds the same distance and moves off from it with the halved factor.
        if (d <= minMaxDist) {
            const double oldMinMaxDist = minMaxDist;
            minMaxDist = d;
            bestCenter = centre;
            // The difference vector has length m, so the centre moves by factor * d. With a bound
            // of 4 and a distance of 5, the first move is 0.5.
            centre += (pMax - pMaxSection) * (factor * d / m);
            // Only a real gain restores the full factor; on a mere repeat the halving has to stay,
            // or the same failed step would be tried again.
            if (d < oldMinMaxDist)
                factor = 0.5;
        } else {
            centre = bestCenter;
            factor *= 0.5;
        }
    }
    // The last pass may have moved the centre without measuring it, so it is compared once more
    // with the best one.
    if (BkGeometryTools::computeMaxDistanceToLine(points, centre, z, &pMax, &pMaxSection) - currentRadius > minMaxDist)
        centre = bestCenter;
    // Measured at the final centre, so the radius reaches the farthest point even when the lower
    // bound was not met.
    mRadius = BkGeometryTools::computeMaxDistanceToLine(points, centre, z, &pMax, &pMaxSection);
    setCenter(centre);
}

// Looks for the two eigenvalues closest to each other, which belong to the round cross-section,
// and takes the remaining one as the axis. Values 9, 2 and 1.5 pick column 0, a long rod; 9, 8 and
// 1 pick column 2, a flat disc. Three equal values end at column 0.
void OrientedCylinder::selectPrincipalAxes(const double lambda[3], int* outAxis, int* outX)
{
    const double d01 = fabs(lambda[0] - lambda[1]), d12 = fabs(lambda[1] - lambda[2]),
                 d02 = fabs(lambda[0] - lambda[2]);
    if (d01 < d02) {
        if (d12 <= d01)
            *outAxis = 0, *outX = 1;
        else
            *outAxis = 2, *outX = 0;
    } else {
        if (d02 < d12)
            *outAxis = 1, *outX = 2;
        else
            *outAxis = 0, *outX = 1;
    }
}

void OrientedCylinder::computeSmallestEnclosingPCA(const Points& points, bool isPositionLocked)
{
    // The negative columns ask applyPrincipalAxes() to choose by the eigenvalues.
    applyPrincipalAxes(points, isPositionLocked, "OrientedCylinder", -1, -1);
}

BkVector3 OrientedCylinder::determineVolumeMinimizingRotation(const BkVector3* inVMin, const BkVector3* inVMax,
                                                              double* outTorqueMagnitude) const
{
    const BkVector3 c = center(), z = axis(2);
    // The foot of the perpendicular on the endless axis line, so the pull on a cylinder points
    // straight across the axis.
    auto foot = [&](const BkVector3& v) {
        BkVector3 s;
        BkGeometryTools::computeDistanceToLine(v, c, z, &s);
        return s;
    };
    return torqueAbout(c, inVMin, inVMax, foot, outTorqueMagnitude);
}

double OrientedCapsule::getVolume() const { return M_PI * mRadius * mRadius * (4.0 / 3.0 * mRadius + mHeight); }

// Sets the radius to the largest distance from the axis line and then finds the shortest core
// segment for it. The line runs through the given centre when the position is locked, otherwise
// through the mean of the points. The vertex arguments are not filled, so callers cannot rely on
// them after this call.
void OrientedCapsule::computeSmallestEnclosingFixedAxes(const Points& points, bool isPositionLocked, BkVector3*,
                                                        BkVector3*)
{
    const BkVector3 a0 = axis(0), a1 = axis(1), z = axis(2);
    const BkVector3 c = isPositionLocked ? center() : BkGeometryTools::computeMean(points);
    BkVector3 farthest, section;
    const double r = BkGeometryTools::computeMaxDistanceToLine(points, c, z, &farthest, &section);
    // top: the lowest upper end-sphere centre along z that still covers every point;
    // bottom: the highest lower one.
    double top = -DBL_MAX, bottom = DBL_MAX;
    for (const BkVector3& p : points) {
        const BkVector3 d = p - c;
        const double x = d.dot(a0), y = d.dot(a1), s = d.dot(z);
        // Half the length that an end sphere of radius r covers along z at the point's distance
        // from the axis. With r = 5, a point 3 away from the axis has h = 4, so at s = 10 the
        // upper centre must be at 6 or higher. fabs keeps a tiny negative rounding error out of
        // the square root.
        const double h = sqrt(fabs(r * r - (x * x + y * y)));
        top = std::max(top, s - h);
        bottom = std::min(bottom, s + h);
    }
    if (isPositionLocked) {
        // s is measured from the locked centre, so the end that reaches farther sets both halves.
        mHeight = 2.0 * std::max(fabs(top), fabs(bottom));
    } else {
        // The point farthest from the axis has h = 0, so top is at least its s and bottom at most
        // that. The height is therefore not negative, apart from rounding.
        mHeight = top - bottom;
        setCenter(c + z * (0.5 * (top + bottom)));
    }
    mRadius = r;
}

void OrientedCapsule::computeSmallestEnclosingPCA(const Points& points, bool isPositionLocked)
{
    // Fixed columns: the first eigenvector becomes the axis and the second the x axis, with no
    // choice by eigenvalue as for the cylinder.
    applyPrincipalAxes(points, isPositionLocked, "OrientedCapsule", 0, 1);
}

BkVector3 OrientedCapsule::determineVolumeMinimizingRotation(const BkVector3* inVMin, const BkVector3* inVMax,
                                                             double* outTorqueMagnitude) const
{
    // The segment of half-length mHeight: twice the core segment.
    const BkVector3 c = center(), z = axis(2), from = c - z * mHeight, to = c + z * mHeight;
    // Past an end of the segment the nearest point is that end, so the pull there also has a part
    // along z, which the cylinder's foot never gives.
    auto closest = [&](const BkVector3& v) {
        BkVector3 s;
        BkGeometryTools::computeDistanceToLineSegment(v, from, to, &s);
        return s;
    };
    return torqueAbout(c, inVMin, inVMax, closest, outTorqueMagnitude);
}
// --- minimal enclosing sphere ------------------------------------------------------------------

// Rows of the updates: the sphere through `count` support points and the new point, and the
// support each winner leaves (−1: the new point).
const MinSphere::Candidate MinSphere::aiT1[4] = {
    {1, {0, -1, -1}, {0, -1, -1, -1}},
    {1, {1, -1, -1}, {-1, 1, -1, -1}},
    {1, {2, -1, -1}, {2, -1, -1, -1}},
    {1, {3, -1, -1}, {3, -1, -1, -1}},
};
// Reading a row: {2, {0, 2, -1}, {0, -1, 2, -1}} is the sphere through support points 0 and 2 and
// the new point. If it wins, slots 0 and 2 keep their points and the new point goes into slot 1.
const MinSphere::Candidate MinSphere::aiT2[6] = {
    {2, {0, 1, -1}, {0, 1, -1, -1}}, {2, {0, 2, -1}, {0, -1, 2, -1}}, {2, {0, 3, -1}, {0, 3, -1, -1}},
    {2, {1, 2, -1}, {-1, 1, 2, -1}}, {2, {1, 3, -1}, {3, 1, -1, -1}}, {2, {2, 3, -1}, {3, -1, 2, -1}},
};
// These rows leave out one of four support points. Its slot receives the new point, and the other
// slots keep their contents.
const MinSphere::Candidate MinSphere::aiT3[4] = {
    {3, {0, 1, 2}, {0, 1, 2, -1}},
    {3, {0, 1, 3}, {0, 1, -1, 3}},
    {3, {0, 2, 3}, {0, -1, 2, 3}},
    {3, {1, 2, 3}, {-1, 1, 2, 3}},
};

// Tells whether point i coincides with a support point, within a squared distance of eps. Such a
// duplicate adds nothing, and building a sphere through both would make the determinants vanish.
bool MinSphere::Support::contains(int i, const BkVector3* const* perm, double eps) const
{
    for (int k = 0; k < mQuantity; ++k) {
        if ((*perm[i] - *perm[mIndex[k]]).normSquare() < eps)
            return true;
    }
    return false;
}

MinSphere::MinSphere(double eps)
    : epsilon(eps), mDuplicateEpsilon(eps), mDet3Epsilon(eps),
      mDet4Epsilon(eps), mUpdate{nullptr, &MinSphere::updateSupport1, &MinSphere::updateSupport2,
                                 &MinSphere::updateSupport3, &MinSphere::updateSupport4}
{}

// Scales each tolerance like the quantity it is compared with: squared distances grow with the
// second power of size, the three-point determinant with the fourth and the four-point one with
// the sixth. A diagonal of 10 multiplies epsilon by 100, 10^4 and 10^6, so large and small point
// sets are judged alike.
void MinSphere::scaleTolerances(double diagonal)
{
    const double d2 = diagonal * diagonal;
    mDuplicateEpsilon = epsilon * d2;
    mDet3Epsilon = epsilon * d2 * d2;
    mDet4Epsilon = epsilon * d2 * d2 * d2;
}

// During this algorithm mRadius holds the squared radius. distDiff is the squared distance minus
// that value, positive outside the sphere, and the tolerance is a fraction of the squared radius.
// A sphere of radius 0 therefore holds only its own centre.
bool MinSphere::contains(const BkVector3& P, const SimpleSphere& sphere, double& distDiff)
{
    distDiff = (P - sphere.mCenter).normSquare() - sphere.mRadius;
    return distDiff <= kInsideTolerance * sphere.mRadius;
}

SimpleSphere MinSphere::exactSphere1(const BkVector3& P) const { return SimpleSphere(0.0, P); }

SimpleSphere MinSphere::exactSphere2(const BkVector3& P0, const BkVector3& P1) const
{
    // A quarter of the squared distance is the square of half the distance: points 6 apart give 9,
    // the square of 3.
    return SimpleSphere((P1 - P0).normSquare() * 0.25, (P0 + P1) * 0.5);
}

SimpleSphere MinSphere::exactSphere3(const BkVector3& P0, const BkVector3& P1, const BkVector3& P2) const
{
    const BkVector3 A = P0 - P2, B = P1 - P2;
    const double aa = A.dot(A), ab = A.dot(B), bb = B.dot(B);
    const double det = aa * bb - ab * ab;
    // Collinear points have no circle through them. DBL_MAX marks this, and chooseCandidate() then
    // drops the sphere because it is not smaller than the best so far.
    if (fabs(det) <= mDet3Epsilon)
        return SimpleSphere(DBL_MAX, BkVector3());
    const double k = 0.5 / det;
    // Weights of the three points in the centre. For P2 at the origin, P0 = (2, 0, 0) and P1 = (0,
    // 2, 0), det is 16 and the weights are 0.5, 0.5 and 0, so the centre is (1, 1, 0) and the
    // squared radius 2.
    const double u0 = k * bb * (aa - ab), u1 = k * aa * (bb - ab), u2 = 1.0 - u0 - u1;
    return SimpleSphere((A * u0 + B * u1).normSquare(), P0 * u0 + P1 * u1 + P2 * u2);
}

SimpleSphere MinSphere::exactSphere4(const BkVector3& P0, const BkVector3& P1, const BkVector3& P2,
                                     const BkVector3& P3) const
{
    // With P3 as origin, the centre is the point x with E[j] . x = |E[j]|^2 / 2 for each j.
    // Writing x as a weighted sum of the edges turns this into the linear system M u = b solved
    // below.
    const BkVector3 E[3] = {P0 - P3, P1 - P3, P2 - P3};
    double M[3][3], b[3];
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k)
            M[j][k] = E[j].dot(E[k]);
        b[j] = 0.5 * E[j].dot(E[j]);
    }
    // Cofactors; the matrix is symmetric, so they are also those of its transpose.
    double C[3][3];
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k) {
            // Taking the indices in cyclic order builds the sign into each cofactor, so no
            // alternating factor is needed.
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3, k1 = (k + 1) % 3, k2 = (k + 2) % 3;
            C[j][k] = M[j1][k1] * M[j2][k2] - M[j1][k2] * M[j2][k1];
        }
    }
    const double det = M[0][0] * C[0][0] + M[0][1] * C[0][1] + M[0][2] * C[0][2];
    // The determinant vanishes for points in one plane, which is again reported as DBL_MAX.
    if (fabs(det) <= mDet4Epsilon)
        return SimpleSphere(DBL_MAX, BkVector3());
    double u[3];
    for (int j = 0; j < 3; ++j)
        u[j] = (C[0][j] * b[0] + C[1][j] * b[1] + C[2][j] * b[2]) / det;
    // The centre as seen from P3, so its squared length is the squared radius.
    const BkVector3 offset = E[0] * u[0] + E[1] * u[1] + E[2] * u[2];
    return SimpleSphere(offset.normSquare(), P0 * u[0] + P1 * u[1] + P2 * u[2] + P3 * (1.0 - u[0] - u[1] - u[2]));
}

// Builds the sphere of one table row. The new point P is always on it, so count support points
// call for the formula with count + 1 points.
SimpleSphere MinSphere::candidateSphere(const Candidate& c, const BkVector3& P, const BkVector3* const* S) const
{
    switch (c.count) {
    case 1: return exactSphere2(*S[c.through[0]], P);
    case 2: return exactSphere3(*S[c.through[0]], *S[c.through[1]], P);
    default: return exactSphere4(*S[c.through[0]], *S[c.through[1]], *S[c.through[2]], P);
    }
}

void MinSphere::takeSupport(const Candidate& c, int i, Support& support)
{
    // The slots are filled from each other in a new order, so the old ones must be copied first.
    // With old indices 4, 7, 9, 11, new point 15 and newSupport {3, -1, 2}, the result is 11, 15,
    // 9.
    const Support old = support;
    support.mQuantity = c.count + 1;
    for (int k = 0; k < support.mQuantity; ++k)
        support.mIndex[k] = c.newSupport[k] < 0 ? i : old.mIndex[c.newSupport[k]];
}

// The smallest of the rows' spheres that holds the support points it does not pass through,
// and the row whose first failing point came nearest.
MinSphere::Choice MinSphere::chooseCandidate(const Candidate* const* rows, int count, int i,
                                             const BkVector3* const* perm, const Support& support) const
{
    const BkVector3* S[4];
    for (int k = 0; k < support.mQuantity; ++k)
        S[k] = perm[support.mIndex[k]];
    Choice choice;
    choice.winner = -1;
    choice.nearMiss = 0;
    double minRSqr = DBL_MAX, minDistDiff = DBL_MAX;
    for (int r = 0; r < count; ++r) {
        const Candidate& c = *rows[r];
        const SimpleSphere sphere = candidateSphere(c, *perm[i], S);
        // Skips spheres that cannot beat the best one before testing their points. The negated
        // form also drops a radius that is not a number.
        if (!(sphere.mRadius < minRSqr))
            continue;
        bool valid = true;
        for (int k = 0; k < support.mQuantity && valid; ++k) {
            // Points that the sphere passes through are skipped, since rounding could place them
            // just outside. The -1 entries match no k.
            if (k == c.through[0] || k == c.through[1] || k == c.through[2])
                continue;
            double distDiff;
            if (!contains(*S[k], sphere, distDiff)) {
                valid = false;
                if (distDiff < minDistDiff) {
                    minDistDiff = distDiff;
                    choice.nearMiss = r;
                }
            }
        }
        if (valid) {
            minRSqr = sphere.mRadius;
            choice.sphere = sphere;
            choice.winner = r;
        }
    }
    return choice;
}

// One support point: the new sphere has it and the new point as the ends of a diameter.
SimpleSphere MinSphere::updateSupport1(int i, const BkVector3* const* perm, Support& support) const
{
    const SimpleSphere sphere = exactSphere2(*perm[support.mIndex[0]], *perm[i]);
    support.mQuantity = 2;
    support.mIndex[1] = i;
    return sphere;
}

SimpleSphere MinSphere::updateSupport2(int i, const BkVector3* const* perm, Support& support) const
{
    // Tries the two diameters through the new point first. If neither holds the remaining support
    // point, the sphere needs all three.
    static const Candidate* const rows[] = {&aiT1[0], &aiT1[1]};
    const Choice choice = chooseCandidate(rows, 2, i, perm, support);
    if (choice.winner >= 0) {
        takeSupport(*rows[choice.winner], i, support);
        return choice.sphere;
    }
    const SimpleSphere sphere = exactSphere3(*perm[support.mIndex[0]], *perm[support.mIndex[1]], *perm[i]);
    BkAssertImplementation(__FILE__, __LINE__, sphere.mRadius <= DBL_MAX,
                           "MinSphere::updateSupport2: radius resulting from exactSphere3() larger than current "
                           "minimal radius.\n");
    support.mQuantity = 3;
    support.mIndex[2] = i;
    return sphere;
}

SimpleSphere MinSphere::updateSupport3(int i, const BkVector3* const* perm, Support& support) const
{
    // Six rows: the new point with one or with two of the three support points. The table rows
    // that name slot 3 are left out because that slot is still empty. If none fits, the sphere
    // goes through all four points.
    static const Candidate* const rows[] = {&aiT1[0], &aiT1[1], &aiT1[2], &aiT2[0], &aiT2[1], &aiT2[3]};
    const Choice choice = chooseCandidate(rows, 6, i, perm, support);
    if (choice.winner >= 0) {
        takeSupport(*rows[choice.winner], i, support);
        return choice.sphere;
    }
    const SimpleSphere sphere =
        exactSphere4(*perm[support.mIndex[0]], *perm[support.mIndex[1]], *perm[support.mIndex[2]], *perm[i]);
    BkAssertImplementation(__FILE__, __LINE__, sphere.mRadius <= DBL_MAX,
                           "MinSphere::updateSupport3: radius resulting from exactSphere4() larger than current "
                           "minimal radius.\n");
    support.mQuantity = 4;
    support.mIndex[3] = i;
    return sphere;
}

SimpleSphere MinSphere::updateSupport4(int i, const BkVector3* const* perm, Support& support) const
{
    // All fourteen rows: the new point with one, two or three of the four support points.
    static const Candidate* const rows[] = {&aiT1[0], &aiT1[1], &aiT1[2], &aiT1[3], &aiT2[0], &aiT2[1], &aiT2[2],
                                            &aiT2[3], &aiT2[4], &aiT2[5], &aiT3[0], &aiT3[1], &aiT3[2], &aiT3[3]};
    const Choice choice = chooseCandidate(rows, 14, i, perm, support);
    if (choice.winner >= 0) {
        takeSupport(*rows[choice.winner], i, support);
        return choice.sphere;
    }
    // No five-point sphere: the nearest miss stands in.
    const BkVector3* S[4];
    for (int k = 0; k < 4; ++k)
        S[k] = perm[support.mIndex[k]];
    // Built again because Choice keeps only the sphere of a winner. If no miss was recorded,
    // nearMiss is still 0 and the first row is used.
    const SimpleSphere sphere = candidateSphere(*rows[choice.nearMiss], *perm[i], S);
    takeSupport(*rows[choice.nearMiss], i, support);
    return sphere;
}

namespace {

double boundingDiagonal(const BkVector3* points, size_t count)
{
    // Reads points[0], so the caller must have ruled out an empty set.
    BkVector3 lo = points[0], hi = points[0];
    for (size_t n = 1; n < count; ++n) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], points[n][k]);
            hi[k] = std::max(hi[k], points[n][k]);
        }
    }
    return (hi - lo).norm();
}

} // namespace

// Adds the points one by one to a growing sphere, keeping the few points that define it. A point
// outside the sphere goes to the update for the present support size, which yields a new sphere
// and support. On failure the method returns false and leaves result unchanged.
bool MinSphere::computeSmallestEnclosing(const BkVector3* points, size_t count, SimpleSphere& result)
{
    if (count == 0) {
        BkWarning(0, "MinSphere::MinSphere: insufficient number of input points.\n");
        return false;
    }
    scaleTolerances(boundingDiagonal(points, count));
    // Pointers are shuffled instead of the points, so the caller's array keeps its order. The
    // support stores positions in perm, which must not be reordered once the main loop runs.
    const BkVector3** perm = static_cast<const BkVector3**>(BkMemory::create(count * sizeof(const BkVector3*)));
    if (!perm) {
        BkWarning(0, "MinSphere::MinSphere: no memory to order %zu points.\n", count);
        return false;
    }
    for (size_t n = 0; n < count; ++n)
        perm[n] = &points[n];
    // A random order makes a long series of restarts unlikely for unlucky input. With a single
    // point the loop does not run.
    for (size_t n = count - 1; n >= 1; --n) {
        const size_t j = static_cast<size_t>(rand()) % (n + 1);
        if (j != n)
            std::swap(perm[n], perm[j]);
    }
    SimpleSphere minimal = exactSphere1(*perm[0]);
    Support support;
    support.mQuantity = 1;
    support.mIndex[0] = 0;
    const int n = static_cast<int>(count);
    for (int i = 1; i < n;) {
        double distDiff;
        // Duplicates are tested before the sphere, so a copy of a support point that rounding puts
        // outside never reaches the updates.
        if (support.contains(i, perm, mDuplicateEpsilon) || contains(*perm[i], minimal, distDiff)) {
            ++i;
            continue;
        }
        // Indexed by the number of support points, 1 to 4; entry 0 is null because the support is
        // never empty here.
        const SimpleSphere sphere = (this->*mUpdate[support.mQuantity])(i, perm, support);
        // A larger sphere can leave out points accepted earlier, so the scan starts over. One that
        // did not grow is dropped and the point is passed by. Since each restart needs a strictly
        // larger radius, the loop cannot cycle.
        if (sphere.mRadius > minimal.mRadius) {
            minimal = sphere;
            i = 0;
        } else {
            ++i;
        }
    }
    // Freed before the radius test, so both ways out release it.
    BkMemory::destroy(perm);
    if (minimal.mRadius >= DBL_MAX) {
        BkWarning(0, "MinSphere::MinSphere: minimal sphere's computed squared radius is infinity.\n");
        return false;
    }
    result.mCenter = minimal.mCenter;
    // Only here does the squared radius become a real one.
    result.mRadius = sqrt(minimal.mRadius);
    return true;
}
// --- the shapes' entry points ----------------------------------------------------------------

namespace {

// The diagonal of such points is at most about 3.5e50, and its sixth power, about 1.7e303, still
// fits into a double.
const double kMaxCoordinate = 1e50;

// Every coordinate finite and at most 1e50 in magnitude, else a warning naming the caller.
// Beyond that the sphere's determinants (sixth powers of lengths) overflow.
bool pointsAcceptable(const char* who, const BkVector3* points, size_t count)
{
    for (size_t n = 0; n < count; ++n) {
        for (int k = 0; k < 3; ++k) {
            // Written as a negation so that a coordinate that is not a number fails too, as each
            // comparison with it is false.
            if (!(fabs(points[n][k]) <= kMaxCoordinate)) {
                BkWarning(0, "%s: point %zu is not finite or exceeds 1e50 in magnitude.\n", who, n);
                return false;
            }
        }
    }
    return true;
}

// The refusals every fit shares: no points, or a point outside the fits' range.
bool pointsUsable(const char* who, const BkVector3* points, size_t count)
{
    if (count == 0) {
        BkWarning(0, "%s: insufficient number of points (%d) specified.\n", who, 0);
        return false;
    }
    return pointsAcceptable(who, points, count);
}

// Raises each value below the minimum dimension; true when one was.
bool raiseToMinimum(double* values, int count)
{
    bool raised = false;
    for (int k = 0; k < count; ++k) {
        // For example, points in one plane give a dimension of 0, which becomes kFitEpsilon so
        // that the shape keeps some thickness.
        if (values[k] < kFitEpsilon) {
            values[k] = kFitEpsilon;
            raised = true;
        }
    }
    return raised;
}

// The axial fits of who, a shape of the given kind: principal axes and the rotation search,
// or the fixed-axes fit alone; then the radius and the height or length raised to the
// minimum. False, with the shape unfitted, when the points are refused.
bool fitAxial(OrientedAxialVolume& volume, const char* who, const char* kind, const BkVector3* inPoints,
              size_t numPoints, bool isZAxisLocked, bool isPositionLocked)
{
    if (!pointsUsable(who, inPoints, numPoints))
        return false;
    const Points points(inPoints, numPoints);
    // With the axis kept, one fit of size and position is enough. Otherwise the principal axes
    // give the start for the rotation search, which needs an already fitted volume to improve on.
    if (isZAxisLocked) {
        BkVector3 vMax[3], vMin[3];
        volume.computeSmallestEnclosingFixedAxes(points, isPositionLocked, vMax, vMin);
    } else {
        volume.computeSmallestEnclosingPCA(points, isPositionLocked);
        volume.computeSmallestEnclosingIterative(points, BkGeometry::kNoAxis, isPositionLocked);
    }
    double dims[2] = {volume.mRadius, volume.mHeight};
    if (raiseToMinimum(dims, 2))
        BkWarning(0, "%s: computed %s dimensions invalid. enforcing minimum dimensions.\n", who, kind);
    volume.mRadius = dims[0];
    volume.mHeight = dims[1];
    return true;
}

// kZAxis and kAllAxes keep the axes, kNoAxis frees them; false, with a warning, otherwise.
bool axialLock(const char* who, BkGeometry::eSmallestEnclosingLockedAxes lockedAxes, bool* outZAxisLocked)
{
    // A turn about z does not change a cylinder or capsule, so locking z and locking all axes come
    // to the same. Locking x or y alone has no counterpart and is refused.
    if (lockedAxes == BkGeometry::kNoAxis || lockedAxes == BkGeometry::kZAxis || lockedAxes == BkGeometry::kAllAxes) {
        *outZAxisLocked = lockedAxes != BkGeometry::kNoAxis;
        return true;
    }
    BkWarning(0, "%s: locking axis %d is not supported.\n", who, static_cast<int>(lockedAxes));
    return false;
}

// The largest distance from the sphere's given centre.
void _computeSmallestEnclosingRadius(const Points& points, SimpleSphere& ioSphere)
{
    BkVector3 farthest;
    // This path works with the plain radius, not the squared one used inside MinSphere.
    ioSphere.mRadius = BkGeometryTools::computeMaxDistanceToOrigin(points, ioSphere.mCenter, &farthest);
    if (ioSphere.mRadius < kFitEpsilon) {
        BkWarning(0, "BkSphere::_computeSmallestEnclosingRadius: computed sphere radius invalid. enforcing minimum "
                     "radius.\n");
        ioSphere.mRadius = kFitEpsilon;
    }
}

// The minimal sphere; on its failure the sphere keeps its values.
void _computeSmallestEnclosing(const BkVector3* points, size_t count, SimpleSphere& ioSphere)
{
    MinSphere minSphere(kFitEpsilon);
    // The return value is not needed: after a failure ioSphere still holds the radius and centre
    // it came with, and the minimum below applies to them as well.
    minSphere.computeSmallestEnclosing(points, count, ioSphere);
    if (ioSphere.mRadius < kFitEpsilon) {
        BkWarning(0, "BkSphere::computeSmallestEnclosing: computed sphere radius invalid. enforcing minimum "
                     "radius.\n");
        ioSphere.mRadius = kFitEpsilon;
    }
}

} // namespace

} // namespace PrimitiveFit

using namespace PrimitiveFit;

void BkBox::computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM,
                                     eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked)
{
    computeSmallestEnclosing(inPoints.begin(), inPoints.size(), inOutTM, lockedAxes, isPositionLocked);
}

void BkBox::computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM,
                                     eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked)
{
    // The enumeration runs from kNoAxis to kAllAxes; a value outside is refused before it could be
    // used as an axis index.
    if (lockedAxes < kNoAxis || lockedAxes > kAllAxes) {
        BkWarning(0, "BkBox::computeSmallestEnclosing: setting lockedAxes to %d is not allowed.\n",
                  static_cast<int>(lockedAxes));
        return;
    }
    if (!pointsUsable("BkBox::computeSmallestEnclosing", inPoints, numPoints))
        return;
    double dims[3];
    getDimensions(dims);
    OrientedBox box(dims, *inOutTM);
    const Points points(inPoints, numPoints);
    // Any lock keeps the axes of the given transform as the start. With one axis locked the search
    // below may still turn the box about it; with all locked this fit is final.
    if (lockedAxes == kNoAxis) {
        box.computeSmallestEnclosingPCA(points, isPositionLocked);
    } else {
        BkVector3 vMax[3], vMin[3];
        box.computeSmallestEnclosingFixedAxes(points, isPositionLocked, vMax, vMin);
    }
    if (lockedAxes != kAllAxes)
        box.computeSmallestEnclosingIterative(points, lockedAxes, isPositionLocked);
    if (raiseToMinimum(box.mDim, 3))
        BkWarning(0, "BkBox::computeSmallestEnclosing: computed box dimensions invalid. enforcing minimum "
                     "dimensions.\n");
    setDimensions(box.mDim[0], box.mDim[1], box.mDim[2]);
    *inOutTM = box.mTM;
}

void BkCylinder::computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM,
                                          eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked)
{
    computeSmallestEnclosing(inPoints.begin(), inPoints.size(), inOutTM, lockedAxes, isPositionLocked);
}

void BkCylinder::computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM,
                                          eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked)
{
    bool isZAxisLocked;
    // The flag is set only when axialLock() returns true, so it must not be read otherwise.
    if (axialLock("BkCylinder::computeSmallestEnclosing", lockedAxes, &isZAxisLocked))
        computeSmallestEnclosing(inPoints, numPoints, inOutTM, isZAxisLocked, isPositionLocked);
}

void BkCylinder::computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM, bool isZAxisLocked,
                                          bool isPositionLocked)
{
    computeSmallestEnclosing(inPoints.begin(), inPoints.size(), inOutTM, isZAxisLocked, isPositionLocked);
}

void BkCylinder::computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM,
                                          bool isZAxisLocked, bool isPositionLocked)
{
    // Starts from the cylinder's own size and the caller's transform. The fit works on this copy,
    // so a refusal leaves both as they were.
    OrientedCylinder cylinder(getRadius(), getHeight(), *inOutTM);
    if (!fitAxial(cylinder, "BkCylinder::computeSmallestEnclosing", "cylinder", inPoints, numPoints, isZAxisLocked,
                  isPositionLocked))
        return;
    setRadius(cylinder.mRadius);
    setHeight(cylinder.mHeight);
    *inOutTM = cylinder.mTM;
}

void BkCapsule::computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM,
                                         eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked)
{
    computeSmallestEnclosing(inPoints.begin(), inPoints.size(), inOutTM, lockedAxes, isPositionLocked);
}

void BkCapsule::computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM,
                                         eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked)
{
    bool isZAxisLocked;
    if (axialLock("BkCapsule::computeSmallestEnclosing", lockedAxes, &isZAxisLocked))
        computeSmallestEnclosing(inPoints, numPoints, inOutTM, isZAxisLocked, isPositionLocked);
}

void BkCapsule::computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM, bool isZAxisLocked,
                                         bool isPositionLocked)
{
    computeSmallestEnclosing(inPoints.begin(), inPoints.size(), inOutTM, isZAxisLocked, isPositionLocked);
}

void BkCapsule::computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM,
                                         bool isZAxisLocked, bool isPositionLocked)
{
    // The capsule's length takes the place of the height: it is the core segment between the
    // end-sphere centres, without the caps.
    OrientedCapsule capsule(getRadius(), getLength(), *inOutTM);
    if (!fitAxial(capsule, "BkCapsule::computeSmallestEnclosing", "capsule", inPoints, numPoints, isZAxisLocked,
                  isPositionLocked))
        return;
    setRadius(capsule.mRadius);
    setLength(capsule.mHeight);
    *inOutTM = capsule.mTM;
}

void BkSphere::computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM,
                                        eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked)
{
    computeSmallestEnclosing(inPoints.begin(), inPoints.size(), inOutTM, lockedAxes, isPositionLocked);
}

void BkSphere::computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM,
                                        eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked)
{
    // A sphere has no axes to hold, so any lock is refused and nothing changes.
    if (lockedAxes != kNoAxis) {
        BkWarning(0, "BkSphere::computeSmallestEnclosing: locking axes is not supported.\n");
        return;
    }
    computeSmallestEnclosing(inPoints, numPoints, inOutTM, isPositionLocked);
}

void BkSphere::computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM, bool isPositionLocked)
{
    computeSmallestEnclosing(inPoints.begin(), inPoints.size(), inOutTM, isPositionLocked);
}

void BkSphere::computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM,
                                        bool isPositionLocked)
{
    if (!pointsUsable("BkSphere::computeSmallestEnclosing", inPoints, numPoints))
        return;
    // The present radius is not just a placeholder: it is what remains if the minimal sphere
    // cannot be found.
    SimpleSphere sphere(getRadius(), inOutTM->t());
    if (isPositionLocked)
        _computeSmallestEnclosingRadius(Points(inPoints, numPoints), sphere);
    else
        _computeSmallestEnclosing(inPoints, numPoints, sphere);
    setRadius(sphere.mRadius);
    // Only the position is replaced; the rotation in the transform is kept.
    inOutTM->setTranslation(sphere.mCenter);
}

void BkCollisionGeometry::computeSmallestEnclosing(const BkVector3* points, size_t count,
                                                   BkGeometry::eSmallestEnclosingLockedAxes lockedAxes,
                                                   bool isPositionLocked)
{
    if (!mGeometry) {
        BkWarning(0, "BkCollisionGeometry::computeSmallestEnclosing: the geometry holds no shape to fit.\n");
        return;
    }
    // The fit runs in the absolute frame, so the points must be given in it too. The transform
    // serves as start and result; when the shape refuses the fit, the same transform is set again.
    BkTransform tm = getTransformAbsolute();
    mGeometry->computeSmallestEnclosing(points, count, &tm, lockedAxes, isPositionLocked);
    setTransformAbsolute(tm);
}

void BkCollisionGeometry::computeSmallestEnclosing(const BkArray<BkVector3>& points,
                                                   BkGeometry::eSmallestEnclosingLockedAxes lockedAxes,
                                                   bool isPositionLocked)
{
    // Null and 0 for an empty array, which the shape reports as zero points.
    computeSmallestEnclosing(points.begin(), points.size(), lockedAxes, isPositionLocked);
}

} // namespace Bk
