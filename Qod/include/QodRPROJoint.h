#ifndef QOD_RPRO_JOINT_H
#define QOD_RPRO_JOINT_H
/// Records of the relative position and orientation joint and of the fixed path.

#include "QodKindRecord.h"

struct QodcRPROJoint {
    QodcConstraintHeader head;
    double q[2][4];       ///< attachment orientation of each slot relative to its body
    int use_q[2];         ///< q[i] is in use
    QoVector3 v_rel;      ///< relative linear velocity in attachment 1's frame
    QoVector4 q_rel;      ///< target relative orientation
    QoVector3 omega;      ///< target relative angular velocity
    QoBool linearPlastic; ///< the linear rows deform plastically
    QoBool angularPlastic; ///< the angular rows deform plastically
};
struct QodcFixedPath {
    QodcConstraintHeader head;
    QoVector3 vel1; ///< velocity of attachment 0 in its frame
    QoVector3 vel2; ///< velocity of attachment 1 in its frame
};

QOD_KIND_RECORD(QodRPROJoint, bclRPROJoint, QodcRPROJoint);
QOD_KIND_RECORD(QodFixedPath, bclFixedPath, QodcFixedPath);

#endif
