#ifndef QODC_COUPLING_ROWS_H
#define QODC_COUPLING_ROWS_H
// Pieces shared by the coupling and winch builders: whether the kind's rows fit, the
// scalar factors of a hand-written row, Jacobian parts along a coordinate's axis, and
// the division by a correction time that the user may leave at 0.

#include "QoTypes.h"
#include "QodsInputRowFactors.h"

struct QodcConstraintHeader;

namespace QodcCoupling {

/// A velocity index above 2 names an angular coordinate, any other a linear one.
inline bool isAngular(int velocityIndex) { return velocityIndex > 2; }

/// Whether the constraint's row bound leaves room for n rows.
bool rowsFit(const QodcConstraintHeader* head, int n);

/// Writes every scalar of one row; the softness is left to the end of the constraint.
void setRow(QodsInputRowFactors* f, int row, QoReal phi, QoReal v0, QoReal lower, QoReal upper, int flags);

/// Adds scale x axis into the angular columns of a row for an angular coordinate, else
/// into its linear columns.
void addAxis(QoReal* jacobianRow, int velocityIndex, const QoReal* axis, QoReal scale);
/// As addAxis, with the lever-arm part scale x (arm x axis) in the angular columns for
/// a linear coordinate: the rate of the attachment point along the axis.
void addCoordinate(QoReal* jacobianRow, int velocityIndex, const QoReal* axis, const QoReal* arm, QoReal scale);

/// error / time, or 0 with a warning naming the builder when the time is not positive:
/// such a row then corrects no position instead of storing an infinite or undefined rate.
QoReal correctionRate(QoReal error, QoReal time, const char* builder, const char* field);

/// Whether two slots hold the same body (both present).
bool sameBody(const QodcConstraintHeader* head, int i, int j);

/// Lever arm of a world point on slot i's body: the point minus the body's origin, or
/// the point itself for an empty slot.
void leverArm(const QodcConstraintHeader* head, int i, const QoReal* point, QoReal* arm);

} // namespace QodcCoupling

#endif
