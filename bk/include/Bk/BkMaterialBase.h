#ifndef BK_MATERIAL_BASE_H
#define BK_MATERIAL_BASE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBase.h"
#include "Bk/BkReal.h"
#include "QoTypes.h"

#include <stdint.h>

namespace Bk {

/// The contact parameters that a named material and a contact material share:
/// restitution and its velocity threshold, compliance and damping of the contact,
/// the adhesive force, contact options and, for each of five friction axes, a
/// friction model with its force limit, coefficient, slip, slide and static-friction
/// scale. The class keeps values only; every change made through a setter is
/// announced to the derived class through updateValue(), called exactly once per
/// setter call. The contact row builder reads the fields directly.
/// The setters of restitution and its threshold, compliance, damping, adhesive force, friction
/// coefficient and box friction force take finite values of at least 0 (a restitution above 1
/// too); another is refused with a warning and the old value stays.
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
        kFrictionAxisCount = 5, ///< the number of stored axes
        kFrictionAxisLinear = 6 ///< setters only: both linear axes at once
    };
    enum ContactOptions {
        kContactOptionUseDirection = 1, ///< the contact's primary friction direction is given
        kContactOptionCompliant = 4     ///< compliance or damping is non-zero
    };

    /// Default parameters (reset()), no user pointer.
    BkMaterialBase();
    /// Copies the name and every parameter; the user pointer starts null.
    BkMaterialBase(const BkMaterialBase& other);
    /// Copies every parameter and the user pointer, not the name.
    BkMaterialBase& operator=(const BkMaterialBase& other);
    ~BkMaterialBase() override;

    const char* getClassName() const override = 0;
    /// Called once after every parameter change made through a setter.
    virtual void updateValue() = 0;
    /// Every parameter back to its default; neither the name nor the user pointer
    /// changes and updateValue() is not called.
    virtual void reset();
    /// Writes the text dump into the shared dump file (standard error for a null name).
    virtual void dump(const char* inFileName) const;

    /// The stored parameters, the friction ones per axis. By default restitution, compliance, damping and adhesive
    /// force are 0 and the restitution threshold 0.001; every axis has no model, a zero force limit, coefficient, slip
    /// and slide, and a static-friction scale of 1.
    BkReal getRestitution() const { return restitution; }
    BkReal getRestitutionThreshold() const { return velThreshold; }
    BkReal getCompliance() const { return compliance; }
    BkReal getDamping() const { return damping; }
    BkReal getAdhesiveForce() const { return max_adhesive_force; }
    FrictionModel getFrictionModel(FrictionAxis axis) const { return static_cast<FrictionModel>(model[axis]); }
    BkReal getBoxFrictionForce(FrictionAxis axis) const { return boxMaxForce[axis]; }
    BkReal getFrictionCoefficient(FrictionAxis axis) const { return sbCoefficient[axis]; }
    BkReal getSlip(FrictionAxis axis) const { return slip[axis]; }
    BkReal getSlide(FrictionAxis axis) const { return slide[axis]; }
    BkReal getStaticFrictionScale(FrictionAxis axis) const { return staticFrictionScale[axis]; }

    /// ORs option bits into the options word (no updateValue()).
    void addOptions(int bits) { options |= bits; }

    /// Each stores the value, then calls updateValue().
    void setRestitution(QoReal value);
    void setRestitutionThreshold(QoReal value);
    void setAdhesiveForce(QoReal value);
    /// Also sets kContactOptionCompliant when compliance or damping is non-zero, clears it when both are 0.
    void setCompliance(QoReal value);
    /// Also sets kContactOptionCompliant when compliance or damping is non-zero, clears it when both are 0.
    void setDamping(QoReal value);

    /// The per-axis setters write one axis, or both linear axes for kFrictionAxisLinear;
    /// any other axis outside 0 to 4 is a caller's error.
    void setFrictionModel(FrictionAxis axis, FrictionModel inModel);
    void setBoxFrictionForce(FrictionAxis axis, QoReal maxForce);
    void setFrictionCoefficient(FrictionAxis axis, QoReal coeff);
    void setSlip(FrictionAxis axis, QoReal inSlip);
    void setSlide(FrictionAxis axis, QoReal inSlide);
    void setStaticFrictionScale(FrictionAxis axis, QoReal scale);

    void* mUserData;                   ///< the owner's pointer; copied by assignment, never compared, reset or dumped
    int32_t options;                   ///< ContactOptions bits
    BkReal restitution;                ///< coefficient of restitution
    BkReal velThreshold;               ///< velocity threshold of restitution
    BkReal compliance;                 ///< contact compliance
    BkReal damping;                    ///< contact damping
    BkReal max_adhesive_force;         ///< maximum adhesive force
    int32_t model[kFrictionAxisCount]; ///< FrictionModel of each axis
    BkReal boxMaxForce[kFrictionAxisCount];         ///< limit of the box models
    BkReal slip[kFrictionAxisCount];                ///< slip of each axis
    BkReal slide[kFrictionAxisCount];               ///< slide velocity of each axis
    BkReal sbCoefficient[kFrictionAxisCount];       ///< coefficient of the scaled-box models
    BkReal staticFrictionScale[kFrictionAxisCount]; ///< scale of the friction limit for static friction

private:
    void copyParameters(const BkMaterialBase& other);
    /// Stores value on the axis (both linear axes for kFrictionAxisLinear), then updateValue().
    template <typename T> void setOnAxis(T* field, FrictionAxis axis, T value);
    void updateCompliantOption();
};

/// True when the names are equal and every parameter compares equal with ==.
bool operator==(const BkMaterialBase& iLeft, const BkMaterialBase& iRight);
inline bool operator!=(const BkMaterialBase& iLeft, const BkMaterialBase& iRight) { return !(iLeft == iRight); }

} // namespace Bk

BK_API_END

#endif
