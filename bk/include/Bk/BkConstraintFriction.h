#ifndef BK_CONSTRAINT_FRICTION_H
#define BK_CONSTRAINT_FRICTION_H

#include "Bk/BkExport.h"
BK_API_BEGIN

namespace Bk {

typedef double BkReal;

/// The friction setting of one constraint coordinate: a bounded velocity row that resists
/// sliding along, or turning about, one axis of a body's attachment frame, with a fixed or
/// a load-proportional force bound. Six of them live inside every constraint record; the
/// setters are virtual so that a subclass can redirect them.
class BkConstraintFriction {
public:
    BkConstraintFriction();
    BkConstraintFriction(const BkConstraintFriction& other);
    virtual ~BkConstraintFriction();

    /// Enables or disables the row; enabling a proportional record raises the owner's flag.
    virtual void setEnabled(bool enabled);
    virtual bool getEnabled() const { return mEnabled; }
    virtual void setMaxForce(BkReal maxForce) { mMaxForce = maxForce; }
    virtual BkReal getMaxForce() const { return mMaxForce; }
    /// The row's compliance is the loss divided by the time step.
    virtual void setLoss(BkReal loss) { mLoss = loss; }
    virtual BkReal getLoss() const { return mLoss; }
    /// The proportional bound is the coefficient times the constraint's load.
    virtual void setCoefficient(BkReal coefficient) { mCoefficient = coefficient; }
    virtual BkReal getCoefficient() const { return mCoefficient; }
    /// Factor on the bound while the row stuck in the previous step.
    virtual void setStaticFrictionScale(BkReal scale) { mStaticFrictionScale = scale; }
    virtual BkReal getStaticFrictionScale() const { return mStaticFrictionScale; }
    /// Makes the bound follow the load; raises the owner's flag when p is true.
    virtual void setProportional(bool proportional);
    virtual bool getProportional() const { return mProportional; }
    /// Body slot (0 or 1) whose attachment frame gives the friction axis.
    virtual void setPartReferenceIndex(int index) { mPartRef = index; }
    virtual int getPartReferenceIndex() const { return mPartRef; }

    /// Restores the defaults through the virtual setters, then clears the row bookkeeping.
    void reset();
    /// The row of the constraint's multipliers the friction took in the last step; 0 when it took none.
    int getLastStepRow() const { return mLastStepRow; }
    void setLastStepRow(int row) { mLastStepRow = row; }
    /// Points the record at its owner's "has proportional friction" flag.
    void setConstraintProportionalFlag(bool* flag) { mConstraintHasProportionalFriction = flag; }

private:
    BkConstraintFriction& operator=(const BkConstraintFriction&) = delete;

    void raiseOwnerFlag();

    bool mProportional;
    bool mEnabled;
    int mPartRef;
    BkReal mMaxForce;
    BkReal mLoss;
    BkReal mCoefficient;
    BkReal mStaticFrictionScale;
    int mLastStepRow;
    bool* mConstraintHasProportionalFriction;
};

} // namespace Bk

BK_API_END

#endif
