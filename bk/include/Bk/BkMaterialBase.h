#ifndef BK_MATERIAL_BASE_H
#define BK_MATERIAL_BASE_H

#include <stdint.h>

#include "Bk/BkBase.h"

namespace Bk {

typedef double BkReal;

/// The contact parameters that a named material and a contact material share: restitution
/// and its threshold, compliance, damping, adhesion, contact options and, for each of five
/// friction axes, a friction model with its limits. Every change is announced to the derived
/// class through updateValue().
class BkMaterialBase : public BkBase {
public:
    enum FrictionModel {
        kFrictionModelBox = 0,
        kFrictionModelScaledBox = 1,
        kFrictionModelBoxProportionalLow = 2,
        kFrictionModelBoxProportionalHigh = 3,
        kFrictionModelScaledBoxFast = 4,
        kFrictionModelNeutral = 5,
        kFrictionModelNone = 6
    };
    enum FrictionAxis {
        kFrictionAxisLinearPrimary = 0,
        kFrictionAxisLinearSecondary = 1,
        kFrictionAxisAngularNormal = 2,
        kFrictionAxisAngularPrimary = 3,
        kFrictionAxisAngularSecondary = 4,
        kFrictionAxisCount = 5,
        kFrictionAxisLinear = 6
    };
    enum ContactOptions { kContactOptionUseDirection = 1, kContactOptionCompliant = 4 };

    BkMaterialBase();
    ~BkMaterialBase() override;

    /// Called once after every parameter change.
    virtual void updateValue() = 0;
    /// Every parameter back to its default; updateValue() is not called.
    virtual void reset();

    /// ORs option bits into the options word.
    void addOptions(int bits) { options |= bits; }

    BkReal getRestitution() const { return restitution; }
    BkReal getRestitutionThreshold() const { return velThreshold; }
    BkReal getCompliance() const { return compliance; }
    BkReal getDamping() const { return damping; }
    BkReal getAdhesiveForce() const { return max_adhesive_force; }
    FrictionModel getFrictionModel(FrictionAxis axis) const { return (FrictionModel)model[axis]; }
    BkReal getBoxFrictionForce(FrictionAxis axis) const { return boxMaxForce[axis]; }
    BkReal getFrictionCoefficient(FrictionAxis axis) const { return sbCoefficient[axis]; }
    BkReal getSlip(FrictionAxis axis) const { return slip[axis]; }
    BkReal getSlide(FrictionAxis axis) const { return slide[axis]; }
    BkReal getStaticFrictionScale(FrictionAxis axis) const { return staticFrictionScale[axis]; }

    void* mUserData;          ///< the owner's pointer
    int32_t options;          ///< ContactOptions bits
    BkReal restitution;       ///< coefficient of restitution
    BkReal velThreshold;      ///< velocity threshold of restitution
    BkReal compliance;        ///< contact compliance
    BkReal damping;           ///< contact damping
    BkReal max_adhesive_force; ///< maximum adhesive force
    int32_t model[kFrictionAxisCount];        ///< friction model per axis
    BkReal boxMaxForce[kFrictionAxisCount];   ///< limit of the box models
    BkReal slip[kFrictionAxisCount];          ///< slip per axis
    BkReal slide[kFrictionAxisCount];         ///< slide per axis
    BkReal sbCoefficient[kFrictionAxisCount]; ///< coefficient of the scaled-box models
    BkReal staticFrictionScale[kFrictionAxisCount]; ///< scale of the limit for static friction
};

} // namespace Bk

#endif
