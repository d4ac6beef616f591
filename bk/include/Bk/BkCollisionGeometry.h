#ifndef BK_COLLISION_GEOMETRY_H
#define BK_COLLISION_GEOMETRY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkBaseUserData.h"
#include "Bk/BkBoundingBox.h"
#include "Bk/BkBoundingSphere.h"
#include "Bk/BkGeometry.h"
#include "Bk/BkPointer.h"
#include "Bk/BkReal.h"
#include "Bk/BkSequentialID.h"
#include "Bk/BkSmartPtr.h"
#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"

#include <stddef.h>

struct QocModel;

namespace Bk {

class BkCollisionGeometry;
class BkCollisionGeometryState;
class BkCompositeCollisionGeometry;
class BkFluidState;
class BkIntersectFilter;
class BkMassProperties;
class BkMaterial;
class BkPart;
class BkUniverse;

/// A fluid force function: applies the fluid's forces on the geometry to its part and
/// answers true when it applied any.
typedef bool (*BkFluidInteractionForceFn)(BkCollisionGeometry* geometry, const BkFluidState* fluid);

/// The object layer's collision object: a shape with a material, placed by a transform
/// relative to the part it is attached to, or to the composite that contains it. Each
/// collision geometry owns exactly one collision model and keeps it in step with what the
/// host changes: the shape, the part and universe, the transforms, the request and response
/// ids, the contact tolerance and the enabled, static, fast-moving and temporarily disabled
/// states. The universe inserts the model into its space; the bridge finds the geometry
/// again through the model's back pointer.
///
/// Ownership: a part owns its geometries and a universe destroys those still in it; the
/// geometry holds one reference on its shape and one on its material, and owns its model
/// and its fluid data. A geometry without a shape has no model: every step that would
/// read or write the model is skipped. Every geometry holds one reference on the
/// collision layer from construction to destruction.
///
/// Everything runs on the host's thread, outside a step or from intersect subscribers.
class BkCollisionGeometry : public BkBaseUserData {
public:
    /// Short- or long-term disabling, handed unchanged to the model (long term parks it).
    enum TemporaryDisabledStatus {
        kNotTemporaryDisabled = 0,
        kTemporaryDisabledShortTerm = 1,
        kTemporaryDisabledLongTerm = 2
    };

    /// The coefficients that the fluid force functions read; a plain value.
    class FluidInteractionData {
    public:
        FluidInteractionData()
            : mBuoyancyCenter(0, 0, 0), mDragCoefficient(1, 1, 1), mAddedMassCoefficient(1, 1, 1),
              mDragMomentCoefficient(0, 0, 0), mAddedMassMomentCoefficient(1, 1, 1), mMagnusCoefficient(0),
              mBuoyancyForceScale(1)
        {}

        /// The buoyancy centre offset; the per-axis drag, added-mass, drag-moment and added-mass-moment coefficients;
        /// the Magnus coefficient and the buoyancy force scale. By default the offset is zero, the drag, added-mass and
        /// added-mass-moment coefficients 1, the drag-moment and Magnus coefficients 0, and the scale 1.
        void setBuoyancyCenter(const BkVector3& v) { mBuoyancyCenter = v; }
        const BkVector3& getBuoyancyCenter() const { return mBuoyancyCenter; }
        void setDragCoefficient(const BkVector3& v) { mDragCoefficient = v; }
        const BkVector3& getDragCoefficient() const { return mDragCoefficient; }
        void setAddedMassCoefficient(const BkVector3& v) { mAddedMassCoefficient = v; }
        const BkVector3& getAddedMassCoefficient() const { return mAddedMassCoefficient; }
        void setDragMomentCoefficient(const BkVector3& v) { mDragMomentCoefficient = v; }
        const BkVector3& getDragMomentCoefficient() const { return mDragMomentCoefficient; }
        void setAddedMassMomentCoefficient(const BkVector3& v) { mAddedMassMomentCoefficient = v; }
        const BkVector3& getAddedMassMomentCoefficient() const { return mAddedMassMomentCoefficient; }
        void setMagnusCoefficient(BkReal v) { mMagnusCoefficient = v; }
        BkReal getMagnusCoefficient() const { return mMagnusCoefficient; }
        void setBuoyancyForceScale(BkReal v) { mBuoyancyForceScale = v; }
        BkReal getBuoyancyForceScale() const { return mBuoyancyForceScale; }

        BkVector3 mBuoyancyCenter;             ///< local offset of the buoyancy centre
        BkVector3 mDragCoefficient;            ///< per local axis
        BkVector3 mAddedMassCoefficient;       ///< per local axis
        BkVector3 mDragMomentCoefficient;      ///< per local axis
        BkVector3 mAddedMassMomentCoefficient; ///< per local axis
        BkReal mMagnusCoefficient;             ///< lift from spin
        BkReal mBuoyancyForceScale;            ///< factor on the buoyancy force
    };

    BK_DERIVED_CLASS_ID(kBkCollisionGeometry_ID, BkBase)

    /// No shape and no model (the composite makes its own model).
    BkCollisionGeometry();
    /// Around the shape (null: no model).
    explicit BkCollisionGeometry(BkGeometry* geometry);
    BkCollisionGeometry(BkGeometry* geometry, BkMaterial* material);
    BkCollisionGeometry(BkGeometry* geometry, BkMaterial* material, const BkTransform& transform);
    /// Disables collision, leaves its composite, part and universe, drops the model and the
    /// shape, then releases the collision layer and the material.
    ~BkCollisionGeometry() override;

    const char* getClassName() const override { return "BkCollisionGeometry"; }

    // --- Slots of the collision-geometry family, in order

    /// A new geometry around the same shape, or around its clone; see the source.
    virtual BkCollisionGeometry* clone(bool iAlsoCloneGeometry);
    /// Sets the material (null clears it); in a universe its table's registered copy is kept.
    virtual void setMaterial(BkMaterial* material);
    virtual BkMaterial* getMaterial() const { return mMaterial; }
    /// The shape's per-element material for 0 ≤ index < the map's size (even null), else
    /// the geometry's own.
    virtual BkMaterial* getMaterial(int index) const;
    /// Density relative to the material: 0 disables the mass; NaN and infinities are refused.
    virtual void setRelativeDensity(BkReal density);
    virtual BkReal getRelativeDensity() const;
    /// Mass (volume × density), inertia about the centre of mass, centre of mass and volume,
    /// in the frame of the part or parent composite; false when the model cannot give them.
    virtual bool computeMassPropertiesFromDensity(BkReal* outMass, BkReal (*outInertiaTensor)[3], BkReal* outCOM,
                                                  BkReal* outVolume);
    /// The same shape of inertia scaled to the given mass.
    virtual bool computeMassPropertiesFromMass(BkReal inMass, BkReal* outCOM, BkReal (*outInertiaTensor)[3],
                                               BkReal* volume);
    /// World position of the part's centre of mass as the model sees it.
    virtual void getCOM(BkReal* com) const;
    /// The shape's point farthest along the world direction; the origin without a shape.
    virtual BkVector3 getExtremePoint(const BkVector3& direction) const;
    /// Refreshes the model's world transform.
    virtual void updateAbsoluteTransform();
    /// Chooses the fluid force function of the shape's kind; false when there is none.
    virtual bool setDefaultFluidInteractionForceFn();
    /// Sets the fluid coefficients, making the data on first use, and enables fluid interaction.
    virtual void setFluidInteractionData(const BkReal* buoyancyCenterOffset, const BkReal* drag,
                                         BkReal buoyancyForceScale, BkReal magnus);
    virtual void setFluidInteractionData(const FluidInteractionData& data);
    /// The shape, or null.
    virtual BkGeometry* getGeometry() const { return mGeometry; }
    /// Replaces the shape and remakes the model; the current shape changes nothing.
    virtual void setGeometry(BkGeometry* geometry);
    /// Whether the geometry never moves.
    virtual bool isStatic() const { return mStatic; }
    /// Marks the geometry static (frozen in the space) or not.
    virtual void setStatic(bool isStatic);
    virtual bool isFastMoving() const { return mFastMoving; }
    /// Swept bounds over the time step, or not.
    virtual void setFastMoving(bool fastMoving);
    virtual BkCollisionGeometryState* createStateImpl();
    virtual void restoreStateImpl(BkCollisionGeometryState* state);
    /// Decides which transforms the model reads (part body, compound, or the own transform).
    virtual void updateReferenceFrame();
    /// Replaces the material, and the shape's, by the universe table's registered ones.
    virtual void registerMaterial(BkUniverse* universe);

    // --- Reading

    /// The universe and part the geometry belongs to, or null.
    BkUniverse* getUniverse() const { return mUniverse; }
    BkPart* getPart() const { return mPart; }
    /// The composite that holds the geometry, or null.
    BkCompositeCollisionGeometry* getParent() const { return mParentComposite; }
    const BkTransform& getTransformRelative() const { return mTransform; }
    /// The transform the model reads as its world transform.
    const BkTransform& getTransformAbsolute() const;
    /// The collision model the geometry owns, or null.
    QocModel* getQocModel() const { return mQocModelID; }
    int getRequestID() const;
    int getResponseID() const;
    BkReal getContactTolerance() const;
    bool isCollisionEnabled() const { return mCollisionEnabled; }
    bool getCollisionEnable() const { return mCollisionEnabled; }
    /// Whether the geometry contributes to its part's mass properties.
    bool isMassEnabled() const { return mMassEnabled; }
    bool isFluidInteractionEnabled() const { return mFluidInteractionEnabled; }
    TemporaryDisabledStatus getTemporaryDisabledStatus() const { return mTemporarilyDisabledFlag; }
    bool hasDirtyFlag() const { return mDirtyFlag; }
    /// The fluid force function and the fluid data (null until set), the model's intersect filter (null without a
    /// model) and the geometry's sequential id.
    BkFluidInteractionForceFn getFluidInteractionForceFn() const { return mFluidInteractionForceFn; }
    const FluidInteractionData* getFluidInteractionData() const { return mFluidInteractionData; }
    BkIntersectFilter* getIntersectFilter() const;
    const BkSequentialID& getCollisionGeometryID() const { return mCollisionGeometryID; }
    /// Whether the shape is a cavity.
    bool isHole() const { return mGeometry && mGeometry->isHole(); }
    /// The model's box swept over the current frame's time step.
    void getBoundingBox(BkReal* minCorner, BkReal* maxCorner) const;
    BkBoundingBox getBoundingBox() const;
    void getBoundingSphere(BkReal* center, BkReal* radius) const;
    BkBoundingSphere getBoundingSphere() const;

    // --- Changing

    void setTransformRelative(const BkTransform& transform);
    /// Sets the relative transform that places the geometry at this world transform.
    void setTransformAbsolute(const BkTransform& transform);
    /// Stores the request id; always true.
    bool setRequestID(int id, bool updateExistingPairs);
    void setResponseID(int id);
    void setContactTolerance(BkReal tolerance);
    void setCollisionEnabled(bool enabled);
    void setCollisionEnable(bool enabled) { setCollisionEnabled(enabled); }
    void setTemporaryDisabledStatus(TemporaryDisabledStatus status);
    void setMassEnabled(bool enabled);
    void setIntersectFilter(BkIntersectFilter* filter);
    void setCollisionGeometryID(const BkSequentialID& id) { mCollisionGeometryID = id; }
    void setFluidInteractionEnabled(bool enabled);
    void setFluidInteractionForceFn(BkFluidInteractionForceFn fn);
    /// The force of the geometry's function, on a dynamic part; false otherwise.
    bool addFluidInteractionForce(const BkFluidState* fstate);
    /// The mass properties of the geometry into a record: inertia, mass, centre of mass.
    bool computeMassPropertiesFromDensity(BkMassProperties* outMassProperties, BkReal* outVolume);

    /// A new saved state of the geometry, owned by the caller.
    BkCollisionGeometryState* createState();
    /// False for a null state or another geometry's.
    bool restoreState(BkCollisionGeometryState* state);
    /// Reports every violated consistency rule at fatal level.
    void invariant() const;

    /// Fits the shape to the points, given in world coordinates, starting from the absolute
    /// transform, and places the geometry at the fitted transform (also when the shape
    /// refused). A geometry without a shape warns and changes nothing; an empty array is
    /// zero points for the shape.
    void computeSmallestEnclosing(const BkVector3* points, size_t count,
                                  BkGeometry::eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked);
    void computeSmallestEnclosing(const BkArray<BkVector3>& points, BkGeometry::eSmallestEnclosingLockedAxes lockedAxes,
                                  bool isPositionLocked);

    /// When true, setting a shape lists the geometry among the shape's owners.
    static void setAutomaticGeometryOwnerListMaintenance(bool on) { sAutomaticGeometryOwnerListMaintenance = on; }
    static bool getAutomaticGeometryOwnerListMaintenance() { return sAutomaticGeometryOwnerListMaintenance; }

    // --- Called by parts, universes and composites

    /// Attaches the geometry to a part (null detaches it).
    void setPart(BkPart* part);
    /// Called by the universe when it takes or releases the geometry.
    void setUniverse(BkUniverse* universe);
    /// Called by the composite that takes or releases the geometry.
    void setParent(BkCompositeCollisionGeometry* composite);
    void updateBodyProperties();
    /// Brings the model's presence and state in the space in line with the flags.
    void updateSpaceProperties();
    /// Lets the part recompute its mass properties.
    void updateMassPropertiesPart();
    /// Hands the model the part's centre of mass.
    void updateMassPropertiesCollisionGeometry();
    /// Lists the geometry in the universe's fluid updater exactly when it takes part.
    void updateFluidInteractionProperties();
    /// Marks the geometry for the universe's collision rules and tells the universe.
    void setDirtyFlag();
    void clearDirtyFlag() { mDirtyFlag = false; }

    /// Set while the universe's collision rules have to look at the geometry again.
    bool mDirtyFlag;

protected:
    /// Rewrites the model's velocity pointers and body from the part.
    void setModelVelocityPointers();
    /// The steps of the destructor that every kind shares before its model goes.
    void detachFromOwners();
    /// Destroys the owned model, if any.
    void destroyModel();
    /// Takes the given state's fields (the state's geometry is not checked).
    void restoreFields(BkCollisionGeometryState* state);

    BkGeometry* mGeometry;          ///< the shape, one reference held
    BkUniverse* mUniverse;          ///< the universe, or null
    BkPart* mPart;                  ///< the part, or null
    BkTransform mTransform;         ///< relative to the part or parent; else the world transform
    BkTransform mAbsoluteTransform; ///< the world transform when the model compounds it
    bool mCollisionEnabled;
    bool mMassEnabled;
    bool mFluidInteractionEnabled;
    bool mStatic;
    bool mFastMoving;
    TemporaryDisabledStatus mTemporarilyDisabledFlag;
    QocModel* mQocModelID; ///< the owned model, or null
    BkSmartPtr<BkMaterial> mMaterial;
    BkFluidInteractionForceFn mFluidInteractionForceFn;
    FluidInteractionData* mFluidInteractionData; ///< owned, made on first use
    BkSequentialID mCollisionGeometryID;
    /// The composite that holds the geometry, kept also while there is no model, so that a
    /// child without a model still leaves its composite when it goes.
    BkCompositeCollisionGeometry* mParentComposite;

    static bool sAutomaticGeometryOwnerListMaintenance;

private:
    void init();
    bool sharesSpacePairsWith(const BkCollisionGeometry* other) const;
};

/// A saved state of a collision geometry; restore() gives it back to its geometry while
/// that geometry exists.
class BkCollisionGeometryState {
public:
    BkCollisionGeometryState();
    virtual ~BkCollisionGeometryState() {}
    /// Restores the state on its geometry; nothing once the geometry is gone.
    void restore();

    BkPointer<BkCollisionGeometry> mInstance;
    BkTransform mAbsoluteTransform;
    bool mMassEnabled;
    bool mCollisionEnabled;
    bool mFluidInteractionEnabled;
    BkCollisionGeometry::TemporaryDisabledStatus mTemporarilyDisabledFlag;
    bool mStatic;
    bool mFastMoving;
    BkReal mRelativeDensity;
    BkCollisionGeometry::FluidInteractionData mFluidInteractionData;
};

} // namespace Bk

BK_API_END

#endif
