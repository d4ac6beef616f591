/*
 * Backs each part with one QodBody and keeps control state, mass, collision geometries,
 * constraints and merging in step with that body. A requested control in mControlType or a freeze
 * goes through _updateControl and _applyControl, which set mInternalControl, the state that the
 * force, energy and sleep methods test. A part merged into a compound passes forces and wake-ups
 * to its merge root. preStep settles pending control and saves user forces; postStep reads the
 * accelerations and then clears the solver forces. Bodies come from one pool shared by the
 * process, and the last part destroyed frees it.
 */
#include "Bk/BkPart.h"
#include "BkValueChecks.h"

#include "Bk/BkAssembly.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkDynamicsContactInput.h"
#include "Bk/BkFluidInteractionUniverseUpdate.h"
#include "Bk/BkMassProperties.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPartAnimationContext.h"
#include "Bk/BkPartMergeData.h"
#include "Bk/BkQuaternion.h"
#include "Bk/BkUniverse.h"
#include "Bk/FrictionDirectionSubscriber.h"
#include "QoMath.h"
#include "QoMemoryAPI.h"
#include "QoPool.h"
#include "QodBody.h"

#include <cmath>
#include <type_traits>

namespace Bk {

// The part's transform is a view of its body's: sixteen reals in the same row order.
static_assert(sizeof(BkTransform) == sizeof(QoMatrix4) && std::is_standard_layout<BkTransform>::value,
              "BkTransform must share the body transform's layout");

// Read when a part is built with a nonzero mass and whenever dynamic control is applied, so
// turning it on also reaches existing parts the next time that happens. Turning it off does not by
// itself change parts that are already fast moving.
bool BkPart::sAutoFastMoving = false;

namespace {

// The bodies of every part of the process: made by the first part, freed with the last.
QoPool* gBodyPool = nullptr;
// Raised in init and lowered in the destructor. The pool is freed when the count returns to zero,
// and a part created later makes a new pool because gBodyPool is null again.
long long gPartCount = 0;

QoPool* bodyPool()
{
    if (!gBodyPool) {
        gBodyPool = static_cast<QoPool*>(QoMemoryAPI.createZeroed(sizeof(QoPool)));
        if (!gBodyPool)
            BkFatalError(0, "BkPart: out of memory\n");
        QoPoolInit(gBodyPool, 1000, static_cast<int>(sizeof(QodBody)), 16);
    }
    return gBodyPool;
}

// Equality of two transform elements within 1e-14: absolute near zero, relative to both
// values otherwise.
bool nearlyEqual(double a, double b)
{
    const double tolerance = 1e-14;
    const double d = std::fabs(a - b);
    // Near zero a relative test is useless: 0 against 1e-15 gives d = 1e-15 and passes here, while
    // the relative form would divide by 0.
    if (std::fabs(a) <= tolerance || std::fabs(b) <= tolerance)
        return d <= tolerance;
    // Both quotients must pass, which keeps the test symmetric in a and b. For 1000 and 1000 +
    // 1e-12 they are about 1e-15, so the two count as equal. A NaN fails all these comparisons and
    // so equals nothing.
    return d / std::fabs(a) <= tolerance && d / std::fabs(b) <= tolerance;
}

// Rotation and translation equal within 1e-14; the fourth column is not compared.
bool sameRigidTransform(const BkTransform& a, const BkTransform& b)
{
    // Row 3 holds the translation, so four rows by three columns cover twelve values; a single one
    // out of tolerance settles the answer.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            if (!nearlyEqual(a(row, col), b(row, col)))
                return false;
    return true;
}

void copyRotation(BkTransform& to, const BkTransform& from)
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            to(row, col) = from(row, col);
}

BkVector3 vectorOf(void (*get)(const QodBody*, QoReal*), const QodBody* body)
{
    BkVector3 v;
    get(body, v.v);
    return v;
}

// The dynamics library calls this for the contacts of a body whose part installed a
// friction-direction subscriber.
void frictionDirectionCallback(QodBodyID body, QodContactID contacts)
{
    // Both pointers can be null: the destructor clears mPart before the body goes back to the
    // pool, and without a subscriber there is nobody to notify.
    FrictionDirectionSubscriber* subscriber = static_cast<FrictionDirectionSubscriber*>(body->frictionDirectionCBData);
    if (!subscriber || !body->mPart)
        return;
    // The wrapper lives in this stack frame, so a subscriber must not keep its address after
    // notify returns.
    BkDynamicsContactInput input(contacts);
    subscriber->notify(body->mPart, &input);
}

} // namespace

// --- construction and destruction

BkPart::BkPart()
    : mControlType(kControlAnimated), mControlTypeDirty(true), mFreezeState(false), mAnimationContext(nullptr),
      mQodBodyID(nullptr), mMassProperties(nullptr), mMassLocked(false), mCOMLocked(false), mInertiaLocked(false),
      mSolverGroup(0), mPartMergeData(nullptr), mFluidData(nullptr), mFastMoving(false), mFastSpinAxisEnabled(false),
      mFastSpinAxis(0, 0, 1), mUniverse(nullptr), mAssembly(nullptr), mInternalControl(kControlAnimated)
{
    // A new part is animated, has its control marked dirty and belongs to no universe or assembly;
    // init adds the body that the other methods work on.
    init();
}

BkPart::BkPart(double mass) : BkPart()
{
    if (mass == 0.0)
        return;
    if (sAutoFastMoving)
        setFastMoving(true);
    // Control goes first because _applyControl, when it runs, replaces a mass of zero with 1.0 and
    // a unit inertia tensor. The setMass that follows puts the requested value in place: for a
    // mass of 5, the zero becomes 1 and then 5.
    setControl(kControlDynamic);
    setMass(mass);
}

void BkPart::init()
{
    mQodBodyID = QodBodyCreateInPool(bodyPool());
    if (!mQodBodyID)
        BkFatalError(0, "BkPart: out of memory\n");
    ++gPartCount;
    mConstraintsArr.clear();
    mMassProperties = new BkMassProperties(this);
    mFluidData = new BkPartFluidData();
    mQodBodyID->mPart = this;
    setSolverGroup(0);
}

// Takes the part apart from the outside in: geometries, assembly and universe first, then merging
// and constraints, then the helpers, the body and last the pool. The body has to outlive the steps
// before it, since they may still work through mQodBodyID.
BkPart::~BkPart()
{
    destroyCollisionGeometries();
    if (mAssembly)
        mAssembly->removePart(this);
    if (mUniverse)
        mUniverse->removePart(this);
    mMassLocked = mCOMLocked = mInertiaLocked = true;
    // The part reaches its subscriber only through the body, so the subscriber has to be deleted
    // while the body still exists.
    setFrictionDirectionSubscriber(nullptr);
    if (mPartMergeData) {
        unMerge(true);
        delete mPartMergeData;
        mPartMergeData = nullptr;
    }
    // Takes the last entry each time instead of iterating, because setPart with null is expected
    // to take the constraint off this very list during the loop.
    while (!mConstraintsArr.empty()) {
        BkConstraint* c = mConstraintsArr.back();
        bool held = false;
        for (int i = 0; i < c->getMaxPartCount(); ++i) {
            if (c->getPart(i) == this) {
                held = true;
                c->setPart(i, nullptr);
            }
        }
        // A listed constraint that no longer holds the part must not keep the loop going.
        if (!held)
            mConstraintsArr.eraseOnce(c);
    }
    delete mFluidData;
    mFluidData = nullptr;
    delete mMassProperties;
    mMassProperties = nullptr;
    // Cleared before the body returns to the pool, so that a friction callback for this body stops
    // at its null test.
    mQodBodyID->mPart = nullptr;
    QodBodyDisable(mQodBodyID);
    QodBodyDestroyInPool(mQodBodyID, gBodyPool);
    mQodBodyID = nullptr;
    delete mAnimationContext;
    mAnimationContext = nullptr;
    // This part's body is already back in the pool here; terminating the pool earlier would pull
    // the memory from under QodBodyDestroyInPool.
    if (--gPartCount == 0) {
        QoPoolTerm(gBodyPool);
        QoMemoryAPI.destroy(gBodyPool);
        gBodyPool = nullptr;
    }
    mCollisionGeometries.clear();
    mContacts.clear();
    mConstraintsArr.clear();
}

void BkPart::setAssembly(BkAssembly* assembly)
{
    mAssembly = assembly;
    dirtyCollisionGeometries();
}

QodBody* BkPart::getRootQodBody() const { return mQodBodyID->rootParent ? mQodBodyID->rootParent : mQodBodyID; }

void BkPart::setFluidData(const BkPartFluidData& data) { *mFluidData = data; }

// --- control

bool BkPart::warnIfStepping(const char* message) const
{
    // False with no universe or outside a step. The result only reports: setControl and _freeze
    // ignore it and carry on after the warning.
    if (!mUniverse || !mUniverse->getStepping())
        return false;
    BkWarning(0, "%s", message);
    return true;
}

void BkPart::setControl(EntityControlTypeEnum control)
{
    if (mControlType == control)
        return;
    warnIfStepping("BkPart::setControl: cannot be called while stepping universe (check intersect subscribers).\n");
    resetDynamics();
    mInternalControl = mControlType = control;
    mControlTypeDirty = true;
    _updateControl();
}

void BkPart::freeze(bool freeze)
{
    if (mFreezeState == freeze)
        return;
    mFreezeState = freeze;
    // Applies to freezing and unfreezing alike: the part counts as static until _updateControl
    // applies the desired control, so forces added in between are dropped.
    mInternalControl = kControlStatic;
    mControlTypeDirty = true;
    _updateControl();
}

void BkPart::_updateControl()
{
    // Returning here leaves mControlTypeDirty set. preStep calls this method again, so the change
    // is put off and not lost.
    if (!_canApplyControl())
        return;
    _applyControl(_getDesiredControl());
    if (isMerged())
        _setMergeControlState();
    mControlTypeDirty = false;
}

void BkPart::_applyControl(EntityControlTypeEnum control)
{
    // Set before the switch because _freeze and wakeDynamics, called below, decide by it; with the
    // old value, a part turning dynamic would not be woken.
    mInternalControl = control;
    if (mAnimationContext)
        mAnimationContext->_setAnimUpdateIndicator();
    switch (control) {
    case kControlDynamic:
        _freeze(false);
        QodBodyMakeDynamic(mQodBodyID);
        // A dynamic body without mass gets a unit inertia tensor and a mass of 1.0. A part that
        // already has mass keeps its values.
        if (mMassProperties->getMass() == 0.0) {
            const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            mMassProperties->setInertiaTensorLocal(identity);
            mMassProperties->setMass(1.0);
        }
        if (mCollisionGeometries.empty())
            _applyMassProperties(*mMassProperties);
        else
            _updateMass();
        // The wake-up inside _freeze came before the body was made dynamic, and without a universe
        // _freeze returns before reaching it, so it is asked for again here.
        if (mInternalControl == kControlDynamic)
            wakeDynamics(true);
        if (sAutoFastMoving)
            setFastMoving(true);
        break;
    // Static and animated bodies are both kinematic and disabled. Only the static one is also
    // frozen, as the last step, while an animated part is unfrozen before its body changes.
    case kControlStatic:
        QodBodyMakeKinematic(mQodBodyID);
        QodBodyDisable(mQodBodyID);
        _freeze(true);
        break;
    case kControlAnimated:
        _freeze(false);
        QodBodyMakeKinematic(mQodBodyID);
        QodBodyDisable(mQodBodyID);
        break;
    }
}

void BkPart::_freeze(bool freeze)
{
    warnIfStepping("BkPart::_freeze: cannot be called while stepping universe (check intersect subscribers).\n");
    // Geometries take the static flag even without a universe; the body itself is frozen only
    // inside one.
    for (BkCollisionGeometry* g : mCollisionGeometries)
        g->setStatic(freeze);
    if (!mUniverse)
        return;
    if (freeze) {
        QodBodyFreeze(mQodBodyID);
    } else {
        QodBodyUnFreeze(mQodBodyID);
        if (mInternalControl == kControlDynamic)
            wakeDynamics(true);
    }
}

// --- universe hooks

void BkPart::setUniverse(BkUniverse* universe)
{
    if (universe == mUniverse)
        return;
    BkUniverse* old = mUniverse;
    mUniverse = universe;
    onCollisionRuleContainerUniverseChanged(old, universe);
    if (old) {
        for (BkCollisionGeometry* g : mCollisionGeometries)
            old->removeCollisionGeometry(g);
        unMerge(true);
        // Uses _disableInternalEnabled and not enable(false). On entry to a universe, the loop
        // further down asks isEnabled() again to choose which constraints to enable.
        for (BkConstraint* c : mConstraintsArr)
            if (c->isEnabled())
                c->_disableInternalEnabled();
        QodBodyEnableConnectedBodies(mQodBodyID);
        QodBodyDisable(mQodBodyID);
        old->removeQodBody(mQodBodyID);
    }
    if (universe) {
        for (BkCollisionGeometry* g : mCollisionGeometries)
            universe->addCollisionGeometry(g);
        universe->insertQodBody(mQodBodyID);
        wakeDynamics(true);
        setEnabledSteps(0);
        // setSolverGroup skips this call while there is no universe, so it is made up for here;
        // the return value is not used.
        universe->getSolverParameters(mSolverGroup);
        for (BkConstraint* c : mConstraintsArr)
            if (c->isEnabled())
                c->enable(true);
    }
}

void BkPart::preStep()
{
    // Comes first because it may change mInternalControl, which decides below whether user forces
    // are saved.
    _updateControl();
    if (mAnimationContext)
        mAnimationContext->preStep();
    preStepCollisionRuleContainer(mUniverse);
    if (mInternalControl == kControlDynamic)
        QodBodySaveUserForces(mQodBodyID);
}

BkPartAnimationContext* BkPart::getAnimationContext()
{
    // Created on first request and owned by the part; until then preStep and postStep skip the
    // animation work.
    if (!mAnimationContext)
        mAnimationContext = new BkPartAnimationContext(this);
    return mAnimationContext;
}

void BkPart::postStep()
{
    // A merged part follows its parent first, so that the acceleration read below is taken at its
    // updated position.
    if (getMergeParent())
        _updateFromMergeParent();
    if (mAnimationContext)
        mAnimationContext->postStep();
    if (mInternalControl == kControlDynamic) {
        BkVector3 linear, angular;
        // Accelerations are read and passed to the fluid data before the solver body's force and
        // torque are zeroed, so that those sums do not carry over into the next step.
        getLinearAcceleration(linear.v);
        getAngularAcceleration(angular.v);
        mFluidData->update(linear, angular);
        QodsBody& solverBody = mQodBodyID->zorBody;
        for (int i = 0; i < 3; ++i)
            solverBody.force[i] = solverBody.torque[i] = 0.0;
    }
}

// --- transform

const BkTransform& BkPart::getTransform() const
{
    // The reference points into the body itself and changes as the body moves. Code that edits or
    // keeps a pose must copy it first, as setPosition does.
    return *reinterpret_cast<const BkTransform*>(QodBodyGetTransformPtr(mQodBodyID));
}

namespace {

// Whether the rotation and translation of a transform are finite; otherwise warns with the
// first entry that is not.
bool transformFinite(const char* method, const BkTransform& tm)
{
    // Packed three to a row: entry (3, 1), the y translation, lands at index 3 * 3 + 1 = 10.
    double entries[12];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            entries[3 * row + col] = tm(row, col);
    return bkValuesFinite(method, entries, 12);
}

} // namespace

void BkPart::setTransform(const BkTransform& tm)
{
    if (!transformFinite("BkPart::setTransform", tm))
        return;
    // A pose equal within 1e-14 neither unmerges nor wakes the part. Only the previous transform
    // is brought up to date, so that it matches the pose asked for.
    if (sameRigidTransform(tm, getTransform())) {
        mPrevTransform = tm;
        return;
    }
    // The part leaves its compound while its body is moved; the root returned here goes to merge
    // at the end.
    BkPart* root = unMerge(true);
    if (!mFreezeState && mControlType != kControlStatic) {
        QodBodySetTransform(mQodBodyID, tm.constCast());
        updateTransform();
        wakeDynamics(true);
        setEnabledSteps(0);
    } else {
        _freeze(false);
        QodBodySetTransform(mQodBodyID, tm.constCast());
        _freeze(true);
    }
    mPrevTransform = tm;
    merge(root, this);
}

void BkPart::setTransform(const BkTransform& tm, double dt)
{
    // A static part is not moved over time: the message is given and the pose is set at once, with
    // dt ignored.
    if (mInternalControl == kControlStatic) {
        BkInfo(0, "BkPart::setTransform(tm, dt): This method should not be called if the part is frozen. \n. Please "
                  "think to use setTransform(tm) in that case.\n");
        setTransform(tm);
        return;
    }
    // Without a time step or a universe there is no motion to spread over dt, so the part jumps to
    // the pose.
    if (dt == 0.0 || !mUniverse) {
        setTransform(tm);
        return;
    }
    if (!isMergeRoot()) {
        // Move the compound's root so that this part arrives at tm.
        BkPart* root = getMergeRoot();
        const BkTransform& current = getTransform();
        const BkTransform& rootTm = root->getTransform();
        // Rotation: tm's rotation, then back out of the current one, then the root's.
        BkTransform target;
        for (int i = 0; i < 3; ++i) {
            double undo[3];
            for (int j = 0; j < 3; ++j)
                undo[j] = tm(i, 0) * current(j, 0) + tm(i, 1) * current(j, 1) + tm(i, 2) * current(j, 2);
            for (int j = 0; j < 3; ++j)
                target(i, j) = undo[0] * rootTm(0, j) + undo[1] * rootTm(1, j) + undo[2] * rootTm(2, j);
        }
        const BkVector3 d = current.inverseRotate(tm.t() - current.t());
        target.setTranslation(rootTm.t() + rootTm.rotate(d));
        root->setTransform(target, dt);
        return;
    }
    // Copied before QodBodyMoveTo, because getTransform refers to the body's live matrix.
    mPrevTransform = getTransform();
    QodBodyMoveTo(mQodBodyID, tm.constCast(), dt);
    updateTransform();
}

void BkPart::setPositionKinematic(const double* pos, double dt)
{
    BkTransform tm = getTransform();
    tm.setTranslation(pos[0], pos[1], pos[2]);
    setTransform(tm, dt);
}

void BkPart::setPosition(double x, double y, double z)
{
    const double p[3] = {x, y, z};
    // Checked here as well as in setTransform, so that the warning names the method that was
    // called.
    if (!bkValuesFinite("BkPart::setPosition", p, 3))
        return;
    BkTransform tm = getTransform();
    tm.setTranslation(x, y, z);
    setTransform(tm);
}

void BkPart::setPosition(const double* pos) { setPosition(pos[0], pos[1], pos[2]); }

void BkPart::setOrientationEulerAngles(const double* ori, BkEulerAngles::BkEulerAnglesOrder order)
{
    setOrientationEulerAngles(ori[0], ori[1], ori[2], order);
}

void BkPart::setOrientationEulerAngles(double x, double y, double z, BkEulerAngles::BkEulerAnglesOrder order)
{
    const double angles[3] = {x, y, z};
    if (!bkValuesFinite("BkPart::setOrientationEulerAngles", angles, 3))
        return;
    // The angles become a full matrix, but only its 3 by 3 part is copied over the current pose,
    // which keeps the position.
    BkTransform rotation;
    BkEulerAngles(x, y, z, order).toBkMatrix44(rotation.cast());
    BkTransform tm = getTransform();
    copyRotation(tm, rotation);
    setTransform(tm);
}

void BkPart::setOrientationQuaternion(double* q)
{
    // One sum catches the bad cases together: a NaN or infinite component makes it non-finite, and
    // so does a component such as 1e200, whose square overflows. An all-zero quaternion gives 0
    // and is refused too.
    const double lengthSquared = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    if (!std::isfinite(lengthSquared) || !(lengthSquared > 0.0)) {
        BkWarning(0, "BkPart::setOrientationQuaternion: the quaternion must be finite and not zero.\n");
        return;
    }
    // Normalises in the caller's array: {2, 0, 0, 0} has squared length 4 and length 2, so the
    // caller gets {1, 0, 0, 0} back. A squared length within 1e-7 of 1 is left as it is.
    if (std::fabs(lengthSquared - 1.0) >= 1e-7) {
        const double length = std::sqrt(lengthSquared);
        for (int i = 0; i < 4; ++i)
            q[i] /= length;
    }
    BkTransform rotation;
    BkQuaternion(q).toTransform(rotation);
    double rows[3][3];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            rows[row][col] = rotation(row, col);
    // The rotation is tested again after conversion and made orthonormal only if it misses the
    // 1e-7 tolerance.
    if (!QoMatrix3IsValidOrientationMatrix(rows, 1e-7))
        rotation.makeOrthonormal(0);
    BkTransform tm = getTransform();
    copyRotation(tm, rotation);
    setTransform(tm);
}

void BkPart::setOrientationQuaternion(double w, double x, double y, double z)
{
    double q[4] = {w, x, y, z};
    setOrientationQuaternion(q);
}

void BkPart::getTransform(double tm[4][4]) const { getTransform().get(tm); }

BkVector3 BkPart::getPosition() const { return getTransform().t(); }

void BkPart::getPosition(double* pos) const
{
    const BkVector3 p = getPosition();
    pos[0] = p[0];
    pos[1] = p[1];
    pos[2] = p[2];
}

void BkPart::getOrientationQuaternion(double* q) const { QoQuaternionFromTM(q, QodBodyGetTransformPtr(mQodBodyID)); }

void BkPart::getOrientationEulerAngles(double* ori, BkEulerAngles::BkEulerAnglesOrder order) const
{
    getTransform().getRotationEulerAngles(ori, order);
}

// --- velocities and accelerations

void BkPart::setLinearVelocity(const BkVector3& v)
{
    // Non-finite input is dropped and the body keeps its velocity. The two overloads below end up
    // here, so they are checked as well.
    const double values[3] = {v[0], v[1], v[2]};
    if (bkValuesFinite("BkPart::setLinearVelocity", values, 3))
        QodBodySetLinearVelocity(mQodBodyID, v[0], v[1], v[2]);
}
void BkPart::setLinearVelocity(const double* v) { setLinearVelocity(BkVector3(v)); }
void BkPart::setLinearVelocity(double x, double y, double z) { setLinearVelocity(BkVector3(x, y, z)); }
void BkPart::setAngularVelocity(const BkVector3& w)
{
    const double values[3] = {w[0], w[1], w[2]};
    if (bkValuesFinite("BkPart::setAngularVelocity", values, 3))
        QodBodySetAngularVelocity(mQodBodyID, w[0], w[1], w[2]);
}
void BkPart::setAngularVelocity(const double* w) { setAngularVelocity(BkVector3(w)); }
void BkPart::setAngularVelocity(double x, double y, double z) { setAngularVelocity(BkVector3(x, y, z)); }

BkVector3 BkPart::getLinearVelocity() const { return vectorOf(QodBodyGetLinearVelocity, mQodBodyID); }
void BkPart::getLinearVelocity(double* v) const { QodBodyGetLinearVelocity(mQodBodyID, v); }
void BkPart::getLinearVelocity(double& x, double& y, double& z) const
{
    const BkVector3 v = getLinearVelocity();
    x = v[0];
    y = v[1];
    z = v[2];
}

BkVector3 BkPart::getAngularVelocity() const { return vectorOf(QodBodyGetAngularVelocity, mQodBodyID); }
void BkPart::getAngularVelocity(double* w) const { QodBodyGetAngularVelocity(mQodBodyID, w); }
void BkPart::getAngularVelocity(double& x, double& y, double& z) const
{
    const BkVector3 w = getAngularVelocity();
    x = w[0];
    y = w[1];
    z = w[2];
}

// Points straight into the body. Writes through it skip the finite check of the setters, and it
// must not be used once the part is destroyed, because the body goes back to the pool.
double* BkPart::getLinearVelocityPtr() { return QodBodyGetLinearVelocityPtr(mQodBodyID); }
double* BkPart::getAngularVelocityPtr() { return QodBodyGetAngularVelocityPtr(mQodBodyID); }

void BkPart::getVelocityPointers(double** linear, double** angular)
{
    *linear = getLinearVelocityPtr();
    *angular = getAngularVelocityPtr();
}

BkVector3 BkPart::getLinearVelocityAtAbsolutePosition(const BkVector3& position) const
{
    BkVector3 v;
    getVelocityAtPoint(position.v, v.v);
    return v;
}

void BkPart::getVelocityAtPoint(const double* point, double* lv) const
{
    QodBodyGetVelocityAtPoint(mQodBodyID, point, lv);
}

BkVector3 BkPart::getLinearVelocityAtRelativePosition(const BkVector3& position) const
{
    return getLinearVelocityAtAbsolutePosition(getTransform().transform(position));
}

BkVector3 BkPart::getAngularMomentum() const
{
    BkVector3 l;
    getAngularMomentum(l.v);
    return l;
}

void BkPart::getAngularMomentum(double* l) const
{
    const bool dynamic = mInternalControl == kControlDynamic;
    for (int i = 0; i < 3; ++i)
        l[i] = dynamic ? mQodBodyID->zorBody.angularMomentum[i] : 0.0;
}

double BkPart::getKineticEnergy() const
{
    return mInternalControl == kControlDynamic ? QodBodyGetKineticEnergy(mQodBodyID) : 0.0;
}

BkVector3 BkPart::getLinearAcceleration() const
{
    BkVector3 a;
    getLinearAcceleration(a.v);
    return a;
}

void BkPart::getLinearAcceleration(double* a) const
{
    // A merged part's motion comes from the root body, so its acceleration is the root's, taken at
    // this part's position.
    if (isMergeRoot()) {
        QodBodyGetLinearAcceleration(mQodBodyID, a);
        return;
    }
    const BkVector3 p = getPosition();
    getAccelerationAtPoint(p.v, a);
}

// All points of a rigid compound share one angular acceleration, so the root's value needs no
// position.
BkVector3 BkPart::getAngularAcceleration() const { return vectorOf(QodBodyGetAngularAcceleration, getRootQodBody()); }
void BkPart::getAngularAcceleration(double* a) const { QodBodyGetAngularAcceleration(getRootQodBody(), a); }

BkVector3 BkPart::getLinearAccelerationAtAbsolutePosition(const BkVector3& position) const
{
    BkVector3 a;
    getAccelerationAtPoint(position.v, a.v);
    return a;
}

void BkPart::getAccelerationAtPoint(const double* point, double* la) const
{
    QodBodyGetAccelerationAtPoint(getRootQodBody(), point, la);
}

BkVector3 BkPart::getLinearAccelerationAtRelativePosition(const BkVector3& position) const
{
    return getLinearAccelerationAtAbsolutePosition(getTransform().transform(position));
}

// --- forces, torques and impulses

BkPart* BkPart::dynamicRoot()
{
    // Null unless both this part and its merge root are dynamic; the callers then drop the force,
    // torque or impulse without a message.
    if (mInternalControl != kControlDynamic)
        return nullptr;
    BkPart* root = getMergeRoot();
    return root->mInternalControl == kControlDynamic ? root : nullptr;
}

void BkPart::addForce(const BkVector3& force)
{
    if (mInternalControl != kControlDynamic)
        return;
    // A merged part pushes its root at this part's own centre of mass. Applying the force at the
    // root's centre would lose the torque that the offset gives: force (0, 10, 0) at offset (2, 0,
    // 0) makes a torque of 20 about z.
    if (!isMergeRoot()) {
        BkVector3 com;
        getCOMPosition(com.v);
        getMergeRoot()->addForceAtAbsolutePosition(force, com);
        return;
    }
    wakeDynamics(true);
    QodBodyAddForce(mQodBodyID, force[0], force[1], force[2]);
}

void BkPart::addForce(const double* force) { addForce(BkVector3(force)); }

void BkPart::addForceAtAbsolutePosition(const BkVector3& force, const BkVector3& position)
{
    if (BkPart* root = dynamicRoot()) {
        root->wakeDynamics(true);
        QodBodyAddForceAtPosition(root->mQodBodyID, force.v, position.v);
    }
}

void BkPart::addForceAtPosition(const double* f, const double* p)
{
    addForceAtAbsolutePosition(BkVector3(f), BkVector3(p));
}

void BkPart::addForceAtRelativePosition(const BkVector3& force, const BkVector3& position)
{
    if (mInternalControl != kControlDynamic)
        return;
    // The position is given in this part's frame, which the root need not share, so it is made
    // absolute before being passed on.
    if (!isMergeRoot()) {
        getMergeRoot()->addForceAtAbsolutePosition(force, getTransform().transform(position));
        return;
    }
    wakeDynamics(true);
    QodBodyAddForceAtLocalPosition(mQodBodyID, force.v, position.v);
}

void BkPart::addForceAtLocalPosition(const double* f, const double* p)
{
    addForceAtRelativePosition(BkVector3(f), BkVector3(p));
}

void BkPart::addTorque(const BkVector3& torque)
{
    if (BkPart* root = dynamicRoot()) {
        root->wakeDynamics(true);
        QodBodyAddTorque(root->mQodBodyID, torque[0], torque[1], torque[2]);
    }
}

void BkPart::addTorque(const double* torque) { addTorque(BkVector3(torque)); }

void BkPart::addImpulse(const BkVector3& impulse)
{
    if (mInternalControl != kControlDynamic)
        return;
    if (!isMergeRoot()) {
        getMergeRoot()->addImpulseAtAbsolutePosition(impulse, getPosition());
        return;
    }
    wakeDynamics(true);
    QodBodyAddImpulse(mQodBodyID, impulse[0], impulse[1], impulse[2]);
}

void BkPart::addImpulse(const double* impulse) { addImpulse(BkVector3(impulse)); }

void BkPart::addImpulseAtAbsolutePosition(const BkVector3& impulse, const BkVector3& position)
{
    if (BkPart* root = dynamicRoot()) {
        root->wakeDynamics(true);
        QodBodyAddImpulseAtPosition(root->mQodBodyID, impulse.v, position.v);
    }
}

void BkPart::addImpulseAtPosition(const double* impulse, const double* p)
{
    addImpulseAtAbsolutePosition(BkVector3(impulse), BkVector3(p));
}

void BkPart::addImpulseAtRelativePosition(const BkVector3& impulse, const BkVector3& position)
{
    addImpulseAtAbsolutePosition(impulse, getTransform().transform(position));
}

BkVector3 BkPart::getForce() const { return vectorOf(QodBodyGetForce, mQodBodyID); }
void BkPart::getForce(double* f) const { QodBodyGetForce(mQodBodyID, f); }
BkVector3 BkPart::getTorque() const { return vectorOf(QodBodyGetTorque, mQodBodyID); }
void BkPart::getTorque(double* t) const { QodBodyGetTorque(mQodBodyID, t); }
BkVector3 BkPart::getLastForce() const { return vectorOf(QodBodyGetLastForce, mQodBodyID); }
void BkPart::getLastForce(double* f) const { QodBodyGetLastForce(mQodBodyID, f); }
BkVector3 BkPart::getLastTorque() const { return vectorOf(QodBodyGetLastTorque, mQodBodyID); }
void BkPart::getLastTorque(double* t) const { QodBodyGetLastTorque(mQodBodyID, t); }

void BkPart::getLastForceAndTorque(double* f, double* t) const
{
    getLastForce(f);
    getLastTorque(t);
}

// --- sleep, damping and solver settings

void BkPart::wakeDynamics(bool enable)
{
    if (!isMergeRoot()) {
        getMergeRoot()->wakeDynamics(enable);
        return;
    }
    switch (mInternalControl) {
    case kControlDynamic:
        if (!enable)
            QodBodyDisable(mQodBodyID);
        else if (!QodBodyIsEnabled(mQodBodyID))
            QodBodyEnable(mQodBodyID);
        break;
    // An animated body is not simulated itself, so the bodies connected to it are woken instead. A
    // static part does nothing.
    case kControlAnimated: QodBodyEnableConnectedBodies(mQodBodyID); break;
    case kControlStatic: break;
    }
}

bool BkPart::isDynamicsAwake() const { return mInternalControl == kControlDynamic && QodBodyIsEnabled(mQodBodyID); }
bool BkPart::isMoving() const { return QodBodyIsMovingTest(mQodBodyID) != 0; }

void BkPart::setEnabledSteps(int steps)
{
    if (mInternalControl == kControlDynamic)
        QodBodySetEnabledTime(mQodBodyID, steps);
}

int BkPart::getEnabledSteps() const { return QodBodyGetEnabledTime(mQodBodyID); }
void BkPart::resetDynamics() { QodBodyResetDynamics(mQodBodyID); }

void BkPart::setAutoSleepThreshold(double lin_speed, double lin_accel, double ang_speed, double ang_accel, int step)
{
    setAutoSleepLinearSpeedThreshold(lin_speed);
    setAutoSleepLinearAccelerationThreshold(lin_accel);
    setAutoSleepAngularSpeedThreshold(ang_speed);
    setAutoSleepAngularAccelerationThreshold(ang_accel);
    setAutoSleepStepLiveThreshold(step);
}

void BkPart::setAutoSleepLinearSpeedThreshold(double v) { QodBodySetAutoDisableVelocityThreshold(mQodBodyID, v); }
void BkPart::setAutoSleepLinearAccelerationThreshold(double v)
{
    QodBodySetAutoDisableAccelerationThreshold(mQodBodyID, v);
}
void BkPart::setAutoSleepAngularSpeedThreshold(double v)
{
    QodBodySetAutoDisableAngularVelocityThreshold(mQodBodyID, v);
}
void BkPart::setAutoSleepAngularAccelerationThreshold(double v)
{
    QodBodySetAutoDisableAngularAccelerationThreshold(mQodBodyID, v);
}
void BkPart::setAutoSleepStepLiveThreshold(int steps) { QodBodySetAutoDisableAliveWindow(mQodBodyID, steps); }
double BkPart::getAutoSleepLinearSpeedThreshold() const { return QodBodyGetAutoDisableVelocityThreshold(mQodBodyID); }
double BkPart::getAutoSleepLinearAccelerationThreshold() const
{
    return QodBodyGetAutoDisableAccelerationThreshold(mQodBodyID);
}
double BkPart::getAutoSleepAngularSpeedThreshold() const
{
    return QodBodyGetAutoDisableAngularVelocityThreshold(mQodBodyID);
}
double BkPart::getAutoSleepAngularAccelerationThreshold() const
{
    return QodBodyGetAutoDisableAngularAccelerationThreshold(mQodBodyID);
}
int BkPart::getAutoSleepStepLiveThreshold() const { return QodBodyGetAutoDisableAliveWindow(mQodBodyID); }

void BkPart::setDefaultAutoSleepParameters(double lin_speed, double lin_accel, double ang_speed, double ang_accel,
                                           int step)
{
    // Sets the library's defaults and addresses no particular body. Mind the order: the arguments
    // alternate speed and acceleration, linear before angular, while the fields are filled with
    // both speeds first.
    QodAutoDisableParams params;
    params.vel_thresh = lin_speed;
    params.velrot_thresh = ang_speed;
    params.acc_thresh = lin_accel;
    params.accrot_thresh = ang_accel;
    params.alive_window = step;
    QodBodySetDefaultAutoDisableParams(params);
}

void BkPart::getDefaultAutoSleepParameters(double& lin_speed, double& lin_accel, double& ang_speed, double& ang_accel,
                                           int& step)
{
    QodAutoDisableParams params;
    QodBodyGetDefaultAutoDisableParams(&params);
    lin_speed = params.vel_thresh;
    ang_speed = params.velrot_thresh;
    lin_accel = params.acc_thresh;
    ang_accel = params.accrot_thresh;
    step = params.alive_window;
}

void BkPart::setLinearVelocityDamping(double d)
{
    if (bkValueNotNegative("BkPart::setLinearVelocityDamping", d))
        QodBodySetLinearVelocityDamping(mQodBodyID, d);
}
double BkPart::getLinearVelocityDamping() const { return QodBodyGetLinearVelocityDamping(mQodBodyID); }
void BkPart::setAngularVelocityDamping(double d)
{
    if (bkValueNotNegative("BkPart::setAngularVelocityDamping", d))
        QodBodySetAngularVelocityDamping(mQodBodyID, d);
}
double BkPart::getAngularVelocityDamping() const { return QodBodyGetAngularVelocityDamping(mQodBodyID); }
void BkPart::setSphericalInertiaEnabled(bool enabled) { QodBodySetSphericalInertiaFlag(mQodBodyID, enabled); }
bool BkPart::getSphericalInertiaEnabled() const { return QodBodyIsSphericalInertiaFlagSet(mQodBodyID) != 0; }

void BkPart::setSolverGroup(int group)
{
    // Writes to this part's own body even when it is merged. getEffectiveSolverGroup reads the
    // root's group instead, so the two can differ.
    QodBodySetUserGroup(mQodBodyID, group);
    mSolverGroup = group;
    if (mUniverse)
        mUniverse->getSolverParameters(group);
}

int BkPart::getEffectiveSolverGroup() const { return QodBodyGetUserGroup(getMergeRoot()->mQodBodyID); }
void BkPart::setMergedSolverGroup(int group) { QodBodySetUserGroup(getMergeRoot()->mQodBodyID, group); }
int BkPart::getLastPartitionIndex() const { return QodBodyGetLastPartitionIndex(getRootQodBody()); }

void BkPart::applyFastSpinAxis()
{
    // The axis stays in mFastSpinAxis while the feature is off, so it can be set first and enabled
    // later.
    if (mFastSpinAxisEnabled)
        QodBodySetFastSpinAxisRel(mQodBodyID, mFastSpinAxis[0], mFastSpinAxis[1], mFastSpinAxis[2]);
    else
        QodBodySetNoFastSpinAxis(mQodBodyID);
}

void BkPart::setFastSpinAxisEnabled(bool enabled)
{
    mFastSpinAxisEnabled = enabled;
    applyFastSpinAxis();
}

void BkPart::setFastSpinAxisRelative(const BkVector3& axis)
{
    mFastSpinAxis = axis;
    applyFastSpinAxis();
}

void BkPart::setFastSpinAxisRel(double x, double y, double z) { setFastSpinAxisRelative(BkVector3(x, y, z)); }
void BkPart::setFastSpinAxisRel(const double* axis) { setFastSpinAxisRelative(BkVector3(axis)); }

void BkPart::setFastSpinAxisAbsolute(const BkVector3& axis)
{
    // Converted to the part's frame with the current orientation, so from then on the axis turns
    // with the part.
    setFastSpinAxisRelative(getTransform().inverseRotate(axis));
}

void BkPart::setFastSpinAxis(double x, double y, double z) { setFastSpinAxisAbsolute(BkVector3(x, y, z)); }
void BkPart::setFastSpinAxis(const double* axis) { setFastSpinAxisAbsolute(BkVector3(axis)); }

// Fills in the axis even when it is disabled; the return value tells whether it is in use.
bool BkPart::getFastSpinAxisRel(double* axis) const
{
    for (int i = 0; i < 3; ++i)
        axis[i] = mFastSpinAxis[i];
    return mFastSpinAxisEnabled;
}

BkVector3 BkPart::getFastSpinAxisAbsolute() const { return getTransform().rotate(mFastSpinAxis); }

bool BkPart::getFastSpinAxis(double* axis) const
{
    const BkVector3 a = getFastSpinAxisAbsolute();
    for (int i = 0; i < 3; ++i)
        axis[i] = a[i];
    return mFastSpinAxisEnabled;
}

// The part takes ownership: a replaced subscriber is deleted here, and the destructor passes null
// to delete the last one. One subscriber must not be installed on two parts, since both would
// delete it.
void BkPart::setFrictionDirectionSubscriber(FrictionDirectionSubscriber* subscriber)
{
    FrictionDirectionSubscriber* installed = getFrictionDirectionSubscriber();
    // Installing the installed subscriber again must not delete it under the body.
    if (installed == subscriber)
        return;
    delete installed;
    QodBodySetFrictionDirectionCB(mQodBodyID, subscriber ? frictionDirectionCallback : nullptr, subscriber);
}

FrictionDirectionSubscriber* BkPart::getFrictionDirectionSubscriber() const
{
    // Only the part's own callback carries a subscriber as its data.
    if (mQodBodyID->frictionDirectionCB != frictionDirectionCallback)
        return nullptr;
    return static_cast<FrictionDirectionSubscriber*>(mQodBodyID->frictionDirectionCBData);
}

} // namespace Bk
