#ifndef BK_REAL_H
#define BK_REAL_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The real number types of the object layer and its small-number tolerance.

namespace Bk {

/// The object layer's real number, a double like the base library's QoReal.
typedef double BkReal;
/// A 4 by 4 matrix of reals, row-major.
typedef BkReal BkReal44[4][4];

/// The tolerance below which a magnitude counts as zero: the single-precision value of
/// 1e-14 for both float and double, so the two precisions agree on what is "small".
template <typename T> struct BK_SMALL_REAL {
    static constexpr T epsilon = static_cast<T>(1e-14f);
};

} // namespace Bk

BK_API_END

#endif
