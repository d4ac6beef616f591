#include "Bk/BkContactMaterial.h"

namespace Bk {

BkRollingResistanceCoeffParams::BkRollingResistanceCoeffParams()
    : mType(kSecondOrderFormula), mBaseCoeff(0), mSpeedFactor(0), mSpeedFactorPressureModel(0),
      mPressureExponent(-0.4), mNormalForceExponent(1.0), mNominalPressure(330000.0) {}

BkContactMaterial::BkContactMaterial()
    : mIsLocked(false), mAutomaticLocking(true), mIntegratedSlipDisplacementActivated(false),
      mSourceMaterial1(nullptr), mSourceMaterial2(nullptr), mTireModelParams(nullptr), mOwnTireModel(false) {}

BkContactMaterial::~BkContactMaterial() {
    // The tire parameters' class is completed with the tire models; an owned set is
    // released there. Until then a contact material never owns one.
}

void BkContactMaterial::updateValue() {
    if (mAutomaticLocking) mIsLocked = true;
}

} // namespace Bk
