#ifndef QO_REAL_PAIR_H
#define QO_REAL_PAIR_H

// Pairs of reals, the width of the vector unit every 64-bit processor has, for the dense
// kernels of the partition matrices: the compiler keeps a pair in one register and does
// each operation on both halves at once. Internal to the library.

#include "QoTypes.h"

#include <string.h>

typedef QoReal QoRealPair __attribute__((vector_size(2 * sizeof(QoReal))));

// The two values at p, which need no particular alignment.
inline QoRealPair qoRealPairLoad(const QoReal* p)
{
    QoRealPair v;
    memcpy(&v, p, sizeof v);
    return v;
}

#endif
