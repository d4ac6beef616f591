#include "QodcWinchBuilders.h"

// The rows of these kinds are written with the partition packing; until then each
// builder adds no row.

int QodcAddWinchJoint(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
int QodcAddDoubleWinchJoint(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
