// BkPart's geometry, mass and constraint-list members.
#include "Bk/BkPart.h"

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkMassProperties.h"
#include "Bk/BkMessage.h"
#include "QodBody.h"

namespace Bk {

void BkPart::updateTransform()
{
    // The geometries carry no absolute transform of their own yet: nothing follows the body.
}

void BkPart::setFastMoving(bool fastMoving)
{
    mFastMoving = fastMoving;
    for (BkCollisionGeometry* g : mCollisionGeometries)
        g->setFastMoving(fastMoving);
}

void BkPart::dirtyCollisionGeometries()
{
    for (BkCollisionGeometry* g : mCollisionGeometries)
        g->setDirtyFlag();
}

void BkPart::destroyCollisionGeometries()
{
    const bool massLocked = mMassLocked, comLocked = mCOMLocked, inertiaLocked = mInertiaLocked;
    mMassLocked = mCOMLocked = mInertiaLocked = true;
    const CollisionGeometryContainer copy = mCollisionGeometries;
    for (BkCollisionGeometry* g : copy)
        delete g;
    mCollisionGeometries.clear();
    mMassLocked = massLocked;
    mCOMLocked = comLocked;
    mInertiaLocked = inertiaLocked;
}

void BkPart::setMass(double mass)
{
    if (mControlType != kControlDynamic)
        return;
    if (!(mass > 0.0)) {
        BkAssert(false, "BkPart::setMass: mass must be larger than 0.\n");
        return;
    }
    if (mass == mMassProperties->getMass()) {
        mMassLocked = true;
        return;
    }
    double oldMass = mMassProperties->getMass();
    if (oldMass == 0.0) {
        const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        mMassProperties->setInertiaTensorLocal(identity);
        oldMass = 1.0;
    }
    _preMassPropertiesChange();
    mMassProperties->scaleInertiaTensor(mass / oldMass);
    mMassProperties->setMass(mass);
    _postMassPropertiesChange();
    mMassLocked = true;
}

double BkPart::getMass() const { return mMassProperties ? mMassProperties->getMass() : 0.0; }

void BkPart::getCOMPosition(double* position) const
{
    if (mControlType != kControlDynamic) {
        position[0] = position[1] = position[2] = 0.0;
        return;
    }
    mMassProperties->getCOMPositionAbsolute(position);
}

void BkPart::_preMassPropertiesChange()
{
    // Only a merged part takes its share out of a compound first; no part is merged yet.
}

void BkPart::_postMassPropertiesChange() { _applyMassProperties(*mMassProperties); }

void BkPart::_applyMassProperties(const BkMassProperties& massProperties)
{
    QodBodySetMass(mQodBodyID, massProperties.getMass());
    QodBodySetInertiaTensor(mQodBodyID, massProperties.getInertiaTensorLocal());
    // The centre of mass stays at the part's origin until it follows the mass properties.
}

void BkPart::_updateMass()
{
    if (mControlType != kControlDynamic || mCollisionGeometries.empty())
        return;
    if (mMassLocked && mCOMLocked && mInertiaLocked)
        return;
    // The geometries carry no mass properties of their own yet.
}

BkConstraint* BkPart::getConstraint(int index) const
{
    if (mConstraintsArr.empty())
        return nullptr;
    return mConstraintsArr[static_cast<size_t>(index)];
}

void BkPart::_addConstraint(BkConstraint* constraint)
{
    mConstraintsArr.addUnique(constraint);
    if (mInternalControl == kControlDynamic)
        wakeDynamics(true);
}

void BkPart::_removeConstraint(BkConstraint* constraint)
{
    int slots = 0;
    for (int i = 0; i < constraint->getMaxPartCount(); ++i)
        if (constraint->getPart(i) == this)
            ++slots;
    if (slots == 1)
        mConstraintsArr.eraseOnce(constraint);
    wakeDynamics(true);
}

} // namespace Bk
