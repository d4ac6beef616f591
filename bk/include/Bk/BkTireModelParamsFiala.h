#ifndef BK_TIRE_MODEL_PARAMS_FIALA_H
#define BK_TIRE_MODEL_PARAMS_FIALA_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkTireModelParams.h"
#include "QoTypes.h"

namespace Bk {

/// The coefficients of a Fiala tire model: 5 reals. The library only stores, copies
/// and compares them.
class BkTireModelParamsFiala : public BkTireModelParams {
public:
    BkTireModelParamsFiala() : Cs(110000.0), Calpha(51560.0), mu0(1.05), mu1(1.05), R2(0.0975) {}

    BK_PARAMS_DERIVED_CLASS_ID(kBkTireModelParamsFiala_ID, BkTireModelParams)
    BkTireModelParams* clone() const override { return new BkTireModelParamsFiala(*this); }

    /// Every coefficient equal (exactly; a NaN makes two sets unequal).
    bool operator==(const BkTireModelParamsFiala& o) const
    {
        return Cs == o.Cs && Calpha == o.Calpha && mu0 == o.mu0 && mu1 == o.mu1 && R2 == o.R2;
    }

    QoReal Cs;
    QoReal Calpha;
    QoReal mu0;
    QoReal mu1;
    QoReal R2;
};

} // namespace Bk

BK_API_END

#endif
