#ifndef BK_INERTIA_TENSOR_H
#define BK_INERTIA_TENSOR_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"

namespace Bk {

/// A 3 by 3 inertia tensor offered to the host as a value: it tests a tensor for symmetry,
/// positive definiteness and physical plausibility (no principal moment above the sum of
/// the other two), repairs it, converts between a tensor and its principal moments and
/// frame, rotates it, and converts principal moments to and from the dimensions of a box
/// of unit mass. The principal decomposition is a closed-form symmetric eigen-solver; of
/// the 24 equivalent signed orderings of the principal axes it picks the one closest to a
/// reference frame, so that a frame computed from a reference comes out predictably.
///
/// Frames follow the row-vector convention: the rows of a rotation are the principal axes.
class BkInertiaTensor {
public:
    /// The tolerance of isPhysical and isSymmetric unless set otherwise.
    static constexpr double kDefaultValidationEpsilon = 2.8e-17;

    /// All nine entries 0.
    BkInertiaTensor();
    /// The nine entries of m.
    explicit BkInertiaTensor(const double (&m)[3][3]);
    /// Nine values, row-major.
    explicit BkInertiaTensor(const double* m);
    /// [[xx, xy, xz], [xy, yy, yz], [xz, yz, zz]].
    BkInertiaTensor(double xx, double yy, double zz, double yz, double xz, double xy);
    /// The entries of other; the epsilon is the default one.
    BkInertiaTensor(const BkInertiaTensor& other);
    /// Rᵀ·diag(moments)·R, R the frame's rotation (rows = principal axes).
    BkInertiaTensor(const BkVector3& moments, const BkTransform& frame);
    BkInertiaTensor(const BkVector3& moments, const double (&frame)[3][3]);

    /// The same entries as the constructors; the epsilon is unchanged.
    void set(const double (&m)[3][3]);
    void set(const double* m);
    void set(double xx, double yy, double zz, double yz, double xz, double xy);
    void set(const BkInertiaTensor& other);
    void set(const BkVector3& moments, const BkTransform& frame);
    void set(const BkVector3& moments, const double (&frame)[3][3]);

    /// Copies the nine entries only; the target keeps its epsilon.
    BkInertiaTensor& operator=(const BkInertiaTensor& other);

    /// The nine entries.
    void get(double (&m)[3][3]) const;
    /// Becomes the identity.
    BkInertiaTensor& setIdentity();

    /// Stores eps when eps ≥ 0, else 0 (also for NaN).
    void setValidationEpsilon(double eps) { mValidationEpsilon = eps >= 0.0 ? eps : 0.0; }
    double getValidationEpsilon() const { return mValidationEpsilon; }

    /// Each off-diagonal pair agrees within the epsilon.
    bool isSymmetric() const;
    /// Positive trace and positive leading minors of the tensor divided by its trace.
    bool isPositiveDefinite() const;
    /// Positive trace and no principal moment above the sum of the other two, within the epsilon.
    bool isPhysical() const;
    /// isSymmetric() and isPhysical().
    bool isValid() const;

    /// Each off-diagonal pair becomes the mean of the two.
    void makeSymmetric();
    /// Enforces the triangle rule on the principal moments, keeping the largest moment. True
    /// when the tensor was already physical and nothing changed; false when it was changed,
    /// and for the zero tensor, which has no repair and is left as it is.
    bool makePhysical();
    /// makeSymmetric(), then makePhysical()'s answer.
    bool makeValid();

    /// The principal moments and the rotation rows of frame (the principal axes), ordered
    /// by the signed axis permutation closest to the reference (or to the identity without
    /// one). The tensor is repaired first and again at the end. The translation row and the
    /// fourth column of frame are not written, except that a tensor with three equal
    /// moments gives a whole copy of the reference (or the identity).
    void get(BkVector3& moments, BkTransform& frame, const BkTransform* reference);

    /// tensor ← Rᵀ·tensor·R.
    void rotateBy(const BkTransform& R);
    void rotateBy(const double (&R)[3][3]);

    /// The box of unit mass with these principal moments; false, writing nothing, when no
    /// box has them.
    static bool momentsOfInertiaToUnitMassBoxDimensions(const BkVector3& moments, BkVector3& dimensions);
    /// The principal moments of a box of unit mass with these dimensions.
    static void unitMassBoxDimensionsToMomentsOfInertia(const BkVector3& dimensions, BkVector3& moments);

private:
    double mTensor[3][3];      ///< row-major: row 0 is Ixx, Ixy, Ixz
    double mValidationEpsilon; ///< tolerance of isPhysical and isSymmetric
};

} // namespace Bk

BK_API_END

#endif
