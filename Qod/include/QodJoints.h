#ifndef QOD_JOINTS_H
#define QOD_JOINTS_H
/// Records of the joint kinds. Kinds with coordinates keep their limits first.

#include "QodKindRecord.h"
#include "QodcLimit.h"

struct QodcBSJoint {
    QodcConstraintHeader head;
    int linearAxisReferenceBody; ///< slot whose frame orients the linear rows; -1 the world axes
};
struct QodcHinge {
    QodcConstraintHeader head;
    QodcLimit limit;             ///< the hinge angle
    int linearAxisReferenceBody; ///< slot whose frame orients the linear rows; -1 the world axes
};
struct QodcPrismatic {
    QodcConstraintHeader head;
    QodcLimit limit; ///< the travel
};
struct QodcUniversal {
    QodcConstraintHeader head;
    QodcLimit limit[2];          ///< the two angles
    QoReal axis1_dot_axis2;      ///< cosine between the two axes as set
    int linearAxisReferenceBody; ///< slot whose frame orients the linear rows; -1 the world axes
};
struct QodcHomokinetic {
    QodcConstraintHeader head;
    double q[2][4];              ///< attachment orientations as quaternions
    int use_q[2];                ///< q[i] is in use
    int linearAxisReferenceBody; ///< slot whose frame orients the linear rows; -1 the world axes
};
struct QodcLinear1 {
    QodcConstraintHeader head;
};
struct QodcLinear2 {
    QodcConstraintHeader head;
};
struct QodcLinear3 {
    QodcConstraintHeader head;
};
struct QodcAngular3 {
    QodcConstraintHeader head;
    QoBool bEnableRotation; ///< rotation about the primary axis is free
};
struct QodcSpring {
    QodcConstraintHeader head;
    QodcLimit limit; ///< the distance
};
struct QodcConeLimit {
    QodcConstraintHeader head;
    QoReal cone_half_angle;     ///< half opening angle
    QoReal cos_cone_half_angle; ///< its cosine
    QoReal compliance;          ///< softness of the cone
    QoReal damping;             ///< damping of the cone
};
struct QodcCylindrical {
    QodcConstraintHeader head;
    QodcLimit limit[2]; ///< travel and angle
};
struct QodcDistance {
    QodcConstraintHeader head;
    QodcLimit limit; ///< not counted among the kind's limits
    QoReal distance; ///< the held distance
};
struct QodcDoubleHinge {
    QodcConstraintHeader head;
    QodcLimit limit[3]; ///< distance and two angles
};
struct QodcA1P3Joint {
    QodcConstraintHeader head;
    QodcLimit limit[4]; ///< one angle, three positions
};
struct QodcA2P3Joint {
    QodcConstraintHeader head;
    QodcLimit limit[5]; ///< two angles, three positions
};
struct QodcMotorJoint {
    QodcConstraintHeader head;
    QodcLimit limit; ///< the driven angle
};

QOD_KIND_RECORD(QodBSJoint, bclBSJoint, QodcBSJoint);
QOD_KIND_RECORD(QodHinge, bclHinge, QodcHinge);
QOD_KIND_RECORD(QodPrismatic, bclPrismatic, QodcPrismatic);
QOD_KIND_RECORD(QodUniversal, bclUniversal, QodcUniversal);
QOD_KIND_RECORD(QodHomokinetic, bclHomokinetic, QodcHomokinetic);
QOD_KIND_RECORD(QodLinear1, bclLinear1, QodcLinear1);
QOD_KIND_RECORD(QodLinear2, bclLinear2, QodcLinear2);
QOD_KIND_RECORD(QodLinear3, bclLinear3, QodcLinear3);
QOD_KIND_RECORD(QodAngular3, bclAngular3, QodcAngular3);
QOD_KIND_RECORD(QodSpring, bclSpring, QodcSpring);
QOD_KIND_RECORD(QodConeLimit, bclConeLimit, QodcConeLimit);
QOD_KIND_RECORD(QodCylindrical, bclCylindrical, QodcCylindrical);
QOD_KIND_RECORD(QodDistance, bclDistance, QodcDistance);
QOD_KIND_RECORD(QodDoubleHinge, bclDoubleHinge, QodcDoubleHinge);
QOD_KIND_RECORD(QodA1P3Joint, bclA1P3Joint, QodcA1P3Joint);
QOD_KIND_RECORD(QodA2P3Joint, bclA2P3Joint, QodcA2P3Joint);
QOD_KIND_RECORD(QodMotorJoint, bclMotorJoint, QodcMotorJoint);

#endif
