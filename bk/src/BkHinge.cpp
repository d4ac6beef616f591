/*
 * Joins two parts so that they can only turn about a common axis, using a pooled joint record plus
 * lists of named equations and coordinates. The constructors create the record, init() fills the
 * lists, and the longer constructor then attaches both parts. Settings are kept in the record
 * itself, so accessors check that it exists.
 */
#include "Bk/BkHinge.h"

#include "Bk/ConstraintCoordinate.h"
#include "Bk/ConstraintEquation.h"

#include "QodJoints.h"

namespace Bk {

BkHinge::BkHinge() : BkConstraint(QodHingeCreateInPool(BkConstraint::getConstraintPool()), 2) { init(); }

// Both parts receive the same position and axis, so the two attachments coincide at the start.
BkHinge::BkHinge(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* axis) : BkHinge()
{
    setPart(0, part0);
    setPart(1, part1);
    setPartAttachmentAxis(0, axis);
    setPartAttachmentAxis(1, axis);
    setPartAttachmentPosition(0, position);
    setPartAttachmentPosition(1, position);
}

BkHinge::~BkHinge() { enable(false); }

void BkHinge::init()
{
    // Pairs an equation's id with its name, only to drive the loop below.
    struct Named {
        int id;
        const char* name;
    };
    // The list order differs from the ids: A1 is row 4 and A2 row 3.
    const Named equations[] = {{kConstraintP0, sEquationNameP0},
                               {kConstraintP1, sEquationNameP1},
                               {kConstraintP2, sEquationNameP2},
                               {kConstraintA1, sEquationNameA1},
                               {kConstraintA2, sEquationNameA2}};
    for (const Named& e : equations) {
        mEquations.push_back(new ::Bk::ConstraintEquation(this, e.id, e.name));
    }
    mCoordinates.push_back(new ConstraintCoordinate(this, kAngularCoordinate, "Angular"));
}

// The base resets first, then the hinge's part of the record if there is one.
void BkHinge::_reset()
{
    BkConstraint::_reset();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodHingeReset(record);
        // The reset clears the record's owner.
        record->head.mConstraint = this;
    }
}

bool BkHinge::getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const
{
    // Position rows along axis k use linear record k, orientation rows about axis k angular record 3 + k.
    static const int kFriction[] = {0, 1, 2, 5, 4};
    // An id outside the table is refused and index stays unchanged. Inside it, id 3 (A2) gives 3 +
    // 2 = 5 and id 4 (A1) gives 3 + 1 = 4.
    if (e < 0 || e > 4) {
        return false;
    }
    index = kFriction[e];
    return true;
}

void BkHinge::setLinearAxisReferencePartIndex(LinearAxisReferencePartIndex index)
{
    if (QodBaseConstraint* record = getQoConstraint()) {
        // The cast relies on the record having been made by QodHingeCreateInPool().
        reinterpret_cast<QodHinge*>(record)->bclHinge.linearAxisReferenceBody = index;
    }
}

BkHinge::LinearAxisReferencePartIndex BkHinge::getLinearAxisReferencePartIndex() const
{
    const QodBaseConstraint* record = getQoConstraint();
    return record ? static_cast<LinearAxisReferencePartIndex>(
                        reinterpret_cast<const QodHinge*>(record)->bclHinge.linearAxisReferenceBody)
                  : kLinearAxisReferencePartIndexNone;
}

} // namespace Bk
