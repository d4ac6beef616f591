#ifndef BK_LATERAL_FORCE_PARAMS_H
#define BK_LATERAL_FORCE_PARAMS_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "QoTypes.h"

namespace Bk {

/// The lateral-force coefficients of a soft-terrain tire: a plain value record.
class BkLateralForceParams {
public:
    BkLateralForceParams() : A(1.5), B(0.2), MinThresholdCoeff(0.0) {}

    QoReal A;
    QoReal B;
    QoReal MinThresholdCoeff;
};

} // namespace Bk

BK_API_END

#endif
