/*
 * Aligns the primary friction direction of contacts with an axis fixed in a part. The reference
 * direction is stored as unit or zero, and a notification rotates it into the world with the
 * part's present transform before projecting it on the contact plane. A zero axis leaves contacts
 * unchanged.
 */
#include "Bk/BkFrictionDirectionParallelToAxisSub.h"

#include "BkFrictionDirectionUpdate.h"

namespace Bk {

using namespace FrictionDirectionUpdate;

BkFrictionDirectionParallelToAxisSub::BkFrictionDirectionParallelToAxisSub(int axis) : mRefDir(unitAxis(axis)) {}

BkFrictionDirectionParallelToAxisSub::BkFrictionDirectionParallelToAxisSub(const BkVector3& axis)
    : mRefDir(reference(axis))
{}

void BkFrictionDirectionParallelToAxisSub::setReferenceDirection(const BkVector3& direction)
{
    mRefDir = reference(direction);
}

void BkFrictionDirectionParallelToAxisSub::notify(BkPart* part, BkDynamicsContactInput* contacts)
{
    update(false, worldAxis(part, mRefDir), contacts);
}

void BkFrictionDirectionParallelToAxisSub::notify(BkPart* part, BkDynamicsContact* contact)
{
    update(false, worldAxis(part, mRefDir), contact);
}

} // namespace Bk
