#include "Bk/BkMassProperties.h"

#include "Bk/BkInertiaTensor.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "QocJacobi.h"

#include <math.h>
#include <string.h>

namespace Bk {

BkReal BkMassProperties::sInertiaRatioLimit = 0.01;

// The reference frame of every record not made for a part.
static const BkTransform sIdentityTransform(BkVector3(), BkVector3(), BkEulerAngles::defaultEulerOrder);

// The parallel-axis matrix B(v) = |v|²·E − v·vᵀ: the inertia per unit mass of a point at v.
static void BasisTrans(const double v[3], double out[3][3])
{
    const double n = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out[i][j] = (i == j ? n : 0.0) - v[i] * v[j];
        }
    }
}

// out = Rᵀ·m·R with R the rotation rows of tm: a tensor along tm's local axes seen along
// the axes tm maps into (out may be m).
static void rotateTensor(const BkTransform& tm, const double m[3][3], double out[3][3])
{
    BkInertiaTensor tensor(&m[0][0]);
    tensor.rotateBy(tm);
    double r[3][3];
    tensor.get(r);
    memcpy(out, r, sizeof r);
}

// Each off-diagonal pair becomes the mean of the two, so the tensor is exactly symmetric.
static void symmetrize(double m[3][3])
{
    BkInertiaTensor tensor(&m[0][0]);
    tensor.makeSymmetric();
    double r[3][3];
    tensor.get(r);
    memcpy(m, r, sizeof r);
}

// Equality within tol, relative when both values are larger than tol, else absolute.
static bool equalWithin(double a, double b, double tol)
{
    const double d = fabs(a - b);
    return fabs(a) > tol && fabs(b) > tol ? d / fabs(a) <= tol && d / fabs(b) <= tol : d <= tol;
}

BkMassProperties::BkMassProperties() : mReferenceFrame(&sIdentityTransform), mMass(0.0), mInertia{} {}

BkMassProperties::BkMassProperties(BkPart* part)
    : mReferenceFrame(part ? &part->getTransform() : &sIdentityTransform), mMass(0.0), mInertia{}
{
    if (!part) {
        BkWarning(0, "BkMassProperties: no part given, the record uses the identity reference frame.\n");
    }
}

BkMassProperties::~BkMassProperties() {}

bool BkMassProperties::getHasIdentityReferenceFrame() const { return mReferenceFrame == &sIdentityTransform; }

void BkMassProperties::copy(const BkMassProperties& other)
{
    if (&other == this) {
        BkWarning(0, "BkMassProperties::copy: can't copy from self.\n");
        return;
    }
    mMass = other.mMass;
    mCOMTransform = other.mCOMTransform;
    memcpy(mInertia, other.mInertia, sizeof mInertia);
}

void BkMassProperties::setInertiaTensorLocal(const double inertia[3][3])
{
    memmove(mInertia, inertia, sizeof mInertia);
}

void BkMassProperties::getInertiaTensorLocal(double inertia[3][3]) const
{
    memmove(inertia, mInertia, sizeof mInertia);
}

void BkMassProperties::scaleInertiaTensor(BkReal factor)
{
    for (double(&row)[3] : mInertia) {
        for (double& e : row) {
            e *= factor;
        }
    }
}

void BkMassProperties::setCOMPositionLocal(const BkReal* position)
{
    mCOMTransform.makeTranslation(BkVector3(position));
}

void BkMassProperties::getCOMPositionLocal(BkReal* position) const { mCOMTransform.t().get(position); }

void BkMassProperties::setCOMTransformLocal(const double m[4][4])
{
    if (m != mCOMTransform.m) {
        mCOMTransform.set(m);
    }
}

void BkMassProperties::setCOMPositionAbsolute(const BkReal* world)
{
    const BkVector3 local = mReferenceFrame->inverseTransform(BkVector3(world));
    setCOMPositionLocal(local.v);
}

void BkMassProperties::getCOMPositionAbsolute(BkReal* world) const { getCOMPositionAbsolute().get(world); }

BkVector3 BkMassProperties::getCOMPositionAbsolute() const { return mReferenceFrame->transform(mCOMTransform.t()); }

void BkMassProperties::getInertiaTensorAbsolute(double out[3][3]) const
{
    rotateTensor(*mReferenceFrame, mInertia, out);
}

void BkMassProperties::getOrthogonalInertiaTensor(double moments[3][3], double frame[4][4]) const
{
    const double kTolerance = 1e-7;
    const BkTransform& ref = *mReferenceFrame;
    const BkVector3 com = getCOMPositionAbsolute();
    memcpy(moments, mInertia, sizeof mInertia);
    if (equalWithin(mInertia[0][0], mInertia[1][1], kTolerance) &&
        equalWithin(mInertia[0][0], mInertia[2][2], kTolerance)) {
        // Every axis is principal for an isotropic diagonal: keep the reference axes.
        memcpy(frame, ref.m, sizeof ref.m);
    } else {
        double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        jacobi3x3(moments, v, 10);
        // Eigenvector k (column k of v) carried from reference axes to world axes.
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 3; ++c) {
                frame[k][c] = v[0][k] * ref.m[0][c] + v[1][k] * ref.m[1][c] + v[2][k] * ref.m[2][c];
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        frame[3][c] = com[c];
    }
}

void BkMassProperties::getOrthogonalInertiaTensor(double moments[3][3], BkTransform* frame) const
{
    getOrthogonalInertiaTensor(moments, frame->m);
}

void BkMassProperties::addMassProperties(const BkMassProperties& other, const BkTransform& transform)
{
    if (&other == this) {
        BkWarning(0, "BkMassProperties::addMassProperties: can't add self.\n");
        return;
    }
    _combineInertiaTensors(other, false, &transform);
}

void BkMassProperties::subtractMassProperties(const BkMassProperties& other, const BkTransform& transform)
{
    if (&other == this) {
        BkWarning(0, "BkMassProperties::subtractMassProperties: can't subtract self.\n");
        return;
    }
    _combineInertiaTensors(other, true, &transform);
}

BkMassProperties& BkMassProperties::operator+=(const BkMassProperties& other)
{
    if (&other == this) {
        BkWarning(0, "BkMassProperties::operator+=: can't add self.\n");
    } else {
        _combineThroughFrames(other, false);
    }
    return *this;
}

BkMassProperties& BkMassProperties::operator-=(const BkMassProperties& other)
{
    if (&other == this) {
        BkWarning(0, "BkMassProperties::operator-=: can't subtract self.\n");
    } else {
        _combineThroughFrames(other, true);
    }
    return *this;
}

void BkMassProperties::_combineThroughFrames(const BkMassProperties& other, bool subtract)
{
    if (getHasIdentityReferenceFrame() || other.getHasIdentityReferenceFrame()) {
        _combineInertiaTensors(other, subtract, nullptr);
        return;
    }
    // other's frame to world, then world to this record's frame.
    BkTransform tm = *other.mReferenceFrame;
    tm.postCompoundWithInverse(*mReferenceFrame);
    _combineInertiaTensors(other, subtract, &tm);
}

void BkMassProperties::_combineInertiaTensors(const BkMassProperties& other, bool subtract, const BkTransform* tm)
{
    const BkReal eps = BK_SMALL_REAL<double>::epsilon;
    const BkReal m = other.mMass;
    if (fabs(m) <= eps) {
        return;
    }
    const BkReal s = subtract ? -m : m;
    const BkReal m1 = mMass;
    const BkReal total = m1 + s;
    if (fabs(total) <= eps) {
        mMass = 0.0;
        mCOMTransform.makeIdentity();
        memset(mInertia, 0, sizeof mInertia);
        return;
    }

    BkVector3 c2 = other.mCOMTransform.t();
    if (tm) {
        c2 = tm->transform(c2);
    }
    const BkVector3 c1 = mCOMTransform.t();
    const BkVector3 c = (c2 * s + c1 * m1) / total;
    setCOMPositionLocal(c.v);
    mMass = total;

    // other's inertia per unit of its own mass, along this record's axes.
    double j[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
            j[r][k] = other.mInertia[r][k] / m;
        }
    }
    if (tm) {
        rotateTensor(*tm, j, j);
    }

    // The combined inertia about the old COM, per unit of new mass, then moved to the new
    // COM: I = M·(T − B(e)) with e the shift from the old COM to the new one.
    const BkVector3 d = c2 - c1;
    const BkVector3 e = d * (s / total);
    double bd[3][3], be[3][3];
    BasisTrans(d.v, bd);
    BasisTrans(e.v, be);
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
            const double t = (mInertia[r][k] + s * (j[r][k] + bd[r][k])) / total;
            mInertia[r][k] = total * (t - be[r][k]);
        }
    }
    symmetrize(mInertia);
}

void BkMassProperties::setInertiaRatioLimit(BkReal ratio)
{
    if (ratio > 0.0 && ratio < 1.0) {
        sInertiaRatioLimit = ratio;
    }
}

bool BkMassProperties::makeValidInertiaTensor(double inertia[3][3])
{
    double d[3][3];
    double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    memcpy(d, inertia, sizeof d);
    jacobi3x3(d, v, 10);

    double l[3] = {d[0][0], d[1][1], d[2][2]};
    bool changed = false;
    const double limit = fmax(l[0], fmax(l[1], l[2])) * sInertiaRatioLimit;
    for (double& moment : l) {
        if (moment < limit) {
            moment = limit;
            changed = true;
        }
    }
    // Triangle rule, each test on the moments as already corrected.
    for (int k = 0; k < 3; ++k) {
        const double a = l[(k + 1) % 3];
        const double b = l[(k + 2) % 3];
        if (l[k] > a + b) {
            l[k] = fmax(a, b);
            changed = true;
        }
    }
    if (!changed) {
        return false;
    }

    // inertia = V·D·Vᵀ, D keeping its small off-diagonal residue.
    for (int k = 0; k < 3; ++k) {
        d[k][k] = l[k];
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) {
                    sum += v[r][a] * d[a][b] * v[c][b];
                }
            }
            inertia[r][c] = sum;
        }
    }
    symmetrize(inertia);
    return true;
}

} // namespace Bk
