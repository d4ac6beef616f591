#ifndef BK_COMPOSITE_COLLISION_GEOMETRY_H
#define BK_COMPOSITE_COLLISION_GEOMETRY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkCollisionGeometry.h"
#include "Bk/SortedVector.h"

namespace Bk {

/// A collision geometry without a shape of its own that groups child collision geometries
/// (solids and cavities) into one collision object over one composite model: the children
/// move as one, are attached to one part through the composite, and are one model in the
/// broad phase. The composite model keeps the children's models in two lists, solids and
/// holes, and a bounding sphere of the solids. Cavity shapes can only be used inside a
/// composite. Nested composites are allowed; cycles are refused.
///
/// Ownership: the composite owns its children and destroys them with itself; a child is in
/// no part and no universe of its own while it is held.
class BkCompositeCollisionGeometry : public BkCollisionGeometry {
public:
    typedef SortedVector<BkCollisionGeometry*> CollisionGeometryContainer;

    BK_DERIVED_CLASS_ID(kBkCompositeCollisionGeometry_ID, BkCollisionGeometry)

    /// Empty, over a new composite model, with the composite request id.
    BkCompositeCollisionGeometry();
    /// Destroys the children, leaves its parent, part and universe, then the model.
    ~BkCompositeCollisionGeometry() override;

    const char* getClassName() const override { return "BkCompositeCollisionGeometry"; }

    BkCollisionGeometry* clone(bool iAlsoCloneGeometry) override;
    /// Every child gets the material; the composite keeps none.
    void setMaterial(BkMaterial* material) override;
    BkMaterial* getMaterial() const override { return nullptr; }
    BkMaterial* getMaterial(int) const override { return nullptr; }
    void setRelativeDensity(BkReal density) override;
    BkReal getRelativeDensity() const override { return 1.0; }
    // The mass properties are the base class's: the composite model combines the children,
    // each with its own density, about their common centre of mass.
    void getCOM(BkReal* com) const override;
    /// The children's farthest point along the direction; the origin without children.
    BkVector3 getExtremePoint(const BkVector3& direction) const override;
    void updateAbsoluteTransform() override;
    /// Gives the composite its fluid force function and every child its default one (true); the fluid data goes to
    /// every child.
    bool setDefaultFluidInteractionForceFn() override;
    void setFluidInteractionData(const BkReal* buoyancyCenterOffset, const BkReal* drag, BkReal buoyancyForceScale,
                                 BkReal magnus) override;
    void setFluidInteractionData(const FluidInteractionData& data) override;
    /// A composite has no shape: null.
    BkGeometry* getGeometry() const override { return nullptr; }
    /// Composites have no shape: warns and changes nothing.
    void setGeometry(BkGeometry* geometry) override;
    void setStatic(bool isStatic) override;
    void setFastMoving(bool fastMoving) override;
    BkCollisionGeometryState* createStateImpl() override;
    void restoreStateImpl(BkCollisionGeometryState* state) override;
    void updateReferenceFrame() override;
    void registerMaterial(BkUniverse* universe) override;

    /// The children, in ascending address order.
    const CollisionGeometryContainer& getCollisionGeometries() const { return mCollisionGeometries; }
    /// Whether the geometry lies inside this composite, at any depth.
    bool isAncestorOf(const BkCollisionGeometry* geometry) const;
    /// Takes the geometry from its previous owners and makes it a child; false for null, an
    /// ancestor, the composite itself or a present child.
    bool addCollisionGeometry(BkCollisionGeometry* geometry);
    /// Releases the child to the caller; null when it is not a child.
    BkCollisionGeometry* removeCollisionGeometry(BkCollisionGeometry* geometry);
    /// Removes and deletes the child; false when it is not a child (true for null).
    bool destroyCollisionGeometry(BkCollisionGeometry* geometry);
    void destroyCollisionGeometries();
    /// Moves the holes' surfaces onto the solids they cut; nothing yet.
    void snapHoleSurfaces();

protected:
    friend class BkCollisionGeometry;

    /// Lists the child's model among the solids or the holes and hands it the velocities.
    void attachChildModel(BkCollisionGeometry* child);
    /// Takes the child's model out of both lists.
    void detachChildModel(BkCollisionGeometry* child);

    CollisionGeometryContainer mCollisionGeometries;
};

/// A composite's saved state: its own, and one per child in child order.
class BkCompositeCollisionGeometryState : public BkCollisionGeometryState {
public:
    /// Deletes the child states.
    ~BkCompositeCollisionGeometryState() override;

    BkArray<BkCollisionGeometryState*> mChildStates; ///< owned
};

} // namespace Bk

BK_API_END

#endif
