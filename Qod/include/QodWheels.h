#ifndef QOD_WHEELS_H
#define QOD_WHEELS_H
/// Records of the wheel kinds.

#include "QodKindRecord.h"
#include "QodcLimit.h"

struct QodcCarWheel2 {
    QodcConstraintHeader head;
    QodcLimit limit[3];          ///< suspension travel, spin angle, steering angle
    QoReal mTransversalOffset;   ///< kept for the object layer
    QoReal mLongitudinalOffset;  ///< kept for the object layer
};
struct QodcWheelConstraint {
    QodcConstraintHeader head;
    QodcLimit limit[4];   ///< vertical travel, lateral travel, steering angle, spin angle
    int nWheelTable;      ///< rows of the wheel table
    QoReal* wheelTable[6]; ///< the caller's table columns
};

QOD_KIND_RECORD(QodCarWheel2, bclCarWheel2, QodcCarWheel2);
QOD_KIND_RECORD(QodWheelConstraint, bclWheelConstraint, QodcWheelConstraint);

#endif
