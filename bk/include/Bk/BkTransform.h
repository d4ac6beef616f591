#ifndef BK_TRANSFORM_H
#define BK_TRANSFORM_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkEulerAngles.h"
#include "Bk/BkReal.h"
#include "Bk/BkVector3.h"

#include <math.h>
#include <string.h>

#include <type_traits>

namespace Bk {

/// A rigid 4 by 4 transform of doubles in the base library's convention: rows 0 to 2 are
/// the images of the x, y and z axes (the rotation R), row 3 is the translation t, and the
/// fourth column is (0, 0, 0, 1). Points are row vectors: p maps to p·R + t, so a·b applies
/// a first, then b. A plain value: no virtual functions, no allocation.
class BkTransform {
public:
    BkReal44 m; ///< row-major: rows 0 to 2 the rotation axes, row 3 the translation

    /// The identity transform.
    static const BkTransform kIdentity;

    /// The identity.
    constexpr BkTransform() : m{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
    /// Sixteen reals, row by row.
    BkTransform(BkReal m00, BkReal m01, BkReal m02, BkReal m03, BkReal m10, BkReal m11, BkReal m12, BkReal m13,
                BkReal m20, BkReal m21, BkReal m22, BkReal m23, BkReal m30, BkReal m31, BkReal m32, BkReal m33);
    /// A 4 by 4 array, copied as it is.
    explicit BkTransform(const BkReal (*a)[4]) { set(a); }
    /// Translation, rotation from Euler angles in the given order, fourth column (0, 0, 0, 1).
    BkTransform(const BkVector3& translation, const BkVector3& angles, BkEulerAngles::BkEulerAnglesOrder order);
    BkTransform(const BkVector3& translation, const BkVector3& angles, BkEulerAngles::eEulerOrder order)
        : BkTransform(translation, BkEulerAngles(angles[0], angles[1], angles[2], order))
    {}
    BkTransform(const BkVector3& translation, const BkEulerAngles& angles);

    static BkTransform createIdentity() { return kIdentity; }
    static BkTransform createTranslation(const BkVector3& t) { return createTranslation(t[0], t[1], t[2]); }
    static BkTransform createTranslation(BkReal x, BkReal y, BkReal z);
    static BkTransform createFromTranslationAndEulerAngles(const BkVector3& translation, const BkVector3& angles,
                                                           BkEulerAngles::BkEulerAnglesOrder order)
    {
        return BkTransform(translation, angles, order);
    }
    static BkTransform createFromTranslationAndEulerAngles(const BkVector3& translation, const BkVector3& angles,
                                                           BkEulerAngles::eEulerOrder order)
    {
        return BkTransform(translation, angles, order);
    }
    static BkTransform createRotationFromEulerAngles(BkReal a, BkReal b, BkReal c,
                                                     BkEulerAngles::BkEulerAnglesOrder order);
    static BkTransform createRotationFromEulerAngles(BkReal a, BkReal b, BkReal c, BkEulerAngles::eEulerOrder order)
    {
        return createRotationFromEulerAngles(a, b, c, static_cast<BkEulerAngles::BkEulerAnglesOrder>(order));
    }
    static BkTransform createRotationFromEulerAngles(const BkEulerAngles& angles)
    {
        return createRotationFromEulerAngles(angles.x, angles.y, angles.z, angles.w);
    }

    // --- Element access and copying

    /// Sixteen reals, row by row.
    void set(const double* a) { memcpy(m, a, sizeof m); }
    void set(const double (*a)[4]) { memcpy(m, a, sizeof m); }
    void set(const float* a);
    void get(double* a) const { memcpy(a, m, sizeof m); }
    void get(double (*a)[4]) const { memcpy(a, m, sizeof m); }
    BkReal& operator()(int row, int col) { return m[row][col]; }
    BkReal operator()(int row, int col) const { return m[row][col]; }
    BkReal (*cast())[4] { return m; }
    const BkReal (*constCast() const)[4] { return m; }

    /// Row i of the rotation: the image of local axis i.
    BkVector3 axis(int i) const { return BkVector3(m[i][0], m[i][1], m[i][2]); }
    /// The translation.
    BkVector3 t() const { return BkVector3(m[3][0], m[3][1], m[3][2]); }
    /// The translation, row 3; the rotation rows are left as they are.
    BkVector3 getTranslation() const { return t(); }
    void setTranslation(const BkVector3& p) { setTranslation(p[0], p[1], p[2]); }
    void setTranslation(BkReal x, BkReal y, BkReal z)
    {
        m[3][0] = x;
        m[3][1] = y;
        m[3][2] = z;
    }
    /// Rows 0, 1, 2 become x, y, z; nothing else changes.
    void setRotation(const BkVector3& x, const BkVector3& y, const BkVector3& z);
    /// The three rotation rows.
    void getRotation(BkVector3& x, BkVector3& y, BkVector3& z) const
    {
        x = axis(0);
        y = axis(1);
        z = axis(2);
    }

    // --- Making whole transforms

    void makeIdentity() { *this = kIdentity; }
    /// The identity rotation with translation t.
    void makeTranslation(const BkVector3& t) { *this = createTranslation(t); }
    /// The identity translation with the rotation of the Euler angles.
    void makeRotationFromEulerAngles(BkReal a, BkReal b, BkReal c, BkEulerAngles::BkEulerAnglesOrder order)
    {
        *this = createRotationFromEulerAngles(a, b, c, order);
    }
    void makeFromTranslationAndRotationEulerAngles(const BkVector3& t, const BkVector3& angles,
                                                   BkEulerAngles::BkEulerAnglesOrder order)
    {
        *this = BkTransform(t, angles, order);
    }

    // --- Euler angles

    /// The rotation block from the angles in the given order; the rest is not touched.
    void setRotationFromEulerAngles(BkReal a, BkReal b, BkReal c, BkEulerAngles::BkEulerAnglesOrder order);
    void setRotationFromEulerAngles(BkReal a, BkReal b, BkReal c, BkEulerAngles::eEulerOrder order)
    {
        setRotationFromEulerAngles(a, b, c, static_cast<BkEulerAngles::BkEulerAnglesOrder>(order));
    }
    void setRotationFromEulerAngles(const double* angles, BkEulerAngles::BkEulerAnglesOrder order)
    {
        setRotationFromEulerAngles(angles[0], angles[1], angles[2], order);
    }
    void setRotationFromEulerAngles(const double* angles, BkEulerAngles::eEulerOrder order)
    {
        setRotationFromEulerAngles(angles[0], angles[1], angles[2], order);
    }
    /// The three angles of the rotation block in the given order.
    void getRotationEulerAngles(double* out, BkEulerAngles::BkEulerAnglesOrder order) const;
    void getRotationEulerAngles(double* out, BkEulerAngles::eEulerOrder order) const
    {
        getRotationEulerAngles(out, static_cast<BkEulerAngles::BkEulerAnglesOrder>(order));
    }

    // --- Mapping points and directions

    /// p·R + t
    BkVector3 transform(const BkVector3& p) const { return rotate(p) + t(); }
    /// (p − t)·Rᵀ, the inverse of transform.
    BkVector3 inverseTransform(const BkVector3& p) const { return inverseRotate(p - t()); }
    /// d·R
    BkVector3 rotate(const BkVector3& d) const
    {
        return BkVector3(d[0] * m[0][0] + d[1] * m[1][0] + d[2] * m[2][0],
                         d[0] * m[0][1] + d[1] * m[1][1] + d[2] * m[2][1],
                         d[0] * m[0][2] + d[1] * m[1][2] + d[2] * m[2][2]);
    }
    /// d·Rᵀ, the inverse of rotate.
    BkVector3 inverseRotate(const BkVector3& d) const
    {
        return BkVector3(axis(0).dot(d), axis(1).dot(d), axis(2).dot(d));
    }

    // --- Composition (a·b applies a, then b)

    /// this = the rotation of a transposed, translation 0, fourth column (0, 0, 0, 1).
    void transposeOf(const BkTransform& a);
    /// this = a⁻¹ (a may be this).
    void inverseOf(const BkTransform& a)
    {
        BkTransform r(a);
        r.invert();
        *this = r;
    }
    /// this = this⁻¹
    void invert();
    /// this = a·b (either may be this).
    void compound(const BkTransform& a, const BkTransform& b);
    /// this = a·b⁻¹ (either may be this).
    void compoundFirstThenInverseSecond(const BkTransform& a, const BkTransform& b);
    /// this = a⁻¹·b: R = R_aᵀ·R_b, t = t_b − t_a·R; the frame a seen onto the frame b.
    void compoundInverseFirstThenSecond(const BkTransform& a, const BkTransform& b);
    /// this = this·b (apply this, then b).
    void postCompound(const BkTransform& b) { compound(*this, b); }
    /// this = this·b⁻¹: the transform relative to b.
    void postCompoundWithInverse(const BkTransform& b) { compoundFirstThenInverseSecond(*this, b); }
    /// this = b·this (apply b, then this).
    void preCompound(const BkTransform& b) { compound(b, *this); }
    /// this = b⁻¹·this
    void preCompoundWithInverse(const BkTransform& b) { compoundInverseFirstThenSecond(b, *this); }

    // --- Tests

    /// True when every translation component, off-diagonal rotation entry and diagonal entry
    /// minus 1 is at most epsilon in magnitude; the fourth column is not examined.
    bool isIdentity(BkReal epsilon) const;
    /// A rigid transform within 1e-7.
    bool isValid() const;
    /// Exact comparison of all sixteen entries.
    bool operator==(const BkTransform& b) const { return isEqual(b, 0.0); }
    bool operator!=(const BkTransform& b) const { return !(*this == b); }
    /// True when every entry differs from b's by at most the tolerance.
    bool isEqual(const BkTransform& b, BkReal tolerance) const;
    bool isFinite() const;
    /// Sets the fourth column to (0, 0, 0, 1), the part a rigid transform does not use.
    void resetUnused()
    {
        m[0][3] = 0.0;
        m[1][3] = 0.0;
        m[2][3] = 0.0;
        m[3][3] = 1.0;
    }

    // --- Rotations from other descriptions

    /// Translation 0 and the shortest rotation taking the direction from to the direction to.
    void makeFromRotatedVector(const BkVector3& from, const BkVector3& to);
    /// Turns the rotation by |axis|·rad about the axis direction, after the current rotation;
    /// translation and fourth column unchanged.
    void rotateSelf(const BkVector3& axis, const BkReal rad);
    /// Rows 0 to 2 = the slerp of the two rotations at param.
    void interpolateRotation(const BkTransform& from, const BkTransform& to, BkReal param);
    /// The slerp of the rotations and the linear blend of the translations at param.
    void interpolate(const BkTransform& from, const BkTransform& to, BkReal param);
    /// Rebuilds the rotation as a right-handed orthonormal frame around row axisIndex, which
    /// is normalised; the translation is kept.
    void makeOrthonormal(int axisIndex);
    /// Row 0 becomes the direction n and rows 1 and 2 complete a right-handed orthonormal frame.
    /// Returns false and changes nothing but row 1's length when n or row 1 is at most epsilon
    /// long or n is nearly parallel to the current row 1.
    bool makeRotation(BkVector3 n, BkReal epsilon);

    // --- Velocities and other helpers

    /// v = (t_m1 − t_m0)/dt
    static void computeLinearVelocity(const BkTransform& m0, const BkTransform& m1, BkReal dt, BkVector3& v);
    /// w = the world angular velocity turning m0's rotation into m1's over dt.
    static void computeAngularVelocity(const BkTransform& m0, const BkTransform& m1, BkReal dt, BkVector3& w);
    /// Determinant of the rotation block.
    static BkReal computeDeterminant3x3(const BkTransform& tm);
    static BkReal computeDeterminant3x3(const double (*a)[3]);
    /// Rotation block a·bᵀ (entry (i, j) = a_i·b_j), translation 0, fourth column (0, 0, 0, 1).
    static BkTransform outerProduct3x3(const BkVector3& a, const BkVector3& b);
    /// A viewing frame at eye: row 0 the right direction, row 1 up, row 2 pointing from center
    /// back to eye; an up vector parallel to the view is nudged so the frame stays orthonormal.
    static BkTransform createLookAt(const BkVector3& eye, const BkVector3& center, BkVector3 up);
};

static_assert(std::is_trivially_copyable<BkTransform>::value, "BkTransform must stay copyable as raw memory");

} // namespace Bk

BK_API_END

#endif
