#ifndef BK_JOINT_NAMING_H
#define BK_JOINT_NAMING_H

#include "Bk/BkConstraint.h"
#include "Bk/ConstraintCoordinate.h"
#include "Bk/ConstraintEquation.h"

#include "QodBaseConstraint.h"

#include <cstddef>

/// What the joint classes share: naming their equations and coordinates from fixed tables,
/// mapping equation ids to friction records from a fixed table and re-initialising their
/// record after the base's reset.

namespace Bk {

/// One named equation or coordinate: its id and its name.
struct BkJointName {
    int id;
    const char* name;
};

/// Appends one equation accessor per entry, in table order.
template <typename List, std::size_t N>
void appendJointEquations(const BkConstraint* owner, List& list, const BkJointName (&names)[N])
{
    for (const BkJointName& n : names) {
        list.push_back(new ConstraintEquation(owner, n.id, n.name));
    }
}

/// Appends one coordinate accessor per entry, in table order.
template <typename List, std::size_t N>
void appendJointCoordinates(BkConstraint* owner, List& list, const BkJointName (&names)[N])
{
    for (const BkJointName& n : names) {
        list.push_back(new ConstraintCoordinate(owner, n.id, n.name));
    }
}

/// Friction record of equation id e from a table indexed by id; false, with index left
/// alone, for an id outside the table.
template <std::size_t N> bool jointFrictionIndex(const int (&map)[N], int e, int& index)
{
    if (e < 0 || e >= static_cast<int>(N)) {
        return false;
    }
    index = map[e];
    return true;
}

/// Runs the kind's reset on the owner's record, then points the record back at the owner,
/// which the reset clears.
inline void resetJointRecord(BkConstraint* owner, void (*kindReset)(QodBaseConstraint*))
{
    if (QodBaseConstraint* record = owner->getQoConstraint()) {
        kindReset(record);
        record->head.mConstraint = owner;
    }
}

/// Both attachment points at one world point.
inline void setJointPosition(BkConstraint* owner, const BkReal* position)
{
    if (QodBaseConstraint* record = owner->getQoConstraint()) {
        QodConstraintSetPosition(record, position[0], position[1], position[2]);
    }
}

/// One world direction as the primary axis of both attachment frames.
inline void setJointAxis(BkConstraint* owner, const BkReal* axis)
{
    if (QodBaseConstraint* record = owner->getQoConstraint()) {
        QodConstraintSetAxis(record, axis[0], axis[1], axis[2]);
    }
}

} // namespace Bk

#endif
