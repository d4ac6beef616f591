#include "QoMath.h"

#include <math.h>
#include <string.h>

#include "QoVectorKernel.h"

namespace {

inline QoReal clampUnit(QoReal x) { return x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x); }

// Divides v by its length when that is positive; returns the length.
inline QoReal normalize3(QoReal* v)
{
    const QoReal n = sqrt(QoDot3(v, v));
    if (n > 0.0) {
        v[0] /= n;
        v[1] /= n;
        v[2] /= n;
    }
    return n;
}

// 3 by 3 product of the rotation blocks, r = a·b or a·bᵀ; r may alias a or b.
void rotationProduct(QoReal (*r)[4], const QoReal (*a)[4], const QoReal (*b)[4], bool transposeB)
{
    QoReal p[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            p[i][j] = transposeB ? a[i][0] * b[j][0] + a[i][1] * b[j][1] + a[i][2] * b[j][2]
                                 : a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = p[i][j];
        }
    }
}

inline void setFourthColumn(QoReal (*m)[4])
{
    m[0][3] = 0.0;
    m[1][3] = 0.0;
    m[2][3] = 0.0;
    m[3][3] = 1.0;
}

inline QoReal determinant3(const QoReal (*a)[3])
{
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// Replaces a by the transposed cofactor matrix over det.
void invertByCofactors(QoMatrix3 a, QoReal det)
{
    const QoReal inv = 1.0 / det;
    QoMatrix3 r;
    r[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * inv;
    r[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    r[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    r[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * inv;
    r[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    r[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    r[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * inv;
    r[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    r[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    memcpy(a, r, sizeof r);
}

// The identity test of the 3 by 3 and 4 by 4 forms: the error of an element x against its
// expected value e is |e| when x is below the tolerance, its relative error otherwise.
template <int N, typename Rows> QoBool isIdentity(const Rows a, QoReal tolerance)
{
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            const QoReal x = a[i][j], e = i == j ? 1.0 : 0.0;
            const QoReal error = fabs(x) < tolerance ? fabs(e) : fabs((e - x) / x);
            if (!(error < tolerance)) {
                return 0;
            }
        }
    }
    return 1;
}

// The Euler-angle inverse of QoMatrix3FromEulerAngles, on any row stride.
template <typename Rows> void eulerAnglesFromRows(const Rows m, QoReal* euler)
{
    // asin of a rounding-overshoot entry would be NaN; the true value is ±1 there.
    const QoReal b = asin(clampUnit(m[0][2]));
    const QoReal c = cos(-b);
    QoReal x, z;
    if (fabs(c) > 0.005) {
        x = atan2(-m[1][2] / c, m[2][2] / c);
        z = atan2(-m[0][1] / c, m[0][0] / c);
    } else {
        x = 0.0;
        z = atan2(m[1][0], m[1][1]);
    }
    euler[0] = x;
    euler[1] = -b;
    euler[2] = z;
}

template <typename Rows> void eulerRotationRows(Rows m, QoReal xangle, QoReal yangle, QoReal zangle)
{
    const QoReal cx = cos(xangle), sx = sin(xangle);
    const QoReal cy = cos(yangle), sy = sin(yangle);
    const QoReal cz = cos(zangle), sz = sin(zangle);
    m[0][0] = cy * cz;
    m[0][1] = -cy * sz;
    m[0][2] = -sy;
    m[1][0] = cx * sz - sx * sy * cz;
    m[1][1] = cx * cz + sx * sy * sz;
    m[1][2] = -sx * cy;
    m[2][0] = sx * sz + cx * sy * cz;
    m[2][1] = sx * cz - cx * sy * sz;
    m[2][2] = cx * cy;
}

} // namespace

// ---------------------------------------------------------------------------
// Vectors

QoReal QoVector3AreaOfTriangle(const QoVector3 a, const QoVector3 b)
{
    const QoReal ab = QoDot3(a, b);
    const QoReal radicand = QoDot3(a, a) * QoDot3(b, b) - ab * ab;
    // Parallel edges can round the radicand slightly below zero.
    return radicand > 0.0 ? 0.5 * sqrt(radicand) : 0.0;
}

void QoVector3Swap(QoVector3 a, QoVector3 b)
{
    for (int i = 0; i < 3; ++i) {
        const QoReal t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

// ---------------------------------------------------------------------------
// Quaternions

void QoQuaternionGetEMatrix(QoReal E[3][4], const QoVector4 q)
{
    const QoReal w = q[0], x = q[1], y = q[2], z = q[3];
    E[0][0] = -x;
    E[0][1] = w;
    E[0][2] = -z;
    E[0][3] = y;
    E[1][0] = -y;
    E[1][1] = z;
    E[1][2] = w;
    E[1][3] = -x;
    E[2][0] = -z;
    E[2][1] = -y;
    E[2][2] = x;
    E[2][3] = w;
}

namespace {

// w = 2·E(base)·(to − from).
void velocityFromDifference(QoReal* w, const QoReal* base, const QoReal* from, const QoReal* to)
{
    QoReal E[3][4];
    QoQuaternionGetEMatrix(E, base);
    QoReal d[4];
    for (int i = 0; i < 4; ++i) {
        d[i] = to[i] - from[i];
    }
    for (int r = 0; r < 3; ++r) {
        w[r] = 2.0 * (E[r][0] * d[0] + E[r][1] * d[1] + E[r][2] * d[2] + E[r][3] * d[3]);
    }
}

} // namespace

void QoQuaternionGetForwardVelocity(QoVector3 w, const QoVector4 from, const QoVector4 to)
{
    velocityFromDifference(w, from, from, to);
}

void QoQuaternionGetBackwardsVelocity(QoVector3 w, const QoVector4 from, const QoVector4 to)
{
    velocityFromDifference(w, to, from, to);
}

void QoQuaternionFromTM(QoVector4 q, const QoMatrix4 tm)
{
    QoReal sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        sum += QoDot3(tm[i], tm[i]);
    }
    // A rotation has nine squared entries summing to 3; this undoes a uniform scale.
    const QoReal scale = sqrt(3.0 / sum);
    const QoReal trace = tm[0][0] + tm[1][1] + tm[2][2];
    if (trace > 0.0) {
        const QoReal s = sqrt(trace * scale + 1.0);
        const QoReal f = scale * 0.5 / s;
        q[0] = s * 0.5;
        q[1] = (tm[1][2] - tm[2][1]) * f;
        q[2] = (tm[2][0] - tm[0][2]) * f;
        q[3] = (tm[0][1] - tm[1][0]) * f;
        return;
    }
    // Pivot on the largest diagonal entry, which keeps s away from zero.
    static const int next[3] = {1, 2, 0};
    int i = tm[1][1] > tm[0][0] ? 1 : 0;
    if (tm[2][2] > tm[i][i]) {
        i = 2;
    }
    const int j = next[i];
    const int k = next[j];
    const QoReal s = sqrt((tm[i][i] - tm[j][j] - tm[k][k]) * scale + 1.0);
    const QoReal f = s == 0.0 ? 0.0 : 0.5 * scale / s;
    QoReal* v = q + 1;
    v[i] = s * 0.5;
    q[0] = (tm[j][k] - tm[k][j]) * f;
    v[j] = (tm[i][j] + tm[j][i]) * f;
    v[k] = (tm[i][k] + tm[k][i]) * f;
}

void QoQuaternionFiniteRotation(QoVector4 q, const QoVector3 w, QoReal h)
{
    const QoReal n = sqrt(QoDot3(w, w));
    // The small constant keeps a zero velocity finite: the axis is then 0 and so is the angle.
    const QoReal inv = 1.0 / (n + 1e-14);
    const QoReal u[3] = {w[0] * inv, w[1] * inv, w[2] * inv};
    const QoReal a = n * h * 0.5;
    const QoReal c = cos(a), s = sin(a);
    const QoReal qw = q[0];
    const QoReal qv[3] = {q[1], q[2], q[3]};
    QoReal uxq[3];
    QoCross3(uxq, u, qv);
    q[0] = c * qw - s * QoDot3(u, qv);
    for (int i = 0; i < 3; ++i) {
        q[1 + i] = c * qv[i] + qw * s * u[i] + s * uxq[i];
    }
}

void QoQuaternionForRotation(QoVector4 q, const QoVector3 a, const QoVector3 b)
{
    const QoReal d = QoDot3(a, b);
    QoReal c = d * 0.5;
    c = c > 0.5 ? 0.5 : (c < -0.5 ? -0.5 : c);
    QoReal axis[3];
    if (fabs(d - 1.0) >= 1e-14 && fabs(d + 1.0) >= 1e-14) {
        QoCross3(axis, a, b);
        if (normalize3(axis) == 0.0) {
            axis[0] = 1.0;
            axis[1] = 0.0;
            axis[2] = 0.0;
        }
    } else {
        // Parallel or opposite: any axis perpendicular to a will do.
        QoReal n[3] = {a[0], a[1], a[2]};
        if (normalize3(n) == 0.0) {
            axis[0] = 0.0;
            axis[1] = 1.0;
            axis[2] = 0.0;
        } else {
            if (n[2] < 0.5) {
                axis[0] = -n[1];
                axis[1] = n[0];
                axis[2] = 0.0;
            } else {
                axis[0] = -n[2];
                axis[1] = 0.0;
                axis[2] = n[0];
            }
            if (normalize3(axis) == 0.0) {
                axis[0] = 1.0;
                axis[1] = 0.0;
                axis[2] = 0.0;
            }
        }
    }
    // Half-angle identities: cos(θ/2) = sqrt((1 + cos θ)/2), sin(θ/2) = sqrt((1 − cos θ)/2).
    const QoReal s = sqrt(0.5 - c);
    q[0] = sqrt(0.5 + c);
    q[1] = axis[0] * s;
    q[2] = axis[1] * s;
    q[3] = axis[2] * s;
}

void QoQuaternionSlerp(QoVector4 q, const QoVector4 from, const QoVector4 to, QoReal howFar)
{
    QoReal d = from[0] * to[0] + from[1] * to[1] + from[2] * to[2] + from[3] * to[3];
    // q and −q are the same rotation; take the shorter arc.
    QoReal sign = 1.0;
    if (d < 0.0) {
        sign = -1.0;
        d = -d;
    }
    QoReal a, b;
    if (1.0 - d > 0.05) {
        const QoReal theta = acos(d);
        const QoReal st = sin(theta);
        a = sin((1.0 - howFar) * theta) / st;
        b = sin(howFar * theta) / st;
    } else {
        a = 1.0 - howFar;
        b = howFar;
    }
    b *= sign;
    for (int i = 0; i < 4; ++i) {
        q[i] = a * from[i] + b * to[i];
    }
}

// ---------------------------------------------------------------------------
// 3 by 3 matrices

QoBool QoMatrix3SymmetricInvert(QoMatrix3 a)
{
    if (a[1][0] != a[0][1] || a[2][0] != a[0][2] || a[2][1] != a[1][2]) {
        return 0;
    }
    const QoReal det = determinant3(a);
    if (det == 0.0) {
        return 0;
    }
    invertByCofactors(a, det);
    return 1;
}

QoBool QoMatrix3Invert(QoMatrix3 a)
{
    const QoReal det = determinant3(a);
    if (det == 0.0) {
        return 0;
    }
    invertByCofactors(a, det);
    return 1;
}

void QoMatrix3InvertTo3x4(const QoMatrix3 a, QoReal* inv1, QoReal* inv2, QoReal* inv3)
{
    const QoReal a00 = a[0][0], a10 = a[1][0], a11 = a[1][1];
    const QoReal a20 = a[2][0], a21 = a[2][1], a22 = a[2][2], a12 = a[1][2];
    const QoReal c0 = a11 * a22 - a12 * a21;
    const QoReal c1 = a21 * a20 - a22 * a10;
    const QoReal c2 = a21 * a10 - a11 * a20;
    const QoReal det = (a11 * a22 - a21 * a21) * a00 + a10 * c1 + a20 * c2;
    const QoReal inv = 1.0 / det;
    inv1[0] = c0 * inv;
    inv1[1] = c1 * inv;
    inv1[2] = c2 * inv;
    inv2[0] = inv1[1];
    inv2[1] = (a22 * a00 - a20 * a20) * inv;
    inv2[2] = (a20 * a10 - a21 * a00) * inv;
    inv3[0] = inv1[2];
    inv3[1] = inv2[2];
    inv3[2] = (a00 * a11 - a10 * a10) * inv;
}

void QoMatrix3SwapColumns(QoMatrix3 a, int col1, int col2)
{
    for (int i = 0; i < 3; ++i) {
        const QoReal t = a[i][col1];
        a[i][col1] = a[i][col2];
        a[i][col2] = t;
    }
}

QoReal QoMatrix3Trace(const QoMatrix3 m) { return m[0][0] + m[1][1] + m[2][2]; }

namespace {

// Rotation about one axis: identity on the axis, cosines on the other two diagonal
// entries; the entry m[j][k] (j and k the next two axes cyclically) is −s for x and z
// and +s for y, the sign the Euler conversions are built on.
void axisRotation(QoMatrix3 m, int axis, QoReal angle)
{
    const QoReal c = cos(angle), s = sin(angle);
    const QoReal sjk = axis == 1 ? s : -s;
    const int j = (axis + 1) % 3, k = (axis + 2) % 3;
    memset(m, 0, sizeof(QoMatrix3));
    m[axis][axis] = 1.0;
    m[j][j] = c;
    m[k][k] = c;
    m[j][k] = sjk;
    m[k][j] = -sjk;
}

} // namespace

void QoMatrix3MakeRotationX(QoMatrix3 m, QoReal a) { axisRotation(m, 0, a); }
void QoMatrix3MakeRotationY(QoMatrix3 m, QoReal a) { axisRotation(m, 1, a); }
void QoMatrix3MakeRotationZ(QoMatrix3 m, QoReal a) { axisRotation(m, 2, a); }

void QoMatrix3FromEulerAngles(QoMatrix3 m, QoReal xangle, QoReal yangle, QoReal zangle)
{
    eulerRotationRows(m, xangle, yangle, zangle);
}

void QoMatrix4TMSetRotationFromEulerAngles(QoMatrix4 m, QoReal xangle, QoReal yangle, QoReal zangle)
{
    eulerRotationRows(m, xangle, yangle, zangle);
}

void QoMatrix3GetEulerAngles(const QoMatrix3 rot, QoVector3 euler) { eulerAnglesFromRows(rot, euler); }

void QoMatrix4TMGetEulerAngles(const QoMatrix4 mat, QoVector3 euler) { eulerAnglesFromRows(mat, euler); }

QoBool QoMatrix3IsIdentity(const QoMatrix3 a, QoReal tolerance) { return isIdentity<3>(a, tolerance); }

QoBool QoMatrix4IsIdentity(const QoMatrix4 a, QoReal tolerance) { return isIdentity<4>(a, tolerance); }

QoBool QoMatrix3IsValidOrientationMatrix(const QoMatrix3 rot, QoReal tolerance)
{
    QoMatrix3 p;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            p[i][j] = QoDot3(rot[i], rot[j]);
        }
    }
    if (!QoMatrix3IsIdentity(p, tolerance)) {
        return 0;
    }
    return fabs(determinant3(rot) - 1.0) < tolerance ? 1 : 0;
}

void QoMatrix3LUDecompose(QoMatrix3 L, QoMatrix3 U, const QoMatrix3 a, int* SwappedRow, QoVector3 scale)
{
    const QoReal tiny = 2.8e-17;
    *SwappedRow = 0;
    QoMatrix3 r;
    memcpy(r, a, sizeof r);
    L[0][1] = L[0][2] = L[1][2] = 0.0;
    U[1][0] = U[2][0] = U[2][1] = 0.0;
    for (int i = 0; i < 3; ++i) {
        QoReal largest = 0.0;
        for (int j = 0; j < 3; ++j) {
            largest = fabs(r[i][j]) > largest ? fabs(r[i][j]) : largest;
        }
        scale[i] = largest != 0.0 ? 1.0 / largest : 0.0;
    }
    auto swapRows = [&](int p, int q) {
        QoVector3Swap(r[p], r[q]);
        const QoReal t = scale[p];
        scale[p] = scale[q];
        scale[q] = t;
    };
    // Scaled pivots: a row's first entry is compared relative to that row's size.
    if (fabs(r[0][0] * scale[0]) < tiny) {
        if (fabs(r[1][0] * scale[1]) >= tiny) {
            swapRows(0, 1);
            *SwappedRow = 1;
        } else if (fabs(r[2][0] * scale[2]) >= tiny) {
            swapRows(0, 2);
            *SwappedRow = 2;
        }
    }
    if (scale[0] != 0.0 && scale[1] != 0.0 &&
        fabs((r[0][0] * r[1][1] - r[0][1] * r[1][0]) * scale[0] * scale[1]) < tiny) {
        swapRows(1, 2);
        *SwappedRow += 3;
    }
    const QoReal inv = r[0][0] != 0.0 ? 1.0 / r[0][0] : 0.0;
    L[0][0] = L[1][1] = L[2][2] = 1.0;
    U[0][0] = r[0][0];
    U[0][1] = r[0][1];
    U[0][2] = r[0][2];
    L[1][0] = r[1][0] * inv;
    L[2][0] = r[2][0] * inv;
    U[1][1] = r[1][1] - L[1][0] * U[0][1];
    U[1][2] = r[1][2] - L[1][0] * U[0][2];
    if (scale[1] == 0.0 || fabs(scale[1] * U[1][1]) < tiny) {
        L[2][1] = 0.0;
    } else {
        L[2][1] = (r[2][1] - L[2][0] * U[0][1]) / U[1][1];
    }
    U[2][2] = r[2][2] - L[2][0] * U[0][2] - L[2][1] * U[1][2];
}

// ---------------------------------------------------------------------------
// 4 by 4 transforms

QoBool QoMatrix4IsTM(const QoMatrix4 tm, QoReal tolerance)
{
    const QoReal cornerError = tolerance > 1.0 ? fabs(tm[3][3]) : fabs(tm[3][3] - 1.0);
    if (!(cornerError < tolerance)) {
        return 0;
    }
    for (int i = 0; i < 3; ++i) {
        if (!(fabs(tm[i][3]) < tolerance)) {
            return 0;
        }
    }
    QoMatrix3 rot;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            rot[i][j] = tm[i][j];
        }
    }
    return QoMatrix3IsValidOrientationMatrix(rot, tolerance);
}

void QoMatrix4TMInvert(QoMatrix4 tm)
{
    const QoReal t[3] = {tm[3][0], tm[3][1], tm[3][2]};
    // t' = −t·Rᵀ: component i is minus the dot product of the old row i with t.
    for (int i = 0; i < 3; ++i) {
        tm[3][i] = -QoDot3(tm[i], t);
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            const QoReal x = tm[i][j];
            tm[i][j] = tm[j][i];
            tm[j][i] = x;
        }
    }
}

namespace {

// p·R (or p·Rᵀ) for a row vector p and the rotation block of m; r may alias p.
void rowTimesRotation(QoReal* r, const QoReal* p, const QoReal (*m)[4], bool transpose)
{
    QoReal out[3];
    for (int j = 0; j < 3; ++j) {
        out[j] = transpose ? p[0] * m[j][0] + p[1] * m[j][1] + p[2] * m[j][2]
                           : p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j];
    }
    r[0] = out[0];
    r[1] = out[1];
    r[2] = out[2];
}

} // namespace

void QoMatrix4TMCompound(QoMatrix4 A, const QoMatrix4 B, const QoMatrix4 C)
{
    QoReal t[3];
    rowTimesRotation(t, B[3], C, false);
    rotationProduct(A, B, C, false);
    for (int j = 0; j < 3; ++j) {
        A[3][j] = t[j] + C[3][j];
    }
    setFourthColumn(A);
}

void QoMatrix4TMCompoundRotation(QoMatrix4 A, const QoMatrix4 B, const QoMatrix4 C)
{
    rotationProduct(A, B, C, false);
    setFourthColumn(A);
}

void QoMatrix4TMCompoundInverseSecond(QoMatrix4 A, const QoMatrix4 B, const QoMatrix4 C)
{
    const QoReal d[3] = {B[3][0] - C[3][0], B[3][1] - C[3][1], B[3][2] - C[3][2]};
    QoReal t[3];
    rowTimesRotation(t, d, C, true);
    rotationProduct(A, B, C, true);
    A[3][0] = t[0];
    A[3][1] = t[1];
    A[3][2] = t[2];
}

void QoMatrix4TMCompoundRotationInverseSecond(QoMatrix4 A, const QoMatrix4 B, const QoMatrix4 C)
{
    rotationProduct(A, B, C, true);
    setFourthColumn(A);
}

void QoMatrix4TMUpdateFromVelocities(QoMatrix4 aTransformReturn, QoReal aEpsilon, QoReal aTimeStep,
                                     const QoVector3 aVelocity, const QoVector3 aAngularVelocity,
                                     const QoMatrix4 aTransform, const QoReal* quat)
{
    (void)aEpsilon;
    QoVector4 q;
    if (quat) {
        memcpy(q, quat, sizeof q);
    } else {
        QoQuaternionFromTM(q, aTransform);
    }
    QoQuaternionFiniteRotation(q, aAngularVelocity, aTimeStep);
    const QoReal t[3] = {aTransform[3][0], aTransform[3][1], aTransform[3][2]};
    QoQuatToRotationRows(aTransformReturn, q);
    for (int j = 0; j < 3; ++j) {
        aTransformReturn[3][j] = t[j] + aVelocity[j] * aTimeStep;
    }
}

void QoMatrix4TMUpdateFromVelocitiesAroundCOM(QoMatrix4 aTransformReturn, QoReal aEpsilon, QoReal aTimeStep,
                                              const QoVector3 aVelocity, const QoVector3 aAngularVelocity,
                                              const QoMatrix4 aInTransform, const QoReal* aQuat,
                                              const QoVector3 aCOMinBody)
{
    // The output may be the input: keep what the correction needs of the old pose.
    QoReal cOld[3];
    rowTimesRotation(cOld, aCOMinBody, aInTransform, false);
    QoMatrix4TMUpdateFromVelocities(aTransformReturn, aEpsilon, aTimeStep, aVelocity, aAngularVelocity, aInTransform,
                                    aQuat);
    QoReal cNew[3];
    rowTimesRotation(cNew, aCOMinBody, aTransformReturn, false);
    // The body point −c keeps the path of a point moving with v while the body turns about it.
    for (int j = 0; j < 3; ++j) {
        aTransformReturn[3][j] += cNew[j] - cOld[j];
    }
}

void QoMatrix4TMUpdateFromVelocitiesAndLinearAccelAroundCOM(QoMatrix4 aTransformReturn, QoReal aEpsilon,
                                                            QoReal aTimeStep, const QoVector3 aVelocity,
                                                            const QoVector3 aAccel, const QoVector3 aAngularVelocity,
                                                            const QoMatrix4 aInTransform, const QoReal* aQuat,
                                                            const QoVector3 aCOMinBody)
{
    // Constant acceleration: the mean velocity over the step is v + a·h/2.
    QoVector3 v;
    for (int j = 0; j < 3; ++j) {
        v[j] = aVelocity[j] + 0.5 * aTimeStep * aAccel[j];
    }
    QoMatrix4TMUpdateFromVelocitiesAroundCOM(aTransformReturn, aEpsilon, aTimeStep, v, aAngularVelocity, aInTransform,
                                             aQuat, aCOMinBody);
}

void QoMatrix4TMUpdateFromVelocitiesAndAcceler(QoMatrix4 ret, QoReal aEpsilon, QoReal h, const QoVector3 v,
                                               const QoVector3 a, const QoVector3 w, const QoVector3 alpha,
                                               const QoMatrix4 tm)
{
    for (int j = 0; j < 3; ++j) {
        ret[3][j] = tm[3][j] + v[j] * h + 0.5 * a[j] * h * h;
    }
    const QoReal magnitudes = sqrt(QoDot3(w, w)) + sqrt(QoDot3(alpha, alpha)) * h;
    // The turn is about the velocity at the end of the step, w + alpha·h, for the whole step.
    QoReal k[3] = {w[0] + alpha[0] * h, w[1] + alpha[1] * h, w[2] + alpha[2] * h};
    const QoReal n = sqrt(QoDot3(k, k));
    if (h < aEpsilon || magnitudes < aEpsilon || n == 0.0) {
        if (ret != tm) {
            for (int i = 0; i < 3; ++i) {
                memcpy(ret[i], tm[i], sizeof(QoVector4));
            }
            ret[3][3] = tm[3][3];
        }
        return;
    }
    k[0] /= n;
    k[1] /= n;
    k[2] /= n;
    const QoReal theta = n * h;
    const QoReal s = sin(theta), c = cos(theta), oc = 1.0 - c;
    // Row form of the turn by theta about k: v·K turns a world vector.
    QoReal K[4][4];
    K[0][0] = 1.0 - (k[1] * k[1] + k[2] * k[2]) * oc;
    K[0][1] = s * k[2] + k[0] * k[1] * oc;
    K[0][2] = k[0] * k[2] * oc - s * k[1];
    K[1][0] = k[0] * k[1] * oc - s * k[2];
    K[1][1] = 1.0 - (k[2] * k[2] + k[0] * k[0]) * oc;
    K[1][2] = s * k[0] + k[1] * k[2] * oc;
    K[2][0] = s * k[1] + k[0] * k[2] * oc;
    K[2][1] = k[1] * k[2] * oc - s * k[0];
    K[2][2] = 1.0 - (k[0] * k[0] + k[1] * k[1]) * oc;
    // Rows of R are the body axes in the world; turning each in the world frame is R·K,
    // the order QoMatrix4TMUpdateFromVelocities also applies.
    rotationProduct(ret, tm, K, false);
    setFourthColumn(ret);
}

// ---------------------------------------------------------------------------
// Printing

void QoMatrixFPrint(FILE* file, const QoReal* A, int n, int m, const char* format)
{
    const int width = snprintf(nullptr, 0, format, 0.0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            if (j > 0) {
                fputc(' ', file);
            }
            const QoReal x = A[i + j * n];
            if (x == 0.0) {
                fprintf(file, "%*d", width, 0);
            } else {
                fprintf(file, format, x);
            }
        }
        fputc('\n', file);
    }
}

void QoMatrixPrint(const QoReal* A, int n, int m, const char* format) { QoMatrixFPrint(stdout, A, n, m, format); }
