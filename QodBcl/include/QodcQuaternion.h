#ifndef QODC_QUATERNION_H
#define QODC_QUATERNION_H

#include "QodcExport.h"
QODC_API_BEGIN

/// Quaternion helpers of the dynamics library and its row builders (w, x, y, z; Hamilton products).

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

/// rel = conj(qb1 qa1) qb0 qa0: the orientation of attachment frame 0 seen from attachment
/// frame 1, with qak the attachment orientations relative to their bodies and qbk the
/// bodies' orientations (null for an empty slot, taken as the identity). rel may alias
/// none of the inputs.
inline void QodcRelativeOrientation(QoReal* rel, const QoReal* qa0, const QoReal* qa1, const QoReal* qb0,
                                    const QoReal* qb1)
{
    QoReal f0[4], f1[4];
    if (qb0) {
        QodcQuatMultiply(f0, qb0, qa0);
    } else {
        f0[0] = qa0[0], f0[1] = qa0[1], f0[2] = qa0[2], f0[3] = qa0[3];
    }
    if (qb1) {
        QodcQuatMultiply(f1, qb1, qa1);
    } else {
        f1[0] = qa1[0], f1[1] = qa1[1], f1[2] = qa1[2], f1[3] = qa1[3];
    }
    QodcQuatConjugate(f1, f1);
    QodcQuatMultiply(rel, f1, f0);
}

QODC_API_END

#endif
