#ifndef BK_VECTOR2_H
#define BK_VECTOR2_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <math.h>

#include <type_traits>

namespace Bk {

/// A point or direction in the plane: two doubles x, y, laid out as two reals so an array
/// of them can be handed on as a flat array of coordinates. A plain value like BkVector3.
class BkVector2 {
public:
    double v[2]; ///< x, y

    /// The zero vector.
    BkVector2() : v{0.0, 0.0} {}
    BkVector2(double x, double y) : v{x, y} {}
    explicit BkVector2(const double* a) : v{a[0], a[1]} {}

    void set(double x, double y)
    {
        v[0] = x;
        v[1] = y;
    }
    double x() const { return v[0]; }
    double y() const { return v[1]; }
    double& x() { return v[0]; }
    double& y() { return v[1]; }
    double operator[](int i) const { return v[i]; }
    double& operator[](int i) { return v[i]; }

    BkVector2 operator+(const BkVector2& b) const { return BkVector2(v[0] + b.v[0], v[1] + b.v[1]); }
    BkVector2 operator-(const BkVector2& b) const { return BkVector2(v[0] - b.v[0], v[1] - b.v[1]); }
    BkVector2 operator-() const { return BkVector2(-v[0], -v[1]); }
    BkVector2 operator*(double s) const { return BkVector2(v[0] * s, v[1] * s); }
    BkVector2 operator/(double s) const { return BkVector2(v[0] / s, v[1] / s); }
    BkVector2& operator+=(const BkVector2& b)
    {
        v[0] += b.v[0];
        v[1] += b.v[1];
        return *this;
    }
    BkVector2& operator-=(const BkVector2& b)
    {
        v[0] -= b.v[0];
        v[1] -= b.v[1];
        return *this;
    }
    BkVector2& operator*=(double s)
    {
        v[0] *= s;
        v[1] *= s;
        return *this;
    }
    BkVector2& operator/=(double s)
    {
        v[0] /= s;
        v[1] /= s;
        return *this;
    }
    /// Exact componentwise equality.
    bool operator==(const BkVector2& b) const { return v[0] == b.v[0] && v[1] == b.v[1]; }
    bool operator!=(const BkVector2& b) const { return !(*this == b); }

    double dot(const BkVector2& b) const { return v[0] * b.v[0] + v[1] * b.v[1]; }
    /// The two-dimensional cross product x·b.y − y·b.x (twice the signed area of the triangle
    /// spanned by this and b).
    double cross(const BkVector2& b) const { return v[0] * b.v[1] - v[1] * b.v[0]; }
    double lengthSqr() const { return dot(*this); }
    double length() const { return sqrt(lengthSqr()); }
};

inline BkVector2 operator*(double s, const BkVector2& a) { return a * s; }

static_assert(sizeof(BkVector2) == 2 * sizeof(double), "BkVector2 must be laid out as two reals");
static_assert(std::is_trivially_copyable<BkVector2>::value, "BkVector2 must stay copyable as raw memory");

} // namespace Bk

BK_API_END

#endif
