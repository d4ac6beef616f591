#include "Bk/BkMaterialBase.h"

namespace Bk {

BkMaterialBase::BkMaterialBase() : mUserData(nullptr) { BkMaterialBase::reset(); }

BkMaterialBase::~BkMaterialBase() {}

void BkMaterialBase::reset() {
    options = 0;
    restitution = 0;
    velThreshold = 0.001;
    compliance = 0;
    damping = 0;
    max_adhesive_force = 0;
    for (int axis = 0; axis < kFrictionAxisCount; ++axis) {
        model[axis] = kFrictionModelNone;
        boxMaxForce[axis] = 0;
        slip[axis] = 0;
        slide[axis] = 0;
        sbCoefficient[axis] = 0;
        staticFrictionScale[axis] = 1.0;
    }
}

} // namespace Bk
