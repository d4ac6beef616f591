/*
 * Converts rotations between quaternions, axis and angle, matrices and Euler angles, and composes,
 * applies and interpolates them. Components are stored as w, x, y, z, and the product and rotate()
 * share one convention: (a * b).rotate(v) equals a.rotate(b.rotate(v)). rotate(), slerp() and
 * toAxisAngle() expect unit length and do not enforce it; normalize() restores it.
 */
#include "Bk/BkQuaternion.h"

#include "Bk/BkMessage.h"
#include "Bk/BkReal.h"
#include "Bk/BkTransform.h"
#include "QoMath.h"

#include <math.h>

namespace Bk {

namespace {

inline double clampUnit(double x) { return x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x); }

} // namespace

void BkQuaternion::fromAxisAngle(double x, double y, double z, double angle)
{
    // The axis must have unit length for a unit result: a turn by pi about z gives (0, 0, 0, 1).
    const double s = sin(angle * 0.5);
    set(cos(angle * 0.5), x * s, y * s, z * s);
}

void BkQuaternion::toAxisAngle(double* x, double* y, double* z, double* angle) const
{
    // For a unit quaternion n is the sine of half the angle: (0.5, 0.866, 0, 0) gives n = 0.866
    // and 120 degrees about x. With n near zero no axis can be recovered, so angle 0 about y is
    // reported.
    const double n = sqrt(mQuat[1] * mQuat[1] + mQuat[2] * mQuat[2] + mQuat[3] * mQuat[3]);
    if (n > BK_SMALL_REAL<double>::epsilon && mQuat[0] <= 1.0) {
        // A unit quaternion's w can round just below −1, where acos has no value.
        *angle = 2.0 * acos(clampUnit(mQuat[0]));
        *x = mQuat[1] / n;
        *y = mQuat[2] / n;
        *z = mQuat[3] / n;
    } else {
        *angle = 0.0;
        *x = 0.0;
        *y = 1.0;
        *z = 0.0;
    }
}

void BkQuaternion::fromTransform(const BkTransform& tm) { QoQuaternionFromTM(mQuat, tm.m); }

void BkQuaternion::toTransform(BkTransform& tm) const
{
    // The base integrator over a zero step writes exactly the rotation of the quaternion
    // and keeps the translation, so both layers share one conversion.
    const QoVector3 zero = {0.0, 0.0, 0.0};
    QoMatrix4TMUpdateFromVelocities(tm.m, 0.0, 0.0, zero, zero, tm.m, mQuat);
    tm.resetUnused();
}

void BkQuaternion::fromEulerXYZ(double x, double y, double z)
{
    // The result is the product qz * qy * qx, so the turn about x acts first and the one about z
    // last.
    const double cx = cos(x * 0.5), sx = sin(x * 0.5);
    const double cy = cos(y * 0.5), sy = sin(y * 0.5);
    const double cz = cos(z * 0.5), sz = sin(z * 0.5);
    set(cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz,
        cx * cy * sz - sx * sy * cz);
}

void BkQuaternion::toEulerXYZ(double* x, double* y, double* z) const
{
    const double qw = mQuat[0], qx = mQuat[1], qy = mQuat[2], qz = mQuat[3];
    *z = atan2(2.0 * (qx * qy + qw * qz), qw * qw + qx * qx - qy * qy - qz * qz);
    *x = atan2(2.0 * (qy * qz + qw * qx), qw * qw - qx * qx - qy * qy + qz * qz);
    // At a quarter turn about y the sine rounds past ±1; the clamp keeps asin defined there.
    *y = asin(clampUnit(-2.0 * (qx * qz - qw * qy)));
}

BkVector3 BkQuaternion::rotate(const BkVector3& v) const
{
    // For a non-unit quaternion the result is also scaled by the squared length.
    const double w = mQuat[0];
    const BkVector3 u(mQuat[1], mQuat[2], mQuat[3]);
    return v * (w * w - u.normSquare()) + u * (2.0 * u.dot(v)) + u.cross(v) * (2.0 * w);
}

BkQuaternion BkQuaternion::operator*(const BkQuaternion& b) const
{
    const double aw = mQuat[0], bw = b.mQuat[0];
    const BkVector3 au(mQuat[1], mQuat[2], mQuat[3]), bu(b.mQuat[1], b.mQuat[2], b.mQuat[3]);
    const BkVector3 u = bu * aw + au * bw + au.cross(bu);
    return BkQuaternion(aw * bw - au.dot(bu), u[0], u[1], u[2]);
}

namespace {

bool divisorIsZero(double s)
{
    if (fabs(s) <= BK_SMALL_REAL<double>::epsilon) {
        BkWarning(0, "BkQuaternion::attempt to divide by zero.");
        return true;
    }
    return false;
}

} // namespace

BkQuaternion BkQuaternion::operator/(const double& s) const
{
    if (divisorIsZero(s)) {
        return BkQuaternion();
    }
    return BkQuaternion(mQuat[0] / s, mQuat[1] / s, mQuat[2] / s, mQuat[3] / s);
}

BkQuaternion& BkQuaternion::operator/=(const double& s)
{
    // Unlike operator/, which answers a default quaternion for a zero divisor, this keeps the
    // present value.
    if (!divisorIsZero(s)) {
        for (double& c : mQuat) {
            c /= s;
        }
    }
    return *this;
}

void BkQuaternion::normalize()
{
    const double n2 = mQuat[0] * mQuat[0] + mQuat[1] * mQuat[1] + mQuat[2] * mQuat[2] + mQuat[3] * mQuat[3];
    if (n2 == 1.0) {
        return;
    }
    if (n2 <= BK_SMALL_REAL<double>::epsilon) {
        *this = BkQuaternion();
        return;
    }
    const double n = sqrt(n2);
    for (double& c : mQuat) {
        c /= n;
    }
}

BkQuaternion BkQuaternion::slerp(const BkQuaternion& to, double t) const
{
    double d = mQuat[0] * to.mQuat[0] + mQuat[1] * to.mQuat[1] + mQuat[2] * to.mQuat[2] + mQuat[3] * to.mQuat[3];
    // q and −q are one rotation; turning towards the nearer of the two takes the shorter arc.
    BkQuaternion target = to;
    if (d < 0.0) {
        target *= -1.0;
        d = -d;
    }
    double a = 1.0 - t, b = t;
    // Nearly equal inputs keep the linear weights, since sin(theta) would approach zero; the test
    // also keeps a d rounded above 1 away from acos. At theta = 45 degrees and t = 0.5 both
    // weights are 0.3827 / 0.7071 = 0.541.
    if (1.0 - d > 1e-7) {
        const double theta = acos(d);
        const double st = sin(theta);
        a = sin((1.0 - t) * theta) / st;
        b = sin(t * theta) / st;
    }
    return *this * a + target * b;
}

} // namespace Bk
