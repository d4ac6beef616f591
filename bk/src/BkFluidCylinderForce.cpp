/*
 * Computes buoyancy, drag and Magnus lift for a cylinder and collects them in a LocalPartHelper.
 * addCylinderFluidInteractionForce fills a CylinderPose, returns early when the cylinder is above
 * the surface, then picks one buoyancy case: fully under, split into four thinner cylinders, cut
 * through the side alone, or five slices. The split calls the same function with top false, which
 * stops after buoyancy, so drag is added once, by the outer call for the whole cylinder. The allIn
 * and sliced flags must be set before addCylinderDrag, because they choose how the wet area is
 * found.
 */
#include "Bk/BkPart.h"
#include "BkFluidForceCommon.h"
#include "BkFluidLocalPartHelper.h"

#include <cmath>

namespace Bk {

namespace {

const BkReal kPi = 3.14159265358979323846;

/// The cylinder's pose against the fluid: the axis turned upward, its vertical extents and
/// the horizontal direction of the radial extent.
struct CylinderPose {
    BkVector3 c, a, n;
    // Av is the rise of the half axis and Rv the rise of the radius along n, so the cylinder spans
    // the height of c ± (Av + Rv). With r = 1, hh = 2 and the axis 30° from vertical, Av = 1.73
    // and Rv = 0.5.
    BkReal r, hh, Av, Rv;
    bool allIn, sliced;
};

// The sliced buoyancy of a cylinder crossing the surface obliquely.
void addSliceBuoyancy(LocalPartHelper& acc, const FluidQuery& fq, const CylinderPose& cp, BkReal scale)
{
    const BkReal r = cp.r;
    const BkReal L = 2 * cp.hh / 5;
    for (int k = 0; k < 5; ++k) {
        const BkVector3 ck = cp.c + cp.a * (L / 2 - cp.hh + k * L);
        const BkReal lk = fq.level(ck);
        const BkReal hk = fq.height(ck);
        BkReal V;
        BkVector3 p;
        // With Rv = 0, this test and the next one catch every slice between them, so the divisions
        // by Rv below do not meet a zero.
        if (hk - cp.Rv >= lk)
            continue;
        if (lk >= hk + cp.Rv) {
            V = kPi * r * r * L;
            p = ck;
        } else if (lk < hk) {
            // The slice centre is above the surface: delta is the distance down n to the surface,
            // s the depth of the wet segment. With r = Rv = 1 and hk - lk = 0.5, s = 0.5, theta =
            // 60° and the wet cross-section is about 0.61, against 3.14 for the full circle.
            const BkReal delta = (hk - lk) * r / cp.Rv;
            const BkReal s = r - delta;
            const BkReal theta = std::acos(1 - s / r);
            V = 0.5 * r * r * (2 * theta - std::sin(2 * theta)) * L;
            p = ck - cp.n * (s / 3 + delta);
        } else {
            // The slice centre is under: e is the height of the dry segment, whose area is taken
            // off the full circle. At lk = hk both branches give half the circle and a point r/3
            // below the centre, so the force does not jump.
            const BkReal e = r - (lk - hk) * r / cp.Rv;
            const BkReal theta = std::acos(1 - e / r);
            V = (kPi * r * r - 0.5 * r * r * (2 * theta - std::sin(2 * theta))) * L;
            p = ck - cp.n * (e / 3);
        }
        acc.addForce(fq.up * (V * scale * fq.density(p) * fq.g), p);
    }
}

// The wet area of a face quarter of vertical half-extent Vq whose centre is at q.
BkReal quarterArea(const FluidQuery& fq, const BkVector3& q, BkReal Aq, BkReal Vq, bool allIn, bool& dry)
{
    dry = false;
    if (allIn)
        return Aq;
    const BkReal lq = fq.level(q);
    const BkReal hq = fq.height(q);
    if (hq - Vq > lq) {
        dry = true;
        return 0;
    }
    // The wet share grows linearly with the level: Vq = 0.2 and a level 0.1 above q give 0.3 / 0.4
    // = 75 % of Aq. With Vq = 0 this test fails once the dry test has failed, so nothing is
    // divided by zero.
    if (lq < hq + Vq)
        return Aq * (lq - hq + Vq) / (2 * Vq);
    return Aq;
}

void addCapDrag(LocalPartHelper& acc, const FluidQuery& fq, const BkTransform& T, const CylinderPose& cp, BkReal kc,
                const BkVector3& u0)
{
    const BkVector3 ex = T.axis(0) * (cp.r / 2);
    const BkVector3 ey = T.axis(1) * (cp.r / 2);
    const BkReal Aq = kPi * cp.r * cp.r / 4;
    const BkReal Vq = cp.allIn ? 0 : std::fabs(fq.up.dot(ex + ey));
    const BkReal sT = BkFluidState::sCylinderTorqueDragScale;
    for (int side = 0; side < 2; ++side) {
        const BkReal sigma = side == 0 ? -1 : 1;
        const BkVector3 pc = cp.c + cp.a * (sigma * cp.hh);
        const BkVector3 offsets[4] = {ex + ey, ex - ey, ey - ex, -ex - ey};
        for (const BkVector3& o : offsets) {
            const BkVector3 q = pc + o;
            bool dry;
            const BkReal area = quarterArea(fq, q, Aq, Vq, cp.allIn, dry);
            if (dry)
                continue;
            const BkReal va = (acc.mPart->getLinearVelocityAtAbsolutePosition(q) - u0).dot(cp.a);
            // A quarter adds drag where its face moves into the fluid. kc is zero or negative
            // here, so the force opposes that motion. Velocity is taken at q, while sT rescales
            // the lever arm and so changes the torque but not the force.
            if (sigma * va > 1e-7)
                acc.addForce(cp.a * (area * kc * va * va * sigma * fq.density(q)), pc + o * sT);
        }
    }
}

void addSideDrag(LocalPartHelper& acc, const FluidQuery& fq, const CylinderPose& cp, BkReal Cside, const BkVector3& u0)
{
    const BkReal Sa = 2 * cp.r * cp.hh;
    const BkReal Ah = cp.Av / 2;
    for (int k = 0; k < 2; ++k) {
        // Velocity and level are read at the middle of each half, hh/2 from the centre, but the
        // half's force is applied at pe, the axis end at distance hh.
        const BkVector3 sc = cp.c + cp.a * ((2 * k + 1) * cp.hh / 2 - cp.hh);
        const BkVector3 pe = cp.c + cp.a * ((2 * k - 1) * cp.hh);
        const BkVector3 v = acc.mPart->getLinearVelocityAtAbsolutePosition(sc) - u0;
        const BkReal delta = cp.allIn ? 0 : fq.height(sc) - fq.level(sc);
        if (delta > cp.Rv + Ah)
            continue;
        const BkVector3 wp = v - cp.a * cp.a.dot(v);
        const BkReal wl = wp.length();
        if (!(wl > 1e-7))
            continue;
        BkVector3 d = wp / wl;
        BkReal s = v.dot(d);
        if (!(s > 1e-7))
            continue;
        BkReal area = Sa;
        BkVector3 p = sc + d * cp.r;
        if (!cp.allIn && cp.sliced) {
            const BkReal dv = d.dot(fq.up);
            if (dv > 0) {
                if (delta >= 0)
                    continue;
                if (-delta < cp.Rv)
                    area = Sa * (-delta / cp.Rv);
            } else if (0 < delta && delta < cp.Rv) {
                area = Sa * (cp.Rv - delta) / cp.Rv;
            }
            if (std::fabs(dv) < 0.9) {
                const BkVector3 m = cp.a.cross(fq.up.cross(cp.a));
                if (0 < delta && delta < cp.Rv) {
                    // The wet part of the radius reaches from delta down to Rv below the centre,
                    // so the direction is bent towards its middle: delta = 0.5 and Rv = 1 give
                    // 0.75. s then keeps the part of the speed along the new direction.
                    BkVector3 t = d * cp.r - m * (0.5 * (delta + cp.Rv));
                    t.normalize();
                    s *= d.dot(t);
                    d = t;
                    p = sc + t * cp.r;
                } else if (delta < 0 && -delta < cp.Rv) {
                    BkVector3 t = d * cp.r - m * (0.5 * (cp.Rv - delta));
                    t.normalize();
                    if (t.dot(m) < d.dot(m)) {
                        d = t;
                        p = sc + t * cp.r;
                    }
                }
            }
        } else if (!cp.allIn) {
            if (delta > Ah)
                continue;
            // Without slices the half is wet in proportion along its axis: delta = -Ah gives all
            // of Sa, 0 gives half of it and Ah gives none.
            if (delta > -Ah)
                area = Sa * (1 - delta / Ah) / 2;
        }
        acc.addForce(d * (Cside * -0.5 * area * s * s * fq.density(p)), pe);
    }
}

void addCylinderDrag(LocalPartHelper& acc, const FluidQuery& fq, const BkTransform& T, const CylinderPose& cp,
                     bool caps)
{
    const BkCollisionGeometry::FluidInteractionData* fd = acc.mCg->getFluidInteractionData();
    const BkReal Cface = fd ? fd->mDragCoefficient[2] : BkFluidState::sFaceDragCoeff;
    const BkReal Cside = fd ? fd->mDragCoefficient[0] : BkFluidState::sCylinderDragCoeff;
    const BkReal kc = caps ? -0.5 * Cface : 0.0;
    const BkVector3 u0 = fq.velocity(cp.c);
    const BkVector3 omega = acc.mPart->getAngularVelocity();
    if (Cface > 0 || Cside > 0) {
        if (omega.lengthSqr() < 1e-7 && cp.allIn) {
            const BkVector3 w = acc.mPart->getLinearVelocity() - u0;
            const BkReal wa = w.dot(cp.a);
            if (std::fabs(wa) > 1e-7) {
                const BkReal sigma = wa > 0 ? 1 : -1;
                const BkVector3 p = cp.c + cp.a * (sigma * cp.hh);
                acc.addForce(cp.a * (kPi * cp.r * cp.r * kc * wa * wa * sigma * fq.density(p)), p);
            }
            const BkVector3 wp = w - cp.a * cp.a.dot(w);
            const BkReal wl = wp.length();
            if (wl > 1e-7) {
                const BkVector3 d = wp / wl;
                const BkReal s = w.dot(d);
                if (s > 1e-7) {
                    const BkVector3 p = cp.c + d * cp.r;
                    acc.addForce(d * (4 * cp.r * cp.hh * Cside * -0.5 * s * s * fq.density(p)), p);
                }
            }
        } else {
            if (Cface > 0)
                addCapDrag(acc, fq, T, cp, kc, u0);
            if (Cside > 0)
                addSideDrag(acc, fq, cp, Cside, u0);
        }
    }
    // Magnus lift, for a cylinder spinning entirely under.
    if (!(cp.allIn && omega.lengthSqr() > 1e-7 && fd && fd->mMagnusCoefficient > 0))
        return;
    const BkVector3 w = acc.mPart->getLinearVelocity() - u0;
    const BkReal wl = w.length();
    if (!(wl > 1e-7))
        return;
    const BkVector3 d = w / wl;
    const BkVector3 wPerp = omega - d * d.dot(omega);
    const BkVector3 wa = cp.a * wPerp.dot(cp.a);
    const BkVector3 f = wa.cross(d);
    const BkReal fl = f.length();
    if (fl > 1e-7)
        acc.addForce(
            f * (wa.length() * fd->mMagnusCoefficient * 4 * kPi * fq.density(cp.c) * cp.r * cp.r * cp.r * wl / fl),
            cp.c);
}

// The two horizontal directions of a split into four lengthwise quarters.
void splitDirections(const CylinderPose& cp, BkVector3& e1, BkVector3& e2)
{
    if (cp.Rv > 0.7 * cp.r) {
        e1 = cp.n;
        e2 = cp.n.cross(cp.a);
        return;
    }
    // Raising the smaller of the x and y components yields a vector that is not parallel to the
    // axis, so the cross product below has a length to normalise by.
    BkVector3 t = cp.a;
    if (std::fabs(cp.a[1]) < std::fabs(cp.a[0]))
        t[1] += 1;
    else
        t[0] += 1;
    e2 = t.cross(cp.a);
    e2.normalize();
    e1 = e2.cross(cp.a);
}

bool splitIntoQuarters(BkCollisionGeometry* cg, const BkTransform& T, const CylinderPose& cp, const BkFluidState* F,
                       bool caps)
{
    BkVector3 e1, e2;
    splitDirections(cp, e1, e2);
    const BkVector3 offsets[4] = {e1 * (cp.r / 2), e1 * (-cp.r / 2), e2 * (cp.r / 2), e2 * (-cp.r / 2)};
    bool any = false;
    for (const BkVector3& o : offsets) {
        BkTransform Tq = T;
        const BkVector3 cq = cp.c + o;
        Tq(3, 0) = cq[0];
        Tq(3, 1) = cq[1];
        Tq(3, 2) = cq[2];
        // Four cylinders of radius r/2 together have the volume of the whole one. The call stands
        // left of ||, so a quarter that reports true does not keep the later ones from running.
        any = addCylinderFluidInteractionForce(cg, Tq, cp.r / 2, cp.hh, F, false, caps) || any;
    }
    return any;
}

} // namespace

bool addCylinderFluidInteractionForce(BkCollisionGeometry* cg, const BkTransform& T, BkReal r, BkReal hh,
                                      const BkFluidState* F, bool top, bool caps)
{
    const FluidQuery fq(F);
    BkReal bbMin[3], bbMax[3], lo, hi;
    cg->getBoundingBox(bbMin, bbMax);
    F->getMinMaxLevel(bbMin, bbMax, &lo, &hi);
    LocalPartHelper acc(cg, F);
    CylinderPose cp;
    cp.c = T.t();
    cp.a = T.axis(2);
    cp.r = r;
    cp.hh = hh;
    const BkReal level = fq.level(cp.c);
    const BkReal h = fq.height(cp.c);
    cp.Av = hh * cp.a.dot(fq.up);
    if (cp.Av < 0) {
        cp.a = -cp.a;
        cp.Av = -cp.Av;
    }
    cp.n = BkVector3(0, 0, 0);
    cp.Rv = 0;
    if (hh - cp.Av > 0.001 * hh) {
        BkVector3 n = fq.up - cp.a * cp.a.dot(fq.up);
        const BkReal nl = n.length();
        if (nl > 1e-7) {
            cp.n = n / nl;
            cp.Rv = r * cp.n.dot(fq.up);
        }
    }
    if (h - (cp.Av + cp.Rv) >= level - 1e-7)
        return false;
    const BkCollisionGeometry::FluidInteractionData* fd = cg->getFluidInteractionData();
    const BkReal scale = buoyancyScale(cg);
    cp.allIn = level + 1e-7 >= h + cp.Av + cp.Rv;
    cp.sliced = false;
    bool quartersAdded = false;
    if (cp.allIn) {
        const BkVector3 p = top && fd ? cp.c + T.rotate(fd->mBuoyancyCenter) : cp.c;
        acc.all_in = true;
        acc.addForce(fq.up * (2 * kPi * r * r * hh * scale * fq.density(p) * fq.g), p);
        if (!top)
            return true;
    } else if (top && ((cp.Av > 0.7 * hh && r > hh) || (cp.Av > 0.99 * hh && hi - lo > 0.05 * hh))) {
        // One force on the axis would give a flat disc, or an upright cylinder on an uneven
        // surface, no torque. Each quarter reads the level at its own centre, so the deeper side
        // is pushed up harder.
        quartersAdded = splitIntoQuarters(cg, T, cp, F, caps);
    } else if (cp.Av - cp.Rv - 1e-7 >= std::fabs(level - h)) {
        // The surface cuts the side and neither cap, so the wet part has the volume of a shorter
        // cylinder. Upright with hh = 2 and the level 0.5 above the centre, s = 0.5, the wet
        // length is 2.5 and its middle lies 0.75 below the centre.
        const BkReal s = (level - h) * hh / cp.Av;
        const BkVector3 p = cp.c + cp.a * ((s - hh) / 2);
        acc.addForce(fq.up * (kPi * r * r * (hh + s) * scale * fq.density(p) * fq.g), p);
    } else {
        addSliceBuoyancy(acc, fq, cp, scale);
        cp.sliced = true;
    }
    if (!top)
        return !acc.empty;
    addCylinderDrag(acc, fq, T, cp, caps);
    // The quarters collect their forces in helpers of their own, so acc can be empty although the
    // split acted.
    return !acc.empty || quartersAdded;
}

} // namespace Bk
