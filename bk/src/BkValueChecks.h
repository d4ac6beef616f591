#ifndef BK_VALUE_CHECKS_H
#define BK_VALUE_CHECKS_H

// The checks of the values a host gives to the object layer's setters and constructors: a
// refused value is named in a warning that starts with the class and method, and the call
// then changes nothing (a constructor takes its default instead).

#include "Bk/BkMessage.h"

#include <math.h>

namespace Bk {

/// True when the count values are all finite; otherwise warns with the first that is not.
inline bool bkValuesFinite(const char* method, const double* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!isfinite(values[i])) {
            BkWarning(0, "%s: value %g is not finite; it is refused.\n", method, values[i]);
            return false;
        }
    }
    return true;
}

/// True when the value is finite and at least 0; otherwise warns.
inline bool bkValueNotNegative(const char* method, double value)
{
    if (isfinite(value) && value >= 0)
        return true;
    BkWarning(0, "%s: value %g is not finite and at least 0; it is refused.\n", method, value);
    return false;
}

/// The value when it is finite and at least 0; otherwise 1, with a warning: a constructor's
/// dimension that cannot be met takes the unit size.
inline double bkDimensionOrUnit(const char* method, double value)
{
    if (isfinite(value) && value >= 0)
        return value;
    BkWarning(0, "%s: value %g is not finite and at least 0; 1 is used.\n", method, value);
    return 1;
}

} // namespace Bk

#endif
