#ifndef BK_PRESSURE_SINKAGE_PARAMS_SNOW_H
#define BK_PRESSURE_SINKAGE_PARAMS_SNOW_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkPressureSinkageParams.h"
#include "QoTypes.h"

namespace Bk {

/// The pressure-sinkage parameters of a snow terrain.
class BkPressureSinkageParamsSnow : public BkPressureSinkageParams {
public:
    BkPressureSinkageParamsSnow() : kp1(16.3), kp2(0.0), kz1(24.8), kz2(0.0) {}

    BK_PARAMS_DERIVED_CLASS_ID(kBkPressureSinkageParamsSnow_ID, BkPressureSinkageParams)
    BkPressureSinkageParams* clone() const override { return new BkPressureSinkageParamsSnow(*this); }

    QoReal kp1;
    QoReal kp2;
    QoReal kz1;
    QoReal kz2;
};

} // namespace Bk

BK_API_END

#endif
