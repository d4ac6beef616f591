#ifndef LS_VEC3_H
#define LS_VEC3_H

#include "QocExport.h"
QOC_API_BEGIN

/// The working vector of the collision mathematics and the pair tests: three lsReal with
/// the usual operations, all inline. A default-constructed vector is not initialised, so
/// that the kernels' stack arrays cost nothing until written.

#include <math.h>

#include "math/lsReal.h"

struct lsVec3 {
    lsReal v[3];

    lsVec3() = default;
    lsVec3(lsReal x, lsReal y, lsReal z) : v{x, y, z} {}
    /// From three reals at p.
    explicit lsVec3(const lsReal* p) : v{p[0], p[1], p[2]} {}

    void set(lsReal x, lsReal y, lsReal z)
    {
        v[0] = x;
        v[1] = y;
        v[2] = z;
    }
    void setZero() { v[0] = v[1] = v[2] = 0.0; }
    /// Copies the three components into p.
    void get(lsReal* p) const
    {
        p[0] = v[0];
        p[1] = v[1];
        p[2] = v[2];
    }

    lsReal& operator[](int i) { return v[i]; }
    const lsReal& operator[](int i) const { return v[i]; }
    lsReal x() const { return v[0]; }
    lsReal y() const { return v[1]; }
    lsReal z() const { return v[2]; }
    lsReal* ptr() { return v; }
    const lsReal* ptr() const { return v; }

    lsVec3 operator+(const lsVec3& b) const { return lsVec3(v[0] + b.v[0], v[1] + b.v[1], v[2] + b.v[2]); }
    lsVec3 operator-(const lsVec3& b) const { return lsVec3(v[0] - b.v[0], v[1] - b.v[1], v[2] - b.v[2]); }
    lsVec3 operator-() const { return lsVec3(-v[0], -v[1], -v[2]); }
    lsVec3 operator*(lsReal s) const { return lsVec3(v[0] * s, v[1] * s, v[2] * s); }
    lsVec3 operator/(lsReal s) const { return *this * (1.0 / s); }
    lsVec3& operator+=(const lsVec3& b)
    {
        v[0] += b.v[0];
        v[1] += b.v[1];
        v[2] += b.v[2];
        return *this;
    }
    lsVec3& operator-=(const lsVec3& b)
    {
        v[0] -= b.v[0];
        v[1] -= b.v[1];
        v[2] -= b.v[2];
        return *this;
    }
    lsVec3& operator*=(lsReal s)
    {
        v[0] *= s;
        v[1] *= s;
        v[2] *= s;
        return *this;
    }
    lsVec3& operator/=(lsReal s) { return *this *= 1.0 / s; }
    bool operator==(const lsVec3& b) const { return v[0] == b.v[0] && v[1] == b.v[1] && v[2] == b.v[2]; }
    bool operator!=(const lsVec3& b) const { return !(*this == b); }

    lsReal dot(const lsVec3& b) const { return v[0] * b.v[0] + v[1] * b.v[1] + v[2] * b.v[2]; }
    lsVec3 cross(const lsVec3& b) const
    {
        return lsVec3(v[1] * b.v[2] - v[2] * b.v[1], v[2] * b.v[0] - v[0] * b.v[2], v[0] * b.v[1] - v[1] * b.v[0]);
    }
    /// Componentwise product.
    lsVec3 mul(const lsVec3& b) const { return lsVec3(v[0] * b.v[0], v[1] * b.v[1], v[2] * b.v[2]); }
    lsVec3 abs() const { return lsVec3(fabs(v[0]), fabs(v[1]), fabs(v[2])); }
    lsReal square_norm() const { return dot(*this); }
    lsReal norm() const { return sqrt(square_norm()); }
    /// Scales to unit length and returns the former length; a zero vector stays zero.
    lsReal normalize()
    {
        const lsReal n = norm();
        if (n > 0.0)
            *this *= 1.0 / n;
        return n;
    }
    /// The unit vector along this one (zero for a zero vector).
    lsVec3 normalized() const
    {
        lsVec3 u = *this;
        u.normalize();
        return u;
    }
    /// this += s·b.
    void addMultiple(const lsVec3& b, lsReal s)
    {
        v[0] += s * b.v[0];
        v[1] += s * b.v[1];
        v[2] += s * b.v[2];
    }
};

inline lsVec3 operator*(lsReal s, const lsVec3& a) { return a * s; }

QOC_API_END

#endif
