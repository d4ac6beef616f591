#include "QodcJointBuilders.h"

// The rows of these kinds are written with the partition packing; until then each
// builder adds no row.

int QodcAddBSJoint(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddHinge(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddPrismatic(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddCarWheel2(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddWheelConstraint(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddFixedPath(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddRPROJoint(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddUniversal(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddHomokinetic(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddLinear1(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddLinear2(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddLinear3(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddAngular3(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddSpring(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddConeLimit(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddCylindrical(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddDistance(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddDoubleHinge(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddA1P3Joint(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddA2P3Joint(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddMotorJoint(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddGenericConstraint(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddLockJoint(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
