/*
 * Checks the vector, quaternion, matrix and integrator functions against results worked out
 * separately here. Points are row vectors, p·R + t: row i of a rotation is the image of axis i,
 * row 3 holds the translation, and in a product the left factor acts first. Quaternions store the
 * scalar part first. The helpers build reference transforms from an axis and an angle and compare
 * blocks entry by entry. A quaternion has no direct conversion here, so its matrix is obtained
 * from a velocity integrator run over a zero time step.
 */
#include "QoMath.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

const QoReal kPi = 3.14159265358979323846;

// Row form of the counter-clockwise turn by angle about the unit axis k (Rodrigues),
// built independently of the library: row i is the image of the unit vector e_i.
void rotationRows(QoReal (*m)[4], const QoReal* k, QoReal angle)
{
    const QoReal c = cos(angle), s = sin(angle);
    for (int i = 0; i < 3; ++i) {
        QoReal e[3] = {0, 0, 0};
        e[i] = 1.0;
        const QoReal kxe[3] = {k[1] * e[2] - k[2] * e[1], k[2] * e[0] - k[0] * e[2], k[0] * e[1] - k[1] * e[0]};
        // The dot product of k with the unit vector e_i is just component i.
        const QoReal kd = k[i];
        for (int j = 0; j < 3; ++j) {
            m[i][j] = e[j] * c + kxe[j] * s + k[j] * kd * (1.0 - c);
        }
    }
}

void makeTM(QoMatrix4 m, const QoReal* axis, QoReal angle, QoReal tx, QoReal ty, QoReal tz)
{
    // The size is taken from the type, because an array parameter is a pointer and sizeof m would
    // give the pointer's size. Clearing also supplies the fourth-column zeros that rotationRows
    // leaves out.
    memset(m, 0, sizeof(QoMatrix4));
    rotationRows(m, axis, angle);
    m[3][0] = tx;
    m[3][1] = ty;
    m[3][2] = tz;
    m[3][3] = 1.0;
}

// p·R + t
void transformPoint(QoReal* out, const QoReal* p, const QoMatrix4 m)
{
    for (int j = 0; j < 3; ++j) {
        out[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
    }
}

// Three rows compare the rotation, four add the translation; the fourth column is not looked at. A
// tolerance of 0.0 demands equal values.
void expectBlockNear(const QoReal (*a)[4], const QoReal (*b)[4], int rows, QoReal tol)
{
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(a[i][j], b[i][j], tol) << "entry " << i << "," << j;
        }
    }
}

// The rotation matrix of q, through the integrator with no motion.
void rotationOfQuaternion(QoMatrix4 m, const QoReal* q)
{
    QoMatrix4 any;
    memset(any, 0, sizeof any);
    const QoVector3 zero = {0, 0, 0};
    memset(m, 0, sizeof(QoMatrix4));
    // The starting matrix is all zeros, so the rotation can come from nothing but q, and zero
    // velocities over zero time add no motion.
    QoMatrix4TMUpdateFromVelocities(m, 0.0, 0.0, zero, zero, any, q);
    m[3][3] = 1.0;
}

// r must be a different matrix from a and b, since its entries are written while theirs are still
// being read.
void multiply3(QoMatrix3 r, const QoMatrix3 a, const QoMatrix3 b)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        }
    }
}

const QoReal kAxisX[3] = {1, 0, 0};
const QoReal kAxisZ[3] = {0, 0, 1};

} // namespace

TEST(QoMathFn, WrappersMatchTheMathLibrary)
{
    // Compared for exact equality: the wrappers must return the library's value itself, not an
    // approximation.
    EXPECT_EQ(QoCosFn(0.3), cos(0.3));
    EXPECT_EQ(QoSinFn(0.3), sin(0.3));
    EXPECT_EQ(QoAsinFn(0.3), asin(0.3));
    EXPECT_EQ(QoAcosFn(0.3), acos(0.3));
    EXPECT_EQ(QoTanFn(0.3), tan(0.3));
    EXPECT_EQ(QoAtanFn(0.3), atan(0.3));
    EXPECT_EQ(QoAtan2Fn(1.0, -2.0), atan2(1.0, -2.0));
    EXPECT_EQ(QoPowFn(2.0, 0.5), pow(2.0, 0.5));
    EXPECT_EQ(QoLogFn(3.0), log(3.0));
    EXPECT_EQ(QoExpFn(0.7), exp(0.7));
}

TEST(QoMath, AreaOfTriangleIsNeverNaN)
{
    const QoVector3 a = {3, 0, 0}, b = {0, 4, 0};
    // Half the length of the cross product: |(0, 0, 12)| / 2 = 6.
    EXPECT_DOUBLE_EQ(QoVector3AreaOfTriangle(a, b), 6.0);
    // Parallel edges: the radicand rounds around zero and must not turn into NaN.
    for (QoReal f : {3.0, 0.1, 7.3, 1e8}) {
        const QoVector3 p = {0.1, 0.2, 0.3}, q = {0.1 * f, 0.2 * f, 0.3 * f};
        const QoReal area = QoVector3AreaOfTriangle(p, q);
        EXPECT_FALSE(isnan(area)) << f;
        // A square root magnifies the rounding left under it, and that residue grows with the
        // length of q, so the tolerance scales with f.
        EXPECT_NEAR(area, 0.0, 1e-6 * f) << f;
    }
}

TEST(QoMath, QuaternionFromTransformGivesBackTheQuaternion)
{
    // Includes half turns (trace ≤ 0) about each axis, where the largest-diagonal branch runs.
    const QoReal s = sqrt(0.5);
    // With scalar part w the trace is 4w² − 1, so the three half turns, where w = 0, give −1. {s,
    // s, 0, 0} is a quarter turn about x.
    const QoReal cases[][4] = {{1, 0, 0, 0}, {0, 1, 0, 0},          {0, 0, 1, 0},           {0, 0, 0, 1},
                               {s, s, 0, 0}, {0.1, 0.7, -0.5, 0.3}, {0.2, -0.1, 0.4, -0.8}, {-0.3, 0.1, 0.9, 0.2}};
    for (const auto& c : cases) {
        QoReal q[4];
        const QoReal n = sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
        for (int i = 0; i < 4; ++i) {
            // Several cases are not of unit length, and the comparison needs unit quaternions.
            q[i] = c[i] / n;
        }
        QoMatrix4 m;
        rotationOfQuaternion(m, q);
        // A uniform scale of the block must not change the result.
        for (QoReal scale : {1.0, 2.5}) {
            QoMatrix4 scaled;
            memcpy(scaled, m, sizeof m);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    scaled[i][j] *= scale;
                }
            }
            QoVector4 r;
            QoQuaternionFromTM(r, scaled);
            // q and −q are the same rotation and either may come back; the sign of their dot
            // product lines the result up with q.
            const QoReal sign = r[0] * q[0] + r[1] * q[1] + r[2] * q[2] + r[3] * q[3] < 0 ? -1.0 : 1.0;
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(sign * r[i], q[i], 1e-12) << "component " << i << " scale " << scale;
            }
        }
    }
}

TEST(QoMath, QuaternionMatrixFollowsTheRowVectorConvention)
{
    // A quarter turn about z takes the x axis to y: row 0 of the matrix is (0, 1, 0).
    QoVector4 q = {1, 0, 0, 0};
    const QoVector3 w = {0, 0, kPi / 2};
    // Velocity times step is the turn, π/2 · 1.0, so q becomes (cos 45°, 0, 0, sin 45°).
    QoQuaternionFiniteRotation(q, w, 1.0);
    QoMatrix4 m, expected;
    rotationOfQuaternion(m, q);
    makeTM(expected, kAxisZ, kPi / 2, 0, 0, 0);
    expectBlockNear(m, expected, 3, 1e-12);
    // The sign tells the conventions apart: the column-vector form would have −1 here.
    EXPECT_NEAR(m[0][1], 1.0, 1e-12);
}

TEST(QoMath, FiniteRotationTurnsInTheWorldFrame)
{
    // A zero velocity leaves q as it is.
    QoVector4 q = {0.5, 0.5, -0.5, 0.5};
    const QoVector3 zero = {0, 0, 0};
    // A zero velocity has no axis, so dividing by its length would give NaN.
    QoQuaternionFiniteRotation(q, zero, 0.1);
    EXPECT_DOUBLE_EQ(q[0], 0.5);
    EXPECT_DOUBLE_EQ(q[1], 0.5);
    EXPECT_DOUBLE_EQ(q[2], -0.5);
    EXPECT_DOUBLE_EQ(q[3], 0.5);

    // Start turned about x by 90°; ω about world z turns the body axes about world z.
    QoMatrix4 start, turn, expected;
    makeTM(start, kAxisX, kPi / 2, 0, 0, 0);
    QoVector4 qs;
    QoQuaternionFromTM(qs, start);
    const QoVector3 w = {0, 0, 0.8};
    // The turn is 0.8 · 0.5 = 0.4 radians, the angle used for the reference below.
    QoQuaternionFiniteRotation(qs, w, 0.5);
    QoMatrix4 result;
    rotationOfQuaternion(result, qs);
    makeTM(turn, kAxisZ, 0.4, 0, 0, 0);
    // The start acts first and the turn second, about the fixed world axis. The opposite order
    // would turn about the body's own axis.
    QoMatrix4TMCompound(expected, start, turn);
    expectBlockNear(result, expected, 3, 1e-12);
}

TEST(QoMath, VelocityFromTwoOrientationsIsTheRotationVector)
{
    QoMatrix4 start;
    const QoReal axis[3] = {0, 0.6, 0.8};
    makeTM(start, axis, 1.1, 0, 0, 0);
    QoVector4 from;
    QoQuaternionFromTM(from, start);
    const QoVector3 w = {0.3, -0.2, 0.5};
    // Small, so that the chord between the two orientations is nearly the rotation vector itself.
    const QoReal h = 1e-4;
    QoVector4 to;
    memcpy(to, from, sizeof to);
    QoQuaternionFiniteRotation(to, w, h);
    QoVector3 forward, backward;
    QoQuaternionGetForwardVelocity(forward, from, to);
    QoQuaternionGetBackwardsVelocity(backward, from, to);
    for (int i = 0; i < 3; ++i) {
        // The functions return the turn over the step, not a rate; for x it is 0.3 · 1e-4 = 3e-5,
        // hence the division by h.
        EXPECT_NEAR(forward[i] / h, w[i], 1e-4) << i;
        EXPECT_NEAR(backward[i] / h, w[i], 1e-4) << i;
    }
}

TEST(QoMath, ForRotationTakesAToB)
{
    const QoReal r = 1.0 / sqrt(3.0);
    struct Case {
        QoReal a[3], b[3];
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {r, r, r}},    {{r, -r, r}, {0, 0, -1}}, {{1, 0, 0}, {-1, 0, 0}},
        {{0, 0, 1}, {0, 0, -1}}, {{r, r, r}, {-r, -r, -r}}, {{0, 1, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        QoVector4 q;
        QoQuaternionForRotation(q, c.a, c.b);
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-12);
        QoMatrix4 m;
        rotationOfQuaternion(m, q);
        QoReal image[3];
        transformPoint(image, c.a, m);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(image[i], c.b[i], 1e-12) << "a=(" << c.a[0] << "," << c.a[1] << "," << c.a[2] << ")";
        }
    }
    // Opposite directions: a half turn about an axis perpendicular to a.
    const QoVector3 a = {0, 0.6, 0.8}, b = {0, -0.6, -0.8};
    QoVector4 q;
    QoQuaternionForRotation(q, a, b);
    // Looser than the other checks: the cosine of the half angle is sqrt((1 + cos) / 2), so an
    // error of 1e-16 in the cosine can become 1e-8 near a half turn.
    EXPECT_NEAR(q[0], 0.0, 1e-7);
    EXPECT_NEAR(q[1] * a[0] + q[2] * a[1] + q[3] * a[2], 0.0, 1e-12);
    // Equal directions: the identity.
    QoQuaternionForRotation(q, a, a);
    EXPECT_NEAR(q[0], 1.0, 1e-12);
    EXPECT_NEAR(fabs(q[1]) + fabs(q[2]) + fabs(q[3]), 0.0, 1e-7);
}

TEST(QoMath, SlerpFollowsTheShorterArc)
{
    // q and −q are one rotation: every point of the path is `from`.
    const QoVector4 from = {0.5, 0.5, -0.5, 0.5};
    const QoVector4 negated = {-0.5, -0.5, 0.5, -0.5};
    for (QoReal t : {0.0, 0.25, 0.5, 1.0}) {
        QoVector4 q;
        // The dot product is −1. Blending without first flipping a sign would pass through the
        // zero quaternion at t = 0.5.
        QoQuaternionSlerp(q, from, negated, t);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(q[i], from[i], 1e-12) << t;
        }
    }
    // Halfway between the identity and a quarter turn about z is an eighth turn about z.
    const QoVector4 identity = {1, 0, 0, 0};
    // The components use half the rotation angle: π/4 for a quarter turn, and π/8 for the eighth
    // turn expected halfway.
    const QoVector4 quarter = {cos(kPi / 4), 0, 0, sin(kPi / 4)};
    QoVector4 q;
    QoQuaternionSlerp(q, identity, quarter, 0.5);
    EXPECT_NEAR(q[0], cos(kPi / 8), 1e-12);
    EXPECT_NEAR(q[3], sin(kPi / 8), 1e-12);
    // Close quaternions interpolate linearly.
    const QoVector4 near = {cos(0.01), sin(0.01), 0, 0};
    QoQuaternionSlerp(q, identity, near, 0.3);
    // The plain weighted sum, 0.7 · 1 + 0.3 · cos(0.01). It is not scaled back to unit length, and
    // doing so would move it by about 1e-5, far beyond this comparison.
    EXPECT_DOUBLE_EQ(q[0], 0.7 + 0.3 * cos(0.01));
    EXPECT_DOUBLE_EQ(q[1], 0.3 * sin(0.01));
}

TEST(QoMath, Matrix3Inverses)
{
    // The determinants are 8 and 16.25 for the invertible pair. In the singular pair row 1 is
    // twice row 0, so both are exactly 0.
    const QoMatrix3 general = {{2, 1, 0}, {-1, 3, 2}, {0.5, 0, 1}};
    const QoMatrix3 symmetric = {{4, 1, 0.5}, {1, 3, -1}, {0.5, -1, 2}};
    const QoMatrix3 singular = {{1, 2, 3}, {2, 4, 6}, {1, 0, 1}};
    const QoMatrix3 singularSymmetric = {{1, 2, 3}, {2, 4, 6}, {3, 6, 9}};

    // Multiplies the original by the inverse and expects the identity. The original must be passed
    // separately because the functions invert in place.
    auto expectInverse = [](const QoMatrix3 a, const QoReal(*inv)[3]) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                QoReal p = 0;
                for (int k = 0; k < 3; ++k) {
                    p += a[i][k] * inv[k][j];
                }
                EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
            }
        }
    };

    auto expectRefused = [](QoBool (*invert)(QoMatrix3), const QoMatrix3 a) {
        QoMatrix3 m;
        memcpy(m, a, sizeof m);
        EXPECT_EQ(invert(m), 0);
        // The byte comparison also catches a matrix that was partly overwritten before the
        // refusal.
        EXPECT_EQ(memcmp(m, a, sizeof m), 0);
    };

    QoMatrix3 m;
    memcpy(m, general, sizeof m);
    EXPECT_EQ(QoMatrix3Invert(m), 1);
    expectInverse(general, m);
    // Not symmetric: refused although invertible.
    expectRefused(QoMatrix3SymmetricInvert, general);

    memcpy(m, symmetric, sizeof m);
    EXPECT_EQ(QoMatrix3SymmetricInvert(m), 1);
    expectInverse(symmetric, m);

    QoVector4 rows[3];
    // Writes each row of the inverse into a four-component vector; the copy below takes the first
    // three components.
    QoMatrix3InvertTo3x4(symmetric, rows[0], rows[1], rows[2]);
    QoMatrix3 fromRows;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            fromRows[i][j] = rows[i][j];
        }
    }
    expectInverse(symmetric, fromRows);

    // Singular matrices are refused and left as they were.
    expectRefused(QoMatrix3Invert, singular);
    expectRefused(QoMatrix3SymmetricInvert, singularSymmetric);
}

TEST(QoMath, SwapColumnsAndTrace)
{
    QoMatrix3 m = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    EXPECT_DOUBLE_EQ(QoMatrix3Trace(m), 15.0);
    // Row 0 becomes (3, 2, 1) and the middle column stays in place.
    QoMatrix3SwapColumns(m, 0, 2);
    EXPECT_DOUBLE_EQ(m[0][0], 3.0);
    EXPECT_DOUBLE_EQ(m[1][2], 4.0);
    EXPECT_DOUBLE_EQ(m[2][1], 8.0);
}

TEST(QoMath, EulerMatrixIsTheProductOfTheAxisRotations)
{
    const QoReal x = 0.3, y = -0.7, z = 1.2;
    QoMatrix3 X, Y, Z, XY, product, m;
    QoMatrix3MakeRotationX(X, x);
    QoMatrix3MakeRotationY(Y, y);
    QoMatrix3MakeRotationZ(Z, z);
    multiply3(XY, X, Y);
    // X·Y·Z on row vectors turns about x first, then y, then z.
    multiply3(product, XY, Z);
    QoMatrix3FromEulerAngles(m, x, y, z);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(m[i][j], product[i][j], 1e-15) << i << "," << j;
        }
    }
    EXPECT_EQ(QoMatrix3IsValidOrientationMatrix(m, 1e-12), 1);

    // The 4 by 4 form writes the same block and leaves the rest alone.
    QoMatrix4 t;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // A marker value that shows a write outside the 3 by 3 block.
            t[i][j] = 42.0;
        }
    }
    QoMatrix4TMSetRotationFromEulerAngles(t, x, y, z);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Exact equality, so both forms must compute their entries in the same way.
            EXPECT_EQ(t[i][j], m[i][j]);
        }
        EXPECT_EQ(t[i][3], 42.0);
        EXPECT_EQ(t[3][i], 42.0);
    }
}

TEST(QoMath, EulerAnglesRoundTrip)
{
    // y stays inside ±π/2 (about 1.571) and x and z inside ±π. Beyond these limits the same
    // rotation reads back as a different set of angles.
    struct Case {
        QoReal x, y, z;
    } cases[] = {{0.3, -0.7, 1.2}, {-2.5, 1.4, 0.1}, {3.0, -1.5, -3.0}, {0, 0, 0}, {1.0, 0.2, -0.4}};
    for (const Case& c : cases) {
        QoMatrix3 m;
        QoMatrix3FromEulerAngles(m, c.x, c.y, c.z);
        QoVector3 e;
        QoMatrix3GetEulerAngles(m, e);
        EXPECT_NEAR(e[0], c.x, 1e-10);
        EXPECT_NEAR(e[1], c.y, 1e-10);
        EXPECT_NEAR(e[2], c.z, 1e-10);
        QoMatrix4 t;
        QoMatrix4TMSetRotationFromEulerAngles(t, c.x, c.y, c.z);
        QoVector3 e4;
        QoMatrix4TMGetEulerAngles(t, e4);
        EXPECT_EQ(e4[0], e[0]);
        EXPECT_EQ(e4[1], e[1]);
        EXPECT_EQ(e4[2], e[2]);
    }
    // Gimbal lock: x reads back as 0 and the same rotation is rebuilt from the angles.
    for (QoReal y : {kPi / 2, -kPi / 2}) {
        QoMatrix3 m, back;
        // At y = ±90° the x and z turns share one line, so just their combination can be
        // recovered. With x set to 0, z becomes 0.9 − 0.4 = 0.5 at +90° and 0.9 + 0.4 = 1.3 at
        // −90°, which is why z is not compared with 0.9.
        QoMatrix3FromEulerAngles(m, 0.4, y, 0.9);
        QoVector3 e;
        QoMatrix3GetEulerAngles(m, e);
        EXPECT_EQ(e[0], 0.0);
        // The arcsine is steep near ±1, where an error of 1e-16 in the sine can become 1e-8 in the
        // angle.
        EXPECT_NEAR(e[1], y, 1e-7);
        QoMatrix3FromEulerAngles(back, e[0], e[1], e[2]);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(back[i][j], m[i][j], 1e-12) << y;
            }
        }
    }
}

TEST(QoMath, EulerAnglesOfARoundingOvershootAreFinite)
{
    // m02 = −sin y a hair beyond −1: asin must not see it.
    QoMatrix3 m = {{0, 0, -1.0 - 4e-16}, {0, 1, 0}, {1, 0, 0}};
    QoVector3 e;
    QoMatrix3GetEulerAngles(m, e);
    EXPECT_NEAR(e[1], kPi / 2, 1e-7);
    // The opposite sign in the same entry gives −90°, checking the other end of the range.
    QoMatrix4 t = {{0, 0, 1.0 + 4e-16, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1}};
    QoMatrix4TMGetEulerAngles(t, e);
    EXPECT_NEAR(e[1], -kPi / 2, 1e-7);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(isnan(e[i]));
    }
}

TEST(QoMath, IdentityAndTransformTests)
{
    QoMatrix4 id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    EXPECT_EQ(QoMatrix4IsIdentity(id, 1e-9), 1);
    QoMatrix3 m3 = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_EQ(QoMatrix3IsIdentity(m3, 1e-9), 1);
    // Lies between the two tolerances used next, so the same matrix fails one and passes the
    // other.
    m3[1][2] = 1e-6;
    EXPECT_EQ(QoMatrix3IsIdentity(m3, 1e-9), 0);
    EXPECT_EQ(QoMatrix3IsIdentity(m3, 1e-5), 1);
    // A diagonal entry near zero passes only with a tolerance above 1.
    QoMatrix3 d = {{1, 0, 0}, {0, 1e-12, 0}, {0, 0, 1}};
    EXPECT_EQ(QoMatrix3IsIdentity(d, 0.5), 0);
    EXPECT_EQ(QoMatrix3IsIdentity(d, 1.5), 1);

    QoMatrix4 tm;
    const QoReal axis[3] = {0.48, 0.6, 0.64};
    makeTM(tm, axis, 0.9, 1, 2, 3);
    EXPECT_EQ(QoMatrix4IsTM(tm, 1e-7), 1);
    EXPECT_EQ(QoMatrix4IsIdentity(tm, 1e-7), 0);
    // A fourth-column entry at the tolerance is rejected, although the rotation is valid.
    tm[1][3] = 1e-7;
    EXPECT_EQ(QoMatrix4IsTM(tm, 1e-7), 0);
    tm[1][3] = 0;
    tm[3][3] = 1.01;
    EXPECT_EQ(QoMatrix4IsTM(tm, 1e-3), 0);
    // Restored so that the two copies below start from a valid transform and differ from it in one
    // way each.
    tm[3][3] = 1;
    // A scaled or reflected block is not a rotation.
    QoMatrix4 scaled;
    memcpy(scaled, tm, sizeof tm);
    for (int j = 0; j < 3; ++j) {
        // The rows stay perpendicular, so their length, 1.01 instead of 1, is what gives it away.
        scaled[0][j] *= 1.01;
    }
    EXPECT_EQ(QoMatrix4IsTM(scaled, 1e-3), 0);
    QoMatrix4 reflected;
    memcpy(reflected, tm, sizeof tm);
    for (int j = 0; j < 3; ++j) {
        // Lengths and right angles survive the negation; the determinant of −1 is what marks a
        // reflection.
        reflected[2][j] = -reflected[2][j];
    }
    EXPECT_EQ(QoMatrix4IsTM(reflected, 1e-3), 0);
}

TEST(QoMath, CompoundAppliesTheFirstThenTheSecond)
{
    QoMatrix4 B, C, A;
    const QoReal axisB[3] = {0, 0.6, 0.8}, axisC[3] = {0.8, 0, -0.6};
    makeTM(B, axisB, 0.7, 1, -2, 0.5);
    makeTM(C, axisC, -1.3, -3, 0.25, 2);
    QoMatrix4TMCompound(A, B, C);
    // An asymmetric point, carried through B and then C on one path and through A on the other.
    const QoReal p[3] = {0.3, -1.1, 2.0};
    QoReal viaB[3], viaBC[3], viaA[3];
    transformPoint(viaB, p, B);
    transformPoint(viaBC, viaB, C);
    transformPoint(viaA, p, A);
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(viaA[j], viaBC[j], 1e-12);
    }
    EXPECT_EQ(QoMatrix4IsTM(A, 1e-9), 1);

    // Undoing C gives back B; the rotation-only forms agree with the full ones.
    QoMatrix4 back, rotOnly;
    QoMatrix4TMCompoundInverseSecond(back, A, C);
    expectBlockNear(back, B, 4, 1e-12);
    QoMatrix4TMCompoundRotation(rotOnly, B, C);
    // Zero tolerance: the rotation-only product must be the same arithmetic as the full one.
    expectBlockNear(rotOnly, A, 3, 0.0);
    QoMatrix4TMCompoundRotationInverseSecond(rotOnly, A, C);
    expectBlockNear(rotOnly, B, 3, 1e-12);

    // The output may be one of the inputs.
    QoMatrix4 inPlace;
    memcpy(inPlace, B, sizeof B);
    // Writing the result straight into a shared matrix would spoil entries still needed, so the
    // function has to finish reading its inputs first.
    QoMatrix4TMCompound(inPlace, inPlace, C);
    expectBlockNear(inPlace, A, 4, 0.0);
    QoMatrix4TMCompoundInverseSecond(inPlace, inPlace, C);
    expectBlockNear(inPlace, B, 4, 1e-12);
}

TEST(QoMath, InvertUndoesTheTransform)
{
    QoMatrix4 tm, inv, product;
    const QoReal axis[3] = {0.48, 0.6, 0.64};
    makeTM(tm, axis, 2.2, 4, -1, 0.5);
    memcpy(inv, tm, sizeof tm);
    // Inverts in place, so tm is kept for the product below. For a rotation R and translation t
    // the inverse is Rᵀ with translation −t·Rᵀ.
    QoMatrix4TMInvert(inv);
    QoMatrix4TMCompound(product, tm, inv);
    EXPECT_EQ(QoMatrix4IsIdentity(product, 1e-12), 1);
    const QoReal p[3] = {1, 2, 3};
    QoReal q[3], r[3];
    transformPoint(q, p, tm);
    transformPoint(r, q, inv);
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(r[j], p[j], 1e-12);
    }
}

TEST(QoMath, LUDecomposeReproducesThePivotedMatrix)
{
    const QoMatrix3 cases[] = {
        {{4, 3, 2}, {2, 1, 3}, {3, 2, 1}},
        {{0, 1, 2}, {3, 4, 5}, {6, 7, 9}}, // zero first pivot: row 0 taken from row 1
        {{0, 1, 2}, {0, 4, 5}, {6, 7, 9}}, // zero first pivot in two rows: row 2 comes up
        {{1, 2, 3}, {2, 4, 1}, {5, 1, 2}}, // singular leading 2 by 2 block: rows 1 and 2 swapped
    };
    for (const auto& a : cases) {
        QoMatrix3 L, U;
        QoVector3 scale;
        int swapped = -1;
        QoMatrix3LUDecompose(L, U, a, &swapped, scale);
        QoMatrix3 p;
        memcpy(p, a, sizeof p);
        // The remainder by 3 names the row exchanged with row 0, 0 meaning none, and a value of 3
        // or more adds an exchange of rows 1 and 2. The order matters: 5 would mean rows 0 and 2
        // first, then rows 1 and 2.
        if (swapped % 3 == 1) {
            QoVector3Swap(p[0], p[1]);
        } else if (swapped % 3 == 2) {
            QoVector3Swap(p[0], p[2]);
        }
        if (swapped >= 3) {
            QoVector3Swap(p[1], p[2]);
        }
        for (int i = 0; i < 3; ++i) {
            // L has a unit diagonal and zeros above it, U has zeros below its diagonal; these
            // entries must be exact, not merely small.
            EXPECT_EQ(L[i][i], 1.0);
            for (int j = 0; j < 3; ++j) {
                if (j > i) {
                    EXPECT_EQ(L[i][j], 0.0);
                }
                if (j < i) {
                    EXPECT_EQ(U[i][j], 0.0);
                }
                const QoReal lu = L[i][0] * U[0][j] + L[i][1] * U[1][j] + L[i][2] * U[2][j];
                EXPECT_NEAR(lu, p[i][j], 1e-12) << "swapped " << swapped << " entry " << i << "," << j;
            }
        }
    }
    QoMatrix3 L, U;
    QoVector3 scale;
    int swapped = -1;
    QoMatrix3LUDecompose(L, U, cases[1], &swapped, scale);
    // Row 1 is taken for its 3 although row 2 has the larger 6: the first non-zero pivot wins, not
    // the largest.
    EXPECT_EQ(swapped, 1);
    QoMatrix3LUDecompose(L, U, cases[2], &swapped, scale);
    EXPECT_EQ(swapped, 2);
    QoMatrix3LUDecompose(L, U, cases[3], &swapped, scale);
    EXPECT_EQ(swapped, 3);
}

TEST(QoMath, UpdateFromVelocitiesMovesAndTurns)
{
    QoMatrix4 start;
    makeTM(start, kAxisX, kPi / 2, 1, 2, 3);
    const QoVector3 v = {0.5, -1, 2}, w = {0, 0, 1};
    const QoReal h = 0.1;
    QoMatrix4 out;
    // With a null quaternion the starting rotation is taken from the start matrix.
    QoMatrix4TMUpdateFromVelocities(out, 0.0, h, v, w, start, nullptr);
    QoMatrix4 turn, expected;
    makeTM(turn, kAxisZ, h, 0, 0, 0);
    QoMatrix4TMCompound(expected, start, turn);
    expectBlockNear(out, expected, 3, 1e-12);
    // Each coordinate moves by velocity times step: 1 + 0.05, 2 − 0.1 and 3 + 0.2.
    EXPECT_NEAR(out[3][0], 1.05, 1e-15);
    EXPECT_NEAR(out[3][1], 1.9, 1e-15);
    EXPECT_NEAR(out[3][2], 3.2, 1e-15);

    // About the centre of mass: the body point −c moves with v, and the turn is the same.
    const QoVector3 c = {0.2, -0.4, 1.5};
    // c runs from the centre of mass to the body's origin, so in body coordinates the centre lies
    // at −c.
    const QoReal minusC[3] = {-c[0], -c[1], -c[2]};
    QoReal comBefore[3], comAfter[3];
    transformPoint(comBefore, minusC, start);
    QoMatrix4 aroundCOM;
    QoMatrix4TMUpdateFromVelocitiesAroundCOM(aroundCOM, 0.0, h, v, w, start, nullptr, c);
    transformPoint(comAfter, minusC, aroundCOM);
    expectBlockNear(aroundCOM, expected, 3, 1e-12);
    // The origin itself also swings around the centre, so it is the centre whose path is compared.
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(comAfter[j], comBefore[j] + v[j] * h, 1e-12);
    }

    // Constant linear acceleration: the centre travels v·h + a·h²/2; the result may overwrite the input.
    const QoVector3 acc = {0, 0, -9.8};
    QoMatrix4 inPlace;
    memcpy(inPlace, start, sizeof start);
    QoMatrix4TMUpdateFromVelocitiesAndLinearAccelAroundCOM(inPlace, 0.0, h, v, acc, w, inPlace, nullptr, c);
    transformPoint(comAfter, minusC, inPlace);
    for (int j = 0; j < 3; ++j) {
        // For z the centre moves 2 · 0.1 − 0.5 · 9.8 · 0.01 = 0.151.
        EXPECT_NEAR(comAfter[j], comBefore[j] + v[j] * h + 0.5 * acc[j] * h * h, 1e-12);
    }
    expectBlockNear(inPlace, expected, 3, 1e-12);
}

TEST(QoMath, AccelerIntegratorTurnsInTheWorldFrame)
{
    // A body turned 90° about x, spinning about world z: with zero angular acceleration the
    // integrator agrees with the velocity-only one.
    QoMatrix4 start;
    makeTM(start, kAxisX, kPi / 2, 1, 2, 3);
    const QoVector3 v = {1, 0, 0}, zero = {0, 0, 0}, w = {0, 0, 1};
    const QoReal h = 0.3;
    QoMatrix4 withAlpha, velocityOnly;
    QoMatrix4TMUpdateFromVelocitiesAndAcceler(withAlpha, 1e-12, h, v, zero, w, zero, start);
    QoMatrix4TMUpdateFromVelocities(velocityOnly, 1e-12, h, v, w, start, nullptr);
    expectBlockNear(withAlpha, velocityOnly, 4, 1e-12);
    EXPECT_EQ(QoMatrix4IsTM(withAlpha, 1e-12), 1);

    // With α the turn is about the unit axis of ω + α·h by the angle |ω + α·h|·h.
    const QoVector3 alpha = {2, -1, 0.5}, a = {0, 0, -9.8};
    QoMatrix4 out;
    QoMatrix4TMUpdateFromVelocitiesAndAcceler(out, 1e-12, h, v, a, w, alpha, start);
    // The angular velocity at the end of the step, (0.6, −0.3, 1.15), serves for the whole step,
    // so the velocity-only integrator can supply the reference.
    const QoVector3 endVelocity = {w[0] + alpha[0] * h, w[1] + alpha[1] * h, w[2] + alpha[2] * h};
    QoMatrix4TMUpdateFromVelocities(velocityOnly, 1e-12, h, v, endVelocity, start, nullptr);
    // Rotation rows alone are compared, because the linear acceleration also shifts the
    // translation.
    expectBlockNear(out, velocityOnly, 3, 1e-12);
    EXPECT_EQ(QoMatrix4IsTM(out, 1e-12), 1);
    // 3 − 0.5 · 9.8 · 0.09 = 2.559.
    EXPECT_NEAR(out[3][2], 3 - 0.5 * 9.8 * h * h, 1e-12);

    // Below the epsilon the rotation and fourth column are copied; ω + α·h = 0 turns nothing.
    QoMatrix4 still;
    // The turn is 1 · 1e-4, below the epsilon of 1e-3. The position still moves by v·h, so the
    // translation row is left out of the comparison.
    QoMatrix4TMUpdateFromVelocitiesAndAcceler(still, 1e-3, 1e-4, v, zero, w, zero, start);
    expectBlockNear(still, start, 3, 0.0);
    // Chosen so that 1 + (−1/h)·h cancels, leaving no axis to turn about.
    const QoVector3 cancel = {0, 0, -1.0 / h};
    QoMatrix4TMUpdateFromVelocitiesAndAcceler(still, 1e-12, h, v, zero, w, cancel, start);
    expectBlockNear(still, start, 3, 0.0);
    EXPECT_EQ(still[3][3], 1.0);
}

TEST(QoMath, PrintAlignsZeros)
{
    // Column-major 2 by 2: (1.5, 0; 0, −2).
    const QoReal A[4] = {1.5, 0, 0, -2};
    char buffer[256] = {0};
    FILE* f = fmemopen(buffer, sizeof buffer, "w");
    ASSERT_NE(f, nullptr);
    QoMatrixFPrint(f, A, 2, 2, "%6.2f");
    // Closing flushes the stream into the buffer, so it must come before the comparison.
    fclose(f);
    // Zeros print as a bare 0 padded to the width of 6 from the format, and one space separates
    // the columns.
    EXPECT_STREQ(buffer, "  1.50      0\n     0  -2.00\n");
}
