#ifndef QODC_COUPLING_BUILDERS_H
#define QODC_COUPLING_BUILDERS_H
/// Row builders of the coupling kinds. Each takes the partition's row store,
/// the kind's row record and the step's row parameters and returns the rows it added.

struct QodsConstraints;
struct QodcConstraintParameters;

int QodcAddGearRatio(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddContactGear(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddScrewJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddDifferential(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddSumDistance(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddCoupledDistance(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);

#endif
