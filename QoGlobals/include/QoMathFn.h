#ifndef QO_MATH_FN_H
#define QO_MATH_FN_H

#include "QoExport.h"
QO_API_BEGIN

/// Scalar wrappers over the C mathematics library. Each returns the library
/// function of its arguments unchanged; the procedural layers call these so
/// that every use of a transcendental function goes through one place.

#include "QoTypes.h"

QoReal QoCosFn(QoReal a);
QoReal QoSinFn(QoReal a);
QoReal QoAsinFn(QoReal a);
QoReal QoAcosFn(QoReal a);
QoReal QoTanFn(QoReal a);
QoReal QoAtanFn(QoReal a);
/// atan2(a, b).
QoReal QoAtan2Fn(QoReal a, QoReal b);
/// a to the power b.
QoReal QoPowFn(QoReal a, QoReal b);
/// Natural logarithm.
QoReal QoLogFn(QoReal a);
QoReal QoExpFn(QoReal a);

QO_API_END

#endif
