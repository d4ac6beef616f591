#ifndef BK_PRESSURE_SINKAGE_PARAMS_MUSKEG_H
#define BK_PRESSURE_SINKAGE_PARAMS_MUSKEG_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkPressureSinkageParams.h"
#include "QoTypes.h"

namespace Bk {

/// The pressure-sinkage parameters of a muskeg terrain.
class BkPressureSinkageParamsMuskeg : public BkPressureSinkageParams {
public:
    BkPressureSinkageParamsMuskeg() : kp(954.0), Mm(99.0) {}

    BK_PARAMS_DERIVED_CLASS_ID(kBkPressureSinkageParamsMuskeg_ID, BkPressureSinkageParams)
    BkPressureSinkageParams* clone() const override { return new BkPressureSinkageParamsMuskeg(*this); }

    QoReal kp;
    QoReal Mm;
};

} // namespace Bk

BK_API_END

#endif
