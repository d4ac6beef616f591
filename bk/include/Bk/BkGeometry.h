#ifndef BK_GEOMETRY_H
#define BK_GEOMETRY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkBaseUserData.h"
#include "Bk/BkClassID.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkReal.h"
#include "Bk/BkRefCount.h"
#include "Bk/BkSmartPtr.h"
#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"
#include "QoTypes.h"
#include "QocGeometry.h"

#include <stddef.h>

namespace Bk {

class BkCollisionGeometry;
class BkUniverse;

/// The base of every shape: the geometric description that a collision geometry places on
/// a part. A shape owns one collision-layer geometry record (made by the concrete shape's
/// constructor, or later by its build, and destroyed with the shape), answers questions
/// about it (bounds, support point, volume, centre of mass), keeps one material slot per
/// element for shapes that carry per-element materials, and lists the collision geometries
/// that use it (not owned, not counted).
///
/// Shapes are reference counted: one shape may serve any number of collision geometries,
/// and it is deleted when its last reference goes. The first shape, universe or collision
/// geometry starts the collision layer and the last one stops it.
///
/// A shape may be without a record (a convex mesh that failed to build, a height field
/// before its build): its record queries then leave their outputs untouched, the
/// bounding-sphere radius answers -1 (the empty sphere), isHole answers false and the mass
/// properties keep their unset values -1 and (0, 0, 0).
///
/// Shapes are made, changed and destroyed on the host's thread, outside a step.
class BkGeometry : public BkBaseUserData, public BkRefCount {
public:
    /// One counted material per element; a slot may hold null.
    typedef BkArray<BkSmartPtr<BkMaterial>> MaterialPointerArray;

    /// The axes that a smallest-enclosing fit may not turn.
    enum eSmallestEnclosingLockedAxes { kNoAxis = -1, kXAxis = 0, kYAxis = 1, kZAxis = 2, kAllAxes = 3 };

    using BkBaseUserData::operator new;
    using BkBaseUserData::operator delete;

    BK_DERIVED_CLASS_ID(kBkGeometry_ID, BkBase)

    /// Destroys the record, releases the collision layer, then the owner list and the materials.
    ~BkGeometry() override;

    // --- Slots of the shape family

    /// A shape like this one; what "like" means is each class's own (some hand out themselves).
    virtual BkGeometry* clone() const = 0;
    /// Prepares the shape for use by a collision geometry; true by default.
    virtual bool build() { return true; }
    virtual bool isBuilt() const { return true; }
    /// Fits the shape to enclose the points and writes its placement into inOutTM. Shapes
    /// that cannot fit warn "not implemented" and change nothing.
    virtual void computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM,
                                          eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked);
    virtual void computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM,
                                          eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked);
    /// Sets the shape's dimensions from a vector; does nothing by default.
    virtual void setDimensions(const BkVector3&) {}

    // --- The record and its queries

    QocGeometry* getQocGeometry() const { return mQocGeometryID; }

    /// The contact-request id that a collision geometry takes with this shape: 1 (non-convex)
    /// for triangle meshes, UV-grid meshes, height fields and level sets and their derived
    /// classes, 0 (convex) otherwise and for a null shape.
    static int getDefaultRequestID(const BkGeometry* g);

    /// World axis-aligned box of the record placed by tm.
    void getBoundingBox(const QoMatrix4 tm, BkReal* minCorner, BkReal* maxCorner) const;
    /// Bounding sphere in the shape's own frame.
    void getBoundingSphere(BkReal* center, BkReal* radius) const;
    /// The bounding-sphere radius; -1 without a record.
    BkReal getBoundingSphereRadius() const;
    /// Support point of the record placed by tm in the world direction inDir.
    void getExtremePoint(const QoMatrix4 tm, const BkReal* inDir, BkReal* outPoint) const;
    /// Whether the record is a sphere, box or cylinder hole.
    bool isHole() const;

    /// The volume, computed on first request and cached.
    BkReal getVolume();
    /// The centre of mass in the shape's frame, computed on first request and cached.
    const BkVector3& getCOM();

    // --- Materials

    const MaterialPointerArray& getMaterialMap() const { return mMaterialMap; }
    /// Releases every slot, then makes size slots that reference iDefaultMaterial (or hold
    /// null); a size below 1 leaves the map empty.
    const MaterialPointerArray& createMaterialMap(int size, BkMaterial* iDefaultMaterial);
    /// Stores iMaterial in slot iTag; false, with nothing changed, for a tag outside the map.
    /// When the first owner belongs to a universe, the material that the universe's table
    /// registers for iMaterial is stored instead.
    bool setMaterial(int iTag, BkMaterial* iMaterial);
    /// Replaces every slot, in index order, by the material that the universe's table
    /// registers for it.
    void registerMaterials(BkUniverse* universe);

    // --- Owners

    /// Appends owner; an owner added twice is listed twice.
    void addOwner(BkCollisionGeometry* owner) { mOwners.push_back(owner); }
    /// Removes the first occurrence, keeping the order of the others.
    void removeOwner(BkCollisionGeometry* owner) { mOwners.eraseOnce(owner); }
    bool hasOwner(BkCollisionGeometry* owner) const;
    const BkArray<BkCollisionGeometry*>& getOwners() const { return mOwners; }
    /// After a change of the shape: the owners' mass properties, then their space properties.
    void updateOwners();

    /// Appends a directory to the file search path through which shapes open their files.
    static void addFileSearchPath(const char* path);

protected:
    /// No record, an empty material map, no owners, mass properties unset; references the
    /// collision layer.
    BkGeometry();

    /// Computes and caches the mass properties; warns when that fails.
    void _computeMassProperties();
    /// Makes the next getVolume or getCOM recompute.
    void _dirtyMassProperties() { mMassPropertiesComputed = false; }
    /// The record's volume and centre of mass into mVolume and mCOM; false without a record.
    virtual bool _computeMassPropertiesImplementation();

    QocGeometry* mQocGeometryID; ///< the collision-layer record, owned; null until made
    MaterialPointerArray mMaterialMap;
    bool mMassPropertiesComputed; ///< true while mVolume and mCOM are valid
    BkReal mVolume;               ///< -1 until computed
    BkVector3 mCOM;               ///< (0, 0, 0) until computed
    BkArray<BkCollisionGeometry*> mOwners;
};

} // namespace Bk

BK_API_END

#endif
