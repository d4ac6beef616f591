#ifndef BK_PARAMS_COMPARE_H
#define BK_PARAMS_COMPARE_H

// Element-wise copy and exact comparison of the fixed real arrays of the tire and
// terrain parameter sets. Exact == keeps a NaN unequal even to itself.

#include <stddef.h>

namespace Bk {

template <typename T, size_t N> inline void copyReals(T (&to)[N], const T (&from)[N])
{
    for (size_t i = 0; i < N; ++i) {
        to[i] = from[i];
    }
}

template <typename T, size_t N> inline bool equalReals(const T (&left)[N], const T (&right)[N])
{
    for (size_t i = 0; i < N; ++i) {
        if (!(left[i] == right[i])) {
            return false;
        }
    }
    return true;
}

} // namespace Bk

#endif
