/*
 * Keeps materials in a list where the position is the material's index, and one contact material
 * for each unordered pair of indices. Registering copies a material to the end of the list, then
 * extendContactPropertyTable makes the pairs it still lacks. Each pair is entered as a dependency
 * of its two source materials, so pairs must be destroyed before the materials. The values of a
 * pair come from a static merge function shared by all tables, or are copied in by
 * setContactMaterial, merge or assignment.
 */
#include "Bk/BkMaterialTable.h"

#include "Bk/BkContactMaterial.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkMessage.h"
#include "Bk/BkStringUtils.h"
#include "Bk/DumpFileHelper.h"

#include <string.h>

#include <algorithm>

namespace Bk {

BkMaterialTable::MergeMaterialFnType BkMaterialTable::sMergeMaterialFn = &BkMaterialTable::defaultMergeMaterialFn;

namespace {

// Merge priority of each friction model, indexed by the model: None overrides every
// model, Neutral gives way to every model. All priorities differ.
const int kMaterialPriority[] = {1, 3, 5, 4, 2, 0, 6};
const int kModelCount = static_cast<int>(sizeof(kMaterialPriority) / sizeof(kMaterialPriority[0]));

// A model value outside the enumeration is a caller's error; it gets the lowest
// priority rather than a read outside the table.
int priorityOf(int model) { return model >= 0 && model < kModelCount ? kMaterialPriority[model] : -1; }

} // namespace

// The default material takes index 0, which other methods rely on: null materials map to it, new
// names start from its parameters, and removeMaterial refuses it.
BkMaterialTable::BkMaterialTable() { registerMaterial("default"); }

BkMaterialTable::BkMaterialTable(const BkMaterialTable& other) { *this = other; }

BkMaterialTable::~BkMaterialTable() { clear(false); }

BkMaterialTable& BkMaterialTable::operator=(const BkMaterialTable& other)
{
    if (this == &other) {
        return *this;
    }
    // No default material is made, since it would take index 0 and shift every copy.
    clear(false);
    for (size_t i = 0; i < other.getMaterialCount(); ++i) {
        const BkMaterial* source = other.mMapMaterialToID[i];
        // An empty slot is copied as null to keep the positions; extendContactPropertyTable then
        // fills it with a new material.
        BkMaterial* copy = source ? new BkMaterial(*source) : nullptr;
        if (copy) {
            copy->_setIndex(static_cast<int>(i));
        }
        mMapMaterialToID.push_back(copy);
    }
    // The pairs must exist, built on this table's own materials, before other's values can be
    // copied into them.
    extendContactPropertyTable(getMaterialCount());
    // The merge above is replaced by other's contact materials, whatever merge made them.
    const size_t n = std::min(getMaterialCount(), other.mContactMaterials.getMaxIndex());
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i; j < n; ++j) {
            const BkContactMaterial* source = other.mContactMaterials.getEntry(i, j);
            BkContactMaterial* target = mContactMaterials.getEntry(i, j);
            if (source && target) {
                copyContactMaterial(target, *source);
            }
        }
    }
    return *this;
}

BkMaterial* BkMaterialTable::registerMaterial(const char* inMaterialName)
{
    if (!inMaterialName) {
        BkWarning(0, "BkMaterialTable::registerMaterial: a material needs a name\n");
        return nullptr;
    }
    BkMaterial* existing = getMaterial(inMaterialName);
    if (existing) {
        return existing;
    }
    // Lives only for this call, as the other registerMaterial stores a heap copy. In an empty
    // table there is no material 0 and the plain defaults stand.
    BkMaterial temporary;
    if (BkMaterial* first = getMaterial(0)) {
        temporary = *first;
    }
    temporary.setName(inMaterialName);
    return registerMaterial(&temporary);
}

// The table keeps a copy, so callers must go on with the returned pointer; later changes to
// iMaterial do not reach it. If the name is already taken, the registered material is returned and
// iMaterial's parameters are ignored.
BkMaterial* BkMaterialTable::registerMaterial(const BkMaterial* iMaterial)
{
    if (!iMaterial) {
        return nullptr;
    }
    const char* name = iMaterial->getName();
    for (size_t i = 0; i < getMaterialCount(); ++i) {
        BkMaterial* m = mMapMaterialToID[i];
        if (m == iMaterial || (m && strcmp(m->getName(), name) == 0)) {
            return m;
        }
    }
    BkMaterial* copy = new BkMaterial(*iMaterial);
    if (!copy) {
        BkFatalError(0, "BkMaterialTable::registerMaterial: out of memory\n");
        return nullptr;
    }
    // Taken before the push: with 2 materials present the new one gets index 2.
    copy->_setIndex(static_cast<int>(getMaterialCount()));
    mMapMaterialToID.push_back(copy);
    extendContactPropertyTable(getMaterialCount());
    return copy;
}

BkMaterial* BkMaterialTable::getMaterial(int matID) const
{
    return isIndexValid(matID) ? mMapMaterialToID[matID].get() : nullptr;
}

BkMaterial* BkMaterialTable::getMaterial(const char* inMaterialName) const
{
    if (!inMaterialName) {
        return nullptr;
    }
    for (size_t i = 0; i < getMaterialCount(); ++i) {
        BkMaterial* m = mMapMaterialToID[i];
        if (m && strcmp(m->getName(), inMaterialName) == 0) {
            return m;
        }
    }
    return nullptr;
}

BkContactMaterial* BkMaterialTable::getContactMaterial(const BkMaterial* iMaterial1, const BkMaterial* iMaterial2) const
{
    // A null material is material 0; on an empty table that is the list's index error.
    if ((!iMaterial1 || !iMaterial2) && !mMapMaterialToID.isValidIndex(0)) {
        return nullptr;
    }
    // Only the indices are used, so both materials must belong to this table; one from another
    // table would pick whatever pair has its number here.
    return getContactMaterial(iMaterial1 ? iMaterial1->getIndex() : 0, iMaterial2 ? iMaterial2->getIndex() : 0);
}

BkContactMaterial* BkMaterialTable::getContactMaterial(int inId1, int inId2) const
{
    if (!isIndexValid(inId1) || !isIndexValid(inId2)) {
        return nullptr;
    }
    return mContactMaterials.getEntry(static_cast<size_t>(inId1), static_cast<size_t>(inId2));
}

bool BkMaterialTable::setContactMaterial(const BkMaterial* iMaterial1, const BkMaterial* iMaterial2,
                                         const BkContactMaterial& inContact)
{
    // Unlike in the lookup, null is not taken as material 0 here.
    if (!iMaterial1 || !iMaterial2) {
        return false;
    }
    BkContactMaterial* target = getContactMaterial(iMaterial1->getIndex(), iMaterial2->getIndex());
    if (!target) {
        return false;
    }
    // Values are copied into the existing object, so pointers to it stay valid and inContact
    // remains the caller's.
    copyContactMaterial(target, inContact);
    return true;
}

void BkMaterialTable::copyContactMaterial(BkContactMaterial* target, const BkContactMaterial& source)
{
    if (target == &source) {
        return;
    }
    // Assignment shares the tire parameters; the copy that follows makes them the target's own.
    *target = source;
    target->setTireModelParams(source.getTireModelParams());
}

void BkMaterialTable::extendContactPropertyTable(size_t inMaxCount)
{
    const size_t n = inMaxCount;
    if (n == 0) {
        return;
    }
    if (n > getMaterialCount()) {
        mMapMaterialToID.resize(n);
    }
    BkStringUtils::UniqueNamesCollection names(BkStringUtils::UniqueNamesCollection::CopyStyle);
    for (size_t i = 0; i < n; ++i) {
        if (BkMaterial* present = mMapMaterialToID[i]) {
            names.addReferenceName(present->getName());
            continue;
        }
        BkMaterial* made = new BkMaterial();
        if (!made) {
            BkFatalError(0, "BkMaterialTable::extendContactPropertyTable: out of memory\n");
            return;
        }
        made->setName(names.add("Material").c_str());
        made->_setIndex(static_cast<int>(i));
        mMapMaterialToID[i] = made;
    }
    // setMaxIndex takes the last index while getMaxIndex serves as a count: 3 materials ask for 2.
    // New entries are null, which marks them as still to be made.
    if (mContactMaterials.getMaxIndex() < n) {
        mContactMaterials.setMaxIndex(n - 1, nullptr);
    }
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i; j < n; ++j) {
            BkContactMaterial*& entry = mContactMaterials.getEntry(i, j);
            // Pairs already made keep their values: growing from 2 to 3 materials adds only (0,
            // 2), (1, 2) and (2, 2).
            if (entry) {
                continue;
            }
            BkMaterial* first = mMapMaterialToID[i];
            BkMaterial* second = mMapMaterialToID[j];
            entry = new BkContactMaterial(first, second);
            if (!entry) {
                BkFatalError(0, "BkMaterialTable::extendContactPropertyTable: out of memory\n");
                return;
            }
            // Enters the pair with both sources, so a change to either refreshes it while it is
            // unlocked. On the diagonal both are the same material, which gets the call twice.
            first->_addDependency(entry);
            second->_addDependency(entry);
        }
    }
}

// The contact is taken out of its sources' lists before it is deleted, or their next update would
// follow a dangling pointer. Both sources must therefore still be alive. The table entry is not
// touched; callers null or clear it.
void BkMaterialTable::destroyContactMaterial(BkContactMaterial* contact)
{
    if (!contact) {
        return;
    }
    if (BkMaterial* source = contact->getSourceMaterial1()) {
        source->_removeDependency(contact);
    }
    if (BkMaterial* source = contact->getSourceMaterial2()) {
        source->_removeDependency(contact);
    }
    delete contact;
}

// Contacts go first, since destroyContactMaterial calls into their materials; only then are the
// material references dropped. With false the table is left empty, without a material 0.
void BkMaterialTable::clear(bool iCreateDefaultMaterial)
{
    const size_t n = mContactMaterials.getMaxIndex();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i; j < n; ++j) {
            destroyContactMaterial(mContactMaterials.getEntry(i, j));
        }
    }
    mContactMaterials.clear();
    // A material that somebody else holds outlives the table's reference, in no table.
    for (size_t i = 0; i < getMaterialCount(); ++i) {
        if (BkMaterial* m = mMapMaterialToID[i]) {
            m->_setIndex(-1);
        }
    }
    mMapMaterialToID.clear();
    if (iCreateDefaultMaterial) {
        registerMaterial("default");
    }
}

bool BkMaterialTable::removeMaterial(BkMaterial* material)
{
    if (!material) {
        return false;
    }
    const int index = material->getIndex();
    // Removal needs a material that is this very object at its index, is not material 0, has no
    // registered users and is referenced by nobody but the table.
    if (!isIndexValid(index) || mMapMaterialToID[index] != material || index == 0 ||
        !material->getUsageReferenceList().empty() || material->referenceCount() > 1) {
        return false;
    }
    const size_t removed = static_cast<size_t>(index);
    const size_t n = mContactMaterials.getMaxIndex();
    BkAssert(removed < n, "Trying to remove contact material failed. I crash");
    if (removed >= n) {
        return false;
    }
    // k runs over every partner, not just from removed on: removing index 1 of 3 covers (1, 0),
    // (1, 1) and (1, 2). Each entry is nulled so that removeIndex finds no dangling pointer.
    for (size_t k = 0; k < n; ++k) {
        BkContactMaterial*& entry = mContactMaterials.getEntry(removed, k);
        destroyContactMaterial(entry);
        entry = nullptr;
    }
    mContactMaterials.removeIndex(removed);
    // Dropping the table's reference destroys the material.
    mMapMaterialToID.erase(mMapMaterialToID.begin() + removed);
    // Later materials move down one place: removing index 1 from 4 materials turns 2 and 3 into 1
    // and 2. Indices saved by a caller go stale.
    for (size_t k = removed; k < getMaterialCount(); ++k) {
        if (BkMaterial* later = mMapMaterialToID[k]) {
            later->_setIndex(static_cast<int>(k));
        }
    }
    return true;
}

// Matches by name, since the two tables may number their materials differently. Shared names are
// overwritten in place, new ones are added, and materials found only here stay.
void BkMaterialTable::merge(const BkMaterialTable& other)
{
    if (this == &other) {
        return;
    }
    for (size_t i = 0; i < other.getMaterialCount(); ++i) {
        const BkMaterial* source = other.mMapMaterialToID[i];
        if (!source) {
            continue;
        }
        BkMaterial* target = getMaterial(source->getName());
        if (!target) {
            target = registerMaterial(source->getName());
        }
        if (target) {
            *target = *source;
        }
    }
    const size_t n = std::min(other.getMaterialCount(), other.mContactMaterials.getMaxIndex());
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i; j < n; ++j) {
            const BkContactMaterial* source = other.mContactMaterials.getEntry(i, j);
            // Unlocked pairs are not copied; they follow from merging the materials, which the
            // first pass has already brought over.
            if (!source || !source->isLocked()) {
                continue;
            }
            // Goes from other's index to the name to this table's material: pair (1, 2) there may
            // be (3, 1) here.
            BkContactMaterial* target = getContactMaterial(getMaterial(other.mMapMaterialToID[i]->getName()),
                                                           getMaterial(other.mMapMaterialToID[j]->getName()));
            if (target) {
                copyContactMaterial(target, *source);
            }
        }
    }
}

void BkMaterialTable::dump(const char* inFileName) const
{
    DumpFileHelper helper(inFileName);
    FILE* f = helper.getFilePtr();
    if (!f) {
        return;
    }
    fputs("====== Beginning the material table ========= \n\n", f);
    fprintf(f, "Number of registred material %d\n\n", static_cast<int>(getMaterialCount()));
    for (size_t i = 0; i < getMaterialCount(); ++i) {
        const BkMaterial* m = mMapMaterialToID[i];
        fprintf(f, "Name: %30s\t\t ID = %5d\n\n", m ? m->getName() : "", static_cast<int>(i));
        if (m) {
            m->dump(inFileName);
        }
    }
    fputs("\n\n", f);
    fputs("====== Material table Entries ========= \n\n", f);
    fputs("\n\n", f);
    const size_t n = mContactMaterials.getMaxIndex();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i; j < n; ++j) {
            const BkMaterial* first = getMaterial(static_cast<int>(i));
            const BkMaterial* second = getMaterial(static_cast<int>(j));
            fprintf(f, "\nentry (%3d, %3d)             %-12s %-12s:\n", static_cast<int>(i), static_cast<int>(j),
                    first ? first->getName() : "", second ? second->getName() : "");
            if (const BkContactMaterial* contact = mContactMaterials.getEntry(i, j)) {
                contact->dump(inFileName);
            }
        }
    }
}

void BkMaterialTable::updateContactMaterial(const BkMaterial& iMaterial1, const BkMaterial& iMaterial2,
                                            BkContactMaterial* oContactMaterial)
{
    sMergeMaterialFn(iMaterial1, iMaterial2, oContactMaterial);
}

void BkMaterialTable::setMergeMaterialFn(MergeMaterialFnType iMergeFn)
{
    // Null is ignored, so updateContactMaterial can call the pointer without a check. Pairs
    // already merged are not redone here.
    if (iMergeFn) {
        sMergeMaterialFn = iMergeFn;
    }
}

void BkMaterialTable::defaultMergeMaterialFn(const BkMaterial& iMaterial1, const BkMaterial& iMaterial2,
                                             BkContactMaterial* oContactMaterial)
{
    if (!oContactMaterial) {
        return;
    }
    BkContactMaterial& out = *oContactMaterial;
    // The more compliant material gives restitution, threshold, compliance and damping as one set:
    // compliance 0 against 0.01 takes all four from the second. On a tie iMaterial2 gives them.
    const BkMaterial& compliant = iMaterial1.getCompliance() > iMaterial2.getCompliance() ? iMaterial1 : iMaterial2;
    out.setRestitution(compliant.getRestitution());
    out.setRestitutionThreshold(compliant.getRestitutionThreshold());
    out.setCompliance(compliant.getCompliance());
    out.setDamping(compliant.getDamping());

    out.setAdhesiveForce(std::max(iMaterial1.getAdhesiveForce(), iMaterial2.getAdhesiveForce()));

    const BkMaterial::IntegratedSlipDisplacement mode =
        std::max(iMaterial1.getIntegratedSlipDisplacement(), iMaterial2.getIntegratedSlipDisplacement());
    // The maximum relies on the enumerator order, where Never lies above Activated: Activated with
    // Never gives false, Activated with Neutral or Deactivated gives true.
    out.setIntegratedSlipDisplacement(mode == BkMaterial::kIntegratedSlipDisplacementActivated);

    for (int a = 0; a < BkMaterialBase::kFrictionAxisCount; ++a) {
        const BkMaterialBase::FrictionAxis axis = static_cast<BkMaterialBase::FrictionAxis>(a);
        const BkMaterialBase::FrictionModel model1 = iMaterial1.getFrictionModel(axis);
        const BkMaterialBase::FrictionModel model2 = iMaterial2.getFrictionModel(axis);
        // Equal models take the weaker friction of the two: coefficients 0.3 and 0.5 give 0.3,
        // while slips 0 and 0.01 give 0.01.
        if (model1 == model2) {
            out.setFrictionModel(axis, model1);
            out.setFrictionCoefficient(
                axis, std::min(iMaterial1.getFrictionCoefficient(axis), iMaterial2.getFrictionCoefficient(axis)));
            out.setBoxFrictionForce(
                axis, std::min(iMaterial1.getBoxFrictionForce(axis), iMaterial2.getBoxFrictionForce(axis)));
            out.setSlip(axis, std::max(iMaterial1.getSlip(axis), iMaterial2.getSlip(axis)));
            out.setStaticFrictionScale(
                axis, std::min(iMaterial1.getStaticFrictionScale(axis), iMaterial2.getStaticFrictionScale(axis)));
        } else {
            // Different models are not blended: the one with the higher priority gives all the
            // values set in this branch. Model 1 (priority 3) against model 2 (priority 5) takes
            // model 2's values, even if its coefficient is the larger.
            const BkMaterial& winner = priorityOf(model1) > priorityOf(model2) ? iMaterial1 : iMaterial2;
            out.setFrictionModel(axis, winner.getFrictionModel(axis));
            out.setFrictionCoefficient(axis, winner.getFrictionCoefficient(axis));
            out.setBoxFrictionForce(axis, winner.getBoxFrictionForce(axis));
            out.setSlip(axis, winner.getSlip(axis));
            out.setStaticFrictionScale(axis, winner.getStaticFrictionScale(axis));
        }
        // Slide is the larger of the two, whichever branch ran.
        out.setSlide(axis, std::max(iMaterial1.getSlide(axis), iMaterial2.getSlide(axis)));
    }
}

} // namespace Bk
