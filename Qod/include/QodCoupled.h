#ifndef QOD_COUPLED_H
#define QOD_COUPLED_H
/// Records of the coupled kinds: gears, screw, differential, winches and line lengths.

#include "QodKindRecord.h"

enum QodGearType { kGearCircular = 0, kGearLinear = 1, kGearWorm = 2 };

struct QodcGearRatio {
    QodcConstraintHeader head;
    QoReal ratio, radius0, radius1, max_torque, min_torque, differentialposition, positionOffsetMeanLifetime,
        backLash, differential;
    int velocityIndex[2]; ///< velocity index of each coupled coordinate
    int refBodyAxis[2];   ///< slots whose primary axes carry the reactions
    int positional;       ///< hold positions too
    double pos[2];        ///< the two coordinates
    QoBool engageMode;    ///< recompute the reference frames before reading positions
};
struct QodcScrewJoint {
    QodcConstraintHeader head;
    QoReal ratio, max_torque, min_torque, differential;
    int refBodyAxis[2];
};
struct QodcDifferential {
    QodcConstraintHeader head;
    double ratio[3];
    QoReal min_torque, max_torque;
    int refBodyAxis[3];
    int velocityIndex[3];
    int positional;
    double pos[3];
    QoReal differentialposition, positionOffsetMeanLifetime;
};
struct QodcContactGear {
    QodcConstraintHeader head;
    double radius[2]; ///< pitch radius of each gear
    QoReal max_force_forward, max_force_reverse, stiffness, damping, offsetPosition, backLash, wormTeethTanAngle;
    int teethCount[2];
    int gearType[2];      ///< QodGearType of each gear
    double pos[2][3];     ///< meshing point seen from each gear, world
    double ref_pos[2][3]; ///< last step's meshing point in each gear body's frame
    QoVector3 fdir;       ///< direction of the tooth force
    QoBool inContact;
};
struct QodcWinchJoint {
    QodcConstraintHeader head;
    QoReal ratio, max_torque, min_torque, differential;
    int positional;
    QoReal position, differentialposition, positionOffsetMeanLifetime, distance, mindistance, maxdistance, winchdir;
    int velocityIndex;
    int refBodyAxis;
};
struct QodcDoubleWinchJoint {
    QodcConstraintHeader head;
    double radius[2];
    QoReal line_count, max_force, min_force, differential, distance, distanceMin, distanceMax;
    QoBool consider_frame_rotation;
    double line_attachment_pos[2][3];
};
struct QodcSumDistance {
    QodcConstraintHeader head;
    double line_count[5];
    QoReal max_force, min_force, differential, distance, distanceMin, distanceMax, responseTime;
    double mid_point_position[5][3];
    int mid_point_enabled[5];
};
struct QodcCoupledDistance {
    QodcConstraintHeader head;
    QoReal min_force, max_force;
};

QOD_KIND_RECORD(QodGearRatio, bclGearRatio, QodcGearRatio);
QOD_KIND_RECORD(QodScrewJoint, bclScrewJoint, QodcScrewJoint);
QOD_KIND_RECORD(QodDifferentialJoint, bclDifferential, QodcDifferential);
QOD_KIND_RECORD(QodContactGear, bclContactGear, QodcContactGear);
QOD_KIND_RECORD(QodWinchJoint, bclWinchJoint, QodcWinchJoint);
QOD_KIND_RECORD(QodDoubleWinchJoint, bclDoubleWinchJoint, QodcDoubleWinchJoint);
QOD_KIND_RECORD(QodSumDistance, bclSumDistance, QodcSumDistance);
QOD_KIND_RECORD(QodCoupledDistance, bclCoupledDistance, QodcCoupledDistance);

#endif
