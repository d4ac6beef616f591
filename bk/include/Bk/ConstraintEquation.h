#ifndef BK_CONSTRAINT_EQUATION_H
#define BK_CONSTRAINT_EQUATION_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBase.h"
#include "Bk/BkReal.h"
#include "Bk/BkStdString.h"
#include "Bk/ConstraintAccessor.h"

namespace Bk {

class BkConstraintFriction;

/// The named accessor of one constraint equation, a row of the constraint's record: its
/// relaxation, force bounds, last force and friction, through the constraint.
class ConstraintEquation : public BkBase, public ConstraintAccessor {
public:
    /// Names the accessor (both its own name and its object name).
    ConstraintEquation(const BkConstraint* constraint, int id, const char* name);
    ~ConstraintEquation() override {}

    /// The class name and the constraint the equation belongs to.
    const char* getClassName() const override { return "ConstraintEquation"; }
    BkConstraint* getConstraint() const override { return const_cast<BkConstraint*>(mConstraint); }
    /// The row id, not the position in the equation list.
    int getIndex() const override { return mIndex; }
    const BkStdString& getEquationName() const { return mName; }

    /// The row's relaxation stiffness, damping and loss, and whether the row is relaxed, through the constraint's
    /// relaxation operations.
    void setStiffness(BkReal stiffness);
    BkReal getStiffness() const;
    void setDamping(BkReal damping);
    BkReal getDamping() const;
    void setLoss(BkReal loss);
    BkReal getLoss() const;
    void enableRelaxation(bool on);
    bool isRelaxationEnabled() const;
    /// The lower force bound; the upper one is kept.
    void setRelaxationMinForce(BkReal force);
    BkReal getRelaxationMinForce() const;
    /// The upper force bound; the lower one is kept.
    void setRelaxationMaxForce(BkReal force);
    BkReal getRelaxationMaxForce() const;
    /// The row's force last step.
    BkReal getLastForce() const;
    bool getFrictionAvailable() const;
    BkConstraintFriction* getFriction() const;

private:
    BkConstraint* constraint() const { return const_cast<BkConstraint*>(mConstraint); }
    void bounds(BkReal* b) const;

    const BkConstraint* const mConstraint; ///< the constraint that owns the accessor
    const int mIndex;                      ///< the equation id
    BkStdString mName;                     ///< the equation's name
};

} // namespace Bk

BK_API_END

#endif
