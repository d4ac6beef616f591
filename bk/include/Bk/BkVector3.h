#ifndef BK_VECTOR3_H
#define BK_VECTOR3_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <math.h>
#include <stdio.h>

#include <type_traits>

namespace Bk {

/// A point or direction of three doubles, the object layer's plain vector value: no
/// virtual functions, no allocation. It is laid out exactly as three reals, so a
/// QoVector3 and a BkVector3 can be viewed as one another (cast, constCast).
class BkVector3 {
public:
    double v[3]; ///< x, y, z

    /// The zero vector.
    BkVector3() : v{0.0, 0.0, 0.0} {}
    BkVector3(double x, double y, double z) : v{x, y, z} {}
    explicit BkVector3(const double* a) : v{a[0], a[1], a[2]} {}
    explicit BkVector3(const float* a) : v{a[0], a[1], a[2]} {}

    /// The three components, from and into separate values or an array.
    void set(double x, double y, double z)
    {
        v[0] = x;
        v[1] = y;
        v[2] = z;
    }
    void set(const double* a) { set(a[0], a[1], a[2]); }
    void set(const float* a) { set(a[0], a[1], a[2]); }
    void get(double& x, double& y, double& z) const
    {
        x = v[0];
        y = v[1];
        z = v[2];
    }
    void get(double* a) const
    {
        a[0] = v[0];
        a[1] = v[1];
        a[2] = v[2];
    }
    void get(float* a) const
    {
        a[0] = float(v[0]);
        a[1] = float(v[1]);
        a[2] = float(v[2]);
    }

    double x() const { return v[0]; }
    double y() const { return v[1]; }
    double z() const { return v[2]; }
    double& x() { return v[0]; }
    double& y() { return v[1]; }
    double& z() { return v[2]; }
    double operator[](int i) const { return v[i]; }
    double& operator[](int i) { return v[i]; }

    BkVector3 operator+(const BkVector3& b) const { return BkVector3(v[0] + b.v[0], v[1] + b.v[1], v[2] + b.v[2]); }
    BkVector3 operator-(const BkVector3& b) const { return BkVector3(v[0] - b.v[0], v[1] - b.v[1], v[2] - b.v[2]); }
    BkVector3 operator-() const { return BkVector3(-v[0], -v[1], -v[2]); }
    BkVector3 operator*(double s) const { return BkVector3(v[0] * s, v[1] * s, v[2] * s); }
    BkVector3 operator/(double s) const { return BkVector3(v[0] / s, v[1] / s, v[2] / s); }
    BkVector3& operator+=(const BkVector3& b)
    {
        v[0] += b.v[0];
        v[1] += b.v[1];
        v[2] += b.v[2];
        return *this;
    }
    BkVector3& operator-=(const BkVector3& b)
    {
        v[0] -= b.v[0];
        v[1] -= b.v[1];
        v[2] -= b.v[2];
        return *this;
    }
    BkVector3& operator*=(double s)
    {
        v[0] *= s;
        v[1] *= s;
        v[2] *= s;
        return *this;
    }
    BkVector3& operator/=(double s)
    {
        v[0] /= s;
        v[1] /= s;
        v[2] /= s;
        return *this;
    }

    /// Exact componentwise equality.
    bool operator==(const BkVector3& b) const { return v[0] == b.v[0] && v[1] == b.v[1] && v[2] == b.v[2]; }
    bool operator!=(const BkVector3& b) const { return !(*this == b); }
    /// Lexicographic order (x, then y, then z), so vectors can be sorted and searched.
    bool operator<(const BkVector3& b) const
    {
        if (v[0] != b.v[0])
            return v[0] < b.v[0];
        if (v[1] != b.v[1])
            return v[1] < b.v[1];
        return v[2] < b.v[2];
    }
    bool operator>(const BkVector3& b) const { return b < *this; }

    double dot(const BkVector3& b) const { return v[0] * b.v[0] + v[1] * b.v[1] + v[2] * b.v[2]; }
    /// this × b
    BkVector3 cross(const BkVector3& b) const
    {
        return BkVector3(v[1] * b.v[2] - v[2] * b.v[1], v[2] * b.v[0] - v[0] * b.v[2], v[0] * b.v[1] - v[1] * b.v[0]);
    }
    /// this = a × b (a or b may be this).
    void setCross(const BkVector3& a, const BkVector3& b) { *this = a.cross(b); }
    /// this = b × this
    void preCross(const BkVector3& b) { *this = b.cross(*this); }
    /// this = this × b
    void postCross(const BkVector3& b) { *this = cross(b); }

    double normSquare() const { return dot(*this); }
    double norm() const { return sqrt(normSquare()); }
    double lengthSqr() const { return normSquare(); }
    double length() const { return norm(); }
    /// Divides by the length and returns it; a vector whose squared length is not above 0
    /// is left unchanged and that squared length is returned.
    double normalize()
    {
        const double n2 = normSquare();
        if (!(n2 > 0.0)) {
            return n2;
        }
        const double n = sqrt(n2);
        *this /= n;
        return n;
    }
    /// Writes the length into length; divides by it and returns true when it exceeds the
    /// tolerance, otherwise leaves the vector unchanged and returns false.
    bool normalize(double tolerance, double& length)
    {
        length = norm();
        if (!(length > tolerance)) {
            return false;
        }
        *this /= length;
        return true;
    }
    double distance(const BkVector3& b) const { return (*this - b).norm(); }
    double distanceSqr(const BkVector3& b) const { return (*this - b).normSquare(); }

    void add(const BkVector3& b) { *this += b; }
    void sub(const BkVector3& b) { *this -= b; }
    void scale(double s) { *this *= s; }
    /// this += s·b
    void addMultiple(const BkVector3& b, double s)
    {
        v[0] += s * b.v[0];
        v[1] += s * b.v[1];
        v[2] += s * b.v[2];
    }
    /// this = a + b, and this = a - b.
    void setSum(const BkVector3& a, const BkVector3& b) { *this = a + b; }
    void setDifference(const BkVector3& a, const BkVector3& b) { *this = a - b; }
    /// this = sa·a + sb·b
    void setLinear(double sa, const BkVector3& a, double sb, const BkVector3& b) { *this = a * sa + b * sb; }
    /// The componentwise product.
    BkVector3 multComp(const BkVector3& b) const { return BkVector3(v[0] * b.v[0], v[1] * b.v[1], v[2] * b.v[2]); }
    /// Per component, the smaller (setMin) or larger (setMax) of this and b.
    void setMin(const BkVector3& b)
    {
        for (int i = 0; i < 3; ++i)
            v[i] = b.v[i] < v[i] ? b.v[i] : v[i];
    }
    void setMax(const BkVector3& b)
    {
        for (int i = 0; i < 3; ++i)
            v[i] = b.v[i] > v[i] ? b.v[i] : v[i];
    }
    /// Index of the component of largest magnitude (the first of equal ones).
    int maxComponentIndex() const
    {
        int k = fabs(v[1]) > fabs(v[0]) ? 1 : 0;
        return fabs(v[2]) > fabs(v[k]) ? 2 : k;
    }

    /// The part of this along b: (this·b / b·b)·b; zero when b is zero.
    BkVector3 project(const BkVector3& b) const
    {
        const double bb = b.normSquare();
        return bb > 0.0 ? b * (dot(b) / bb) : BkVector3();
    }
    /// Removes from this its part along b.
    void orthogonalize(const BkVector3& b) { *this -= project(b); }
    /// A unit vector perpendicular to this: this crossed with the axis of its smallest
    /// component, normalised; the x axis for a zero vector.
    BkVector3 getOrthogonal() const
    {
        const double ax = fabs(v[0]), ay = fabs(v[1]), az = fabs(v[2]);
        BkVector3 axis;
        axis[ax <= ay && ax <= az ? 0 : (ay <= az ? 1 : 2)] = 1.0;
        BkVector3 o = cross(axis);
        return o.normalize() > 0.0 ? o : BkVector3(1.0, 0.0, 0.0);
    }
    /// this = a unit vector perpendicular to b.
    void setOrthogonal(const BkVector3& b) { *this = b.getOrthogonal(); }
    /// Cleans a base direction: components of magnitude below the tolerance become exactly 0,
    /// then the vector is normalised.
    void makeCleanBase(double tolerance)
    {
        for (int i = 0; i < 3; ++i) {
            if (fabs(v[i]) < tolerance)
                v[i] = 0.0;
        }
        normalize();
    }
    /// Two unit vectors p and q such that (p, q, this/|this|) is a right-handed orthonormal base.
    void planeSpace(BkVector3& p, BkVector3& q) const
    {
        BkVector3 n = *this;
        n.normalize();
        p = n.getOrthogonal();
        q = n.cross(p);
    }
    /// this = the unit normal of the plane through a, b and c, along (b − a) × (c − a).
    void planeNormal(const BkVector3& a, const BkVector3& b, const BkVector3& c)
    {
        setCross(b - a, c - a);
        normalize();
    }
    /// Distance from this point to the segment from a to b.
    double distancePointToSegment(const BkVector3& a, const BkVector3& b) const
    {
        const BkVector3 ab = b - a;
        const double l2 = ab.normSquare();
        double t = l2 > 0.0 ? (*this - a).dot(ab) / l2 : 0.0;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        return distance(a + ab * t);
    }
    /// True when every component differs from b's by at most the tolerance.
    bool areEqualTol(const BkVector3& b, double tolerance) const
    {
        return fabs(v[0] - b.v[0]) <= tolerance && fabs(v[1] - b.v[1]) <= tolerance && fabs(v[2] - b.v[2]) <= tolerance;
    }
    /// True when every component is at most the tolerance in magnitude (exactly zero by default).
    bool isZero(double tolerance = 0.0) const
    {
        return fabs(v[0]) <= tolerance && fabs(v[1]) <= tolerance && fabs(v[2]) <= tolerance;
    }
    bool isFinite() const { return isfinite(v[0]) && isfinite(v[1]) && isfinite(v[2]); }
    /// Writes "(x, y, z)" and a line end to the file (standard output by default).
    void print(FILE* file = stdout) const;

    double* cast() { return v; }
    const double* constCast() const { return v; }
    /// Views three reals as a vector.
    static BkVector3& cast(double* a) { return *reinterpret_cast<BkVector3*>(a); }
    static const BkVector3& constCast(const double* a) { return *reinterpret_cast<const BkVector3*>(a); }
};

inline BkVector3 operator*(double s, const BkVector3& a) { return a * s; }

static_assert(sizeof(BkVector3) == 3 * sizeof(double), "BkVector3 must be laid out as three reals");
static_assert(std::is_trivially_copyable<BkVector3>::value, "BkVector3 must stay copyable as raw memory");

} // namespace Bk

BK_API_END

#endif
