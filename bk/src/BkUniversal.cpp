/*
 * Builds a joint between two parts with four constraint equations and two angular coordinates, on
 * a record created in the constraint pool. Both constructors run init once, which fills the
 * equation and coordinate lists. The axes and the reference part index go straight to the record,
 * and setting them does nothing when getQoConstraint returns null.
 */
#include "Bk/BkUniversal.h"

#include "BkJointNaming.h"
#include "QodJoints.h"

namespace Bk {

BkUniversal::BkUniversal() : BkConstraint(QodUniversalCreateInPool(BkConstraint::getConstraintPool()), 2) { init(); }

// Delegates first, so the record and its lists exist before the parts, position and axes are
// handed over. axis1 and axis2 must each point to three values.
BkUniversal::BkUniversal(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* axis1, const BkReal* axis2)
    : BkUniversal()
{
    setPart(0, part0);
    setPart(1, part1);
    setAttachmentPosition(position);
    setAttachmentAxes(axis1, axis2);
}

BkUniversal::~BkUniversal() { enable(false); }

void BkUniversal::init()
{
    static const BkJointName kEquations[] = {{kConstraintP0, sEquationNameP0},
                                             {kConstraintP1, sEquationNameP1},
                                             {kConstraintP2, sEquationNameP2},
                                             {kConstraintA2, sEquationNameA2}};
    appendJointEquations(this, mEquations, kEquations);
    static const BkJointName kCoordinates[] = {{0, "Angular0"}, {1, "Angular1"}};
    appendJointCoordinates(this, mCoordinates, kCoordinates);
}

void BkUniversal::_reset()
{
    BkConstraint::_reset();
    resetJointRecord(this, QodUniversalReset);
}

bool BkUniversal::getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const
{
    // The indices are not consecutive: 3 and 4 are left out, so the fourth entry is 5 and not its
    // position in the table.
    static const int kFriction[] = {0, 1, 2, 5};
    return jointFrictionIndex(kFriction, e, index);
}

void BkUniversal::setAttachmentPosition(const BkReal* position) { setJointPosition(this, position); }

void BkUniversal::setAttachmentAxes(const BkReal* axis1, const BkReal* axis2)
{
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodConstraintSetAxes(record, axis1[0], axis1[1], axis1[2], axis2[0], axis2[1], axis2[2]);
    }
}

void BkUniversal::setLinearAxisReferencePartIndex(LinearAxisReferencePartIndex index)
{
    if (QodBaseConstraint* record = getQoConstraint()) {
        // The cast holds because the constructor makes the record with QodUniversalCreateInPool.
        reinterpret_cast<QodUniversal*>(record)->bclUniversal.linearAxisReferenceBody = index;
    }
}

BkUniversal::LinearAxisReferencePartIndex BkUniversal::getLinearAxisReferencePartIndex() const
{
    const QodBaseConstraint* record = getQoConstraint();
    return record ? static_cast<LinearAxisReferencePartIndex>(
                        reinterpret_cast<const QodUniversal*>(record)->bclUniversal.linearAxisReferenceBody)
                  : kLinearAxisReferencePartIndexNone;
}

} // namespace Bk
