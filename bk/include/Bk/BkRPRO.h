#ifndef BK_RPRO_H
#define BK_RPRO_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Holds part 0 at a target position and orientation relative to part 1: three position rows
/// keep the attachment points together and three orientation rows hold the relative
/// orientation of the attachment frames at a target quaternion. Each row has its own force
/// bounds (its strength): a finitely bounded row is relaxed and yields under a larger load. The
/// target can move at a relative linear and angular velocity, and each half (linear, angular)
/// can deform plastically.
class BkRPRO : public BkConstraint {
public:
    /// Equation ids: the rows' positions in the record.
    enum ConstraintEquation {
        kConstraintP0 = 0,
        kConstraintP1 = 1,
        kConstraintP2 = 2,
        kConstraintA0 = 3,
        kConstraintA1 = 4,
        kConstraintA2 = 5
    };

    /// A joint without parts or attachment.
    BkRPRO();
    /// Joins p0 and p1, each with its own axes, both attached at the world point pos; the
    /// present relative pose becomes the target.
    BkRPRO(BkPart* p0, BkPart* p1, const BkReal pos[3]);
    /// Disables the joint, then gives its record back.
    ~BkRPRO() override;

    BK_DERIVED_CLASS_ID(kBkRPRO_ID, BkConstraint)
    const char* getClassName() const override { return "BkRPRO"; }

    /// The base's setPart; with initial-orientation equilibrium the present pose becomes the target.
    void setPart(int partIndex, BkPart* part) override;
    /// World axes expressed in the part's frame, then as setPartAttachmentAxesRel.
    void setPartAttachmentAxes(int partIndex, const BkReal* primary, const BkReal* secondary) override;
    /// The attachment rotation with rows primary, secondary and their cross product; with
    /// initial-orientation equilibrium the present pose becomes the target.
    void setPartAttachmentAxesRel(int partIndex, const BkReal* primary, const BkReal* secondary) override;

    /// The target relative orientation (w, x, y, z); setting it wakes the parts.
    void setRelativeQuaternion(const BkReal q[4]);
    void getRelativeQuaternion(BkReal q[4]) const;
    /// Takes the parts' present relative orientation as the target.
    void setRelativeQuaternionFromPart();
    /// Relative velocities of the target; the record moves the target every step while either
    /// is non-zero.
    void setRelativeLinearVelocity(const BkReal v[3]);
    void getRelativeLinearVelocity(BkReal v[3]) const;
    void setRelativeAngularVelocity(const BkReal w[3]);
    void getRelativeAngularVelocity(BkReal w[3]) const;
    /// Both attachment points at the world point v.
    void setPosition(BkReal* v);

    /// The part's attachment orientation relative to the part (w, x, y, z); a zero or
    /// non-finite quaternion is refused with a warning.
    void setAttachmentQuaternionRel(int partIndex, const BkReal q[4]);
    void getAttachmentQuaternionRel(int partIndex, BkReal q[4]) const;
    /// The same as a transform whose rotation rows are the attachment axes.
    void setAttachmentRotationRel(int partIndex, const BkReal tm[4][4]);
    void getAttachmentRotationRel(int partIndex, BkReal tm[4][4]) const;

    /// While set, a change of part or of attachment axes makes the present pose the target.
    void setInitialOrientationEquilibrium(bool value) { mInitialOrientationEquilibrium = value; }
    bool isInitialOrientationEquilibrium() const { return mInitialOrientationEquilibrium; }

    /// Symmetric bounds -s..s of the linear (rows 0 to 2) or angular (rows 3 to 5) rows; a row
    /// with a bound below the largest double is relaxed.
    void setLinearStrength(const BkReal strength[3]);
    void setAngularStrength(const BkReal strength[3]);
    void setLinearStrengthBounds(const BkReal* strengthUp, const BkReal* strengthLow);
    void setAngularStrengthBounds(const BkReal* strengthUp, const BkReal* strengthLow);
    void getLinearStrengthUpper(BkReal s[3]) const;
    void getLinearStrengthLower(BkReal s[3]) const;
    void getAngularStrengthUpper(BkReal s[3]) const;
    void getAngularStrengthLower(BkReal s[3]) const;

    /// Both plastic flags; the getter is true only when both are set.
    void setPlasticDeformationEnable(bool b);
    bool getPlasticDeformationEnable() const;
    void setLinearPlasticDeformationEnable(bool b);
    bool getLinearPlasticDeformationEnable() const;
    void setAngularPlasticDeformationEnable(bool b);
    bool getAngularPlasticDeformationEnable() const;

    /// Equation ids 0 to 5 map to friction records 0 to 5; other ids to none.
    bool getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const override;

protected:
    BkConstraintState* createStateImpl() const override;
    bool restoreStateImpl(BkConstraintState* baseState) override;
    /// Detaches the parts and puts the record back to its defaults.
    void _reset() override;
    /// Names the equations and refers every friction record to part 1.
    void _init();

private:
    /// With initial-orientation equilibrium, the present pose becomes the target.
    void recaptureIfEquilibrium();
    /// Marks the record for the per-step target update exactly while a velocity is non-zero.
    void updateKinematicMark(const BkReal* justSet, const BkReal* other);

    bool mInitialOrientationEquilibrium;
};

} // namespace Bk

BK_API_END

#endif
