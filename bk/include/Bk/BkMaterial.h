#ifndef BK_MATERIAL_H
#define BK_MATERIAL_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkMaterialBase.h"
#include "Bk/BkPointer.h"
#include "Bk/BkRefCount.h"

#include <string>

namespace BkPersistence {
class BkFile;
}

namespace Bk {

class BkContactMaterial;

/// A named surface material: the material parameters plus what ties it to a material
/// table. It knows its index in the table (-1 while it belongs to none), the contact
/// materials merged from it (its dependencies, not owned), so that a change of any of its
/// parameters, its name or its slip-displacement mode re-merges each of them that is not
/// locked, at once, and the objects that use it (its usage references, observer pointers
/// that become null when their object goes), so that the table refuses to remove a
/// material still in use.
///
/// Materials are reference counted: the table holds one reference to each material it
/// registered, and every collision geometry that uses one holds another. A material does
/// not own its dependencies; the table destroys them before it releases its materials.
class BkMaterial : public BkMaterialBase, public BkRefCount {
public:
    /// Whether contacts of this material integrate their slip displacement. When two
    /// materials are merged the larger value wins: Never overrides Activated, which
    /// overrides Deactivated and Neutral.
    enum IntegratedSlipDisplacement {
        kIntegratedSlipDisplacementNeutral = 0,
        kIntegratedSlipDisplacementDeactivated = 1,
        kIntegratedSlipDisplacementActivated = 2,
        kIntegratedSlipDisplacementNever = 3
    };
    /// The objects that use the material, as observer pointers.
    typedef BkArray<BkPointer<BkBase>> UsageReferenceList;

    /// The material defaults, index -1, mode Neutral, no dependencies, usages or origin.
    BkMaterial();
    /// Copies the name, the parameters, the mode and the origin; index -1, no dependencies
    /// or usages, reference count 0.
    BkMaterial(const BkMaterial& inVal);
    /// Copies the parameters, the user pointer, the mode and the origin (not the name, index,
    /// dependencies, usages or count), then re-merges the dependencies. Nothing on self-assignment.
    BkMaterial& operator=(const BkMaterial& iMaterial);
    ~BkMaterial() override;

    using BkMaterialBase::isOfClassType;
    using BkMaterialBase::isOfExactClassType;
    using BkMaterialBase::operator new;
    using BkMaterialBase::operator delete;

    const char* getClassName() const override { return "BkMaterial"; }
    /// Names the material, then re-merges the dependencies so that their names follow.
    void setName(const char* iName) override;
    /// Re-merges the dependencies; every parameter setter calls it.
    void updateValue() override { _updateDependecies(); }
    /// The material dump, then the mode line and an empty line.
    void dump(const char* inFileName) const override;

    /// The index in the material table; only the table sets it.
    int getIndex() const { return mIndex; }
    void _setIndex(int index) { mIndex = index; }

    IntegratedSlipDisplacement getIntegratedSlipDisplacement() const { return mIntegratedSlipDisplacement; }
    /// Stores the mode, an input of the merge, and re-merges the dependencies like every setter.
    void setIntegratedSlipDisplacement(const IntegratedSlipDisplacement& mode);

    /// The persistence file the material came from: an opaque handle, stored and returned only.
    BkPersistence::BkFile* getMaterialOrigin() const { return mMaterialOrigin; }
    void _setMaterialOrigin(BkPersistence::BkFile* fileOrigin) { mMaterialOrigin = fileOrigin; }
    std::string getMaterialOriginFilename() const { return mMaterialOriginFilename; }
    void _setMaterialOriginFilename(const std::string& filename) { mMaterialOriginFilename = filename; }

    /// Adds iUser to the usage references unless it is there (a null user is ignored).
    void registerUsage(BkBase* iUser);
    /// Removes the entry of iUser, keeping the order of the others; nothing when it is absent.
    void unregisterUsage(BkBase* iUser);
    /// The usage references; entries of destroyed users stay, null, until the next search.
    const UsageReferenceList& getUsageReferenceList() const { return mUsageReferencesList; }
    /// The entry that points to iUser, or the end of the list. Entries of destroyed users met
    /// on the way are erased.
    UsageReferenceList::iterator findUsageReference(BkBase* iUser);

    /// The contact materials merged from this material, in the order they were added.
    const BkArray<BkContactMaterial*>& getDependencies() const { return mDependencies; }
    /// Appends iContact to the dependencies unless it is there already.
    void _addDependency(BkContactMaterial* iContact) { mDependencies.addUnique(iContact); }
    /// Removes the first entry equal to iContact; nothing when absent.
    void _removeDependency(BkContactMaterial* iContact) { mDependencies.eraseOnce(iContact); }
    /// Calls update(false) on each dependency that is not locked, in list order.
    void _updateDependecies();

private:
    int mIndex;                                             ///< position in the table, -1 for none
    IntegratedSlipDisplacement mIntegratedSlipDisplacement; ///< starts at Neutral
    BkArray<BkContactMaterial*> mDependencies;              ///< contact materials merged from this one, not owned
    UsageReferenceList mUsageReferencesList;                ///< objects that use the material
    BkPersistence::BkFile* mMaterialOrigin;                 ///< opaque, never used or freed
    std::string mMaterialOriginFilename;                    ///< empty by default
};

} // namespace Bk

BK_API_END

#endif
