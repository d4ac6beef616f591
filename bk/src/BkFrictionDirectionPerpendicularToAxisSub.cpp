/*
 * Sets the primary friction direction of contacts to the unit cross product of the contact normal
 * and an axis fixed in a part. The axis is turned into the world at notification time, so it
 * follows the part. An axis index outside 0 to 2 stores zero, which changes no contact.
 */
#include "Bk/BkFrictionDirectionPerpendicularToAxisSub.h"

#include "BkFrictionDirectionUpdate.h"

namespace Bk {

using namespace FrictionDirectionUpdate;

BkFrictionDirectionPerpendicularToAxisSub::BkFrictionDirectionPerpendicularToAxisSub(int axis) : mRefDir(unitAxis(axis))
{}

BkFrictionDirectionPerpendicularToAxisSub::BkFrictionDirectionPerpendicularToAxisSub(const BkVector3& axis)
    : mRefDir(reference(axis))
{}

void BkFrictionDirectionPerpendicularToAxisSub::setReferenceDirection(const BkVector3& direction)
{
    mRefDir = reference(direction);
}

void BkFrictionDirectionPerpendicularToAxisSub::notify(BkPart* part, BkDynamicsContactInput* contacts)
{
    update(true, worldAxis(part, mRefDir), contacts);
}

void BkFrictionDirectionPerpendicularToAxisSub::notify(BkPart* part, BkDynamicsContact* contact)
{
    update(true, worldAxis(part, mRefDir), contact);
}

} // namespace Bk
