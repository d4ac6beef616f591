#include "Bk/BkBox.h"
#include "Bk/BkFluidInteractionForces.h"
#include "Bk/BkFluidInteractionUniverseUpdate.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "BkFluidForceCommon.h"
#include "BkFluidLocalPartHelper.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Bk {

namespace {

const int kMaxCellsPerAxis = 1024;

/// A box against the fluid: its axes turned upward, their up components and its extents.
struct BoxPose {
    BkVector3 c;
    BkVector3 ax[3]; ///< the box axes, each turned so that up·ax ≥ 0
    BkReal u[3];     ///< up·ax
    BkReal he[3];    ///< half extents
    BkReal E;        ///< vertical half-extent
    bool allIn;
};

BoxPose boxPose(const BkCollisionGeometry* cg, const FluidQuery& fq)
{
    BoxPose bp;
    const BkTransform& T = cg->getTransformAbsolute();
    BkReal dims[3];
    static_cast<const BkBox*>(cg->getGeometry())->getDimensions(dims);
    bp.c = T.t();
    bp.E = 0;
    for (int i = 0; i < 3; ++i) {
        bp.ax[i] = T.axis(i);
        bp.u[i] = fq.up.dot(bp.ax[i]);
        if (bp.u[i] < 0) {
            bp.ax[i] = -bp.ax[i];
            bp.u[i] = -bp.u[i];
        }
        bp.he[i] = dims[i] / 2;
        bp.E += bp.u[i] * bp.he[i];
    }
    bp.allIn = false;
    return bp;
}

// The cell count along one axis: at least 2, at most kMaxCellsPerAxis (warned once).
int cellCount(BkReal he, BkReal L)
{
    static std::atomic<bool> warned(false);
    const double n = std::floor(he / L);
    if (n > kMaxCellsPerAxis) {
        if (!warned.exchange(true))
            BkWarning(0,
                      "BkAddBoxFluidInteractionForce: a box needs more than %d buoyancy cells along an axis; the count "
                      "is clamped. Raise BkFluidState::setBoxSubdivisionSideMaxLengthXYZ for large boxes.\n",
                      kMaxCellsPerAxis);
        return kMaxCellsPerAxis;
    }
    return std::max(2, static_cast<int>(n));
}

void addCellBuoyancy(LocalPartHelper& acc, const FluidQuery& fq, const BoxPose& bp, BkReal scale)
{
    const BkVector3& L = BkFluidState::sBoxSubdivisionSideMaxLengthXYZ;
    int n[3];
    BkReal ci[3];
    BkReal Ec = 0;
    for (int i = 0; i < 3; ++i) {
        n[i] = cellCount(bp.he[i], L[i]);
        ci[i] = bp.he[i] / n[i];
        Ec += ci[i] * bp.u[i];
    }
    const BkReal volume = 8 * ci[0] * ci[1] * ci[2];
    for (int kx = 0; kx < n[0]; ++kx) {
        const BkVector3 px = bp.c + bp.ax[0] * (2 * ci[0] * (kx + 0.5) - bp.he[0]);
        for (int ky = 0; ky < n[1]; ++ky) {
            const BkVector3 py = px + bp.ax[1] * (2 * ci[1] * (ky + 0.5) - bp.he[1]);
            for (int kz = 0; kz < n[2]; ++kz) {
                const BkVector3 p = py + bp.ax[2] * (2 * ci[2] * (kz + 0.5) - bp.he[2]);
                const BkReal lp = fq.level(p);
                const BkReal hp = fq.height(p);
                if (hp - Ec > lp)
                    continue;
                const BkReal fraction = hp + Ec < lp ? 1.0 : 1 - (hp + Ec - lp) / (2 * Ec);
                acc.addForce(fq.up * (fraction * volume * scale * fq.density(p) * fq.g), p);
            }
        }
    }
}

// Steps shared by both box functions: nothing when above, the whole box when under, else by cells.
// Answers false when the box is above the fluid.
bool addBoxBuoyancy(LocalPartHelper& acc, const FluidQuery& fq, BoxPose& bp)
{
    BkCollisionGeometry* cg = acc.mCg;
    BkReal bbMin[3], bbMax[3], lo, hi;
    cg->getBoundingBox(bbMin, bbMax);
    fq.F->getMinMaxLevel(bbMin, bbMax, &lo, &hi);
    const BkReal h = fq.height(bp.c);
    if (hi < h - bp.E)
        return false;
    const BkReal scale = buoyancyScale(cg);
    if (lo > h + bp.E) {
        const BkCollisionGeometry::FluidInteractionData* fd = cg->getFluidInteractionData();
        const BkVector3 p = fd ? bp.c + cg->getTransformAbsolute().rotate(fd->mBuoyancyCenter) : bp.c;
        bp.allIn = true;
        acc.all_in = true;
        acc.addForce(fq.up * (8 * bp.he[0] * bp.he[1] * bp.he[2] * scale * fq.density(p) * fq.g), p);
        return true;
    }
    addCellBuoyancy(acc, fq, bp, scale);
    return true;
}

// Drag per face quarter, at lever points scaled out from the face centre. With allIn, every
// quarter is wet with its whole area and no level is asked.
void addFaceQuarterDrag(LocalPartHelper& acc, const FluidQuery& fq, const BoxPose& bp, const BkVector3& Cd,
                        const BkVector3& u0, bool allIn)
{
    const BkReal sB = BkFluidState::sBoxTorqueDragScale;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        const BkReal Aq = bp.he[j] * bp.he[k];
        const BkVector3 ej = bp.ax[j] * (bp.he[j] / 2);
        const BkVector3 ek = bp.ax[k] * (bp.he[k] / 2);
        const BkReal V = std::fabs(fq.up.dot(ej + ek));
        for (int side = 0; side < 2; ++side) {
            const BkReal sigma = side == 0 ? -1 : 1;
            const BkVector3 fc = bp.c + bp.ax[i] * (sigma * bp.he[i]);
            const BkVector3 offsets[4] = {ej + ek, ej - ek, ek - ej, -ej - ek};
            for (const BkVector3& o : offsets) {
                const BkVector3 q = fc + o;
                BkReal area = Aq;
                if (!allIn) {
                    const BkReal lq = fq.level(q);
                    const BkReal hq = fq.height(q);
                    if (hq - V > lq)
                        continue;
                    if (lq < hq + V)
                        area = Aq * (V + lq - hq) / (2 * V);
                }
                const BkReal vn = (acc.mPart->getLinearVelocityAtAbsolutePosition(q) - u0).dot(bp.ax[i]);
                if (sigma * vn > 1e-7)
                    acc.addForce(bp.ax[i] * (-0.5 * Cd[i] * area * vn * vn * sigma * fq.density(q)), fc + o * sB);
            }
        }
    }
}

// Drag force and moments in box axes for a box entirely under (steps kept apart from the quarters).
void boxAxisDrag(const LocalPartHelper& acc, const FluidQuery& fq, const BkTransform& T, const BkReal* d,
                 const BkVector3& Cd, const BkVector3& CM, const BkVector3& u0, BkVector3& force, BkVector3& moment)
{
    const BkReal rho = fq.density(T.t());
    const BkVector3 w = toAxes(T, acc.mPart->getAngularVelocity());
    const BkReal d4[3] = {d[0] * d[0] * d[0] * d[0], d[1] * d[1] * d[1] * d[1], d[2] * d[2] * d[2] * d[2]};
    // The moment about axis i integrates the face pressure over the two other axes j and k.
    moment[0] = -std::fabs(w[0]) * w[0] * rho * d[0] * (CM[1] * d4[2] + CM[2] * d4[1]) / 64;
    moment[1] = -std::fabs(w[1]) * w[1] * rho * d[1] * (CM[0] * d4[2] + CM[2] * d4[0]) / 64;
    moment[2] = -std::fabs(w[2]) * w[2] * rho * d[2] * (CM[0] * d4[1] + CM[1] * d4[0]) / 64;
    const BkVector3 rel = toAxes(T, u0 - acc.mPart->getLinearVelocityAtAbsolutePosition(T.t()));
    const BkReal A[3] = {d[1] * d[2], d[0] * d[2], d[0] * d[1]};
    for (int i = 0; i < 3; ++i)
        force[i] = 0.5 * rho * A[i] * Cd[i] * std::fabs(rel[i]) * rel[i];
}

// Added mass and its moments in box axes from the merge root's filtered accelerations. The
// acceleration is that of earlier steps, so a box much lighter than the fluid it displaces
// (below about 1/((CA − 1)·19) of it) makes the filter's feedback exceed 1 and oscillate.
void boxAddedMass(const LocalPartHelper& acc, const FluidQuery& fq, const BkTransform& T, const BkReal* d,
                  const BkVector3& CA, const BkVector3& CAM, BkVector3& force, BkVector3& moment)
{
    const BkPartFluidData& data = acc.mPart->getFluidData();
    const BkVector3& a = data.getFilteredLinearAcceleration();
    const BkVector3& alpha = data.getFilteredAngularAcceleration();
    const BkVector3 omega = acc.mPart->getAngularVelocity();
    BkVector3 X;
    acc.mPart->getCOMPosition(X.v);
    const BkVector3 r = T.t() - X;
    const BkVector3 ac = a + alpha.cross(r) + omega.cross(omega.cross(r));
    const BkReal rho = fq.density(T.t());
    const BkReal V = d[0] * d[1] * d[2];
    const BkVector3 acL = toAxes(T, ac);
    const BkVector3 alphaL = toAxes(T, alpha);
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        force[i] += -(CA[i] - 1) * rho * V * acL[i];
        moment[i] += -(CAM[i] - 1) * rho * alphaL[i] * V * (d[j] * d[j] + d[k] * d[k]) / 12;
    }
}

bool anyAbove0(const BkVector3& v) { return v[0] > 0 || v[1] > 0 || v[2] > 0; }

/// One box call: the fluid, the accumulator, the pose and the buoyancy, which both box
/// functions start with; inFluid is false when the box lies above the fluid.
struct BoxCall {
    BoxCall(BkCollisionGeometry* cg, const BkFluidState* fluid)
        : fq(fluid), acc(cg, fluid), bp(boxPose(cg, fq)), inFluid(addBoxBuoyancy(acc, fq, bp))
    {}
    const FluidQuery fq;
    LocalPartHelper acc;
    BoxPose bp;
    const bool inFluid;
};

typedef BkCollisionGeometry::FluidInteractionData FD;

} // namespace

bool BkAddBoxFluidInteractionForce(BkCollisionGeometry* cg, const BkFluidState* fluid)
{
    BoxCall call(cg, fluid);
    if (!call.inFluid)
        return false;
    const FluidQuery& fq = call.fq;
    LocalPartHelper& acc = call.acc;
    const BoxPose& bp = call.bp;
    const FD* fd = cg->getFluidInteractionData();
    const BkVector3 Cd = coefficientOr(fd, &FD::mDragCoefficient, BkFluidState::sFaceDragCoeff);
    const BkVector3 CM = coefficientOr(fd, &FD::mDragMomentCoefficient, BkFluidState::sFaceDragMomentCoeff);
    const BkVector3 CA = coefficientOr(fd, &FD::mAddedMassCoefficient, BkFluidState::sFaceAddedMassCoeff);
    const BkVector3 CAM = coefficientOr(fd, &FD::mAddedMassMomentCoefficient, BkFluidState::sFaceAddedMassMomentCoeff);
    const BkTransform& T = cg->getTransformAbsolute();
    const BkReal d[3] = {2 * bp.he[0], 2 * bp.he[1], 2 * bp.he[2]};
    BkVector3 force(0, 0, 0), moment(0, 0, 0);
    if (anyAbove0(Cd)) {
        const BkVector3 u0 = fq.velocity(bp.c);
        if (bp.allIn)
            boxAxisDrag(acc, fq, T, d, Cd, CM, u0, force, moment);
        else
            addFaceQuarterDrag(acc, fq, bp, Cd, u0, false);
    }
    if (anyAbove0(CA))
        boxAddedMass(acc, fq, T, d, CA, CAM, force, moment);
    acc.addForce(fromAxes(T, force), bp.c);
    acc.addTorque(fromAxes(T, moment));
    return true;
}

bool BkAddBoxFluidInteractionForceNoAddedMass(BkCollisionGeometry* cg, const BkFluidState* fluid)
{
    BoxCall call(cg, fluid);
    if (!call.inFluid)
        return false;
    const FluidQuery& fq = call.fq;
    LocalPartHelper& acc = call.acc;
    const BoxPose& bp = call.bp;
    const BkVector3 Cd =
        coefficientOr(cg->getFluidInteractionData(), &FD::mDragCoefficient, BkFluidState::sFaceDragCoeff);
    if (!(Cd[0] > 0))
        return !acc.empty;
    const BkVector3 u0 = fq.velocity(bp.c);
    if (acc.mPart->getAngularVelocity().lengthSqr() >= 1e-7 || !bp.allIn) {
        addFaceQuarterDrag(acc, fq, bp, Cd, u0, bp.allIn);
        return !acc.empty;
    }
    const BkVector3 v = acc.mPart->getLinearVelocity() - u0;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        const BkReal vi = v.dot(bp.ax[i]);
        if (!(std::fabs(vi) > 1e-7))
            continue;
        const BkReal sigma = vi > 0 ? 1 : -1;
        const BkVector3 p = bp.c + bp.ax[i] * (sigma * bp.he[i]);
        acc.addForce(bp.ax[i] * (4 * bp.he[j] * bp.he[k] * (-0.5 * Cd[i]) * vi * vi * sigma * fq.density(p)), p);
    }
    return !acc.empty;
}

} // namespace Bk
