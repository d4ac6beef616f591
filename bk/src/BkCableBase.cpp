/*
 * Models a cable as a row of rigid parts in which constraint j joins part j to part j + 1 and
 * carries that segment's length. A part's frame sits at the far end of its segment, with the body
 * reaching back along negative z. preStep copies friction settings into the constraints; postStep
 * splits or merges segments and then refits the collision shapes. Parts and constraints are pulled
 * from and pushed back to a pool in the cable properties, so mPartList, mConstraintList and
 * mPartCount must change together. The first segment has a variable length and its own limits,
 * which is why many methods treat index 0 apart.
 */
#include "Bk/BkCableBase.h"

#include "Bk/BkCableProperties.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkConstraintFriction.h"
#include "Bk/BkGearRatio.h"
#include "Bk/BkMassProperties.h"
#include "Bk/BkMemory.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkPrismatic.h"
#include "Bk/BkSpring.h"
#include "Bk/BkTransform.h"
#include "Bk/BkUniverse.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Bk {

BkCableBase::BkCableBase()
    : mCableProperties(nullptr), mPartCount(0), mGearRatio(nullptr), mDistanceJoint(nullptr),
      mDistanceJointStiffnessScale(1.0), mEnabled(true), mFirstConstraintLockVelocity(0.0),
      mFirstConstraintDesiredVelocity(0.0), mMotorForce(0.0), mFirstPart(nullptr), mFirstConstraint(nullptr),
      mPartAwakeCount(0), mTestLODUpCounter(0), mTestLODDownCounter(0), mNeedRebuild(true), mDistanceJointOffset(0.0),
      mFrictionAngular(new BkConstraintFriction()), mFrictionLinear(new BkConstraintFriction()),
      mDistanceJointEnabled(false)
{
    // Must run after the initializer list, because it writes through both friction pointers
    // allocated there.
    initFriction();
}

// Shares the properties object with the source and takes nothing else from it. The delegated
// constructor gives the copy its own friction templates with default values, and no parts or
// constraints.
BkCableBase::BkCableBase(const BkCableBase& other) : BkCableBase() { mCableProperties = other.mCableProperties; }

BkCableBase::~BkCableBase()
{
    // Each cable allocates its own pair of templates, so a copy does not free those of its source.
    delete mFrictionAngular;
    delete mFrictionLinear;
}

// Copying the templates anew on each call lets constraints that were added to the cable since the
// last call pick up the current friction settings.
void BkCableBase::preStep()
{
    updateCableAngularFriction();
    updateCableLinearFriction();
}

void BkCableBase::updateCableRelax()
{
    if (!mCableProperties)
        return;
    // The first constraint is rigid in torsion and bending, so it keeps its own compliance.
    for (size_t j = 1; j < mConstraintList.size(); ++j) {
        BkConstraint* c = mConstraintList[j];
        // The length handed in is the one just read, so the rest length of the cable stays the
        // same.
        mCableProperties->setConstraintLength(c, mCableProperties->getConstraintLength(c));
    }
}

void BkCableBase::updateCableAngularFriction() { _propagateFriction(mFrictionAngular, false); }

void BkCableBase::updateCableLinearFriction() { _propagateFriction(mFrictionLinear, true); }

// Overwrites the friction settings of the constraints on all three axes, so a value set directly
// on one constraint lasts only until the next call. The template is the place to make a lasting
// change.
void BkCableBase::_propagateFriction(const BkConstraintFriction* from, bool linear)
{
    for (size_t j = 0; j < mConstraintList.size(); ++j) {
        BkConstraint* c = mConstraintList[j];
        if (!c)
            continue;
        for (int axis = 0; axis < 3; ++axis) {
            BkConstraintFriction* f = c->getFriction(axis, linear);
            if (!f)
                continue;
            f->setEnabled(from->getEnabled());
            f->setLoss(from->getLoss());
            f->setCoefficient(from->getCoefficient());
            f->setStaticFrictionScale(from->getStaticFrictionScale());
            f->setProportional(from->getProportional());
            // A proportional friction scales with the normal force, so a maximum would not apply.
            if (!from->getProportional())
                f->setMaxForce(from->getMaxForce());
        }
    }
}

BkPart* BkCableBase::getPart(size_t index) const { return index < mPartList.size() ? mPartList[index] : nullptr; }

BkConstraint* BkCableBase::getSegmentConstraint(size_t index) const
{
    return index < mConstraintList.size() ? mConstraintList[index] : nullptr;
}

// The index is 0 when the part is not found, which is also the index of the first part, so callers
// have to test the bool first.
std::pair<bool, size_t> BkCableBase::getPartIndex(const BkPart* part) const
{
    for (size_t i = 0; i < mPartList.size(); ++i) {
        if (mPartList[i] == part)
            return std::make_pair(true, i);
    }
    return std::make_pair(false, size_t(0));
}

bool BkCableBase::containsConstraint(const BkConstraint* constraint) const
{
    for (size_t j = 0; j < mConstraintList.size(); ++j) {
        if (mConstraintList[j] == constraint)
            return true;
    }
    return false;
}

void BkCableBase::initFriction()
{
    BkConstraintFriction* templates[2] = {mFrictionAngular, mFrictionLinear};
    for (BkConstraintFriction* f : templates) {
        f->setEnabled(false);
        f->setMaxForce(std::numeric_limits<BkReal>::max());
        f->setLoss(0.0001);
        f->setCoefficient(0.05);
        f->setStaticFrictionScale(1.0);
        f->setProportional(true);
    }
}

// Splits the longest segment in two until the minimum count is reached. With lengths 1, 3 and 2,
// longest is 1 and insertPartAt(2) gives 1, 1.5, 1.5 and 2; the next pass splits the last one.
void BkCableBase::testMinPartCount()
{
    if (!mCableProperties)
        return;
    while (mPartCount < mCableProperties->getMinPartCount() && mPartCount >= 2) {
        size_t longest = 0;
        BkReal longestLen = 0.0;
        for (size_t j = 0; j < mConstraintList.size(); ++j) {
            const BkReal len = mCableProperties->getConstraintLength(mConstraintList[j]);
            if (len > longestLen) {
                longestLen = len;
                longest = j;
            }
        }
        // Segment j lies in front of part j + 1, hence the + 1. A refused split ends the loop,
        // since the same segment would be chosen again and the loop would not finish.
        if (!(longestLen > 0.0) || !insertPartAt(longest + 1))
            return;
    }
}

// A locked first segment counts with its lock position, an unlocked one with its measured
// coordinate. The floor keeps an unlocked length from dropping to zero or below: with a minimum
// segment length of 0.5 it is 0.005.
BkReal BkCableBase::_getFirstSegmentLength() const
{
    const BkConstraint* first = getSegmentConstraint(0);
    if (!first)
        return 0.0;
    if (first->isLocked(0))
        return first->getLockPosition(0);
    // The shortest length an unlocked first segment counts with, as a single-precision factor.
    const BkReal floor =
        static_cast<BkReal>(0.01f) * (mCableProperties ? mCableProperties->getSegmentLengthMin() : 0.0);
    return std::max(first->getCoordinateCurrentPosition(0), floor);
}

// Adds the first segment's actual or locked length to the stored lengths of the others, so stretch
// in the later segments does not count. getCurrentLength measures the stretched cable instead.
BkReal BkCableBase::getRestLength() const
{
    BkReal length = _getFirstSegmentLength();
    for (size_t j = 1; j < mConstraintList.size(); ++j)
        length += mCableProperties->getConstraintLength(mConstraintList[j]);
    return length;
}

BkReal BkCableBase::getCableMass() const
{
    // Based on rest length, so stretching the later segments does not add mass. A rest length of 3
    // with a linear density of 2 gives 6.
    return mCableProperties ? getRestLength() * mCableProperties->getLinearDensity() : 0.0;
}

BkReal BkCableBase::_getCurrentLargestSegmentLength() const
{
    if (mConstraintList.empty())
        return 0.0;
    BkReal largest = _getFirstSegmentLength();
    for (size_t j = 1; j < mConstraintList.size(); ++j)
        largest = std::max(largest, mCableProperties ? mCableProperties->getConstraintLength(mConstraintList[j]) : 0.0);
    return largest;
}

// --- segment lengths

void BkCableBase::setSegmentLength(size_t segmentIndex, BkReal newLen)
{
    BkConstraint* c = getSegmentConstraint(segmentIndex);
    if (!c)
        return;
    // The segment hangs behind its second part's origin, so the joint point lies at -newLen on z.
    // The overload called next leaves attachments alone, and callers that use it directly have to
    // place them on their own.
    c->setPartAttachmentPositionRel(1, 0.0, 0.0, -newLen);
    setSegmentLength(c, c->getPart(1), newLen);
}

// Brings everything that depends on a segment's length in line with newLen: the stored length,
// mass, capsule, lock and limits. A null part skips the mass and capsule steps and still updates
// the constraint.
void BkCableBase::setSegmentLength(BkConstraint* c, BkPart* p, BkReal newLen)
{
    if (!c || !mCableProperties)
        return;
    BkCableProperties& props = *mCableProperties;
    // Stored first because the upper limit of the first constraint is worked out below from
    // getConstraintLength(c).
    props.setConstraintLength(c, newLen);
    if (p) {
        // Mass properties are only taken by a dynamic part, so the control type is restored after.
        const BkPart::EntityControlTypeEnum control = p->getControl();
        p->setControl(BkPart::kControlDynamic);
        BkMassProperties mp;
        setSegmentMassProperties(mp, props.getRadius(), newLen, props.getLinearDensity());
        _setPartMassProperties(p, mp);
        p->setControl(control);
        if (props.getCableGeometryType() == BkCableProperties::kCableGeometryCapsule)
            setCapsuleLen(p, newLen);
    }
    const int k = BkPrismatic::kLinearCoordinate;
    c->setLockPosition(k, newLen);
    c->setCoordinateOffset(k, newLen);
    // A length of 2 gives limits of 1.5 and 20. For the first constraint the upper one is replaced
    // just below.
    c->setLimitPositions(k, 0.75 * newLen, 10.0 * newLen);
    c->setLimitsActive(k, true);
    if (c == mFirstConstraint) {
        // Leaves the first segment room to grow past its present length. With a maximum segment
        // length of 1, an offset of 0.2 and a length of 0.5, the limit is max(1.01, 0.7) = 1.01.
        const BkReal upper = std::max(1.01 * props.getSegmentLengthMax(),
                                      props.getFirstConstraintUpperLimitOffset() + props.getConstraintLength(c));
        c->setUpperLimit(k, upper, 0.0, 0.0, BkConstraint::sDefaultStiffness, BkConstraint::sDefaultDamping);
        // Overrides the capsule length set above: in the first segment the capsule follows the
        // real distance between the two parts, which can differ from newLen.
        if (p && mFirstPart && props.getCableGeometryType() == BkCableProperties::kCableGeometryCapsule)
            setCapsuleLen(p, (p->getPosition() - mFirstPart->getPosition()).length());
    }
    mNeedRebuild = true;
}

void BkCableBase::setupFirstConstraint(BkConstraint* c)
{
    const int k = BkPrismatic::kLinearCoordinate;
    // The former first constraint goes back to being an ordinary one, with its limits off and its
    // torsion and bending relaxed again. Passing null does just this release, which disable relies
    // on.
    if (mFirstConstraint && mFirstConstraint != c) {
        mFirstConstraint->setLimitsActive(k, false);
        for (int e = BkPrismatic::kConstraintA0; e <= BkPrismatic::kConstraintA2; ++e)
            mFirstConstraint->enableRelaxation(e, true);
    }
    mFirstConstraint = c;
    if (!c || !mCableProperties)
        return;
    const BkCableProperties& props = *mCableProperties;
    // Single-precision factors: the first segment's bounds.
    const BkReal lowerFactor = static_cast<BkReal>(0.01f);
    const BkReal upperFactor = static_cast<BkReal>(1.01f);
    // With segment lengths allowed from 0.5 to 2, the lower limit is 0.005 and the upper one at
    // least 2.02.
    c->setLowerLimit(k, lowerFactor * props.getSegmentLengthMin(), 0.0, 0.0, BkConstraint::sDefaultStiffness,
                     BkConstraint::sDefaultDamping);
    const BkReal upper = std::max(upperFactor * props.getSegmentLengthMax(),
                                  props.getFirstConstraintUpperLimitOffset() + props.getConstraintLength(c));
    c->setUpperLimit(k, upper, 0.0, 0.0, BkConstraint::sDefaultStiffness, BkConstraint::sDefaultDamping);
    c->setLimitsActive(k, true);
    c->setForceCalculateCoordinatePosition(k, true);
    // The first segment is rigid in torsion and bending.
    for (int e = BkPrismatic::kConstraintA0; e <= BkPrismatic::kConstraintA2; ++e)
        c->enableRelaxation(e, false);
}

// Treats the segment as a solid cylinder along z, with density given as mass per unit length. The
// centre of mass lies at -len / 2 because the part's origin is at the far end.
void BkCableBase::setSegmentMassProperties(BkMassProperties& mp, BkReal radius, BkReal len, BkReal density)
{
    const BkReal m = density * len;
    // One twelfth as a single-precision constant.
    const BkReal twelfth = static_cast<BkReal>(0.0833333358168602f);
    // For radius 0.1, length 0.5 and density 2 the mass is 1, so ixx is 0.0025 + 0.0208 = 0.0233,
    // while the inertia about z is 0.005.
    const BkReal ixx = m * radius * radius / 4 + m * len * len * twelfth;
    const double inertia[3][3] = {{ixx, 0, 0}, {0, ixx, 0}, {0, 0, m * radius * radius / 2}};
    mp.setMass(m);
    mp.setInertiaTensorLocal(inertia);
    const BkReal com[3] = {0.0, 0.0, -len / 2};
    mp.setCOMPositionLocal(com);
}

void BkCableBase::_setPartMassProperties(BkPart* p, const BkMassProperties& mp)
{
    p->setMassProperties(mp);
    if (!mCableProperties)
        return;
    // Damping is scaled by mass, so splitting a segment also splits its damping and the rate at
    // which motion dies away does not depend on how finely the cable is divided.
    p->setLinearVelocityDamping(mCableProperties->getUnitLinearDamping() * mp.getMass());
    p->setAngularVelocityDamping(mCableProperties->getUnitAngularDamping() * mp.getMass());
}

namespace {

// Looks at the first collision geometry alone. cg is filled in even when that geometry turns out
// not to be a capsule, so callers test the returned capsule before using cg.
BkCapsule* firstCapsule(const BkPart* p, BkCollisionGeometry** cg = nullptr)
{
    if (!p || p->getCollisionGeometries().empty())
        return nullptr;
    BkCollisionGeometry* g = *p->getCollisionGeometries().begin();
    if (cg)
        *cg = g;
    BkGeometry* geometry = g->getGeometry();
    return geometry && geometry->isOfClassType(BkCapsule::getStaticClassType()) ? static_cast<BkCapsule*>(geometry)
                                                                                : nullptr;
}

// Lengths equal within the small-real tolerance, absolutely near 0 and relatively elsewhere.
bool sameLength(BkReal l, BkReal len)
{
    const BkReal e = BK_SMALL_REAL<double>::epsilon;
    const BkReal diff = std::fabs(l - len);
    // Handling near-zero lengths here also keeps the divisions below from dividing by zero.
    if (std::fabs(l) <= e || std::fabs(len) <= e)
        return diff <= e;
    return diff / std::fabs(l) <= e && diff / std::fabs(len) <= e;
}

} // namespace

void BkCableBase::setCapsuleLen(BkPart* p, BkReal len)
{
    BkCollisionGeometry* cg = nullptr;
    BkCapsule* capsule = firstCapsule(p, &cg);
    // An unchanged length returns early and leaves the geometry and its transform untouched.
    if (!capsule || sameLength(capsule->getLength(), len))
        return;
    capsule->setLength(len);
    BkTransform tm = cg->getTransformRelative();
    // Row 3 of the transform holds the translation. Moving the centre to half the length behind
    // the origin keeps one end of the capsule at the part's frame.
    tm(3, 2) = -len / 2;
    cg->setTransformRelative(tm);
}

void BkCableBase::SetAllCapsulesLength(BkCableBase* cable)
{
    if (!cable || !cable->mCableProperties)
        return;
    // The first part has no segment of its own, so its capsule shrinks to length 0. Part j + 1
    // takes the length of constraint j.
    setCapsuleLen(cable->getFirstPart(), 0.0);
    for (size_t j = 0; j < cable->mConstraintList.size(); ++j)
        setCapsuleLen(cable->getPart(j + 1), cable->mCableProperties->getConstraintLength(cable->mConstraintList[j]));
}

// Refits each capsule to the straight line between its part and the one before, so it follows
// stretch and sideways offset that a capsule fixed to the part's z axis would miss.
void BkCableBase::updateCapsuleGeometry()
{
    if (!mCableProperties || mCableProperties->getCableGeometryType() != BkCableProperties::kCableGeometryCapsule ||
        mPartCount < 2)
        return;
    for (size_t i = 1; i < mPartCount; ++i) {
        BkPart* p = mPartList[i];
        BkCollisionGeometry* cg = nullptr;
        BkCapsule* capsule = firstCapsule(p, &cg);
        if (!capsule)
            continue;
        const BkVector3 d = p->getPosition() - mPartList[i - 1]->getPosition();
        const BkReal L = d.length();
        const BkVector3 u = L > 0 ? d * (1.0 / L) : d;
        // The collision transform is relative to the part, so the world direction is turned into
        // the part's frame first.
        const BkVector3 local = p->getTransform().inverseRotate(u);
        BkTransform tm;
        tm.makeFromRotatedVector(BkVector3(0, 0, 1), local);
        // local points from the previous part to this one, so half the distance backwards is the
        // middle of the gap. At L = 2 with local along z, the centre is (0, 0, -1).
        tm.setTranslation(local * (-L / 2));
        capsule->setLength(L);
        cg->setTransformRelative(tm);
    }
}

namespace {

// Point t of the cubic Hermite curve from p0 to p1 with tangents m0 and m1.
BkVector3 hermite(const BkVector3& p0, const BkVector3& m0, const BkVector3& p1, const BkVector3& m1, BkReal t)
{
    const BkReal t2 = t * t;
    const BkReal t3 = t2 * t;
    // The four weights at t = 0.5 are 0.5, 0.5, 0.125 and -0.125; at t = 0 the result is p0 and at
    // t = 1 it is p1.
    return p0 * (2 * t3 - 3 * t2 + 1) + p1 * (-2 * t3 + 3 * t2) + m0 * (t3 - 2 * t2 + t) + m1 * (t3 - t2);
}

} // namespace

// Covers a straight segment with one capsule and a bent one with a chain of short capsules laid
// along a smooth curve. Capsules are borrowed from the properties and handed back when the segment
// straightens.
void BkCableBase::updateCompositeGeometry()
{
    if (!mCableProperties ||
        mCableProperties->getCableGeometryType() != BkCableProperties::kCableGeometryCapsuleComposite)
        return;
    BkCableProperties& props = *mCableProperties;
    // Starting at 1, the cosine of no bend, makes the first segment depend on its own bend alone.
    BkReal cPrev = 1.0;
    for (size_t i = 1; i < mPartCount; ++i) {
        BkPart* p = mPartList[i];
        const BkVector3 zPrev = mPartList[i - 1]->getTransform().axis(2);
        const BkVector3 z = p->getTransform().axis(2);
        const BkReal ci = zPrev.dot(z);
        // Takes the sharper of the bend at this part and the bend at the one before it, because
        // both shape the curve through this segment.
        const BkReal m = std::min(ci, cPrev);
        // Has to come before the skips below, or the next part would compare against a bend from
        // further back.
        cPrev = ci;
        if (p->getCollisionGeometries().empty())
            continue;
        BkCollisionGeometry* g = *p->getCollisionGeometries().begin();
        if (!g->isOfClassType(BkCompositeCollisionGeometry::getStaticClassType()))
            continue;
        BkCompositeCollisionGeometry* composite = static_cast<BkCompositeCollisionGeometry*>(g);
        const BkReal len = props.getConstraintLength(mConstraintList[i - 1]);
        // A cosine of 0.999 is an angle of about 2.6 degrees. Below that at both bends one capsule
        // is used, otherwise the configured maximum.
        const size_t count =
            m >= static_cast<BkReal>(0.999f) ? 1 : static_cast<size_t>(props.getCompositeCapsuleMaxCount());
        while (composite->getCollisionGeometries().size() < count)
            composite->addCollisionGeometry(props.getCompositeCapsuleGeometry(len));
        while (composite->getCollisionGeometries().size() > count) {
            BkCollisionGeometry* spare =
                composite->removeCollisionGeometry(*composite->getCollisionGeometries().begin());
            props._reserveCapsule(spare);
        }
        if (count == 1) {
            BkCollisionGeometry* child = *composite->getCollisionGeometries().begin();
            if (BkCapsule* capsule = static_cast<BkCapsule*>(child->getGeometry()))
                capsule->setLength(len);
            child->setTransformRelative(BkTransform::createTranslation(0, 0, -len / 2));
            continue;
        }
        const BkVector3 p0 = mPartList[i - 1]->getPosition();
        const BkVector3 p1 = p->getPosition();
        const BkReal s = len / 2;
        // The tangent is the mean of the two neighbouring z axes times the segment length. The
        // next segment starts with the same mean direction, so the curve passes the joint without
        // a kink.
        const BkVector3 m0 = (zPrev + z) * s;
        // The last part has no following axis to average with, so its end tangent is zero.
        const BkVector3 m1 =
            i + 1 < mPartCount ? (z + mPartList[i + 1]->getTransform().axis(2)) * s : BkVector3(0, 0, 0);
        BkVector3 q = p0;
        size_t k = 1;
        for (BkCollisionGeometry* child : composite->getCollisionGeometries()) {
            // With count = 4 the points lie at t = 0.25, 0.5 and 0.75. The last one is set to p1
            // itself, so rounding cannot leave a gap to the next segment.
            const BkVector3 qk = k == count ? p1 : hermite(p0, m0, p1, m1, static_cast<BkReal>(k) / count);
            BkVector3 d = qk - q;
            BkReal L = d.length();
            // The axis points back from qk towards q, matching parts whose bodies extend
            // backwards. Points that nearly coincide give no usable direction, so a fixed axis and
            // a tiny length stand in and the division by L is avoided.
            BkVector3 axis = L > 1e-7 ? d * (-1.0 / L) : BkVector3(1, 0, 0);
            if (!(L > 1e-7))
                L = 1e-7;
            BkTransform tm;
            tm.setRotation(BkVector3(1, 0, 0), BkVector3(0, 1, 0), axis);
            // The x and y axes given above are in general not square to axis, so the matrix is no
            // rotation until this call.
            tm.makeOrthonormal(2);
            tm.setTranslation(qk + axis * (L / 2));
            // Everything up to here is in world coordinates; this turns the pose into one relative
            // to the part, as setTransformRelative takes it.
            tm.postCompoundWithInverse(p->getTransform());
            if (BkCapsule* capsule = static_cast<BkCapsule*>(child->getGeometry()))
                capsule->setLength(L);
            child->setTransformRelative(tm);
            q = qk;
            ++k;
        }
    }
}

// --- inserting and removing parts

void BkCableBase::_splitStiffness(BkConstraint* c, BkReal len, BkReal dist, const BkPart* prev, const BkPart* next,
                                  BkReal& stiffness, BkReal& offset) const
{
    const BkReal k = c->getLockStiffness(BkPrismatic::kLinearCoordinate);
    // Two equal springs in series need twice the stiffness to act like the old one, and each takes
    // half the stretch. For k = 1000, length 1 and distance 1.02, both get 2000 and 0.01, and the
    // force stays 20. The check also protects getTension(1), which needs a second constraint.
    if (mConstraintList.size() < 2) {
        stiffness = 2 * k;
        offset = (dist - len) / 2;
        return;
    }
    const BkVector3 g = prev->getUniverse() ? prev->getUniverse()->getGravity() : BkVector3(0, 0, 0);
    const BkReal gz = g.dot(next->getTransform().axis(2));
    const BkReal T = getTension(1);
    const BkReal m = len * mCableProperties->getLinearDensity();
    BkReal a;
    // A segment that is not stretched, or carries no net load, gets the plain doubled stiffness.
    // The offset can then be negative.
    if (dist - len <= 0 || gz * m + T <= 0) {
        a = T + m * gz / 2;
        stiffness = 2 * k;
    } else {
        // Allows for the segment's own weight along z when the springs are split. With k = 1000, T
        // = 10 and m * gz = 2, b is 1 and a is 11, so the stiffness is 1000 * (2 - 1/12), about
        // 1917, and the offset about 0.0057.
        const BkReal b = m * gz / 2;
        a = T + b;
        stiffness = a <= 0 ? 2 * k : k * (2 - b / (gz * m + T));
    }
    offset = a / stiffness;
}

// Splits the segment in front of part index into two halves with a pooled part between them. Valid
// indices run from 1 to mPartCount - 1. A false return leaves the lists, the count and the
// existing segments as they were.
bool BkCableBase::insertPartAt(size_t index)
{
    if (!mCableProperties || index == 0 || index >= mPartCount)
        return false;
    BkCableProperties& props = *mCableProperties;
    if (props.getParkedPartCount() + props.getPoolReserve() == 0)
        return false;
    BkConstraint* c = mConstraintList[index - 1];
    const BkReal len = props.getConstraintLength(c);
    const BkReal half = len / 2;
    // Both halves must still reach the minimum length: a segment of 1 cannot be split when the
    // minimum is 0.6.
    if (props.getSegmentLengthMin() > half)
        return false;
    BkPart* prev = mPartList[index - 1];
    BkPart* next = mPartList[index];
    BkPart* np = props.pullPart(this);
    if (!np)
        return false;
    const BkReal dist = (prev->getPosition() - next->getPosition()).length();
    BkReal stiffness = 0.0;
    BkReal offset = 0.0;
    // Worked out before anything is rewired, since it reads the old lock stiffness and the current
    // tension.
    _splitStiffness(c, len, dist, prev, next, stiffness, offset);

    BkTransform tm = next->getTransform();
    // Stepping back by half the length plus the stretch of one half places the new part where the
    // two new springs start out near balance.
    const BkVector3 position = next->getPosition() - tm.axis(2) * (half + offset);
    tm.setTranslation(position);
    np->setTransform(tm);
    // The new part moves as if fixed to the next one, spin included, so the split does not add a
    // sudden relative velocity at that joint.
    np->setLinearVelocity(next->getLinearVelocityAtAbsolutePosition(position));
    np->setAngularVelocity(next->getAngularVelocity());
    enablePart(np);
    // Between two parts that are both not dynamic the new one takes over their state, so a split
    // does not wake a resting stretch of cable. enablePart has just made it dynamic.
    if (prev->getEffectiveControl() != BkPart::kControlDynamic &&
        next->getEffectiveControl() != BkPart::kControlDynamic)
        np->setControl(prev->getControl());

    BkConstraint* nc = props.pullConstraint();
    // The part is already taken at this point, so it goes back to the pool and is switched off
    // again. The existing constraints have not been touched yet.
    if (!nc) {
        props.pushPart(np);
        disablePart(np, BkCollisionGeometry::kTemporaryDisabledShortTerm);
        return false;
    }
    const BkReal origin[3] = {0, 0, 0};
    const BkReal halfBack[3] = {0, 0, -len / 2};
    const BkReal* primary = props.getPrimaryAxisRel().v;
    const BkReal* secondary = props.getSecondaryAxisRel().v;
    c->setPartAttachmentPositionRel(0, origin);
    // The old constraint now ends at the new part, and the pulled one covers the second half. For
    // parts A, B and C, insertPartAt(1) gives A, N, B, C with constraints A-N, N-B and B-C.
    c->setPartAndAttachmentRel(1, np, halfBack, primary, secondary);
    nc->setPartAndAttachmentRel(0, np, origin, primary, secondary);
    nc->setPartAndAttachmentRel(1, next, halfBack, primary, secondary);
    nc->enable(true);
    mPartList.insert(mPartList.begin() + index, np);
    mConstraintList.insert(mConstraintList.begin() + index, nc);

    const int k = BkPrismatic::kLinearCoordinate;
    const BkReal damping = c->getLockDamping(k);
    setSegmentLength(c, np, half);
    setSegmentLength(nc, next, half);
    // Like the stiffness, the damping is doubled because two dampers in series act like one of
    // half the value.
    c->setLockStiffnessAndDamping(k, stiffness, 2 * damping);
    nc->setLockStiffnessAndDamping(k, stiffness, 2 * damping);
    ++mPartCount;
    return true;
}

// Turns a part about its own origin so that its z axis points away from the given point. The
// removal methods need this because the part now spans a longer gap from a different neighbour.
void BkCableBase::_aimZ(BkPart* p, const BkVector3& from)
{
    BkTransform tm = p->getTransform();
    const BkVector3 z = p->getPosition() - from;
    tm(2, 0) = z[0];
    tm(2, 1) = z[1];
    tm(2, 2) = z[2];
    tm.makeOrthonormal(2);
    p->setTransform(tm);
}

// Takes out an inner part and merges the two segments beside it into one. The first and last parts
// are refused. Among A, B, C and D, removing index 2 makes constraint B-C into B-D and parks C-D.
bool BkCableBase::removePartAt(size_t index)
{
    if (!mCableProperties || index < 1 || index + 2 > mPartCount)
        return false;
    BkCableProperties& props = *mCableProperties;
    if (mPartCount <= props.getMinPartCount()) {
        BkInfo(0, "unable to remove part at %i: current number of parts equal the minimum part count allowed. \n",
               static_cast<int>(index));
        return false;
    }
    BkConstraint* c0 = mConstraintList[index - 1];
    BkConstraint* c1 = mConstraintList[index];
    const BkReal l1 = props.getConstraintLength(c1);
    BkReal L;
    if (index != 1) {
        L = props.getConstraintLength(c0) + l1;
        if (L > props.getSegmentLengthMax())
            return false;
    } else {
        // The first segment counts with its live length rather than its stored one. While the
        // elongation driver is on, the merged length may exceed the maximum.
        L = std::max(_getFirstSegmentLength(), 0.0) + l1;
        if (L > props.getSegmentLengthMax() && !isElongationDriverEnabled())
            return false;
    }
    BkPart* prev = mPartList[index - 1];
    BkPart* victim = mPartList[index];
    BkPart* next = mPartList[index + 1];
    // Around a bend the direct distance is shorter than the two segments together: two lengths of
    // 1 at a right angle give 1.414. Taking the smaller value keeps the merged segment from
    // starting compressed and pushing the parts apart.
    L = std::min(L, (next->getPosition() - prev->getPosition()).length());
    // Set before setSegmentLength, which saves and restores the control type, so the part stays
    // dynamic afterwards.
    next->setControl(BkPart::kControlDynamic);

    mPartList.erase(mPartList.begin() + index);
    props.pushPart(victim);
    disablePart(victim, BkCollisionGeometry::kTemporaryDisabledShortTerm);

    const BkReal back[3] = {0, 0, -L};
    c0->setPartAndAttachmentRel(1, next, back, props.getPrimaryAxisRel().v, props.getSecondaryAxisRel().v);
    setSegmentLength(c0, next, L);
    mConstraintList.erase(mConstraintList.begin() + index);
    props.pushConstraint(c1);
    _aimZ(next, prev->getPosition());
    --mPartCount;
    return true;
}

// Drops part 1, next to the cable's start, and lets the first constraint reach part 2 directly.
// segLen is the length counted for the first segment. forceRemoval overrides the minimum count,
// but three parts are needed in any case.
bool BkCableBase::removePartCableBase(BkReal segLen, bool forceRemoval)
{
    if (!mCableProperties || !mFirstConstraint || mPartCount < 3)
        return false;
    BkCableProperties& props = *mCableProperties;
    if (mPartCount <= props.getMinPartCount() && !forceRemoval)
        return false;
    BkConstraint* c1 = mConstraintList[1];
    BkPart* p1 = mPartList[1];
    BkPart* p2 = mPartList[2];
    // With segLen 0.1, a second segment of 0.5 and a reference length of 0.5, L is 0.6 and the
    // ratio passed on is 1.2.
    const BkReal L = segLen + props.getConstraintLength(c1);
    props.setConstraintSecondPart(mFirstConstraint, p2,
                                  props.getSegmentLengthRef() > 0 ? L / props.getSegmentLengthRef() : 0.0);
    c1->enable(false);
    disablePart(p1, BkCollisionGeometry::kTemporaryDisabledShortTerm);
    mPartList.erase(mPartList.begin() + 1);
    mConstraintList.erase(mConstraintList.begin() + 1);
    props.pushPart(p1);
    props.pushConstraint(c1);
    _aimZ(p2, mPartList[0]->getPosition());
    --mPartCount;
    // A zero or negative sum is no usable segment length, so the length update is skipped.
    if (L > 0)
        setSegmentLength(mFirstConstraint, p2, L);
    return true;
}

// Shortens the cable by one segment but keeps the last part itself: the one before it is parked
// and the last part takes its place. Anything that refers to the end part therefore still refers
// to a part of this cable.
void BkCableBase::removeLastPart()
{
    if (!mCableProperties || mPartCount < 3)
        return;
    BkPart* last = mPartList[mPartCount - 1];
    BkPart* before = mPartList[mPartCount - 2];
    last->setTransform(before->getTransform());
    BkConstraint* keep = mConstraintList[mPartCount - 3];
    // For parts A, B, C and D this is B-C, which is re-attached as B-D with the attachment C had.
    // C-D is the constraint that is dropped.
    BkReal position[3];
    keep->getPartAttachmentPositionRel(1, position);
    BkReal primary[3];
    BkReal secondary[3];
    keep->getPartAttachmentAxesRel(1, primary, secondary);
    keep->setPartAndAttachmentRel(1, last, position, primary, secondary);
    BkConstraint* dropped = mConstraintList[mPartCount - 2];
    mConstraintList.erase(mConstraintList.begin() + (mPartCount - 2));
    mCableProperties->pushConstraint(dropped);
    mPartList.erase(mPartList.begin() + (mPartCount - 2));
    mCableProperties->pushPart(before);
    disablePart(before, BkCollisionGeometry::kTemporaryDisabledShortTerm);
    --mPartCount;
}

void BkCableBase::enablePart(BkPart* p)
{
    p->setControl(BkPart::kControlDynamic);
    for (BkCollisionGeometry* g : p->getCollisionGeometries())
        g->setTemporaryDisabledStatus(BkCollisionGeometry::kNotTemporaryDisabled);
}

// Making the part static stops it from being moved by the simulation while it is parked. The
// status separates a short pause, used when single parts are swapped, from the long one used by
// disable.
void BkCableBase::disablePart(BkPart* p, int status)
{
    p->setControl(BkPart::kControlStatic);
    for (BkCollisionGeometry* g : p->getCollisionGeometries())
        g->setTemporaryDisabledStatus(static_cast<BkCollisionGeometry::TemporaryDisabledStatus>(status));
}

// Hands all parts and constraints back to the pool and leaves an empty cable. The lists are
// cleared last because the loops above still walk them.
void BkCableBase::disable()
{
    mEnabled = false;
    if (mCableProperties) {
        for (size_t i = 0; i < mPartList.size(); ++i) {
            disablePart(mPartList[i], BkCollisionGeometry::kTemporaryDisabledLongTerm);
            mCableProperties->pushPart(mPartList[i]);
        }
        for (size_t j = 0; j < mConstraintList.size(); ++j)
            mCableProperties->pushConstraint(mConstraintList[j]);
    }
    // The first constraint is parked now: it is released so that it is not used twice.
    setupFirstConstraint(nullptr);
    mPartList.clear();
    mConstraintList.clear();
    mFirstPart = nullptr;
    mPartCount = 0;
}

// --- readouts

BkReal BkCableBase::getCurrentLength() const
{
    // A distance has no sign, so a locked single segment at coordinate -0.1 would be reported as
    // 0.1 long. This case returns 0 instead.
    if (mPartCount == 2 && mFirstConstraint && mFirstConstraint->isLocked(BkPrismatic::kLinearCoordinate) &&
        !(mFirstConstraint->getCoordinateCurrentPosition(BkPrismatic::kLinearCoordinate) > 0))
        return 0.0;
    BkReal length = 0.0;
    for (size_t j = 0; j < mConstraintList.size(); ++j) {
        const BkConstraint* c = mConstraintList[j];
        const BkPart* a = c->getPart(0);
        const BkPart* b = c->getPart(1);
        if (a && b)
            length += (a->getPosition() - b->getPosition()).length();
    }
    return length;
}

// With lengths 0.2, 0.5 and 0.5, part 3 lies at 1.2.
BkReal BkCableBase::getLengthAtPart(size_t index) const
{
    if (index >= mPartCount)
        return 0.0;
    BkReal length = _getFirstSegmentLength();
    for (size_t j = 1; j < index && j < mConstraintList.size(); ++j)
        length += mCableProperties->getConstraintLength(mConstraintList[j]);
    return length;
}

BkReal BkCableBase::getLengthBetweenPartIndex(size_t first, size_t second) const
{
    if (first >= second || first >= mPartCount)
        return 0.0;
    BkReal length = 0.0;
    size_t k = first;
    if (first == 0) {
        length = _getFirstSegmentLength();
        k = 1;
    }
    // Segment k runs from part k to part k + 1, so from part 1 to part 3 segments 1 and 2 are
    // added. A second index past the end stops at the last part.
    for (; k < second && k + 1 < mPartCount; ++k)
        length += mCableProperties->getConstraintLength(mConstraintList[k]);
    return length;
}

// The coordinate force is negated so that a pull along the cable comes out positive, and the share
// of an enabled distance joint is counted in. The index must name an existing segment.
BkReal BkCableBase::getTension(size_t index) const
{
    const bool distanceJoint = mDistanceJoint && mDistanceJoint->isEnabled();
    const BkReal jointForce = distanceJoint ? mDistanceJoint->getCoordinateForce(0) : 0.0;
    size_t j = index;
    if (index == 0 && isElongationDriverEnabled()) {
        // With the elongation driver on, segment 0 is read from constraint 1, which exists only
        // from three parts up. Below that the distance joint's share is all that can be returned.
        if (mPartCount < 3) {
            BkInfo(0, "BkCableBase::getTension: Please use a minimum part count > 2 with elongation driver for "
                      "accurate cable tension.\n");
            return -jointForce;
        }
        j = 1;
    }
    return -mConstraintList[j]->getCoordinateForce(BkPrismatic::kLinearCoordinate) - jointForce;
}

BkReal BkCableBase::getTorsion(size_t index) const
{
    return mConstraintList[index]->getConstraintEquationForce(BkPrismatic::kConstraintA0);
}

BkReal BkCableBase::getBendingForce(size_t index) const
{
    return mConstraintList[index]->getConstraintEquationForce(BkPrismatic::kConstraintA1);
}

// --- velocity

void BkCableBase::setLockVelocity(BkReal velocity)
{
    if (mFirstConstraint)
        mFirstConstraint->setLockVelocity(BkPrismatic::kLinearCoordinate, velocity);
    mFirstConstraintLockVelocity = velocity;
}

void BkCableBase::resetVelocity()
{
    mFirstConstraintLockVelocity = 0.0;
    mMotorForce = 0.0;
    // A motorized first constraint is stopped through its motor velocity, a locked one through its
    // lock velocity; the remembered lock velocity becomes zero in both cases.
    if (mFirstConstraint && mFirstConstraint->isMotorized(BkPrismatic::kLinearCoordinate))
        mFirstConstraint->setMotorDesiredVelocity(BkPrismatic::kLinearCoordinate, 0.0);
    else
        setLockVelocity(0.0);
}

void BkCableBase::wakeDynamics()
{
    if (!mCableProperties)
        return;
    // Lets the loop stop once the expected number of sleeping parts has been woken: with 10 parts
    // and 7 awake it ends after 3. The signed type makes an awake count above the part count
    // simply wake none.
    long remaining = static_cast<long>(mPartCount) - mPartAwakeCount;
    const int start = std::max(mCableProperties->getKinematicPartStart(), 0);
    for (size_t i = static_cast<size_t>(start); i < mPartCount && remaining > 0; ++i) {
        if (mPartList[i]->getEffectiveControl() != BkPart::kControlDynamic) {
            mPartList[i]->setControl(BkPart::kControlDynamic);
            --remaining;
        }
    }
}

void BkCableBase::enableElongationDriver(bool on)
{
    // Without a gear ratio there is nothing to drive, so the request is turned into switching off,
    // and the flag in the properties is cleared as well.
    if (on && !mGearRatio) {
        BkWarning(0, "Cannot enable the elongation driver since it was not previously set.\n");
        on = false;
    }
    if (mCableProperties)
        mCableProperties->_setEnableElongationDriver(on);
    if (mGearRatio)
        mGearRatio->enable(on);
}

bool BkCableBase::isElongationDriverEnabled() const
{
    // Both the gear ratio and the flag in the properties have to be on; enableElongationDriver
    // sets the two together.
    return mGearRatio && mGearRatio->isEnabled() && mCableProperties && mCableProperties->getEnableElongationDriver();
}

// --- stepping

void BkCableBase::postStep()
{
    if (!mEnabled || !mCableProperties)
        return;
    BkCableProperties& props = *mCableProperties;
    // Cleared before the splits and merges, because setSegmentLength raises it again whenever this
    // step changes a segment.
    mNeedRebuild = false;
    // Runs from the last part down to part 1. An insertion shifts the parts at and after k, so the
    // indices still to be visited stay valid.
    for (size_t k = mPartCount; k-- > 1;) {
        if (props.getPartSubdivideFlag(mPartList[k])) {
            // Cleared before the attempt, so a refused split is not repeated in later steps unless
            // it is requested again.
            props.setPartSubdivideFlag(mPartList[k], false);
            insertPartAt(k);
        }
    }
    // Counted after the requested splits. If the minimum count or elongation tests then change the
    // number, the merge test waits, and its counter keeps running so that it can follow in the
    // next step that allows it.
    const size_t counted = mPartCount;
    testMinPartCount();
    testElongation();
    ++mTestLODUpCounter;
    ++mTestLODDownCounter;
    if (props.isLODEnabled()) {
        if (mPartCount == counted && mTestLODDownCounter >= props.getLODTestFrameDownFrequency() &&
            counted > props.getMinPartCount()) {
            mTestLODDownCounter = 0;
            testLODDown();
        }
        // Refining needs parts from the pool, so the test is put off while none can be supplied.
        if (mTestLODUpCounter >= props.getLODTestFrameUpFrequency() &&
            props.getParkedPartCount() + props.getPoolReserve() > 0) {
            mTestLODUpCounter = 0;
            testLODUp();
        }
    }
    if (props.getSleepTestEnabled())
        testForKinematicParts();
    // Shapes are refitted last, when the parts and segment lengths for this step are settled.
    if (props.getCableGeometryType() == BkCableProperties::kCableGeometryCapsuleComposite)
        updateCompositeGeometry();
    else if (props.getCableGeometryType() == BkCableProperties::kCableGeometryCapsule &&
             props.getAdaptCapsuleToStretch())
        updateCapsuleGeometry();
}

void BkCableBase::printDebug()
{
    BkInfo(0, "Length: rest: %f   current: %f  \n", getRestLength(), getCurrentLength());
    // Gives an empty string for a null object or a missing name, since the %s formats below need a
    // valid pointer.
    auto name = [](const BkBase* b) { return b && b->getName() ? b->getName() : ""; };
    for (size_t j = 0; j < mConstraintList.size(); ++j) {
        const BkConstraint* c = mConstraintList[j];
        BkInfo(0, "Constraint: % 2d=(\"%-16s\"): part0=(\"%-16s\") part1=(\"%-16s\")\n", static_cast<int>(j), name(c),
               name(c->getPart(0)), name(c->getPart(1)));
    }
    if (mDistanceJoint) {
        BkInfo(0,
               "DistanceJoint: Natural Length=% 6.3f  Current Length=% 6.3f  Stiffness=%6.3e  Damping: %6.3e  "
               "Force=%e\n",
               mDistanceJoint->getNaturalLength(), mDistanceJoint->getLength(), mDistanceJoint->getStiffness(),
               mDistanceJoint->getDamping(), mDistanceJoint->getCoordinateForce(0));
    }
    const int k = BkPrismatic::kLinearCoordinate;
    for (size_t j = 0; j < mConstraintList.size(); ++j) {
        const BkConstraint* c = mConstraintList[j];
        BkInfo(0, " curpos=% 6.4g, lock=% 6.3g off=% 6.3g len=% 6.3g force=%6.3g\n",
               c->recalculateCoordinateCurrentPosition(k), c->getLockPosition(k), c->getCoordinateOffset(k),
               mCableProperties ? mCableProperties->getConstraintLength(c) : 0.0, c->getCoordinateForce(k));
    }
    for (size_t j = 0; j < mConstraintList.size(); ++j) {
        BkReal a0[3];
        BkReal a1[3];
        mConstraintList[j]->getPartAttachmentPositionRel(0, a0);
        mConstraintList[j]->getPartAttachmentPositionRel(1, a1);
        BkInfo(0, "    attRel0=(%.3g %.3g %.3g)    attRel1=(%.3g %.3g %.3g)\n", a0[0], a0[1], a0[2], a1[0], a1[1],
               a1[2]);
    }
    for (size_t i = 0; i < mPartList.size(); ++i) {
        const BkPart* p = mPartList[i];
        const BkVector3 pos = p->getPosition();
        const BkVector3 z = p->getTransform().axis(2);
        BkInfo(0,
               "Part %d=(\"%-16s\"): mass=% 5.3g, pos=(% 6.3f % 6.3f % 6.3f), e_z=(% 6.3f % 6.3f % 6.3f) vel=(% 6.3f, "
               "% 6.3f) control: %d\n",
               static_cast<int>(i), name(p), p->getMass(), pos[0], pos[1], pos[2], z[0], z[1], z[2],
               p->getLinearVelocity().length(), p->getAngularVelocity().length(), static_cast<int>(p->getControl()));
    }
    BkInfo(0, "\n");
}

} // namespace Bk
