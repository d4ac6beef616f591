#ifndef BK_MATERIAL_TABLE_H
#define BK_MATERIAL_TABLE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The merge of two materials into a contact material. One process-wide merge
/// function, replaceable by the host, serves every contact material; by default it
/// is defaultMergeMaterialFn.

#include "Bk/BkMaterialBase.h"

namespace Bk {

class BkContactMaterial;
class BkMaterial;

class BkMaterialTable {
public:
    typedef void (*MergeMaterialFnType)(const BkMaterial& iMaterial1, const BkMaterial& iMaterial2,
                                        BkContactMaterial* oContactMaterial);

    /// Calls the current merge function with the same arguments.
    static void updateContactMaterial(const BkMaterial& iMaterial1, const BkMaterial& iMaterial2,
                                      BkContactMaterial* oContactMaterial);
    /// Makes iMergeFn the merge function of all tables; null is ignored. Contact materials
    /// already merged keep their values until their next update.
    static void setMergeMaterialFn(MergeMaterialFnType iMergeFn);
    /// The default merge. Restitution, its threshold, compliance and damping come from the
    /// more compliant material (material 2 on a tie); the adhesive force is the larger; the
    /// integrated slip displacement is on when the larger mode is Activated. Per friction
    /// axis: the same model on both gives that model with the smaller coefficient, box force
    /// and static scale and the larger slip; different models give the higher-priority
    /// material's model and values; the slide is always the larger. It writes only through
    /// the material setters.
    static void defaultMergeMaterialFn(const BkMaterial& iMaterial1, const BkMaterial& iMaterial2,
                                       BkContactMaterial* oContactMaterial);

private:
    static MergeMaterialFnType sMergeMaterialFn;
};

} // namespace Bk

BK_API_END

#endif
