#ifndef QODC_JOINT_BUILDERS_H
#define QODC_JOINT_BUILDERS_H

#include "QodcExport.h"
QODC_API_BEGIN

/// Row builders of the joint kinds, the lock builder and the generic kind. Each takes the partition's row store,
/// the kind's row record and the step's row parameters and returns the rows it added.

#include "QoTypes.h"
#include "QodsInputRowFactors.h"

struct QodsConstraints;
struct QodcConstraintParameters;
struct QodcConstraintHeader;
struct QodcLimit;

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

/// The rows of one limit from local row `row` on, none at or past end_row: nothing when
/// the coordinate is inactive, free and not forced to be measured; else the coordinate
/// is measured (a linear one along, an angular one about, row coord of w[bodyRef]) and,
/// when it needs a row, one stop, lock or motor row along or about that axis; a locked
/// coordinate beyond a stop gets a second row, the lock's, unless single is set.
/// Returns the rows written (0, 1 or 2).
int QodcAddLimitRows(QodcConstraintHeader* c, QodsInputRowFactors* f, QodsGBlock* G, int row, int end_row,
                     QodcLimit* limit, const QoMatrix4* w, const QoVector3* p, const QoReal* d01,
                     const QodcConstraintParameters* params, QoBool single);

/// The most rows a builder may write for the constraint: its max_rows, but never more
/// than the 16 rows of the Jacobian scratch, and none when max_rows is not set.
int QodcConstraintRowCapacity(const QodcConstraintHeader* c);

QODC_API_END

#endif
