#include "QodcJointBuilders.h"

// The rows of these kinds are written with their kinds; until then each builder adds
// no row.

int QodcAddCarWheel2(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddWheelConstraint(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddFixedPath(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddRPROJoint(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddGenericConstraint(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
