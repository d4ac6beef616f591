#ifndef BK_PRESSURE_SINKAGE_PARAMS_BEKKER_H
#define BK_PRESSURE_SINKAGE_PARAMS_BEKKER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkPressureSinkageParams.h"
#include "QoTypes.h"

namespace Bk {

/// Bekker's pressure-sinkage parameters of a soft terrain.
class BkPressureSinkageParamsBekker : public BkPressureSinkageParams {
public:
    BkPressureSinkageParamsBekker() : kc(5.7), kphi(2293.0), n(1.0) {}

    BK_PARAMS_DERIVED_CLASS_ID(kBkPressureSinkageParamsBekker_ID, BkPressureSinkageParams)
    BkPressureSinkageParams* clone() const override { return new BkPressureSinkageParamsBekker(*this); }

    QoReal kc;
    QoReal kphi;
    QoReal n;
};

} // namespace Bk

BK_API_END

#endif
