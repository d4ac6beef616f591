#ifndef BK_CONTACT_GEAR_H
#define BK_CONTACT_GEAR_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"
#include "Bk/BkVector3.h"

namespace Bk {

/// Two toothed gears meshing by contact: each step the gears' meshing point and direction
/// are found, and the teeth are pushed together along that direction while the gears are
/// close enough to mesh, with a stiffness, a damping, force bounds for the two directions
/// of drive and a backlash. A gear is circular, a rack (linear) or a worm; at least one of
/// the two is circular. Each gear is attached at its centre with its rotation axis as the
/// primary axis.
class BkContactGear : public BkConstraint {
public:
    enum ConstraintEquation { kConstraintP0 = 0 };
    enum GearTypeEnum { kGearCircular = 0, kGearLinear = 1, kGearWorm = 2 };

    /// Gears part1 and part2 of the given radii about their own world axes, each attached
    /// at its part's origin with a secondary axis across the line of centres.
    BkContactGear(BkPart* part1, BkPart* part2, BkReal radius0, BkReal radius1, const BkReal axis0[3],
                  const BkReal axis1[3]);
    BkContactGear();
    ~BkContactGear() override;

    BK_DERIVED_CLASS_ID(kBkContactGear_ID, BkConstraint)
    const char* getClassName() const override { return "BkContactGear"; }

    /// Sets the part, then takes the present mesh as the initial one.
    void setPart(int partIndex, BkPart* part) override;
    using BkConstraint::setPart;
    /// Finds the present meshing point and clears the tooth offset.
    void resetInitialPosition();
    /// The meshing point of the last update, seen from gear 0.
    const BkVector3& getLastContactPosition() const;
    /// Whether the gears met in the last update.
    bool getGearsConnected() const;
    void setOffsetPosition(BkReal offset);
    BkReal getOffsetPosition() const;

    /// A non-circular type is refused while the other gear is not circular.
    void setGearType0(GearTypeEnum type);
    GearTypeEnum getGearType0() const;
    void setGearType1(GearTypeEnum type);
    GearTypeEnum getGearType1() const;
    /// Refused below 0.
    void setRadius0(BkReal radius0);
    BkReal getRadius0() const;
    void setRadius1(BkReal radius1);
    BkReal getRadius1() const;
    /// Refused below 0; 0 means unknown.
    void setTeethCount0(int count);
    int getTeethCount0() const;
    void setTeethCount1(int count);
    int getTeethCount1() const;
    /// Refused below 0.
    void setBacklash(BkReal backlash);
    BkReal getBacklash() const;
    void setMaxForceForward(BkReal force);
    BkReal getMaxForceForward() const;
    void setMaxForceReverse(BkReal force);
    BkReal getMaxForceReverse() const;
    void setStiffness(BkReal stiffness);
    BkReal getStiffness() const;
    void setDamping(BkReal damping);
    BkReal getDamping() const;

    /// Refused beyond pi/4 in magnitude.
    void setWormGearLeadAngle(BkReal angle);
    BkReal getWormGearLeadAngle() const;
    /// The worm's lead angle that gives this ratio with the other gear's radius; 0 when it
    /// would exceed pi/4.
    void computeWormGearLeadAngleFromGearRatio(BkReal gearRatio);
    /// The worm's lead angle from the axial length of its thread per turn of one tooth.
    void computeWormGearLeadAngleFromGearLength(BkReal gearLen);

protected:
    BkConstraintState* createStateImpl() const override;
    bool restoreStateImpl(BkConstraintState* baseState) override;
    void _reset() override;
    void _getReferencePosition(int part, BkVector3& pos) const;
    void _setReferencePosition(int part, BkVector3 pos);

private:
    void init();
    /// Stores the lead angle's tangent, or 0 with a warning beyond pi/4.
    void storeLeadTangent(BkReal t);
};

} // namespace Bk

BK_API_END

#endif
