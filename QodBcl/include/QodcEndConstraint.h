#ifndef QODC_END_CONSTRAINT_H
#define QODC_END_CONSTRAINT_H

#include "QodcExport.h"
QODC_API_BEGIN

/// The end of every row builder: per-row relaxation, the step-wide minimum
/// softness, the motion of kinematic bodies folded into the target velocities, and
/// the hand-over of the Jacobian blocks to the partition's row store.

#include "QodsConstraints.h"
#include "QodsInputRowFactors.h"

struct QodcConstraintHeader;
struct QodcConstraintParameters;

/// Finishes the rows_added rows the builder wrote through f (pointing at the
/// constraint's first row) and pushes the constraint into clist. Returns
/// rows_added, or 0 when it is 0 or the header's gflag is set (nothing pushed).
int QodcEndConstraint(QodsConstraints* clist, QodcConstraintHeader* c, QodsInputRowFactors* f, int rows_added,
                      const QodcConstraintParameters* params);

QODC_API_END

#endif
