#ifndef BK_PRIMITIVE_FIT_H
#define BK_PRIMITIVE_FIT_H

// The fitters behind the shapes' computeSmallestEnclosing: an oriented box, cylinder or
// capsule is fitted to a point cloud along fixed axes, along the principal axes, or by a
// rotation search driven by the torque of the extremal points; the minimal enclosing sphere
// is found by a randomised incremental method. Only the fitting sources and their tests
// see these classes. A fitter lives on the caller's stack, copies by value and allocates
// nothing (the sphere's permutation array excepted).
//
// Frames are BkTransforms: rows 0 to 2 the fitted axes in the points' frame, row 3 the
// centre.

#include "Bk/BkGeometry.h"
#include "Bk/BkGeometryTools.h"
#include "Bk/BkQuaternion.h"
#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"

#include <stddef.h>

namespace Bk {
namespace PrimitiveFit {

typedef BkGeometryTools::Points Points;

/// The tolerance below which a dimension, a torque or a volume counts as zero.
const double kFitEpsilon = 1e-14;

/// The common base of the box, cylinder and capsule fitters: a frame and the strategies,
/// which do nothing here.
class OrientedVolume {
public:
    explicit OrientedVolume(const BkTransform& tm) : mTM(tm) {}
    virtual ~OrientedVolume() {}

    virtual double getVolume() const { return 0.0; }
    /// A refinement run after a free fixed-axes fit (the cylinder's sideways move).
    virtual void computeSmallestEnclosingFixedAxesIterative(const Points&) {}
    /// Dimensions (and the centre unless locked) along the current axes; entry i of the
    /// outputs receives the points with the largest and smallest projection on axis i.
    virtual void computeSmallestEnclosingFixedAxes(const Points&, bool, BkVector3*, BkVector3*) {}
    /// Axes from the principal axes of the points, then the fixed-axes fit.
    virtual void computeSmallestEnclosingPCA(const Points&, bool) {}
    /// A rotation search that shrinks the volume's measure.
    virtual void computeSmallestEnclosingIterative(const Points&, BkGeometry::eSmallestEnclosingLockedAxes, bool) {}
    /// The axis about which the extremal points turn the volume; leaves the magnitude
    /// untouched here.
    virtual BkVector3 determineVolumeMinimizingRotation(const BkVector3*, const BkVector3*, double*) const
    {
        return BkVector3();
    }

    BkVector3 axis(int i) const { return mTM.axis(i); }
    void setAxis(int i, const BkVector3& a);
    BkVector3 center() const { return mTM.t(); }
    void setCenter(const BkVector3& c) { mTM.setTranslation(c); }
    /// Turns the three axes by q; the centre stays.
    void rotateAxes(const BkQuaternion& q);
    /// The extremal points of the cloud on each of the three axes.
    void computeExtremalVertices(const Points& points, BkVector3* vMax, BkVector3* vMin) const;

    BkTransform mTM;
};

/// A box of full extents mDim along the frame's axes, centred on the frame's origin.
class OrientedBox : public OrientedVolume {
public:
    OrientedBox(const double dims[3], const BkTransform& tm);
    OrientedBox(double d0, double d1, double d2, const BkTransform& tm);

    double getVolume() const override { return mDim[0] * mDim[1] * mDim[2]; }
    double getHalfSurfaceArea() const { return mDim[0] * mDim[1] + mDim[1] * mDim[2] + mDim[2] * mDim[0]; }

    void computeSmallestEnclosingFixedAxes(const Points& points, bool isPositionLocked, BkVector3* outVMax,
                                           BkVector3* outVMin) override;
    void computeSmallestEnclosingPCA(const Points& points, bool isPositionLocked) override;
    /// Minimises the half surface area: a torque-driven walk, then a line search of the
    /// angle about each permitted axis.
    void computeSmallestEnclosingIterative(const Points& points, BkGeometry::eSmallestEnclosingLockedAxes lockedAxes,
                                           bool isPositionLocked) override;
    /// The normalised torque of face forces proportional to the other two extents, applied
    /// at the extremal points; its magnitude in outTorqueMagnitude.
    BkVector3 determineVolumeMinimizingRotation(const BkVector3* inVMin, const BkVector3* inVMax,
                                                double* outTorqueMagnitude) const override;

    /// F_i = the sum of the two other extents.
    void _computeForcesByArea(double outForces[3]) const;
    /// A random unit axis from BkRandomSym, drawn x, y, z.
    static BkVector3 _computeRandomAxis();

    double mDim[3];

private:
    void searchByTorque(const Points& points, BkGeometry::eSmallestEnclosingLockedAxes lockedAxes,
                        bool isPositionLocked, OrientedBox& ioBest, double& ioAreaMin) const;
    static void searchAngleAbout(const Points& points, const OrientedBox& start, int k, bool isPositionLocked,
                                 OrientedBox& ioBest, double& ioAreaMin);
};

/// Turns the box's axes by inAngle about the unit inRotationAxis and refits it on them.
void _rotateAndAlignBox(const Points& inPoints, const BkVector3& inRotationAxis, double inAngle, OrientedBox& inOutBox,
                        bool isPositionLocked);

/// A volume symmetric about its z axis (row 2): a height or length and a radius.
class OrientedAxialVolume : public OrientedVolume {
public:
    OrientedAxialVolume(double radius, double height, const BkTransform& tm)
        : OrientedVolume(tm), mHeight(height), mRadius(radius)
    {}

    /// Minimises the volume, turning by 0.1 times the torque magnitude per step.
    void computeSmallestEnclosingIterative(const Points& points, BkGeometry::eSmallestEnclosingLockedAxes lockedAxes,
                                           bool isPositionLocked) override;

    double mHeight; ///< the cylinder's height, the capsule's length between its sphere centres
    double mRadius;

protected:
    /// Rows 2 and 0 from the principal axes, row 1 completing a right-handed frame; an
    /// invalid frame falls back to the identity. Then the fixed-axes fit.
    void applyPrincipalAxes(const Points& points, bool isPositionLocked, const char* who, int axisColumn, int xColumn);
    /// The principal axes of the points as vectors and their eigenvalues; false, with a
    /// warning naming who, when the decomposition fails.
    static bool principalAxes(const Points& points, const char* who, BkVector3 outU[3], double outLambda[3]);
    /// The torque of the six extremal points about the closest points s(v) of the axis.
    template <typename Closest>
    static BkVector3 torqueAbout(const BkVector3& c, const BkVector3* inVMin, const BkVector3* inVMax,
                                 const Closest& closest, double* outTorqueMagnitude);
};

class OrientedCylinder : public OrientedAxialVolume {
public:
    OrientedCylinder(double radius, double height, const BkTransform& tm) : OrientedAxialVolume(radius, height, tm) {}

    double getVolume() const override;
    /// Moves the axis sideways towards the farthest point while that shrinks the radius.
    void computeSmallestEnclosingFixedAxesIterative(const Points& points) override;
    void computeSmallestEnclosingFixedAxes(const Points& points, bool isPositionLocked, BkVector3* outVMax,
                                           BkVector3* outVMin) override;
    void computeSmallestEnclosingPCA(const Points& points, bool isPositionLocked) override;
    BkVector3 determineVolumeMinimizingRotation(const BkVector3* inVMin, const BkVector3* inVMax,
                                                double* outTorqueMagnitude) const override;

    /// The eigenvector left out of the closest pair of eigenvalues (the axis) and the one
    /// taken as x axis, as column indices.
    static void selectPrincipalAxes(const double lambda[3], int* outAxis, int* outX);
};

class OrientedCapsule : public OrientedAxialVolume {
public:
    OrientedCapsule(double radius, double length, const BkTransform& tm) : OrientedAxialVolume(radius, length, tm) {}

    double getVolume() const override;
    /// Radius from the axis line, length from the end spheres; writes no extremal points.
    void computeSmallestEnclosingFixedAxes(const Points& points, bool isPositionLocked, BkVector3* outVMax,
                                           BkVector3* outVMin) override;
    void computeSmallestEnclosingPCA(const Points& points, bool isPositionLocked) override;
    /// The torque about the segment of half-length mHeight through the centre.
    BkVector3 determineVolumeMinimizingRotation(const BkVector3* inVMin, const BkVector3* inVMax,
                                                double* outTorqueMagnitude) const override;
};

/// A centre and a radius; inside MinSphere the radius holds the squared radius.
struct SimpleSphere {
    SimpleSphere() : mRadius(0.0) {}
    SimpleSphere(double radius, const BkVector3& center) : mCenter(center), mRadius(radius) {}

    BkVector3 mCenter;
    double mRadius;
};

/// The smallest sphere around a point set, by visits in random order (rand()) that rebuild
/// the sphere on a support of one to four surface points whenever a point lies outside.
/// The tolerances scale with the cloud: a run measures its bounding-box diagonal D and
/// uses epsilon·D² for duplicate points, epsilon·D⁴ and epsilon·D⁶ for the three- and
/// four-point determinants, and accepts a point as inside a sphere of squared radius r²
/// within kInsideTolerance·r².
class MinSphere {
public:
    static constexpr double kInsideTolerance = 1e-12;

    struct Support {
        int mQuantity;
        int mIndex[4]; ///< positions in the permutation array
        /// True when point i lies within squared distance epsilon of a support point.
        bool contains(int i, const BkVector3* const* perm, double epsilon) const;
    };

    explicit MinSphere(double epsilon);

    /// Writes the centre and the radius into result and answers true; with no points or
    /// no finite sphere, warns and leaves result as it was.
    bool computeSmallestEnclosing(const BkVector3* points, size_t count, SimpleSphere& result);

    SimpleSphere exactSphere1(const BkVector3& P) const;
    SimpleSphere exactSphere2(const BkVector3& P0, const BkVector3& P1) const;
    SimpleSphere exactSphere3(const BkVector3& P0, const BkVector3& P1, const BkVector3& P2) const;
    SimpleSphere exactSphere4(const BkVector3& P0, const BkVector3& P1, const BkVector3& P2, const BkVector3& P3) const;

    SimpleSphere updateSupport1(int i, const BkVector3* const* perm, Support& support) const;
    SimpleSphere updateSupport2(int i, const BkVector3* const* perm, Support& support) const;
    SimpleSphere updateSupport3(int i, const BkVector3* const* perm, Support& support) const;
    SimpleSphere updateSupport4(int i, const BkVector3* const* perm, Support& support) const;

    /// distDiff = |P − centre|² − r²; inside when it is at most the tolerance.
    static bool contains(const BkVector3& P, const SimpleSphere& sphere, double& distDiff);

    /// The tolerances for a cloud whose bounding-box diagonal is diagonal.
    void scaleTolerances(double diagonal);

    double epsilon;
    double mDuplicateEpsilon; ///< on squared distances
    double mDet3Epsilon;      ///< on the three-point determinant (length⁴)
    double mDet4Epsilon;      ///< on the four-point determinant (length⁶)

    typedef SimpleSphere (MinSphere::*UpdateFunction)(int, const BkVector3* const*, Support&) const;
    UpdateFunction mUpdate[5];

    /// One candidate of an update: the sphere through `count` support points and the new
    /// point, and the support it leaves (−1 stands for the new point). It must hold the
    /// other support points, tested in index order.
    struct Candidate {
        int count;
        int through[3];
        int newSupport[4];
    };
    static const Candidate aiT1[4]; ///< through one support point
    static const Candidate aiT2[6]; ///< through two
    static const Candidate aiT3[4]; ///< through three

private:
    struct Choice {
        SimpleSphere sphere; ///< the winner's
        int winner;          ///< −1 when no candidate holds the support
        int nearMiss;        ///< the candidate whose first failing point came closest
    };
    Choice chooseCandidate(const Candidate* const* rows, int count, int i, const BkVector3* const* perm,
                           const Support& support) const;
    SimpleSphere candidateSphere(const Candidate& c, const BkVector3& P, const BkVector3* const* S) const;
    static void takeSupport(const Candidate& c, int i, Support& support);
};

} // namespace PrimitiveFit
} // namespace Bk

#endif
