// BkPart's geometries, mass properties, constraint list and contacts.
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkMassProperties.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkPartMergeData.h"
#include "Bk/BkUniverse.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QocComposite.h"

#include <cmath>

#include <float.h>

namespace Bk {

// --- geometries ----------------------------------------------------------------------------

bool BkPart::addCollisionGeometry(BkCollisionGeometry* g)
{
    if (!g)
        return false;
    if (g->isHole()) {
        BkWarning(0, "BkPart::addCollisionGeometry: hole collision geometries can only be added to a "
                     "BkCompositeCollisionGeometry.\n");
        return false;
    }
    // Inserting first makes a duplicate return false before its parent, part or universe is
    // touched.
    if (!mCollisionGeometries.insert(g).second)
        return false;
    if (BkCompositeCollisionGeometry* parent = g->getParent())
        parent->removeCollisionGeometry(g);
    // The other part clears the geometry's part pointer, recomputes its own mass and may take the
    // geometry out of the universe. That is why the universe is compared, and setPart called, only
    // after this.
    if (BkPart* other = g->getPart())
        other->removeCollisionGeometry(g);
    if (g->getUniverse() != mUniverse) {
        if (BkUniverse* old = g->getUniverse())
            old->removeCollisionGeometry(g);
        if (mUniverse)
            mUniverse->addCollisionGeometry(g);
    }
    g->setPart(this);
    g->setFastMoving(mFastMoving);
    g->setStatic(mInternalControl == kControlStatic);
    // Comes last, when the geometry is fully attached, and does nothing if all three mass locks
    // are set.
    _updateMass();
    return true;
}

// Returns null for a geometry that this part does not hold. The geometry is not deleted, so the
// caller has to keep or delete it. When the last one goes, _updateMass returns early and the part
// keeps its previous mass properties.
BkCollisionGeometry* BkPart::removeCollisionGeometry(BkCollisionGeometry* g)
{
    if (!g || !mCollisionGeometries.erase(g))
        return nullptr;
    g->setPart(nullptr);
    _updateMass();
    if (g->getUniverse() && g->getUniverse() == mUniverse)
        mUniverse->removeCollisionGeometry(g);
    return g;
}

bool BkPart::destroyCollisionGeometry(BkCollisionGeometry* g)
{
    // Null counts as done, while a geometry belonging elsewhere gives false and is not deleted.
    if (!g)
        return true;
    if (removeCollisionGeometry(g) != g)
        return false;
    delete g;
    return true;
}

void BkPart::destroyCollisionGeometries()
{
    // The locks keep the mass properties while the geometries go one by one.
    const bool massLocked = mMassLocked, comLocked = mCOMLocked, inertiaLocked = mInertiaLocked;
    mMassLocked = mCOMLocked = mInertiaLocked = true;
    // Iterates over a copy, so the loop stays valid even if a deleted geometry leaves the part's
    // own set.
    const CollisionGeometryContainer copy = mCollisionGeometries;
    for (BkCollisionGeometry* g : copy)
        delete g;
    mMassLocked = massLocked;
    mCOMLocked = comLocked;
    mInertiaLocked = inertiaLocked;
}

void BkPart::updateTransform()
{
    for (BkCollisionGeometry* g : mCollisionGeometries)
        g->updateAbsoluteTransform();
}

void BkPart::updateCollision()
{
    for (BkCollisionGeometry* g : mCollisionGeometries)
        g->updateSpaceProperties();
}

void BkPart::setFastMoving(bool fastMoving)
{
    // The value is stored as well as passed on, because addCollisionGeometry gives it to
    // geometries added later.
    mFastMoving = fastMoving;
    for (BkCollisionGeometry* g : mCollisionGeometries)
        g->setFastMoving(fastMoving);
}

void BkPart::dirtyCollisionGeometries()
{
    for (BkCollisionGeometry* g : mCollisionGeometries)
        g->setDirtyFlag();
}

// --- bounding volumes ----------------------------------------------------------------------

BkBoundingBox BkPart::getBoundingBox() const
{
    // Starts empty and grows by the geometries that are not temporarily disabled; if there are
    // none, the box stays invalid, which the overload below tests for.
    BkBoundingBox box;
    for (BkCollisionGeometry* g : mCollisionGeometries) {
        if (g->getTemporaryDisabledStatus() == BkCollisionGeometry::kNotTemporaryDisabled)
            box.expandBy(g->getBoundingBox());
    }
    return box;
}

bool BkPart::getBoundingBox(double* minCorner, double* maxCorner) const
{
    const BkBoundingBox box = getBoundingBox();
    if (box.isValid()) {
        box.mMin.get(minCorner);
        box.mMax.get(maxCorner);
        return true;
    }
    // Without a valid box both corners collapse to the part's position, so the output is filled
    // even when the result is false.
    getPosition(minCorner);
    getPosition(maxCorner);
    return false;
}

BkBoundingSphere BkPart::getBoundingSphere() const
{
    // The radius of -1 marks an empty sphere. A radius of 0 is a valid one, hence the test for >=
    // 0 in the overload below.
    BkBoundingSphere sphere(BkVector3(0, 0, 0), -1.0);
    for (BkCollisionGeometry* g : mCollisionGeometries) {
        if (g->getTemporaryDisabledStatus() == BkCollisionGeometry::kNotTemporaryDisabled)
            sphere.expandBy(g->getBoundingSphere());
    }
    return sphere;
}

bool BkPart::getBoundingSphere(double* center, double* radius) const
{
    const BkBoundingSphere sphere = getBoundingSphere();
    if (sphere.mRadius >= 0) {
        sphere.mCenter.get(center);
        *radius = sphere.mRadius;
        return true;
    }
    getPosition(center);
    *radius = 0;
    return false;
}

// --- mass from the geometries --------------------------------------------------------------

void BkPart::getGeometryMassProperties(double* mass, double inertiaTensor[3][3], double* COM, double* volume) const
{
    QoMatrix4 comFrame;
    QocGetMassPropertiesAndMassFromModelList(mCollisionGeometries, comFrame, inertiaTensor, volume, mass);
    // The translation of the frame is in row 3, so that row is the centre of mass.
    for (int i = 0; i < 3; ++i)
        COM[i] = comFrame[3][i];
}

void BkPart::_updateMass()
{
    // An empty set returns early, so removing the last geometry does not wipe the mass.
    if (mControlType != kControlDynamic || mCollisionGeometries.empty())
        return;
    if (mMassLocked && mCOMLocked && mInertiaLocked)
        return;
    QoMatrix4 comFrame;
    double inertia[3][3], volume = 0, mass = 0;
    QocGetMassPropertiesAndMassFromModelList(mCollisionGeometries, comFrame, inertia, &volume, &mass);
    // Nothing with volume (planes, geometries without a model), or a combined mass that is
    // not positive (densities of opposite signs), would give the body an impossible mass.
    if (volume == 0 || !(mass > 0))
        return;

    // From here to _postMassPropertiesChange there must be no early return: a merged part's share
    // has been taken out of the compound and has to be put back.
    _preMassPropertiesChange();
    // The tensor is used as one per unit mass, so it is multiplied by whichever mass the part ends
    // up with. With the mass locked at 10, the geometries supply just the shape of the inertia and
    // the factor is 10.
    if (!mInertiaLocked) {
        mMassProperties->setInertiaTensorLocal(inertia);
        if (!mMassLocked)
            mMassProperties->setMass(mass);
        mMassProperties->scaleInertiaTensor(mMassProperties->getMass());
        mMassProperties->makeValidInertiaTensor();
    } else if (!mMassLocked) {
        // A locked tensor keeps its shape but follows the mass: going from 2 to 6 multiplies it by
        // 3. An old mass of 0 has no ratio, so the tensor is then left alone.
        const double old = mMassProperties->getMass();
        if (old > 0)
            mMassProperties->scaleInertiaTensor(mass / old);
        mMassProperties->setMass(mass);
    }
    if (!mCOMLocked) {
        mMassProperties->setCOMTransformLocal(comFrame);
        _updateCollisionGeometryCOMOffset();
    }
    _postMassPropertiesChange();
}

// --- mass setters --------------------------------------------------------------------------

void BkPart::setMass(double mass)
{
    if (mControlType != kControlDynamic)
        return;
    // Written as a negation so that NaN is refused too; only positive infinity is left for the
    // next test.
    if (!(mass > 0.0)) {
        // A handler that returns sees the part unchanged.
        BkAssert(false, "BkPart::setMass: mass must be larger than 0.\n");
        return;
    }
    if (!std::isfinite(mass)) {
        BkWarning(0, "BkPart::setMass: value %g is not finite; it is refused.\n", mass);
        return;
    }
    // Setting the present mass changes no numbers but still locks it against later updates from
    // the geometries.
    if (mass == mMassProperties->getMass()) {
        mMassLocked = true;
        return;
    }
    double oldMass = mMassProperties->getMass();
    // With no old mass there is no ratio to scale by, so the tensor starts as identity for a mass
    // of 1. A new mass of 5 then gives 5 on the diagonal.
    if (oldMass == 0.0) {
        const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        mMassProperties->setInertiaTensorLocal(identity);
        oldMass = 1.0;
    }
    _preMassPropertiesChange();
    mMassProperties->scaleInertiaTensor(mass / oldMass);
    mMassProperties->setMass(mass);
    _postMassPropertiesChange();
    // Without the lock, the next geometry added or removed would replace this mass in _updateMass.
    mMassLocked = true;
}

namespace {

// Whether a tensor has finite entries, is symmetric and has positive leading minors, so that
// every axis has a positive moment.
bool positiveDefinite(const double I[3][3])
{
    // The largest entry sets the scale of the symmetry test: with a size of 100, mirrored entries
    // may differ by 1e-10.
    double size = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (!std::isfinite(I[i][j]))
                return false;
            size = std::fmax(size, std::fabs(I[i][j]));
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < i; ++j)
            if (std::fabs(I[i][j] - I[j][i]) > 1e-12 * size)
                return false;
    const double minor2 = I[0][0] * I[1][1] - I[0][1] * I[1][0];
    const double det = I[0][0] * (I[1][1] * I[2][2] - I[1][2] * I[2][1]) -
                       I[0][1] * (I[1][0] * I[2][2] - I[1][2] * I[2][0]) +
                       I[0][2] * (I[1][0] * I[2][1] - I[1][1] * I[2][0]);
    // All three leading minors must be positive. The diagonal (1, 1, -1) passes the first two but
    // has determinant -1 and is refused, and so is an all-zero tensor.
    return I[0][0] > 0 && minor2 > 0 && det > 0;
}

} // namespace

void BkPart::setMassAndInertia(double mass, const double inertiaTensor[3][3])
{
    if (mControlType != kControlDynamic)
        return;
    // Everything is checked before the first change, so a refused call leaves values, locks and
    // compound untouched. The centre of mass and its lock are not altered by this method at all.
    if (!(mass > 0) || !std::isfinite(mass) || !positiveDefinite(inertiaTensor)) {
        BkWarning(0,
                  "BkPart::setMassAndInertia: mass %g and inertia diagonal (%g, %g, %g) are not a finite mass "
                  "above 0 and a symmetric positive definite tensor; nothing changes.\n",
                  mass, inertiaTensor[0][0], inertiaTensor[1][1], inertiaTensor[2][2]);
        return;
    }
    _preMassPropertiesChange();
    mMassProperties->setMass(mass);
    mMassProperties->setInertiaTensorLocal(inertiaTensor);
    mMassLocked = mInertiaLocked = true;
    _postMassPropertiesChange();
}

void BkPart::setMassProperties(const BkMassProperties& massProperties)
{
    _preMassPropertiesChange();
    mMassProperties->copy(massProperties);
    // The copied values replace what the geometries gave, so all three locks are set to keep
    // _updateMass from overwriting them.
    mMassLocked = mCOMLocked = mInertiaLocked = true;
    _postMassPropertiesChange();
}

void BkPart::setMassFromPart(const BkPart* other)
{
    if (!other || mControlType != kControlDynamic || other->mControlType != kControlDynamic)
        return;
    _preMassPropertiesChange();
    mMassProperties->copy(*other->mMassProperties);
    // The locks are taken over with the values, so a part copied from an unlocked one goes on
    // following its own geometries.
    mMassLocked = other->mMassLocked;
    mCOMLocked = other->mCOMLocked;
    mInertiaLocked = other->mInertiaLocked;
    _postMassPropertiesChange();
}

void BkPart::addMassProperties(const BkMassProperties& mp, const BkTransform& relTM)
{
    _preMassPropertiesChange();
    mMassProperties->addMassProperties(mp, relTM);
    // The sum no longer matches the geometries alone; a recomputation would lose the added share,
    // hence the locks.
    mMassLocked = mCOMLocked = mInertiaLocked = true;
    _postMassPropertiesChange();
}

void BkPart::subtractMassProperties(const BkMassProperties& mp, const BkTransform& relTM)
{
    _preMassPropertiesChange();
    mMassProperties->subtractMassProperties(mp, relTM);
    // Locked for the same reason as in addMassProperties: the geometries know nothing of the share
    // taken away.
    mMassLocked = mCOMLocked = mInertiaLocked = true;
    _postMassPropertiesChange();
}

void BkPart::setMassPropertiesFromGeometry(BkCollisionGeometry* geometry)
{
    if (!geometry || mControlType != kControlDynamic)
        return;
    // Computed into a temporary, so a geometry that yields no mass properties leaves the part as
    // it was.
    BkMassProperties computed(this);
    if (!geometry->computeMassPropertiesFromDensity(&computed, nullptr))
        return;
    _preMassPropertiesChange();
    mMassProperties->setInertiaTensorLocal(computed.getInertiaTensorLocal());
    mMassProperties->setMass(computed.getMass());
    mMassProperties->setCOMTransformLocal(computed.getCOMTransformLocal().constCast());
    mMassLocked = mCOMLocked = mInertiaLocked = true;
    _postMassPropertiesChange();
}

void BkPart::setInertiaAndCOMFromGeometry(BkCollisionGeometry* geometry)
{
    if (!geometry || mControlType != kControlDynamic)
        return;
    double mass = 0, inertia[3][3], com[3];
    // The part keeps its mass and takes the geometry's shape of inertia: a geometry without
    // mass has no shape to give (the ratio would be infinite), and the part stays as it is.
    if (!geometry->computeMassPropertiesFromDensity(&mass, inertia, com, nullptr) || !(mass > 0))
        return;
    // The mass lock is left alone. If it is open, a later geometry change can still alter the
    // mass, and _updateMass then rescales the tensor set here.
    mCOMLocked = mInertiaLocked = true;
    _preMassPropertiesChange();
    mMassProperties->setInertiaTensorLocal(inertia);
    // The tensor belongs to the geometry's mass and is brought to the part's: a part of mass 4 and
    // a geometry of mass 2 give a factor of 2.
    mMassProperties->scaleInertiaTensor(mMassProperties->getMass() / mass);
    mMassProperties->setCOMPositionLocal(com);
    _postMassPropertiesChange();
}

void BkPart::resetMassPropertiesFromCollisionGeometry()
{
    if (mCollisionGeometries.empty())
        return;
    // The locks have to be open before _updateMass, which skips each locked property. They stay
    // open afterwards, so later geometry changes count again.
    mMassLocked = mCOMLocked = mInertiaLocked = false;
    _updateMass();
}

void BkPart::setCOMOffset(const double* offset) { setCOMOffset(offset[0], offset[1], offset[2]); }

void BkPart::setCOMOffset(double x, double y, double z)
{
    if (mControlType != kControlDynamic)
        return;
    // Locked so that a later geometry change does not move the centre of mass back.
    mCOMLocked = true;
    _preMassPropertiesChange();
    const double p[3] = {x, y, z};
    mMassProperties->setCOMPositionLocal(p);
    _postMassPropertiesChange();
}

void BkPart::setCOMPosition(const double* position)
{
    // Takes the position into the part's frame, which is what setCOMOffset expects. For an
    // unrotated part at (10, 0, 0), the position (11, 0, 0) becomes the offset (1, 0, 0).
    const BkVector3 local = getTransform().inverseTransform(BkVector3(position));
    setCOMOffset(local[0], local[1], local[2]);
}

void BkPart::setLockMass(bool lock)
{
    if (mMassLocked == lock)
        return;
    mMassLocked = lock;
    // Locking freezes the present value, while unlocking recomputes at once from the geometries.
    // The early return above keeps a repeated unlock from recomputing.
    if (!lock)
        _updateMass();
}

void BkPart::setLockCOM(bool lock)
{
    if (mCOMLocked == lock)
        return;
    mCOMLocked = lock;
    // Only properties whose locks are open are recomputed, so a locked mass and inertia survive
    // this.
    if (!lock)
        _updateMass();
}

void BkPart::setLockInertia(bool lock)
{
    if (mInertiaLocked == lock)
        return;
    mInertiaLocked = lock;
    // If the mass is still locked, the new tensor is scaled to that locked mass.
    if (!lock)
        _updateMass();
}

void BkPart::lockMassProperties() { mMassLocked = mCOMLocked = mInertiaLocked = true; }

// --- mass getters --------------------------------------------------------------------------

double BkPart::getMass() const { return mMassProperties ? mMassProperties->getMass() : 0.0; }

namespace {

void zero3x3(double m[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = 0;
}

} // namespace

void BkPart::getInertiaAbsolute(double inertia[3][3]) const
{
    // A part that is not dynamic reports zero inertia and its mass properties are not consulted.
    if (mControlType != kControlDynamic)
        return zero3x3(inertia);
    mMassProperties->getInertiaTensorAbsolute(inertia);
}

void BkPart::getInertiaLocal(double inertia[3][3]) const
{
    if (mControlType != kControlDynamic)
        return zero3x3(inertia);
    mMassProperties->getInertiaTensorLocal(inertia);
}

void BkPart::getOrthogonalInertia(double moments[3][3], double axes[4][4]) const
{
    if (mControlType != kControlDynamic)
        return zero3x3(moments);
    mMassProperties->getOrthogonalInertiaTensor(moments, axes);
}

void BkPart::getCOMOffset(double* offset) const
{
    if (mControlType != kControlDynamic) {
        offset[0] = offset[1] = offset[2] = 0.0;
        return;
    }
    mMassProperties->getCOMPositionLocal(offset);
}

void BkPart::getCOMPosition(double* position) const
{
    // The result here is the origin, not the part's position.
    if (mControlType != kControlDynamic) {
        position[0] = position[1] = position[2] = 0.0;
        return;
    }
    mMassProperties->getCOMPositionAbsolute(position);
}

// --- mass plumbing -------------------------------------------------------------------------

void BkPart::_preMassPropertiesChange()
{
    // A part with a node takes its own share out of the compound before it changes.
    if (mPartMergeData && mMassProperties->getMass() > 1e-7)
        mPartMergeData->subtractMassProperties(*mMassProperties, BkTransform(), false);
}

// Closes what _preMassPropertiesChange opened. A merged part puts its changed share back into the
// compound; a part without merge data writes straight to its own body.
void BkPart::_postMassPropertiesChange()
{
    if (mPartMergeData)
        mPartMergeData->addMassProperties(*mMassProperties, BkTransform(), true);
    else
        _applyMassProperties(*mMassProperties);
}

// Gives the compound's properties for a merged part and the part's own otherwise. The pointer
// refers to an object held by the part or its merge data, so the caller must not delete it.
const BkMassProperties* BkPart::getMergedMassProperties() const
{
    return mPartMergeData ? &mPartMergeData->getMergedMassProperties() : mMassProperties;
}

void BkPart::_applyMassProperties(const BkMassProperties& massProperties)
{
    QodBodySetMass(mQodBodyID, massProperties.getMass());
    QodBodySetInertiaTensor(mQodBodyID, massProperties.getInertiaTensorLocal());
    const BkTransform& frame = massProperties.getCOMTransformLocal();
    if (mUniverse) {
        // The body re-expresses the attachments of the constraints in its list; disabled
        // constraints are out of that list, so they are switched on for the moment.
        BkArray<BkConstraint*> switched;
        for (BkConstraint* c : mConstraintsArr) {
            // Only constraints found disabled are switched on and remembered, so the loop after
            // the transform call restores exactly those.
            if (c && !c->isEnabled()) {
                c->enable(true);
                switched.push_back(c);
            }
        }
        QodBodySetCenterOfMassRelativeTransform(mQodBodyID, frame.constCast());
        for (BkConstraint* c : switched)
            c->enable(false);
    } else if (isMergeRoot()) {
        // Outside a world the body lists no constraint: each attachment is moved here.
        for (BkConstraint* c : mConstraintsArr) {
            // Has to happen before comToBodyTM is overwritten below, because the old value is
            // needed to work out how far the frame moved.
            if (c)
                _adaptConstraintAttachmentPosition(c, frame);
        }
        // The body stores the inverse of the centre-of-mass frame: an unrotated offset of (1, 0,
        // 0) is stored as the translation (-1, 0, 0).
        BkTransform comToBody(frame);
        comToBody.invert();
        comToBody.get(mQodBodyID->comToBodyTM);
        mQodBodyID->useBodyOffset = 1;
        // Setting the body transform again derives the centre-of-mass transform.
        QoMatrix4 bodyTM;
        QodBodyGetTransform(mQodBodyID, bodyTM);
        QodBodySetTransform(mQodBodyID, bodyTM);
    }
    _updateCollisionGeometryCOMOffset();
}

void BkPart::_adaptConstraintAttachmentPosition(BkConstraint* constraint, const BkTransform& comRelTM)
{
    QodBaseConstraint* record = constraint ? constraint->getQoConstraint() : nullptr;
    if (!record)
        return;
    // M maps points of the new centre-of-mass frame to the old one.
    BkTransform comToBody(mQodBodyID->comToBodyTM);
    BkTransform M;
    M.compound(comRelTM, comToBody);
    // An unchanged frame needs no correction, and skipping it avoids adding rounding to the
    // attachments.
    if (M.isIdentity(1e-14))
        return;
    // Inverted, M takes old coordinates to new ones. If the centre moves from the body origin to
    // (1, 0, 0) without rotation, an attachment at (3, 0, 0) becomes (2, 0, 0) and stays at the
    // same point of the body.
    M.invert();
    for (int j = 0; j < record->bclH.n_bodies; ++j) {
        // There is no break after a match, since the same body may fill more than one slot and
        // each has its own attachment.
        if (record->head.body[j] != mQodBodyID)
            continue;
        QoReal p[3];
        QodConstraintBodyCOMGetPositionRel(record, j, p);
        const BkVector3 q = M.transform(BkVector3(p));
        QodConstraintBodyCOMSetPositionRel(record, j, q[0], q[1], q[2]);
    }
}

void BkPart::_updateCollisionGeometryCOMOffset()
{
    for (BkCollisionGeometry* g : mCollisionGeometries)
        g->updateMassPropertiesCollisionGeometry();
}

// --- constraints ---------------------------------------------------------------------------

BkConstraint* BkPart::getConstraint(int index) const
{
    // Only the empty list is answered with null; otherwise the caller must pass an index from 0 up
    // to the list's size minus 1.
    if (mConstraintsArr.empty())
        return nullptr;
    return mConstraintsArr[static_cast<size_t>(index)];
}

void BkPart::_addConstraint(BkConstraint* constraint)
{
    // A constraint that names this part in two slots is still listed once, which _removeConstraint
    // relies on.
    mConstraintsArr.addUnique(constraint);
    if (mInternalControl == kControlDynamic)
        wakeDynamics(true);
}

void BkPart::_removeConstraint(BkConstraint* constraint)
{
    // Counts the slots that still name this part, so the call must come before the slot is
    // cleared. With two slots the constraint stays listed at the first release and leaves at the
    // second, when the count is 1.
    int slots = 0;
    for (int i = 0; i < constraint->getMaxPartCount(); ++i)
        if (constraint->getPart(i) == this)
            ++slots;
    if (slots == 1)
        mConstraintsArr.eraseOnce(constraint);
    wakeDynamics(true);
}

// --- contacts ------------------------------------------------------------------------------

namespace {

bool holdsContact(const QoCListNode* node)
{
    // The body's list mixes contacts with other constraints, and a node may have no constraint, so
    // null is tested before the type is read.
    return node->constraint && QodConstraintGetTypeId(node->constraint) == QodcCONTACT;
}

// The first node from n on that holds a contact, or null.
QoCListNode* firstContactFrom(QoCListNode* n)
{
    while (n && !holdsContact(n))
        n = n->next;
    return n;
}

} // namespace

BkPart::DynamicsContactIterator BkPart::dynamicsContactBegin() const
{
    // Walks the list of the root body, so for a merged part these are the contacts of the whole
    // compound. Without a body the iterator starts at the end.
    QodBody* body = getRootQodBody();
    return DynamicsContactIterator(body ? firstContactFrom(body->constraintList) : nullptr);
}

BkDynamicsContact* BkPart::DynamicsContactIterator::operator*() const
{
    // A dynamics contact is a view of the contact record itself.
    return m_pContactNode ? reinterpret_cast<BkDynamicsContact*>(m_pContactNode->constraint) : nullptr;
}

BkPart::DynamicsContactIterator& BkPart::DynamicsContactIterator::operator++()
{
    // Advancing an iterator that is already at the end leaves it there.
    if (m_pContactNode)
        m_pContactNode = firstContactFrom(m_pContactNode->next);
    return *this;
}

int BkPart::getContactCount() const
{
    // Nothing is cached: each call walks the root body's list, so the cost grows with its length.
    int count = 0;
    for (DynamicsContactIterator it = dynamicsContactBegin(); it != dynamicsContactEnd(); ++it)
        ++count;
    return count;
}

BkDynamicsContact* BkPart::Contact::getContact() const
{
    // A handle stores just a part and an index and looks the contact up on each call. It therefore
    // shows whichever contact has that place now, and gives null when there are fewer contacts.
    unsigned int i = 0;
    for (DynamicsContactIterator it = mPart->dynamicsContactBegin(); it != mPart->dynamicsContactEnd(); ++it, ++i) {
        if (i == mIndex)
            return *it;
    }
    return nullptr;
}

BkPart::Contact* BkPart::getContact(unsigned int index)
{
    // Handles live in a list, so an address once handed out stays valid.
    while (mContacts.size() <= index)
        mContacts.push_back(Contact(this, static_cast<unsigned int>(mContacts.size())));
    // The list has grown to cover the index, so the result is never null: getContact(2) on an
    // empty list creates handles 0, 1 and 2. Whether a contact exists behind a handle shows only
    // in Contact::getContact.
    auto it = mContacts.begin();
    std::advance(it, index);
    return &*it;
}

} // namespace Bk
