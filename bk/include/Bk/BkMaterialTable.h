#ifndef BK_MATERIAL_TABLE_H
#define BK_MATERIAL_TABLE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkMaterialBase.h"
#include "Bk/BkSmartPtr.h"
#include "Bk/BkSymmetricTable.h"

#include <stddef.h>

namespace Bk {

class BkContactMaterial;
class BkMaterial;

/// The materials of one universe by index and by name, with "default" at index 0, and the
/// contact material of every unordered pair of them, a material paired with itself
/// included. Material i has index i, with no gaps; once complete (after construction and
/// after every registration) n materials have n(n+1)/2 contact materials, the one of (i, j)
/// merged from materials i and j (the smaller index first) and listed in the dependencies
/// of both. The table holds one reference to each material and owns every contact material.
///
/// Each contact material is computed by one process-wide merge function, replaceable by the
/// host; by default it is defaultMergeMaterialFn. The bridge finds the contact material of a
/// colliding pair by the two materials' indices, in constant time and without allocating;
/// finding a material by name is a linear walk that serves set-up only. No locks: the table
/// is changed on the host's thread, between steps.
class BkMaterialTable {
public:
    typedef BkArray<BkSmartPtr<BkMaterial>> MaterialPointerArray;
    typedef void (*MergeMaterialFnType)(const BkMaterial& iMaterial1, const BkMaterial& iMaterial2,
                                        BkContactMaterial* oContactMaterial);

    /// A table holding only "default", with the material defaults, and its contact material.
    BkMaterialTable();
    /// An empty table, then assignment from other.
    BkMaterialTable(const BkMaterialTable& other);
    /// clear(false).
    ~BkMaterialTable();
    /// Replaces every material by a copy of other's, with other's contact materials copied
    /// by assignment (locked or not) with their own tire parameters. Nothing on self-assignment.
    BkMaterialTable& operator=(const BkMaterialTable& other);

    /// Material 0 (null while the table is empty).
    BkMaterial* getDefaultMaterial() const { return getMaterial(0); }
    /// The material of that name, or a new one made from material 0's parameters with that
    /// name. A null name is refused with a warning.
    BkMaterial* registerMaterial(const char* inMaterialName);
    /// iMaterial when it is in the table, else the table's material of the same name (whose
    /// parameters stand), else a new copy of iMaterial at the next index. The table never
    /// holds the caller's object. Null for null.
    BkMaterial* registerMaterial(const BkMaterial* iMaterial);
    /// The material at index matID, or null when there is none.
    BkMaterial* getMaterial(int matID) const;
    /// The material of lowest index with exactly this name; null for none or a null name.
    BkMaterial* getMaterial(const char* inMaterialName) const;
    size_t getMaterialCount() const { return mMapMaterialToID.size(); }

    /// The contact material of the two materials' indices (a null material is material 0);
    /// null when an index is out of range.
    BkContactMaterial* getContactMaterial(const BkMaterial* iMaterial1, const BkMaterial* iMaterial2) const;
    /// The contact material of two indices, or null when one is out of range.
    BkContactMaterial* getContactMaterial(int inId1, int inId2) const;
    /// The entry of the two materials' indices takes inContact's properties by assignment and
    /// its own copy of inContact's tire parameters; false, changing nothing, for a null
    /// material or an index out of range.
    bool setContactMaterial(const BkMaterial* iMaterial1, const BkMaterial* iMaterial2,
                            const BkContactMaterial& inContact);
    /// Grows the material list to inMaxCount entries (never shrinks it), fills empty entries
    /// with new materials named "Material", "Material (1)"..., and gives every empty pair
    /// below inMaxCount a new, merged contact material.
    void extendContactPropertyTable(size_t inMaxCount);
    /// Destroys every contact material and drops every material; with iCreateDefaultMaterial
    /// true the table is then a new one.
    void clear(bool iCreateDefaultMaterial);
    /// Removes a material of this table and its contact materials, moving the later ones down
    /// one index. Refused (false) for null, a material not at its own index here, material 0,
    /// a material with usage entries (also null ones not yet searched away), and a material
    /// somebody else holds.
    bool removeMaterial(BkMaterial* material);
    /// Takes other's parameters into the materials of the same names (adding missing names)
    /// and copies other's locked contact materials; the unlocked ones stay as merged here.
    void merge(const BkMaterialTable& other);
    /// Text dump of every material and every contact material into the shared dump file.
    void dump(const char* inFileName) const;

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
    /// Whether a material's index lies in the list.
    bool isIndexValid(int index) const { return index >= 0 && static_cast<size_t>(index) < mMapMaterialToID.size(); }
    /// Takes a contact material out of its sources' dependencies and destroys it.
    static void destroyContactMaterial(BkContactMaterial* contact);
    /// target takes source's properties by assignment, then its own copy of the tire parameters.
    static void copyContactMaterial(BkContactMaterial* target, const BkContactMaterial& source);

    MaterialPointerArray mMapMaterialToID;                  ///< materials in index order, one reference each
    BkSymmetricTable<BkContactMaterial*> mContactMaterials; ///< owned contact material of each pair of indices

    static MergeMaterialFnType sMergeMaterialFn;
};

} // namespace Bk

BK_API_END

#endif
