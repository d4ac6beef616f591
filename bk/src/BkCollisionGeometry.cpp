#include "Bk/BkCollisionGeometry.h"

namespace Bk {

BkCollisionGeometry::BkCollisionGeometry() : mMassEnabled(true), mQocModelID(nullptr), mStatic(false) {}

BkCollisionGeometry::~BkCollisionGeometry() {}

void BkCollisionGeometry::setStatic(bool isStatic)
{
    if (mStatic == isStatic)
        return;
    mStatic = isStatic;
}

void BkCollisionGeometry::updateMassPropertiesPart() {}

void BkCollisionGeometry::updateSpaceProperties() {}

} // namespace Bk
