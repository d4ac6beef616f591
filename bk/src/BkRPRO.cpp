/*
 * Drives the relative orientation and velocities of two parts through a pooled Qod record that
 * holds the target quaternion, velocities, strengths and plasticity switches. Attachment frames
 * may arrive as axes, a matrix or a quaternion; given two axes, they are all turned into a
 * quaternion, which is written to the record and mirrored as axes in the base class. Setters of
 * target, velocity, position and strength call enableBodies() before touching the record. Without
 * a record, the getters that fill an array leave it as it was.
 */
#include "Bk/BkRPRO.h"

#include "Bk/BkRPROState.h"

#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkQuaternion.h"
#include "Bk/BkTransform.h"

#include "BkJointNaming.h"
#include "QodRPROJoint.h"

#include <cmath>

namespace Bk {

namespace {

// Rows of the rotation of q = (w, x, y, z), normalised by its squared length; the rows are
// the frame's axes.
void quaternionRows(const BkReal* q, BkReal rows[3][3])
{
    const BkReal w = q[0], x = q[1], y = q[2], z = q[3];
    // Dividing by the squared length makes any non-zero q give orthonormal rows, so callers must
    // keep a zero quaternion out. The diagonal terms need only s / 2. For a quarter turn about z,
    // w = z = 0.7071 gives s = 2 and row 0 = (0, 1, 0), the turned x axis.
    const BkReal s = 2 / (w * w + x * x + y * y + z * z);
    rows[0][0] = (w * w + x * x - y * y - z * z) * s / 2;
    rows[0][1] = (x * y + w * z) * s;
    rows[0][2] = (x * z - w * y) * s;
    rows[1][0] = (x * y - w * z) * s;
    rows[1][1] = (w * w - x * x + y * y - z * z) * s / 2;
    rows[1][2] = (y * z + w * x) * s;
    rows[2][0] = (x * z + w * y) * s;
    rows[2][1] = (y * z - w * x) * s;
    rows[2][2] = (w * w - x * x - y * y + z * z) * s / 2;
}

BkReal lengthSquared3(const BkReal* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

} // namespace

BkRPRO::BkRPRO()
    : BkConstraint(QodRPROCreateInPool(BkConstraint::getConstraintPool()), 2), mInitialOrientationEquilibrium(false)
{
    _init();
}

BkRPRO::BkRPRO(BkPart* p0, BkPart* p1, const BkReal pos[3]) : BkRPRO()
{
    // Both attachments start with the same frame, at the part's origin and along its x and y axes;
    // the joint position is applied only afterwards.
    const BkReal origin[3] = {0, 0, 0};
    const BkReal primary[3] = {1, 0, 0};
    const BkReal secondary[3] = {0, 1, 0};
    setPartAndAttachmentRel(0, p0, origin, primary, secondary);
    setPartAndAttachmentRel(1, p1, origin, primary, secondary);
    setJointPosition(this, pos);
    // This comes last because it reads the bodies: the orientation the parts have now becomes the
    // target, so the joint starts without a rotation to make up.
    setRelativeQuaternionFromPart();
}

BkRPRO::~BkRPRO() { enable(false); }

void BkRPRO::_init()
{
    static const BkJointName kEquations[] = {{kConstraintP0, sEquationNameP0}, {kConstraintP1, sEquationNameP1},
                                             {kConstraintP2, sEquationNameP2}, {kConstraintA0, sEquationNameA0},
                                             {kConstraintA1, sEquationNameA1}, {kConstraintA2, sEquationNameA2}};
    appendJointEquations(this, mEquations, kEquations);
    // The names above cover all six equations; the loop then makes part 1 the reference of each
    // friction entry in the record.
    if (QodBaseConstraint* record = getQoConstraint()) {
        for (BkConstraintFriction& friction : record->bclH.friction) {
            friction.setPartReferenceIndex(1);
        }
    }
}

void BkRPRO::_reset()
{
    BkConstraint::_reset();
    resetJointRecord(this, QodRPROJointReset);
}

bool BkRPRO::getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const
{
    static const int kFriction[] = {0, 1, 2, 3, 4, 5};
    return jointFrictionIndex(kFriction, e, index);
}

void BkRPRO::recaptureIfEquilibrium()
{
    // While the flag is set, a change of part or attachment axes makes the present relative
    // orientation the new target; otherwise the old target stays and the joint pulls towards it.
    // The constructors start with the flag off.
    if (mInitialOrientationEquilibrium) {
        setRelativeQuaternionFromPart();
    }
}

// --- parts and attachments ------------------------------------------------------------------

void BkRPRO::setPart(int partIndex, BkPart* part)
{
    // The base must store the new part first, or the capture would still measure the old one.
    BkConstraint::setPart(partIndex, part);
    recaptureIfEquilibrium();
}

void BkRPRO::setPartAttachmentAxes(int partIndex, const BkReal* primary, const BkReal* secondary)
{
    // The check must come before mPartList is indexed below; the cast turns a negative index into
    // a very large one.
    if (!mPartList.isValidIndex(static_cast<size_t>(partIndex))) {
        return;
    }
    if (!secondary) {
        // A frame around the primary axis alone is the base's.
        BkConstraint::setPartAttachmentAxes(partIndex, primary, secondary);
        recaptureIfEquilibrium();
        return;
    }
    BkVector3 p(primary), s(secondary);
    // With no part attached there is no frame to convert into, so the axes are passed on as given.
    if (const BkPart* part = mPartList[partIndex]) {
        // Components along the part's own axes (the rotation's rows).
        const BkTransform& tm = part->getTransform();
        BkReal pr[3], sr[3];
        // Dotting with the rows applies the inverse rotation. If the part is turned a quarter
        // about z, its row 0 is (0, 1, 0) and row 1 is (-1, 0, 0), so the world axis (0, 1, 0)
        // becomes (1, 0, 0) in the part.
        for (int k = 0; k < 3; ++k) {
            pr[k] = p[0] * tm(k, 0) + p[1] * tm(k, 1) + p[2] * tm(k, 2);
            sr[k] = s[0] * tm(k, 0) + s[1] * tm(k, 1) + s[2] * tm(k, 2);
        }
        p = BkVector3(pr);
        s = BkVector3(sr);
    }
    setPartAttachmentAxesRel(partIndex, p.v, s.v);
    recaptureIfEquilibrium();
}

void BkRPRO::setPartAttachmentAxesRel(int partIndex, const BkReal* primary, const BkReal* secondary)
{
    if (!secondary) {
        BkConstraint::setPartAttachmentAxesRel(partIndex, primary, secondary);
        recaptureIfEquilibrium();
        return;
    }
    BkTransform rotation;
    const BkVector3 p(primary), s(secondary);
    // The cross product completes a right-handed frame: x and y give z. The two axes are expected
    // to be perpendicular and of unit length, as this method does not correct them itself.
    rotation.setRotation(p, s, p.cross(s));
    rotation.setTranslation(BkVector3(0, 0, 0));
    BkReal tm[4][4];
    rotation.get(tm);
    setAttachmentRotationRel(partIndex, tm);
    recaptureIfEquilibrium();
}

void BkRPRO::setAttachmentQuaternionRel(int partIndex, const BkReal q[4])
{
    const BkReal length2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // The second test rejects zero, the first NaN, infinities and components so large that their
    // squares overflow. Nothing has been written yet, so a refused quaternion leaves the old
    // attachment in place.
    if (!std::isfinite(length2) || !(length2 > 0)) {
        BkWarning(0, "BkRPRO::setAttachmentQuaternionRel: the quaternion must have a non-zero finite length.\n");
        return;
    }
    QodBaseConstraint* record = getQoConstraint();
    if (!record || !mPartList.isValidIndex(static_cast<size_t>(partIndex))) {
        return;
    }
    // The record receives q with the length it came with; only the rows computed below are
    // normalised.
    QodRPROJointSetAttachmentQuaternion(record, q[0], q[1], q[2], q[3], static_cast<unsigned>(partIndex));
    BkReal rows[3][3];
    quaternionRows(q, rows);
    // The base keeps the same frame as primary and secondary axes, so both copies must be written
    // together. The qualified call matters: this class's own setPartAttachmentAxesRel would lead
    // back here through setAttachmentRotationRel and never end.
    BkConstraint::setPartAttachmentAxesRel(partIndex, rows[0], rows[1]);
}

void BkRPRO::getAttachmentQuaternionRel(int partIndex, BkReal q[4]) const
{
    if (const QodBaseConstraint* record = getQoConstraint()) {
        // Any index other than 0 reads attachment 1.
        QodRPROJointGetAttachmentQuaternion(record, partIndex != 0 ? 1u : 0u, q);
    }
}

void BkRPRO::setAttachmentRotationRel(int partIndex, const BkReal tm[4][4])
{
    BkTransform transform;
    transform.set(tm);
    BkReal q[4];
    // Only the rotation survives the conversion; a translation in tm has no effect.
    BkQuaternion(transform).get(q);
    setAttachmentQuaternionRel(partIndex, q);
}

void BkRPRO::getAttachmentRotationRel(int partIndex, BkReal tm[4][4]) const
{
    BkTransform transform;
    transform.makeIdentity();
    // The identity is preset because the getter writes nothing without a record; quaternionRows
    // would otherwise divide by an undefined length.
    BkReal q[4] = {1, 0, 0, 0};
    getAttachmentQuaternionRel(partIndex, q);
    BkReal rows[3][3];
    quaternionRows(q, rows);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            transform(r, c) = rows[r][c];
        }
    }
    transform.get(tm);
}

// --- target and velocities ------------------------------------------------------------------

void BkRPRO::setRelativeQuaternion(const BkReal q[4])
{
    enableBodies();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodRPROJointSetRelativeQuaternion(record, q);
    }
}

void BkRPRO::getRelativeQuaternion(BkReal q[4]) const
{
    if (const QodBaseConstraint* record = getQoConstraint()) {
        QodRPROJointGetRelativeQuaternion(record, q);
    }
}

void BkRPRO::setRelativeQuaternionFromPart()
{
    enableBodies();
    if (QodBaseConstraint* record = getQoConstraint()) {
        // The record works the quaternion out from its bodies, so parts and attachment frames must
        // be in place before this call.
        QodRPROJointSetRelativeQuaternionFromBodies(record);
    }
}

void BkRPRO::updateKinematicMark(const BkReal* justSet, const BkReal* other)
{
    // The limit applies to squared lengths, so it stands for a speed of about 0.000316: 0.001
    // squares to 1e-6 and counts as moving, 0.0001 squares to 1e-8 and does not. One moving
    // velocity is enough.
    const bool moving = lengthSquared3(justSet) > 1e-7 || lengthSquared3(other) > 1e-7;
    resetNeedKinematicUpdate(moving);
}

void BkRPRO::setRelativeLinearVelocity(const BkReal v[3])
{
    enableBodies();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodRPROJointSetRelativeLinearVelocity(record, v);
        BkReal w[3];
        // The angular velocity is read back so that setting a zero linear velocity does not drop
        // the mark while the target still turns.
        QodRPROJointGetRelativeAngularVelocity(record, w);
        updateKinematicMark(v, w);
    }
}

void BkRPRO::getRelativeLinearVelocity(BkReal v[3]) const
{
    if (const QodBaseConstraint* record = getQoConstraint()) {
        QodRPROJointGetRelativeLinearVelocity(record, v);
    }
}

void BkRPRO::setRelativeAngularVelocity(const BkReal w[3])
{
    enableBodies();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodRPROJointSetRelativeAngularVelocity(record, w);
        BkReal v[3];
        // Mirror of the linear setter: the linear velocity stored in the record still counts when
        // w is zero.
        QodRPROJointGetRelativeLinearVelocity(record, v);
        updateKinematicMark(w, v);
    }
}

void BkRPRO::getRelativeAngularVelocity(BkReal w[3]) const
{
    if (const QodBaseConstraint* record = getQoConstraint()) {
        QodRPROJointGetRelativeAngularVelocity(record, w);
    }
}

void BkRPRO::setPosition(BkReal* v)
{
    enableBodies();
    setJointPosition(this, v);
}

// --- strength and plasticity ----------------------------------------------------------------

void BkRPRO::setLinearStrength(const BkReal strength[3])
{
    enableBodies();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodRPROJointSetLinearStrength(record, strength[0], strength[1], strength[2]);
    }
}

void BkRPRO::setAngularStrength(const BkReal strength[3])
{
    enableBodies();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodRPROJointSetAngularStrength(record, strength[0], strength[1], strength[2]);
    }
}

void BkRPRO::setLinearStrengthBounds(const BkReal* strengthUp, const BkReal* strengthLow)
{
    enableBodies();
    if (QodBaseConstraint* record = getQoConstraint()) {
        // The record takes the lower bounds first, the reverse of this method's parameters;
        // swapping the two would exchange the limits without any compile error.
        QodRPROJointSetLinearStrengthBounds(record, strengthLow[0], strengthLow[1], strengthLow[2], strengthUp[0],
                                            strengthUp[1], strengthUp[2]);
    }
}

void BkRPRO::setAngularStrengthBounds(const BkReal* strengthUp, const BkReal* strengthLow)
{
    enableBodies();
    if (QodBaseConstraint* record = getQoConstraint()) {
        // Lower bounds go first here too, as in the linear version.
        QodRPROJointSetAngularStrengthBounds(record, strengthLow[0], strengthLow[1], strengthLow[2], strengthUp[0],
                                             strengthUp[1], strengthUp[2]);
    }
}

void BkRPRO::getLinearStrengthUpper(BkReal s[3]) const
{
    if (const QodBaseConstraint* record = getQoConstraint()) {
        QodRPROJointGetLinearStrengthUpper(record, s);
    }
}

void BkRPRO::getLinearStrengthLower(BkReal s[3]) const
{
    if (const QodBaseConstraint* record = getQoConstraint()) {
        QodRPROJointGetLinearStrengthLower(record, s);
    }
}

void BkRPRO::getAngularStrengthUpper(BkReal s[3]) const
{
    if (const QodBaseConstraint* record = getQoConstraint()) {
        QodRPROJointGetAngularStrengthUpper(record, s);
    }
}

void BkRPRO::getAngularStrengthLower(BkReal s[3]) const
{
    if (const QodBaseConstraint* record = getQoConstraint()) {
        QodRPROJointGetAngularStrengthLower(record, s);
    }
}

void BkRPRO::setPlasticDeformationEnable(bool b)
{
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodRPROJointSetPlasticDeformationEnable(record, b ? 1 : 0);
    }
}

bool BkRPRO::getPlasticDeformationEnable() const
{
    const QodBaseConstraint* record = getQoConstraint();
    // Without a record the answer is false, the same as for a disabled switch.
    return record && QodRPROJointGetPlasticDeformationEnable(record) != 0;
}

void BkRPRO::setLinearPlasticDeformationEnable(bool b)
{
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodRPROJointSetLinearPlasticDeformationEnable(record, b ? 1 : 0);
    }
}

bool BkRPRO::getLinearPlasticDeformationEnable() const
{
    const QodBaseConstraint* record = getQoConstraint();
    return record && QodRPROJointGetLinearPlasticDeformationEnable(record) != 0;
}

void BkRPRO::setAngularPlasticDeformationEnable(bool b)
{
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodRPROJointSetAngularPlasticDeformationEnable(record, b ? 1 : 0);
    }
}

bool BkRPRO::getAngularPlasticDeformationEnable() const
{
    const QodBaseConstraint* record = getQoConstraint();
    return record && QodRPROJointGetAngularPlasticDeformationEnable(record) != 0;
}

BkConstraintState* BkRPRO::createStateImpl() const
{
    // The caller receives ownership of the new state. Only the target orientation is stored here,
    // not velocities or strengths, and without a record the state keeps the quaternion its
    // constructor gave it.
    BkRPROState* state = new BkRPROState();
    getRelativeQuaternion(state->mQuaternion);
    return state;
}

bool BkRPRO::restoreStateImpl(BkConstraintState* baseState)
{
    // A null pointer or a state of another type fails the cast and is refused before the joint
    // changes.
    BkRPROState* state = dynamic_cast<BkRPROState*>(baseState);
    if (!state) {
        return false;
    }
    // An all-zero quaternion was never a target: the present one stays.
    bool zero = true;
    for (BkReal component : state->mQuaternion) {
        // Every component must be within 1e-7 of zero; a single larger one, as in (0, 0, 0, 1),
        // makes it a target to restore.
        zero = zero && std::fabs(component) <= 1e-7;
    }
    if (!zero) {
        setRelativeQuaternion(state->mQuaternion);
    }
    // A skipped zero quaternion still counts as success; false is kept for a state of the wrong
    // type.
    return true;
}

} // namespace Bk
