#include "QodJoints.h"

#include <float.h>
#include <math.h>

#include "QoMessage.h"
#include "QodBody.h"
#include "QodWorld.h"
#include "QodcJointBuilders.h"

namespace {

// The limits of every kind follow the row header directly; this reaches them whether
// the kind counts them or not (the distance kind keeps one it does not count).
QodcLimit* limitRecord(QodBaseConstraint* c, int i)
{
    return reinterpret_cast<QodcLimit*>(reinterpret_cast<char*>(&c->bclH) + sizeof(QodcConstraintHeader)) + i;
}

struct LimitSpec {
    QodLimitTypeEnum type;
    int coord;
    int bodyRef;
};

const int kUntouched = -1;

// What distinguishes one plain kind from another at creation and reset.
struct KindSpec {
    int tag;
    int maxRows;
    int countedLimits;           // iNumLimits
    int limitRecords;            // limit records the kind holds
    LimitSpec limits[5];
    QodcAddConstraintFn builder;
    int frictionRef[6];          // reference body of each friction record after a reset, or kUntouched
    void (*createFields)(QodBaseConstraint*); // kind fields set once at creation
    void (*resetFields)(QodBaseConstraint*);  // kind fields put back by every reset
};

const LimitSpec kAngular00 = {kQodLimitTypeAngular, 0, 0};
const LimitSpec kAngular01 = {kQodLimitTypeAngular, 0, 1};
const LimitSpec kAngular11 = {kQodLimitTypeAngular, 1, 1};
const LimitSpec kLinear00 = {kQodLimitTypeLinear, 0, 0};
const LimitSpec kLinear10 = {kQodLimitTypeLinear, 1, 0};
const LimitSpec kLinear20 = {kQodLimitTypeLinear, 2, 0};
const LimitSpec kDistance = {kQodLimitTypeDistance, -1, 0};
const LimitSpec kDistance00 = {kQodLimitTypeDistance, 0, 0};

#define QOD_NO_FRICTION_REF {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched}

template <typename Record> Record* as(QodBaseConstraint* c) { return reinterpret_cast<Record*>(c); }
template <typename Record> const Record* as(const QodBaseConstraint* c) { return reinterpret_cast<const Record*>(c); }

void worldAxesForBSJoint(QodBaseConstraint* c) { as<QodBSJoint>(c)->bclBSJoint.linearAxisReferenceBody = -1; }
void worldAxesForHinge(QodBaseConstraint* c) { as<QodHinge>(c)->bclHinge.linearAxisReferenceBody = -1; }
void worldAxesForUniversal(QodBaseConstraint* c) { as<QodUniversal>(c)->bclUniversal.linearAxisReferenceBody = -1; }
void worldAxesForHomokinetic(QodBaseConstraint* c)
{
    as<QodHomokinetic>(c)->bclHomokinetic.linearAxisReferenceBody = -1;
}

void resetUniversal(QodBaseConstraint* c) { as<QodUniversal>(c)->bclUniversal.axis1_dot_axis2 = 0.0; }
void resetHomokinetic(QodBaseConstraint* c)
{
    QodcHomokinetic& h = as<QodHomokinetic>(c)->bclHomokinetic;
    for (int i = 0; i < 2; ++i) {
        h.use_q[i] = 0;
        for (int k = 0; k < 4; ++k) {
            h.q[i][k] = 0.0;
        }
    }
}
void resetAngular3(QodBaseConstraint* c) { as<QodAngular3>(c)->bclAngular3.bEnableRotation = 0; }
// A new spring is a rigid rod of length 0 until its length and stiffness are set.
void resetSpring(QodBaseConstraint* c)
{
    as<QodSpring>(c)->bclSpring.limit.currentControlState = kQodConstraintControlLockActive;
}
void resetConeLimit(QodBaseConstraint* c)
{
    QodcConeLimit& k = as<QodConeLimit>(c)->bclConeLimit;
    k.cone_half_angle = M_PI;
    k.cos_cone_half_angle = -1.0;
    k.compliance = 0.0;
    k.damping = DBL_MAX;
}
void resetDistance(QodBaseConstraint* c) { as<QodDistance>(c)->bclDistance.distance = 0.0; }

const KindSpec kBSJoint = {QodcBSJOINT, 9, 0, 0, {}, QodcAddBSJoint, QOD_NO_FRICTION_REF, worldAxesForBSJoint, nullptr};
const KindSpec kHinge = {QodcHINGE, 13, 1, 1, {kAngular01}, QodcAddHinge,
                         {kUntouched, kUntouched, kUntouched, 1, kUntouched, kUntouched}, worldAxesForHinge, nullptr};
const KindSpec kPrismatic = {QodcPRISMATIC, 13, 1, 1, {kLinear00}, QodcAddPrismatic,
                             {0, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched}, nullptr, nullptr};
const KindSpec kUniversal = {QodcUNIVERSAL, 14, 2, 2, {kAngular00, kAngular11}, QodcAddUniversal,
                             {kUntouched, kUntouched, kUntouched, 0, 1, kUntouched}, worldAxesForUniversal,
                             resetUniversal};
const KindSpec kHomokinetic = {QodcHOMOKINETIC, 10, 0, 0, {}, QodcAddHomokinetic, QOD_NO_FRICTION_REF,
                               worldAxesForHomokinetic, resetHomokinetic};
const KindSpec kLinear1 = {QodcLINEAR1, 7, 0, 0, {}, QodcAddLinear1, QOD_NO_FRICTION_REF, nullptr, nullptr};
const KindSpec kLinear2 = {QodcLINEAR2, 8, 0, 0, {}, QodcAddLinear2, QOD_NO_FRICTION_REF, nullptr, nullptr};
const KindSpec kLinear3 = {QodcLINEAR3, 10, 0, 0, {}, QodcAddLinear3, QOD_NO_FRICTION_REF, nullptr, nullptr};
const KindSpec kAngular3 = {QodcANGULAR3, 9, 0, 0, {}, QodcAddAngular3, QOD_NO_FRICTION_REF, nullptr, resetAngular3};
const KindSpec kSpring = {QodcSPRING, 7, 1, 1, {kDistance}, QodcAddSpring, QOD_NO_FRICTION_REF, nullptr, resetSpring};
const KindSpec kConeLimit = {QodcCONELIMIT, 7, 0, 0, {}, QodcAddConeLimit, QOD_NO_FRICTION_REF, nullptr,
                             resetConeLimit};
const KindSpec kCylindrical = {QodcCYLINDRICAL, 14, 2, 2, {kLinear00, kAngular00}, QodcAddCylindrical,
                               {0, kUntouched, kUntouched, 0, kUntouched, kUntouched}, nullptr, nullptr};
const KindSpec kDistanceKind = {QodcDISTANCE, 7, 0, 1, {kLinear00}, QodcAddDistance, QOD_NO_FRICTION_REF, nullptr,
                                resetDistance};
const KindSpec kDoubleHinge = {QodcDOUBLEHINGE, 8, 3, 3, {kDistance00, kAngular00, kAngular01}, QodcAddDoubleHinge,
                               QOD_NO_FRICTION_REF, nullptr, nullptr};
const KindSpec kA1P3Joint = {QodcA1P3JOINT, 16, 4, 4, {kAngular00, kLinear00, kLinear10, kLinear20},
                             QodcAddA1P3Joint, {0, 0, 0, 0, kUntouched, kUntouched}, nullptr, nullptr};
const KindSpec kA2P3Joint = {QodcA2P3JOINT, 16, 5, 5, {kAngular00, kAngular11, kLinear00, kLinear10, kLinear20},
                             QodcAddA2P3Joint, {0, 0, 0, 0, 1, kUntouched}, nullptr, nullptr};
const KindSpec kMotorJoint = {QodcMOTORJOINT, 2, 1, 1, {kAngular00}, QodcAddMotorJoint, QOD_NO_FRICTION_REF,
                              nullptr, nullptr};

void resetKind(QodBaseConstraint* c, const KindSpec& k)
{
    if (QodConstraintIsEnabled(c)) {
        QodConstraintDisable(c);
    }
    for (int i = 0; i < k.limitRecords; ++i) {
        QodLimitReset(limitRecord(c, i));
    }
    if (k.resetFields) {
        k.resetFields(c);
    }
    BaseConstraintReset(c);
    for (int i = 0; i < 6; ++i) {
        if (k.frictionRef[i] != kUntouched) {
            c->bclH.friction[i].setPartReferenceIndex(k.frictionRef[i]);
        }
    }
}

QodBaseConstraint* createKind(QoPool* pool, const KindSpec& k)
{
    QodBaseConstraint* c = BaseConstraintCreateInPool(pool);
    if (!c) {
        return nullptr;
    }
    c->bclH.tag = k.tag;
    c->bclH.max_rows = k.maxRows;
    c->head.iNumLimits = k.countedLimits;
    for (int i = 0; i < k.limitRecords; ++i) {
        QodcLimit* l = limitRecord(c, i);
        l->type = k.limits[i].type;
        l->coord = k.limits[i].coord;
        l->bodyRef = k.limits[i].bodyRef;
    }
    c->head.bclFunction = k.builder;
    c->head.setBodyFunc = BaseConstraintSetBodies;
    c->head.setAxisFunc = BaseConstraintSetAxis;
    if (k.createFields) {
        k.createFields(c);
    }
    resetKind(c, k);
    return c;
}

QodBaseConstraint* createKindInWorld(QodWorld* w, const KindSpec& k)
{
    QodBaseConstraint* c = createKind(&w->constraintPool, k);
    if (c) {
        QodWorldInsertConstraint(w, c);
    }
    return c;
}

// Stiffness k as a compliance: DBL_MAX is rigid (0), anything else 1/k.
QoReal complianceOf(QoReal k) { return k == DBL_MAX ? 0.0 : 1.0 / k; }
QoReal stiffnessOf(QoReal compliance) { return compliance == 0.0 ? DBL_MAX : 1.0 / compliance; }

QodcLimit* indexedLimit(QodBaseConstraint* J, int first, int count, int i)
{
    if (!J || i < 0 || i >= count) {
        return nullptr;
    }
    return QodConstraintGetIndexedLimit(J, first + i);
}

bool isSpring(const QodBaseConstraint* J) { return J && J->bclH.tag == QodcSPRING; }
QodcLimit* springLimit(QodBaseConstraint* J) { return &as<QodSpring>(J)->bclSpring.limit; }
const QodcLimit* springLimit(const QodBaseConstraint* J) { return &as<QodSpring>(J)->bclSpring.limit; }
QodcConeLimit& cone(QodBaseConstraint* c) { return as<QodConeLimit>(c)->bclConeLimit; }
const QodcConeLimit& cone(const QodBaseConstraint* c) { return as<QodConeLimit>(c)->bclConeLimit; }

} // namespace

#define QOD_PLAIN_KIND(Name, spec)                                                                                     \
    QodBaseConstraint* Qod##Name##CreateInPool(QoPool* pool) { return createKind(pool, spec); }                        \
    QodBaseConstraint* Qod##Name##Create(QodWorld* w) { return createKindInWorld(w, spec); }                           \
    void Qod##Name##Reset(QodBaseConstraint* c) { resetKind(c, spec); }

QOD_PLAIN_KIND(BSJoint, kBSJoint)
QOD_PLAIN_KIND(Hinge, kHinge)
QOD_PLAIN_KIND(Prismatic, kPrismatic)
QOD_PLAIN_KIND(Universal, kUniversal)
QOD_PLAIN_KIND(Homokinetic, kHomokinetic)
QOD_PLAIN_KIND(Linear1, kLinear1)
QOD_PLAIN_KIND(Linear2, kLinear2)
QOD_PLAIN_KIND(Linear3, kLinear3)
QOD_PLAIN_KIND(Angular3, kAngular3)
QOD_PLAIN_KIND(Spring, kSpring)
QOD_PLAIN_KIND(ConeLimit, kConeLimit)
QOD_PLAIN_KIND(Cylindrical, kCylindrical)
QOD_PLAIN_KIND(Distance, kDistanceKind)
QOD_PLAIN_KIND(DoubleHinge, kDoubleHinge)
QOD_PLAIN_KIND(A1P3Joint, kA1P3Joint)
QOD_PLAIN_KIND(A2P3Joint, kA2P3Joint)
QOD_PLAIN_KIND(MotorJoint, kMotorJoint)

#undef QOD_PLAIN_KIND

// --- accessors -----------------------------------------------------------------------

void QodLinear1SetPosition(QodBaseConstraint* J, QoReal x, QoReal y, QoReal z)
{
    QodBody* b0 = J->head.body[0];
    if (!b0) {
        // Without body 0 there is no attachment point to place.
        QoWarning(0, "QodLinear1SetPosition: the constraint has no body 0.\n");
        return;
    }
    QoReal d[3] = {x, y, z};
    if (QodBody* b1 = J->head.body[1]) {
        QoReal p1[3];
        QodBodyGetPosition(b1, p1);
        for (int i = 0; i < 3; ++i) {
            d[i] -= p1[i];
        }
    }
    const QoReal n = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (n > 0.0) {
        QodConstraintSetAxis(J, d[0] / n, d[1] / n, d[2] / n);
    } else {
        QodConstraintSetAxis(J, 1.0, 0.0, 0.0);
    }
    QoReal p0[3];
    QodBodyGetPosition(b0, p0);
    QodConstraintSetPosition(J, p0[0], p0[1], p0[2]);
}

void QodUniversalGetAxis(QodBaseConstraint* J, unsigned bodyindex, QoReal* axis)
{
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
QoReal QodSpringGetLength(const QodBaseConstraint* J) { return isSpring(J) ? springLimit(J)->position : 0.0; }

void QodConeLimitSetConeHalfAngle(QodBaseConstraint* c, QoReal theta)
{
    QodcConeLimit& k = cone(c);
    k.cone_half_angle = theta;
    k.cos_cone_half_angle = cos(theta);
}
QoReal QodConeLimitGetConeHalfAngle(const QodBaseConstraint* c) { return cone(c).cone_half_angle; }
void QodConeLimitSetStiffness(QodBaseConstraint* c, QoReal kp) { cone(c).compliance = complianceOf(kp); }
QoReal QodConeLimitGetStiffness(const QodBaseConstraint* c) { return stiffnessOf(cone(c).compliance); }
void QodConeLimitSetDamping(QodBaseConstraint* c, QoReal kd) { cone(c).damping = kd; }
QoReal QodConeLimitGetDamping(const QodBaseConstraint* c) { return cone(c).damping; }

QodcLimit* QodCylindricalGetLinearLimit(QodBaseConstraint* J) { return indexedLimit(J, 0, 1, 0); }
QodcLimit* QodCylindricalGetRotationalLimit(QodBaseConstraint* J) { return indexedLimit(J, 1, 1, 0); }

void QodDistanceSetDistance(QodBaseConstraint* J, QoReal d) { as<QodDistance>(J)->bclDistance.distance = d; }
QoReal QodDistanceGetDistance(const QodBaseConstraint* J) { return as<QodDistance>(J)->bclDistance.distance; }

QodcLimit* QodA1P3JointGetRotationalLimit(QodBaseConstraint* J) { return indexedLimit(J, 0, 1, 0); }
QodcLimit* QodA1P3JointGetLinearLimit(QodBaseConstraint* J, int i) { return indexedLimit(J, 1, 3, i); }
QodcLimit* QodA2P3JointGetRotationalLimit(QodBaseConstraint* J, int i) { return indexedLimit(J, 0, 2, i); }
QodcLimit* QodA2P3JointGetLinearLimit(QodBaseConstraint* J, int i) { return indexedLimit(J, 2, 3, i); }
QodcLimit* QodMotorJointGetRotationalLimit(QodBaseConstraint* J) { return indexedLimit(J, 0, 1, 0); }
