#ifndef BK_CONTACT_MATERIAL_H
#define BK_CONTACT_MATERIAL_H

#include <stdint.h>

#include "Bk/BkMaterialBase.h"
#include "Bk/BkTable1D.h"

namespace Bk {

class BkMaterial;
class BkTireModelParams;

/// Rolling-resistance parameters of a contact material.
class BkRollingResistanceCoeffParams {
public:
    enum RollingResistanceCoeffType { kFirstOrderFormula = 0, kSecondOrderFormula = 1, kTable = 2, kPressureModel = 3 };

    BkRollingResistanceCoeffParams();

    int32_t mType;                    ///< formula of the coefficient
    BkReal mBaseCoeff;                ///< constant term
    BkReal mSpeedFactor;              ///< factor of the speed or of its square
    BkTable1D mTable;                 ///< coefficient against speed
    BkReal mSpeedFactorPressureModel; ///< factor of the squared speed in the pressure model
    BkReal mPressureExponent;         ///< exponent of tire pressure over nominal pressure
    BkReal mNormalForceExponent;      ///< the normal force is raised to this value minus 1
    BkReal mNominalPressure;          ///< reference tire pressure
};

/// The response of one pair of materials: the merged parameters plus the pair's extras.
/// Every dynamics contact holds its own copy.
class BkContactMaterial : public BkMaterialBase {
public:
    BkContactMaterial();
    ~BkContactMaterial() override;

    const char* getClassName() const override { return "BkContactMaterial"; }
    /// Locks the material against re-merging while automatic locking is on.
    void updateValue() override;

    bool mIsLocked;                          ///< update(false) does not re-merge
    bool mAutomaticLocking;                  ///< parameter changes lock the material
    bool mIntegratedSlipDisplacementActivated; ///< the contact accumulates its slip displacement
    BkMaterial* mSourceMaterial1;            ///< first material of the pair, not owned
    BkMaterial* mSourceMaterial2;            ///< second material of the pair, not owned
    BkRollingResistanceCoeffParams mRollingResistanceCoeffParams; ///< rolling resistance
    BkTireModelParams* mTireModelParams;     ///< optional tire parameters
    bool mOwnTireModel;                      ///< whether mTireModelParams is owned
};

} // namespace Bk

#endif
