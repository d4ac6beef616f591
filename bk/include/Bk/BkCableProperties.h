#ifndef BK_CABLE_PROPERTIES_H
#define BK_CABLE_PROPERTIES_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkAssembly.h"
#include "Bk/BkCableIntersectSub.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkPart.h"
#include "Bk/BkReal.h"
#include "Bk/BkSequentialID.h"
#include "Bk/BkSmartPtr.h"
#include "Bk/BkStdString.h"
#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"

#include <cstddef>

namespace Bk {

class BkCable;
class BkCableBase;
class BkConstraint;
class BkMaterial;
class BkPart;
class BkPrismatic;
class BkUniverse;

/// A file name kept as text.
typedef BkStdString BkFilename;

/// The settings of one cable and the pools of its prepared segments. The settings are the
/// linear density, the reference and segment lengths, the stiffness and damping of the segment
/// joints per unit length, the level-of-detail limits, the kind and radius of the segment
/// geometries, fluid interaction, velocity damping, auto-sleep and a few flags; every setter
/// also reaches the segment parts and constraints that exist, so a running cable changes at
/// once.
///
/// The pools: every segment part and segment constraint is made up front and kept in the
/// cable's assembly; unused ones are parked (parts static with disabled geometries, constraints
/// disabled) on two stacks and handed out and taken back without allocating. A reserve of
/// records lets one more segment be made at a time when a pool runs dry. Each part carries its
/// CPData record and each constraint its CCData record in its user data ("CPData", "CCData",
/// and the part's creation index as "Index"); records 0 to getPoolMaxSize() - 1 belong to the
/// created parts and records 0 to getPoolMaxSize() - 2 to the created constraints, and the
/// user data is re-pointed whenever a record array moves.
///
/// In a segment constraint (a BkPrismatic) coordinate 0 is the segment length, locked; the
/// equations A0 (torsion), A1 and A2 (bending) are relaxed with the unit values divided by the
/// length.
///
/// Ownership: the properties own the record and pool arrays, the spare capsules, the contact
/// subscriber and a reference on the material; the parts and constraints belong to the cable's
/// assembly. The cable owns the properties.
class BkCableProperties {
public:
    enum CableGeometryType {
        kCableGeometryNone = 0,
        kCableGeometrySphere = 1,
        kCableGeometryCapsule = 2,
        kCableGeometryCapsuleComposite = 3
    };
    enum PartFlag { NoFlag = 0, PartFlagFirst = 1, PartFlagLast = 2 };

    /// The record of one segment part.
    struct CPData {
        BkReal mass;        ///< reserved; 0
        bool subdivideFlag; ///< the segment behind the part is to be split at the next post-step
        PartFlag flag;      ///< first or last part of its chain, else NoFlag
        BkCableBase* owner; ///< the chain using the part; null while parked
        BkPart* part;       ///< the part of this record
        CPData() : mass(0.0), subdivideFlag(false), flag(NoFlag), owner(nullptr), part(nullptr) {}
    };
    /// The record of one segment constraint.
    struct CCData {
        BkReal len;               ///< rest length of the segment, the lock position of coordinate 0
        BkTransform refKinTm[2];  ///< reference transforms of the kinematic test
        BkConstraint* constraint; ///< the constraint of this record
        CCData() : len(0.0), constraint(nullptr) {}
    };
    typedef BkArray<CPData> PartDataArray;
    typedef BkArray<CCData> ConstraintDataArray;
    typedef BkArray<BkPart*> PartPool;
    typedef BkArray<BkConstraint*> ConstraintPool;
    typedef BkArray<BkCollisionGeometry*> BkCapsuleCollection;

    /// The properties of inCable, with maxPart segment parts and maxPart - 1 constraints made
    /// and parked, of which initPart parts span totalLength. An initPart below 2 counts as 2 and
    /// a maxPart below initPart as initPart, each with a warning.
    BkCableProperties(BkReal cableDensity, CableGeometryType g, BkReal radius, BkReal minSegLen, BkReal maxSegLen,
                      BkReal totalLength, size_t initPart, size_t maxPart, bool addDistanceJoint, BkCable* inCable);
    /// No cable, no universe, empty pools, zero density and lengths.
    BkCableProperties();
    /// Leaves the universe's subscriber lists, deletes the spare capsules and frees the arrays;
    /// the parts and constraints stay with the cable's assembly.
    ~BkCableProperties();
    BkCableProperties(const BkCableProperties&) = delete;
    BkCableProperties& operator=(const BkCableProperties&) = delete;

    /// The default settings shared by both constructors.
    void init();

    // --- lengths and density

    /// Checked: positive and below the maximum (fatal report; a returning handler stores anyway).
    void setSegmentLengthMin(BkReal v);
    /// Checked: positive and above the minimum.
    void setSegmentLengthMax(BkReal v);
    BkReal getSegmentLengthMin() const { return mSegmentLengthMin; }
    BkReal getSegmentLengthMax() const { return mSegmentLengthMax; }
    BkReal getRefLength() const { return mRefLength; }
    void setRefLength(BkReal length) { mRefLength = length; }
    BkReal getSegmentLengthRef() const { return mSegmentLengthRef; }
    void setSegmentLengthRef(BkReal length) { mSegmentLengthRef = length; }
    /// The longest cable the created and reserved parts can make at the maximum segment length.
    BkReal getMaxCableLength() const;
    /// Scales every segment part's mass by the ratio to the old density and wakes the dynamic
    /// ones (checked positive; an old density not above 0 warns and changes nothing).
    void setLinearDensity(BkReal d);
    BkReal getLinearDensity() const { return mCableDensity; }
    BkReal getRadius() const { return mRadius; }

    // --- stiffness and damping per unit length; each setter re-applies them through the cable

    void setUnitTorsionStiffness(BkReal v);
    void setUnitTorsionDamping(BkReal v);
    void setUnitElongationStiffness(BkReal v);
    void setUnitElongationDamping(BkReal v);
    /// The bending setters also set the other axis while bending is isotropic.
    void setUnitBendingStiffness1(BkReal v);
    void setUnitBendingDamping1(BkReal v);
    void setUnitBendingStiffness2(BkReal v);
    void setUnitBendingDamping2(BkReal v);
    BkReal getUnitTorsionStiffness() const { return mUnitTorsionStiffness; }
    BkReal getUnitTorsionDamping() const { return mUnitTorsionDamping; }
    BkReal getUnitBendingStiffness1() const { return mUnitBendingStiffness1; }
    BkReal getUnitBendingDamping1() const { return mUnitBendingDamping1; }
    BkReal getUnitBendingStiffness2() const { return mUnitBendingStiffness2; }
    BkReal getUnitBendingDamping2() const { return mUnitBendingDamping2; }
    BkReal getUnitElongationStiffness() const { return mUnitElongationStiffness; }
    BkReal getUnitElongationDamping() const { return mUnitElongationDamping; }
    /// Turning it on copies axis 1 into axis 2; turning it off copies nothing.
    void setIsotropicBendingResistance(bool b);
    bool getIsotropicBendingResistance() const { return mIsotropicBendingResistance; }
    /// Torsion, both bending axes and elongation at once.
    void setRelaxCable(BkReal torsionStiff, BkReal torsionDamping, BkReal bendingStiff, BkReal bendingDamping,
                       BkReal elongationStiff, BkReal elongationDamping);
    /// The pair of equation A0, A1 or A2; another index warns and changes nothing.
    void setRelaxConstraint(int index, BkReal stiff, BkReal damping);
    void getRelaxConstraint(int index, BkReal& stiff, BkReal& damping) const;
    void setElongationStiffnessAndDamping(BkReal stiff, BkReal damping);
    void getElongationStiffnessAndDamping(BkReal& stiff, BkReal& damping) const;

    // --- level of detail

    /// The cosine thresholds of the split and merge tests; needs kUp < kDown.
    void setLODCurvatureLimits(BkReal kUp, BkReal kDown);
    /// The same from radii of curvature; a down radius of the largest double never merges.
    void setLODRadiusOfCurvatureLimits(BkReal radiusForLODUp, BkReal radiusForLODDown);
    void getLODRadiusOfCurvatureLimits(BkReal* radiusForLODUp, BkReal* radiusForLODDown) const;
    /// Stores the limits after reporting the combinations that confuse the level of detail.
    void setLODSegmentLengthLimits(BkReal minSegmentLength, BkReal maxSegmentLength);
    /// Steps between split tests and between merge tests; both the largest int turn the level
    /// of detail off, anything else on, checking the length limits again.
    void setLODTestFrameCount(int up, int down);
    /// The same as setLODTestFrameCount.
    void setLODTestFrequency(int up, int down);
    bool isLODEnabled() const { return mTestLOD; }
    void enableLOD(bool on) { mTestLOD = on; }
    int getLODTestFrameUpFrequency() const { return mTestLODUpFrequency; }
    int getLODTestFrameDownFrequency() const { return mTestLODDownFrequency; }
    BkReal getLODSegmentMinLength() const { return mSegmentLengthMin; }
    BkReal getLODSegmentMaxLength() const { return mSegmentLengthMax; }
    void setMinPartCount(size_t count);
    size_t getMinPartCount() const { return mMinPartCount; }

    // --- kinematic (sleep) test

    /// The displacement tolerance of the kinematic test relative to the segment length (its
    /// square bounds the squared displacement) and the axial one.
    void setKinematicMaxDisplacement(BkReal maxDisplacement, BkReal maxAxialDisplacement);
    BkReal getMaxElongationForKinematic() const { return mMaxElongationForKinematic; }
    void setKinematicPartStart(int start) { mKinematicPartStart = start; }
    int getKinematicPartStart() const { return mKinematicPartStart; }
    bool getSleepTestEnabled() const { return mSleepTestEnabled; }
    void setSleepTestEnabled(bool on) { mSleepTestEnabled = on; }

    // --- settings passed on to the segment parts

    /// The values of a segment of the minimum length; each dynamic part gets them per unit of
    /// its mass. A minimum length times density not above 0 warns and changes nothing.
    void setVelocityDamping(BkReal linear, BkReal angular);
    BkReal getLinearVelocityDamping() const;
    BkReal geAngularVelocityDamping() const;
    /// All four exactly 0 also turn the sleep test off.
    void setAutoSleepThreshold(BkReal speed, BkReal aspeed, BkReal acc, BkReal aacc);
    /// Each turns the sleep test on for a value other than 0.
    void setAutoSleepLinearSpeedThreshold(BkReal v);
    void setAutoSleepLinearAccelerationThreshold(BkReal v);
    void setAutoSleepAngularSpeedThreshold(BkReal v);
    void setAutoSleepAngularAccelerationThreshold(BkReal v);
    void setAutoSleepStepLiveThreshold(int steps);
    /// The thresholds of the part of record 0; 0 without parts.
    BkReal getAutoSleepLinearSpeedThreshold() const;
    BkReal getAutoSleepLinearAccelerationThreshold() const;
    BkReal getAutoSleepAngularSpeedThreshold() const;
    BkReal getAutoSleepAngularAccelerationThreshold() const;
    int getAutoSleepStepLiveThreshold() const;
    /// Both the cable's first and last parts are awake.
    bool isDynamicsAwake() const;
    void setFastMoving(bool fastMoving);
    /// The cable's first part's flag; false without one.
    bool getFastMoving() const;
    void setSphericalInertiaEnabled(bool enabled);
    bool getSphericalInertiaEnabled() const { return mSphericalInertiaEnabled; }
    void setSolverGroup(int group);
    /// The cable's first part's group; 0 without one.
    int getSolverGroup() const;
    /// Written as the collision-geometry id of every segment geometry.
    void setInternalID(const BkSequentialID& id);
    const BkSequentialID& getInternalID() const { return mInternalId; }

    // --- lock forces of the segment constraints

    /// F > 0: every segment constraint's lock minimum becomes -F, the maximum that of the
    /// constraint of record 0; otherwise nothing.
    void setElongationMaxForce(BkReal f);
    /// F > 0: every segment constraint's lock maximum becomes F, the minimum that of record 0.
    void setCompressionMaxForce(BkReal f);
    /// Minus the lock minimum, and the lock maximum, of the constraint of record 0; 0 without one.
    BkReal getElongationMaxForce() const;
    BkReal getCompressionMaxForce() const;

    // --- geometry, material and fluid

    /// Changes the segment geometries' kind or radius: resizes in place, replaces the shapes,
    /// or destroys and creates the geometries of every part of the assembly.
    void setCableGeometryType(CableGeometryType type, BkReal radius);
    CableGeometryType getCableGeometryType() const { return mCableGeomType; }
    /// A spare capsule geometry, or a new one of the radius and capLen.
    BkCollisionGeometry* getCompositeCapsuleGeometry(BkReal capLen);
    int getCompositeCapsuleMaxCount() const { return mCompositeCapsuleMaxCount; }
    void setCompositeCapsuleMaxCount(int count) { mCompositeCapsuleMaxCount = count; }
    bool getAdaptCapsuleToStretch() const { return mAdaptCapsuleToStretch; }
    void setAdaptCapsuleToStretch(bool on) { mAdaptCapsuleToStretch = on; }
    /// Reaches every composite segment geometry when the kind is composite.
    void setCompositeRequestID(int id);
    int getCompositeRequestID() const { return mCompositeRequestID; }
    /// Takes a reference on m and gives it to every segment geometry.
    void setMaterial(BkMaterial* m);
    /// In a universe: the material of that name in its table.
    void setMaterial(const char* name);
    /// The material's name; else that of the universe's material 0; else "".
    const char* getMaterial() const;
    void setTextureFile(const BkFilename& name) { m_textureName = name; }

    void setFluidInteraction(bool enabled, BkReal dragCoeff, BkReal buoyancyScale);
    void setFluidInteractionEnabled(bool enabled);
    void setFluidInteractionDragCoeff(BkReal dragCoeff);
    void setFluidInteractionBuoyancyScale(BkReal buoyancyScale);
    bool getFluidInteractionEnabled() const { return mFluidInteractionEnabled; }
    BkReal getFluidInteractionDragCoeff() const { return mDragCoeff; }
    BkReal getFluidInteractionBuoyancyScale() const { return mBuoyancyForceScale; }
    /// The fluid force function and data of p's first geometry by its shape; none when disabled.
    static void setFluidInteractionOnPart(BkPart* p, bool enableFluidInteraction, const BkVector3& dragCoeff,
                                          BkReal buoyancyForceScale, const BkVector3& center);

    // --- contact culling and forced subdivision

    /// Culling by element index on with that index; subscribes in a universe.
    void setContactCullingIndex(int index);
    void setContactCullingMaxPenetration(BkReal maxPenetration);
    void setForceSubdivisionOnContact(bool b);
    bool getForceSubdivisionOnContact() const;
    void setCullingLength(BkReal length);
    /// Lists the geometry once; subscribes in a universe.
    void addCollisionGeometryToBeCulledWithinLength(BkCollisionGeometry* cg);
    /// Removes its first occurrence; the subscription stays.
    void removeCollisionGeometryToBeCulledWithinLength(BkCollisionGeometry* cg);
    BkCableIntersectSub* getIntersectSubscriber() { return &mIntersectSub; }

    // --- pools

    /// A parked segment part for record i.
    BkPart* createPart(BkReal partMass, size_t i);
    /// A parked, disabled segment constraint for record i.
    BkPrismatic* createConstraint(size_t i);
    /// One more part and (unless it is the first) one more constraint from the reserve; an
    /// empty reserve grows by one first.
    void createNewSegment();
    void initPartsAndConstraints();
    void pushPart(BkPart* p);
    /// The most recently parked part, made first when none is parked.
    BkPart* pullPart(BkCableBase* owner);
    void pushConstraint(BkConstraint* c);
    /// The most recently parked constraint, still disabled, made first when none is parked.
    BkConstraint* pullConstraint();
    /// Newly parked parts' geometries become long-term disabled.
    void forceLongTermPark();
    /// Grows or shrinks the reserve and both record arrays; the reserve never drops below 0.
    void addPoolReserve(long reserveSize);
    void setPoolReserve(size_t reserveSize);
    /// n segments available: kept parked ones topped up by reserve, or, at or below the parked
    /// count, parked segments destroyed and a reserve of n.
    void setPoolSize(size_t newPoolSize);
    /// Parked parts plus reserve.
    size_t getPoolSize() const { return mPartPoolList.size() + mPoolReserve; }
    size_t getPoolReserve() const { return mPoolReserve; }
    size_t getPoolMaxSize() const { return mPoolMaxSize; }
    size_t getInternalPoolMaxSize() const { return mPoolMaxSize + mPoolReserve; }
    /// The part or constraint at position n of the assembly's list (address order); null past
    /// the end or without a cable.
    BkPart* getPartFromAssembly(size_t n) const;
    BkConstraint* getConstraintFromAssembly(int n) const;

    // --- records

    static CPData* getData(const BkPart* p);
    static CCData* getData(const BkConstraint* c);
    bool getPartSubdivideFlag(const BkPart* p) const;
    void setPartSubdivideFlag(BkPart* p, bool b);
    BkReal getConstraintLength(const BkConstraint* c) const;
    /// L > 0: the stored length and the compliances of equations A0 to A2 and of the lock;
    /// otherwise a warning and no change.
    void setConstraintLength(BkConstraint* c, BkReal L);
    const BkTransform& getConstraintRefKinTm(const BkConstraint* c, int i) const;
    void setConstraintRefKinTm(BkConstraint* c, const BkTransform& tm, int i);
    void setConstraintFirstPart(BkConstraint* c, BkPart* p, BkReal posScale);
    void setConstraintSecondPart(BkConstraint* c, BkPart* p, BkReal posScale);
    /// Moves the contact subscription to u and wakes the dynamic segment parts.
    void setUniverse(BkUniverse* u);
    BkUniverse* getUniverse() const { return mUniverse; }

    void* getUserData() const { return mUserData; }
    void setUserData(void* data) { mUserData = data; }
    BkCable* getMainCable() const { return mMainCable; }
    BkReal getFirstConstraintUpperLimitOffset() const { return mFirstConstraintUpperLimitOffset; }
    /// Attachment of a segment constraint's parts and its axes in part coordinates.
    const BkVector3& getAttachmentRel0() const { return mAttachmentRel0; }
    const BkVector3& getAttachmentRel1() const { return mAttachmentRel1; }
    const BkVector3& getPrimaryAxisRel() const { return mPrimaryAxisRel; }
    const BkVector3& getSecondaryAxisRel() const { return mSecondaryAxisRel; }
    BkReal getUnitLinearDamping() const { return mUnitLinearDamping; }
    BkReal getUnitAngularDamping() const { return mUnitAngularDamping; }
    /// Parked parts, without the reserve.
    size_t getParkedPartCount() const { return mPartPoolList.size(); }
    bool getAddDistanceJoint() const { return mAddDistanceJoint; }
    bool getEnableElongationDriver() const { return mEnableElongationDriver; }
    /// For the cable's chain, which owns the driver constraint.
    void _setEnableElongationDriver(bool on) { mEnableElongationDriver = on; }
    BkCollisionGeometry::TemporaryDisabledStatus getDisableTypeForLODMerge() const { return mDisableTypeForLODMerge; }
    /// Takes a spare capsule of a composite segment back.
    void _reserveCapsule(BkCollisionGeometry* cg) { mCapsuleReserve.push_back(cg); }

private:
    /// Calls fn on every created segment part, parked ones included, in record order.
    template <typename Fn> void _forEachSegmentPart(Fn fn) const
    {
        for (size_t i = 0; i < mPoolMaxSize && i < mCustomPartData.size(); ++i) {
            if (mCustomPartData[i].part)
                fn(mCustomPartData[i].part);
        }
    }
    /// Calls fn on every created segment constraint, in record order.
    template <typename Fn> void _forEachSegmentConstraint(Fn fn) const
    {
        for (size_t i = 0; i + 1 < mPoolMaxSize && i < mCustomConstraintData.size(); ++i) {
            if (mCustomConstraintData[i].constraint)
                fn(mCustomConstraintData[i].constraint);
        }
    }
    /// Calls fn on every collision geometry of every part of the cable's assembly.
    template <typename Fn> void _forEachAssemblyGeometry(Fn fn) const
    {
        const BkAssembly::PartContainer* parts = _assemblyParts();
        if (!parts)
            return;
        for (BkPart* p : *parts)
            _forEachGeometry(p, fn);
    }
    template <typename Fn> static void _forEachGeometry(BkPart* p, Fn fn)
    {
        for (BkCollisionGeometry* g : p->getCollisionGeometries())
            fn(g);
    }
    /// The cable assembly's parts, or null without a cable.
    const BkAssembly::PartContainer* _assemblyParts() const;
    /// The cable's first part, or null.
    BkPart* _firstPart() const;
    /// The part and constraint of record 0, or null.
    BkPart* _recordPart0() const;
    BkConstraint* _recordConstraint0() const;
    /// One auto-sleep threshold on every segment part; a value other than 0 turns the sleep test on.
    template <typename T> void _setAutoSleep(void (BkPart::*setter)(T), T v);
    /// The lock force bounds of coordinate 0 of the constraint of record 0; false without one.
    bool _referenceLockForces(BkReal& minimum, BkReal& maximum) const;
    void _subscribe();
    void _unsubscribe();
    void _repointRecords();
    void _setUnitValue(BkReal& field, BkReal* bendingTwin, BkReal v);
    void _changeGeometryKind(CableGeometryType type);
    BkCollisionGeometry* _newPartGeometry(size_t i) const;
    void _destroyGeometries();
    void _createGeometries();
    void _replaceGeometries(CableGeometryType type);
    void _resizeGeometries();
    void _applyFirstPartInertia();
    BkCollisionGeometry* _newSegmentCapsule(BkReal length);
    void _applySegmentFluid(BkCollisionGeometry* cg) const;
    /// Shrinks the record arrays to the parts in use and keeps enough parked constraints for them.
    void _keepRecordsInUse(ConstraintPool& doomed);

    BkUniverse* mUniverse;                                                ///< where the subscriber is registered
    BkCollisionGeometry::TemporaryDisabledStatus mDisableTypeForLODMerge; ///< how merged-away parts are disabled
    size_t mLastLongTermCache;                                            ///< parked parts already long-term disabled
    size_t mPoolMaxSize;                                                  ///< segment parts created (in use or parked)
    size_t mPoolReserve;                                                  ///< records reserved beyond them
    size_t mMinPartCount;                                                 ///< smallest part count the cable keeps
    BkReal mCableDensity;                                                 ///< mass per unit length
    BkReal mRefLength;                                                    ///< reference (initial) cable length
    BkReal mSegmentLengthRef;                                             ///< reference segment length
    BkReal mSegmentLengthMin;                                             ///< shortest segment
    BkReal mSegmentLengthMax;                                             ///< longest segment
    BkReal mFirstConstraintUpperLimitOffset; ///< upper limit offset of the first constraint
    BkVector3 mAttachmentRel0;               ///< attachment on a constraint's first part, times the caller's scale
    BkVector3 mAttachmentRel1;               ///< on its second part, per unit of reference segment length
    BkVector3 mPrimaryAxisRel;               ///< primary axis of segment constraints in part coordinates
    BkVector3 mSecondaryAxisRel;             ///< secondary axis
    BkSequentialID mInternalId;              ///< collision-geometry id of every segment geometry
    int mKinematicPartStart;                 ///< first part index of the kinematic test
    int mKinematicPartEnd;                   ///< parts left out at the end by the kinematic test
    BkReal mMaxElongationForKinematic;       ///< relative displacement tolerance of the kinematic test
    BkReal mMaxElongationForKinematic2;      ///< its square
    BkReal mMaxElongationForKinematicL;      ///< relative axial tolerance
    BkReal mMaxKForLODDown;                  ///< merge above this cosine
    BkReal mMinKForLODUp;                    ///< split below this cosine
    int mTestLODUpFrequency;                 ///< steps between split tests
    int mTestLODDownFrequency;               ///< steps between merge tests
    bool mTestLOD;                           ///< level of detail on
    BkReal mBuoyancyForceScale;              ///< buoyancy scale of segment geometries
    BkReal mDragCoeff;                       ///< drag coefficient of segment geometries
    bool mFluidInteractionEnabled;           ///< fluid interaction on
    bool mSleepTestEnabled;                  ///< the kinematic test runs each step
    BkReal mUnitTorsionStiffness;            ///< torsion stiffness times unit length (A0)
    BkReal mUnitTorsionDamping;
    BkReal mUnitBendingStiffness1; ///< bending, A1
    BkReal mUnitBendingDamping1;
    BkReal mUnitBendingStiffness2; ///< bending, A2
    BkReal mUnitBendingDamping2;
    BkReal mUnitElongationStiffness; ///< lock of coordinate 0
    BkReal mUnitElongationDamping;
    BkReal mUnitLinearDamping;                 ///< linear velocity damping per unit of part mass
    BkReal mUnitAngularDamping;                ///< angular velocity damping per unit of part mass
    bool mIsotropicBendingResistance;          ///< both bending axes share one pair
    PartDataArray mCustomPartData;             ///< one record per created or reserved part
    ConstraintDataArray mCustomConstraintData; ///< one record per created or reserved constraint
    PartPool mPartPoolList;                    ///< parked parts, a stack
    ConstraintPool mConstraintPoolList;        ///< parked constraints, a stack
    BkCableIntersectSub mIntersectSub;         ///< the cable's contact subscriber
    void* mUserData;                           ///< the host's pointer
    BkCable* mMainCable;                       ///< the owning cable
    BkReal mRadius;                            ///< segment radius
    CableGeometryType mCableGeomType;          ///< geometry kind of segments
    bool mAdaptCapsuleToStretch;               ///< capsules follow the distance between parts
    int mCompositeCapsuleMaxCount;             ///< capsules per bent composite segment
    int mCompositeRequestID;                   ///< request id of composite segment geometries
    BkSmartPtr<BkMaterial> mMaterial;          ///< material of segment geometries
    bool mAddDistanceJoint;                    ///< the cable joins its ends with a distance joint
    bool mEnableElongationDriver;              ///< the cable's elongation driver is on
    BkFilename m_textureName;                  ///< kept for the host; never opened
    BkCapsuleCollection mCapsuleReserve;       ///< spare capsule geometries of composite segments
    bool mSphericalInertiaEnabled;             ///< segment parts use spherical inertia
};

} // namespace Bk

BK_API_END

#endif
