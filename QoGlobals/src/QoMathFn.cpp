#include "QoMathFn.h"

#include <math.h>

QoReal QoCosFn(QoReal a) { return cos(a); }
QoReal QoSinFn(QoReal a) { return sin(a); }
QoReal QoAsinFn(QoReal a) { return asin(a); }
QoReal QoAcosFn(QoReal a) { return acos(a); }
QoReal QoTanFn(QoReal a) { return tan(a); }
QoReal QoAtanFn(QoReal a) { return atan(a); }
QoReal QoAtan2Fn(QoReal a, QoReal b) { return atan2(a, b); }
QoReal QoPowFn(QoReal a, QoReal b) { return pow(a, b); }
QoReal QoLogFn(QoReal a) { return log(a); }
QoReal QoExpFn(QoReal a) { return exp(a); }
