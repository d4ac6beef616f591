#include "Bk/BkCollisionGeometry.h"

#include "Bk/BkUniverse.h"

namespace Bk {

BkCollisionGeometry::BkCollisionGeometry()
    : mDirtyFlag(false), mMassEnabled(true), mQocModelID(nullptr), mStatic(false), mFastMoving(false), mPart(nullptr),
      mUniverse(nullptr)
{
    BkCollisionDetection_INCREF();
}

BkCollisionGeometry::~BkCollisionGeometry()
{
    if (mUniverse)
        mUniverse->removeCollisionGeometry(this);
    BkCollisionDetection_DECREF();
}

void BkCollisionGeometry::setStatic(bool isStatic)
{
    if (mStatic == isStatic)
        return;
    mStatic = isStatic;
}

void BkCollisionGeometry::setUniverse(BkUniverse* universe)
{
    if (universe == mUniverse)
        return;
    BkUniverse* old = mUniverse;
    mUniverse = universe;
    if (old && mQocModelID)
        old->removeQocModel(mQocModelID);
    if (universe && mQocModelID)
        universe->insertQocModel(mQocModelID);
}

void BkCollisionGeometry::setDirtyFlag()
{
    mDirtyFlag = true;
    if (mUniverse)
        mUniverse->collisionGeometryDirty(this);
}

void BkCollisionGeometry::updateMassPropertiesPart() {}

void BkCollisionGeometry::updateSpaceProperties() {}

} // namespace Bk
