#include "QodcCouplingBuilders.h"

// The rows of these kinds are written with the partition packing; until then each
// builder adds no row.

int QodcAddGearRatio(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddContactGear(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddScrewJoint(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddDifferential(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddSumDistance(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddCoupledDistance(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
