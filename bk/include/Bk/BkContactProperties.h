#ifndef BK_CONTACT_PROPERTIES_H
#define BK_CONTACT_PROPERTIES_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkContactMaterial.h"
#include "Bk/BkMaterialBase.h"
#include "Bk/BkReal.h"

namespace Bk {

class BkTireModelParams;

/// A thin handle on a contact material that exposes its parameters in the
/// two-direction friction vocabulary of the contact interface: "primary" is the
/// linear primary friction axis, "secondary" the linear secondary one, and a setter
/// without either sets both. Changes through the handle lock the material like its
/// own setters do.
class BkContactProperties {
public:
    enum FrictionType {
        kFrictionTypeNone = 0,
        kFrictionTypeOneDirection = 1,
        kFrictionTypeTwoDirection = 2,
        kFrictionTypeUnknown = 3
    };
    /// The values of BkMaterialBase::FrictionModel, passed through unchanged.
    enum FrictionModel { kFrictionModelBox = 0, kFrictionModelScaledBox = 1, kFrictionModelUnknown = 6 };

    /// Creates and owns a new default contact material.
    BkContactProperties();
    /// Refers to inVal without owning it.
    explicit BkContactProperties(BkContactMaterial* inVal);
    /// Deletes the material when owned.
    ~BkContactProperties();
    BkContactProperties(const BkContactProperties&) = delete;
    /// Assigns the other handle's material to this handle's material by value.
    BkContactProperties& operator=(const BkContactProperties& other);

    BkContactMaterial* getContactMaterial() const { return mProxyContact; }

    /// The material's parameters back to their defaults.
    void reset() { mProxyContact->reset(); }
    /// None clears both linear axes; one direction clears the secondary and gives the
    /// primary a box model if it had none; two directions give each linear axis without a
    /// model a box model. The angular axes always end with no model.
    void setFrictionType(FrictionType type);
    /// From the linear axes' models; only the secondary set warns and answers one direction.
    FrictionType getFrictionType() const;

    /// The friction model of the primary or the secondary linear axis, or of both.
    void setFrictionModelPrimary(FrictionModel m) { set(&BkMaterialBase::setFrictionModel, kPrimary, toModel(m)); }
    void setFrictionModelSecondary(FrictionModel m) { set(&BkMaterialBase::setFrictionModel, kSecondary, toModel(m)); }
    void setFrictionModel(FrictionModel m) { setBoth(&BkMaterialBase::setFrictionModel, toModel(m)); }
    FrictionModel getFrictionModelPrimary() const
    {
        return static_cast<FrictionModel>(mProxyContact->getFrictionModel(kPrimary));
    }
    FrictionModel getFrictionModelSecondary() const
    {
        return static_cast<FrictionModel>(mProxyContact->getFrictionModel(kSecondary));
    }

    /// The force limit of the box models on the primary or the secondary linear axis, or on both.
    void setBoxFrictionForcePrimary(BkReal v) { set(&BkMaterialBase::setBoxFrictionForce, kPrimary, v); }
    void setBoxFrictionForceSecondary(BkReal v) { set(&BkMaterialBase::setBoxFrictionForce, kSecondary, v); }
    void setBoxFrictionForce(BkReal v) { setBoth(&BkMaterialBase::setBoxFrictionForce, v); }
    BkReal getBoxFrictionForcePrimary() const { return mProxyContact->getBoxFrictionForce(kPrimary); }
    BkReal getBoxFrictionForceSecondary() const { return mProxyContact->getBoxFrictionForce(kSecondary); }

    /// The coefficient of the scaled-box models on the primary or the secondary linear axis, or on both.
    void setFrictionCoefficientPrimary(BkReal v) { set(&BkMaterialBase::setFrictionCoefficient, kPrimary, v); }
    void setFrictionCoefficientSecondary(BkReal v) { set(&BkMaterialBase::setFrictionCoefficient, kSecondary, v); }
    void setFrictionCoefficient(BkReal v) { setBoth(&BkMaterialBase::setFrictionCoefficient, v); }
    BkReal getFrictionCoefficientPrimary() const { return mProxyContact->getFrictionCoefficient(kPrimary); }
    BkReal getFrictionCoefficientSecondary() const { return mProxyContact->getFrictionCoefficient(kSecondary); }

    /// The slip of the primary or the secondary linear axis, or of both.
    void setSlipPrimary(BkReal v) { set(&BkMaterialBase::setSlip, kPrimary, v); }
    void setSlipSecondary(BkReal v) { set(&BkMaterialBase::setSlip, kSecondary, v); }
    void setSlip(BkReal v) { setBoth(&BkMaterialBase::setSlip, v); }
    BkReal getSlipPrimary() const { return mProxyContact->getSlip(kPrimary); }
    BkReal getSlipSecondary() const { return mProxyContact->getSlip(kSecondary); }

    /// The slide velocity of the primary or the secondary linear axis, or of both.
    void setSlidePrimary(BkReal v) { set(&BkMaterialBase::setSlide, kPrimary, v); }
    void setSlideSecondary(BkReal v) { set(&BkMaterialBase::setSlide, kSecondary, v); }
    void setSlide(BkReal v) { setBoth(&BkMaterialBase::setSlide, v); }
    BkReal getSlidePrimary() const { return mProxyContact->getSlide(kPrimary); }
    BkReal getSlideSecondary() const { return mProxyContact->getSlide(kSecondary); }

    /// The contact's compliance and damping, the maximum adhesive force, and the restitution with its velocity
    /// threshold.
    void setCompliance(BkReal v) { mProxyContact->setCompliance(v); }
    BkReal getCompliance() const { return mProxyContact->getCompliance(); }
    void setDamping(BkReal v) { mProxyContact->setDamping(v); }
    BkReal getDamping() const { return mProxyContact->getDamping(); }
    void setAdhesiveForce(BkReal v) { mProxyContact->setAdhesiveForce(v); }
    BkReal getAdhesiveForce() const { return mProxyContact->getAdhesiveForce(); }
    void setRestitution(BkReal v) { mProxyContact->setRestitution(v); }
    BkReal getRestitution() const { return mProxyContact->getRestitution(); }
    void setRestitutionThreshold(BkReal v) { mProxyContact->setRestitutionThreshold(v); }
    BkReal getRestitutionThreshold() const { return mProxyContact->getRestitutionThreshold(); }

    void setRollingResistanceCoeffType(BkRollingResistanceCoeffParams::RollingResistanceCoeffType t)
    {
        mProxyContact->setRollingResistanceCoeffType(t);
    }
    BkRollingResistanceCoeffParams::RollingResistanceCoeffType getRollingResistanceCoeffType() const
    {
        return mProxyContact->getRollingResistanceCoeffType();
    }
    /// The rolling-resistance coefficient's constant term, its factor of the speed (first order, pressure model) or of
    /// its square (second order), and its table against speed (table type).
    void setRollingResistanceBaseCoeff(BkReal v) { mProxyContact->setRollingResistanceBaseCoeff(v); }
    BkReal getRollingResistanceBaseCoeff() const { return mProxyContact->getRollingResistanceBaseCoeff(); }
    void setRollingResistanceSpeedFactor(BkReal v) { mProxyContact->setRollingResistanceSpeedFactor(v); }
    BkReal getRollingResistanceSpeedFactor() const { return mProxyContact->getRollingResistanceSpeedFactor(); }
    void setRollingResistanceCoeffTable(int size, BkReal* speed, BkReal* coeff)
    {
        mProxyContact->setRollingResistanceCoeffTable(size, speed, coeff);
    }
    const BkTable1D& getRollingResistanceCoeffTable() const { return mProxyContact->getRollingResistanceCoeffTable(); }
    void setRollingResistanceSpeedFactorPressureModel(BkReal v)
    {
        mProxyContact->setRollingResistanceSpeedFactorPressureModel(v);
    }
    BkReal getRollingResistanceSpeedFactorPressureModel() const
    {
        return mProxyContact->getRollingResistanceSpeedFactorPressureModel();
    }
    /// The pressure model scales the coefficient by (tire pressure / nominal pressure) to the pressure exponent and by
    /// the normal force to the normal-force exponent minus 1.
    void setRollingResistancePressureExponent(BkReal v) { mProxyContact->setRollingResistancePressureExponent(v); }
    BkReal getRollingResistancePressureExponent() const
    {
        return mProxyContact->getRollingResistancePressureExponent();
    }
    void setRollingResistanceNormalForceExponent(BkReal v)
    {
        mProxyContact->setRollingResistanceNormalForceExponent(v);
    }
    BkReal getRollingResistanceNormalForceExponent() const
    {
        return mProxyContact->getRollingResistanceNormalForceExponent();
    }
    /// The pressure model's nominal tire pressure.
    void setRollingResistanceNominalPressure(BkReal v) { mProxyContact->setRollingResistanceNominalPressure(v); }
    BkReal getRollingResistanceNominalPressure() const { return mProxyContact->getRollingResistanceNominalPressure(); }

    /// The tire parameters: the material keeps its own copy of the one given; null when there are none.
    void setTireModelParams(const BkTireModelParams* inVal) { mProxyContact->setTireModelParams(inVal); }
    BkTireModelParams* getTireModelParams() const { return mProxyContact->getTireModelParams(); }

private:
    static constexpr BkMaterialBase::FrictionAxis kPrimary = BkMaterialBase::kFrictionAxisLinearPrimary;
    static constexpr BkMaterialBase::FrictionAxis kSecondary = BkMaterialBase::kFrictionAxisLinearSecondary;

    static BkMaterialBase::FrictionModel toModel(FrictionModel m)
    {
        return static_cast<BkMaterialBase::FrictionModel>(m);
    }
    template <typename T>
    void set(void (BkMaterialBase::*setter)(BkMaterialBase::FrictionAxis, T), BkMaterialBase::FrictionAxis axis, T v)
    {
        (mProxyContact->*setter)(axis, v);
    }
    /// The primary axis first, then the secondary.
    template <typename T> void setBoth(void (BkMaterialBase::*setter)(BkMaterialBase::FrictionAxis, T), T v)
    {
        set(setter, kPrimary, v);
        set(setter, kSecondary, v);
    }

    BkContactMaterial* mProxyContact; ///< the material the handle shows
    bool mOwnProxy;                   ///< whether the handle deletes it
};

} // namespace Bk

BK_API_END

#endif
