#ifndef BK_MATERIAL_H
#define BK_MATERIAL_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// A named surface material: the material parameters plus the list of contact
/// materials merged from it (its dependencies, not owned), so that a change of any of
/// its parameters re-merges each of them that is not locked, at once. Materials are
/// reference counted; the contact materials read their sources' names to name
/// themselves.

#include "Bk/BkArray.h"
#include "Bk/BkMaterialBase.h"
#include "Bk/BkRefCount.h"

namespace Bk {

class BkContactMaterial;

class BkMaterial : public BkMaterialBase, public BkRefCount {
public:
    /// Whether contacts of this material integrate their slip displacement. When two
    /// materials are merged the larger value wins.
    enum IntegratedSlipDisplacement {
        kIntegratedSlipDisplacementNeutral = 0,
        kIntegratedSlipDisplacementDeactivated = 1,
        kIntegratedSlipDisplacementActivated = 2,
        kIntegratedSlipDisplacementNever = 3
    };

    /// The material defaults, mode Neutral, no dependencies.
    BkMaterial();
    /// Copies the name, the parameters and the mode; no dependencies, reference count 0.
    BkMaterial(const BkMaterial& inVal);
    /// Copies the parameters, the user pointer and the mode (not the name), then re-merges the dependencies.
    BkMaterial& operator=(const BkMaterial& iMaterial);
    ~BkMaterial() override;

    using BkMaterialBase::isOfClassType;
    using BkMaterialBase::isOfExactClassType;
    using BkMaterialBase::operator new;
    using BkMaterialBase::operator delete;

    const char* getClassName() const override { return "BkMaterial"; }
    /// Re-merges the dependencies; every parameter setter calls it.
    void updateValue() override { _updateDependecies(); }

    IntegratedSlipDisplacement getIntegratedSlipDisplacement() const { return mIntegratedSlipDisplacement; }
    void setIntegratedSlipDisplacement(const IntegratedSlipDisplacement& mode) { mIntegratedSlipDisplacement = mode; }

    /// Appends iContact to the dependencies unless it is there already.
    void _addDependency(BkContactMaterial* iContact) { mDependencies.addUnique(iContact); }
    /// Removes the first entry equal to iContact; nothing when absent.
    void _removeDependency(BkContactMaterial* iContact) { mDependencies.eraseOnce(iContact); }
    /// Calls update(false) on each dependency that is not locked, in list order.
    void _updateDependecies();

private:
    IntegratedSlipDisplacement mIntegratedSlipDisplacement; ///< starts at Neutral
    BkArray<BkContactMaterial*> mDependencies;              ///< contact materials merged from this one, not owned
};

} // namespace Bk

BK_API_END

#endif
