/*
 * Builds and runs a cable as a chain of parts joined by constraints, which can be cut into several
 * chains sharing one set of properties and its pools. The constructors turn positions or a
 * direction into frames and pass them to reset, which merges earlier pieces, rebuilds a single
 * chain from pooled parts, and cuts it again where several cables are asked for. The object itself
 * is cable 0 and owns the sub-cables as cables 1 and up. In each step preStep updates joint length
 * and damping, while postStep adapts the first segment. The collision extension follows universe
 * changes and sets which pairs may collide.
 */
#include "Bk/BkCable.h"

#include "Bk/BkAttachmentPoint.h"
#include "Bk/BkCableProperties.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkGearRatio.h"
#include "Bk/BkMassProperties.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkPrismatic.h"
#include "Bk/BkSpring.h"
#include "Bk/BkUniverse.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace Bk {

// --- construction

BkCable::BkCable()
    : mRegisteredAttachmentConstraintsCollisionRulesDirty(false), mAutoAngularDampingEnabled(false),
      mAutoAngularDampingTensionTreshold(0.0), mAutoAngularDampingTensionRatio(0.005),
      mAutoAngularDampingTensionAdded(0.0), mCollisionExtension(nullptr)
{
    _commonStart();
}

// Reached by every constructor, since the other two delegate to the default one. The extension and
// both end attachments therefore exist before any part does.
void BkCable::_commonStart()
{
    mCollisionExtension = new CollisionExtension(this);
    addExtension(mCollisionExtension);
    mPartAttachments.push_back(new CablePartAttachment(this, kFirstExtremity));
    mPartAttachments.push_back(new CablePartAttachment(this, kLastExtremity));
}

BkCable::BkCable(const char* name, const BkArray<BkVector3>& positions, BkReal linearDensity, size_t maxPart,
                 const BkVector3& perpendicularAxis)
    : BkCable()
{
    if (name)
        setName(name);
    setSelfCollide(false);
    const size_t n = positions.size();
    // Without a segment the distances count as 0, so that the properties stay finite.
    BkReal smallest = n < 2 ? 0.0 : DBL_MAX;
    BkReal largest = 0.0;
    BkReal sum = 0.0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const BkReal s = (positions[i + 1] - positions[i]).length();
        smallest = std::min(smallest, s);
        largest = std::max(largest, s);
        sum += s;
    }
    // Radius and length limits are derived from the given spacing. Segments of 1 and 3 give a
    // radius of 0.25, lengths between 0.5 and 6 and a total length of 4. The part limit is raised
    // to the number of positions if maxPart is lower, so all of them fit.
    mCableProperties = new BkCableProperties(linearDensity, BkCableProperties::kCableGeometryNone, smallest / 4,
                                             smallest / 2, 2 * largest, sum, n, std::max(maxPart, n), false, this);
    // setPartCount reads this count to tell whether there are old parts to recycle, so it has to
    // be zero before init runs.
    mPartCount = 0;
    BkArray<BkTransform> tms;
    getTransformListFromPositionList(tms, positions, perpendicularAxis);
    init(tms);
    mCableProperties->setLODTestFrameCount(INT_MAX, INT_MAX);
    mCableProperties->setLODSegmentLengthLimits(smallest / 2, 2 * largest);
    // The end parts are created inside init, so the attachment points can only be made after it.
    _addEndPoints();
}

BkCable::BkCable(const char* name, BkReal linearDensity, BkCableProperties::CableGeometryType cableGeomType,
                 BkReal cableRadius, BkReal minSegLen, BkReal maxSegLen, BkReal totalLength, size_t startPartCount,
                 const BkVector3& startpos, const BkVector3& cableDirection, size_t maxPart, bool addDistanceJoint,
                 const BkVector3& perpendicularAxis)
    : BkCable()
{
    if (name)
        setName(name);
    setSelfCollide(false);
    // The properties name the segment constraints after the cable, so the name comes first.
    mCableProperties = new BkCableProperties(linearDensity, cableGeomType, cableRadius, minSegLen, maxSegLen,
                                             totalLength, startPartCount, maxPart, addDistanceJoint, this);
    mPartCount = 0;
    BkTransform frame;
    setAsOrthonormalBase(frame, cableDirection, perpendicularAxis);
    frame.setTranslation(startpos);
    BkArray<BkTransform> tms;
    // The direction is used at its given length, so the spacing equals the reference segment
    // length only for a unit vector.
    const BkVector3 step = cableDirection * mCableProperties->getSegmentLengthRef();
    for (size_t i = 0; i < startPartCount; ++i) {
        tms.push_back(frame);
        frame.setTranslation(frame.t() + step);
    }
    init(tms);
    mCableProperties->setLODSegmentLengthLimits(minSegLen, maxSegLen);
    _addEndPoints();
}

BkCable* createDefaultCable()
{
    return new BkCable("", 1.0, BkCableProperties::kCableGeometryCapsule, 0.1, 1.0, 2.0, 10.0, 10, BkVector3(0, 0, -5),
                       BkVector3(0, 0, 1), 40, true, BkVector3(0, 1, 0));
}

void BkCable::_addEndPoints()
{
    const char* names[2] = {"Cable begin", "Cable end"};
    BkPart* ends[2] = {getFirstPart(), getLastPart()};
    for (int k = 0; k < 2; ++k) {
        BkAttachmentPoint* point = new BkAttachmentPoint(ends[k]);
        point->setName(names[k]);
        addAttachmentPoint(point);
    }
}

// Writes a rotation whose third row is the cable axis; the translation is left to the caller. With
// the axis (0, 0, 1) and the perpendicular axis (0, 1, 0), x becomes (1, 0, 0) and y (0, 1, 0),
// which is the identity.
void BkCable::setAsOrthonormalBase(BkTransform& tm, const BkVector3& cableAxis, const BkVector3& perpendicularAxis)
{
    if (std::fabs(perpendicularAxis.dot(cableAxis)) < 0.9966194698) {
        BkVector3 x = perpendicularAxis.cross(cableAxis);
        BkVector3 y = cableAxis.cross(x);
        BkVector3 z = cableAxis;
        for (BkVector3* v : {&x, &y, &z}) {
            // A vector of zero length stays as it is, which avoids a division by zero.
            const BkReal l2 = v->dot(*v);
            if (l2 > 0)
                *v = *v * (1.0 / std::sqrt(l2));
        }
        tm.setRotation(x, y, z);
        return;
    }
    // Here the cross product is not used to find x. Only the third row is replaced, and
    // makeOrthonormal rebuilds the frame around it from the rows tm already holds, so the caller
    // must pass in a usable rotation.
    tm(2, 0) = cableAxis[0];
    tm(2, 1) = cableAxis[1];
    tm(2, 2) = cableAxis[2];
    tm.makeOrthonormal(2);
}

// Gives one frame per position. Frame i points along the segment that ends at position i; frame 0
// has no such segment and takes the direction of the first one. With fewer than two positions tms
// is left untouched.
void BkCable::getTransformListFromPositionList(BkArray<BkTransform>& tms, const BkArray<BkVector3>& positions,
                                               const BkVector3& perpendicularAxis)
{
    const size_t n = positions.size();
    if (n < 2)
        return;
    tms.clear();
    tms.resize(n, BkTransform::kIdentity);
    setAsOrthonormalBase(tms[0], positions[1] - positions[0], perpendicularAxis);
    tms[0].setTranslation(positions[0]);
    for (size_t i = 1; i < n; ++i) {
        // Starting from the previous frame gives the fallback in setAsOrthonormalBase sensible
        // first and second rows.
        tms[i] = tms[i - 1];
        setAsOrthonormalBase(tms[i], positions[i] - positions[i - 1], perpendicularAxis);
        tms[i].setTranslation(positions[i]);
    }
}

// The subscriber learns of its cable even when there are no frames. Otherwise all frames go to
// reset as one single cable, which relies on BkTransform having the memory layout of BkReal44.
void BkCable::init(const BkArray<BkTransform>& tms)
{
    mCableProperties->getIntersectSubscriber()->setCable(this);
    if (tms.empty())
        return;
    const size_t count = tms.size();
    reset(reinterpret_cast<const BkReal44*>(&tms[0]), &count, 1);
}

BkCable::~BkCable()
{
    // The extension goes with the assembly; it must not reach back into a cable being destroyed.
    if (mCollisionExtension)
        mCollisionExtension->mCable = nullptr;
    // The cable owns its sub-cables, its properties and both end attachments, and deletes them
    // here.
    for (size_t k = 0; k < mSubCableList.size(); ++k)
        delete mSubCableList[k];
    mSubCableList.clear();
    delete mCableProperties;
    mCableProperties = nullptr;
    for (size_t k = 0; k < mPartAttachments.size(); ++k)
        delete mPartAttachments[k];
    mPartAttachments.clear();
}

// --- the collision extension

BkCable::CollisionExtension::~CollisionExtension()
{
    // Destroyed by the universe while the cable still is in it: the properties let go of it now.
    if (mCable && getUniverse())
        mCable->_connectUniverse(nullptr);
    // Clears the link from the other side too, so that the cable's destructor does not write into
    // an extension that is already gone.
    if (mCable && mCable->mCollisionExtension == this)
        mCable->mCollisionExtension = nullptr;
}

void BkCable::CollisionExtension::onUniverseChanged(BkUniverse* /*oldUniverse*/, BkUniverse* newUniverse)
{
    // The properties learn of a new universe along this path.
    if (mCable)
        mCable->_connectUniverse(newUniverse);
}

void BkCable::CollisionExtension::preCollision()
{
    BkUniverse* u = getUniverse();
    if (!u || !mCable)
        return;
    const BkCableBase& chain = *mCable;
    const size_t n = chain.getPartCount();
    // Neighbours overlap at their common joint, so they must not collide. The pairs are set again
    // on each call because splits and removals change who is next to whom.
    for (size_t i = 1; i < n; ++i)
        u->disablePairIntersect(chain.getPart(i - 1), chain.getPart(i));
    // A pair with a missing part is left alone.
    auto setPair = [u](BkPart* a, BkPart* b, bool on) {
        if (!a || !b)
            return;
        if (on)
            u->enablePairIntersect(a, b);
        else
            u->disablePairIntersect(a, b);
    };
    // An end that is attached to a part must not collide with it; an open end, with no constraint
    // type or nothing attached, may.
    const Attachment& first = mCable->getAttachment(kFirstExtremity);
    const Attachment& last = mCable->getAttachment(kLastExtremity);
    const bool firstOpen = first.getConstraintType() == Attachment::kAttachmentNone || first.isEmpty();
    const bool lastOpen = last.getConstraintType() == Attachment::kAttachmentNone || last.isEmpty();
    setPair(chain.getFirstPart(), first.getPart(), firstOpen);
    // A segment's geometry sits on its second part, and the first part's capsule is parked with
    // zero length. The second part is thus the one that reaches to the start of the cable and
    // needs the same setting.
    setPair(chain.getPart(1), first.getPart(), firstOpen);
    setPair(chain.getLastPart(), last.getPart(), lastOpen);
    for (BkConstraint* c : mCable->mRegisteredAttachmentConstraints)
        setPair(c->getPart(0), c->getPart(1), false);
}

// --- stepping

void BkCable::preStep()
{
    BkAssembly::preStep();
    if (getEffectiveRigidState())
        return;
    // With fewer than two parts the chain has nothing to step.
    if (mPartCount < 2)
        return;
    // An animated first part skips the joint length and the base step, but the gear and the
    // damping below are still handled.
    if (mFirstPart && mFirstPart->getControl() != BkPart::kControlAnimated) {
        if (mDistanceJoint && mDistanceJoint->isEnabled())
            mDistanceJoint->setNaturalLength(getRestLength() + mDistanceJointOffset);
        // The cable's friction updates reach the sub-cables too, with the cable's templates.
        BkCableBase::preStep();
    }
    // reset leaves the first constraint locked. With an enabled gear ratio the lock is lifted in
    // each step, so that this coordinate can move.
    if (mGearRatio && mGearRatio->isEnabled()) {
        mFirstConstraint->setControl(BkPrismatic::kLinearCoordinate, BkConstraint::kControlFree);
        mFirstConstraintLockVelocity = 0.0;
    }
    if (mAutoAngularDampingEnabled) {
        BkReal d = mAutoAngularDampingTensionAdded;
        // A chain of n parts has n - 1 segments, so mPartCount - 2 is the index of the last one.
        // The check for two parts above keeps this from wrapping.
        const BkReal T = getTension(mPartCount - 2);
        // Only tension above the threshold adds damping. With a threshold of 100, a ratio of 0.005
        // and an added value of 1, a tension of 300 gives 1 + 200 * 0.005 = 2.
        if (T > mAutoAngularDampingTensionTreshold)
            d += (T - mAutoAngularDampingTensionTreshold) * mAutoAngularDampingTensionRatio;
        mCableProperties->setVelocityDamping(mCableProperties->getLinearVelocityDamping(), d);
    }
}

void BkCable::postStep()
{
    BkAssembly::postStep();
    if (getEffectiveRigidState() || mPartCount < 2 || !mFirstPart ||
        mFirstPart->getControl() == BkPart::kControlAnimated)
        return;
    const int k = BkPrismatic::kLinearCoordinate;
    // The current length of the first segment: the lock position while the constraint is locked,
    // since that is the length being asked for, otherwise the measured coordinate.
    const BkReal p = mFirstConstraint->isLocked(k) ? mFirstConstraint->getLockPosition(k)
                                                   : mFirstConstraint->getCoordinateCurrentPosition(k);
    // Spooling in shortens the first segment. With a minimum of 0.5 and a length of 0.45, part 1
    // is removed if the chain has parts to spare. At the minimum part count the segment goes on
    // shrinking instead, until it is nearly zero and the warning is given.
    if (p < mCableProperties->getSegmentLengthMin() && mPartCount > mCableProperties->getMinPartCount())
        removePartAt(1);
    else if (p > 1e-7)
        BkCableBase::setSegmentLength(size_t(0), p);
    else
        BkWarning(0, "BkCable::postStep: the cable is being spooled in but it can not become shorter than it currently "
                     "is due to parametrization. Check your minimum segment length and part count.\n");
    BkCableBase::postStep();
    for (size_t s = 0; s < mSubCableList.size(); ++s)
        mSubCableList[s]->postStep();
    // Comes after the main chain and the sub-cables have stepped, so that parts they have given
    // back in this step are included.
    if (mCableProperties->getDisableTypeForLODMerge() == BkCollisionGeometry::kTemporaryDisabledLongTerm)
        mCableProperties->forceLongTermPark();
}

// --- rebuilding

namespace {

// Messages about too-short segments given by reset, in the whole process.
unsigned int sShortSegmentMessages = 0;

// Reads one matrix of the array in place as a transform, without a copy; the reference is valid
// only as long as the caller's array.
const BkTransform& transformAt(const BkReal44* tmArray, size_t i)
{
    return *reinterpret_cast<const BkTransform*>(&tmArray[i]);
}

// The number of parts of the first cableCount cables.
// A chain's first part: mass m with the inertia m r^2 on every axis.
void setSphericalInertia(BkPart* p, BkReal m, BkReal r)
{
    // For a mass of 2 and a radius of 0.5 each axis gets 2 * 0.25 = 0.5.
    const BkReal i = m * r * r;
    const double inertia[3][3] = {{i, 0, 0}, {0, i, 0}, {0, 0, i}};
    p->setMassAndInertia(m, inertia);
}

size_t countSum(const size_t* countList, size_t cableCount)
{
    size_t total = 0;
    for (size_t k = 0; k < cableCount; ++k)
        total += countList[k];
    return total;
}

} // namespace

// Measures the segment lengths from the frames and passes them on. No length is made for the gap
// between two cables: counts of 4 and 3 give 3 + 2 = 5 lengths.
void BkCable::reset(const BkReal44* tmArray, const size_t* countList, size_t cableCount)
{
    const size_t total = countList && tmArray ? countSum(countList, cableCount) : 0;
    BkArray<BkReal> lengths;
    size_t i = 0;
    for (size_t k = 0; k < cableCount && total > 0; ++k) {
        for (size_t j = 1; j < countList[k]; ++j)
            lengths.push_back((transformAt(tmArray, i + j).t() - transformAt(tmArray, i + j - 1).t()).length());
        i += countList[k];
    }
    // Without any length a null pointer is passed, as taking the address of element 0 needs a
    // non-empty array.
    reset(tmArray, lengths.empty() ? nullptr : &lengths[0], countList, cableCount);
}

// Rebuilds the whole cable in a fixed order: check the lengths, merge old pieces, build one chain
// of all parts, set each segment, then cut between the cables. tmArray holds the frames of all
// cables one after another, and lengths holds one entry per segment, with none for the gaps.
void BkCable::reset(const BkReal44* tmArray, const BkReal* lengths, const size_t* countList, size_t cableCount)
{
    if (!mCableProperties)
        return;
    const bool empty = !countList || cableCount == 0 || countList[0] == 0 || !tmArray;
    if (!empty && countList[0] != 1) {
        // Every length is checked before anything changes: a null one leaves the cable as it was.
        size_t cursor = 0;
        for (size_t k = 0; k < cableCount; ++k) {
            for (size_t j = 1; j < countList[k]; ++j, ++cursor) {
                if (!lengths || std::fabs(lengths[cursor]) <= BK_SMALL_REAL<double>::epsilon) {
                    BkAssertImplementation(__FILE__, __LINE__, false,
                                           "BkCable::reset: Impossible to have null segment length for cable %s\n",
                                           getName() ? getName() : "");
                    return;
                }
            }
        }
    }
    _mergeSubCables();
    // Nothing to lay out: the cable is switched off and its pooled parts are parked, while the
    // object stays usable for a later reset.
    if (empty) {
        disable();
        mCableProperties->forceLongTermPark();
        return;
    }
    if (countList[0] == 1)
        return;
    const size_t total = countSum(countList, cableCount);
    // Must come before setPartCount, which pulls its parts from the pools and sizes its lists by
    // their capacity.
    _reserveParts(total);
    setPartCount(total, tmArray);
    mFirstPart->resetDynamics();
    // The cable starts at rest, neither spooled in nor out, with its first segment locked.
    mFirstConstraintDesiredVelocity = 0.0;
    mFirstConstraintLockVelocity = 0.0;
    mFirstConstraint->setControl(BkPrismatic::kLinearCoordinate, BkConstraint::kControlLocked);
    _resetSegments(lengths, countList, cableCount);
    // The distance joint takes its length from the rest length of one unbroken chain, so it is
    // used only for a single cable.
    if (cableCount == 1 && mCableProperties->getAddDistanceJoint()) {
        enableDistanceJoint(true);
    } else {
        if (mDistanceJoint)
            enableDistanceJoint(false);
        // Cuts from the back, so that the chain being cut is cable 0 each time. Counts of 4, 3 and
        // 5 give 12 parts: the first cut at 7 splits off the five-part cable, the next at 4 the
        // three-part one. Each piece is inserted at the front of the list, so the cables end up in
        // the order of countList.
        size_t s = total;
        for (size_t k = cableCount; k-- > 1;) {
            s -= countList[k];
            breakCable(0, s);
        }
    }
    mCableProperties->forceLongTermPark();
    enableElongationDriver(mGearRatio && mCableProperties->getEnableElongationDriver());
    const BkCableProperties::CableGeometryType kind = mCableProperties->getCableGeometryType();
    if (kind == BkCableProperties::kCableGeometryCapsuleComposite) {
        updateCompositeGeometry();
        // No segment leads to the first part, so its geometry is switched off.
        if (!mFirstPart->getCollisionGeometries().empty())
            (*mFirstPart->getCollisionGeometries().begin())
                ->setTemporaryDisabledStatus(BkCollisionGeometry::kTemporaryDisabledShortTerm);
    } else if (kind == BkCableProperties::kCableGeometryCapsule && mCableProperties->getAdaptCapsuleToStretch()) {
        updateCapsuleGeometry();
    }
}

void BkCable::_reserveParts(size_t count)
{
    // With a capacity of 40 and a count of 55, room for 15 more is added. The comparison also
    // keeps the unsigned subtraction from wrapping.
    const size_t capacity = mCableProperties->getInternalPoolMaxSize();
    if (count > capacity)
        mCableProperties->addPoolReserve(static_cast<long>(count - capacity));
}

// Gathers the parts and constraints of the enabled sub-cables in the main lists. The result is not
// a working chain: 4 and 3 parts give 7 parts but only 5 constraints, so constraint i no longer
// has to join parts i and i + 1. setPartCount recycles both lists and wires the chain anew.
void BkCable::_mergeSubCables()
{
    for (size_t s = 0; s < mSubCableList.size(); ++s) {
        BkCableBase* sub = mSubCableList[s];
        if (sub->mEnabled) {
            if (BkConstraint* c0 = sub->getSegmentConstraint(0)) {
                c0->setCoordinateOffset(BkPrismatic::kLinearCoordinate, 0.0);
                c0->setLimitsActive(BkPrismatic::kLinearCoordinate, false);
            }
            for (size_t j = 0; j < sub->mConstraintList.size(); ++j)
                mConstraintList.push_back(sub->mConstraintList[j]);
            for (size_t i = 0; i < sub->mPartList.size(); ++i) {
                BkPart* p = sub->mPartList[i];
                // The part's owner has to be moved on, as it would otherwise point at the
                // sub-cable deleted below.
                if (BkCableProperties::CPData* data = BkCableProperties::getData(p))
                    data->owner = this;
                mPartList.push_back(p);
                ++mPartCount;
            }
            // The sub-cable is emptied before it is deleted, since its parts and constraints now
            // belong to the main chain.
            sub->mPartCount = 0;
            sub->mPartAwakeCount = 0;
            sub->mEnabled = false;
            sub->mPartList.clear();
            sub->mConstraintList.clear();
        }
        delete sub;
    }
    mSubCableList.clear();
}

// Expects mPartList and mConstraintList as setPartCount has just built them, still uncut. The
// first part of each cable takes no length. With counts of 4 and 3, constraint 3 bridges the gap
// and is passed over here; breakCable later returns it to the pool.
void BkCable::_resetSegments(const BkReal* lengths, const size_t* countList, size_t cableCount)
{
    size_t i = 0;
    size_t cursor = 0;
    for (size_t k = 0; k < cableCount; ++k) {
        if (countList[k] == 0)
            continue;
        mPartList[i]->resetDynamics();
        ++i;
        for (size_t j = 1; j < countList[k]; ++j, ++i) {
            BkPart* p = mPartList[i];
            BkConstraint* c = mConstraintList[i - 1];
            p->resetDynamics();
            const BkReal len = lengths[cursor++];
            // The attachment is scaled with the length, so that the joint lies at the far end of
            // the segment as seen from its second part.
            const BkVector3 at = mCableProperties->getAttachmentRel1() * len;
            c->setPartAttachmentPositionRel(1, at.v);
            BkCableBase::setSegmentLength(c, p, len);
            // The counter is shared by all cables. Thirty messages are given, and the thirtieth is
            // followed by the notice that no more will come.
            if (len < mCableProperties->getSegmentLengthMin() && sShortSegmentMessages <= 29) {
                BkInfo(0, "BkCable::reset: cable is reset with segment length smaller than the minimum segment length "
                          "allowed. Make sure self collision is false or use "
                          "BkCableProperties::setLODSegmentLengthLimits.\n");
                if (++sShortSegmentMessages == 30)
                    BkInfo(0, "Further messages about BkCable::reset will be suppressed.\n");
            }
        }
    }
}

// Builds one chain of count parts at the given frames, reusing the old end parts and first
// constraint and taking the rest from the pools. The count must be at least 2, because the first
// and last part are separate; reset turns away smaller ones.
void BkCable::setPartCount(size_t count, const BkReal44* tmArray)
{
    BkCableProperties& props = *mCableProperties;
    BkPart* first = mFirstPart;
    BkPart* last = nullptr;
    mEnabled = true;
    if (mPartCount > 0 && !mPartList.empty()) {
        last = mPartList[mPartList.size() - 1];
        for (size_t i = 0; i < mPartList.size(); ++i) {
            BkPart* p = mPartList[i];
            p->resetDynamics();
            // The end parts are kept because they carry names and flags of their own, and the
            // cable's attachment points were created on them.
            if (p != first && p != last) {
                disablePart(p, BkCollisionGeometry::kTemporaryDisabledShortTerm);
                props.pushPart(p);
            }
        }
    }
    // Starts at 1 because constraint 0 is the first constraint, which is kept in mFirstConstraint
    // and used again below.
    for (size_t j = 1; j < mConstraintList.size(); ++j) {
        mConstraintList[j]->resetDynamics();
        props.pushConstraint(mConstraintList[j]);
    }
    mConstraintList.clear();
    mPartCount = count;
    mPartList.clear();
    // Room for every part the pools can hold, so that splits while stepping do not allocate.
    mPartList.reserve(props.getInternalPoolMaxSize());
    mConstraintList.reserve(props.getInternalPoolMaxSize());
    if (!first) {
        first = props.pullPart(this);
        first->setName("cable_first_part");
        BkCableProperties::getData(first)->flag = BkCableProperties::PartFlagFirst;
    }
    if (!last) {
        last = props.pullPart(this);
        last->setName("cable_last_part");
        BkCableProperties::getData(last)->flag = BkCableProperties::PartFlagLast;
    }
    enablePart(first);
    enablePart(last);
    // Has to be set before the loop below, where getControl reads the control mode from the first
    // part.
    mFirstPart = first;
    // The first part has no segment to take its mass properties from, so it gets an inertia based
    // on its mass and the cable radius.
    setSphericalInertia(first, first->getMass(), props.getRadius());
    mPartList.push_back(first);
    first->setTransform(transformAt(tmArray, 0));
    BkPart* prev = first;
    for (size_t i = 1; i < count; ++i) {
        BkPart* cur = i == count - 1 ? last : props.pullPart(this);
        cur->setTransform(transformAt(tmArray, i));
        enablePart(cur);
        // Parts from the pool may have been left in another control mode; they take on that of the
        // first part.
        cur->setControl(getControl());
        mPartList.push_back(cur);
        BkConstraint* c = nullptr;
        if (i == 1) {
            if (!mFirstConstraint)
                mFirstConstraint = props.pullConstraint();
            c = mFirstConstraint;
        } else {
            c = props.pullConstraint();
        }
        mConstraintList.push_back(c);
        // A reused constraint may still refer to its former parts. Clearing the second one first
        // avoids joining the new first part to an old partner while it is rewired.
        c->setPart(1, nullptr);
        props.setConstraintFirstPart(c, prev, 1.0);
        props.setConstraintSecondPart(c, cur, 1.0);
        c->enable(true);
        const BkReal d = (cur->getPosition() - prev->getPosition()).length();
        // The limits follow the initial spacing: parts 2 apart may come as close as 1.5 and move
        // as far apart as 20.
        c->setLimitPositions(BkPrismatic::kLinearCoordinate, 0.75 * d, 10 * d);
        c->setLimitsActive(BkPrismatic::kLinearCoordinate, true);
        prev = cur;
    }
    BkConstraint* firstConstraint = mFirstConstraint;
    mFirstConstraint = nullptr;
    setupFirstConstraint(firstConstraint);
    if (props.getCableGeometryType() == BkCableProperties::kCableGeometryCapsule)
        _parkFirstCapsule(first);
    if (props.getCableGeometryType() == BkCableProperties::kCableGeometryCapsuleComposite)
        updateCompositeGeometry();
    else if (props.getCableGeometryType() == BkCableProperties::kCableGeometryCapsule &&
             props.getAdaptCapsuleToStretch())
        updateCapsuleGeometry();
    mTestLODUpCounter = 0;
    mTestLODDownCounter = 0;
    mReferencePart = first;
}

// A capsule spans the segment that leads to its part. The first part of a chain has none, so its
// capsule is set to zero length and switched off.
void BkCable::_parkFirstCapsule(BkPart* first)
{
    if (!first || first->getCollisionGeometries().empty())
        return;
    BkCollisionGeometry* cg = *first->getCollisionGeometries().begin();
    cg->setTransformRelative(BkTransform::kIdentity);
    cg->setTemporaryDisabledStatus(BkCollisionGeometry::kTemporaryDisabledShortTerm);
    if (BkGeometry* g = cg->getGeometry()) {
        // The type is checked before the cast, as the part may carry another kind of geometry.
        if (g->isOfClassType(BkCapsule::getStaticClassType()))
            static_cast<BkCapsule*>(g)->setLength(0.0);
    }
}

// --- breaking and part counts

bool BkCable::breakCable(size_t cableIndex, size_t partIndex)
{
    // An index equal to the size of the list is valid, since the main chain counts as cable 0.
    if (!getUniverse() || cableIndex > mSubCableList.size() || !mCableProperties)
        return false;
    BkCableBase* ch = getCable(cableIndex);
    const size_t n = ch->mPartCount;
    if (n < 2)
        return false;
    if (mDistanceJoint)
        mDistanceJoint->enable(false);
    // Each piece keeps at least two parts; computed without wrapping past n.
    if (partIndex < 2 || partIndex > n - 2)
        return false;
    BkCableBase* piece = new BkCableBase(*this);
    // Cable k is entry k - 1 of the list, so inserting at k makes the piece cable k + 1, right
    // behind the chain it was cut from. The list thus keeps the order along the cable.
    mSubCableList.insert(mSubCableList.begin() + cableIndex, piece);
    piece->mPartAwakeCount = 0;
    piece->mEnabled = true;
    for (size_t i = partIndex; i < n; ++i) {
        BkPart* p = ch->mPartList[i];
        if (BkCableProperties::CPData* data = BkCableProperties::getData(p))
            data->owner = piece;
        // Only dynamic parts are counted as awake, so only they move from one count to the other.
        if (p->getControl() == BkPart::kControlDynamic) {
            ++piece->mPartAwakeCount;
            --ch->mPartAwakeCount;
        }
        piece->mPartList.push_back(p);
    }
    ch->mPartList.resize(partIndex);
    // The constraint across the cut goes back to the pool. Cutting six parts at 2 frees constraint
    // 1, gives constraints 2 to 4 to the piece and leaves constraint 0, so each chain again has
    // one constraint fewer than parts. The indices are read before the list is shortened.
    mCableProperties->pushConstraint(ch->mConstraintList[partIndex - 1]);
    for (size_t j = partIndex; j + 1 < n; ++j)
        piece->mConstraintList.push_back(ch->mConstraintList[j]);
    ch->mConstraintList.resize(partIndex - 1);
    ch->mPartCount = partIndex;
    piece->mPartCount = n - partIndex;
    piece->mFirstConstraint = nullptr;
    piece->mFirstPart = piece->mPartList[0];
    // The part was the end of a segment until now. As the head of a chain it gets the mass of the
    // cable's first part instead.
    setSphericalInertia(piece->mFirstPart, mFirstPart ? mFirstPart->getMass() : piece->mFirstPart->getMass(),
                        mCableProperties->getRadius());
    const BkCableProperties::CableGeometryType kind = mCableProperties->getCableGeometryType();
    if (kind == BkCableProperties::kCableGeometryCapsule) {
        _parkFirstCapsule(ch->mFirstPart);
        _parkFirstCapsule(piece->mFirstPart);
    } else if (kind == BkCableProperties::kCableGeometryCapsuleComposite) {
        updateCompositeGeometry();
        for (BkPart* p : {ch->mFirstPart, piece->mFirstPart}) {
            if (p && !p->getCollisionGeometries().empty())
                (*p->getCollisionGeometries().begin())
                    ->setTemporaryDisabledStatus(BkCollisionGeometry::kTemporaryDisabledShortTerm);
        }
    }
    return true;
}

// Brings one chain to the wanted number of parts, one removal or insertion at a time. If a step
// fails, the chain keeps the count reached so far.
void BkCable::setCablePartCount(size_t cableIndex, size_t partCount)
{
    if (!mCableProperties || cableIndex >= getCableCount()) {
        BkWarning(0, "BkCable::setCablePartCount: cableIndex out of bounds.\n");
        return;
    }
    BkCableProperties& props = *mCableProperties;
    BkCableBase* chain = getCable(cableIndex);
    if (partCount < props.getMinPartCount()) {
        BkWarning(0, "BkCable::setCablePartCount: partCount was reset to the minimum part count.\n");
        partCount = props.getMinPartCount();
    }
    const size_t available = props.getParkedPartCount() + props.getPoolReserve();
    // The first test keeps the unsigned difference from wrapping when the chain shrinks. A chain
    // of 10 parts asked for 30 with 12 available ends at 22.
    if (partCount > chain->mPartCount && partCount - chain->mPartCount > available) {
        if (available == 0) {
            BkWarning(0, "BkCable::setCablePartCount: The cable part pool is empty. Resize not implemented.\n");
            return;
        }
        BkWarning(0, "BkCable::setCablePartCount: partCount was adapted to the part pool capacity.\n");
        partCount = chain->mPartCount + available;
    }
    if (partCount == chain->mPartCount)
        return;
    chain->mTestLODUpCounter = 0;
    chain->mTestLODDownCounter = 0;
    while (partCount < chain->mPartCount) {
        size_t best = 0;
        BkReal bestSum = std::numeric_limits<BkReal>::max();
        // Looks for the inner part whose two segments are shortest together, so that joining them
        // gives the shortest new segment. Lengths of 1, 2, 0.5 and 3 have the sums 3, 2.5 and 3.5,
        // so part 2 goes. The end parts are left out, which lets 0 stand for nothing found.
        for (size_t i = 1; i + 1 < chain->mPartCount; ++i) {
            const BkReal sum = props.getConstraintLength(chain->mConstraintList[i - 1]) +
                               props.getConstraintLength(chain->mConstraintList[i]);
            if (sum < bestSum) {
                bestSum = sum;
                best = i;
            }
        }
        if (best == 0 || !chain->removePartAt(best)) {
            BkWarning(0, "BkCable::setCablePartCount: error removing part.\n");
            return;
        }
    }
    while (partCount > chain->mPartCount) {
        size_t best = 0;
        BkReal bestLen = 0.0;
        // Splits the longest segment. Segment j lies between parts j and j + 1, so the new part
        // goes in at j + 1.
        for (size_t j = 0; j < chain->mConstraintList.size(); ++j) {
            const BkReal len = props.getConstraintLength(chain->mConstraintList[j]);
            if (len > bestLen) {
                bestLen = len;
                best = j;
            }
        }
        if (chain->mPartCount < 2 || !(bestLen > 0.0) || !chain->insertPartAt(best + 1)) {
            BkWarning(0, "BkCable::setCablePartCount: error inserting part.\n");
            return;
        }
    }
}

void BkCable::setCableGeometryType(BkCableProperties::CableGeometryType type, BkReal radius)
{
    if (!mCableProperties)
        return;
    BkCableProperties& props = *mCableProperties;
    // The old values are read before the properties change, as the decisions below compare against
    // them.
    const BkCableProperties::CableGeometryType oldKind = props.getCableGeometryType();
    const BkReal oldRadius = props.getRadius();
    if (oldKind == type && oldRadius == radius)
        return;
    const bool toCapsule = type == BkCableProperties::kCableGeometryCapsule && oldKind != type;
    const bool toComposite = type == BkCableProperties::kCableGeometryCapsuleComposite && oldKind != type;
    const bool refresh =
        getUniverse() && getSelfCollide() && type != BkCableProperties::kCableGeometryNone && type != oldKind;
    props.setCableGeometryType(type, radius);
    if (toCapsule) {
        forEachChain([](BkCableBase& chain) { SetAllCapsulesLength(&chain); });
        if (props.getAdaptCapsuleToStretch())
            updateCapsuleGeometry();
    } else if (toComposite) {
        updateCompositeGeometry();
    }
    // The mass properties depend on the radius, so they are computed again from each segment's own
    // length and put on its second part.
    if (props.getRadius() != oldRadius) {
        for (size_t j = 0; j < mConstraintList.size(); ++j) {
            BkConstraint* c = mConstraintList[j];
            BkPart* p = c->getPart(1);
            if (!p)
                continue;
            BkMassProperties mp;
            setSegmentMassProperties(mp, props.getRadius(), props.getConstraintLength(c), props.getLinearDensity());
            _setPartMassProperties(p, mp);
        }
    }
    if (refresh)
        mSelfCollideDirty = true;
}

// --- whole-cable accessors

BkReal BkCable::getMass() const
{
    BkReal mass = getCableMass();
    for (size_t k = 0; k < mSubCableList.size(); ++k)
        mass += mSubCableList[k]->getCableMass();
    return mass;
}

void BkCable::setCableMass(BkReal mass)
{
    const BkReal current = getMass();
    if (!mCableProperties || current == 0.0)
        return;
    // Mass is proportional to density, so the density is scaled: going from a mass of 5 to 8 turns
    // a density of 1 into 1.6. A current mass of zero is turned away above because of the
    // division.
    mCableProperties->setLinearDensity(mCableProperties->getLinearDensity() * mass / current);
}

void BkCable::printDebug()
{
    BkCableBase::printDebug();
    for (size_t k = 0; k < mSubCableList.size(); ++k) {
        if (mSubCableList[k]->isEnabled())
            mSubCableList[k]->BkCableBase::printDebug();
    }
    if (!mSubCableList.empty())
        BkInfo(0, "-----------------------------------\n");
}

void BkCable::freeze(bool b) { setControl(b ? BkPart::kControlStatic : BkPart::kControlDynamic); }

void BkCable::setControl(BkPart::EntityControlTypeEnum control)
{
    forEachChain([control](BkCableBase& chain) {
        for (size_t i = 0; i < chain.getPartCount(); ++i)
            chain.getPart(i)->setControl(control);
    });
}

// Reports the mode of the first part on behalf of the chain; a cable with fewer than two parts
// counts as dynamic.
BkPart::EntityControlTypeEnum BkCable::getControl() const
{
    return mPartCount >= 2 && mFirstPart ? mFirstPart->getControl() : BkPart::kControlDynamic;
}

void BkCable::_connectUniverse(BkUniverse* universe)
{
    if (mCableProperties)
        mCableProperties->setUniverse(universe);
}

void BkCable::updateCableRelax()
{
    // The base version is named explicitly, because a virtual call on the main chain would lead
    // back into this method.
    forEachChain([](BkCableBase& chain) { chain.BkCableBase::updateCableRelax(); });
}

// The host edits the cable's templates; the sub-cables made by breaking it follow them.
void BkCable::updateCableAngularFriction()
{
    forEachChain([this](BkCableBase& chain) { chain._propagateFriction(mFrictionAngular, false); });
}

void BkCable::updateCableLinearFriction()
{
    forEachChain([this](BkCableBase& chain) { chain._propagateFriction(mFrictionLinear, true); });
}

BkCableBase* BkCable::getCable(size_t cableIndex)
{
    // Past the sub-cables, the list reports its range error.
    return cableIndex == 0 ? this : mSubCableList[cableIndex - 1];
}

const BkCableBase* BkCable::getCable(size_t cableIndex) const
{
    return cableIndex == 0 ? this : mSubCableList[cableIndex - 1];
}

BkReal BkCable::getCurrentLargestSegmentLength(size_t cableIndex) const
{
    // An index past the last cable gives 0 rather than the range error of getCable.
    return cableIndex < getCableCount() ? getCable(cableIndex)->_getCurrentLargestSegmentLength() : 0.0;
}

// Searches the cables in order, and the returned index counts within the cable found. cableIndex
// is written only on success, so callers must check the bool first.
std::pair<bool, size_t> BkCable::getPartIndex(const BkPart* part, size_t& cableIndex) const
{
    for (size_t k = 0; k < getCableCount(); ++k) {
        const std::pair<bool, size_t> found = getCable(k)->BkCableBase::getPartIndex(part);
        if (found.first) {
            cableIndex = k;
            return found;
        }
    }
    return std::make_pair(false, size_t(0));
}

// Compares squared distances, which gives the same order without square roots. On a tie the
// earlier part wins, and a cable without parts gives null.
BkPart* BkCable::getClosestPart(const BkVector3& position) const
{
    BkPart* closest = nullptr;
    BkReal best = std::numeric_limits<BkReal>::max();
    for (size_t k = 0; k < getCableCount(); ++k) {
        const BkCableBase* chain = getCable(k);
        for (size_t i = 0; i < chain->getPartCount(); ++i) {
            const BkVector3 d = chain->getPart(i)->getPosition() - position;
            const BkReal d2 = d.dot(d);
            if (d2 < best) {
                best = d2;
                closest = chain->getPart(i);
            }
        }
    }
    return closest;
}

// --- automatic angular damping

void BkCable::setAutoAngularDampingEnabled(bool b)
{
    // Any change of the switch clears the angular damping, so that no value computed from tension
    // remains after switching off. When it is switched on, preStep sets a new value.
    if (b != mAutoAngularDampingEnabled && mCableProperties)
        mCableProperties->setVelocityDamping(mCableProperties->getLinearVelocityDamping(), 0.0);
    mAutoAngularDampingEnabled = b;
}

void BkCable::setAutoAngularDampingTensionTreshold(BkReal v)
{
    // Negative values are ignored and the old one stays, as with the other two settings. NaN fails
    // the comparison too.
    if (v >= 0)
        mAutoAngularDampingTensionTreshold = v;
}

void BkCable::setAutoAngularDampingTensionRatio(BkReal v)
{
    if (v >= 0)
        mAutoAngularDampingTensionRatio = v;
}

void BkCable::setAutoAngularDampingTensionAdded(BkReal v)
{
    if (v >= 0)
        mAutoAngularDampingTensionAdded = v;
}

} // namespace Bk
