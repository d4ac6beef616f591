/*
 * Holds the settings of a cable and passes them on to its parts, geometries and constraints.
 * Stiffness and damping per unit length are stored here and re-applied through the cable's
 * updateCableRelax, while density, velocity damping, sleep and force settings go to the segment
 * parts or constraints through the _forEachSegment helpers. Getters read a stored field, the
 * cable's first part or pool record 0, and fall back to 0 or false when there is no such object.
 * The main cable may be null, in which case unit values are just stored. The constructor with
 * arguments settles counts and lengths before it builds the pool with initPartsAndConstraints.
 */
#include "Bk/BkCableProperties.h"

#include "Bk/BkCable.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkMassProperties.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkPrismatic.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace Bk {

namespace {

// A count below its floor would make the pool inconsistent: an initial count below 2 leaves no
// segment to span the length (a division by zero), a maximum below the initial count makes
// fewer parts than the cable starts with, and 0 wraps the constraint count.
size_t countAtLeast(size_t count, size_t floor, const char* what)
{
    if (count >= floor)
        return count;
    BkWarning(0, "BkCableProperties::BkCableProperties: %s %zu is below %zu; %zu is used.\n", what, count, floor,
              floor);
    return floor;
}

// Scales a part's mass and inertia whatever its control type: parked parts are static, and
// their mass must follow the density for when they are used again.
void scalePartMass(BkPart* p, BkReal ratio)
{
    // The negated comparison below also rejects a NaN mass, and isfinite rejects an overflowing
    // one; in these cases the part keeps its old mass. A mass of 4 with a ratio of 1.5 gives 6.
    const BkReal mass = p->getMass() * ratio;
    if (!(mass > 0.0) || !std::isfinite(mass) || !p->getMassProperties())
        return;
    // The scaling works on a local copy, and the part receives mass and inertia together in one
    // call. With the shape unchanged, inertia is proportional to mass, so the same ratio serves
    // both. The tensor is scaled by the ratio, whereas the mass is set to the product already
    // computed.
    BkMassProperties scaled;
    scaled.copy(*p->getMassProperties());
    scaled.scaleInertiaTensor(ratio);
    scaled.setMass(mass);
    p->setMassProperties(scaled);
}

} // namespace

// Starts with no cable, an empty pool and zero density and lengths. The zeros for the unit
// stiffness and damping values are placeholders that init() replaces with the working defaults.
// The two LOD cosines match what setLODRadiusOfCurvatureLimits(3.149, 10.0) computes.
BkCableProperties::BkCableProperties()
    : mUniverse(nullptr), mDisableTypeForLODMerge(BkCollisionGeometry::kTemporaryDisabledLongTerm),
      mLastLongTermCache(0), mPoolMaxSize(0), mPoolReserve(0), mMinPartCount(2), mCableDensity(0.0), mRefLength(0.0),
      mSegmentLengthRef(0.0), mSegmentLengthMin(0.0), mSegmentLengthMax(0.0), mFirstConstraintUpperLimitOffset(0.0),
      mKinematicPartStart(2), mKinematicPartEnd(1), mMaxElongationForKinematic(0.0001),
      mMaxElongationForKinematic2(1e-8), mMaxElongationForKinematicL(1e-5), mMaxKForLODDown(std::cos(1.0 / 10.0)),
      mMinKForLODUp(std::cos(1.0 / 3.149)), mTestLODUpFrequency(1), mTestLODDownFrequency(10), mTestLOD(true),
      mBuoyancyForceScale(1.0), mDragCoeff(0.0), mFluidInteractionEnabled(false), mSleepTestEnabled(false),
      mUnitTorsionStiffness(0.0), mUnitTorsionDamping(0.0), mUnitBendingStiffness1(0.0), mUnitBendingDamping1(0.0),
      mUnitBendingStiffness2(0.0), mUnitBendingDamping2(0.0), mUnitElongationStiffness(0.0),
      mUnitElongationDamping(0.0), mUnitLinearDamping(0.0), mUnitAngularDamping(0.0),
      mIsotropicBendingResistance(false), mUserData(nullptr), mMainCable(nullptr), mRadius(0.0),
      mCableGeomType(kCableGeometryNone), mAdaptCapsuleToStretch(true), mCompositeCapsuleMaxCount(5),
      mCompositeRequestID(4), mAddDistanceJoint(false), mEnableElongationDriver(false), mSphericalInertiaEnabled(true)
{
    init();
}

// Builds a cable's pool from the requested dimensions. Delegating to the default constructor first
// gives each setting a defined value, so the body only has to override what the arguments decide.
BkCableProperties::BkCableProperties(BkReal cableDensity, CableGeometryType g, BkReal radius, BkReal minSegLen,
                                     BkReal maxSegLen, BkReal totalLength, size_t initPart, size_t maxPart,
                                     bool addDistanceJoint, BkCable* inCable)
    : BkCableProperties()
{
    // The initial count is corrected first because it is the floor for the maximum: 1 and 0 become
    // 2 and 2. The segment count is therefore at least 1 and can be divided by.
    initPart = countAtLeast(initPart, 2, "an initial part count of");
    maxPart = countAtLeast(maxPart, initPart, "a maximum part count of");
    const BkReal segmentCount = static_cast<BkReal>(initPart - 1);

    mPoolMaxSize = maxPart;
    mPoolReserve = 0;
    mCableDensity = cableDensity;
    mRefLength = totalLength;
    mSegmentLengthMin = minSegLen;
    mSegmentLengthMax = maxSegLen;
    // N parts span N - 1 segments: a length of 10 with 6 parts gives 5 segments of 2.
    mSegmentLengthRef = totalLength / segmentCount;

    // Records are sized for the maximum pool, not the initial parts. A chain has one constraint
    // fewer than parts, and maxPart is at least 2 here, so the subtraction cannot wrap.
    mCustomPartData.resize(maxPart);
    mCustomConstraintData.resize(maxPart - 1);
    mMainCable = inCable;
    mAddDistanceJoint = addDistanceJoint;

    // The initial segments must fit the segment length limits: the length gives way.
    if (minSegLen > mSegmentLengthRef) {
        // The part count is kept and the length grows: with 5 segments of 2 and a minimum of 3,
        // the segments become 3 and the cable 15.
        mSegmentLengthRef = minSegLen;
        mRefLength = segmentCount * minSegLen;
        BkWarning(0, "BkCable::BkCable: desired length, initial segment count and segment length boundaries not "
                     "compatible. Initial length is modified\n");
    } else if (mSegmentLengthRef > maxSegLen) {
        // Segments that are too long take the middle of the allowed range, not the maximum: with
        // limits 0.5 and 1.5, 5 segments of 2 become 5 of 1 and the cable shrinks from 10 to 5.
        mSegmentLengthRef = (minSegLen + maxSegLen) / 2;
        mRefLength = mSegmentLengthRef * segmentCount;
    }

    // init() leaves the lengths, density, pool size and cable assigned above untouched. It has to
    // come before any setting that it would reset.
    init();
    mIntersectSub.setForceSubdivision(true);
    initPartsAndConstraints();
    mMaxElongationForKinematic = 0.0001;
    mMaxElongationForKinematic2 = 1e-8;
    mMaxElongationForKinematicL = 1e-5;
    mKinematicPartStart = 2;
    mKinematicPartEnd = 1;
    // Sets the same limits as the default constructor, given as radii: a tight bend of radius
    // 3.149 and a gentle one of radius 10.
    setLODRadiusOfCurvatureLimits(3.149, 10.0);
    setCableGeometryType(g, radius);
}

// Puts the tunable settings back to their defaults. Pool size, lengths, density, geometry, LOD
// curvature limits and the main cable are not reset, so a caller that needs other values there
// must assign them itself.
void BkCableProperties::init()
{
    // Settings start over outside any universe, so the subscription must not stay behind.
    if (mUniverse)
        setUniverse(nullptr);
    mDisableTypeForLODMerge = BkCollisionGeometry::kTemporaryDisabledLongTerm;
    mLastLongTermCache = 0;
    mMinPartCount = 2;
    // The two attachment points lie one unit apart along -z, which is also the primary axis; the
    // secondary axis must stay perpendicular to it, here along y.
    mAttachmentRel0 = BkVector3(0, 0, 0);
    mAttachmentRel1 = BkVector3(0, 0, -1);
    mPrimaryAxisRel = BkVector3(0, 0, -1);
    mSecondaryAxisRel = BkVector3(0, 1, 0);
    mTestLODUpFrequency = 1;
    mTestLODDownFrequency = 10;
    mTestLOD = true;
    mBuoyancyForceScale = 1.0;
    mDragCoeff = 0.0;
    mFluidInteractionEnabled = false;
    mSleepTestEnabled = false;
    // In each stiffness and damping pair below, the damping is a tenth of the stiffness. The two
    // bending axes get equal values, although they are not tied together until isotropic bending
    // is switched on.
    mUnitTorsionStiffness = 25000.0;
    mUnitTorsionDamping = 2500.0;
    mUnitBendingStiffness1 = 2500.0;
    mUnitBendingDamping1 = 250.0;
    mUnitBendingStiffness2 = 2500.0;
    mUnitBendingDamping2 = 250.0;
    mUnitElongationStiffness = 100000.0;
    mUnitElongationDamping = 10000.0;
    mUnitLinearDamping = 0.0;
    mUnitAngularDamping = 0.0;
    mIsotropicBendingResistance = false;
    mUserData = nullptr;
}

// --- lengths and density

void BkCableProperties::setSegmentLengthMin(BkReal v)
{
    // The new minimum is checked against the current maximum, so the order of the two setters
    // matters. To move the limits from 1 and 2 up to 3 and 5, set the maximum first; to move them
    // back down, set the minimum first.
    BkAssert(v > 0, "BkCableProperties::setSegmentLengthMin: segmentLengthMin must be positive.\n");
    BkAssert(v < mSegmentLengthMax,
             "BkCableProperties::setSegmentLengthMin: segmentLengthMin must be inferior than mSegmentLengthMax.\n");
    mSegmentLengthMin = v;
}

void BkCableProperties::setSegmentLengthMax(BkReal v)
{
    BkAssert(v > 0, "BkCableProperties::setSegmentLengthMax: segmentLengthMax must be positive.\n");
    BkAssert(mSegmentLengthMin < v,
             "BkCableProperties::setSegmentLengthMax: mSegmentLengthMin must be inferior than segmentLengthMax.\n");
    mSegmentLengthMax = v;
}

// Length reached when the whole pool is in use and each segment is at its maximum: 101 parts and a
// maximum of 0.5 give 50. With 0 or 1 parts there is no segment, and the test also keeps the
// unsigned subtraction from wrapping.
BkReal BkCableProperties::getMaxCableLength() const
{
    const size_t parts = getInternalPoolMaxSize();
    return parts > 1 ? static_cast<BkReal>(parts - 1) * mSegmentLengthMax : 0.0;
}

void BkCableProperties::setLinearDensity(BkReal d)
{
    BkAssert(d > 0, "BkCableProperties::setLinearDensity: density must be positive.\n");
    // A ratio needs a positive old density to divide by. The default constructor leaves it at 0,
    // so this call has no effect there beyond the warning.
    if (!(mCableDensity > 0)) {
        BkWarning(0,
                  "BkCableProperties::setLinearDensity: the current density %g is not above 0, so the masses "
                  "cannot be scaled; nothing changes.\n",
                  mCableDensity);
        return;
    }
    // The ratio must be taken before the old density is overwritten. Going from 2 to 3 multiplies
    // each visited part's mass and inertia by 1.5.
    const BkReal ratio = d / mCableDensity;
    mCableDensity = d;
    _forEachSegmentPart([ratio](BkPart* p) {
        scalePartMass(p, ratio);
        if (p->getEffectiveControl() == BkPart::kControlDynamic)
            p->wakeDynamics(true);
    });
    // Runs after the loop so that it reads the first part's mass as the scaling left it.
    _applyFirstPartInertia();
}

// Replaces the first part's inertia with the diagonal tensor m * r * r, the same about each axis,
// and keeps its mass. A mass of 2 and a radius of 0.5 give 0.5 on the diagonal. Since it derives
// from mRadius, the result does not depend on the tensor the part had before.
void BkCableProperties::_applyFirstPartInertia()
{
    BkPart* first = _firstPart();
    if (!first)
        return;
    const BkReal m = first->getMass();
    const BkReal i = m * mRadius * mRadius;
    const double inertia[3][3] = {{i, 0, 0}, {0, i, 0}, {0, 0, i}};
    first->setMassAndInertia(m, inertia);
}

BkPart* BkCableProperties::_firstPart() const { return mMainCable ? mMainCable->getFirstPart() : nullptr; }

// Reads the part from the pool records, whereas _firstPart asks the cable; the two need not be the
// same part. The result can be null even with a filled pool if the record holds no part.
BkPart* BkCableProperties::_recordPart0() const
{
    return mPoolMaxSize > 0 && !mCustomPartData.empty() ? mCustomPartData[0].part : nullptr;
}

// A pool of one part has no segment and so no constraint, hence the test for more than 1.
BkConstraint* BkCableProperties::_recordConstraint0() const
{
    return mPoolMaxSize > 1 && !mCustomConstraintData.empty() ? mCustomConstraintData[0].constraint : nullptr;
}

// Points into the cable's own container, so the result must not outlive the cable.
const BkAssembly::PartContainer* BkCableProperties::_assemblyParts() const
{
    return mMainCable ? &mMainCable->getParts() : nullptr;
}

// --- stiffness and damping per unit length

namespace {
// The null check lets the unit setters be used before a cable is attached.
void updateRelax(BkCable* cable)
{
    if (cable)
        cable->updateCableRelax();
}
} // namespace

// Stores one unit value (and, while bending is isotropic, the other axis's twin) and re-applies
// the unit values through the cable.
void BkCableProperties::_setUnitValue(BkReal& field, BkReal* bendingTwin, BkReal v)
{
    // The fields must be written before the cable is told to update, since the update is what
    // re-applies them.
    field = v;
    if (bendingTwin && mIsotropicBendingResistance)
        *bendingTwin = v;
    updateRelax(mMainCable);
}

// Torsion and elongation have a single axis, so they pass no twin and the isotropic flag does not
// affect them.
void BkCableProperties::setUnitTorsionStiffness(BkReal v) { _setUnitValue(mUnitTorsionStiffness, nullptr, v); }

void BkCableProperties::setUnitTorsionDamping(BkReal v) { _setUnitValue(mUnitTorsionDamping, nullptr, v); }

void BkCableProperties::setUnitElongationStiffness(BkReal v) { _setUnitValue(mUnitElongationStiffness, nullptr, v); }

void BkCableProperties::setUnitElongationDamping(BkReal v) { _setUnitValue(mUnitElongationDamping, nullptr, v); }

// With isotropic bending on, a value set on either axis reaches both: 3000 set here also makes the
// second stiffness 3000. With it off, the second axis keeps its own value.
void BkCableProperties::setUnitBendingStiffness1(BkReal v)
{
    _setUnitValue(mUnitBendingStiffness1, &mUnitBendingStiffness2, v);
}

void BkCableProperties::setUnitBendingDamping1(BkReal v)
{
    _setUnitValue(mUnitBendingDamping1, &mUnitBendingDamping2, v);
}

void BkCableProperties::setUnitBendingStiffness2(BkReal v)
{
    _setUnitValue(mUnitBendingStiffness2, &mUnitBendingStiffness1, v);
}

void BkCableProperties::setUnitBendingDamping2(BkReal v)
{
    _setUnitValue(mUnitBendingDamping2, &mUnitBendingDamping1, v);
}

void BkCableProperties::setIsotropicBendingResistance(bool b)
{
    // Axis 1 wins when the mode goes from off to on: stiffnesses of 2500 and 4000 both become
    // 2500. Switching it off leaves the values equal until one axis is set again.
    if (!mIsotropicBendingResistance && b) {
        mUnitBendingStiffness2 = mUnitBendingStiffness1;
        mUnitBendingDamping2 = mUnitBendingDamping1;
        updateRelax(mMainCable);
    }
    mIsotropicBendingResistance = b;
}

void BkCableProperties::setRelaxCable(BkReal torsionStiff, BkReal torsionDamping, BkReal bendingStiff,
                                      BkReal bendingDamping, BkReal elongationStiff, BkReal elongationDamping)
{
    // Writes all six values before a single update, which spares the cable one update per value.
    // Both bending axes are set whether or not bending is isotropic.
    mUnitTorsionStiffness = torsionStiff;
    mUnitTorsionDamping = torsionDamping;
    mUnitBendingStiffness1 = mUnitBendingStiffness2 = bendingStiff;
    mUnitBendingDamping1 = mUnitBendingDamping2 = bendingDamping;
    mUnitElongationStiffness = elongationStiff;
    mUnitElongationDamping = elongationDamping;
    updateRelax(mMainCable);
}

void BkCableProperties::setRelaxConstraint(int index, BkReal stiff, BkReal damping)
{
    // Slot 0 must be filled by each valid case, as it is written without a check. Slot 1 stays
    // null for torsion, which has no second axis to mirror.
    BkReal* stiffField[2] = {nullptr, nullptr}; // the equation's pair, then its isotropic twin
    BkReal* dampField[2] = {nullptr, nullptr};
    switch (index) {
    case BkPrismatic::kConstraintA0:
        stiffField[0] = &mUnitTorsionStiffness;
        dampField[0] = &mUnitTorsionDamping;
        break;
    case BkPrismatic::kConstraintA1:
    case BkPrismatic::kConstraintA2: {
        // The two bending equations share one case with the roles of the axes swapped: for
        // kConstraintA2, slot 0 is axis 2 and slot 1 is axis 1.
        const bool first = index == BkPrismatic::kConstraintA1;
        stiffField[0] = first ? &mUnitBendingStiffness1 : &mUnitBendingStiffness2;
        dampField[0] = first ? &mUnitBendingDamping1 : &mUnitBendingDamping2;
        stiffField[1] = first ? &mUnitBendingStiffness2 : &mUnitBendingStiffness1;
        dampField[1] = first ? &mUnitBendingDamping2 : &mUnitBendingDamping1;
        break;
    }
    default:
        BkWarning(0, "BkCableProperties::setRelaxConstraint: index must be one of BkPrismatic::kConstraintA0, "
                     "BkPrismatic::kConstraintA1 or BkPrismatic::kConstraintA2");
        // Leaves before anything is written, so an unknown index changes no value and triggers no
        // update.
        return;
    }
    *stiffField[0] = stiff;
    *dampField[0] = damping;
    if (stiffField[1] && mIsotropicBendingResistance) {
        *stiffField[1] = stiff;
        *dampField[1] = damping;
    }
    updateRelax(mMainCable);
}

void BkCableProperties::getRelaxConstraint(int index, BkReal& stiff, BkReal& damping) const
{
    switch (index) {
    case BkPrismatic::kConstraintA0:
        stiff = mUnitTorsionStiffness;
        damping = mUnitTorsionDamping;
        break;
    case BkPrismatic::kConstraintA1:
        stiff = mUnitBendingStiffness1;
        damping = mUnitBendingDamping1;
        break;
    case BkPrismatic::kConstraintA2:
        stiff = mUnitBendingStiffness2;
        damping = mUnitBendingDamping2;
        break;
    default:
        // Both outputs keep whatever the caller put in them, so initialize them if the index may
        // be invalid.
        BkWarning(0, "BkCable::getRelaxConstraint: index must be one of BkPrismatic::kConstraintA0, "
                     "BkPrismatic::kConstraintA1 or BkPrismatic::kConstraintA2");
        break;
    }
}

void BkCableProperties::setElongationStiffnessAndDamping(BkReal stiff, BkReal damping)
{
    mUnitElongationStiffness = stiff;
    mUnitElongationDamping = damping;
    updateRelax(mMainCable);
}

void BkCableProperties::getElongationStiffnessAndDamping(BkReal& stiff, BkReal& damping) const
{
    stiff = mUnitElongationStiffness;
    damping = mUnitElongationDamping;
}

// --- level of detail

void BkCableProperties::setLODCurvatureLimits(BkReal kUp, BkReal kDown)
{
    // The limits are cosines of the bend angle, so a larger value means a straighter cable. The
    // gap between kUp and kDown keeps one bend from meeting both criteria. Written as a negation,
    // the test also catches NaN.
    if (!(kUp < kDown))
        BkFatalError(0, "BkCableProperties::setLODCurvatureLimits: Must have Kup < Kdown");
    mMaxKForLODDown = kDown;
    mMinKForLODUp = kUp;
}

void BkCableProperties::setLODRadiusOfCurvatureLimits(BkReal radiusForLODUp, BkReal radiusForLODDown)
{
    // Radii become cosines of 1 / radius: 3.149 gives about 0.950 and 10 gives about 0.995, so the
    // smaller radius yields the smaller cosine. This order holds for radii of at least 1 / pi,
    // about 0.318, below which the angle passes pi and the cosine rises again.
    if (!(radiusForLODUp < radiusForLODDown))
        BkFatalError(0,
                     "BkCableProperties::setLODRadiusOfCurvatureLimits: Must have radiusForLODUp < radiusForLODDown");
    // An infinite radius never merges: no cosine lies above 1.
    mMaxKForLODDown = radiusForLODDown == DBL_MAX ? 1.0 : std::cos(1.0 / radiusForLODDown);
    mMinKForLODUp = std::cos(1.0 / radiusForLODUp);
}

// Inverts the conversion of the setter. A stored cosine of exactly 1 maps back to DBL_MAX, which
// avoids dividing by acos(1) = 0. A finite but huge radius such as 1e9 also reads back as DBL_MAX,
// because its cosine rounds to 1.
void BkCableProperties::getLODRadiusOfCurvatureLimits(BkReal* radiusForLODUp, BkReal* radiusForLODDown) const
{
    *radiusForLODDown = mMaxKForLODDown == 1.0 ? DBL_MAX : 1.0 / std::acos(mMaxKForLODDown);
    *radiusForLODUp = 1.0 / std::acos(mMinKForLODUp);
}

void BkCableProperties::setLODSegmentLengthLimits(BkReal minSegmentLength, BkReal maxSegmentLength)
{
    // Splitting a segment just over the maximum gives halves of about max / 2, which must stay
    // above the minimum or they would qualify for merging again. Limits of 1 and 2 therefore
    // disable LOD, while 1 and 2.5 do not.
    if (2 * minSegmentLength >= maxSegmentLength) {
        BkInfo(0, "BkCableProperties::setLODSegmentLengthLimits: max segment length / min segment length must be "
                  "larger than 2 to avoid confusion in lod, LOD is disabled.\n");
        mTestLOD = false;
    }
    // The remaining checks only inform; the limits are stored below in every case, even when LOD
    // has just been disabled.
    if (mCableGeomType != kCableGeometryNone) {
        if (mRadius > minSegmentLength)
            BkInfo(0,
                   "BkCableProperties::setLODSegmentLengthLimits: min segment length [%f] must be larger than "
                   "radius [%f] if self collides is enabled.\n",
                   minSegmentLength, mRadius);
        if (maxSegmentLength > 1000 * minSegmentLength)
            BkInfo(0, "BkCableProperties::setLODSegmentLengthLimits: max segment length / min segment length must "
                      "be smaller than 1000 to limit part's mass ratio and prevent instabilities.\n");
    }
    if (mMainCable && mMainCable->getCurrentLargestSegmentLength(0) >= maxSegmentLength)
        BkInfo(0, "BkCableProperties::setLODSegmentLengthLimits: maxSegmentLength must be larger than the "
                  "\"original segment length\" + minSegmentLength.\n");
    mSegmentLengthMin = minSegmentLength;
    mSegmentLengthMax = maxSegmentLength;
}

void BkCableProperties::setLODTestFrameCount(int up, int down)
{
    mTestLODUpFrequency = up;
    mTestLODDownFrequency = down;
    // INT_MAX for both counts is the way to turn LOD testing off; one of them alone is not enough.
    if (up == INT_MAX && down == INT_MAX) {
        mTestLOD = false;
        return;
    }
    // The flag must be raised before the limits are checked again, since that check can only lower
    // it. Stored limits with too small a ratio thus keep LOD off whatever frequencies are given.
    mTestLOD = true;
    setLODSegmentLengthLimits(mSegmentLengthMin, mSegmentLengthMax);
}

void BkCableProperties::setLODTestFrequency(int up, int down) { setLODTestFrameCount(up, down); }

void BkCableProperties::setMinPartCount(size_t count)
{
    // One segment needs two parts, so smaller counts are ignored and the previous minimum stays.
    if (count < 2)
        return;
    mMinPartCount = count;
    const size_t capacity = getInternalPoolMaxSize();
    if (count > capacity) {
        // Grows the reserve by just the shortfall: a minimum of 60 with a capacity of 50 adds 10.
        // The reserve must be there before the cable tests its part count.
        addPoolReserve(static_cast<long>(count - capacity));
        if (mMainCable)
            mMainCable->testMinPartCount();
    }
}

void BkCableProperties::setKinematicMaxDisplacement(BkReal maxDisplacement, BkReal maxAxialDisplacement)
{
    mMaxElongationForKinematic = maxDisplacement;
    // The square is stored beside the plain value, so the two must be changed together; 0.0001
    // goes with 1e-8.
    mMaxElongationForKinematic2 = maxDisplacement * maxDisplacement;
    mMaxElongationForKinematicL = maxAxialDisplacement;
}

// --- settings passed on to the segment parts

void BkCableProperties::setVelocityDamping(BkReal linear, BkReal angular)
{
    // The mass of the shortest allowed segment is the reference: the damping passed in is what a
    // part of that mass receives. It is also a divisor, hence the check for a positive value.
    const BkReal minMass = mSegmentLengthMin * mCableDensity;
    if (!(minMass > 0)) {
        BkWarning(0,
                  "BkCableProperties::setVelocityDamping: the minimum segment length times the density (%g) is not "
                  "above 0; nothing changes.\n",
                  minMass);
        return;
    }
    // Stored per unit of mass so that heavier parts are damped in proportion. With a minimum
    // length of 0.5 and a density of 4, the reference mass is 2; a linear damping of 1 is stored
    // as 0.5, and a part of mass 6 gets 3.
    mUnitLinearDamping = linear / minMass;
    mUnitAngularDamping = angular / minMass;
    _forEachSegmentPart([this](BkPart* p) {
        if (p->getEffectiveControl() != BkPart::kControlDynamic)
            return;
        p->setLinearVelocityDamping(mUnitLinearDamping * p->getMass());
        p->setAngularVelocityDamping(mUnitAngularDamping * p->getMass());
    });
}

// Multiplies by the current minimum length and density, so the result equals the value passed to
// setVelocityDamping only while both are unchanged. Doubling the density doubles it.
BkReal BkCableProperties::getLinearVelocityDamping() const
{
    return mSegmentLengthMin * mCableDensity * mUnitLinearDamping;
}

BkReal BkCableProperties::geAngularVelocityDamping() const
{
    return mSegmentLengthMin * mCableDensity * mUnitAngularDamping;
}

void BkCableProperties::setAutoSleepThreshold(BkReal speed, BkReal aspeed, BkReal acc, BkReal aacc)
{
    _forEachSegmentPart([=](BkPart* p) {
        p->setAutoSleepLinearSpeedThreshold(speed);
        p->setAutoSleepAngularSpeedThreshold(aspeed);
        p->setAutoSleepLinearAccelerationThreshold(acc);
        p->setAutoSleepAngularAccelerationThreshold(aacc);
    });
    // Only four zeros together clear the flag here; the setters for single thresholds can raise it
    // but do not clear it.
    if (speed == 0 && aspeed == 0 && acc == 0 && aacc == 0)
        mSleepTestEnabled = false;
}

// A threshold other than 0 asks for the sleep test; a NaN is not 0 either.
template <typename T> void BkCableProperties::_setAutoSleep(void (BkPart::*setter)(T), T v)
{
    _forEachSegmentPart([setter, v](BkPart* p) { (p->*setter)(v); });
    // Writing 0 leaves the flag as it is, because another threshold may still be in use.
    if (v != 0)
        mSleepTestEnabled = true;
}

void BkCableProperties::setAutoSleepLinearSpeedThreshold(BkReal v)
{
    _setAutoSleep(&BkPart::setAutoSleepLinearSpeedThreshold, v);
}

void BkCableProperties::setAutoSleepLinearAccelerationThreshold(BkReal v)
{
    _setAutoSleep(&BkPart::setAutoSleepLinearAccelerationThreshold, v);
}

void BkCableProperties::setAutoSleepAngularSpeedThreshold(BkReal v)
{
    _setAutoSleep(&BkPart::setAutoSleepAngularSpeedThreshold, v);
}

void BkCableProperties::setAutoSleepAngularAccelerationThreshold(BkReal v)
{
    _setAutoSleep(&BkPart::setAutoSleepAngularAccelerationThreshold, v);
}

// The step threshold is an integer, so the template is instantiated for int here and for BkReal in
// the other setters.
void BkCableProperties::setAutoSleepStepLiveThreshold(int steps)
{
    _setAutoSleep(&BkPart::setAutoSleepStepLiveThreshold, steps);
}

namespace {
// The value of a part's getter, or 0 without the part.
template <typename T> T readPart(const BkPart* p, T (BkPart::*getter)() const) { return p ? (p->*getter)() : T(0); }
} // namespace

// Record 0 answers for the whole cable, so a threshold changed directly on another part does not
// show here.
BkReal BkCableProperties::getAutoSleepLinearSpeedThreshold() const
{
    return readPart(_recordPart0(), &BkPart::getAutoSleepLinearSpeedThreshold);
}

BkReal BkCableProperties::getAutoSleepLinearAccelerationThreshold() const
{
    return readPart(_recordPart0(), &BkPart::getAutoSleepLinearAccelerationThreshold);
}

BkReal BkCableProperties::getAutoSleepAngularSpeedThreshold() const
{
    return readPart(_recordPart0(), &BkPart::getAutoSleepAngularSpeedThreshold);
}

BkReal BkCableProperties::getAutoSleepAngularAccelerationThreshold() const
{
    return readPart(_recordPart0(), &BkPart::getAutoSleepAngularAccelerationThreshold);
}

int BkCableProperties::getAutoSleepStepLiveThreshold() const
{
    return readPart(_recordPart0(), &BkPart::getAutoSleepStepLiveThreshold);
}

// Looks at the two end parts only: both must be awake, and a part between them is not consulted.
// Without a cable or an end part the answer is false.
bool BkCableProperties::isDynamicsAwake() const
{
    const BkPart* first = _firstPart();
    const BkPart* last = mMainCable ? mMainCable->getLastPart() : nullptr;
    return first && last && first->isDynamicsAwake() && last->isDynamicsAwake();
}

void BkCableProperties::setFastMoving(bool fastMoving)
{
    _forEachSegmentPart([fastMoving](BkPart* p) { p->setFastMoving(fastMoving); });
}

// The flag is not stored here but read from the first part, so a value set before the parts exist
// is not remembered.
bool BkCableProperties::getFastMoving() const
{
    const BkPart* first = _firstPart();
    return first && first->getFastMoving();
}

void BkCableProperties::setSphericalInertiaEnabled(bool enabled)
{
    mSphericalInertiaEnabled = enabled;
    _forEachSegmentPart([enabled](BkPart* p) { p->setSphericalInertiaEnabled(enabled); });
}

void BkCableProperties::setSolverGroup(int group)
{
    _forEachSegmentPart([group](BkPart* p) { p->setSolverGroup(group); });
}

int BkCableProperties::getSolverGroup() const
{
    const BkPart* first = _firstPart();
    return first ? first->getSolverGroup() : 0;
}

// Gives all geometries of the visited parts the same ID and stores it for getters or later use by
// this class.
void BkCableProperties::setInternalID(const BkSequentialID& id)
{
    mInternalId = id;
    _forEachSegmentPart(
        [&id](BkPart* p) { _forEachGeometry(p, [&id](BkCollisionGeometry* g) { g->setCollisionGeometryID(id); }); });
}

// --- lock forces of the segment constraints

bool BkCableProperties::_referenceLockForces(BkReal& minimum, BkReal& maximum) const
{
    // The outputs are cleared before the lookup, so callers may use them even when the result is
    // false.
    minimum = maximum = 0;
    const BkConstraint* reference = _recordConstraint0();
    if (reference)
        reference->getLockMinimumAndMaximumForce(BkPrismatic::kLinearCoordinate, minimum, maximum);
    return reference != nullptr;
}

// Elongation is limited by the lower bound of the lock force, which is why f is negated. The upper
// bound is taken from the first constraint and written to all: with a range of -100 to 80, an f of
// 50 gives -50 to 80. Zero, negative and NaN values are ignored.
void BkCableProperties::setElongationMaxForce(BkReal f)
{
    BkReal minimum, maximum;
    if (!(f > 0) || !_referenceLockForces(minimum, maximum))
        return;
    _forEachSegmentConstraint([f, maximum](BkConstraint* c) {
        c->setLockMinimumAndMaximumForce(BkPrismatic::kLinearCoordinate, -f, maximum);
    });
}

// The counterpart for the upper bound: with a range of -100 to 80, an f of 50 gives -100 to 50.
// The lower bound of the first constraint is carried over, so an earlier elongation limit
// survives.
void BkCableProperties::setCompressionMaxForce(BkReal f)
{
    BkReal minimum, maximum;
    if (!(f > 0) || !_referenceLockForces(minimum, maximum))
        return;
    _forEachSegmentConstraint([f, minimum](BkConstraint* c) {
        c->setLockMinimumAndMaximumForce(BkPrismatic::kLinearCoordinate, minimum, f);
    });
}

BkReal BkCableProperties::getElongationMaxForce() const
{
    BkReal minimum, maximum;
    // Negating undoes the sign applied by the setter, so a lower bound of -50 reads as 50. The
    // separate 0.0 avoids returning a negative zero when there is no constraint.
    return _referenceLockForces(minimum, maximum) ? -minimum : 0.0;
}

BkReal BkCableProperties::getCompressionMaxForce() const
{
    BkReal minimum, maximum;
    // The result can be ignored because maximum is already 0 when there is no constraint.
    _referenceLockForces(minimum, maximum);
    return maximum;
}

} // namespace Bk
