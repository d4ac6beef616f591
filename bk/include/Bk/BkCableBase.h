#ifndef BK_CABLE_BASE_H
#define BK_CABLE_BASE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkReal.h"
#include "Bk/BkVector3.h"

#include <cstddef>
#include <utility>

namespace Bk {

class BkCableProperties;
class BkConstraint;
class BkConstraintFriction;
class BkGearRatio;
class BkMassProperties;
class BkPart;
class BkSpring;

/// One chain of cable segment parts and the segment constraints between them. Part 0 is the
/// cable's start; segment constraint j joins parts j and j+1, and each part i >= 1 ends the
/// segment i-1 at its origin, its z axis along the cable towards the last part. The segment
/// settings and the pools the parts and constraints come from live in the shared
/// BkCableProperties.
///
/// Ownership: the chain owns its two friction templates; its parts and constraints belong to
/// the cable's assembly and return to the properties' pools, and the properties belong to the
/// cable.
class BkCable;

class BkCableBase {
    friend class BkCable;

public:
    typedef BkArray<BkPart*> PartList;
    typedef BkArray<BkConstraint*> ConstraintList;

    /// An empty, enabled chain without properties, needing a rebuild, with the two friction
    /// templates at their defaults.
    BkCableBase();
    /// The same, sharing the other chain's properties (a sub-cable of the same cable).
    explicit BkCableBase(const BkCableBase& other);
    /// Deletes the friction templates; parts and constraints stay with the assembly.
    virtual ~BkCableBase();
    BkCableBase& operator=(const BkCableBase&) = delete;

    /// Before the step: passes the friction templates on to the segment constraints.
    virtual void preStep();
    /// After the step: the chain's maintenance; nothing on a disabled chain.
    virtual void postStep();
    virtual void printDebug();
    /// Re-applies the unit stiffness and damping to every segment constraint but the first,
    /// with its stored length.
    virtual void updateCableRelax();
    virtual void updateCableAngularFriction();
    virtual void updateCableLinearFriction();

    // --- lookups; none changes the chain

    /// The part at index, or null when index is not below the list's size.
    BkPart* getPart(size_t index) const;
    BkPart* getFirstPart() const { return getPart(0); }
    BkPart* getLastPart() const { return getPart(mPartCount - 1); }
    /// The segment constraint at index, or null out of range.
    BkConstraint* getSegmentConstraint(size_t index) const;
    /// (found, first position of part); (false, 0) when absent.
    std::pair<bool, size_t> getPartIndex(const BkPart* part) const;
    bool containsConstraint(const BkConstraint* constraint) const;
    /// The friction templates, applied by the matching update operation.
    BkConstraintFriction* getCableAngularFriction() const { return mFrictionAngular; }
    BkConstraintFriction* getCableLinearFriction() const { return mFrictionLinear; }
    size_t getPartCount() const { return mPartCount; }
    BkCableProperties* getCableProperties() const { return mCableProperties; }
    BkSpring* getDistanceJoint() const { return mDistanceJoint; }
    bool getNeedRebuild() const { return mNeedRebuild; }
    BkReal getDistanceJointStiffnessScale() const { return mDistanceJointStiffnessScale; }
    int getPartAwakeCount() const { return mPartAwakeCount; }
    /// The chain takes part in stepping.
    bool isEnabled() const { return mEnabled; }

    /// Both friction templates: disabled, largest finite maximum force, loss 0.0001,
    /// coefficient 0.05, static scale 1, proportional.
    void initFriction();

    /// The first segment's length plus the stored lengths of the other segments.
    BkReal getRestLength() const;
    /// The rest length times the linear density.
    BkReal getCableMass() const;

    // --- chain editing

    /// The segment's stored length, compliances, part mass, capsule and limits for newLen.
    void setSegmentLength(size_t segmentIndex, BkReal newLen);
    /// The same for constraint c whose part 1 is p.
    void setSegmentLength(BkConstraint* c, BkPart* p, BkReal newLen);
    /// Makes c the first constraint: limited on coordinate 0 and rigid in torsion and bending;
    /// the former first constraint gets its relaxation back. Null releases it.
    void setupFirstConstraint(BkConstraint* c);
    /// Splits segment index - 1 into two halves with a part from the pool; false without change
    /// when the pool is exhausted or a half would be below the minimum segment length.
    bool insertPartAt(size_t index);
    /// Merges segments index - 1 and index by parking part index; false without change outside
    /// 1 to n - 2, at the minimum part count or beyond the maximum segment length.
    bool removePartAt(size_t index);
    /// Parks the second part while the start is spooled in; the first segment grows by segLen.
    bool removePartCableBase(BkReal segLen, bool forceRemoval);
    /// Parks the part before the last one, which takes its place.
    void removeLastPart();
    /// p dynamic with its geometries enabled.
    void enablePart(BkPart* p);
    /// p static with its geometries given status.
    void disablePart(BkPart* p, int status);
    /// Parks every part and constraint; the chain stops stepping.
    void disable();
    /// p's mass properties and the velocity damping that follows its mass.
    void _setPartMassProperties(BkPart* p, const BkMassProperties& mp);
    /// A segment's mass properties: a rod of radius and len behind the part's origin.
    static void setSegmentMassProperties(BkMassProperties& mp, BkReal radius, BkReal len, BkReal density);
    /// The length of p's capsule, centred on the segment; nothing when already equal.
    static void setCapsuleLen(BkPart* p, BkReal len);
    /// Every capsule of the chain at its segment's stored length, the first part's at 0.
    static void SetAllCapsulesLength(BkCableBase* cable);
    /// Capsules spanning the current part origins.
    void updateCapsuleGeometry();
    /// Capsule chains along the bent segments.
    void updateCompositeGeometry();

    // --- readouts

    BkReal getCurrentLength() const;
    BkReal getLengthAtPart(size_t index) const;
    BkReal getLengthBetweenPartIndex(size_t first, size_t second) const;
    BkReal getTension(size_t index) const;
    /// Equation forces of segment constraint index; a bad index is the container's error.
    BkReal getTorsion(size_t index) const;
    BkReal getBendingForce(size_t index) const;
    /// The rest length is what the segments give; nothing changes.
    void setRestLength(BkReal length) { (void)length; }

    // --- velocity of the first segment

    void setLockVelocity(BkReal velocity);
    void resetVelocity();
    /// Wakes the parts not dynamic from the properties' kinematic start on.
    void wakeDynamics();

    // --- level of detail, elongation and distance joint

    /// Splits the longest segment while the chain has fewer parts than the minimum.
    void testMinPartCount();
    void testLODDown() {}
    void testLODUp() {}
    void testForKinematicParts() {}
    void testElongation() {}
    /// Stores the setting; no joint is made yet.
    void enableDistanceJoint(bool on) { mDistanceJointEnabled = on; }
    bool isDistanceJointEnabled() const { return mDistanceJointEnabled; }
    /// On only while the chain has a driver constraint.
    void enableElongationDriver(bool on);
    bool isElongationDriverEnabled() const;
    /// The longest segment of the chain: the first segment's length (its lock position when
    /// locked, else its current position raised to at least 0.01 of the minimum segment
    /// length) and the stored lengths of the other segments; 0 for an empty chain.
    BkReal _getCurrentLargestSegmentLength() const;

protected:
    /// The first segment's length: the first constraint's lock position on coordinate 0 when
    /// locked, else its current position, raised to at least 0.01 of the minimum length.
    BkReal _getFirstSegmentLength() const;

    BkCableProperties* mCableProperties;    ///< shared settings and pools; not owned
    size_t mPartCount;                      ///< number of parts; the size of mPartList
    BkGearRatio* mGearRatio;                ///< the elongation driver, or null
    BkSpring* mDistanceJoint;               ///< the distance joint from end to end, or null
    BkReal mDistanceJointStiffnessScale;    ///< scale of the distance joint's stiffness and damping
    bool mEnabled;                          ///< the chain takes part in stepping
    BkReal mFirstConstraintLockVelocity;    ///< lock velocity last given to the first constraint
    BkReal mFirstConstraintDesiredVelocity; ///< spooling velocity last requested (negative reels in)
    BkReal mMotorForce;                     ///< maximum force of the first constraint's motor
    BkPart* mFirstPart;                     ///< part 0
    BkConstraint* mFirstConstraint;         ///< segment constraint 0
    int mPartAwakeCount;                    ///< parts counted awake by the kinematic test
    int mTestLODUpCounter;                  ///< steps since the last level-of-detail up test
    int mTestLODDownCounter;                ///< steps since the last level-of-detail down test
    bool mNeedRebuild;                      ///< a segment length changed since the last post-step
    BkReal mDistanceJointOffset;            ///< added to the rest length for the distance joint
    PartList mPartList;                     ///< the parts, in chain order
    ConstraintList mConstraintList;         ///< the segment constraints, in chain order
    BkConstraintFriction* mFrictionAngular; ///< template of the three angular frictions; owned
    BkConstraintFriction* mFrictionLinear;  ///< template of the three linear frictions; owned
    bool mDistanceJointEnabled;             ///< the distance joint was asked for

private:
    /// Copies a friction template onto the three linear or angular frictions of every segment.
    void _propagateFriction(const BkConstraintFriction* from, bool linear);
    /// Stiffness and offset of the halves of a split segment, from the tension it carries.
    void _splitStiffness(BkConstraint* c, BkReal len, BkReal dist, const BkPart* prev, const BkPart* next,
                         BkReal& stiffness, BkReal& offset) const;
    /// Points p's z axis from `from` to its origin, keeping the rest of the frame orthonormal.
    static void _aimZ(BkPart* p, const BkVector3& from);
};

} // namespace Bk

BK_API_END

#endif
