#ifndef QOD_VECTOR_OPS_H
#define QOD_VECTOR_OPS_H

#include "QodExport.h"
QOD_API_BEGIN

/// Small three-component vector and row-vector transform helpers shared by the
/// dynamics library and its row builders. Vectors may be 3 or 4 reals; only x, y, z are used.

#include "QoTypes.h"

inline void QodCopy3(QoReal* r, const QoReal* a)
{
    r[0] = a[0];
    r[1] = a[1];
    r[2] = a[2];
}
inline void QodZero3(QoReal* r) { r[0] = r[1] = r[2] = 0.0; }
inline void QodZero4(QoReal* r) { r[0] = r[1] = r[2] = r[3] = 0.0; }

/// r = v·R, the rotation rows of m applied to a direction given as a row vector.
inline void QodRotateRow3(QoReal* r, const QoReal* v, const QoVector4* m)
{
    QoReal x = v[0], y = v[1], z = v[2];
    for (int k = 0; k < 3; ++k)
        r[k] = x * m[0][k] + y * m[1][k] + z * m[2][k];
}

/// r = R·v, the transposed rotation of m: a world direction into the frame of m.
inline void QodRotateRowTransposed3(QoReal* r, const QoReal* v, const QoVector4* m)
{
    QoReal x = v[0], y = v[1], z = v[2];
    for (int k = 0; k < 3; ++k)
        r[k] = x * m[k][0] + y * m[k][1] + z * m[k][2];
}

/// r = (v, 1)·m, a point mapped by the rigid transform m.
inline void QodTransformPoint3(QoReal* r, const QoReal* v, const QoVector4* m)
{
    QoReal t[3];
    QodRotateRow3(t, v, m);
    for (int k = 0; k < 3; ++k)
        r[k] = t[k] + m[3][k];
}

/// Sets m to the identity.
inline void QodIdentity4(QoVector4* m)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = i == j ? 1.0 : 0.0;
}

inline void QodCopy4x4(QoVector4* r, const QoVector4* m)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i][j] = m[i][j];
}

QOD_API_END

#endif
