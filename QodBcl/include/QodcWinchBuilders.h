#ifndef QODC_WINCH_BUILDERS_H
#define QODC_WINCH_BUILDERS_H

#include "QodcExport.h"
QODC_API_BEGIN

/// Row builders of the winch and the double winch. Each takes the partition's row store,
/// the kind's row record and the step's row parameters and returns the rows it added.

#include "QoTypes.h"

struct QodsConstraints;
struct QodcConstraintParameters;
struct QodcConstraintHeader;

/// The cable row, and at the end of the cable's range a second row that stops the drum.
int QodcAddWinchJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
/// One row holding the line between the two attachment points at its share of the rest length.
int QodcAddDoubleWinchJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);

/// Recomputes a winch's frames and, when its drum has a solver body, its drum coordinate.
void QodcUpdateWinchPositions(QodcConstraintHeader* head);
/// Does nothing: the double winch's positions are its line attachment points.
void QodcUpdateDoubleWinchPositions(QodcConstraintHeader* head);
/// The drum coordinate of frame 0 against frame 3, of opposite sign to a gear's: for an
/// angular drum minus the angle of frame 0 about its x axis, unwrapped against *pos; for
/// a linear one minus the offset of origin 0 from origin 3 along frame 0's x axis.
void UpdateGearPos(const QoMatrix4* w, int linear, QoReal* pos);

QODC_API_END

#endif
