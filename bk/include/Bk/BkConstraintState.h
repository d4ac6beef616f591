#ifndef BK_CONSTRAINT_STATE_H
#define BK_CONSTRAINT_STATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <cfloat>
#include <vector>

#include "Bk/BkConstraint.h"
#include "Bk/BkPart.h"
#include "Bk/BkPointer.h"
#include "Bk/BkVector3.h"

namespace Bk {

class BkPart;

/// The snapshot of what a host may change on a constraint: its enable state, each coordinate's
/// control, lock and motor targets, limits, offset and stored position, and each part slot's
/// part and part-relative frame. Joint classes that keep more derive from it. The state refers
/// to its constraint and to the slots' parts through pointers that become null when those are
/// destroyed, so a state never restores into a deleted object.
class BkConstraintState {
public:
    /// One coordinate's saved settings; a new record has no limits and a free control.
    class Coordinate {
    public:
        Coordinate()
            : mLimited(false), mUpperLimit(DBL_MAX), mLowerLimit(-DBL_MAX), mUpperLimitVel(0), mLowerLimitVel(0),
              mControl(BkConstraint::kControlFree), mLock(0), mPosition(0), mLockVel(0), mMotorVel(0),
              mInternalPosition(0)
        {}

        bool mLimited;                                ///< whether the limits were active
        BkReal mUpperLimit;                           ///< upper limit position, saved only when limited
        BkReal mLowerLimit;                           ///< lower limit position, saved only when limited
        BkReal mUpperLimitVel;                        ///< upper limit velocity, saved only when limited
        BkReal mLowerLimitVel;                        ///< lower limit velocity, saved only when limited
        BkConstraint::CoordinateControlEnum mControl; ///< free, motorized or locked
        BkReal mLock;                                 ///< lock position
        BkReal mPosition;                             ///< the coordinate offset
        BkReal mLockVel;                              ///< lock velocity
        BkReal mMotorVel;                             ///< motor desired velocity
        BkReal mInternalPosition;                     ///< stored position without the offset
    };

    /// One part slot's saved part and frame relative to that part.
    class Attachment {
    public:
        Attachment() : mPositionRel(0, 0, 0), mPrimaryAxisRel(1, 0, 0), mSecondaryAxisRel(0, 1, 0) {}

        BkPointer<BkPart> mPart;     ///< the slot's part; null for an empty slot or once the part is gone
        BkVector3 mPositionRel;      ///< attachment point relative to the part
        BkVector3 mPrimaryAxisRel;   ///< primary axis relative to the part
        BkVector3 mSecondaryAxisRel; ///< secondary axis relative to the part
    };

    BkConstraintState() : mEnabled(false) {}
    /// Deletes the attachment and coordinate records.
    virtual ~BkConstraintState();

    /// Restores the state on its constraint; nothing once that constraint is gone.
    void restore();

    BkPointer<BkConstraint> mInstance;     ///< the constraint the state was taken from
    bool mEnabled;                         ///< whether the host had the constraint enabled
    std::vector<Attachment*> mAttachments; ///< one per part slot, in slot order; owned
    std::vector<Coordinate*> mCoordinates; ///< one per coordinate, in id order; owned

private:
    BkConstraintState(const BkConstraintState&);
    BkConstraintState& operator=(const BkConstraintState&);
};

} // namespace Bk

BK_API_END

#endif
