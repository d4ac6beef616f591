#ifndef QOC_CYLINDER_HOLE_CYLINDER_H
#define QOC_CYLINDER_HOLE_CYLINDER_H

/// Helpers of the cylinder pairs inside cavities.

#include "QoTypes.h"

/// The angles θ where the height p + r·(u·sin θ + v·cos θ) of a tilted circle equals target
/// within tolerance: two stepwise searches (from θ = 0, then half a turn past where the first
/// ended; steps of 20 degrees reversed and halved when the error grows, 25 probes each), each
/// whose least error is below tolerance filling the next slot of angles. Returns 0 when no
/// probe passes the target (a target of 0 always gives 0); two found angles that differ by
/// less than 0.01 rad (taken in [0, 2π)) count as one.
int FindHPoint2(const QoReal& p, const QoReal& u, const QoReal& v, QoReal r, QoReal target, QoReal tolerance,
                QoReal angles[2]);

#endif
