#ifndef BK_CONTACT_MATERIAL_H
#define BK_CONTACT_MATERIAL_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkMaterialBase.h"
#include "Bk/BkReal.h"
#include "Bk/BkRollingResistanceCoeffParams.h"
#include "Bk/BkTable1D.h"

namespace Bk {

class BkContactProperties;
class BkMaterial;
class BkTireModelParams;

/// The response of one pair of materials: the material parameters merged from the two
/// source materials, plus the pair's own extras: a lock against re-merging, the
/// integrated-slip-displacement flag, rolling-resistance parameters with an optional
/// speed table, and optional tire-model parameters.
///
/// While unlocked, a change of a source material re-merges it (update(false)). With
/// automatic locking on, changing any of its own parameters through the setters locks
/// it, so later changes of its sources no longer re-merge it; setLocked(false)
/// re-merges and unlocks. Every dynamics contact keeps a private copy made with
/// copyAllInternal, which the contact row builder reads during the step.
class BkContactMaterial : public BkMaterialBase {
public:
    /// Default parameters, unlocked, automatic locking on, no sources; no merge.
    BkContactMaterial();
    /// The defaults with the two source materials, then merged (update(false)).
    BkContactMaterial(BkMaterial* iMat1, BkMaterial* iMat2);
    /// Copies the name, the parameters, the integrated-slip flag, the sources, the rolling
    /// resistance and its table, and shares the tire model without owning it. The copy is
    /// locked and has automatic locking off.
    BkContactMaterial(const BkContactMaterial& iMaterial);
    /// Deletes owned tire-model parameters.
    ~BkContactMaterial() override;

    /// Copies the parameters (not the name), the locked and integrated-slip flags and the
    /// rolling resistance; keeps the automatic-locking flag and the sources; shares the
    /// source's tire model without owning it.
    BkContactMaterial& operator=(const BkContactMaterial& iMaterial);
    /// Assignment from the handle's material.
    BkContactMaterial& operator=(const BkContactProperties& iProperties);
    /// Like assignment, and also copies the automatic-locking flag and the two sources.
    void copyAllInternal(const BkContactMaterial& inVal);

    const char* getClassName() const override { return "BkContactMaterial"; }
    /// Locks the material when automatic locking is on.
    void updateValue() override;
    /// The material dump, then the lock, automatic-locking, integrated-slip and tire-model lines.
    void dump(const char* inFileName) const override;

    /// Re-merges from the two sources (both must be set) unless locked and not forced;
    /// names the material "<source 1>+<source 2>". The merge itself never locks it.
    void update(bool iForce);
    /// Unlocking a locked material first re-merges it; then stores the flag.
    void setLocked(bool iLock);
    bool isLocked() const { return mIsLocked; }
    BkMaterial* getSourceMaterial1() const { return mSourceMaterial1; }
    BkMaterial* getSourceMaterial2() const { return mSourceMaterial2; }
    bool getIntegratedSlipDisplacement() const { return mIntegratedSlipDisplacementActivated; }
    /// Stores the flag, then updateValue().
    void setIntegratedSlipDisplacement(bool on)
    {
        mIntegratedSlipDisplacementActivated = on;
        updateValue();
    }

    /// Rolling resistance; none of these setters calls updateValue().
    void setRollingResistanceCoeffType(BkRollingResistanceCoeffParams::RollingResistanceCoeffType type)
    {
        mRollingResistanceCoeffParams.mType = type;
    }
    BkRollingResistanceCoeffParams::RollingResistanceCoeffType getRollingResistanceCoeffType() const
    {
        return static_cast<BkRollingResistanceCoeffParams::RollingResistanceCoeffType>(
            mRollingResistanceCoeffParams.mType);
    }
    /// The constant term and the factor of the speed (first order, and the pressure model) or of its square (second
    /// order); 0 by default.
    void setRollingResistanceBaseCoeff(BkReal v) { mRollingResistanceCoeffParams.mBaseCoeff = v; }
    BkReal getRollingResistanceBaseCoeff() const { return mRollingResistanceCoeffParams.mBaseCoeff; }
    void setRollingResistanceSpeedFactor(BkReal v) { mRollingResistanceCoeffParams.mSpeedFactor = v; }
    BkReal getRollingResistanceSpeedFactor() const { return mRollingResistanceCoeffParams.mSpeedFactor; }
    void setRollingResistanceSpeedFactorPressureModel(BkReal v)
    {
        mRollingResistanceCoeffParams.mSpeedFactorPressureModel = v;
    }
    BkReal getRollingResistanceSpeedFactorPressureModel() const
    {
        return mRollingResistanceCoeffParams.mSpeedFactorPressureModel;
    }
    /// The pressure model scales the coefficient by (tire pressure / nominal pressure) to the pressure exponent (-0.4
    /// by default) and by the normal force to the normal-force exponent minus 1 (1 by default).
    void setRollingResistancePressureExponent(BkReal v) { mRollingResistanceCoeffParams.mPressureExponent = v; }
    BkReal getRollingResistancePressureExponent() const { return mRollingResistanceCoeffParams.mPressureExponent; }
    void setRollingResistanceNormalForceExponent(BkReal v) { mRollingResistanceCoeffParams.mNormalForceExponent = v; }
    BkReal getRollingResistanceNormalForceExponent() const
    {
        return mRollingResistanceCoeffParams.mNormalForceExponent;
    }
    /// The pressure model's nominal tire pressure; 330000 by default.
    void setRollingResistanceNominalPressure(BkReal v) { mRollingResistanceCoeffParams.mNominalPressure = v; }
    BkReal getRollingResistanceNominalPressure() const { return mRollingResistanceCoeffParams.mNominalPressure; }
    /// The table gets size entries copied from speed and coeff (keys ascending).
    void setRollingResistanceCoeffTable(int size, BkReal* speed, BkReal* coeff)
    {
        mRollingResistanceCoeffParams.mTable.set(size, speed, coeff);
    }
    const BkTable1D& getRollingResistanceCoeffTable() const { return mRollingResistanceCoeffParams.mTable; }
    /// The coefficient at speed V by the material's formula; the pressure model scales by
    /// the tire pressure and the normal force.
    BkReal getRollingResistanceCoefficient(BkReal V, BkReal tirePressure, BkReal normalForce) const;
    /// The coefficient at speed V for the two formulas and the table; 0 for the pressure model.
    BkReal getRollingResistanceCoefficient(BkReal V) const;

    /// Holds an owned clone of inVal (nothing for null); when inVal is the held, unowned
    /// pointer, replaces it by an owned clone. Does not call updateValue().
    void setTireModelParams(const BkTireModelParams* inVal);
    BkTireModelParams* getTireModelParams() const { return mTireModelParams; }

    bool mIsLocked;                            ///< update(false) does not re-merge
    bool mAutomaticLocking;                    ///< a parameter change through the setters locks the material
    bool mIntegratedSlipDisplacementActivated; ///< the contact accumulates its slip displacement
    BkMaterial* mSourceMaterial1;              ///< first material of the pair, not owned
    BkMaterial* mSourceMaterial2;              ///< second material of the pair, not owned
    BkRollingResistanceCoeffParams mRollingResistanceCoeffParams; ///< rolling resistance
    BkTireModelParams* mTireModelParams;                          ///< optional tire parameters
    bool mOwnTireModel; ///< whether mTireModelParams is deleted with this object

private:
    /// Copies what assignment copies, except the tire model.
    void assignValues(const BkContactMaterial& iMaterial);
    /// Deletes the held tire model when owned, then shares other without owning it.
    void shareTireModel(BkTireModelParams* other);
    void releaseTireModel();
};

/// Equal base parts (names included), integrated-slip flags, rolling resistance with its
/// table, and tire models (both absent, or both of the same kind and equal). Locks and
/// sources are not compared.
bool operator==(const BkContactMaterial& iLeft, const BkContactMaterial& iRight);
inline bool operator!=(const BkContactMaterial& iLeft, const BkContactMaterial& iRight) { return !(iLeft == iRight); }

} // namespace Bk

BK_API_END

#endif
