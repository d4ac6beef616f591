/*
 * Ties a shape, a material and a transform to a collision model and keeps that model in step with
 * the part, universe or composite that holds the geometry. Setters store a value and then run the
 * update methods, which carry it into the model's velocity pointers, reference frame, space
 * membership and mass data. The model is made by setGeometry and may be null, so code that uses it
 * has to test for that. It borrows pointers to matrices and velocities held here, in the part's
 * body or in the parent's model, so a change of owner must refresh them.
 */
#include "Bk/BkCollisionGeometry.h"

#include "Bk/BkBox.h"
#include "Bk/BkBridge.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkConvexMesh.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkFluidInteractionForces.h"
#include "Bk/BkFluidInteractionUniverseUpdate.h"
#include "Bk/BkFrame.h"
#include "Bk/BkMassProperties.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkSphere.h"
#include "Bk/BkTriangleMeshBVTree.h"
#include "Bk/BkTriangleMeshUVGrid.h"
#include "Bk/BkUniverse.h"
#include "QodBody.h"
#include "QocModel.h"
#include "QocSpace.h"

#include <math.h>

namespace Bk {

// Read when a shape is taken and again when it is released, so additions and removals of owners
// match only while the value stays the same in between.
bool BkCollisionGeometry::sAutomaticGeometryOwnerListMaintenance = false;

namespace {

// The relative transform of a model that reads its part body's transform inside a parent.
QoMatrix4 sIdentityTM = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// Relies on BkTransform having the memory layout of four rows of four QoReal values.
BkTransform& asTransform(QoReal (*m)[4]) { return *reinterpret_cast<BkTransform*>(m); }

// The identity test of the reference frame: a relative transform this close to the identity
// lets the model read the body's transform directly.
const BkReal kIdentityEpsilon = 1e-14;

} // namespace

// --- construction --------------------------------------------------------------------------

void BkCollisionGeometry::init()
{
    // These values must be in place before a setter runs: setGeometry compares with mGeometry and
    // tests the universe, the part and the parent before it stores anything.
    mDirtyFlag = false;
    mGeometry = nullptr;
    mUniverse = nullptr;
    mPart = nullptr;
    mCollisionEnabled = true;
    mMassEnabled = true;
    mFluidInteractionEnabled = false;
    mStatic = false;
    mFastMoving = false;
    mTemporarilyDisabledFlag = kNotTemporaryDisabled;
    mQocModelID = nullptr;
    mFluidInteractionForceFn = nullptr;
    mFluidInteractionData = nullptr;
    mParentComposite = nullptr;
    // Counted once for each geometry, whichever constructor is used; the destructor gives the
    // count back.
    BkCollisionDetection_INCREF();
}

BkCollisionGeometry::BkCollisionGeometry() { init(); }

BkCollisionGeometry::BkCollisionGeometry(BkGeometry* geometry)
{
    init();
    setGeometry(geometry);
}

BkCollisionGeometry::BkCollisionGeometry(BkGeometry* geometry, BkMaterial* material)
{
    init();
    setGeometry(geometry);
    setMaterial(material);
}

BkCollisionGeometry::BkCollisionGeometry(BkGeometry* geometry, BkMaterial* material, const BkTransform& transform)
{
    init();
    setGeometry(geometry);
    setMaterial(material);
    setTransformRelative(transform);
}

void BkCollisionGeometry::detachFromOwners()
{
    // Disabling first takes the model out of the space while mUniverse still points to the
    // universe that holds it.
    setCollisionEnabled(false);
    if (BkCompositeCollisionGeometry* parent = getParent())
        parent->removeCollisionGeometry(this);
    if (mPart)
        mPart->removeCollisionGeometry(this);
    if (mUniverse)
        mUniverse->removeCollisionGeometry(this);
}

BkCollisionGeometry::~BkCollisionGeometry()
{
    // The owners let go while the model and the shape still exist, since their removal code
    // receives this object.
    detachFromOwners();
    // Destroys the model and releases the shape. If mGeometry is already null the call returns at
    // once, and there is no model left either, because a model is made only along with a shape.
    BkCollisionGeometry::setGeometry(nullptr);
    delete mFluidInteractionData;
    mFluidInteractionData = nullptr;
    BkCollisionDetection_DECREF();
    mMaterial = nullptr;
}

// --- reading -------------------------------------------------------------------------------

const BkTransform& BkCollisionGeometry::getTransformAbsolute() const
{
    // mGlobalTM points to the body's matrix, to mAbsoluteTransform or to mTransform, as chosen by
    // updateReferenceFrame. Without a model the relative transform is returned, even if the
    // geometry belongs to a part.
    if (mQocModelID && mQocModelID->mGlobalTM)
        return asTransform(mQocModelID->mGlobalTM);
    return mTransform;
}

// Ids, tolerance, density and filter are stored in the model alone. They read as 0 or null without
// one, and a value set earlier is not carried over when setGeometry makes a new model.
int BkCollisionGeometry::getRequestID() const { return mQocModelID ? mQocModelID->mRequestID : 0; }

int BkCollisionGeometry::getResponseID() const { return mQocModelID ? mQocModelID->mResponseID : 0; }

BkReal BkCollisionGeometry::getContactTolerance() const { return mQocModelID ? mQocModelID->mPadding : 0; }

BkReal BkCollisionGeometry::getRelativeDensity() const { return mQocModelID ? mQocModelID->mDensity : 0; }

BkIntersectFilter* BkCollisionGeometry::getIntersectFilter() const
{
    return mQocModelID ? mQocModelID->mIntersectFilter : nullptr;
}

BkMaterial* BkCollisionGeometry::getMaterial(int index) const
{
    // The shape's own map comes first. With three entries, index 2 returns the third, while 3 or
    // -1 falls back to the geometry's material.
    if (mGeometry && index >= 0 && static_cast<size_t>(index) < mGeometry->getMaterialMap().size())
        return mGeometry->getMaterialMap()[static_cast<size_t>(index)];
    return mMaterial;
}

void BkCollisionGeometry::getBoundingBox(BkReal* minCorner, BkReal* maxCorner) const
{
    // Without a model the corners are left as the caller passed them, so initialise them if a
    // model may be missing.
    if (!mQocModelID)
        return;
    // This overload passes the frame's time step to the path query, or 0 when there is no current
    // frame; the other overload asks for the box without a time step.
    BkFrame* frame = BkFrame::currentInstance();
    QocModelGetPathAABB(mQocModelID, minCorner, maxCorner, frame ? frame->getTimeStep() : 0.0);
}

BkBoundingBox BkCollisionGeometry::getBoundingBox() const
{
    BkBoundingBox box;
    if (mQocModelID)
        QocModelGetAABB(mQocModelID, box.mMin.cast(), box.mMax.cast());
    return box;
}

void BkCollisionGeometry::getBoundingSphere(BkReal* center, BkReal* radius) const
{
    // As with the box, centre and radius stay untouched when there is no model.
    if (mQocModelID)
        QocModelGetBSphere(mQocModelID, center, radius);
}

BkBoundingSphere BkCollisionGeometry::getBoundingSphere() const
{
    // A radius of -1 tells the caller that there was no model to ask.
    BkBoundingSphere sphere(BkVector3(0, 0, 0), -1.0);
    if (mQocModelID)
        QocModelGetBSphere(mQocModelID, sphere.mCenter.cast(), &sphere.mRadius);
    return sphere;
}

BkVector3 BkCollisionGeometry::getExtremePoint(const BkVector3& direction) const
{
    // Without a shape the result is the world origin, not the geometry's position.
    BkVector3 point(0, 0, 0);
    if (mGeometry)
        mGeometry->getExtremePoint(getTransformAbsolute().constCast(), direction.constCast(), point.cast());
    return point;
}

void BkCollisionGeometry::getCOM(BkReal* com) const
{
    const BkTransform& tm = getTransformAbsolute();
    // The model keeps minus the part's centre of mass in this geometry's frame; the world
    // point of the local point -c is t - (c0 r0 + c1 r1 + c2 r2).
    const BkReal* c = mQocModelID ? mQocModelID->mCOMOffset : nullptr;
    // Example: a centre of mass at local (0, 0, 2) is kept as c = (0, 0, -2). With no rotation and
    // translation (5, 0, 0) the result is (5, 0, 2). Without a model it is the translation itself.
    for (int i = 0; i < 3; ++i) {
        com[i] = tm(3, i);
        if (c)
            com[i] -= c[0] * tm(0, i) + c[1] * tm(1, i) + c[2] * tm(2, i);
    }
}

// --- reference frame, body and space -----------------------------------------------------

void BkCollisionGeometry::updateReferenceFrame()
{
    // Chooses which matrix the model reads as its world transform. It only sets pointers and the
    // update function, so the callers follow it with updateAbsoluteTransform to bring the matrix
    // itself up to date.
    QocModel* m = mQocModelID;
    if (!m)
        return;
    QocModel* parentModel = m->mParent;
    // This is the address of the body's matrix, not a copy, so the model sees the body move
    // without a further call.
    QoReal(*bodyTM)[4] = mPart ? QodBodyGetTransformPtr(mPart->getQodBody()) : nullptr;
    if (mPart && mTransform.isIdentity(kIdentityEpsilon)) {
        // The model moves with the body and nothing is compounded.
        m->mGlobalTM = bodyTM;
        m->mRefTM = nullptr;
        m->mTransformUpdateFn = nullptr;
        m->mRelTM = parentModel ? sIdentityTM : nullptr;
    } else if (mPart || parentModel) {
        // Both matrices are members of this object, and destroyModel therefore clears these
        // pointers before the model goes.
        m->mRelTM = mTransform.cast();
        m->mGlobalTM = mAbsoluteTransform.cast();
        // The parent's matrix takes precedence over the body's. The pointer is taken as it is now,
        // so this has to run again if the parent's model starts to read another matrix.
        m->mRefTM = parentModel ? parentModel->mGlobalTM : bodyTM;
        m->mTransformUpdateFn = QocModelCompoundTransforms;
    } else {
        // Alone, the relative transform is the world transform.
        m->mGlobalTM = mTransform.cast();
        m->mRelTM = nullptr;
        m->mRefTM = nullptr;
        m->mTransformUpdateFn = nullptr;
    }
}

void BkCollisionGeometry::updateAbsoluteTransform()
{
    if (mQocModelID)
        QocModelUpdate(mQocModelID);
}

void BkCollisionGeometry::setModelVelocityPointers()
{
    // The model is used without a test here, which is why updateBodyProperties checks it before
    // calling.
    QocModel* m = mQocModelID;
    if (mPart) {
        QodBody* body = mPart->getQodBody();
        // The model is given the addresses of the body's velocities and needs no update when their
        // values change, but it must be pointed elsewhere when the part changes.
        m->mBody = body;
        m->mSetVelocityPtrFn(m, QodBodyGetLinearVelocityPtr(body), QodBodyGetAngularVelocityPtr(body),
                             QodBodyGetLinearAccelerationPtr(body));
    } else if (QocModel* parent = mParentComposite ? mParentComposite->getQocModel() : nullptr) {
        // A child moves with its composite and reads the composite model's velocities.
        m->mBody = nullptr;
        m->mSetVelocityPtrFn(m, parent->linearVelocity, parent->angularVelocity, parent->linearAcceleration);
    } else {
        m->mBody = nullptr;
        // With neither a part nor a parent model, the three pointers go to one shared default
        // vector, so they are not left on a former owner's data.
        m->mSetVelocityPtrFn(m, QocDefault0Velocity, QocDefault0Velocity, QocDefault0Velocity);
    }
}

void BkCollisionGeometry::updateBodyProperties()
{
    if (mQocModelID)
        setModelVelocityPointers();
}

void BkCollisionGeometry::updateSpaceProperties()
{
    QocModel* m = mQocModelID;
    if (!m)
        return;
    // Membership follows one rule: the model is in a space when the geometry has a universe and
    // collision is enabled. Calling this again without a change neither inserts nor removes.
    if (mUniverse && mCollisionEnabled) {
        if (!m->mSpace) {
            // The part-part request table must cover the model's request id before the
            // model can meet anything.
            const int id = m->mRequestID;
            // Doubling leaves room for later ids: with a current maximum of 25, id 40 raises it to
            // 80.
            if (mUniverse->getPartPartCollisionRequestMaxIndex() < id)
                mUniverse->setPartPartCollisionRequestMaxIndex(2 * id);
            mUniverse->insertQocModel(m);
        }
    } else if (mUniverse && m->mSpace) {
        // Removal needs mUniverse, so a geometry that is losing its universe is not handled here;
        // setUniverse removes it through the old pointer.
        mUniverse->removeQocModel(m);
    }

    if (m->mSpace) {
        QocSpaceID space = QocModelGetSpace(m);
        const bool frozen = QocSpaceModelIsFrozen(m) != 0;
        // A static geometry is not treated as fast moving, whatever its flag says; the flag counts
        // again once it stops being static.
        const bool movingFast = mFastMoving && !mStatic;
        // While the space is changing, the model's bounds are updated along with its frozen state.
        // Otherwise only the frozen state is brought in line with mStatic.
        if (QocSpaceIsChanging(space)) {
            m->mFastMoving = movingFast;
            const BkReal dt = BkFrame::instance()->getTimeStep();
            if (frozen && mStatic) {
                // A static model's bounds are refreshed in place.
                QocSpaceUnfreezeModel(m);
                QocSpaceUpdateModel(m);
                QocSpaceFreezeModel(m);
            } else if (frozen) {
                // Frozen but no longer static: the model is unfrozen before its path over the time
                // step is updated.
                QocSpaceUnfreezeModel(m);
                QocSpacePathUpdateModel(m, dt, 1);
            } else if (mStatic) {
                QocSpaceUpdateModel(m);
                QocSpaceFreezeModel(m);
            } else {
                QocSpacePathUpdateModel(m, dt, 1);
            }
        } else if (mStatic && !frozen) {
            QocSpaceFreezeModel(m);
        } else if (frozen && !mStatic) {
            QocSpaceUnfreezeModel(m);
        }
    }

    // A child passes the change on to its composite, which then updates its own space state.
    if (m->mParent && mCollisionEnabled) {
        if (BkCompositeCollisionGeometry* parent = getParent())
            parent->updateSpaceProperties();
    }
    // The cast carries the number across unchanged, so the two enumerations must keep matching
    // values.
    QocModelSetTemporaryDisabledStatus(m, static_cast<QocModelTemporaryDisabledStatus>(mTemporarilyDisabledFlag));
}

// --- shape, part, universe, parent -------------------------------------------------------

void BkCollisionGeometry::setGeometry(BkGeometry* geometry)
{
    // Passing the same shape again does nothing, so this is not a way to rebuild the model after
    // the shape has changed.
    if (geometry == mGeometry)
        return;
    // Inside a composite the old model leaves the composite's lists and the new one, if
    // any, takes its place.
    BkCompositeCollisionGeometry* parent = mParentComposite;
    if (parent)
        parent->detachChildModel(this);
    // The fluid stepper and the space must let go of the old model before destroyModel frees it.
    if (mUniverse) {
        if (mFluidInteractionEnabled)
            mUniverse->fluidInteractionStepper()->removeCollisionGeometry(this);
        if (mQocModelID && mQocModelID->mSpace)
            mUniverse->removeQocModel(mQocModelID);
    }
    destroyModel();
    if (BkGeometry* old = mGeometry) {
        if (sAutomaticGeometryOwnerListMaintenance)
            old->removeOwner(this);
        // Cleared before unref, so that the member does not point to a shape that the release may
        // destroy.
        mGeometry = nullptr;
        old->unref();
    }
    if (!geometry)
        return;

    // A shape whose build failed, or that was never built, has no collision record: the
    // geometry holds it but makes no model, and so behaves as a geometry without a shape's
    // record (no pairs, no mass) instead of handing a null record to the pair tests.
    if (QocGeometry* record = geometry->getQocGeometry()) {
        // A new model knows nothing of its predecessor. The back pointer and response id are set
        // here, the remaining links by the update calls further down.
        mQocModelID = QocModelCreate(record);
        if (mQocModelID) {
            mQocModelID->mCollisionGeometry = this;
            mQocModelID->mResponseID = 0;
        }
    } else {
        BkWarning(0, "BkCollisionGeometry::setGeometry: the %s has no collision record; the geometry gets no model.\n",
                  geometry->getClassName());
    }
    mGeometry = geometry;
    // This reference is given back by unref when the shape is replaced or the geometry is
    // destroyed.
    geometry->ref();
    geometry->build();
    if (sAutomaticGeometryOwnerListMaintenance)
        geometry->addOwner(this);
    if (parent && mQocModelID) {
        // setParent could only link the model that existed when it ran, so a model made later gets
        // its link here.
        mQocModelID->mParent = parent->getQocModel();
        parent->attachChildModel(this);
    }

    // The order matters: the frame tells the model which matrix to use, the absolute transform is
    // computed from it, and only then does the model enter the space, with its position already
    // valid.
    updateBodyProperties();
    updateReferenceFrame();
    updateAbsoluteTransform();
    updateSpaceProperties();
    updateMassPropertiesPart();
    updateFluidInteractionProperties();
    setDirtyFlag();
    // Each change of shape resets the request id to the shape's default, so a caller's own id has
    // to be set again afterwards.
    setRequestID(BkGeometry::getDefaultRequestID(geometry), true);
}

void BkCollisionGeometry::destroyModel()
{
    // Callers take the model out of its space and its composite first; this method only cuts the
    // borrowed pointers and frees it.
    if (QocModel* m = mQocModelID) {
        // The model forgets the transforms and the back pointer it borrowed from this object.
        m->mGlobalTM = nullptr;
        m->mRelTM = nullptr;
        m->mRefTM = nullptr;
        m->mCollisionGeometry = nullptr;
        QocModelDestroy(m);
        mQocModelID = nullptr;
    }
}

bool BkCollisionGeometry::sharesSpacePairsWith(const BkCollisionGeometry* other) const
{
    // A pair can only be switched when the other geometry has a model, a universe and collision
    // enabled. The test against this is needed because a part's list may already contain the
    // geometry itself.
    return other != this && other->mUniverse && other->mCollisionEnabled && other->mQocModelID;
}

void BkCollisionGeometry::setPart(BkPart* part)
{
    if (part == mPart)
        return;
    BkPart* old = mPart;
    // Stored first, because the update methods below read mPart rather than the argument.
    mPart = part;
    QocModel* m = mQocModelID;
    const bool inSpace = m && mUniverse && mCollisionEnabled;
    if (old && inSpace) {
        // The pairs start afresh, and the old part's geometries may meet this one again.
        mUniverse->removeQocModel(m);
        // Reinserted even when the new part is null, since a geometry without a part still
        // collides in its universe.
        mUniverse->insertQocModel(m);
        for (BkCollisionGeometry* other : old->getCollisionGeometries()) {
            if (sharesSpacePairsWith(other))
                QocSpaceEnablePair(m, other->mQocModelID);
        }
    }
    if (part && inSpace) {
        // Geometries of one part never collide with each other.
        for (BkCollisionGeometry* other : part->getCollisionGeometries()) {
            if (sharesSpacePairsWith(other))
                QocSpaceDisablePair(m, other->mQocModelID);
        }
    }
    // The body comes first, then the frame, then the transform. Until these have run the model
    // still points into the old part's body.
    updateBodyProperties();
    updateReferenceFrame();
    updateAbsoluteTransform();
    updateFluidInteractionProperties();
    // Refreshes only the centre of mass offset in this model; the mass of the part is not
    // recomputed here.
    updateMassPropertiesCollisionGeometry();
    setDirtyFlag();
}

void BkCollisionGeometry::setUniverse(BkUniverse* universe)
{
    if (universe == mUniverse)
        return;
    BkUniverse* old = mUniverse;
    // The member changes before the old universe is left, so the removals below go through old and
    // updateSpaceProperties already inserts into the new one.
    mUniverse = universe;
    if (old) {
        if (mFluidInteractionEnabled)
            old->fluidInteractionStepper()->removeCollisionGeometry(this);
        // The model must leave the old space here: updateSpaceProperties does not insert a model
        // that still has one.
        if (mQocModelID && mQocModelID->mSpace)
            old->removeQocModel(mQocModelID);
    }
    updateSpaceProperties();
    updateFluidInteractionProperties();
    setDirtyFlag();
    if (!universe)
        return;
    // A newly inserted model starts with no pairs disabled, so those with the other geometries of
    // its part are switched off again.
    if (mCollisionEnabled && mPart && mQocModelID) {
        for (BkCollisionGeometry* other : mPart->getCollisionGeometries()) {
            if (sharesSpacePairsWith(other))
                QocSpaceDisablePair(mQocModelID, other->mQocModelID);
        }
    }
    // Materials go through the table of the universe entered, which may replace the geometry's
    // own.
    registerMaterial(universe);
}

void BkCollisionGeometry::setParent(BkCompositeCollisionGeometry* composite)
{
    if (composite == mParentComposite)
        return;
    mParentComposite = composite;
    // Must come before updateReferenceFrame, which reads the parent from the model and not from
    // mParentComposite.
    if (mQocModelID)
        mQocModelID->mParent = composite ? composite->getQocModel() : nullptr;
    updateReferenceFrame();
    updateAbsoluteTransform();
    setDirtyFlag();
}

void BkCollisionGeometry::setDirtyFlag()
{
    // The flag is set even outside a universe; inside one, the universe is told on each call,
    // whether or not the flag was already set.
    mDirtyFlag = true;
    if (mUniverse)
        mUniverse->collisionGeometryDirty(this);
}

// --- materials -----------------------------------------------------------------------------

void BkCollisionGeometry::setMaterial(BkMaterial* material)
{
    // The old material gives up its usage before the new one takes it, so setting the same
    // material again leaves one registration.
    if (mMaterial)
        mMaterial->unregisterUsage(this);
    BkMaterial* kept = material;
    // The table may return a different object from the one passed in, so kept is what gets stored
    // and registered, and getMaterial may not return the caller's pointer.
    if (mUniverse && mUniverse->getMaterialTable())
        kept = mUniverse->getMaterialTable()->registerMaterial(material);
    if (kept != mMaterial.get())
        mMaterial = kept;
    if (kept)
        kept->registerUsage(this);
}

void BkCollisionGeometry::registerMaterial(BkUniverse* universe)
{
    if (!universe)
        return;
    if (BkMaterialTable* table = universe->getMaterialTable()) {
        BkMaterial* registered = table->registerMaterial(mMaterial.get());
        if (registered != mMaterial.get())
            mMaterial = registered;
    }
    // The shape's own materials are registered as well, even when the universe has no material
    // table.
    if (mGeometry)
        mGeometry->registerMaterials(universe);
}

// --- transforms ----------------------------------------------------------------------------

void BkCollisionGeometry::setTransformRelative(const BkTransform& transform)
{
    // Lets a caller pass the geometry's own transform to have the dependent data refreshed.
    if (&transform != &mTransform)
        mTransform = transform;
    // Copying the values is not enough: a change to or from the identity alters which matrix the
    // model reads.
    updateReferenceFrame();
    updateAbsoluteTransform();
    // The part's mass depends on where its geometries sit, so a move inside the part recomputes
    // it.
    updateMassPropertiesPart();
}

void BkCollisionGeometry::setTransformAbsolute(const BkTransform& transform)
{
    // A parent composite is preferred to the part, the same precedence that updateReferenceFrame
    // uses.
    const BkTransform* frame = nullptr;
    if (BkCompositeCollisionGeometry* parent = getParent())
        frame = &parent->getTransformAbsolute();
    else if (mPart)
        frame = &mPart->getTransform();
    if (!frame) {
        setTransformRelative(transform);
        return;
    }
    // The transform expressed in the frame: rows r_i·p_j and translation (t − t_p)·p_j.
    const BkTransform& p = *frame;
    // Dot products with the frame's axes invert it only if those axes are orthonormal. Example:
    // frame at (10, 0, 0) turned 90 degrees about z, with axes (0, 1, 0) and (-1, 0, 0); a
    // geometry at (10, 3, 0) has d = (0, 3, 0) and gets the relative translation (3, 0, 0).
    BkTransform rel;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rel(i, j) = transform.axis(i).dot(p.axis(j));
    const BkVector3 d = transform.t() - p.t();
    for (int j = 0; j < 3; ++j)
        rel(3, j) = d.dot(p.axis(j));
    setTransformRelative(rel);
}

// --- ids and flags -------------------------------------------------------------------------

bool BkCollisionGeometry::setRequestID(int id, bool updateExistingPairs)
{
    // The result is true on every path, also without a model, where the id is not stored.
    if (!mQocModelID || mQocModelID->mRequestID == id)
        return true;
    mQocModelID->mRequestID = id;
    updateSpaceProperties();
    // Pairs that already exist were made for the old id; the bridge revises them only on request
    // and only if the geometry can have pairs.
    if (updateExistingPairs && mUniverse && mCollisionEnabled)
        mUniverse->getBridge()->updatePairsForNewCollisionGeometryRequest(this);
    return true;
}

void BkCollisionGeometry::setResponseID(int id)
{
    if (mQocModelID)
        QocModelSetResponseID(mQocModelID, id);
}

void BkCollisionGeometry::setContactTolerance(BkReal tolerance)
{
    if (mQocModelID)
        QocModelSetContactTolerance(mQocModelID, tolerance);
}

void BkCollisionGeometry::setIntersectFilter(BkIntersectFilter* filter)
{
    if (mQocModelID)
        mQocModelID->mIntersectFilter = filter;
}

void BkCollisionGeometry::setCollisionEnabled(bool enabled)
{
    // Unlike setStatic, this does not return early on an unchanged value, so each call brings the
    // space membership up to date.
    mCollisionEnabled = enabled;
    updateSpaceProperties();
    setDirtyFlag();
}

void BkCollisionGeometry::setStatic(bool isStatic)
{
    if (mStatic == isStatic)
        return;
    // Takes effect through updateSpaceProperties, which freezes a model that is in a space or
    // unfreezes it.
    mStatic = isStatic;
    updateSpaceProperties();
}

void BkCollisionGeometry::setFastMoving(bool fastMoving)
{
    if (mFastMoving == fastMoving)
        return;
    mFastMoving = fastMoving;
    updateSpaceProperties();
}

void BkCollisionGeometry::setTemporaryDisabledStatus(TemporaryDisabledStatus status)
{
    if (mTemporarilyDisabledFlag == status)
        return;
    // The model keeps its place in the space; only its status changes, whereas
    // setCollisionEnabled(false) takes it out.
    mTemporarilyDisabledFlag = status;
    updateSpaceProperties();
    setDirtyFlag();
}

void BkCollisionGeometry::setMassEnabled(bool enabled)
{
    if (mMassEnabled == enabled)
        return;
    mMassEnabled = enabled;
    updateMassPropertiesPart();
}

void BkCollisionGeometry::setRelativeDensity(BkReal density)
{
    // NaN and infinities are refused before anything is changed, so the old density and mass flag
    // stay in force.
    if (!isfinite(density)) {
        BkWarning(0, "BkCollisionGeometry::setRelativeDensity: the density %g is not a finite number. Ignoring.\n",
                  density);
        return;
    }
    // Density decides the flag: 0 turns mass off and another value turns it on, even after an
    // earlier setMassEnabled(false).
    setMassEnabled(density != 0);
    if (mQocModelID)
        QocModelSetDensity(mQocModelID, density);
    // Needed although setMassEnabled may already have updated the part, because that happened
    // before the new density was in the model.
    updateMassPropertiesPart();
}

// --- mass properties -----------------------------------------------------------------------

bool BkCollisionGeometry::computeMassPropertiesFromDensity(BkReal* outMass, BkReal (*outInertiaTensor)[3],
                                                           BkReal* outCOM, BkReal* outVolume)
{
    // Without a model none of the outputs is written. With one, they are filled even if the result
    // is false; only outVolume may be null.
    if (!mQocModelID)
        return false;
    QoMatrix4 comFrame;
    BkReal volume = 0, mass = 0;
    const bool ok = QocModelGetMassProperties(mQocModelID, comFrame, outInertiaTensor, &volume, &mass) != 0;
    *outMass = mass;
    // The centre of mass is the translation row of the returned frame.
    for (int i = 0; i < 3; ++i)
        outCOM[i] = comFrame[3][i];
    if (outVolume)
        *outVolume = volume;
    return ok;
}

bool BkCollisionGeometry::computeMassPropertiesFromMass(BkReal inMass, BkReal* outCOM, BkReal (*outInertiaTensor)[3],
                                                        BkReal* volume)
{
    BkReal mass = 0, computedVolume = 0;
    // The shape is first measured at its own density. Inertia and centre of mass are written
    // before the mass is tested, so their contents mean nothing when the result is false.
    if (!computeMassPropertiesFromDensity(&mass, outInertiaTensor, outCOM, &computedVolume))
        return false;
    // A geometry without mass has no shape of inertia to scale: the ratio would be infinite.
    if (!(mass > 0))
        return false;
    // Inertia grows in proportion to mass: a computed mass of 4 and a wanted mass of 10 scale all
    // nine entries by 2.5. The centre of mass and the volume do not change.
    const BkReal scale = inMass / mass;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            outInertiaTensor[i][j] *= scale;
    if (volume)
        *volume = computedVolume;
    return true;
}

bool BkCollisionGeometry::computeMassPropertiesFromDensity(BkMassProperties* outMassProperties, BkReal* outVolume)
{
    // Works on local values first, so outMassProperties stays as it was when the computation
    // fails.
    BkReal mass = 0, inertia[3][3], com[3];
    if (!outMassProperties || !computeMassPropertiesFromDensity(&mass, inertia, com, outVolume))
        return false;
    outMassProperties->setInertiaTensorLocal(inertia);
    outMassProperties->setMass(mass);
    outMassProperties->setCOMPositionLocal(com);
    return true;
}

void BkCollisionGeometry::updateMassPropertiesPart()
{
    if (mPart)
        mPart->_updateMass();
}

void BkCollisionGeometry::updateMassPropertiesCollisionGeometry()
{
    // Supplies the offset that getCOM turns into a world position. Without a part or mass
    // properties the model keeps the offset it had.
    const BkMassProperties* mp = mPart ? mPart->getMassProperties() : nullptr;
    if (!mp || !mQocModelID)
        return;
    BkReal com[3];
    mp->getCOMPositionLocal(com);
    QocModelSetCOMRelativePosition(mQocModelID, com);
}

// --- fluid interaction ---------------------------------------------------------------------

void BkCollisionGeometry::setFluidInteractionEnabled(bool enabled)
{
    if (mFluidInteractionEnabled == enabled)
        return;
    // The flag is set before the default function is looked up. For an unsupported shape that
    // lookup calls back with false and clears the flag, and the update below then finds the
    // geometry disabled.
    mFluidInteractionEnabled = enabled;
    if (enabled && !mFluidInteractionForceFn)
        setDefaultFluidInteractionForceFn();
    updateFluidInteractionProperties();
}

void BkCollisionGeometry::setFluidInteractionForceFn(BkFluidInteractionForceFn fn)
{
    // Function and flag go together: null disables the interaction and a function enables it.
    // Exchanging one function for another needs no new registration, because
    // addFluidInteractionForce reads the member each time.
    mFluidInteractionForceFn = fn;
    setFluidInteractionEnabled(fn != nullptr);
}

bool BkCollisionGeometry::setDefaultFluidInteractionForceFn()
{
    if (!mGeometry) {
        setFluidInteractionForceFn(nullptr);
        return false;
    }
    // Tested in this order, so a derived shape class takes its base's function.
    struct Choice {
        int classID;
        BkFluidInteractionForceFn fn;
    };
    // A local static is filled on the first call, so the class types are not asked for during
    // static initialisation.
    static const Choice kChoices[] = {
        {BkSphere::getStaticClassType(), BkAddSphereFluidInteractionForce},
        {BkCylinder::getStaticClassType(), BkAddCylinderFluidInteractionForce},
        {BkCapsule::getStaticClassType(), BkAddCapsuleFluidInteractionForce},
        {BkBox::getStaticClassType(), BkAddBoxFluidInteractionForce},
        {BkTriangleMeshUVGrid::getStaticClassType(), BkAddTriangleMeshDataFluidInteractionForce},
        {BkTriangleMeshBVTree::getStaticClassType(), BkAddTriangleMeshDataFluidInteractionForce},
        {BkConvexMesh::getStaticClassType(), BkAddConvexMeshFluidInteractionForce},
    };
    for (const Choice& c : kChoices) {
        if (mGeometry->isOfClassType(c.classID)) {
            setFluidInteractionForceFn(c.fn);
            return true;
        }
    }
    BkInfo(0, "BkCollisionGeometry::setDefaultFluidInteractionForceFn: geom %s not supported\n",
           mGeometry->getClassName());
    // Also switches the interaction off, so an unsupported shape does not keep a function chosen
    // for an earlier one.
    setFluidInteractionForceFn(nullptr);
    return false;
}

void BkCollisionGeometry::setFluidInteractionData(const FluidInteractionData& data)
{
    // Allocated on first use, owned by the geometry and deleted in its destructor.
    if (!mFluidInteractionData)
        mFluidInteractionData = new FluidInteractionData();
    // The caller may pass the geometry's own data, in which case only the enabling below has an
    // effect.
    if (&data != mFluidInteractionData)
        *mFluidInteractionData = data;
    // Setting data also enables the interaction, which picks a default force function if none has
    // been set.
    setFluidInteractionEnabled(true);
}

void BkCollisionGeometry::setFluidInteractionData(const BkReal* buoyancyCenterOffset, const BkReal* drag,
                                                  BkReal buoyancyForceScale, BkReal magnus)
{
    if (!mFluidInteractionData)
        mFluidInteractionData = new FluidInteractionData();
    mFluidInteractionData->mBuoyancyCenter = BkVector3(buoyancyCenterOffset);
    mFluidInteractionData->mDragCoefficient = BkVector3(drag);
    mFluidInteractionData->mBuoyancyForceScale = buoyancyForceScale;
    mFluidInteractionData->mMagnusCoefficient = magnus;
    setFluidInteractionEnabled(true);
}

void BkCollisionGeometry::updateFluidInteractionProperties()
{
    if (!mUniverse)
        return;
    // The stepper holds the geometry only while the interaction is enabled, has a function and
    // there is a part to push. Several setters end here, so adding or removing may be repeated for
    // the same geometry.
    if (mFluidInteractionEnabled && mFluidInteractionForceFn && mPart)
        mUniverse->fluidInteractionStepper()->addCollisionGeometry(this);
    else
        mUniverse->fluidInteractionStepper()->removeCollisionGeometry(this);
}

bool BkCollisionGeometry::addFluidInteractionForce(const BkFluidState* fstate)
{
    // Only a part under dynamic control receives forces; false also covers a missing function or
    // part.
    if (!mFluidInteractionForceFn || !mPart || mPart->getEffectiveControl() != BkPart::kControlDynamic)
        return false;
    return mFluidInteractionForceFn(this, fstate);
}

// --- saved states and clones -------------------------------------------------------------

BkCollisionGeometryState::BkCollisionGeometryState()
    : mMassEnabled(false), mCollisionEnabled(false), mFluidInteractionEnabled(false),
      mTemporarilyDisabledFlag(BkCollisionGeometry::kNotTemporaryDisabled), mStatic(false), mFastMoving(false),
      mRelativeDensity(0)
{}

void BkCollisionGeometryState::restore()
{
    // With no instance to refer to, the call does nothing.
    if (BkCollisionGeometry* g = mInstance.get())
        g->restoreState(this);
}

BkCollisionGeometryState* BkCollisionGeometry::createStateImpl() { return new BkCollisionGeometryState(); }

// Nothing is left to do here, as restoreFields has already put back the common values.
void BkCollisionGeometry::restoreStateImpl(BkCollisionGeometryState*) {}

BkCollisionGeometryState* BkCollisionGeometry::createState()
{
    // The caller owns the returned state and must delete it, as clone does.
    BkCollisionGeometryState* state = createStateImpl();
    state->mInstance = this;
    // A position is saved only for a free geometry; one inside a part or composite takes its place
    // from its owner.
    if (!mPart && !getParent())
        state->mAbsoluteTransform = getTransformAbsolute();
    state->mMassEnabled = mMassEnabled;
    state->mCollisionEnabled = mCollisionEnabled;
    state->mFluidInteractionEnabled = mFluidInteractionEnabled;
    state->mTemporarilyDisabledFlag = mTemporarilyDisabledFlag;
    state->mStatic = isStatic();
    state->mFastMoving = isFastMoving();
    state->mRelativeDensity = getRelativeDensity();
    // The data is copied by value, so later changes to the geometry do not reach the state.
    if (mFluidInteractionEnabled && mFluidInteractionData)
        state->mFluidInteractionData = *mFluidInteractionData;
    return state;
}

void BkCollisionGeometry::restoreFields(BkCollisionGeometryState* state)
{
    // A geometry that has an owner now is not moved, whatever the state contains.
    if (!mPart && !getParent())
        setTransformAbsolute(state->mAbsoluteTransform);
    setMassEnabled(state->mMassEnabled);
    setCollisionEnabled(state->mCollisionEnabled);
    setFluidInteractionEnabled(state->mFluidInteractionEnabled);
    setTemporaryDisabledStatus(state->mTemporarilyDisabledFlag);
    setStatic(state->mStatic);
    setFastMoving(state->mFastMoving);
    setRelativeDensity(state->mRelativeDensity);
    if (mFluidInteractionEnabled)
        setFluidInteractionData(state->mFluidInteractionData);
    // Called last, so an implementation finds the common fields already restored.
    restoreStateImpl(state);
}

bool BkCollisionGeometry::restoreState(BkCollisionGeometryState* state)
{
    // A state belongs to the geometry it was made from and is refused by others, unless mInstance
    // is changed as in clone.
    if (!state || state->mInstance.get() != this)
        return false;
    restoreFields(state);
    return true;
}

BkCollisionGeometry* BkCollisionGeometry::clone(bool iAlsoCloneGeometry)
{
    // Without iAlsoCloneGeometry both geometries share one shape, and the copy takes its own
    // reference to it.
    BkGeometry* shape = (iAlsoCloneGeometry && mGeometry) ? mGeometry->clone() : mGeometry;
    BkCollisionGeometry* copy = new BkCollisionGeometry(shape);
    BkCollisionGeometryState* state = createState();
    // Pointing the state at the copy is what makes restoreState accept it.
    state->mInstance = copy;
    copy->restoreState(state);
    delete state;
    // The state holds no position if the original has a part or parent, so it is set here. The
    // copy has no owner, so the world transform becomes its relative transform.
    copy->setTransformAbsolute(getTransformAbsolute());
    return copy;
}

// --- consistency ---------------------------------------------------------------------------

void BkCollisionGeometry::invariant() const
{
    static const char* kFile = "bk/src/BkCollisionGeometry";
    // These rules hold between calls, not in the middle of a setter: setPart, for example, changes
    // mPart before the model is given the new body.
    const BkCompositeCollisionGeometry* parent = getParent();
    BkAssertImplementation(kFile, 1288, mQocModelID != nullptr,
                           "BkCollisionGeometry::invariant: a collision geometry must have a model\n");
    BkAssertImplementation(kFile, 1289, !(parent && mUniverse),
                           "BkCollisionGeometry::invariant: a collision geometry cannot both have a parent and be in a "
                           "universe\n");
    BkAssertImplementation(kFile, 1290, !(parent && mPart),
                           "BkCollisionGeometry::invariant: a collision geometry cannot both have a parent and be in a "
                           "part\n");
    // A part that is not in a universe passes, whatever universe the geometry is in.
    BkAssertImplementation(
        kFile, 1291, !(mPart && mPart->getUniverse() && mPart->getUniverse() != mUniverse),
        "BkCollisionGeometry::invariant: a collision geometry cannot be in a different universe than "
        "it's part\n");
    const bool inSpace = mQocModelID && mQocModelID->mSpace;
    // Tested only inside a universe: there, an enabled geometry must have its model in a space and
    // a disabled one must not.
    BkAssertImplementation(kFile, 1292, !mUniverse || inSpace == mCollisionEnabled,
                           "BkCollisionGeometry::invariant: a model is in a space if, and only if, it's collision "
                           "geometry is an universe and is enabled\n");
    BkAssertImplementation(kFile, 1293,
                           !mPart || !mQocModelID || mQocModelID->mBody == static_cast<void*>(mPart->getQodBody()),
                           "BkCollisionGeometry::invariant: a model's body must match it's part's body\n");
}

} // namespace Bk
