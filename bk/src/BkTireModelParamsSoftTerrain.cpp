#include "Bk/BkTireModelParamsSoftTerrain.h"

#include "Bk/BkPressureSinkageParamsBekker.h"
#include "Bk/BkPressureSinkageParamsMuskeg.h"
#include "Bk/BkPressureSinkageParamsReece.h"
#include "Bk/BkPressureSinkageParamsSnow.h"
#include "Bk/BkPressureSinkageParamsWong.h"
#include "Bk/BkShearingParamsExponential.h"
#include "Bk/BkShearingParamsHump.h"
#include "Bk/BkShearingParamsWong.h"

#include <typeinfo>

namespace Bk {

namespace {

// Field-by-field comparison of the terrain kinds, which have no operator== of their own.
bool sameFields(const BkPressureSinkageParamsBekker& l, const BkPressureSinkageParamsBekker& r)
{
    return l.kc == r.kc && l.kphi == r.kphi && l.n == r.n;
}
bool sameFields(const BkPressureSinkageParamsReece& l, const BkPressureSinkageParamsReece& r)
{
    return l.kc2 == r.kc2 && l.kphi2 == r.kphi2 && l.n == r.n && l.a0 == r.a0 && l.a1 == r.a1 && l.lambda == r.lambda &&
           l.c == r.c && l.gamma_s == r.gamma_s;
}
bool sameFields(const BkPressureSinkageParamsWong& l, const BkPressureSinkageParamsWong& r)
{
    return l.kc == r.kc && l.kphi == r.kphi && l.n == r.n && l.a0 == r.a0 && l.a1 == r.a1;
}
bool sameFields(const BkPressureSinkageParamsMuskeg& l, const BkPressureSinkageParamsMuskeg& r)
{
    return l.kp == r.kp && l.Mm == r.Mm;
}
bool sameFields(const BkPressureSinkageParamsSnow& l, const BkPressureSinkageParamsSnow& r)
{
    return l.kp1 == r.kp1 && l.kp2 == r.kp2 && l.kz1 == r.kz1 && l.kz2 == r.kz2;
}
bool sameFields(const BkShearingParamsExponential& l, const BkShearingParamsExponential& r)
{
    return l.phi == r.phi && l.c == r.c && l.K == r.K;
}
bool sameFields(const BkShearingParamsHump& l, const BkShearingParamsHump& r)
{
    return l.phi == r.phi && l.c == r.c && l.Kw == r.Kw;
}
bool sameFields(const BkShearingParamsWong& l, const BkShearingParamsWong& r)
{
    return l.phi == r.phi && l.c == r.c && l.Kw == r.Kw && l.Kr == r.Kr;
}

// l of exact class Kind (r is known to be of l's class): compares their fields into
// *equal and returns true; false when l is not a Kind.
template <typename Kind, typename Root> bool compareAs(const Root& l, const Root& r, bool* equal)
{
    if (!l.isOfExactClassType(Kind::getStaticClassType())) {
        return false;
    }
    *equal = sameFields(static_cast<const Kind&>(l), static_cast<const Kind&>(r));
    return true;
}

// Both empty match, one empty does not; otherwise the same exact class with equal fields.
// Two objects of the same class of no known kind match.
bool sameTerrain(const BkPressureSinkageParams* l, const BkPressureSinkageParams* r)
{
    if (!l || !r) {
        return !l && !r;
    }
    if (typeid(*l) != typeid(*r)) {
        return false;
    }
    bool equal = true;
    (void)(compareAs<BkPressureSinkageParamsBekker>(*l, *r, &equal) ||
           compareAs<BkPressureSinkageParamsReece>(*l, *r, &equal) ||
           compareAs<BkPressureSinkageParamsWong>(*l, *r, &equal) ||
           compareAs<BkPressureSinkageParamsMuskeg>(*l, *r, &equal) ||
           compareAs<BkPressureSinkageParamsSnow>(*l, *r, &equal));
    return equal;
}

bool sameTerrain(const BkShearingParams* l, const BkShearingParams* r)
{
    if (!l || !r) {
        return !l && !r;
    }
    if (typeid(*l) != typeid(*r)) {
        return false;
    }
    bool equal = true;
    (void)(compareAs<BkShearingParamsExponential>(*l, *r, &equal) || compareAs<BkShearingParamsHump>(*l, *r, &equal) ||
           compareAs<BkShearingParamsWong>(*l, *r, &equal));
    return equal;
}

// When p is a Kind: copies its fields into the slot's object if that is a Kind too, or
// else replaces the slot's object by p's clone (withClone) or by a new Kind holding p's
// fields, and returns true.
template <typename Kind, bool withClone, typename Root> bool assignAs(const Root& p, Root*& slot)
{
    if (!p.isOfClassType(Kind::getStaticClassType())) {
        return false;
    }
    const Kind& source = static_cast<const Kind&>(p);
    if (slot && slot->isOfClassType(Kind::getStaticClassType())) {
        static_cast<Kind&>(*slot) = source;
    } else {
        delete slot;
        slot = withClone ? p.clone() : new Kind(source);
    }
    return true;
}

template <typename Root> void replaceByClone(const Root& p, Root*& slot)
{
    delete slot;
    slot = p.clone();
}

template <typename Root> Root* cloneOrNull(const Root* p) { return p ? p->clone() : nullptr; }

} // namespace

BkTireModelParamsSoftTerrain::BkTireModelParamsSoftTerrain()
    : mPressureSinkage(new BkPressureSinkageParamsBekker), mShearingExternal(new BkShearingParamsExponential),
      mShearingInternal(new BkShearingParamsExponential), mLugHeight(0.0), mLugCarcassWidthRatio(1.0),
      mLugCarcassAreaRatio(1.0)
{}

BkTireModelParamsSoftTerrain::BkTireModelParamsSoftTerrain(const BkTireModelParamsSoftTerrain& other)
    : BkTireModelParams(), mPressureSinkage(nullptr), mShearingExternal(nullptr), mShearingInternal(nullptr)
{
    copyFrom(other);
}

BkTireModelParamsSoftTerrain& BkTireModelParamsSoftTerrain::operator=(const BkTireModelParamsSoftTerrain& other)
{
    if (this != &other) {
        release();
        copyFrom(other);
    }
    return *this;
}

BkTireModelParamsSoftTerrain::~BkTireModelParamsSoftTerrain() { release(); }

void BkTireModelParamsSoftTerrain::copyFrom(const BkTireModelParamsSoftTerrain& other)
{
    mPressureSinkage = cloneOrNull(other.mPressureSinkage);
    mShearingExternal = cloneOrNull(other.mShearingExternal);
    mShearingInternal = cloneOrNull(other.mShearingInternal);
    mLugHeight = other.mLugHeight;
    mLugCarcassWidthRatio = other.mLugCarcassWidthRatio;
    mLugCarcassAreaRatio = other.mLugCarcassAreaRatio;
    mLateralForce = other.mLateralForce;
}

void BkTireModelParamsSoftTerrain::release()
{
    delete mPressureSinkage;
    delete mShearingExternal;
    delete mShearingInternal;
    mPressureSinkage = nullptr;
    mShearingExternal = nullptr;
    mShearingInternal = nullptr;
}

void BkTireModelParamsSoftTerrain::setPressureSinkageParams(const BkPressureSinkageParams& p)
{
    if (&p == mPressureSinkage) {
        return;
    }
    if (!assignAs<BkPressureSinkageParamsBekker, true>(p, mPressureSinkage) &&
        !assignAs<BkPressureSinkageParamsReece, true>(p, mPressureSinkage) &&
        !assignAs<BkPressureSinkageParamsWong, true>(p, mPressureSinkage) &&
        !assignAs<BkPressureSinkageParamsMuskeg, true>(p, mPressureSinkage) &&
        !assignAs<BkPressureSinkageParamsSnow, true>(p, mPressureSinkage)) {
        replaceByClone(p, mPressureSinkage);
    }
}

void BkTireModelParamsSoftTerrain::_setShearingParams(const BkShearingParams& p, BkShearingParams*& slot)
{
    if (&p == slot) {
        return;
    }
    if (!assignAs<BkShearingParamsExponential, false>(p, slot) && !assignAs<BkShearingParamsHump, false>(p, slot) &&
        !assignAs<BkShearingParamsWong, false>(p, slot)) {
        replaceByClone(p, slot);
    }
}

bool BkTireModelParamsSoftTerrain::operator==(const BkTireModelParamsSoftTerrain& o) const
{
    return sameTerrain(mPressureSinkage, o.mPressureSinkage) && sameTerrain(mShearingExternal, o.mShearingExternal) &&
           sameTerrain(mShearingInternal, o.mShearingInternal) && mLugHeight == o.mLugHeight &&
           mLugCarcassWidthRatio == o.mLugCarcassWidthRatio && mLugCarcassAreaRatio == o.mLugCarcassAreaRatio &&
           mLateralForce.A == o.mLateralForce.A && mLateralForce.B == o.mLateralForce.B &&
           mLateralForce.MinThresholdCoeff == o.mLateralForce.MinThresholdCoeff;
}

} // namespace Bk
