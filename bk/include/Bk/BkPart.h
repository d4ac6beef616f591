#ifndef BK_PART_H
#define BK_PART_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkBaseUserData.h"
#include "Bk/BkBoundingBox.h"
#include "Bk/BkBoundingSphere.h"
#include "Bk/BkCollisionRuleContainer.h"
#include "Bk/BkStdAllocator.h"
#include "Bk/BkEulerAngles.h"
#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"
#include "Bk/SortedVector.h"

#include <list>

struct QoCListNode;
struct QodBody;

namespace Bk {

class BkAssembly;
class BkCollisionGeometry;
class BkConstraint;
class BkDynamicsContact;
class BkMassProperties;
class BkPartAnimationContext;
class BkPartFluidData;
class BkPartMergeData;
class BkPartState;
class BkUniverse;
class FrictionDirectionSubscriber;

/// A rigid part: one dynamics body from a process-wide pool, its collision geometries, its
/// mass properties and a control type saying how the body moves: animated (moved by the
/// host, kinematic), dynamic (moved by the solver) or static (fixed).
///
/// The desired control type is what the host asked for; the applied type is what the body
/// currently does. They differ while a change waits for the part's next pre-step in a
/// universe and while the part is frozen (applied static).
///
/// The body pool is made by the first part and freed with the last one. Parts take no locks:
/// change them on the host's thread outside a step.
class BkPart : public BkBaseUserData, public BkCollisionRuleContainer {
public:
    /// The ways a part moves: moved by the host, by the solver, or not at all.
    enum EntityControlTypeEnum { kControlAnimated = 0, kControlDynamic = 1, kControlStatic = 2 };

    /// The part's collision geometries, ordered by address, each at most once.
    typedef SortedVector<BkCollisionGeometry*> CollisionGeometryContainer;
    typedef BkArray<BkConstraint*> ConstraintArray;

    /// A handle to the i-th contact of a part.
    class Contact {
    public:
        Contact(BkPart* part, unsigned int index) : mPart(part), mIndex(index) {}
        /// The part and the index of its contact that the handle names.
        BkPart* getPart() const { return mPart; }
        unsigned int getIndex() const { return mIndex; }
        /// The part's mIndex-th contact now, or null while it has fewer.
        BkDynamicsContact* getContact() const;

    private:
        BkPart* mPart;
        unsigned int mIndex;
    };

    /// Walks the contact records in the constraint list of the part's body.
    class DynamicsContactIterator {
    public:
        DynamicsContactIterator() : m_pContactNode(nullptr) {}
        explicit DynamicsContactIterator(QoCListNode* node) : m_pContactNode(node) {}
        /// The node's contact record, seen as a dynamics contact.
        BkDynamicsContact* operator*() const;
        DynamicsContactIterator& operator++();
        DynamicsContactIterator operator++(int)
        {
            DynamicsContactIterator before(*this);
            ++*this;
            return before;
        }
        bool operator==(const DynamicsContactIterator& o) const { return m_pContactNode == o.m_pContactNode; }
        bool operator!=(const DynamicsContactIterator& o) const { return m_pContactNode != o.m_pContactNode; }

    private:
        QoCListNode* m_pContactNode; ///< a node holding a contact, or null at the end
    };

    /// An animated part without geometry; its control is applied by its first pre-step in a
    /// universe.
    BkPart();
    /// With a mass of exactly 0 the same as BkPart(); otherwise a dynamic part of that mass
    /// (locked), with an inertia of mass times the identity.
    explicit BkPart(double mass);
    /// Destroys the geometries, leaves the assembly and the universe, lets go of the
    /// constraints and gives the body back to the pool.
    ~BkPart() override;

    BK_DERIVED_CLASS_ID(kBkPart_ID, BkBase)
    const char* getClassName() const override { return "BkPart"; }
    BkCollisionRule::Priority getCollisionRulePriority() const override { return BkCollisionRule::PriorityPart; }

    /// The universe and the assembly the part is in; null for none.
    BkUniverse* getUniverse() const { return mUniverse; }
    BkAssembly* getAssembly() const { return mAssembly; }
    /// Stores the assembly and marks every collision geometry dirty.
    void setAssembly(BkAssembly* assembly);

    /// The part's own body.
    QodBody* getQodBody() const { return mQodBodyID; }
    /// The body that simulates the part: its merge root's, its own when not merged.
    QodBody* getRootQodBody() const;

    /// The filtered accelerations read by the fluid forces.
    const BkPartFluidData& getFluidData() const { return *mFluidData; }
    void setFluidData(const BkPartFluidData& data);

    // --- control

    /// Sets the desired control type; nothing happens when it is already the desired one.
    void setControl(EntityControlTypeEnum control);
    EntityControlTypeEnum getControl() const { return mControlType; }
    /// Freezes the part (it behaves as static) or thaws it.
    void freeze(bool freeze);
    bool isFrozen() const { return mFreezeState; }
    /// The applied control type.
    EntityControlTypeEnum getEffectiveControl() const { return mInternalControl; }

    bool getFastMoving() const { return mFastMoving; }
    /// Passes the flag to every collision geometry.
    void setFastMoving(bool fastMoving);
    /// When set, every part that becomes dynamic, and every part made with a mass, is made
    /// fast moving.
    static void setAutoFastMoving(bool autoFastMoving) { sAutoFastMoving = autoFastMoving; }
    static bool getAutoFastMoving() { return sAutoFastMoving; }

    // --- universe hooks, called by the universe only

    /// Moves the part out of its old universe and into the new one.
    void setUniverse(BkUniverse* universe);
    /// Before collision detection: applies a pending control change and saves the user forces.
    void preStep();
    /// After integration: feeds the fluid filter and clears the solver force.
    void postStep();

    /// The part's animation context, made on the first call.
    BkPartAnimationContext* getAnimationContext();

    // --- transform
    // Positions, orientations and velocities must be finite, velocity dampings finite and at
    // least 0: another value is refused with a warning and the part stays as it was.

    /// Teleports the part; a transform equal to the current one within 1e-14 leaves the
    /// body alone.
    void setTransform(const BkTransform& tm);
    /// Moves the part kinematically to tm over dt, giving it the velocities of the move.
    void setTransform(const BkTransform& tm, double dt);
    void setPositionKinematic(const double* pos, double dt);
    void setPosition(double x, double y, double z);
    void setPosition(const double* pos);
    void setOrientationEulerAngles(const double* ori, BkEulerAngles::BkEulerAnglesOrder order);
    void setOrientationEulerAngles(double x, double y, double z, BkEulerAngles::BkEulerAnglesOrder order);
    /// Normalises q (w, x, y, z) in place unless its squared length is within 1e-7 of 1; a
    /// zero or non-finite quaternion is refused with a warning.
    void setOrientationQuaternion(double* q);
    void setOrientationQuaternion(double w, double x, double y, double z);

    /// The body's transform. The reference stays valid, and follows every change, for the
    /// part's whole life.
    const BkTransform& getTransform() const;
    const BkTransform* getTransformPtr() const { return &getTransform(); }
    void getTransform(double tm[4][4]) const;
    BkVector3 getPosition() const;
    void getPosition(double* pos) const;
    void getOrientationQuaternion(double* q) const;
    void getOrientationEulerAngles(double* ori, BkEulerAngles::BkEulerAnglesOrder order) const;

    /// Refreshes the absolute transforms of the part's collision geometries.
    void updateTransform();

    // --- velocities and accelerations

    /// The own body's velocity of the centre of mass and angular velocity, in world coordinates, and pointers to where
    /// the body keeps them; the velocity of the point at a world position, or at a position in part coordinates.
    void setLinearVelocity(const BkVector3& v);
    void setLinearVelocity(const double* v);
    void setLinearVelocity(double x, double y, double z);
    void setAngularVelocity(const BkVector3& w);
    void setAngularVelocity(const double* w);
    void setAngularVelocity(double x, double y, double z);
    BkVector3 getLinearVelocity() const;
    void getLinearVelocity(double* v) const;
    void getLinearVelocity(double& x, double& y, double& z) const;
    BkVector3 getAngularVelocity() const;
    void getAngularVelocity(double* w) const;
    void getAngularVelocity(double& x, double& y, double& z) const;
    double* getLinearVelocityPtr();
    double* getAngularVelocityPtr();
    void getVelocityPointers(double** linear, double** angular);
    BkVector3 getLinearVelocityAtAbsolutePosition(const BkVector3& position) const;
    void getVelocityAtPoint(const double* point, double* lv) const;
    BkVector3 getLinearVelocityAtRelativePosition(const BkVector3& position) const;
    /// The solver's angular momentum; zero unless the applied type is dynamic.
    BkVector3 getAngularMomentum() const;
    void getAngularMomentum(double* l) const;
    /// 0 unless the applied type is dynamic.
    double getKineticEnergy() const;
    BkVector3 getLinearAcceleration() const;
    void getLinearAcceleration(double* a) const;
    BkVector3 getAngularAcceleration() const;
    void getAngularAcceleration(double* a) const;
    BkVector3 getLinearAccelerationAtAbsolutePosition(const BkVector3& position) const;
    void getAccelerationAtPoint(const double* point, double* la) const;
    BkVector3 getLinearAccelerationAtRelativePosition(const BkVector3& position) const;

    // --- forces, torques and impulses (world coordinates); nothing unless dynamic

    void addForce(const BkVector3& force);
    void addForce(const double* force);
    void addForceAtAbsolutePosition(const BkVector3& force, const BkVector3& position);
    void addForceAtPosition(const double* f, const double* p);
    void addForceAtRelativePosition(const BkVector3& force, const BkVector3& position);
    void addForceAtLocalPosition(const double* f, const double* p);
    void addTorque(const BkVector3& torque);
    void addTorque(const double* torque);
    void addImpulse(const BkVector3& impulse);
    void addImpulse(const double* impulse);
    void addImpulseAtAbsolutePosition(const BkVector3& impulse, const BkVector3& position);
    void addImpulseAtPosition(const double* impulse, const double* p);
    void addImpulseAtRelativePosition(const BkVector3& impulse, const BkVector3& position);
    /// The force and torque applied so far for the next step, and the applied plus constraint force and torque of the
    /// last step, in world coordinates.
    BkVector3 getForce() const;
    void getForce(double* f) const;
    BkVector3 getTorque() const;
    void getTorque(double* t) const;
    BkVector3 getLastForce() const;
    void getLastForce(double* f) const;
    BkVector3 getLastTorque() const;
    void getLastTorque(double* t) const;
    void getLastForceAndTorque(double* f, double* t) const;

    // --- saved states

    /// A new snapshot of the part and its geometries, owned by the caller.
    BkPartState* createState();
    /// Puts a state taken from this part back; false for null or another part's state.
    bool restoreState(BkPartState* state);

    // --- sleep, damping and solver settings

    /// Dynamic: enables the body (or disables it for false); animated: wakes the bodies
    /// connected to it; static: nothing.
    void wakeDynamics(bool enable);
    /// Whether the part is dynamic and its body enabled, and whether a velocity or acceleration of the body exceeds its
    /// sleep threshold or its body is still within its alive window.
    bool isDynamicsAwake() const;
    bool isMoving() const;
    /// Sets the steps the body has been awake; only when the applied type is dynamic.
    void setEnabledSteps(int steps);
    int getEnabledSteps() const;
    void resetDynamics();
    /// The own body's sleep thresholds: the linear and angular speeds and accelerations below which it may sleep, and
    /// the steps a freshly enabled body counts as moving.
    void setAutoSleepThreshold(double lin_speed, double lin_accel, double ang_speed, double ang_accel, int step);
    void setAutoSleepLinearSpeedThreshold(double v);
    void setAutoSleepLinearAccelerationThreshold(double v);
    void setAutoSleepAngularSpeedThreshold(double v);
    void setAutoSleepAngularAccelerationThreshold(double v);
    void setAutoSleepStepLiveThreshold(int steps);
    double getAutoSleepLinearSpeedThreshold() const;
    double getAutoSleepLinearAccelerationThreshold() const;
    double getAutoSleepAngularSpeedThreshold() const;
    double getAutoSleepAngularAccelerationThreshold() const;
    int getAutoSleepStepLiveThreshold() const;
    /// The dynamics library's defaults for new bodies.
    static void setDefaultAutoSleepParameters(double lin_speed, double lin_accel, double ang_speed, double ang_accel,
                                              int step);
    static void getDefaultAutoSleepParameters(double& lin_speed, double& lin_accel, double& ang_speed,
                                              double& ang_accel, int& step);
    /// The own body's velocity damping: a drag force -d v, taken into the solve implicitly, and a drag torque against
    /// the angular velocity; and the body's spherical-inertia mark, which leaves the tensor as it is.
    void setLinearVelocityDamping(double d);
    double getLinearVelocityDamping() const;
    void setAngularVelocityDamping(double d);
    double getAngularVelocityDamping() const;
    void setSphericalInertiaEnabled(bool enabled);
    bool getSphericalInertiaEnabled() const;
    /// The own body's user group; in a universe the group's solver parameters are made.
    void setSolverGroup(int group);
    int getSolverGroup() const { return mSolverGroup; }
    /// The user group of the merge root's body.
    int getEffectiveSolverGroup() const;
    /// Sets only the merge root's body's user group.
    void setMergedSolverGroup(int group);
    int getLastPartitionIndex() const;
    void setFastSpinAxisEnabled(bool enabled);
    bool getFastSpinAxisEnabled() const { return mFastSpinAxisEnabled; }
    void setFastSpinAxisRelative(const BkVector3& axis);
    void setFastSpinAxisRel(double x, double y, double z);
    void setFastSpinAxisRel(const double* axis);
    void setFastSpinAxisAbsolute(const BkVector3& axis);
    void setFastSpinAxis(double x, double y, double z);
    void setFastSpinAxis(const double* axis);
    BkVector3 getFastSpinAxisRelative() const { return mFastSpinAxis; }
    /// Copies the stored axis; returns whether the axis is enabled.
    bool getFastSpinAxisRel(double* axis) const;
    BkVector3 getFastSpinAxisAbsolute() const;
    bool getFastSpinAxis(double* axis) const;
    /// The part owns the installed subscriber: installing another one deletes it, installing
    /// it again changes nothing, null removes it.
    void setFrictionDirectionSubscriber(FrictionDirectionSubscriber* subscriber);
    FrictionDirectionSubscriber* getFrictionDirectionSubscriber() const;

    // --- geometries, mass and constraints

    /// The sorted set of the part's collision geometries.
    const CollisionGeometryContainer& getCollisionGeometries() const { return mCollisionGeometries; }
    /// Takes the geometry from its composite, part and universe and attaches it; false for
    /// null, a hole (with a warning) or a geometry the part holds.
    bool addCollisionGeometry(BkCollisionGeometry* geometry);
    /// Detaches the geometry; null when the part does not hold it.
    BkCollisionGeometry* removeCollisionGeometry(BkCollisionGeometry* geometry);
    /// Detaches and deletes the geometry; false when the part does not hold it (true for null).
    bool destroyCollisionGeometry(BkCollisionGeometry* geometry);
    /// Destroys every collision geometry, keeping the mass properties.
    void destroyCollisionGeometries();
    /// Brings every geometry's model in line with its flags in the space.
    void updateCollision();
    /// Marks every collision geometry dirty for the universe's collision rules.
    void dirtyCollisionGeometries();
    /// The box of the geometries that are not temporarily disabled (empty without any).
    BkBoundingBox getBoundingBox() const;
    /// False, with both corners at the part's position, when the box is empty.
    bool getBoundingBox(double* minCorner, double* maxCorner) const;
    BkBoundingSphere getBoundingSphere() const;
    /// False, with the centre at the part's position and radius 0, when the sphere is empty.
    bool getBoundingSphere(double* center, double* radius) const;
    /// The geometries' combined mass, inertia per unit mass and centre of mass in part
    /// coordinates, and volume when asked; the part does not change.
    void getGeometryMassProperties(double* mass, double inertiaTensor[3][3], double* COM, double* volume) const;

    // The mass setters act only on a part whose desired type is dynamic, unless said; each
    // locks what it set, so that later geometry changes no longer overwrite it.

    /// Sets the mass (greater than 0), scaling the inertia, and locks it.
    void setMass(double mass);
    /// A finite mass above 0 and a symmetric positive definite tensor: sets both and locks
    /// them; anything else is refused with a warning and changes nothing.
    void setMassAndInertia(double mass, const double inertiaTensor[3][3]);
    /// Always: copies all three and locks them.
    void setMassProperties(const BkMassProperties& massProperties);
    /// Both parts desired dynamic: copies the other's properties and its locks.
    void setMassFromPart(const BkPart* other);
    /// Always: adds mp placed by relTM, locking all three.
    void addMassProperties(const BkMassProperties& mp, const BkTransform& relTM);
    /// Always: subtracts mp placed by relTM, locking all three.
    void subtractMassProperties(const BkMassProperties& mp, const BkTransform& relTM);
    /// The geometry's mass properties from its density; locks all three.
    void setMassPropertiesFromGeometry(BkCollisionGeometry* geometry);
    /// Keeps the mass and takes the geometry's shape of inertia and centre of mass; nothing
    /// when the geometry has no mass.
    void setInertiaAndCOMFromGeometry(BkCollisionGeometry* geometry);
    /// With geometry: clears the locks and recomputes from the geometries.
    void resetMassPropertiesFromCollisionGeometry();
    /// The centre of mass in part coordinates; locks it.
    void setCOMOffset(const double* offset);
    void setCOMOffset(double x, double y, double z);
    /// The centre of mass at a world position; locks it.
    void setCOMPosition(const double* position);
    /// Always: stores the lock; unlocking recomputes from the geometries.
    void setLockMass(bool lock);
    void setLockCOM(bool lock);
    void setLockInertia(bool lock);
    /// Always: sets the three locks without a recomputation.
    void lockMassProperties();
    /// Whether the mass, the centre of mass and the inertia are locked against recomputation from the geometries.
    bool getLockMass() const { return mMassLocked; }
    bool getLockCOM() const { return mCOMLocked; }
    bool getLockInertia() const { return mInertiaLocked; }

    /// The own mass; 0 without mass properties.
    double getMass() const;
    const BkMassProperties* getMassProperties() const { return mMassProperties; }
    /// The compound's properties when merged, else the own ones.
    const BkMassProperties* getMergedMassProperties() const;
    // The getters below give zeros unless the desired type is dynamic.
    void getInertiaAbsolute(double inertia[3][3]) const;
    void getInertiaLocal(double inertia[3][3]) const;
    /// Principal moments and axes; only the moments are zeroed.
    void getOrthogonalInertia(double moments[3][3], double axes[4][4]) const;
    /// The centre of mass in part coordinates.
    void getCOMOffset(double* offset) const;
    /// The centre of mass in world coordinates.
    void getCOMPosition(double* position) const;

    // --- contacts of the part's body

    int getContactCount() const;
    /// The handle of the index-th contact; its address stays valid for the part's life.
    Contact* getContact(unsigned int index);
    DynamicsContactIterator dynamicsContactBegin() const;
    DynamicsContactIterator dynamicsContactEnd() const { return DynamicsContactIterator(); }
    int getConstraintCount() const { return static_cast<int>(mConstraintsArr.size()); }
    /// Null when the list is empty.
    BkConstraint* getConstraint(int index) const;
    /// Called by the constraint when it takes the part into one of its slots.
    void _addConstraint(BkConstraint* constraint);
    /// Called by the constraint before it clears or replaces one of its slots for the part.
    void _removeConstraint(BkConstraint* constraint);

    // --- merging

    /// The root of the part's compound; the part itself when not merged.
    BkPart* getMergeRoot() const;
    /// The merge parent's part, or null.
    BkPart* getMergeParent() const;
    /// True without a node or when the node is its own root.
    bool isMergeRoot() const;
    /// True when the part's node has a parent or a child.
    bool isMerged() const;
    /// The part's transform in its merge root's frame; the identity for a lone part.
    BkTransform getMergeRootRelativeTransform() const;
    /// The part's merge node, or null while it never merged.
    BkPartMergeData* getMergeData() const { return mPartMergeData; }
    /// Takes the part out of its compound and returns the compound's root (the part itself
    /// when not merged). Without force, a part that a rigid link holds stays merged.
    BkPart* unMerge(bool forced);
    /// Takes the whole compound apart, then merges again what its rigid links hold, or with
    /// force forgets the links.
    void unMergeAll(bool forced);
    /// Merges the compounds of the two parts; the compound takes p0's solver group.
    static void merge(BkPart* p0, BkPart* p1);
    /// Every child, in list order, takes its place from the root, then its own children.
    void updateMergedChildTransform();

protected:
    friend class BkPartMergeData;

    /// Moves the part under parent's node (null, or the part itself: a root); false while
    /// the universe steps.
    bool _setMergeParent(BkPart* parent);
    void _unMergeAll();
    /// The compound takes the control type its members ask for.
    void _setMergeControlState();
    /// The compound, or a lone part that may change, takes the type.
    void _setMergeControlState(EntityControlTypeEnum type);
    /// A member takes its transform and velocities from the root after the step.
    void _updateFromMergeParent();
    BkPartMergeData* _getOrCreateMergeData();

protected:
    EntityControlTypeEnum _getDesiredControl() const { return mFreezeState ? kControlStatic : mControlType; }
    bool _canApplyControl() const { return mControlTypeDirty && mUniverse; }
    void _updateControl();
    void _applyControl(EntityControlTypeEnum control);
    void _freeze(bool freeze);

    friend class BkCollisionGeometry;

    void _preMassPropertiesChange();
    void _postMassPropertiesChange();
    /// Gives the body the mass, the inertia and the centre-of-mass frame.
    void _applyMassProperties(const BkMassProperties& massProperties);
    /// Recomputes the mass properties from the geometries unless all three are locked.
    void _updateMass();
    /// Keeps the constraint's attachments on this body in place while the centre-of-mass
    /// frame becomes comRelTM.
    void _adaptConstraintAttachmentPosition(BkConstraint* constraint, const BkTransform& comRelTM);
    /// Every geometry reads the part's centre of mass again.
    void _updateCollisionGeometryCOMOffset();

    BkTransform mPrevTransform;
    EntityControlTypeEnum mControlType; ///< desired
    bool mControlTypeDirty;             ///< the control must be applied again
    bool mFreezeState;
    BkPartAnimationContext* mAnimationContext; ///< owned, null until asked for
    QodBody* mQodBodyID;                       ///< the own body, from the global pool
    ConstraintArray mConstraintsArr;
    BkMassProperties* mMassProperties; ///< owned
    bool mMassLocked;
    bool mCOMLocked;
    bool mInertiaLocked;
    int mSolverGroup;
    BkPartMergeData* mPartMergeData; ///< owned, null while never merged
    BkPartFluidData* mFluidData;     ///< owned
    std::list<Contact, BkStdAllocator<Contact>> mContacts;
    bool mFastMoving;
    bool mFastSpinAxisEnabled;
    BkVector3 mFastSpinAxis; ///< in part coordinates

private:
    void init();
    /// Gives the body the fast-spin axis, or none when disabled.
    void applyFastSpinAxis();
    /// The merge root when both the part and the root are applied dynamic, else null.
    BkPart* dynamicRoot();
    /// Whether the universe is stepping; warns with the message when it is.
    bool warnIfStepping(const char* message) const;

    BkUniverse* mUniverse;
    BkAssembly* mAssembly;

protected:
    CollisionGeometryContainer mCollisionGeometries;

private:
    EntityControlTypeEnum mInternalControl; ///< applied

    static bool sAutoFastMoving;
};

} // namespace Bk

BK_API_END

#endif
