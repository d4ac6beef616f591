#include "Bk/BkMaterial.h"

#include "Bk/BkContactMaterial.h"

namespace Bk {

BkMaterial::BkMaterial() : BkMaterialBase(), BkRefCount(), mIntegratedSlipDisplacement(kIntegratedSlipDisplacementNeutral)
{
}

BkMaterial::BkMaterial(const BkMaterial& inVal)
    : BkMaterialBase(inVal), BkRefCount(), mIntegratedSlipDisplacement(inVal.mIntegratedSlipDisplacement)
{
}

BkMaterial::~BkMaterial() {}

BkMaterial& BkMaterial::operator=(const BkMaterial& iMaterial)
{
    if (this != &iMaterial) {
        BkMaterialBase::operator=(iMaterial);
        mIntegratedSlipDisplacement = iMaterial.mIntegratedSlipDisplacement;
        _updateDependecies();
    }
    return *this;
}

void BkMaterial::_updateDependecies()
{
    // A merge does not change the list, so plain indexing stays valid.
    for (size_t i = 0; i < mDependencies.size(); ++i) {
        BkContactMaterial* contact = mDependencies[i];
        if (contact && !contact->isLocked()) {
            contact->update(false);
        }
    }
}

} // namespace Bk
