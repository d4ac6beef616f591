#ifndef QODC_QUATERNION_H
#define QODC_QUATERNION_H

// Quaternion helpers of the row builders (w, x, y, z; Hamilton products).

#include "QoTypes.h"

/// r = a b; r may alias a or b.
inline void QodcQuatMultiply(QoReal* r, const QoReal* a, const QoReal* b)
{
    const QoReal w = a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3];
    const QoReal x = a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2];
    const QoReal y = a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1];
    const QoReal z = a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0];
    r[0] = w;
    r[1] = x;
    r[2] = y;
    r[3] = z;
}

/// r = conj(a); r may alias a.
inline void QodcQuatConjugate(QoReal* r, const QoReal* a)
{
    r[0] = a[0];
    r[1] = -a[1];
    r[2] = -a[2];
    r[3] = -a[3];
}

inline void QodcQuatIdentity(QoReal* r)
{
    r[0] = 1.0;
    r[1] = r[2] = r[3] = 0.0;
}

#endif
