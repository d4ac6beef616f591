#ifndef QOD_VALUE_CHECKS_H
#define QOD_VALUE_CHECKS_H

// The checks of the values a host hands to the dynamics library's setters: a refused value is
// named in a warning with its function, and the setter then changes nothing.

#include "QoMessage.h"
#include "QoTypes.h"

#include <math.h>

/// True when the count values are all finite; otherwise warns with the first that is not.
inline bool QodValuesFinite(const char* function, const QoReal* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!isfinite(values[i])) {
            QoWarning(0, "%s: value %g is not finite; nothing changes.\n", function, values[i]);
            return false;
        }
    }
    return true;
}

/// True when the value is finite and above 0 (or at least 0 when zeroAllowed); otherwise warns.
inline bool QodValuePositive(const char* function, QoReal value, bool zeroAllowed)
{
    if (isfinite(value) && (value > 0 || (zeroAllowed && value == 0)))
        return true;
    QoWarning(0, "%s: value %g is not finite and %s 0; nothing changes.\n", function, value,
              zeroAllowed ? "at least" : "above");
    return false;
}

#endif
