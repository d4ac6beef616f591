#ifndef BK_BALL_AND_SOCKET_H
#define BK_BALL_AND_SOCKET_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"
#include "Bk/BkConstraintFriction.h"

namespace Bk {

/// Holds one point of two parts together and leaves all three relative rotations free. Its
/// friction object sets the record's three angular friction records at once, so that the
/// free rotation can be given one uniform friction.
class BkBallAndSocket : public BkConstraint {
public:
    /// Equation ids: the rows' positions in the record.
    enum ConstraintEquation { kConstraintP0 = 0, kConstraintP1 = 1, kConstraintP2 = 2 };
    /// The part whose attachment frame orients the three position rows; none: the world axes.
    enum LinearAxisReferencePartIndex {
        kLinearAxisReferencePartIndex0 = 0,
        kLinearAxisReferencePartIndex1 = 1,
        kLinearAxisReferencePartIndexNone = -1
    };

    /// Drives the angular friction records 3, 4 and 5 of the joint's record: each setter keeps
    /// the value and passes it to the three records' own setters; the maximum force read is the
    /// largest of the three, every other value is record 3's.
    class AngularFriction : public BkConstraintFriction {
    public:
        AngularFriction();
        /// Leaves the three records as they are.
        ~AngularFriction() override;

        /// The friction settings of BkConstraintFriction, applied to all three angular records.
        void setEnabled(bool enabled) override;
        bool getEnabled() const override;
        void setMaxForce(BkReal maxForce) override;
        BkReal getMaxForce() const override;
        void setLoss(BkReal loss) override;
        BkReal getLoss() const override;
        void setCoefficient(BkReal coefficient) override;
        BkReal getCoefficient() const override;
        void setStaticFrictionScale(BkReal scale) override;
        BkReal getStaticFrictionScale() const override;
        void setProportional(bool proportional) override;
        bool getProportional() const override;
        void setPartReferenceIndex(int index) override;
        int getPartReferenceIndex() const override;

    private:
        friend class BkBallAndSocket;

        BkConstraintFriction* mCoord0; ///< angular friction record about the primary axis
        BkConstraintFriction* mCoord1; ///< about the secondary axis
        BkConstraintFriction* mCoord2; ///< about the third axis
    };

    /// A joint without parts or attachment.
    BkBallAndSocket();
    /// Joins part0 and part1 at the world point position; a non-null axis orients both
    /// attachment frames.
    BkBallAndSocket(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* axis);
    /// Disables the joint, deletes its friction object, then gives its record back.
    ~BkBallAndSocket() override;

    BK_DERIVED_CLASS_ID(kBkBallAndSocket_ID, BkConstraint)
    const char* getClassName() const override { return "BkBallAndSocket"; }

    /// Equation ids 0, 1, 2 map to friction records 0, 1, 2; other ids to none.
    bool getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const override;

    /// Both attachment points at one world point.
    void setAttachmentPosition(const BkReal* position);
    /// One world direction as the primary axis of both attachment frames.
    void setAxis(const BkReal* axis);
    /// The friction object of the free rotation.
    BkConstraintFriction* getAngularFriction() const;

    /// Writes and reads the record's linear-axis reference part, unchecked.
    void setLinearAxisReferencePartIndex(LinearAxisReferencePartIndex index);
    LinearAxisReferencePartIndex getLinearAxisReferencePartIndex() const;

protected:
    /// Detaches the parts and puts the record back to its defaults; the friction object keeps
    /// its own values.
    void _reset() override;

private:
    /// Names the equations and links the friction object to the records.
    void init();

    AngularFriction* mAngularFriction; ///< owned
};

} // namespace Bk

BK_API_END

#endif
