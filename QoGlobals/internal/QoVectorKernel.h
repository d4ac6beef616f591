#ifndef QO_VECTOR_KERNEL_H
#define QO_VECTOR_KERNEL_H
/// The vector and quaternion arithmetic the procedural layers share, inline. Internal to the
/// library: this folder is not installed. Vectors may be 3 or 4 reals; only x, y, z are used.
/// Quaternions are (w, x, y, z) with Hamilton products. Every result may alias its inputs.

#include <math.h>

#include "QoTypes.h"

inline QoReal QoDot3(const QoReal* a, const QoReal* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline QoReal QoLength3(const QoReal* a) { return sqrt(QoDot3(a, a)); }

/// r = a x b.
inline void QoCross3(QoReal* r, const QoReal* a, const QoReal* b)
{
    const QoReal x = a[1] * b[2] - a[2] * b[1];
    const QoReal y = a[2] * b[0] - a[0] * b[2];
    const QoReal z = a[0] * b[1] - a[1] * b[0];
    r[0] = x;
    r[1] = y;
    r[2] = z;
}

/// r = s r.
inline void QoScale3(QoReal* r, QoReal s)
{
    r[0] *= s;
    r[1] *= s;
    r[2] *= s;
}

/// r = a b.
inline void QoQuatMultiply(QoReal* r, const QoReal* a, const QoReal* b)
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

/// r = conj(a).
inline void QoQuatConjugate(QoReal* r, const QoReal* a)
{
    r[0] = a[0];
    r[1] = -a[1];
    r[2] = -a[2];
    r[3] = -a[3];
}

inline void QoQuatIdentity(QoReal* r)
{
    r[0] = 1.0;
    r[1] = r[2] = r[3] = 0.0;
}

/// The rotation rows (the images of the x, y and z axes) of q divided by |q|², into the first
/// three columns of rows 0 to 2 of m: a q of any non-zero length gives a rotation.
inline void QoQuatToRotationRows(QoReal (*m)[4], const QoReal* q)
{
    const QoReal w = q[0], x = q[1], y = q[2], z = q[3];
    const QoReal inv = 1.0 / (w * w + x * x + y * y + z * z);
    m[0][0] = (w * w + x * x - y * y - z * z) * inv;
    m[0][1] = 2.0 * (x * y + w * z) * inv;
    m[0][2] = 2.0 * (x * z - w * y) * inv;
    m[1][0] = 2.0 * (x * y - w * z) * inv;
    m[1][1] = (w * w - x * x + y * y - z * z) * inv;
    m[1][2] = 2.0 * (y * z + w * x) * inv;
    m[2][0] = 2.0 * (x * z + w * y) * inv;
    m[2][1] = 2.0 * (y * z - w * x) * inv;
    m[2][2] = (w * w - x * x - y * y + z * z) * inv;
}

/// rel = conj(qb1 qa1) qb0 qa0: the orientation of attachment frame 0 seen from attachment
/// frame 1, with qak the attachment orientations relative to their bodies and qbk the
/// bodies' orientations (null for an empty slot, taken as the identity). rel may alias
/// none of the inputs.
inline void QoQuatRelativeOrientation(QoReal* rel, const QoReal* qa0, const QoReal* qa1, const QoReal* qb0,
                                      const QoReal* qb1)
{
    QoReal f0[4], f1[4];
    if (qb0) {
        QoQuatMultiply(f0, qb0, qa0);
    } else {
        f0[0] = qa0[0], f0[1] = qa0[1], f0[2] = qa0[2], f0[3] = qa0[3];
    }
    if (qb1) {
        QoQuatMultiply(f1, qb1, qa1);
    } else {
        f1[0] = qa1[0], f1[1] = qa1[1], f1[2] = qa1[2], f1[3] = qa1[3];
    }
    QoQuatConjugate(f1, f1);
    QoQuatMultiply(rel, f1, f0);
}

#endif
