#include "Bk/BkInertiaTensor.h"

#include <math.h>
#include <string.h>

namespace Bk {

// The 3 by 3 identity.
static const double I33[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// The 24 rotations of a cube. Each name has one part per frame row: p or m (plus or minus)
// and the axis that row takes. 0 to 11 are the even permutations of the axes, 12 to 23 the
// odd ones, each with the sign patterns that keep the determinant +1.
// clang-format off
#define BK_C24_ROTATIONS(X)                                                                                          \
    X(pX_pY_pZ) X(pX_mY_mZ) X(mX_pY_mZ) X(mX_mY_pZ) X(pZ_pX_pY) X(mZ_pX_mY) X(mZ_mX_pY) X(pZ_mX_mY) X(pY_pZ_pX)      \
    X(mY_mZ_pX) X(pY_mZ_mX) X(mY_pZ_mX) X(mX_mZ_mY) X(mX_pZ_pY) X(pX_pZ_mY) X(pX_mZ_pY) X(mY_mX_mZ) X(pY_mX_pZ)      \
    X(mY_pX_pZ) X(pY_pX_mZ) X(mZ_mY_mX) X(pZ_pY_mX) X(pZ_mY_pX) X(mZ_pY_pX)
// clang-format on
#define BK_C24_ENUMERATOR(name) name,
#define BK_C24_NAME(name) #name,
enum C24 { BK_C24_ROTATIONS(BK_C24_ENUMERATOR) kC24Count };
static const char* const kC24Names[kC24Count] = {BK_C24_ROTATIONS(BK_C24_NAME)};
#undef BK_C24_NAME
#undef BK_C24_ENUMERATOR
#undef BK_C24_ROTATIONS

// The axis (0, 1, 2) that part j of rotation k takes, and its sign.
static int c24Axis(C24 k, int j) { return kC24Names[k][3 * j + 1] - 'X'; }
static double c24Sign(C24 k, int j) { return kC24Names[k][3 * j] == 'p' ? 1.0 : -1.0; }

static const double kSmall = 2.8e-17;

// The largest of the three values.
static double max3(double a, double b, double c) { return fmax(a, fmax(b, c)); }

// Equality within tol, relative when both values are larger than tol, else absolute.
static bool equalWithin(double a, double b, double tol)
{
    const double d = fabs(a - b);
    return fabs(a) > tol && fabs(b) > tol ? d / fabs(a) <= tol && d / fabs(b) <= tol : d <= tol;
}

// The determinant of a symmetric matrix from its upper triangle.
static double symmetricDeterminant(const double b[3][3])
{
    return b[0][0] * b[1][1] * b[2][2] + 2.0 * b[0][1] * b[0][2] * b[1][2] - b[0][0] * b[1][2] * b[1][2] -
           b[1][1] * b[0][2] * b[0][2] - b[2][2] * b[0][1] * b[0][1];
}

// The sum of the principal 2 by 2 minors of a symmetric matrix from its upper triangle.
static double symmetricMinorSum(const double b[3][3])
{
    return b[0][0] * b[1][1] - b[0][1] * b[0][1] + b[0][0] * b[2][2] - b[0][2] * b[0][2] + b[1][1] * b[2][2] -
           b[1][2] * b[1][2];
}

// The real roots of λ³ − c2·λ² + c1·λ − c0 in closed form (trigonometric solution of the
// depressed cubic): the largest first, the smallest second, the middle one third. The
// clamps keep rounding on a symmetric matrix from making the roots complex.
static void computeRoots(const double c[3], double roots[3])
{
    const double kOneThird = 1.0 / 3.0;
    const double kRoot3 = sqrt(3.0);
    const double k = c[2] * kOneThird;
    double a = (c[1] - c[2] * k) / 3.0;
    if (a > 0.0)
        a = 0.0;
    const double m = 0.5 * (c[0] + k * (2.0 * k * k - c[1]));
    double q = m * m + a * a * a;
    if (q > 0.0)
        q = 0.0;
    const double magnitude = sqrt(-a);
    const double angle = atan2(sqrt(-q), m) / 3.0;
    const double cs = cos(angle);
    const double sn = sin(angle);
    roots[0] = k + 2.0 * magnitude * cs;
    roots[1] = k - magnitude * (cs + kRoot3 * sn);
    roots[2] = k - magnitude * (cs - kRoot3 * sn);
}

// A unit U perpendicular to the unit W, and V = W × U.
static void generateComplementBasis(BkVector3& U, BkVector3& V, const BkVector3& W)
{
    if (fabs(W[0]) >= fabs(W[1])) {
        const double n = 1.0 / sqrt(W[0] * W[0] + W[2] * W[2]);
        U.set(-W[2] * n, 0.0, W[0] * n);
    } else {
        const double n = 1.0 / sqrt(W[1] * W[1] + W[2] * W[2]);
        U.set(0.0, W[2] * n, -W[1] * n);
    }
    V = W.cross(U);
}

// xᵀ·B·y
static double bilinear(const double B[3][3], const BkVector3& x, const BkVector3& y)
{
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        sum += x[i] * (B[i][0] * y[0] + B[i][1] * y[1] + B[i][2] * y[2]);
    }
    return sum;
}

// The unit eigenvector of B for λ in the plane of the orthonormal P and Q: the null vector
// of the 2 by 2 restriction of B − λ·E to that plane, taken from its larger row.
static BkVector3 eigenvectorInPlane(const double B[3][3], double lambda, const BkVector3& P, const BkVector3& Q)
{
    const double m00 = lambda - bilinear(B, P, P);
    const double m01 = bilinear(B, P, Q);
    const double m11 = lambda - bilinear(B, Q, Q);
    const double a00 = fabs(m00), a01 = fabs(m01), a11 = fabs(m11);
    const bool m11Largest = a11 > a00 && a11 > a01;
    if (max3(a00, a01, a11) < 1e-14) {
        return m11Largest ? P : Q;
    }
    if (m11Largest) {
        return (Q * m01 + P * m11) / sqrt(m01 * m01 + m11 * m11);
    }
    return (Q * m00 + P * m01) / sqrt(m00 * m00 + m01 * m01);
}

// Eigenvectors i0, i1 and i2 = i0 × i1 of B, given W, a unit row of B − values[i0]·E.
static void computeVectors(const double B[3][3], const double values[3], BkVector3 vectors[3], const BkVector3& W,
                           int i0)
{
    const int i1 = (i0 + 1) % 3;
    const int i2 = (i0 + 2) % 3;
    BkVector3 U, V;
    generateComplementBasis(U, V, W);
    vectors[i0] = eigenvectorInPlane(B, values[i0], U, V);
    vectors[i1] = eigenvectorInPlane(B, values[i1], W, W.cross(vectors[i0]));
    vectors[i2] = vectors[i0].cross(vectors[i1]);
}

// Eigenvalues and unit eigenvectors (rows) of a symmetric tensor with a positive trace.
// The tensor is scaled to trace 4 so that the tolerances are independent of its size.
static void EigenDecompose3x3(const double I[3][3], BkVector3 vectors[3], double values[3])
{
    const double h = (I[0][0] + I[1][1] + I[2][2]) / 4.0;
    double B[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            B[i][j] = I[i][j] / h;
        }
    }
    const double c[3] = {symmetricDeterminant(B), symmetricMinorSum(B), 4.0};
    computeRoots(c, values);

    // The row of B − λ·E with the largest entry is the best conditioned normal of the
    // eigenspace of λ.
    int bestRoot = 0, bestRow = 0;
    double best = 0.0;
    for (int r = 0; r < 3; ++r) {
        for (int row = 0; row < 3; ++row) {
            const double value =
                max3(fabs(B[row][0] - (row == 0 ? values[r] : 0.0)), fabs(B[row][1] - (row == 1 ? values[r] : 0.0)),
                     fabs(B[row][2] - (row == 2 ? values[r] : 0.0)));
            if (value > best) {
                best = value;
                bestRoot = r;
                bestRow = row;
            }
        }
    }
    BkVector3 W(B[bestRow]);
    W[bestRow] -= values[bestRoot];
    if (W.norm() != 0.0) {
        W /= W.norm();
    }
    computeVectors(B, values, vectors, W, bestRoot);
    for (int k = 0; k < 3; ++k) {
        values[k] *= h;
    }
}

// The cube rotation C whose score Σ C[i][j]·M[i][j] is the largest. Ties go to the lowest
// value within each half and to the odd half between them.
static C24 closestCubeRotate(const BkVector3 M[3])
{
    C24 best[2] = {pX_pY_pZ, mX_mZ_mY};
    double bestScore[2] = {-HUGE_VAL, -HUGE_VAL};
    for (int v = 0; v < kC24Count; ++v) {
        const C24 k = static_cast<C24>(v);
        double score = 0.0;
        for (int j = 0; j < 3; ++j) {
            score += c24Sign(k, j) * M[c24Axis(k, j)][j];
        }
        const int half = v < 12 ? 0 : 1;
        if (score > bestScore[half]) {
            bestScore[half] = score;
            best[half] = k;
        }
    }
    return bestScore[1] >= bestScore[0] ? best[1] : best[0];
}

static C24 closestCubeRotate(const BkTransform& M)
{
    const BkVector3 rows[3] = {M.axis(0), M.axis(1), M.axis(2)};
    return closestCubeRotate(rows);
}

// A = Bᵀ·C for three-row matrices: A[i][j] = Σ over n of B[n][i]·C[n][j].
static void matmul_A_BtC(BkVector3 A[3], const BkVector3 B[3], const BkTransform& C)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            A[i][j] = B[0][i] * C.m[0][j] + B[1][i] * C.m[1][j] + B[2][i] * C.m[2][j];
        }
    }
}

BkInertiaTensor::BkInertiaTensor() : mTensor{}, mValidationEpsilon(kDefaultValidationEpsilon) {}

BkInertiaTensor::BkInertiaTensor(const double (&m)[3][3]) : mValidationEpsilon(kDefaultValidationEpsilon) { set(m); }

BkInertiaTensor::BkInertiaTensor(const double* m) : mValidationEpsilon(kDefaultValidationEpsilon) { set(m); }

BkInertiaTensor::BkInertiaTensor(double xx, double yy, double zz, double yz, double xz, double xy)
    : mValidationEpsilon(kDefaultValidationEpsilon)
{
    set(xx, yy, zz, yz, xz, xy);
}

BkInertiaTensor::BkInertiaTensor(const BkInertiaTensor& other) : mValidationEpsilon(kDefaultValidationEpsilon)
{
    set(other);
}

BkInertiaTensor::BkInertiaTensor(const BkVector3& moments, const BkTransform& frame)
    : mValidationEpsilon(kDefaultValidationEpsilon)
{
    set(moments, frame);
}

BkInertiaTensor::BkInertiaTensor(const BkVector3& moments, const double (&frame)[3][3])
    : mValidationEpsilon(kDefaultValidationEpsilon)
{
    set(moments, frame);
}

void BkInertiaTensor::set(const double (&m)[3][3]) { memmove(mTensor, m, sizeof mTensor); }

void BkInertiaTensor::set(const double* m) { memmove(mTensor, m, sizeof mTensor); }

void BkInertiaTensor::set(double xx, double yy, double zz, double yz, double xz, double xy)
{
    const double m[3][3] = {{xx, xy, xz}, {xy, yy, yz}, {xz, yz, zz}};
    set(m);
}

void BkInertiaTensor::set(const BkInertiaTensor& other) { set(other.mTensor); }

void BkInertiaTensor::set(const BkVector3& moments, const BkTransform& frame)
{
    const double r[3][3] = {{frame.m[0][0], frame.m[0][1], frame.m[0][2]},
                            {frame.m[1][0], frame.m[1][1], frame.m[1][2]},
                            {frame.m[2][0], frame.m[2][1], frame.m[2][2]}};
    set(moments, r);
}

void BkInertiaTensor::set(const BkVector3& moments, const double (&frame)[3][3])
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            mTensor[i][j] = moments[0] * frame[0][i] * frame[0][j] + moments[1] * frame[1][i] * frame[1][j] +
                            moments[2] * frame[2][i] * frame[2][j];
        }
    }
}

BkInertiaTensor& BkInertiaTensor::operator=(const BkInertiaTensor& other)
{
    if (&other != this) {
        set(other.mTensor);
    }
    return *this;
}

void BkInertiaTensor::get(double (&m)[3][3]) const { memcpy(m, mTensor, sizeof mTensor); }

BkInertiaTensor& BkInertiaTensor::setIdentity()
{
    set(I33);
    return *this;
}

bool BkInertiaTensor::isSymmetric() const
{
    const double eps = mValidationEpsilon;
    return fabs(mTensor[1][2] - mTensor[2][1]) <= eps && fabs(mTensor[2][0] - mTensor[0][2]) <= eps &&
           fabs(mTensor[0][1] - mTensor[1][0]) <= eps;
}

bool BkInertiaTensor::isPositiveDefinite() const
{
    const double t = mTensor[0][0] + mTensor[1][1] + mTensor[2][2];
    if (t < kSmall) {
        return false;
    }
    double b[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            b[i][j] = mTensor[i][j] / t;
        }
    }
    return b[0][0] > 0.0 && b[0][0] * b[1][1] - b[0][1] * b[0][1] > 0.0 && symmetricDeterminant(b) > 0.0;
}

bool BkInertiaTensor::isPhysical() const
{
    // The principal moments obey the triangle rule exactly when E − (2/trace)·I, whose
    // eigenvalues are (λj + λk − λi)/trace, is positive semi-definite; its leading minors
    // are tested.
    const double t = mTensor[0][0] + mTensor[1][1] + mTensor[2][2];
    if (t < kSmall) {
        return false;
    }
    const double eps = mValidationEpsilon;
    const double s = 2.0 / t;
    const double m0 = 1.0 - s * mTensor[0][0];
    const double m1 = 1.0 - s * mTensor[1][1];
    const double m2 = 1.0 - s * mTensor[2][2];
    const double a = s * mTensor[0][1];
    const double b = s * mTensor[0][2];
    const double c = s * mTensor[1][2];
    return m0 > -eps && m0 * m1 - a * a > -eps &&
           m0 * m1 * m2 - 2.0 * a * b * c - m0 * c * c - m1 * b * b - m2 * a * a > -eps;
}

bool BkInertiaTensor::isValid() const { return isSymmetric() && isPhysical(); }

void BkInertiaTensor::makeSymmetric()
{
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            mTensor[i][j] = mTensor[j][i] = 0.5 * (mTensor[i][j] + mTensor[j][i]);
        }
    }
}

bool BkInertiaTensor::makePhysical()
{
    const double t = mTensor[0][0] + mTensor[1][1] + mTensor[2][2];
    const double h = t > kSmall ? t / 4.0
                                : fmax(max3(fabs(mTensor[0][0]), fabs(mTensor[1][1]), fabs(mTensor[2][2])),
                                       max3(fabs(mTensor[0][1]), fabs(mTensor[0][2]), fabs(mTensor[1][2])));
    if (h == 0.0) {
        // The zero tensor has no scale and no repair.
        return false;
    }
    double b[3][3] = {};
    for (int i = 0; i < 3; ++i) {
        for (int j = i; j < 3; ++j) {
            b[i][j] = mTensor[i][j] / h;
        }
    }
    const double c[3] = {symmetricDeterminant(b), symmetricMinorSum(b), b[0][0] + b[1][1] + b[2][2]};
    double r[3];
    computeRoots(c, r);

    // Raising every moment by d = λmax − (the other two) puts the largest exactly at the sum
    // of the other two; the scale then gives the largest moment its old value.
    const double lambdaMax = max3(r[0], r[1], r[2]);
    double d = 2.0 * lambdaMax - (r[0] + r[1] + r[2]);
    if (d < 0.0)
        d = 0.0;
    const double shift = d * h;
    for (int i = 0; i < 3; ++i) {
        mTensor[i][i] += shift;
    }
    // Three equal negative moments leave nothing to scale (the shift made the tensor zero).
    if (lambdaMax + d > 0.0) {
        const double factor = lambdaMax / (lambdaMax + d);
        for (double(&row)[3] : mTensor) {
            for (double& e : row) {
                e *= factor;
            }
        }
    }
    return shift == 0.0;
}

bool BkInertiaTensor::makeValid()
{
    makeSymmetric();
    return makePhysical();
}

void BkInertiaTensor::get(BkVector3& moments, BkTransform& frame, const BkTransform* reference)
{
    const double o = fabs(mTensor[0][1]) + fabs(mTensor[0][2]) + fabs(mTensor[1][2]);
    const double t = mTensor[0][0] + mTensor[1][1] + mTensor[2][2];
    makeValid();

    double values[3];
    BkVector3 axes[3];
    C24 k;
    // A repair can leave the zero tensor, which is handled as diagonal (no scale to divide by).
    const bool diagonal = o == 0.0 || o < 1e-14 * fabs(t) || mTensor[0][0] + mTensor[1][1] + mTensor[2][2] == 0.0;
    if (diagonal) {
        const double(&I)[3][3] = mTensor;
        if (equalWithin(I[0][0], I[1][1], 1e-14) && equalWithin(I[0][0], I[2][2], 1e-14)) {
            // Every axis is principal: keep the reference frame.
            moments.set(I[0][0], I[0][0], I[0][0]);
            frame = reference ? *reference : BkTransform::kIdentity;
            makeValid();
            return;
        }
        for (int a = 0; a < 3; ++a) {
            values[a] = I[a][a];
            axes[a].set(I33[a]);
        }
        k = reference ? closestCubeRotate(*reference) : pX_pY_pZ;
    } else {
        EigenDecompose3x3(mTensor, axes, values);
        if (reference) {
            BkVector3 product[3];
            matmul_A_BtC(product, axes, *reference);
            k = closestCubeRotate(product);
        } else {
            k = closestCubeRotate(axes);
        }
    }
    // Frame row j is the signed principal axis that part j of k names.
    for (int j = 0; j < 3; ++j) {
        const int axis = c24Axis(k, j);
        const BkVector3 row = axes[axis] * c24Sign(k, j);
        moments[j] = values[axis];
        frame.m[j][0] = row[0];
        frame.m[j][1] = row[1];
        frame.m[j][2] = row[2];
    }
    makeValid();
}

void BkInertiaTensor::rotateBy(const BkTransform& R)
{
    const double r[3][3] = {
        {R.m[0][0], R.m[0][1], R.m[0][2]}, {R.m[1][0], R.m[1][1], R.m[1][2]}, {R.m[2][0], R.m[2][1], R.m[2][2]}};
    rotateBy(r);
}

void BkInertiaTensor::rotateBy(const double (&R)[3][3])
{
    double out[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int a = 0; a < 3; ++a) {
                sum += R[a][i] * (mTensor[a][0] * R[0][j] + mTensor[a][1] * R[1][j] + mTensor[a][2] * R[2][j]);
            }
            out[i][j] = sum;
        }
    }
    set(out);
}

bool BkInertiaTensor::momentsOfInertiaToUnitMassBoxDimensions(const BkVector3& moments, BkVector3& dimensions)
{
    const double h = (moments[0] + moments[1] + moments[2]) / 2.0;
    if (h - moments[0] < 0.0 || h - moments[1] < 0.0 || h - moments[2] < 0.0) {
        return false;
    }
    dimensions.set(sqrt(12.0 * (h - moments[0])), sqrt(12.0 * (h - moments[1])), sqrt(12.0 * (h - moments[2])));
    return true;
}

void BkInertiaTensor::unitMassBoxDimensionsToMomentsOfInertia(const BkVector3& dimensions, BkVector3& moments)
{
    const double kOneTwelfth = 0.08333333333333333;
    const double x2 = dimensions[0] * dimensions[0];
    const double y2 = dimensions[1] * dimensions[1];
    const double z2 = dimensions[2] * dimensions[2];
    moments.set((y2 + z2) * kOneTwelfth, (x2 + z2) * kOneTwelfth, (x2 + y2) * kOneTwelfth);
}

} // namespace Bk
