/*
 * Sets the starting fields of the joint kinds and gives access to the values that belong to one
 * kind alone. The kind table runs the create functions once for a new record and the reset
 * functions at creation and at each later reset. Limits are reached by their place in the kind's
 * layout in that table, so the offsets used here and the table's order must agree. A spring keeps
 * its whole state in one locked limit, and its accessors check the tag; the cone limit and
 * distance accessors rely on the caller for the right kind.
 */
#include "QodJoints.h"

#include <float.h>
#include <math.h>

#include "QoMessage.h"
#include "QodBody.h"
#include "QodKindTable.h"
#include "QodWorld.h"
#include "QodcJointBuilders.h"

namespace {

template <typename Record> Record* as(QodBaseConstraint* c) { return reinterpret_cast<Record*>(c); }
template <typename Record> const Record* as(const QodBaseConstraint* c) { return reinterpret_cast<const Record*>(c); }

// Stiffness k as a compliance: DBL_MAX is rigid (0), anything else 1/k.
QoReal complianceOf(QoReal k) { return k == DBL_MAX ? 0.0 : 1.0 / k; }
// Inverse of complianceOf: compliance 0 reads back as DBL_MAX, and 0.01 reads back as 100. The
// zero test also avoids a division by zero.
QoReal stiffnessOf(QoReal compliance) { return compliance == 0.0 ? DBL_MAX : 1.0 / compliance; }

// Finds limit i of a group that starts at record first. The index is held against the group's own
// count, so it cannot run on into the next group: for the A1P3 translations, first 1 and count 3,
// index 2 reaches record 3 and index 3 gives null.
QodcLimit* indexedLimit(QodBaseConstraint* J, int first, int count, int i)
{
    if (!J || i < 0 || i >= count) {
        return nullptr;
    }
    return QodConstraintGetIndexedLimit(J, first + i);
}

// Accepts null, so a spring accessor needs no other test before it calls springLimit, which itself
// checks nothing.
bool isSpring(const QodBaseConstraint* J) { return J && J->bclH.tag == QodcSPRING; }
QodcLimit* springLimit(QodBaseConstraint* J) { return &as<QodSpring>(J)->bclSpring.limit; }
const QodcLimit* springLimit(const QodBaseConstraint* J) { return &as<QodSpring>(J)->bclSpring.limit; }
QodcConeLimit& cone(QodBaseConstraint* c) { return as<QodConeLimit>(c)->bclConeLimit; }
const QodcConeLimit& cone(const QodBaseConstraint* c) { return as<QodConeLimit>(c)->bclConeLimit; }

} // namespace

// --- the kinds' own fields -------------------------------------------------------------

// The linear rows of these kinds start along the world's axes.
void QodBSJointCreateFields(QodBaseConstraint* c) { as<QodBSJoint>(c)->bclBSJoint.linearAxisReferenceBody = -1; }
void QodHingeCreateFields(QodBaseConstraint* c) { as<QodHinge>(c)->bclHinge.linearAxisReferenceBody = -1; }
void QodUniversalCreateFields(QodBaseConstraint* c) { as<QodUniversal>(c)->bclUniversal.linearAxisReferenceBody = -1; }
// The create hooks run after the reset of a new record, and QodKindReset does not run them again.
void QodHomokineticCreateFields(QodBaseConstraint* c)
{
    as<QodHomokinetic>(c)->bclHomokinetic.linearAxisReferenceBody = -1;
}

// A dot product of 0 stands for perpendicular axes.
void QodUniversalResetFields(QodBaseConstraint* c) { as<QodUniversal>(c)->bclUniversal.axis1_dot_axis2 = 0.0; }
void QodHomokineticResetFields(QodBaseConstraint* c)
{
    // Both flags and all stored values are cleared, so a reset leaves nothing here from an earlier
    // setup.
    QodcHomokinetic& h = as<QodHomokinetic>(c)->bclHomokinetic;
    for (int i = 0; i < 2; ++i) {
        h.use_q[i] = 0;
        for (int k = 0; k < 4; ++k) {
            h.q[i][k] = 0.0;
        }
    }
}
void QodAngular3ResetFields(QodBaseConstraint* c) { as<QodAngular3>(c)->bclAngular3.bEnableRotation = 0; }
// A new spring is a rigid rod of length 0 until its length and stiffness are set.
void QodSpringResetFields(QodBaseConstraint* c)
{
    // resetAs calls QodLimitReset on the limit before this hook, so the lock state set here is not
    // undone by it.
    as<QodSpring>(c)->bclSpring.limit.currentControlState = kQodConstraintControlLockActive;
}
void QodConeLimitResetFields(QodBaseConstraint* c)
{
    QodcConeLimit& k = as<QodConeLimit>(c)->bclConeLimit;
    // A half angle of pi takes in every direction, so a new cone restricts nothing. The cosine is
    // stored beside the angle and must match it, here cos(pi) = -1.
    k.cone_half_angle = M_PI;
    k.cos_cone_half_angle = -1.0;
    // Compliance 0 is rigid: QodConeLimitGetStiffness reports it as DBL_MAX.
    k.compliance = 0.0;
    k.damping = DBL_MAX;
}
void QodDistanceResetFields(QodBaseConstraint* c) { as<QodDistance>(c)->bclDistance.distance = 0.0; }

QOD_KIND_FUNCTIONS(BSJoint, QodcBSJOINT)
QOD_KIND_FUNCTIONS(Hinge, QodcHINGE)
QOD_KIND_FUNCTIONS(Prismatic, QodcPRISMATIC)
QOD_KIND_FUNCTIONS(Universal, QodcUNIVERSAL)
QOD_KIND_FUNCTIONS(Homokinetic, QodcHOMOKINETIC)
QOD_KIND_FUNCTIONS(Linear1, QodcLINEAR1)
QOD_KIND_FUNCTIONS(Linear2, QodcLINEAR2)
QOD_KIND_FUNCTIONS(Linear3, QodcLINEAR3)
QOD_KIND_FUNCTIONS(Angular3, QodcANGULAR3)
QOD_KIND_FUNCTIONS(Spring, QodcSPRING)
QOD_KIND_FUNCTIONS(ConeLimit, QodcCONELIMIT)
QOD_KIND_FUNCTIONS(Cylindrical, QodcCYLINDRICAL)
QOD_KIND_FUNCTIONS(Distance, QodcDISTANCE)
QOD_KIND_FUNCTIONS(DoubleHinge, QodcDOUBLEHINGE)
QOD_KIND_FUNCTIONS(A1P3Joint, QodcA1P3JOINT)
QOD_KIND_FUNCTIONS(A2P3Joint, QodcA2P3JOINT)
QOD_KIND_FUNCTIONS(MotorJoint, QodcMOTORJOINT)

// --- accessors -----------------------------------------------------------------------

void QodLinear1SetPosition(QodBaseConstraint* J, QoReal x, QoReal y, QoReal z)
{
    QodBody* b0 = J->head.body[0];
    if (!b0) {
        // Without body 0 there is no attachment point to place.
        QoWarning(0, "QodLinear1SetPosition: the constraint has no body 0.\n");
        return;
    }
    // The axis becomes the unit vector from body 1, or from the world origin without one, to the
    // given point. With body 1 at (1, 0, 0) and the point (4, 4, 0), d is (3, 4, 0), n is 5 and
    // the axis is (0.6, 0.8, 0).
    QoReal d[3] = {x, y, z};
    if (QodBody* b1 = J->head.body[1]) {
        QoReal p1[3];
        QodBodyGetPosition(b1, p1);
        for (int i = 0; i < 3; ++i) {
            d[i] -= p1[i];
        }
    }
    const QoReal n = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A point that coincides with body 1 gives no direction, and dividing by n would fail, so the
    // x axis is used.
    if (n > 0.0) {
        QodConstraintSetAxis(J, d[0] / n, d[1] / n, d[2] / n);
    } else {
        QodConstraintSetAxis(J, 1.0, 0.0, 0.0);
    }
    // The attachment goes to body 0's own position; the given point affects the axis alone.
    QoReal p0[3];
    QodBodyGetPosition(b0, p0);
    QodConstraintSetPosition(J, p0[0], p0[1], p0[2]);
}

void QodUniversalGetAxis(QodBaseConstraint* J, unsigned bodyindex, QoReal* axis)
{
    // A negative index passed by a caller turns into a large unsigned value and is caught here as
    // well. The output is then left untouched, so the caller must not read it as a result.
    if (bodyindex > 1) {
        return;
    }
    QodConstraintBodyGetAxis(J, (int)bodyindex, axis);
}

void QodAngular3EnableRotation(QodBaseConstraint* J, QoBool enable)
{
    as<QodAngular3>(J)->bclAngular3.bEnableRotation = enable;
}
QoBool QodAngular3RotationIsEnabled(const QodBaseConstraint* J)
{
    return as<QodAngular3>(J)->bclAngular3.bEnableRotation;
}

void QodSpringSetNaturalLength(QodBaseConstraint* J, QoReal length)
{
    if (isSpring(J)) {
        // The spring's limit is held in its lock state, which makes the lock position the natural
        // length. Records of other kinds are left unchanged.
        springLimit(J)->lock_position = length;
    }
}
QoReal QodSpringGetNaturalLength(const QodBaseConstraint* J)
{
    return isSpring(J) ? springLimit(J)->lock_position : 0.0;
}

void QodSpringSetStiffness(QodBaseConstraint* J, QoReal k)
{
    if (isSpring(J)) {
        // Stored as a compliance, so DBL_MAX makes the spring a rigid rod and 200 is kept as
        // 0.005.
        springLimit(J)->lock_compliance = complianceOf(k);
    }
}
QoReal QodSpringGetStiffness(const QodBaseConstraint* J)
{
    return isSpring(J) ? stiffnessOf(springLimit(J)->lock_compliance) : 0.0;
}

void QodSpringSetDamping(QodBaseConstraint* J, QoReal d)
{
    if (isSpring(J)) {
        springLimit(J)->lock_damping = d;
    }
}
QoReal QodSpringGetDamping(const QodBaseConstraint* J) { return isSpring(J) ? springLimit(J)->lock_damping : 0.0; }

void QodSpringSetMaxSpringForce(QodBaseConstraint* J, QoReal f)
{
    if (isSpring(J)) {
        springLimit(J)->lock_fmax = f;
    }
}
QoReal QodSpringGetMaxSpringForce(const QodBaseConstraint* J) { return isSpring(J) ? springLimit(J)->lock_fmax : 0.0; }
// Reads the limit's position, the present length, as opposed to lock_position, the length at rest.
QoReal QodSpringGetLength(const QodBaseConstraint* J) { return isSpring(J) ? springLimit(J)->position : 0.0; }

void QodConeLimitSetConeHalfAngle(QodBaseConstraint* c, QoReal theta)
{
    QodcConeLimit& k = cone(c);
    // The angle is in radians, and both fields must change together: pi / 3 stores a cosine of
    // 0.5. Writing the angle alone would leave the two in disagreement.
    k.cone_half_angle = theta;
    k.cos_cone_half_angle = cos(theta);
}
QoReal QodConeLimitGetConeHalfAngle(const QodBaseConstraint* c) { return cone(c).cone_half_angle; }
void QodConeLimitSetStiffness(QodBaseConstraint* c, QoReal kp) { cone(c).compliance = complianceOf(kp); }
QoReal QodConeLimitGetStiffness(const QodBaseConstraint* c) { return stiffnessOf(cone(c).compliance); }
void QodConeLimitSetDamping(QodBaseConstraint* c, QoReal kd) { cone(c).damping = kd; }
QoReal QodConeLimitGetDamping(const QodBaseConstraint* c) { return cone(c).damping; }

// The cylindrical layout holds the translation at record 0 and the rotation at record 1.
QodcLimit* QodCylindricalGetLinearLimit(QodBaseConstraint* J) { return indexedLimit(J, 0, 1, 0); }
QodcLimit* QodCylindricalGetRotationalLimit(QodBaseConstraint* J) { return indexedLimit(J, 1, 1, 0); }

void QodDistanceSetDistance(QodBaseConstraint* J, QoReal d) { as<QodDistance>(J)->bclDistance.distance = d; }
QoReal QodDistanceGetDistance(const QodBaseConstraint* J) { return as<QodDistance>(J)->bclDistance.distance; }

QodcLimit* QodA1P3JointGetRotationalLimit(QodBaseConstraint* J) { return indexedLimit(J, 0, 1, 0); }
QodcLimit* QodA1P3JointGetLinearLimit(QodBaseConstraint* J, int i) { return indexedLimit(J, 1, 3, i); }
// The two rotations come first in the A2P3 layout and the three translations follow from record 2,
// so index 2 is refused here and does not yield a translation.
QodcLimit* QodA2P3JointGetRotationalLimit(QodBaseConstraint* J, int i) { return indexedLimit(J, 0, 2, i); }
QodcLimit* QodA2P3JointGetLinearLimit(QodBaseConstraint* J, int i) { return indexedLimit(J, 2, 3, i); }
QodcLimit* QodMotorJointGetRotationalLimit(QodBaseConstraint* J) { return indexedLimit(J, 0, 1, 0); }
