/*
 * Extends the base parameters with a table index, a slip mode and an origin, and keeps two lists:
 * the contact materials that depend on this material, and the objects using it. A change of name,
 * mode or whole value ends in _updateDependecies, which refreshes the dependent contacts. Entries
 * in the usage list do not keep a user alive; findUsageReference prunes the dead ones as it
 * searches.
 */
#include "Bk/BkMaterial.h"

#include "Bk/BkContactMaterial.h"
#include "Bk/DumpFileHelper.h"

namespace Bk {

BkMaterial::BkMaterial()
    : BkMaterialBase(), BkRefCount(), mIndex(-1), mIntegratedSlipDisplacement(kIntegratedSlipDisplacementNeutral),
      mMaterialOrigin(nullptr)
{}

// The copy takes over neither index, dependencies nor users: it belongs to no table until one
// calls _setIndex.
BkMaterial::BkMaterial(const BkMaterial& inVal)
    : BkMaterialBase(inVal), BkRefCount(), mIndex(-1), mIntegratedSlipDisplacement(inVal.mIntegratedSlipDisplacement),
      mMaterialOrigin(inVal.mMaterialOrigin), mMaterialOriginFilename(inVal.mMaterialOriginFilename)
{}

BkMaterial::~BkMaterial() {}

// Index, name, dependencies and users stay with the target, so a registered material can be
// overwritten in place.
BkMaterial& BkMaterial::operator=(const BkMaterial& iMaterial)
{
    if (this != &iMaterial) {
        BkMaterialBase::operator=(iMaterial);
        mIntegratedSlipDisplacement = iMaterial.mIntegratedSlipDisplacement;
        mMaterialOrigin = iMaterial.mMaterialOrigin;
        mMaterialOriginFilename = iMaterial.mMaterialOriginFilename;
        _updateDependecies();
    }
    return *this;
}

void BkMaterial::setName(const char* iName)
{
    BkMaterialBase::setName(iName);
    _updateDependecies();
}

void BkMaterial::setIntegratedSlipDisplacement(const IntegratedSlipDisplacement& mode)
{
    mIntegratedSlipDisplacement = mode;
    _updateDependecies();
}

void BkMaterial::_updateDependecies()
{
    // A merge does not change the list, so plain indexing stays valid.
    for (size_t i = 0; i < mDependencies.size(); ++i) {
        BkContactMaterial* contact = mDependencies[i];
        // Locked contacts are skipped, so the values set in them are not merged over.
        if (contact && !contact->isLocked()) {
            contact->update(false);
        }
    }
}

BkMaterial::UsageReferenceList::iterator BkMaterial::findUsageReference(BkBase* iUser)
{
    // The search stops at a match, so dead entries behind it stay until a later search. A null
    // iUser matches nothing and prunes the whole list.
    size_t i = 0;
    while (i < mUsageReferencesList.size()) {
        const BkBase* user = mUsageReferencesList[i].get();
        if (!user) {
            // A destroyed user: its entry goes now, and the next one takes its place.
            mUsageReferencesList.erase(mUsageReferencesList.begin() + i);
        } else if (user == iUser) {
            return mUsageReferencesList.begin() + i;
        } else {
            ++i;
        }
    }
    return mUsageReferencesList.end();
}

void BkMaterial::registerUsage(BkBase* iUser)
{
    // Duplicates are not added, so one unregisterUsage call is enough to drop a user.
    if (iUser && findUsageReference(iUser) == mUsageReferencesList.end()) {
        mUsageReferencesList.push_back(BkPointer<BkBase>(iUser));
    }
}

void BkMaterial::unregisterUsage(BkBase* iUser)
{
    UsageReferenceList::iterator entry = findUsageReference(iUser);
    if (entry != mUsageReferencesList.end()) {
        mUsageReferencesList.erase(entry);
    }
}

namespace {

// Indexed by the mode's value, so the order must follow the enumerators.
const char* const kModeLines[] = {
    "integrated displacement: \t Neutral \n",
    "integrated displacement: \t Deactivated \n",
    "integrated displacement: \t Activated \n",
    "integrated displacement: \t Never \n",
};

} // namespace

void BkMaterial::dump(const char* inFileName) const
{
    DumpFileHelper helper(inFileName);
    BkMaterialBase::dump(inFileName);
    FILE* f = helper.getFilePtr();
    if (!f) {
        return;
    }
    const int mode = static_cast<int>(mIntegratedSlipDisplacement);
    if (mode >= 0 && mode < static_cast<int>(sizeof kModeLines / sizeof kModeLines[0])) {
        fputs(kModeLines[mode], f);
    }
    fputs("\n", f);
}

} // namespace Bk
