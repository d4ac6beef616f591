#ifndef BK_PRESSURE_SINKAGE_PARAMS_WONG_H
#define BK_PRESSURE_SINKAGE_PARAMS_WONG_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkPressureSinkageParams.h"
#include "QoTypes.h"

namespace Bk {

/// Wong's pressure-sinkage parameters of a soft terrain.
class BkPressureSinkageParamsWong : public BkPressureSinkageParams {
public:
    BkPressureSinkageParamsWong() : kc(5.7), kphi(2293.0), n(1.0), a0(0.4), a1(0.15) {}

    BK_PARAMS_DERIVED_CLASS_ID(kBkPressureSinkageParamsWong_ID, BkPressureSinkageParams)
    BkPressureSinkageParams* clone() const override { return new BkPressureSinkageParamsWong(*this); }

    QoReal kc;
    QoReal kphi;
    QoReal n;
    QoReal a0;
    QoReal a1;
};

} // namespace Bk

BK_API_END

#endif
