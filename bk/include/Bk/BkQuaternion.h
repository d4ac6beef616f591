#ifndef BK_QUATERNION_H
#define BK_QUATERNION_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkVector3.h"

#include <type_traits>

namespace Bk {

class BkTransform;

/// A rotation as a quaternion of four doubles stored w, x, y, z (scalar first), the
/// base library's order. A plain value: no virtual functions, no allocation. Rotations
/// act on row vectors and match the rotation blocks of BkTransform.
class BkQuaternion {
public:
    double mQuat[4]; ///< w, x, y, z

    /// The identity (1, 0, 0, 0).
    BkQuaternion() : mQuat{1.0, 0.0, 0.0, 0.0} {}
    BkQuaternion(double w, double x, double y, double z) : mQuat{w, x, y, z} {}
    explicit BkQuaternion(const double* q) : mQuat{q[0], q[1], q[2], q[3]} {}
    BkQuaternion(const BkQuaternion& q) = default;
    /// The turn by angle about axis (the axis is not normalised).
    BkQuaternion(const BkVector3& axis, double angle) { fromAxisAngle(axis, angle); }
    /// The rotation of the transform's rotation block.
    explicit BkQuaternion(const BkTransform& tm) { fromTransform(tm); }

    BkQuaternion& operator=(const BkQuaternion& q) = default;
    BkQuaternion& operator=(const double* q)
    {
        set(q);
        return *this;
    }

    /// The components in the order w, x, y, z, stored and read as they are (not normalised).
    void set(double w, double x, double y, double z)
    {
        mQuat[0] = w;
        mQuat[1] = x;
        mQuat[2] = y;
        mQuat[3] = z;
    }
    void set(const double* q) { set(q[0], q[1], q[2], q[3]); }
    void set(const BkQuaternion& q) { *this = q; }
    void get(double& w, double& x, double& y, double& z) const
    {
        w = mQuat[0];
        x = mQuat[1];
        y = mQuat[2];
        z = mQuat[3];
    }
    void get(double* q) const
    {
        q[0] = mQuat[0];
        q[1] = mQuat[1];
        q[2] = mQuat[2];
        q[3] = mQuat[3];
    }
    void get(BkQuaternion& q) const { q = *this; }
    /// Component i, 0 being w.
    double& operator[](int i) { return mQuat[i]; }
    double operator[](int i) const { return mQuat[i]; }

    /// w = cos(angle/2), (x, y, z) = sin(angle/2)·axis; the axis is not normalised.
    void fromAxisAngle(double x, double y, double z, double angle);
    void fromAxisAngle(const BkVector3& axis, const double& angle) { fromAxisAngle(axis[0], axis[1], axis[2], angle); }
    /// The turn's unit axis and angle 2·acos(w); angle 0 about (0, 1, 0) when the vector part
    /// is at most BK_SMALL_REAL<double>::epsilon long or w exceeds 1.
    void toAxisAngle(double* x, double* y, double* z, double* angle) const;
    void toAxisAngle(BkVector3* axis, double* angle) const
    {
        toAxisAngle(&axis->v[0], &axis->v[1], &axis->v[2], angle);
    }
    /// The rotation of tm's rotation block; a uniform scale of the block is removed.
    void fromTransform(const BkTransform& tm);
    /// Writes the rotation into rows 0 to 2 of tm (divided by |q|², so a non-unit quaternion
    /// still gives a rotation) and sets its fourth column to (0, 0, 0, 1); the translation stays.
    void toTransform(BkTransform& tm) const;
    /// The rotation about x, then y, then z, in fixed axes.
    void fromEulerXYZ(double x, double y, double z);
    /// The angles of fromEulerXYZ back from this quaternion; never NaN.
    void toEulerXYZ(double* x, double* y, double* z) const;
    void toEulerXYZ(BkVector3* angles) const { toEulerXYZ(&angles->v[0], &angles->v[1], &angles->v[2]); }

    /// v turned by this quaternion: (w² − |u|²)·v + 2(u·v)·u + 2w·(u × v).
    BkVector3 rotate(const BkVector3& v) const;
    BkVector3 operator*(const BkVector3& v) const { return rotate(v); }

    /// Hamilton product this ⊗ b.
    BkQuaternion operator*(const BkQuaternion& b) const;
    BkQuaternion& operator*=(const BkQuaternion& b) { return *this = *this * b; }
    BkQuaternion operator*(const double& s) const
    {
        return BkQuaternion(mQuat[0] * s, mQuat[1] * s, mQuat[2] * s, mQuat[3] * s);
    }
    BkQuaternion& operator*=(const double& s)
    {
        for (double& c : mQuat)
            c *= s;
        return *this;
    }
    BkQuaternion operator+(const BkQuaternion& b) const
    {
        return BkQuaternion(mQuat[0] + b.mQuat[0], mQuat[1] + b.mQuat[1], mQuat[2] + b.mQuat[2], mQuat[3] + b.mQuat[3]);
    }
    /// Adds b componentwise and returns a copy of the result.
    BkQuaternion operator+=(const BkQuaternion& b)
    {
        *this = *this + b;
        return *this;
    }
    /// The componentwise quotient; the identity, with a warning, when |s| is at most
    /// BK_SMALL_REAL<double>::epsilon.
    BkQuaternion operator/(const double& s) const;
    /// Divides in place; unchanged, with a warning, when |s| is at most BK_SMALL_REAL<double>::epsilon.
    BkQuaternion& operator/=(const double& s);

    /// Negates x, y and z (the conjugate, the inverse of a unit quaternion).
    void invert()
    {
        mQuat[1] = -mQuat[1];
        mQuat[2] = -mQuat[2];
        mQuat[3] = -mQuat[3];
    }
    void setInverse(const BkQuaternion& q)
    {
        *this = q;
        invert();
    }
    BkQuaternion getInverse() const
    {
        BkQuaternion q(*this);
        q.invert();
        return q;
    }
    /// Divides by the norm; unchanged when the squared norm is exactly 1, the identity when it
    /// is at most BK_SMALL_REAL<double>::epsilon.
    void normalize();
    /// Spherical interpolation from this (t = 0) to `to` (t = 1) along the shorter arc, linear
    /// when the dot product exceeds 1 − 1e-7; not normalised.
    BkQuaternion slerp(const BkQuaternion& to, double t) const;

    /// Exact componentwise comparison.
    bool operator==(const BkQuaternion& b) const
    {
        return mQuat[0] == b.mQuat[0] && mQuat[1] == b.mQuat[1] && mQuat[2] == b.mQuat[2] && mQuat[3] == b.mQuat[3];
    }
    bool operator!=(const BkQuaternion& b) const { return !(*this == b); }
};

static_assert(std::is_trivially_copyable<BkQuaternion>::value, "BkQuaternion must stay copyable as raw memory");

} // namespace Bk

BK_API_END

#endif
