#ifndef BK_RANGE_ERROR_VALUE_H
#define BK_RANGE_ERROR_VALUE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The element that the checking containers hand back after a range error whose
/// fatal-error handler returns: one value-initialised object per element type, so
/// that such an access never reads or writes outside a container's storage.

#include <type_traits>

namespace Bk {

template <typename T> T& bkRangeErrorValue()
{
    static std::remove_cv_t<T> sValue{};
    return sValue;
}

} // namespace Bk

BK_API_END

#endif
