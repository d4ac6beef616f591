#ifndef BK_CONSTRAINT_H
#define BK_CONSTRAINT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkBaseUserData.h"
#include "Bk/BkConstraintAttachment.h"
#include "Bk/BkReal.h"

struct QoPool;
struct QodBaseConstraint;
struct QodcLimit;
struct QodcSingleLimit;

namespace Bk {

class BkAssembly;
class BkConstraintFriction;
class BkConstraintState;
class BkPart;
class BkUniverse;
class ConstraintCoordinate;
class ConstraintEquation;
class ConstraintPartAttachment;

/// The base of every joint class: a facade over one dynamics constraint record taken from a
/// process-wide pool. It keeps a fixed number of part slots, each with its attachment frame
/// (stored in the record), an attachment accessor and a cached attachment record; the named
/// equations and coordinates that the joint class lists in its init(); the enable state that
/// decides whether the record takes part in its world; the universe and assembly that hold the
/// constraint; and its role as a rigid link of part merging.
///
/// A constraint is enabled from construction; its record joins the world's enabled list only
/// once the constraint is in a universe, has at least one part, and every part it has is in a
/// universe.
///
/// Coordinates are the record's limits (id = limit index); equations are the record's rows
/// (id = row position). Coordinate control reads kControlFree 0, kControlMotorized 1,
/// kControlLocked 2 here, while the record stores free 0, lock 1, motor 2, controller 3.
/// An id outside the coordinates or outside the record's 16 rows is reported with a warning;
/// the getter then answers 0, false or null and the setter changes nothing.
class BkConstraint : public BkBaseUserData {
public:
    typedef int CoordinateID;
    typedef int ConstraintEquationID;
    typedef BkArray<BkPart*> PartPtrArray;
    typedef BkArray<BkConstraintAttachment> AttachmentArray;
    typedef BkArray<ConstraintPartAttachment*> PartAttachmentArray;
    typedef BkArray<ConstraintEquation*> EquationArray;
    typedef BkArray<ConstraintCoordinate*> CoordinateArray;

    enum CoordinateControlEnum { kControlFree = 0, kControlMotorized = 1, kControlLocked = 2 };
    enum LimitEnum { kLimitLower = 0, kLimitUpper = 1 };
    enum CoordinateTypeEnum { kCoordinateLinear = 0, kCoordinateAngular = 1, kCoordinateDistance = 2 };

    /// Relaxation defaults of the joint classes: rigid, undamped.
    static const BkReal sDefaultStiffness;
    static const BkReal sDefaultDamping;

    /// The names of the equations the joint classes list.
    static const char* const sEquationNameP0;
    static const char* const sEquationNameP1;
    static const char* const sEquationNameP2;
    static const char* const sEquationNameA0;
    static const char* const sEquationNameA1;
    static const char* const sEquationNameA2;
    static const char* const sEquationNameD;
    static const char* const sEquationNameW0;

    BK_DERIVED_CLASS_ID(kBkConstraint_ID, BkBase)

    /// Leaves the rigid links, the assembly and the universe, releases the parts, deletes the
    /// accessors and gives the record back to the pool; the last constraint frees the pool.
    ~BkConstraint() override;

    // --- parts

    /// Puts part (or none) in slot index and re-binds the slot's record body to the body that
    /// simulates the part; a null part on an empty slot changes nothing.
    virtual void setPart(int index, BkPart* part);
    /// The slot's part, or null.
    BkPart* getPart(int index) const;
    /// The number of slots that hold a part.
    int getPartCount() const;
    /// The number of slots.
    int getMaxPartCount() const { return static_cast<int>(mPartList.size()); }
    /// setPart, then the world point and world axes of the slot.
    void setPartAndAttachment(int index, BkPart* part, const BkReal* position, const BkReal* primaryAxis,
                              const BkReal* secondaryAxis);
    /// setPart, then the point and axes relative to the part.
    void setPartAndAttachmentRel(int index, BkPart* part, const BkReal* position, const BkReal* primaryAxis,
                                 const BkReal* secondaryAxis);

    // --- attachment frames in world coordinates

    /// The slot's attachment point in world coordinates.
    virtual void setPartAttachmentPosition(int index, const BkReal* position);
    virtual void setPartAttachmentPosition(int index, BkReal x, BkReal y, BkReal z);
    virtual void getPartAttachmentPosition(int index, BkReal* position) const;
    /// The frame around axis, with a secondary axis built perpendicular to it; the axis is
    /// passed on as given. A zero axis gives the frame (1, 0, 0), (0, 0, -1).
    virtual void setPartAttachmentAxis(int index, const BkReal* axis);
    /// Both axes; a null secondary lets the dynamics library complete the frame.
    virtual void setPartAttachmentAxes(int index, const BkReal* primary, const BkReal* secondary);
    virtual void getPartAttachmentAxes(int index, BkReal* primary, BkReal* secondary) const;

    // --- attachment frames relative to the part (carried into the merge root's frame)

    /// The slot's attachment point and axes in the coordinates of its part.
    void setPartAttachmentPositionRel(int index, const BkReal* position);
    void setPartAttachmentPositionRel(int index, BkReal x, BkReal y, BkReal z);
    void getPartAttachmentPositionRel(int index, BkReal* position) const;
    virtual void setPartAttachmentAxesRel(int index, const BkReal* primary, const BkReal* secondary);
    virtual void setPartAttachmentAxisRel(int index, const BkReal* axis);
    void getPartAttachmentAxesRel(int index, BkReal* primary, BkReal* secondary) const;

    // --- attachment point relative to the simulating body's centre of mass

    /// The slot's attachment point relative to the centre of mass of the body that simulates its part.
    void setPartAttachmentPositionCOMRel(int index, const BkReal* position);
    void setPartAttachmentPositionCOMRel(int index, BkReal x, BkReal y, BkReal z);
    void getPartAttachmentPositionCOMRel(int index, BkReal* position) const;

    /// Gives slot 1 - index the world frame of slot index.
    void updateAttachmentFromPart(int index);

    // --- attachment records

    /// Sets the slot's part and frame from the record and caches a copy of it.
    void setAttachment(int index, const BkConstraintAttachment& attachment);
    /// The cached record, rebuilt from the slot first when it is empty.
    void getAttachment(int index, BkConstraintAttachment& attachment);
    /// Rebuilds the cached record from the slot's part and world frame.
    void resetAttachment(int index);
    /// The cached attachment records and the accessors of the part slots, equations and coordinates.
    const AttachmentArray& getAttachmentList() const { return mAttachmentListRef; }
    const PartAttachmentArray& getPartAttachments() const { return mPartAttachments; }
    const EquationArray& getConstraintEquations() const { return mEquations; }
    const CoordinateArray& getConstraintCoordinates() const { return mCoordinates; }

    // --- enabling

    /// What the host asks for; the record acts once the constraint and its parts are in a universe.
    void enable(bool on);
    bool isEnabled() const { return mEnabled; }
    /// Whether the record should be in its world's enabled list.
    bool isEnabledInternal() const { return mEnabledInternal; }
    BkUniverse* getUniverse() const { return mUniverse; }
    BkAssembly* getAssembly() const { return mAssembly; }

    // --- rigid state, kinematic response, results, weakness

    /// Makes the constraint a rigid link of part merging (every slot must hold a part).
    bool setRigidState(bool rigid);
    bool getRigidState() const { return mRigidState; }
    /// The part whose own body the record treats as its kinematic body; null for none.
    void setForcePartKinematicResponse(BkPart* part);
    BkPart* getForcePartKinematicResponse() const;
    /// Makes the slot's part the kinematic one (-1: none); an index not below the slot count is ignored.
    void setForcePartKinematicResponseIndex(int index);
    int getForcePartKinematicResponseIndex() const { return mKinematicPartIndex; }
    /// The force and torque applied last step to the slot's body.
    void getPartForce(int index, BkReal* force) const;
    void getPartTorque(int index, BkReal* torque) const;
    /// Clears the record's result forces, torques and row multipliers.
    void resetDynamics();
    /// Whether the partitioner treats the constraint as weak, or as temporarily weak (setWeakOneFrame); without a
    /// record the setters do nothing and the getters answer false. getQoConstraint gives the record.
    void setWeak(bool weak);
    bool getWeak() const;
    void setWeakOneFrame();
    bool getWeakOneFrame() const;
    QodBaseConstraint* getQoConstraint() const { return mConstraint; }

    // --- coordinates

    int getCoordinateCount() const;
    /// Whether 0 <= i < getCoordinateCount().
    bool isCoordinateControllable(CoordinateID i) const;
    CoordinateTypeEnum getCoordinateType(CoordinateID i) const;
    bool isAngular(CoordinateID i) const;
    /// Answers whether the record's control state changed.
    bool setControl(CoordinateID i, CoordinateControlEnum control);
    CoordinateControlEnum getControl(CoordinateID i) const;
    bool isLocked(CoordinateID i) const;
    bool isMotorized(CoordinateID i) const;
    int getCoordinateReferencePartIndex(CoordinateID i) const;
    /// For a linear coordinate, the limit's and its friction record's reference part.
    virtual void setCoordinateReferencePartIndex(CoordinateID i, int partIndex);
    void setForceCalculateCoordinatePosition(CoordinateID i, bool on);

    /// The coordinate's motor: the velocity it drives to, the force bounds it may use (a single maximum gives the
    /// bounds -maximum and maximum), and the loss, whose quotient by the time step is the row's compliance. Setting a
    /// value of a motorized coordinate enables the bodies; turning stop-at-lock on sets the lock velocity to 0. An
    /// invalid id warns; its getters answer 0 or false.
    void setMotorParameters(CoordinateID i, BkReal desiredVelocity, BkReal maximumForce, BkReal loss);
    void setMotorDesiredVelocity(CoordinateID i, BkReal velocity);
    void setMotorMaximumForce(CoordinateID i, BkReal force);
    void setMotorMinimumAndMaximumForce(CoordinateID i, BkReal minimum, BkReal maximum);
    void setMotorLoss(CoordinateID i, BkReal loss);
    BkReal getMotorDesiredVelocity(CoordinateID i) const;
    BkReal getMotorMaximumForce(CoordinateID i) const;
    BkReal getMotorMinimumForce(CoordinateID i) const;
    BkReal getMotorLoss(CoordinateID i) const;
    void setMotorStopAtLock(CoordinateID i, bool on);
    bool getMotorStopAtLock(CoordinateID i) const;

    /// The coordinate's lock: the position it holds, the velocity that position moves at, the force bounds (a single
    /// maximum gives -maximum and maximum) and the spring's stiffness and damping. Setting a value of a locked
    /// coordinate enables the bodies. An invalid id warns; its getters answer 0 and leave the bounds untouched.
    void setLockParameters(CoordinateID i, BkReal position, BkReal maximumForce, BkReal stiffness, BkReal damping,
                           BkReal velocity);
    void setLockPosition(CoordinateID i, BkReal position);
    void setLockVelocity(CoordinateID i, BkReal velocity);
    void setLockMaximumForce(CoordinateID i, BkReal force);
    void setLockMinimumAndMaximumForce(CoordinateID i, BkReal minimum, BkReal maximum);
    void setLockStiffness(CoordinateID i, BkReal stiffness);
    void setLockDamping(CoordinateID i, BkReal damping);
    void setLockStiffnessAndDamping(CoordinateID i, BkReal stiffness, BkReal damping);
    BkReal getLockPosition(CoordinateID i) const;
    BkReal getLockVelocity(CoordinateID i) const;
    BkReal getLockMaximumForce(CoordinateID i) const;
    void getLockMinimumAndMaximumForce(CoordinateID i, BkReal& minimum, BkReal& maximum) const;
    BkReal getLockStiffness(CoordinateID i) const;
    BkReal getLockDamping(CoordinateID i) const;

    /// The coordinate's position, velocity and last-step forces. The current position is the stored position plus
    /// the offset while a stop is active or the position is forced to be calculated, else the one measured now plus
    /// the offset; recalculating always measures. Setting the current position moves the offset so that the
    /// coordinate reads the value; the internal position is the stored one, without the offset. The total force
    /// splits into the lock or motor's part and the stop's part.
    BkReal getCoordinateCurrentPosition(CoordinateID i) const;
    BkReal recalculateCoordinateCurrentPosition(CoordinateID i) const;
    void setCoordinateCurrentPosition(CoordinateID i, BkReal value);
    BkReal getCoordinateInternalPosition(CoordinateID i) const;
    void setCoordinateInternalPosition(CoordinateID i, BkReal value);
    BkReal getCoordinateOffset(CoordinateID i) const;
    void setCoordinateOffset(CoordinateID i, BkReal offset);
    BkReal getCoordinateVelocity(CoordinateID i) const;
    BkReal getCoordinateForce(CoordinateID i) const;
    BkReal getCoordinateControlForce(CoordinateID i) const;
    BkReal getCoordinateLimitForce(CoordinateID i) const;

    /// The coordinate's lower and upper stops: the position, velocity, restitution, stiffness and damping of each
    /// (stiffness and damping kept as absolute values); changing a stop of a coordinate with active limits enables the
    /// bodies.
    void setLowerLimit(CoordinateID i, BkReal position, BkReal velocity, BkReal restitution, BkReal stiffness,
                       BkReal damping);
    void setUpperLimit(CoordinateID i, BkReal position, BkReal velocity, BkReal restitution, BkReal stiffness,
                       BkReal damping);
    void setLimitPositions(CoordinateID i, BkReal lower, BkReal upper);
    void setLimitPosition(CoordinateID i, LimitEnum which, BkReal position);
    BkReal getLimitPosition(CoordinateID i, LimitEnum which) const;
    void setLimitVelocity(CoordinateID i, LimitEnum which, BkReal velocity);
    BkReal getLimitVelocity(CoordinateID i, LimitEnum which) const;
    /// Clamped to [0, 1].
    void setLimitRestitution(CoordinateID i, LimitEnum which, BkReal restitution);
    BkReal getLimitRestitution(CoordinateID i, LimitEnum which) const;
    void setLimitStiffness(CoordinateID i, LimitEnum which, BkReal stiffness);
    BkReal getLimitStiffness(CoordinateID i, LimitEnum which) const;
    void setLimitDamping(CoordinateID i, LimitEnum which, BkReal damping);
    BkReal getLimitDamping(CoordinateID i, LimitEnum which) const;
    /// Refused unless force > 0.
    void setLimitMaximumForce(CoordinateID i, LimitEnum which, BkReal force);
    BkReal getLimitMaximumForce(CoordinateID i, LimitEnum which) const;
    void setLimitsActive(CoordinateID i, bool on);
    bool getLimitsActive(CoordinateID i) const;
    bool isLimitExceeded(CoordinateID i) const;
    bool isLimitReached(CoordinateID i, LimitEnum which, BkReal tolerance) const;

    // --- equations

    /// The number of named equations.
    int getConstraintEquationCount() const { return static_cast<int>(mEquations.size()); }
    /// The equation's relaxation: its stiffness, damping, loss and force bounds, and whether the equation is relaxed;
    /// changing a value of a relaxed equation enables the bodies. An invalid id warns; its getters answer 0 or false.
    void setRelaxationParameters(ConstraintEquationID e, BkReal stiffness, BkReal damping, BkReal loss, bool enabled);
    void getRelaxationParameters(ConstraintEquationID e, BkReal& stiffness, BkReal& damping, BkReal& loss,
                                 bool& enabled) const;
    void setRelaxationStiffnessAndDamping(ConstraintEquationID e, BkReal stiffness, BkReal damping);
    void setRelaxationStiffness(ConstraintEquationID e, BkReal stiffness);
    void setRelaxationDamping(ConstraintEquationID e, BkReal damping);
    void setRelaxationLoss(ConstraintEquationID e, BkReal loss);
    void setRelaxationMinMaxForce(ConstraintEquationID e, BkReal minimum, BkReal maximum);
    BkReal getRelaxationStiffness(ConstraintEquationID e) const;
    BkReal getRelaxationDamping(ConstraintEquationID e) const;
    BkReal getRelaxationLoss(ConstraintEquationID e) const;
    void getRelaxationMinMaxForce(ConstraintEquationID e, BkReal& minimum, BkReal& maximum) const;
    bool getRelaxationEnabled(ConstraintEquationID e) const;
    void enableRelaxation(ConstraintEquationID e, bool on);
    /// The row's multiplier of the last step.
    BkReal getConstraintEquationForce(ConstraintEquationID e) const;
    /// 1 at the upper force bound last step, -1 at the lower, else 0.
    int forceLimitReached(ConstraintEquationID e) const;
    /// 1 when the row's compliance was overridden last step, -1 its damping, else 0.
    int complianceOverride(ConstraintEquationID e) const;

    // --- saved states

    /// A new snapshot of the enable state, the coordinates' settings and the slots' parts and
    /// part-relative frames, owned by the caller; null when the joint class makes none.
    BkConstraintState* createState() const;
    /// Puts a state taken from this constraint back; false for null or another's state.
    bool restoreState(BkConstraintState* state);

    // --- the whole constraint

    /// Replaces the rows by a full lock of all relative motion, or restores them.
    void lockAll(bool on);
    bool isLockedAll() const;

    // --- friction

    /// Friction record axis (linear) or 3 + axis (angular); axis must be 0, 1 or 2.
    BkConstraintFriction* getFriction(int axis, bool linear);
    BkReal getFrictionForceLastFrame(int axis, bool linear) const;
    /// The coordinate's friction record, or null for a distance coordinate.
    BkConstraintFriction* getCoordinateFriction(CoordinateID i);
    bool getCoordinateFrictionAvailable(CoordinateID i) const;
    BkReal getCoordinateFrictionForceLastFrame(CoordinateID i) const;
    /// The equation's friction record, or null when the joint class maps none.
    BkConstraintFriction* getConstraintEquationFriction(ConstraintEquationID e);
    bool getConstraintEquationFrictionAvailable(ConstraintEquationID e) const;
    BkReal getConstraintEquationFrictionForceLastFrame(ConstraintEquationID e) const;

protected:
    /// A constraint without a record or part slots.
    BkConstraint();
    /// Takes ownership of a record from getConstraintPool() with partCount part slots; the
    /// record points back to this constraint.
    BkConstraint(QodBaseConstraint* record, int partCount);

    /// The process-wide record pool of the joint classes, made on first use with a first block
    /// of 1000 records of the largest kind's size; it grows by doubling blocks.
    static QoPool* getConstraintPool();

    /// Makes the empty state object: a joint class with more state returns its own derived
    /// state with its extra values filled; the base returns a plain BkConstraintState.
    virtual BkConstraintState* createStateImpl() const;
    /// Restores what a joint class added to its state; the base has nothing to add.
    virtual bool restoreStateImpl(BkConstraintState* state);
    /// Takes every part out of its slot; joint classes then re-initialise their record.
    virtual void _reset();
    /// The friction record of an equation; the base maps none.
    virtual bool getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const;
    /// The friction record of a coordinate: axis k for a linear one, 3 + k for an angular one.
    bool getCoordinateFrictionIndex(CoordinateID i, int& index) const;

    /// Takes the record out of the enabled list, keeping what the host asked for.
    void _disableInternalEnabled();
    /// Wakes the record's dynamic bodies when it is in a universe and internally enabled.
    void enableBodies();
    /// Keeps the record on its world's per-step kinematic list exactly while it needs it.
    void resetNeedKinematicUpdate(bool wanted);

    /// The coordinate's limit record, or null outside the coordinates.
    QodcLimit* _getLimit(CoordinateID i);
    const QodcLimit* _getLimit(CoordinateID i) const;
    /// The lower or upper stop, or null.
    QodcSingleLimit* _getSingleLimit(CoordinateID i, LimitEnum which);
    const QodcSingleLimit* _getSingleLimit(CoordinateID i, LimitEnum which) const;

private:
    friend class BkAssembly;
    friend class BkPart;
    friend class BkUniverse;
    /// Called by the universe when it takes or releases the constraint: the record leaves the
    /// old world and enters the new one, enabled again when the host asked for it.
    void setUniverse(BkUniverse* universe);
    /// Called by the assembly that takes or releases the constraint.
    void setAssembly(BkAssembly* assembly) { mAssembly = assembly; }
    /// Links or unlinks the record to match mEnabledInternal, inside a universe.
    void updateEnableInternal();
    /// Whether a slot holds a part and every set part is in a universe.
    bool partsInUniverse() const;
    /// The cached record built from the slot when it is empty.
    void initAttachment(int index);
    /// Whether index names a slot; a bad one is reported as a range error.
    bool isSlot(int index) const;
    /// The part of a slot that is simulated by another part's body, or null.
    const BkPart* mergedPart(int index) const;
    /// The limit of a coordinate id, warning with the operation's name when there is none.
    QodcLimit* checkedLimit(const char* operation, CoordinateID i) const;
    /// The stop of a coordinate id, warning likewise.
    QodcSingleLimit* checkedSingleLimit(const char* operation, CoordinateID i, LimitEnum which) const;
    /// Whether e names one of the record's rows, warning with the operation's name when not.
    bool checkedEquation(const char* operation, ConstraintEquationID e) const;
    /// The friction force of record k in the last step.
    BkReal frictionForceLastFrame(int k) const;

    int mKinematicPartIndex;        ///< slot whose part responds kinematically; -1 for none
    QodBaseConstraint* mConstraint; ///< the owned record, or null
    BkUniverse* mUniverse;          ///< the universe that holds the constraint, or null
    BkAssembly* mAssembly;          ///< the assembly that holds the constraint, or null

protected:
    PartPtrArray mPartList;               ///< one entry per slot; null is the world
    AttachmentArray mAttachmentListRef;   ///< the cached attachment record of each slot
    PartAttachmentArray mPartAttachments; ///< one owned accessor per slot
    EquationArray mEquations;             ///< owned equation accessors, listed by init()
    CoordinateArray mCoordinates;         ///< owned coordinate accessors, listed by init()

private:
    bool mEnabled;         ///< what the host asked for
    bool mRigidState;      ///< whether the constraint is a rigid link of part merging
    bool mEnabledInternal; ///< whether the record should be in the enabled list
    bool mPooled;          ///< built over a pool record: counted among the pool's users
};

} // namespace Bk

BK_API_END

#endif
