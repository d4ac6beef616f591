#ifndef BK_PRESSURE_SINKAGE_PARAMS_REECE_H
#define BK_PRESSURE_SINKAGE_PARAMS_REECE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkPressureSinkageParams.h"
#include "QoTypes.h"

namespace Bk {

/// Reece's pressure-sinkage parameters of a soft terrain.
class BkPressureSinkageParamsReece : public BkPressureSinkageParams {
public:
    BkPressureSinkageParamsReece()
        : kc2(4.96), kphi2(191.1), n(1.0), a0(0.4), a1(0.15), lambda(0.1), c(1.15), gamma_s(12.0)
    {}

    BK_PARAMS_DERIVED_CLASS_ID(kBkPressureSinkageParamsReece_ID, BkPressureSinkageParams)
    BkPressureSinkageParams* clone() const override { return new BkPressureSinkageParamsReece(*this); }

    QoReal kc2;
    QoReal kphi2;
    QoReal n;
    QoReal a0;
    QoReal a1;
    QoReal lambda;
    QoReal c;
    QoReal gamma_s;
};

} // namespace Bk

BK_API_END

#endif
