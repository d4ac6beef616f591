/*
 * Holds the merged surface parameters of two materials, plus rolling resistance and an optional
 * tire model. update() fills it from the source materials through BkMaterialTable, and the lock
 * flag decides whether an unforced merge may overwrite the present values. With automatic locking
 * on, updateValue() sets that flag, so hand-set values survive later unforced merges. Copying and
 * assignment borrow the other material's tire model while setTireModelParams() clones one;
 * mOwnTireModel records which applies and so who deletes it.
 */
#include "Bk/BkContactMaterial.h"

#include "Bk/BkContactProperties.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkTireModelParamsCompositeSlip.h"
#include "Bk/BkTireModelParamsFiala.h"
#include "Bk/BkTireModelParamsMagicFormula.h"
#include "Bk/BkTireModelParamsSoftTerrain.h"
#include "Bk/DumpFileHelper.h"

#include "Bk/BkStdString.h"

#include <math.h>

#include <algorithm>

namespace Bk {

BkContactMaterial::BkContactMaterial()
    : BkMaterialBase(), mIsLocked(false), mAutomaticLocking(true), mIntegratedSlipDisplacementActivated(false),
      mSourceMaterial1(nullptr), mSourceMaterial2(nullptr), mTireModelParams(nullptr), mOwnTireModel(false)
{}

// Delegates first so that both flags and pointers have values before update() reads them; the
// fresh material is unlocked, so an unforced merge goes through. If either source is null, the
// merge is skipped and the defaults stay.
BkContactMaterial::BkContactMaterial(BkMaterial* iMat1, BkMaterial* iMat2) : BkContactMaterial()
{
    mSourceMaterial1 = iMat1;
    mSourceMaterial2 = iMat2;
    update(false);
}

// A copy starts locked with automatic locking off, whatever the original had, so an unforced
// update() leaves the copied values alone. The tire model pointer is borrowed: this object does
// not delete it, and it is valid only while its owner keeps that model.
BkContactMaterial::BkContactMaterial(const BkContactMaterial& iMaterial)
    : BkMaterialBase(iMaterial), mIsLocked(true), mAutomaticLocking(false),
      mIntegratedSlipDisplacementActivated(iMaterial.mIntegratedSlipDisplacementActivated),
      mSourceMaterial1(iMaterial.mSourceMaterial1), mSourceMaterial2(iMaterial.mSourceMaterial2),
      mRollingResistanceCoeffParams(iMaterial.mRollingResistanceCoeffParams),
      mTireModelParams(iMaterial.mTireModelParams), mOwnTireModel(false)
{}

BkContactMaterial::~BkContactMaterial() { releaseTireModel(); }

void BkContactMaterial::releaseTireModel()
{
    // A borrowed model belongs to another object, so here it is just forgotten. Clearing pointer
    // and flag together keeps a second release harmless.
    if (mOwnTireModel) {
        delete mTireModelParams;
    }
    mTireModelParams = nullptr;
    mOwnTireModel = false;
}

void BkContactMaterial::shareTireModel(BkTireModelParams* other)
{
    // Sharing our own owned pointer must not delete it first.
    if (other == mTireModelParams) {
        return;
    }
    releaseTireModel();
    mTireModelParams = other;
}

// Copies the values and the lock state but leaves automatic locking, the source materials and the
// tire model to the callers, which treat these differently.
void BkContactMaterial::assignValues(const BkContactMaterial& iMaterial)
{
    BkMaterialBase::operator=(iMaterial);
    mIsLocked = iMaterial.mIsLocked;
    mIntegratedSlipDisplacementActivated = iMaterial.mIntegratedSlipDisplacementActivated;
    mRollingResistanceCoeffParams = iMaterial.mRollingResistanceCoeffParams;
}

BkContactMaterial& BkContactMaterial::operator=(const BkContactMaterial& iMaterial)
{
    if (this != &iMaterial) {
        assignValues(iMaterial);
        shareTireModel(iMaterial.mTireModelParams);
    }
    return *this;
}

// Properties without a contact material leave this one unchanged.
BkContactMaterial& BkContactMaterial::operator=(const BkContactProperties& iProperties)
{
    const BkContactMaterial* source = iProperties.getContactMaterial();
    if (source) {
        *this = *source;
    }
    return *this;
}

// Goes further than plain assignment by also taking over the automatic locking flag and both
// source materials, so later merges draw on the same pair. The tire model is still only shared.
void BkContactMaterial::copyAllInternal(const BkContactMaterial& inVal)
{
    if (this == &inVal) {
        return;
    }
    *this = inVal;
    mAutomaticLocking = inVal.mAutomaticLocking;
    mSourceMaterial1 = inVal.mSourceMaterial1;
    mSourceMaterial2 = inVal.mSourceMaterial2;
}

void BkContactMaterial::updateValue()
{
    if (mAutomaticLocking) {
        setLocked(true);
    }
}

void BkContactMaterial::update(bool iForce)
{
    // Both sources are needed for the name as well as the merge. A locked material is refreshed
    // only by force, which is how setLocked() re-merges while the flag is still set.
    if (!mSourceMaterial1 || !mSourceMaterial2 || (mIsLocked && !iForce)) {
        return;
    }
    // The merge writes through the setters; holding automatic locking off keeps those
    // writes from locking the material.
    const bool automaticLocking = mAutomaticLocking;
    mAutomaticLocking = false;
    BkStdString name(mSourceMaterial1->getName());
    name += "+";
    name += mSourceMaterial2->getName();
    setName(name.c_str());
    BkMaterialTable::updateContactMaterial(*mSourceMaterial1, *mSourceMaterial2, this);
    mAutomaticLocking = automaticLocking;
}

void BkContactMaterial::setLocked(bool iLock)
{
    if (mIsLocked && !iLock) {
        // Unlocking hands the values back to the sources: the forced merge runs before the flag
        // drops and replaces what was set by hand. Calling this with false on an already unlocked
        // material merges nothing.
        update(true);
    }
    mIsLocked = iLock;
}

// For the pressure model, builds a speed polynomial and scales it by pressure and load; other
// types ignore both and use the speed-only overload. With a polynomial value of 0.01, a pressure
// of twice the nominal, a pressure exponent of -1 and a normal force exponent of 1, the result is
// 0.01 * 0.5 = 0.005.
BkReal BkContactMaterial::getRollingResistanceCoefficient(BkReal V, BkReal tirePressure, BkReal normalForce) const
{
    const BkRollingResistanceCoeffParams& p = mRollingResistanceCoeffParams;
    if (p.mType != BkRollingResistanceCoeffParams::kPressureModel) {
        return getRollingResistanceCoefficient(V);
    }
    BkReal f = p.mBaseCoeff + p.mSpeedFactor * V + p.mSpeedFactorPressureModel * V * V;
    // Near-zero or negative pressures skip the scaling, which avoids a division by zero and a
    // power of a non-positive base.
    if (tirePressure >= 1e-14 && p.mNominalPressure >= 1e-14) {
        f *= pow(tirePressure / p.mNominalPressure, p.mPressureExponent);
    }
    // An exponent of 1 means the coefficient does not depend on load, as the factor would be
    // normalForce to the power 0, so the pow call is skipped.
    if (fabs(p.mNormalForceExponent - 1.0) > BK_SMALL_REAL<double>::epsilon) {
        f *= pow(normalForce, p.mNormalForceExponent - 1.0);
    }
    return f;
}

BkReal BkContactMaterial::getRollingResistanceCoefficient(BkReal V) const
{
    const BkRollingResistanceCoeffParams& p = mRollingResistanceCoeffParams;
    // With a base of 0.01, a speed factor of 0.0001 and V = 10, the first order formula gives
    // 0.011 and the second order one 0.02. The pressure model has no case here and yields 0, since
    // it needs the three-argument overload.
    switch (p.mType) {
    case BkRollingResistanceCoeffParams::kFirstOrderFormula: return p.mBaseCoeff + p.mSpeedFactor * V;
    case BkRollingResistanceCoeffParams::kSecondOrderFormula: return p.mBaseCoeff + p.mSpeedFactor * V * V;
    case BkRollingResistanceCoeffParams::kTable: return p.mTable.lookup(V);
    default: return 0;
    }
}

// Ends up owning a private clone, or no model for null. Passing the pointer already held does
// nothing if it is owned; if it is borrowed, it is replaced by a clone, which ends the dependence
// on the other owner.
void BkContactMaterial::setTireModelParams(const BkTireModelParams* inVal)
{
    if (inVal != mTireModelParams) {
        releaseTireModel();
        if (inVal) {
            mTireModelParams = inVal->clone();
            mOwnTireModel = mTireModelParams != nullptr;
        }
    } else if (inVal && !mOwnTireModel) {
        mTireModelParams = inVal->clone();
        mOwnTireModel = mTireModelParams != nullptr;
    }
}

namespace {

// l of kind Kind: compares with r (which must be a Kind too) into *equal and returns true.
template <typename Kind> bool compareTireAs(const BkTireModelParams& l, const BkTireModelParams& r, bool* equal)
{
    if (!l.isOfClassType(Kind::getStaticClassType())) {
        return false;
    }
    *equal = r.isOfClassType(Kind::getStaticClassType()) && static_cast<const Kind&>(l) == static_cast<const Kind&>(r);
    // True means only that l's kind was recognised, even if the models differ, so the chain in
    // sameTireModel() stops here and the verdict travels through equal.
    return true;
}

// Two missing models match, and one missing model matches nothing. For a Fiala l and a Magic
// Formula r, the first two comparisons return false, the Fiala one returns true with equal set to
// false, and the models count as different.
bool sameTireModel(const BkTireModelParams* l, const BkTireModelParams* r)
{
    if (!l || !r) {
        return !l && !r;
    }
    bool equal = true;
    if (compareTireAs<BkTireModelParamsMagicFormula>(*l, *r, &equal) ||
        compareTireAs<BkTireModelParamsCompositeSlip>(*l, *r, &equal) ||
        compareTireAs<BkTireModelParamsFiala>(*l, *r, &equal) ||
        compareTireAs<BkTireModelParamsSoftTerrain>(*l, *r, &equal)) {
        return equal;
    }
    // l is of no known kind: it matches any r of no known kind.
    return !r->isOfClassType(kBkTireModelParamsMagicFormula_ID) &&
           !r->isOfClassType(kBkTireModelParamsCompositeSlip_ID) && !r->isOfClassType(kBkTireModelParamsFiala_ID) &&
           !r->isOfClassType(kBkTireModelParamsSoftTerrain_ID);
}

} // namespace

// Compares physical values only: lock state, automatic locking and source materials are not looked
// at here. Tire models are compared by content, so a clone can equal its original.
bool operator==(const BkContactMaterial& iLeft, const BkContactMaterial& iRight)
{
    const BkRollingResistanceCoeffParams& l = iLeft.mRollingResistanceCoeffParams;
    const BkRollingResistanceCoeffParams& r = iRight.mRollingResistanceCoeffParams;
    if (!(static_cast<const BkMaterialBase&>(iLeft) == static_cast<const BkMaterialBase&>(iRight)) ||
        iLeft.mIntegratedSlipDisplacementActivated != iRight.mIntegratedSlipDisplacementActivated ||
        l.mType != r.mType || l.mBaseCoeff != r.mBaseCoeff || l.mSpeedFactor != r.mSpeedFactor ||
        l.mTable.size != r.mTable.size) {
        return false;
    }
    // The count may exceed what the arrays hold only after a direct write to size; compare what both hold.
    const size_t n = std::min({static_cast<size_t>(l.mTable.size < 0 ? 0 : l.mTable.size), l.mTable.x.size(),
                               l.mTable.y.size(), r.mTable.x.size(), r.mTable.y.size()});
    // With a size of 5 but only 3 entries in one of the arrays, n is 3 and the loop stays inside
    // all four arrays.
    for (size_t i = 0; i < n; ++i) {
        if (l.mTable.x[i] != r.mTable.x[i] || l.mTable.y[i] != r.mTable.y[i]) {
            return false;
        }
    }
    return l.mSpeedFactorPressureModel == r.mSpeedFactorPressureModel && l.mPressureExponent == r.mPressureExponent &&
           l.mNormalForceExponent == r.mNormalForceExponent && l.mNominalPressure == r.mNominalPressure &&
           sameTireModel(iLeft.mTireModelParams, iRight.mTireModelParams);
}

void BkContactMaterial::dump(const char* inFileName) const
{
    DumpFileHelper helper(inFileName);
    BkMaterialBase::dump(inFileName);
    FILE* f = helper.getFilePtr();
    // Without a file pointer the base class dump has already run, and just the lines below are
    // dropped.
    if (!f) {
        return;
    }
    fprintf(f, "This material is : %s\n", mIsLocked ? "Locked" : "Not Locked");
    fprintf(f, "This material is : %s\n", mAutomaticLocking ? "Automat Locking" : "Not Automat Locking");
    fprintf(f, "Integrated Slip Displacement : %s\n",
            mIntegratedSlipDisplacementActivated ? "Activated" : "Not Activated");
    fputs(mTireModelParams ? "This material has a tire model\n" : "This material doesn't have a tire model\n", f);
    fputs("\n", f);
}

} // namespace Bk
