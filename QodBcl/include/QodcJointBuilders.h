#ifndef QODC_JOINT_BUILDERS_H
#define QODC_JOINT_BUILDERS_H
/// Row builders of the joint kinds, the lock builder and the generic kind. Each takes the partition's row store,
/// the kind's row record and the step's row parameters and returns the rows it added.

struct QodsConstraints;
struct QodcConstraintParameters;

int QodcAddBSJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddHinge(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddPrismatic(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddCarWheel2(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddWheelConstraint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddFixedPath(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddRPROJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddUniversal(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddHomokinetic(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddLinear1(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddLinear2(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddLinear3(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddAngular3(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddSpring(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddConeLimit(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddCylindrical(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddDistance(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddDoubleHinge(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddA1P3Joint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddA2P3Joint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddMotorJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddGenericConstraint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddLockJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);

#endif
