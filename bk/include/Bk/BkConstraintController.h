#ifndef BK_CONSTRAINT_CONTROLLER_H
#define BK_CONSTRAINT_CONTROLLER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBase.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkReal.h"

#include <stddef.h>

namespace Bk {

/// Turns the host's discrete actions (increase, decrease, set, reset) into settings of one
/// coordinate of one constraint. The controller keeps a current value that the actions
/// move by a fixed increment within [minimum, maximum]; each derived class then writes
/// that value into the coordinate (a motor velocity or force, a lock position or
/// velocity, a limit velocity), switching the coordinate's control as needed. Nothing in
/// the library calls a controller: the host creates one, calls init, then notifyEvent.
class BkConstraintController {
public:
    enum eActionType { kActionIncreaseValue = 0, kActionDecreaseValue = 1, kActionSetValue = 2, kActionResetValue = 3 };

    static int getStaticClassType() { return kBkConstraintController; }
    /// The controller's id followed by BkRefCount's.
    static const IDVector& getIDVector();
    /// Whether the object is of the class with the given id or derives from it, and whether it is of exactly that
    /// class.
    virtual bool isOfClassType(int id) const { return BkBase::containsClassID(getIDVector(), id); }
    virtual bool isOfExactClassType(int id) const { return id == kBkConstraintController; }

    virtual ~BkConstraintController() {}

    /// Stores the constraint, increment, coordinate and range and sets the value to 0; a
    /// minimum above the maximum is swapped with it.
    virtual void init(BkConstraint* constraint, BkReal increment, BkReal minimum, BkReal maximum, int coordinate);
    /// Applies one action with its value (used by kActionSetValue) to the coordinate.
    virtual void notifyEvent(int action, BkReal value) = 0;
    /// Sets the current value as given, without bounds and without touching the constraint.
    virtual void reset(BkReal value) { mCurrVal = value; }

    /// The range, increment and current value of the controller, and the constraint and coordinate it drives.
    BkReal getMinimum() const { return mValMin; }
    BkReal getMaximum() const { return mValMax; }
    BkReal getIncrement() const { return mValInc; }
    BkReal getCurrentValue() const { return mCurrVal; }
    BkConstraint* getConstraint() const { return mConstraint; }
    int getCoordinateID() const { return mCoordID; }

    static void* operator new(size_t bytes) noexcept;
    static void operator delete(void* block);

protected:
    BkConstraintController();

    /// Moves the current value by the action, then clamps it into the range.
    void baseStep(int action, BkReal value);
    /// Whether init gave a constraint; warns with the class name when not.
    bool hasConstraint(const char* className) const;

    BkReal mValMin;            ///< lower bound of the current value
    BkReal mValMax;            ///< upper bound of the current value
    BkReal mValInc;            ///< step of the increase and decrease actions
    BkReal mCurrVal;           ///< current value
    BkConstraint* mConstraint; ///< the controlled constraint; not owned
    int mCoordID;              ///< the controlled coordinate
};

} // namespace Bk

BK_API_END

#endif
