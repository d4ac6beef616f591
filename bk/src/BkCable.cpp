#include "Bk/BkCable.h"

#include "Bk/BkCableProperties.h"
#include "Bk/BkPart.h"

namespace Bk {

// The frames of the initial layout (start, direction and perpendicular axis) are not used yet:
// the cable keeps every segment parked in its pools.
BkCable::BkCable(const char* name, BkReal linearDensity, BkCableProperties::CableGeometryType cableGeomType,
                 BkReal cableRadius, BkReal minSegLen, BkReal maxSegLen, BkReal totalLength, size_t startPartCount,
                 const BkVector3& /*startpos*/, const BkVector3& /*cableDirection*/, size_t maxPart,
                 bool addDistanceJoint, const BkVector3& /*perpendicularAxis*/)
    : mRegisteredAttachmentConstraintsCollisionRulesDirty(false), mAutoAngularDampingEnabled(false),
      mAutoAngularDampingTensionTreshold(0.0), mAutoAngularDampingTensionRatio(0.005),
      mAutoAngularDampingTensionAdded(0.0)
{
    if (name)
        setName(name);
    setSelfCollide(false);
    // The properties name the segment constraints after the cable, so the name comes first.
    mCableProperties = new BkCableProperties(linearDensity, cableGeomType, cableRadius, minSegLen, maxSegLen,
                                             totalLength, startPartCount, maxPart, addDistanceJoint, this);
    mPartCount = 0;
}

BkCable::~BkCable()
{
    for (size_t k = 0; k < mSubCableList.size(); ++k)
        delete mSubCableList[k];
    mSubCableList.clear();
    delete mCableProperties;
    mCableProperties = nullptr;
}

void BkCable::preStep()
{
    BkAssembly::preStep();
    BkCableBase::preStep();
}

void BkCable::postStep()
{
    BkAssembly::postStep();
    BkCableBase::postStep();
}

BkReal BkCable::getMass() const
{
    BkReal mass = getCableMass();
    for (size_t k = 0; k < mSubCableList.size(); ++k)
        mass += mSubCableList[k]->getCableMass();
    return mass;
}

void BkCable::printDebug()
{
    forEachChain([](BkCableBase& chain) { chain.BkCableBase::printDebug(); });
}

void BkCable::freeze(bool b)
{
    forEachChain([b](BkCableBase& chain) {
        for (size_t i = 0; i < chain.getPartCount(); ++i)
            chain.getPart(i)->setControl(b ? BkPart::kControlStatic : BkPart::kControlDynamic);
    });
}

void BkCable::_connectUniverse(BkUniverse* universe)
{
    if (mCableProperties)
        mCableProperties->setUniverse(universe);
}

void BkCable::updateCableRelax()
{
    forEachChain([](BkCableBase& chain) { chain.BkCableBase::updateCableRelax(); });
}

void BkCable::updateCableAngularFriction()
{
    forEachChain([](BkCableBase& chain) { chain.BkCableBase::updateCableAngularFriction(); });
}

void BkCable::updateCableLinearFriction()
{
    forEachChain([](BkCableBase& chain) { chain.BkCableBase::updateCableLinearFriction(); });
}

BkCableBase* BkCable::getCable(size_t cableIndex)
{
    // Past the sub-cables, the list reports its range error.
    return cableIndex == 0 ? this : mSubCableList[cableIndex - 1];
}

const BkCableBase* BkCable::getCable(size_t cableIndex) const
{
    return cableIndex == 0 ? this : mSubCableList[cableIndex - 1];
}

BkReal BkCable::getCurrentLargestSegmentLength(size_t cableIndex) const
{
    return cableIndex < getCableCount() ? getCable(cableIndex)->_getCurrentLargestSegmentLength() : 0.0;
}

} // namespace Bk
