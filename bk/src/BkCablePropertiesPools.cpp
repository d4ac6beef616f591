// The pools of a cable's prepared segment parts and constraints, their records, and the
// cable's contact subscription.

#include "Bk/BkCable.h"
#include "Bk/BkCableProperties.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkFluidInteractionForces.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkPrismatic.h"
#include "Bk/BkSphere.h"
#include "Bk/BkUniverse.h"
#include "Bk/BkUserData.h"
#include "Bk/BkUserDataContainer.h"

#include <cfloat>

namespace Bk {

namespace {

const char* const kPartDataKey = "CPData";
const char* const kConstraintDataKey = "CCData";
const char* const kIndexKey = "Index";

// Changes an array's size by n, never below 0; new records are fresh, removed ones come off the end.
template <typename Array> void resizeBy(Array& records, long n)
{
    // Worked out as a signed number, since an unsigned size would wrap: 2 records changed by -3
    // give -1, which becomes 0.
    const long size = static_cast<long>(records.size()) + n;
    records.resize(size > 0 ? static_cast<size_t>(size) : 0);
}

} // namespace

// The universe holds the address of mIntersectSub, a member of this object, so it is unsubscribed
// before the member goes. Spare capsules have no other owner and are deleted here.
BkCableProperties::~BkCableProperties()
{
    if (mUniverse)
        _unsubscribe();
    for (BkCollisionGeometry* spare : mCapsuleReserve)
        delete spare;
    mCapsuleReserve.clear();
}

// --- records

BkCableProperties::CPData* BkCableProperties::getData(const BkPart* p)
{
    // The user data holds the address of an element of mCustomPartData. The result is good only
    // until that array is resized or swapped, after which _repointRecords must have run.
    return p ? static_cast<CPData*>(p->userData().getValue(kPartDataKey).getPointerVoid()) : nullptr;
}

BkCableProperties::CCData* BkCableProperties::getData(const BkConstraint* c)
{
    // Works as for parts, with the address of an element of mCustomConstraintData.
    return c ? static_cast<CCData*>(c->userData().getValue(kConstraintDataKey).getPointerVoid()) : nullptr;
}

bool BkCableProperties::getPartSubdivideFlag(const BkPart* p) const
{
    // A part without a record counts as not marked, and the setter below ignores such a part.
    const CPData* data = getData(p);
    return data && data->subdivideFlag;
}

void BkCableProperties::setPartSubdivideFlag(BkPart* p, bool b)
{
    if (CPData* data = getData(p))
        data->subdivideFlag = b;
}

// A length of 0 means that the constraint has no record, or that no length has been stored in it
// yet.
BkReal BkCableProperties::getConstraintLength(const BkConstraint* c) const
{
    const CCData* data = getData(c);
    return data ? data->len : 0.0;
}

void BkCableProperties::setConstraintLength(BkConstraint* c, BkReal L)
{
    // Written as a negated test so that NaN is refused along with zero and negative lengths; all
    // of them would spoil the divisions below.
    if (!(L > 0)) {
        BkWarning(0, "BkCableProperties::setConstraintLength: should never get a negative length\n");
        return;
    }
    if (!c)
        return;
    // The stiffness and damping are set even on a constraint without a record; only the stored
    // length is skipped.
    if (CCData* data = getData(c))
        data->len = L;
    // The compliance of a segment grows with its length: the unit values are per unit length.
    c->setRelaxationStiffnessAndDamping(BkPrismatic::kConstraintA0, mUnitTorsionStiffness / L, mUnitTorsionDamping / L);
    // With L = 0.5 the unit values double, so two such segments in series bend like one segment of
    // length 1.
    c->setRelaxationStiffnessAndDamping(BkPrismatic::kConstraintA1, mUnitBendingStiffness1 / L,
                                        mUnitBendingDamping1 / L);
    c->setRelaxationStiffnessAndDamping(BkPrismatic::kConstraintA2, mUnitBendingStiffness2 / L,
                                        mUnitBendingDamping2 / L);
    c->setLockStiffnessAndDamping(BkPrismatic::kLinearCoordinate, mUnitElongationStiffness / L,
                                  mUnitElongationDamping / L);
}

// Gives a reference into the record array, or to the identity for a missing record or an index
// other than 0 and 1. Copy the transform if the pools may change size while it is in use.
const BkTransform& BkCableProperties::getConstraintRefKinTm(const BkConstraint* c, int i) const
{
    const CCData* data = getData(c);
    return data && (i == 0 || i == 1) ? data->refKinTm[i] : BkTransform::kIdentity;
}

void BkCableProperties::setConstraintRefKinTm(BkConstraint* c, const BkTransform& tm, int i)
{
    CCData* data = getData(c);
    // The address test skips copying a transform onto itself, which happens when a caller passes
    // back the reference from getConstraintRefKinTm.
    if (data && (i == 0 || i == 1) && &data->refKinTm[i] != &tm)
        data->refKinTm[i] = tm;
}

// On this side posScale alone scales the attachment point; the axes are passed unscaled.
void BkCableProperties::setConstraintFirstPart(BkConstraint* c, BkPart* p, BkReal posScale)
{
    const BkVector3 position(mAttachmentRel0[0] * posScale, mAttachmentRel0[1] * posScale,
                             mAttachmentRel0[2] * posScale);
    c->setPartAndAttachmentRel(0, p, position.v, mPrimaryAxisRel.v, mSecondaryAxisRel.v);
}

void BkCableProperties::setConstraintSecondPart(BkConstraint* c, BkPart* p, BkReal posScale)
{
    // Unlike the first part's, this attachment is stored relative to the segment length. With a
    // reference length of 0.5 and posScale 3, a component of -1 becomes -1.5.
    const BkReal scale = mSegmentLengthRef * posScale;
    const BkVector3 position(mAttachmentRel1[0] * scale, mAttachmentRel1[1] * scale, mAttachmentRel1[2] * scale);
    c->setPartAndAttachmentRel(1, p, position.v, mPrimaryAxisRel.v, mSecondaryAxisRel.v);
}

// Writes the present address of each record into the user data of its part or constraint. It must
// run after every change that can move the arrays, or getData would return addresses of old
// storage.
void BkCableProperties::_repointRecords()
{
    // The last mPoolReserve records are reserve and have no part yet, so they are left out.
    // mPoolReserve must therefore match the array before this is called.
    const size_t parts = mCustomPartData.size() - mPoolReserve;
    for (size_t i = 0; i < parts; ++i) {
        if (BkPart* p = mCustomPartData[i].part)
            p->userData().setData(BkUserData(kPartDataKey, static_cast<void*>(&mCustomPartData[i])));
    }
    // The constraint array can be shorter than the part array, as N parts need N - 1 constraints,
    // so the difference is kept from going below 0.
    const size_t constraints =
        mCustomConstraintData.size() > mPoolReserve ? mCustomConstraintData.size() - mPoolReserve : 0;
    for (size_t i = 0; i < constraints; ++i) {
        if (BkConstraint* c = mCustomConstraintData[i].constraint)
            c->userData().setData(BkUserData(kConstraintDataKey, static_cast<void*>(&mCustomConstraintData[i])));
    }
}

// --- assembly positions

BkPart* BkCableProperties::getPartFromAssembly(size_t n) const
{
    // n is a position in the assembly, which need not match the index of the part's record.
    const BkAssembly::PartContainer* parts = _assemblyParts();
    return parts && n < parts->size() ? *(parts->begin() + static_cast<long>(n)) : nullptr;
}

BkConstraint* BkCableProperties::getConstraintFromAssembly(int n) const
{
    if (!mMainCable || n < 0 || static_cast<size_t>(n) >= mMainCable->getConstraints().size())
        return nullptr;
    return *(mMainCable->getConstraints().begin() + n);
}

// --- creation

BkPart* BkCableProperties::createPart(BkReal partMass, size_t i)
{
    // The record has to exist already: i must lie inside the array, which addPoolReserve makes
    // longer.
    if (!mMainCable || !mCustomPartData.isValidIndex(i))
        return nullptr;
    BkPart* p = new BkPart(partMass);
    p->lockMassProperties();
    p->setSphericalInertiaEnabled(mSphericalInertiaEnabled);
    p->setCombinedName("cable", "part", i);
    p->userData().setData(BkUserData(kIndexKey, static_cast<int>(i)));
    // A pooled part stays static until the cable uses it.
    p->setControl(BkPart::kControlStatic);
    CPData& record = mCustomPartData[i];
    // Part and record are linked both ways before pushPart, which finds the record through the
    // user data in order to clear its owner.
    p->userData().setData(BkUserData(kPartDataKey, static_cast<void*>(&record)));
    record.part = p;
    record.subdivideFlag = false;
    mMainCable->addPart(p);
    pushPart(p);

    // Null for a cable without geometries; the part is then pooled bare.
    if (BkCollisionGeometry* cg = _newPartGeometry(i)) {
        // Geometries made later carry the cable's id too, so contact handling knows them.
        cg->setCollisionGeometryID(mInternalId);
        p->addCollisionGeometry(cg);
    }
    return p;
}

// The geometry of a new segment part of record i by the kind; the cable gives capsules their
// length and composites their children when it uses the part.
BkCollisionGeometry* BkCableProperties::_newPartGeometry(size_t i) const
{
    BkCollisionGeometry* cg = nullptr;
    switch (mCableGeomType) {
    case kCableGeometryCapsule:
        // The length 1.0 is provisional. The radius is final, as every segment shares it.
        cg = new BkCollisionGeometry(new BkCapsule(mRadius, 1.0), mMaterial.get());
        if (mFluidInteractionEnabled)
            _applySegmentFluid(cg);
        break;
    case kCableGeometryCapsuleComposite:
        // Left without children, unlike the composites of _createGeometries, which get one capsule
        // at once.
        cg = new BkCompositeCollisionGeometry();
        cg->setRequestID(mCompositeRequestID, true);
        cg->setMaterial(mMaterial.get());
        if (mFluidInteractionEnabled)
            cg->setDefaultFluidInteractionForceFn();
        break;
    case kCableGeometrySphere: {
        // Sphere segments share one shape: record 0's, unless this is the first sphere made.
        const BkPart* source = i > 0 ? _recordPart0() : nullptr;
        BkGeometry* sphere = nullptr;
        if (source && !source->getCollisionGeometries().empty())
            sphere = (*source->getCollisionGeometries().begin())->getGeometry();
        cg = new BkCollisionGeometry(sphere ? sphere : new BkSphere(mRadius), mMaterial.get());
        if (mFluidInteractionEnabled) {
            cg->setDefaultFluidInteractionForceFn();
            const BkReal center[3] = {0, 0, 0};
            const BkReal drag[3] = {mDragCoeff, 0, 0};
            cg->setFluidInteractionData(center, drag, mBuoyancyForceScale, 0);
        }
        break;
    }
    default: break;
    }
    return cg;
}

BkPrismatic* BkCableProperties::createConstraint(size_t i)
{
    if (!mMainCable || !mCustomConstraintData.isValidIndex(i))
        return nullptr;
    BkPrismatic* c = new BkPrismatic();
    c->setCombinedName(mMainCable->getName(), "constraint", i);
    c->setControl(BkPrismatic::kLinearCoordinate, BkConstraint::kControlLocked);
    c->setLockParameters(BkPrismatic::kLinearCoordinate, mSegmentLengthRef, DBL_MAX, DBL_MAX, 0, 0);
    // Stays disabled until the cable uses it; _keepRecordsInUse counts enabled constraints as the
    // ones in use.
    c->enable(false);
    CCData& record = mCustomConstraintData[i];
    // The record is linked here, but its length and the stiffness that follows from it come from
    // setConstraintLength.
    c->userData().setData(BkUserData(kConstraintDataKey, static_cast<void*>(&record)));
    record.constraint = c;
    c->enableRelaxation(BkPrismatic::kConstraintA0, true);
    c->enableRelaxation(BkPrismatic::kConstraintA1, true);
    c->enableRelaxation(BkPrismatic::kConstraintA2, true);
    mMainCable->addConstraint(c);
    pushConstraint(c);
    return c;
}

// Turns one reserve record into a parked part and, except for the very first, a parked constraint.
// With 3 parts and a reserve of 2 it fills part record 3 and constraint record 2, leaving 4 parts
// and a reserve of 1.
void BkCableProperties::createNewSegment()
{
    // A pull must always yield a segment, so an empty reserve grows first.
    if (mPoolReserve == 0)
        addPoolReserve(1);
    createPart(1.0, mPoolMaxSize);
    // The first part of an empty pool starts a chain and needs no constraint.
    if (mPoolMaxSize > 0)
        createConstraint(mPoolMaxSize - 1);
    // Both counters move together, so that mPoolMaxSize keeps naming the first unused part record.
    ++mPoolMaxSize;
    --mPoolReserve;
}

void BkCableProperties::initPartsAndConstraints()
{
    // The density is per unit of length: 2 with a reference length of 0.5 gives a mass of 1.
    const BkReal partMass = mCableDensity * mSegmentLengthRef;
    BkTransform faraway;
    // Unused parts wait far from the scene, where they meet nothing.
    faraway.setTranslation(1e10, 1e10, 1e10);
    for (size_t i = 0; i < mPoolMaxSize; ++i) {
        if (BkPart* p = createPart(partMass, i))
            p->setTransform(faraway);
    }
    mFirstConstraintUpperLimitOffset = 10 * mSegmentLengthMin;
    if (mPoolMaxSize <= 1)
        return;
    // One constraint fewer than parts: 4 parts get constraints 0 to 2.
    for (size_t i = 0; i + 1 < mPoolMaxSize; ++i) {
        if (BkConstraint* c = createConstraint(i))
            setConstraintLength(c, mSegmentLengthRef);
    }
}

// --- pools

void BkCableProperties::pushPart(BkPart* p)
{
    // A null owner marks the part as parked. _keepRecordsInUse relies on this to tell which
    // records it may drop.
    if (CPData* data = getData(p))
        data->owner = nullptr;
    mPartPoolList.push_back(p);
}

// Takes the part parked last, or makes a new one when the pool is empty. The part leaves with its
// owner recorded, and the caller has to change its static control and long-term disabled geometry
// as needed.
BkPart* BkCableProperties::pullPart(BkCableBase* owner)
{
    if (mPartPoolList.empty())
        createNewSegment();
    if (mPartPoolList.empty())
        return nullptr;
    BkPart* p = mPartPoolList.back();
    mPartPoolList.pop_back();
    if (CPData* data = getData(p))
        data->owner = owner;
    // mLastLongTermCache counts the parts at the bottom of the list that are already parked for
    // the long term. With 10 such parts, pulling 3 lowers it to 7, so that parts pushed back later
    // at 7 to 9 are treated again.
    if (mPartPoolList.size() < mLastLongTermCache)
        mLastLongTermCache = mPartPoolList.size();
    return p;
}

void BkCableProperties::pushConstraint(BkConstraint* c)
{
    mConstraintPoolList.push_back(c);
    c->enable(false);
}

// The constraint is handed out still disabled. In a pool without any part the new segment brings
// no constraint, and the result is null.
BkConstraint* BkCableProperties::pullConstraint()
{
    if (mConstraintPoolList.empty())
        createNewSegment();
    if (mConstraintPoolList.empty())
        return nullptr;
    BkConstraint* c = mConstraintPoolList.back();
    mConstraintPoolList.pop_back();
    return c;
}

void BkCableProperties::forceLongTermPark()
{
    if (mCableGeomType == kCableGeometryNone)
        return;
    // Starts at the mark, so parts that were parked by an earlier call are not visited again.
    for (size_t k = mLastLongTermCache; k < mPartPoolList.size(); ++k) {
        _forEachGeometry(mPartPoolList[k], [](BkCollisionGeometry* g) {
            g->setTemporaryDisabledStatus(BkCollisionGeometry::kTemporaryDisabledLongTerm);
        });
    }
    mLastLongTermCache = mPartPoolList.size();
}

// Grows or shrinks the spare records at the end of both arrays. Records in use come before them
// and are not touched.
void BkCableProperties::addPoolReserve(long reserveSize)
{
    if (reserveSize == 0)
        return;
    const long reserve = static_cast<long>(mPoolReserve);
    if (reserve + reserveSize < 0) {
        // A reserve of 2 changed by -5 is cut to -2, so the records of existing parts stay.
        reserveSize = -reserve;
        mPoolReserve = 0;
    } else {
        mPoolReserve = static_cast<size_t>(reserve + reserveSize);
    }
    resizeBy(mCustomPartData, reserveSize);
    resizeBy(mCustomConstraintData, reserveSize);
    // Resizing may move the arrays, so the stored record addresses are renewed.
    _repointRecords();
}

void BkCableProperties::setPoolReserve(size_t reserveSize)
{
    // Turns the wanted total into a difference; both values are made signed first, as the result
    // may be negative.
    addPoolReserve(static_cast<long>(reserveSize) - static_cast<long>(mPoolReserve));
}

// Sets how many segments are available beyond those in use, counting parked parts and reserve
// records together. With 4 parked, a size of 6 gives a reserve of 2, while a size of 3 destroys
// the 4 and leaves 3 empty records for createNewSegment to fill on demand.
void BkCableProperties::setPoolSize(size_t newPoolSize)
{
    const size_t parked = mPartPoolList.size();
    if (newPoolSize > parked) {
        setPoolReserve(newPoolSize - parked);
        return;
    }
    ConstraintPool doomed;
    // Comes before the destruction, because it sorts the constraints by reading their state and
    // records.
    _keepRecordsInUse(doomed);
    for (BkPart* p : mPartPoolList)
        mMainCable->destroyPart(p);
    mPartPoolList.clear();
    for (BkConstraint* c : doomed)
        mMainCable->destroyConstraint(c);
    // The array now holds just the parts in use, so its size is the new number of parts. It is
    // taken before setPoolReserve adds records.
    mPoolMaxSize = mCustomPartData.size();
    mPoolReserve = 0;
    setPoolReserve(newPoolSize);
    mLastLongTermCache = 0;
    forceLongTermPark();
}

// Keeps the records of the parts in use and of enough constraints for them: k chains of N parts
// use N - k constraints, and k - 1 parked ones stay (with their records) so that N - 1 remain for
// the parts. The parked constraints that are not kept are handed back in doomed.
void BkCableProperties::_keepRecordsInUse(ConstraintPool& doomed)
{
    PartDataArray parts;
    for (size_t i = 0; i < mPoolMaxSize && i < mCustomPartData.size(); ++i) {
        // An owner is what separates a part in use from a parked one.
        if (mCustomPartData[i].owner)
            parts.push_back(mCustomPartData[i]);
    }
    size_t inUse = 0;
    _forEachSegmentConstraint([&inUse](BkConstraint* c) { inUse += c->isEnabled() ? 1 : 0; });
    const size_t wanted = parts.empty() ? 0 : parts.size() - 1;
    // For chains of 3 and 2 parts, 5 parts want 4 constraints and 3 are enabled, so 1 parked
    // constraint is kept. The test keeps the unsigned difference from wrapping.
    const size_t keepParked = wanted > inUse ? wanted - inUse : 0;
    ConstraintPool kept;
    for (BkConstraint* c : mConstraintPoolList)
        (kept.size() < keepParked ? kept : doomed).push_back(c);

    ConstraintDataArray constraints;
    _forEachSegmentConstraint([&](BkConstraint* c) {
        bool parkedAndKept = false;
        for (BkConstraint* k : kept)
            parkedAndKept = parkedAndKept || k == c;
        if (c->isEnabled() || parkedAndKept)
            constraints.push_back(*getData(c));
    });
    // From here on the doomed constraints and the parked parts point at records that are about to
    // go, so they must be destroyed without another look at their records.
    mConstraintPoolList.swap(kept);
    mCustomPartData.swap(parts);
    mCustomConstraintData.swap(constraints);
    mPoolReserve = 0;
    _repointRecords();
}

// --- universe and contact subscription

// The cable handles the first and active events of part-with-part pairs.
static const BkUniverse::eIntersectEventType kCableEvents[] = {BkUniverse::kEventFirst, BkUniverse::kEventActive};

// Without a universe this does nothing, so the culling settings can be made early; setUniverse
// subscribes later.
void BkCableProperties::_subscribe()
{
    if (!mUniverse)
        return;
    for (BkUniverse::eIntersectEventType type : kCableEvents)
        mUniverse->addIntersectSubscriber(BkUniverse::kResponsePart, BkUniverse::kResponsePart, type, &mIntersectSub,
                                          0);
}

// Must mirror _subscribe in its events and responses. It does not test mUniverse, so its callers
// do.
void BkCableProperties::_unsubscribe()
{
    for (BkUniverse::eIntersectEventType type : kCableEvents)
        mUniverse->removeIntersectSubscriber(BkUniverse::kResponsePart, BkUniverse::kResponsePart, type,
                                             &mIntersectSub);
}

void BkCableProperties::setUniverse(BkUniverse* u)
{
    if (u == mUniverse)
        return;
    // Has to happen while mUniverse still names the old universe.
    if (mUniverse)
        _unsubscribe();
    mUniverse = u;
    if (!mIntersectSub.getCollisionGeometries().empty())
        setContactCullingIndex(-100);
    // The culling index is set again not for its value alone: setContactCullingIndex also
    // subscribes to the new universe.
    if (mCableGeomType == kCableGeometryCapsule)
        setContactCullingIndex(1);
    else if (mIntersectSub.getContactCulling())
        setContactCullingIndex(mIntersectSub.getContactCullingIndex());
    if (!u)
        return;
    BkPart* first = _firstPart();
    _forEachSegmentPart([first](BkPart* p) {
        // Bodies that may have come to rest must react to their new surroundings; the first part
        // and those not under dynamic control are left alone.
        if (p != first && p->getEffectiveControl() == BkPart::kControlDynamic)
            p->wakeDynamics(true);
    });
}

// Choosing an index also switches culling on and subscribes to the current universe, if there is
// one.
void BkCableProperties::setContactCullingIndex(int index)
{
    mIntersectSub.setContactCulling(1);
    mIntersectSub.setContactCullingIndex(index);
    _subscribe();
}

void BkCableProperties::setContactCullingMaxPenetration(BkReal maxPenetration)
{
    mIntersectSub.setMaxPenetrationForCulling(maxPenetration);
}

void BkCableProperties::setForceSubdivisionOnContact(bool b) { mIntersectSub.setForceSubdivision(b); }

bool BkCableProperties::getForceSubdivisionOnContact() const { return mIntersectSub.getForceSubdivision(); }

void BkCableProperties::setCullingLength(BkReal length) { mIntersectSub.setLength(length); }

void BkCableProperties::addCollisionGeometryToBeCulledWithinLength(BkCollisionGeometry* cg)
{
    mIntersectSub._addCollisionGeometry(cg);
    // The listed geometries matter only when contact events arrive, so the first entry needs a
    // subscription.
    if (!mIntersectSub.getCollisionGeometries().empty())
        _subscribe();
}

void BkCableProperties::removeCollisionGeometryToBeCulledWithinLength(BkCollisionGeometry* cg)
{
    mIntersectSub._removeCollisionGeometry(cg);
}

} // namespace Bk
