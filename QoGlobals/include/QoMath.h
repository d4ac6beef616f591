#ifndef QO_MATH_H
#define QO_MATH_H

#include "QoExport.h"
QO_API_BEGIN

/// Vector, quaternion and transform math of the base library.
///
/// Every function works on caller-owned arrays, allocates nothing, keeps no
/// state and reports nothing; the ones that can fail return a QoBool.
///
/// Conventions:
/// - A quaternion is four reals in the order w, x, y, z (scalar first).
/// - A transform ("TM") is a QoMatrix4 whose rows 0 to 2 are the images of the
///   local x, y and z axes and whose row 3 is the translation; its fourth column
///   is (0, 0, 0, 1). A point p, as a row vector, maps to p·R + t, so the
///   product B·C applies B first, then C.

#include <stdio.h>

#include "QoMathFn.h"
#include "QoTypes.h"

// ---------------------------------------------------------------------------
// Vectors

/// Area of the triangle spanned by the edge vectors a and b: 0.5·sqrt(|a|²·|b|² − (a·b)²);
/// never NaN (a rounding-negative radicand counts as 0).
QoReal QoVector3AreaOfTriangle(const QoVector3 a, const QoVector3 b);
/// Exchanges the contents of a and b.
void QoVector3Swap(QoVector3 a, QoVector3 b);

// ---------------------------------------------------------------------------
// Quaternions (w, x, y, z)

/// Fills the 3 by 4 matrix E with rows (−x, w, −z, y), (−y, z, w, −x), (−z, −y, x, w),
/// so that 2·E(q)·dq is the world angular displacement of the change dq.
void QoQuaternionGetEMatrix(QoReal E[3][4], const QoVector4 q);
/// w = 2·E(from)·(to − from): the rotation vector of the step, not divided by a time.
void QoQuaternionGetForwardVelocity(QoVector3 w, const QoVector4 from, const QoVector4 to);
/// w = 2·E(to)·(to − from): the rotation vector of the step, not divided by a time.
void QoQuaternionGetBackwardsVelocity(QoVector3 w, const QoVector4 from, const QoVector4 to);
/// Quaternion of the rotation block of tm; a uniform scale in the block is removed.
void QoQuaternionFromTM(QoVector4 q, const QoMatrix4 tm);
/// Advances q in place by the world angular velocity w over the time h (q ← p ⊗ q); not renormalised.
void QoQuaternionFiniteRotation(QoVector4 q, const QoVector3 w, QoReal h);
/// The shortest rotation taking the unit direction a to the unit direction b.
void QoQuaternionForRotation(QoVector4 q, const QoVector3 a, const QoVector3 b);
/// Spherical interpolation from `from` (howFar 0) to `to` (howFar 1) along the shorter arc;
/// linear when the two are closer than 1 − 0.05 in dot product; not renormalised.
void QoQuaternionSlerp(QoVector4 q, const QoVector4 from, const QoVector4 to, QoReal howFar);

// ---------------------------------------------------------------------------
// 3 by 3 matrices

/// Inverts a in place when it is exactly symmetric and its determinant is not exactly 0;
/// returns 0 and leaves a unchanged otherwise.
QoBool QoMatrix3SymmetricInvert(QoMatrix3 a);
/// General inverse in place by cofactors; returns 0 and leaves a unchanged when the
/// determinant is exactly 0.
QoBool QoMatrix3Invert(QoMatrix3 a);
/// Inverse of the symmetric matrix a, written as three rows of three reals. Reads the
/// diagonal, the lower triangle and a[1][2]; no test of the determinant (a singular
/// matrix yields infinities).
void QoMatrix3InvertTo3x4(const QoMatrix3 a, QoReal* inv1, QoReal* inv2, QoReal* inv3);
/// Exchanges two columns of a.
void QoMatrix3SwapColumns(QoMatrix3 a, int col1, int col2);
/// m00 + m11 + m22.
QoReal QoMatrix3Trace(const QoMatrix3 m);
/// Rotation about x by a: rows (1, 0, 0), (0, c, −s), (0, s, c).
void QoMatrix3MakeRotationX(QoMatrix3 m, QoReal a);
/// Rotation about y by a: rows (c, 0, −s), (0, 1, 0), (s, 0, c).
void QoMatrix3MakeRotationY(QoMatrix3 m, QoReal a);
/// Rotation about z by a: rows (c, −s, 0), (s, c, 0), (0, 0, 1).
void QoMatrix3MakeRotationZ(QoMatrix3 m, QoReal a);
/// m = X(xangle)·Y(yangle)·Z(zangle) with the three matrices above.
void QoMatrix3FromEulerAngles(QoMatrix3 m, QoReal xangle, QoReal yangle, QoReal zangle);
/// The matrix of QoMatrix3FromEulerAngles into the upper-left 3 by 3 block of m;
/// the fourth row and column are not touched.
void QoMatrix4TMSetRotationFromEulerAngles(QoMatrix4 m, QoReal xangle, QoReal yangle, QoReal zangle);
/// The angles (x, y, z) of QoMatrix3FromEulerAngles back from rot; at the gimbal lock
/// (|cos y| ≤ 0.005) x is 0 and z carries the remaining rotation.
void QoMatrix3GetEulerAngles(const QoMatrix3 rot, QoVector3 euler);
/// The same as QoMatrix3GetEulerAngles on the rotation block of mat.
void QoMatrix4TMGetEulerAngles(const QoMatrix4 mat, QoVector3 euler);
/// 1 when every element x of a with expected value e (1 on the diagonal) has an error below
/// the tolerance: |e| when |x| < tolerance, |(e − x)/x| otherwise.
QoBool QoMatrix3IsIdentity(const QoMatrix3 a, QoReal tolerance);
/// The same test over the 4 by 4 matrix a.
QoBool QoMatrix4IsIdentity(const QoMatrix4 a, QoReal tolerance);
/// 1 when rot·rotᵀ passes QoMatrix3IsIdentity and |det(rot) − 1| < tolerance.
QoBool QoMatrix3IsValidOrientationMatrix(const QoMatrix3 rot, QoReal tolerance);
/// LU factorisation of a with row pivoting (Doolittle, unit diagonal in L). SwappedRow
/// receives the pivoting code (0 none; 1 or 2: row 0 was exchanged with that row; plus 3
/// when rows 1 and 2 were exchanged afterwards); scale receives the reciprocals of the
/// rows' largest magnitudes (0 for a zero row).
void QoMatrix3LUDecompose(QoMatrix3 L, QoMatrix3 U, const QoMatrix3 a, int* SwappedRow, QoVector3 scale);

// ---------------------------------------------------------------------------
// 4 by 4 transforms

/// 1 when tm is a rigid transform within the tolerance: corner element 1 (|m33| < tolerance
/// when the tolerance exceeds 1), m03, m13, m23 below the tolerance, and a valid rotation block.
QoBool QoMatrix4IsTM(const QoMatrix4 tm, QoReal tolerance);
/// Inverts a rigid transform in place: R ← Rᵀ, t ← −t·Rᵀ. The fourth column is not touched.
void QoMatrix4TMInvert(QoMatrix4 tm);
/// A = B·C (B first, then C): R_A = R_B·R_C, t_A = t_B·R_C + t_C, fourth column (0, 0, 0, 1).
/// A may be the same array as B or C (this holds for all four compound functions).
void QoMatrix4TMCompound(QoMatrix4 A, const QoMatrix4 B, const QoMatrix4 C);
/// R_A = R_B·R_C and fourth column (0, 0, 0, 1); the translation of A is not written.
void QoMatrix4TMCompoundRotation(QoMatrix4 A, const QoMatrix4 B, const QoMatrix4 C);
/// A = B·C⁻¹: R_A = R_B·R_Cᵀ, t_A = (t_B − t_C)·R_Cᵀ; the fourth column of A is not written.
void QoMatrix4TMCompoundInverseSecond(QoMatrix4 A, const QoMatrix4 B, const QoMatrix4 C);
/// R_A = R_B·R_Cᵀ and fourth column (0, 0, 0, 1); the translation of A is not written.
void QoMatrix4TMCompoundRotationInverseSecond(QoMatrix4 A, const QoMatrix4 B, const QoMatrix4 C);

/// Integrates aTransform over aTimeStep into aTransformReturn: the rotation is turned by
/// the world angular velocity (starting from quat when not null, else from the transform's
/// own rotation) and the translation moves by aVelocity·aTimeStep. The fourth column of the
/// result is not written; aEpsilon is not used. aTransformReturn may be aTransform.
void QoMatrix4TMUpdateFromVelocities(QoMatrix4 aTransformReturn, QoReal aEpsilon, QoReal aTimeStep,
                                     const QoVector3 aVelocity, const QoVector3 aAngularVelocity,
                                     const QoMatrix4 aTransform, const QoReal* quat);
/// As QoMatrix4TMUpdateFromVelocities, but the body turns about its point −aCOMinBody, which
/// moves with aVelocity: t = t_old + v·h − c·R_old + c·R_new.
void QoMatrix4TMUpdateFromVelocitiesAroundCOM(QoMatrix4 aTransformReturn, QoReal aEpsilon, QoReal aTimeStep,
                                              const QoVector3 aVelocity, const QoVector3 aAngularVelocity,
                                              const QoMatrix4 aInTransform, const QoReal* aQuat,
                                              const QoVector3 aCOMinBody);
/// As QoMatrix4TMUpdateFromVelocitiesAroundCOM with the velocity aVelocity + 0.5·aTimeStep·aAccel.
void QoMatrix4TMUpdateFromVelocitiesAndLinearAccelAroundCOM(QoMatrix4 aTransformReturn, QoReal aEpsilon,
                                                            QoReal aTimeStep, const QoVector3 aVelocity,
                                                            const QoVector3 aAccel, const QoVector3 aAngularVelocity,
                                                            const QoMatrix4 aInTransform, const QoReal* aQuat,
                                                            const QoVector3 aCOMinBody);
/// Integrates tm over h under constant linear acceleration a and angular acceleration alpha:
/// translation t + v·h + 0.5·a·h²; the rotation turns in the world frame about the unit axis
/// (w + alpha·h)/|w + alpha·h| by the angle |w + alpha·h|·h. When h or |w| + |alpha|·h is below
/// aEpsilon the rotation block and fourth column are copied from tm. ret may be tm.
void QoMatrix4TMUpdateFromVelocitiesAndAcceler(QoMatrix4 ret, QoReal aEpsilon, QoReal h, const QoVector3 v,
                                               const QoVector3 a, const QoVector3 w, const QoVector3 alpha,
                                               const QoMatrix4 tm);

// ---------------------------------------------------------------------------
// Printing

/// Prints the n by m matrix A, stored column by column (element (i, j) at A[i + j·n]), one
/// row per line with entries separated by one blank. Entries exactly 0.0 are printed as "0"
/// right-aligned in the width that format gives the value zero; the others with format.
void QoMatrixFPrint(FILE* file, const QoReal* A, int n, int m, const char* format);
/// QoMatrixFPrint to standard output.
void QoMatrixPrint(const QoReal* A, int n, int m, const char* format);

QO_API_END

#endif
