#ifndef QODC_WINCH_BUILDERS_H
#define QODC_WINCH_BUILDERS_H
/// Row builders of the winch and the double winch. Each takes the partition's row store,
/// the kind's row record and the step's row parameters and returns the rows it added.

struct QodsConstraints;
struct QodcConstraintParameters;

int QodcAddWinchJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddDoubleWinchJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);

#endif
