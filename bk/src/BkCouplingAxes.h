#ifndef BK_COUPLING_AXES_H
#define BK_COUPLING_AXES_H

// Axis access shared by the coupling joints (gear ratio, differential, screw joint): each
// working slot's axis is read and written through its attachment frame's primary axis.

#include "Bk/BkMessage.h"
#include "Bk/BkReal.h"
#include "QodBaseConstraint.h"

namespace Bk {
namespace CouplingAxes {

// Whether slot names one of the record's slots; warns with the operation's name when not.
inline bool checkedSlot(const char* operation, const QodBaseConstraint* record, int slot, int slots)
{
    if (record && slot >= 0 && slot < slots) {
        return true;
    }
    BkWarning(0, "%s: Part index must be 0 to %d.\n", operation, slots - 1);
    return false;
}

// The slot's world primary axis, or the zero vector for a bad slot.
inline void getAxis(const char* operation, const QodBaseConstraint* record, int slot, int slots, BkReal* a)
{
    if (checkedSlot(operation, record, slot, slots)) {
        QodConstraintBodyGetAxis(record, slot, a);
    } else {
        a[0] = a[1] = a[2] = 0;
    }
}

// The slot's primary axis relative to its part, or the zero vector for a bad slot.
inline void getAxisRel(const char* operation, const QodBaseConstraint* record, int slot, int slots, BkReal* a)
{
    if (checkedSlot(operation, record, slot, slots)) {
        BkReal secondary[3];
        QodConstraintBodyGetAxesRel(record, slot, a, secondary);
    } else {
        a[0] = a[1] = a[2] = 0;
    }
}

// Sets the slot's axis relative to its part and answers its world axis in world, for the
// caller to hand on to its own world-axis setter; false for a bad slot.
inline bool setAxisRel(const char* operation, QodBaseConstraint* record, int slot, int slots, const BkReal* v,
                       BkReal* world)
{
    if (!checkedSlot(operation, record, slot, slots)) {
        return false;
    }
    QodConstraintBodySetPrimaryAxisRel(record, slot, v[0], v[1], v[2]);
    QodConstraintBodyGetAxis(record, slot, world);
    return true;
}

} // namespace CouplingAxes
} // namespace Bk

#endif
