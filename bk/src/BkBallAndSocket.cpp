/*
 * Presents a Qod ball-and-socket joint as a two-part constraint and its three angular friction
 * records as a single friction object. Construction creates the joint in the constraint pool, then
 * init() names its equations and links the friction object to the joint's own records. From then
 * on, setters on that object reach all three records, and its getters read the records instead of
 * the object's own fields. The linear axis reference is read and written directly in the native
 * joint.
 */
#include "Bk/BkBallAndSocket.h"

#include "BkJointNaming.h"
#include "QodJoints.h"

#include <algorithm>

namespace Bk {

// The links stay null until init() fills them; meanwhile the object works on its inherited fields
// alone.
BkBallAndSocket::AngularFriction::AngularFriction() : mCoord0(nullptr), mCoord1(nullptr), mCoord2(nullptr) {}

BkBallAndSocket::AngularFriction::~AngularFriction() {}

// Each setter keeps the value in the object's own field, then hands it to the three records
// through their virtual setters so that their own side effects happen.
#define BK_ANGULAR_FRICTION_FAN_OUT(setter, value)                                                                     \
    BkConstraintFriction::setter(value);                                                                               \
    for (BkConstraintFriction * record : {mCoord0, mCoord1, mCoord2}) {                                                \
        if (record) {                                                                                                  \
            record->setter(value);                                                                                     \
        }                                                                                                              \
    }

// The macro expands to complete statements, so its uses take no semicolon. Null links are skipped,
// which leaves just the object's own field changed.
void BkBallAndSocket::AngularFriction::setEnabled(bool enabled) { BK_ANGULAR_FRICTION_FAN_OUT(setEnabled, enabled) }
void BkBallAndSocket::AngularFriction::setMaxForce(BkReal maxForce)
{
    BK_ANGULAR_FRICTION_FAN_OUT(setMaxForce, maxForce)
}
void BkBallAndSocket::AngularFriction::setLoss(BkReal loss) { BK_ANGULAR_FRICTION_FAN_OUT(setLoss, loss) }
void BkBallAndSocket::AngularFriction::setCoefficient(BkReal coefficient)
{
    BK_ANGULAR_FRICTION_FAN_OUT(setCoefficient, coefficient)
}
void BkBallAndSocket::AngularFriction::setStaticFrictionScale(BkReal scale)
{
    BK_ANGULAR_FRICTION_FAN_OUT(setStaticFrictionScale, scale)
}
void BkBallAndSocket::AngularFriction::setProportional(bool proportional)
{
    BK_ANGULAR_FRICTION_FAN_OUT(setProportional, proportional)
}
void BkBallAndSocket::AngularFriction::setPartReferenceIndex(int index){
    BK_ANGULAR_FRICTION_FAN_OUT(setPartReferenceIndex, index)}

#undef BK_ANGULAR_FRICTION_FAN_OUT

// The records can be set one by one, so the largest limit is reported: 5, 20 and 10 give 20.
// Testing mCoord0 is enough because init() assigns the three links together.
BkReal BkBallAndSocket::AngularFriction::getMaxForce() const
{
    if (!mCoord0) {
        return BkConstraintFriction::getMaxForce();
    }
    return std::max(mCoord0->getMaxForce(), std::max(mCoord1->getMaxForce(), mCoord2->getMaxForce()));
}

// The other getters read record 3 alone.
bool BkBallAndSocket::AngularFriction::getEnabled() const
{
    // A value set directly on record 4 or 5 doesn't show here. Setting it through this object
    // gives all three the same value.
    return mCoord0 ? mCoord0->getEnabled() : BkConstraintFriction::getEnabled();
}
BkReal BkBallAndSocket::AngularFriction::getLoss() const
{
    return mCoord0 ? mCoord0->getLoss() : BkConstraintFriction::getLoss();
}
BkReal BkBallAndSocket::AngularFriction::getCoefficient() const
{
    return mCoord0 ? mCoord0->getCoefficient() : BkConstraintFriction::getCoefficient();
}
BkReal BkBallAndSocket::AngularFriction::getStaticFrictionScale() const
{
    return mCoord0 ? mCoord0->getStaticFrictionScale() : BkConstraintFriction::getStaticFrictionScale();
}
bool BkBallAndSocket::AngularFriction::getProportional() const
{
    return mCoord0 ? mCoord0->getProportional() : BkConstraintFriction::getProportional();
}
int BkBallAndSocket::AngularFriction::getPartReferenceIndex() const
{
    return mCoord0 ? mCoord0->getPartReferenceIndex() : BkConstraintFriction::getPartReferenceIndex();
}

// The friction object must exist before init() runs, since init() stores the record links in it.
BkBallAndSocket::BkBallAndSocket()
    : BkConstraint(QodBSJointCreateInPool(BkConstraint::getConstraintPool()), 2),
      mAngularFriction(new AngularFriction())
{
    init();
}

// Delegating first means that the joint and friction links are ready before the parts are set. A
// null axis is skipped and leaves the joint's axis as it was, while position is passed on
// unchecked.
BkBallAndSocket::BkBallAndSocket(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* axis)
    : BkBallAndSocket()
{
    setPart(0, part0);
    setPart(1, part1);
    if (axis) {
        setAxis(axis);
    }
    setAttachmentPosition(position);
}

BkBallAndSocket::~BkBallAndSocket()
{
    // The constraint is disabled while its friction object still exists. Pointers from
    // getAngularFriction() end with this object.
    enable(false);
    delete mAngularFriction;
}

void BkBallAndSocket::init()
{
    static const BkJointName kEquations[] = {
        {kConstraintP0, sEquationNameP0}, {kConstraintP1, sEquationNameP1}, {kConstraintP2, sEquationNameP2}};
    appendJointEquations(this, mEquations, kEquations);
    // Angular friction records 3, 4 and 5; the record is never replaced, so the links hold.
    if (getQoConstraint()) {
        // Without a native joint these links stay null, and the friction object falls back on its
        // own fields.
        mAngularFriction->mCoord0 = getFriction(0, false);
        mAngularFriction->mCoord1 = getFriction(1, false);
        mAngularFriction->mCoord2 = getFriction(2, false);
    }
}

// The friction links need no renewal here, because the records are reset in place.
void BkBallAndSocket::_reset()
{
    BkConstraint::_reset();
    resetJointRecord(this, QodBSJointReset);
}

bool BkBallAndSocket::getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const
{
    // These are the friction indices that init() passes to getFriction(), so the two places must
    // agree.
    static const int kFriction[] = {0, 1, 2};
    return jointFrictionIndex(kFriction, e, index);
}

void BkBallAndSocket::setAttachmentPosition(const BkReal* position) { setJointPosition(this, position); }

void BkBallAndSocket::setAxis(const BkReal* axis) { setJointAxis(this, axis); }

BkConstraintFriction* BkBallAndSocket::getAngularFriction() const { return mAngularFriction; }

// Does nothing without a native joint. The cast relies on the constructor having created the
// record as a ball-and-socket joint.
void BkBallAndSocket::setLinearAxisReferencePartIndex(LinearAxisReferencePartIndex index)
{
    if (QodBaseConstraint* record = getQoConstraint()) {
        reinterpret_cast<QodBSJoint*>(record)->bclBSJoint.linearAxisReferenceBody = index;
    }
}

// Without a native joint the answer is kLinearAxisReferencePartIndexNone; otherwise the stored
// number is cast back without a range check.
BkBallAndSocket::LinearAxisReferencePartIndex BkBallAndSocket::getLinearAxisReferencePartIndex() const
{
    const QodBaseConstraint* record = getQoConstraint();
    return record ? static_cast<LinearAxisReferencePartIndex>(
                        reinterpret_cast<const QodBSJoint*>(record)->bclBSJoint.linearAxisReferenceBody)
                  : kLinearAxisReferencePartIndexNone;
}

} // namespace Bk
