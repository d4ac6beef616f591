/*
 * Joins two parts by a motor joint with a single coordinate, which can be read as angular or
 * linear. The joint comes from the shared constraint pool, and its settings live in the joint's
 * limit record, reached through _getLimit.
 */
#include "Bk/BkMotorConstraint.h"

#include "BkJointNaming.h"
#include "QodJoints.h"

namespace Bk {

BkMotorConstraint::BkMotorConstraint() : BkConstraint(QodMotorJointCreateInPool(BkConstraint::getConstraintPool()), 2)
{
    init();
}

BkMotorConstraint::BkMotorConstraint(BkPart* part1, BkPart* part2, const BkReal* pos, const BkReal* axis0,
                                     const BkReal* axis1)
    : BkMotorConstraint()
{
    // Both parts get the same position and axes, so the two attachments coincide at the start.
    setPartAndAttachment(0, part1, pos, axis0, axis1);
    setPartAndAttachment(1, part2, pos, axis0, axis1);
}

BkMotorConstraint::~BkMotorConstraint() { enable(false); }

void BkMotorConstraint::init()
{
    static const BkJointName kCoordinates[] = {{0, "Coordinate"}};
    appendJointCoordinates(this, mCoordinates, kCoordinates);
}

void BkMotorConstraint::_reset()
{
    BkConstraint::_reset();
    resetJointRecord(this, QodMotorJointReset);
}

void BkMotorConstraint::setCoordinateAngular(CoordinateID, bool angular)
{
    // The coordinate argument is ignored, as there is only one. Without a limit record nothing is
    // changed.
    if (QodcLimit* limit = _getLimit(kCoordinate)) {
        limit->type = angular ? kQodLimitTypeAngular : kQodLimitTypeLinear;
    }
}

bool BkMotorConstraint::getCoordinateAngular(CoordinateID) const
{
    const QodcLimit* limit = _getLimit(kCoordinate);
    return limit && limit->type == kQodLimitTypeAngular;
}

void BkMotorConstraint::setCoordinateReferencePartIndex(CoordinateID coordinate, int partIndex)
{
    if (QodcLimit* limit = _getLimit(coordinate)) {
        limit->bodyRef = partIndex;
    }
}

} // namespace Bk
