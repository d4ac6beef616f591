#include "Bk/BkTransform.h"

#include "Bk/BkQuaternion.h"
#include "QoMath.h"

#include <math.h>

namespace Bk {

// A constexpr constructor: the constant is ready before any other static initialiser runs.
const BkTransform BkTransform::kIdentity;

namespace {

// Rows 0 to 2 become the rotation of q (divided by |q|²). The base integrator over a zero
// step writes exactly that block and leaves the translation and fourth column as they are,
// so both layers share one quaternion-to-matrix formula.
void setRotationRows(BkReal44 m, const double* q)
{
    const QoVector3 zero = {0.0, 0.0, 0.0};
    QoMatrix4TMUpdateFromVelocities(m, 0.0, 0.0, zero, zero, m, q);
}

inline void setRow(BkReal44 m, int row, const BkVector3& r)
{
    m[row][0] = r[0];
    m[row][1] = r[1];
    m[row][2] = r[2];
}

inline BkVector3 row(const BkReal44 m, int i) { return BkVector3(m[i][0], m[i][1], m[i][2]); }

// Divides v by its length when its squared length is positive; returns the length (0 otherwise).
inline double normalizeIfPositive(BkVector3& v)
{
    const double n2 = v.normSquare();
    if (!(n2 > 0.0)) {
        return 0.0;
    }
    const double n = sqrt(n2);
    v /= n;
    return n;
}

} // namespace

BkTransform::BkTransform(BkReal m00, BkReal m01, BkReal m02, BkReal m03, BkReal m10, BkReal m11, BkReal m12, BkReal m13,
                         BkReal m20, BkReal m21, BkReal m22, BkReal m23, BkReal m30, BkReal m31, BkReal m32, BkReal m33)
    : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
{}

BkTransform::BkTransform(const BkVector3& translation, const BkVector3& angles, BkEulerAngles::BkEulerAnglesOrder order)
    : BkTransform(translation, BkEulerAngles(angles[0], angles[1], angles[2], order))
{}

BkTransform::BkTransform(const BkVector3& translation, const BkEulerAngles& angles) : BkTransform()
{
    angles.toBkMatrix44(m);
    setTranslation(translation);
}

BkTransform BkTransform::createTranslation(BkReal x, BkReal y, BkReal z)
{
    BkTransform r;
    r.setTranslation(x, y, z);
    return r;
}

BkTransform BkTransform::createRotationFromEulerAngles(BkReal a, BkReal b, BkReal c,
                                                       BkEulerAngles::BkEulerAnglesOrder order)
{
    BkTransform r;
    r.setRotationFromEulerAngles(a, b, c, order);
    return r;
}

void BkTransform::set(const float* a)
{
    for (int i = 0; i < 16; ++i) {
        m[i / 4][i % 4] = a[i];
    }
}

void BkTransform::setRotation(const BkVector3& x, const BkVector3& y, const BkVector3& z)
{
    setRow(m, 0, x);
    setRow(m, 1, y);
    setRow(m, 2, z);
}

void BkTransform::setRotationFromEulerAngles(BkReal a, BkReal b, BkReal c, BkEulerAngles::BkEulerAnglesOrder order)
{
    BkEulerAngles(a, b, c, order).toBkMatrix44(m);
}

void BkTransform::getRotationEulerAngles(double* out, BkEulerAngles::BkEulerAnglesOrder order) const
{
    BkEulerAngles e;
    e.fromBkMatrix44(m, order);
    out[0] = e.x;
    out[1] = e.y;
    out[2] = e.z;
}

void BkTransform::transposeOf(const BkTransform& a)
{
    BkTransform r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = a.m[j][i];
        }
    }
    *this = r;
}

void BkTransform::invert() { QoMatrix4TMInvert(m); }

void BkTransform::compound(const BkTransform& a, const BkTransform& b) { QoMatrix4TMCompound(m, a.m, b.m); }

void BkTransform::compoundFirstThenInverseSecond(const BkTransform& a, const BkTransform& b)
{
    QoMatrix4TMCompoundInverseSecond(m, a.m, b.m);
    resetUnused();
}

void BkTransform::compoundInverseFirstThenSecond(const BkTransform& a, const BkTransform& b)
{
    BkTransform inverse;
    inverse.inverseOf(a);
    compound(inverse, b);
}

bool BkTransform::isIdentity(BkReal epsilon) const
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            const BkReal expected = i == j ? 1.0 : 0.0;
            if (!(fabs(m[i][j] - expected) <= epsilon)) {
                return false;
            }
        }
    }
    return true;
}

bool BkTransform::isValid() const { return QoMatrix4IsTM(m, 1e-7) != 0; }

bool BkTransform::isEqual(const BkTransform& b, BkReal tolerance) const
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (!(fabs(m[i][j] - b.m[i][j]) <= tolerance)) {
                return false;
            }
        }
    }
    return true;
}

bool BkTransform::isFinite() const
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (!isfinite(m[i][j])) {
                return false;
            }
        }
    }
    return true;
}

void BkTransform::makeFromRotatedVector(const BkVector3& from, const BkVector3& to)
{
    QoVector4 q;
    QoQuaternionForRotation(q, from.v, to.v);
    *this = kIdentity;
    setRotationRows(m, q);
}

void BkTransform::rotateSelf(const BkVector3& axis, const BkReal rad)
{
    QoVector4 q;
    QoQuaternionFromTM(q, m);
    QoQuaternionFiniteRotation(q, axis.v, rad);
    setRotationRows(m, q);
}

void BkTransform::interpolateRotation(const BkTransform& from, const BkTransform& to, BkReal param)
{
    QoVector4 q0, q1, q;
    QoQuaternionFromTM(q0, from.m);
    QoQuaternionFromTM(q1, to.m);
    QoQuaternionSlerp(q, q0, q1, param);
    setRotationRows(m, q);
}

void BkTransform::interpolate(const BkTransform& from, const BkTransform& to, BkReal param)
{
    const BkVector3 t0 = from.t(), t1 = to.t();
    interpolateRotation(from, to, param);
    setTranslation(t0 * (1.0 - param) + t1 * param);
}

void BkTransform::makeOrthonormal(int axisIndex)
{
    const int a = axisIndex, b = (a + 1) % 3, c = (a + 2) % 3;
    BkVector3 ra = row(m, a), rb = row(m, b);
    normalizeIfPositive(ra);
    const BkVector3 oldC = row(m, c);
    BkVector3 rc = ra.cross(rb);
    double length = rc.length();
    bool degenerate = false;
    // Rows a and b nearly parallel: the old third row serves as the second direction.
    if (length <= 0.009999999776482582) {
        rb = oldC;
        rc = ra.cross(rb);
        length = rc.length();
        degenerate = length == 0.0;
    }
    if (!degenerate) {
        rc /= length;
    }
    rb = rc.cross(ra);
    normalizeIfPositive(rb);
    setRow(m, a, ra);
    setRow(m, b, rb);
    setRow(m, c, rc);
}

bool BkTransform::makeRotation(BkVector3 n, BkReal epsilon)
{
    const double nLength = n.length();
    if (nLength <= epsilon) {
        return false;
    }
    n /= nLength;
    BkVector3 y = row(m, 1);
    const double yLength = y.length();
    if (yLength > 0.0) {
        y /= yLength;
        setRow(m, 1, y);
    }
    if (yLength <= epsilon) {
        return false;
    }
    if (epsilon > 1.0 - fabs(n.dot(y))) {
        return false;
    }
    BkVector3 r1;
    if (fabs(n[0]) > fabs(n[1])) {
        const double k = 1.0 / sqrt(n[0] * n[0] + n[2] * n[2]);
        r1.set(n[2] * k, 0.0, -n[0] * k);
    } else {
        const double k = 1.0 / sqrt(n[1] * n[1] + n[2] * n[2]);
        r1.set(0.0, -n[2] * k, n[1] * k);
    }
    setRow(m, 0, n);
    setRow(m, 1, r1);
    setRow(m, 2, n.cross(r1));
    return true;
}

void BkTransform::computeLinearVelocity(const BkTransform& m0, const BkTransform& m1, BkReal dt, BkVector3& v)
{
    v = (m1.t() - m0.t()) * (1.0 / dt);
}

void BkTransform::computeAngularVelocity(const BkTransform& m0, const BkTransform& m1, BkReal dt, BkVector3& w)
{
    QoVector4 q0, q1;
    QoQuaternionFromTM(q0, m0.m);
    QoQuaternionFromTM(q1, m1.m);
    // q and −q are one rotation, but the difference formula needs both on the same side:
    // with opposite signs it returns the turn reversed.
    if (q0[0] * q1[0] + q0[1] * q1[1] + q0[2] * q1[2] + q0[3] * q1[3] < 0.0) {
        for (double& c : q1) {
            c = -c;
        }
    }
    QoQuaternionGetForwardVelocity(w.v, q0, q1);
    w /= dt;
}

BkReal BkTransform::computeDeterminant3x3(const BkTransform& tm)
{
    return row(tm.m, 0).dot(row(tm.m, 1).cross(row(tm.m, 2)));
}

BkReal BkTransform::computeDeterminant3x3(const double (*a)[3])
{
    return BkVector3(a[0]).dot(BkVector3(a[1]).cross(BkVector3(a[2])));
}

BkTransform BkTransform::outerProduct3x3(const BkVector3& a, const BkVector3& b)
{
    BkTransform r;
    for (int i = 0; i < 3; ++i) {
        setRow(r.m, i, b * a[i]);
    }
    return r;
}

BkTransform BkTransform::createLookAt(const BkVector3& eye, const BkVector3& center, BkVector3 up)
{
    BkVector3 f = center - eye;
    normalizeIfPositive(f);
    // An up vector along the view gives no side direction; nudge one of its smaller components.
    if (fabs(up.dot(f)) > 0.9999998807907104) {
        const double ax = fabs(up[0]), ay = fabs(up[1]), az = fabs(up[2]);
        if (ax > ay && ax > az) {
            up[1] += 0.1;
        } else if (ay >= ax && ay > az) {
            up[2] += 0.1;
        } else {
            up[0] += 0.1;
        }
    }
    BkVector3 s = f.cross(up);
    normalizeIfPositive(s);
    BkVector3 u = s.cross(f);
    normalizeIfPositive(u);
    BkTransform r;
    r.setRotation(s, u, -f);
    r.setTranslation(eye);
    return r;
}

} // namespace Bk
