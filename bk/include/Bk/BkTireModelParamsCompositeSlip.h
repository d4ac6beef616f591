#ifndef BK_TIRE_MODEL_PARAMS_COMPOSITE_SLIP_H
#define BK_TIRE_MODEL_PARAMS_COMPOSITE_SLIP_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkTireModelParams.h"
#include "QoTypes.h"

namespace Bk {

/// The coefficients of a composite-slip tire model: 23 reals (there is no B2). The
/// library only stores, copies and compares them.
class BkTireModelParamsCompositeSlip : public BkTireModelParams {
public:
    BkTireModelParamsCompositeSlip()
        : A0(1817.0), A1(7.48), A2(2455.0), A3(1.857), A4(3634.0), B1(-0.000257), B3(1.19), B4(2.64e-8), C1(0.535),
          C2(1.05), C3(1.15), C4(0.8), C5(1.27), CSFZ(15.22), Fzt(900.0), G1(1.0), G2(1.0), MUnom(0.85), Tp(32.0),
          Tw(6.0), Ka(0.2), Kmu(0.234), K1(-0.000195)
    {}

    BK_PARAMS_DERIVED_CLASS_ID(kBkTireModelParamsCompositeSlip_ID, BkTireModelParams)
    BkTireModelParams* clone() const override { return new BkTireModelParamsCompositeSlip(*this); }

    /// Every coefficient equal (exactly; a NaN makes two sets unequal).
    bool operator==(const BkTireModelParamsCompositeSlip& o) const
    {
        return A0 == o.A0 && A1 == o.A1 && A2 == o.A2 && A3 == o.A3 && A4 == o.A4 && B1 == o.B1 && B3 == o.B3 &&
               B4 == o.B4 && C1 == o.C1 && C2 == o.C2 && C3 == o.C3 && C4 == o.C4 && C5 == o.C5 && CSFZ == o.CSFZ &&
               Fzt == o.Fzt && G1 == o.G1 && G2 == o.G2 && MUnom == o.MUnom && Tp == o.Tp && Tw == o.Tw && Ka == o.Ka &&
               Kmu == o.Kmu && K1 == o.K1;
    }

    QoReal A0, A1, A2, A3, A4;
    QoReal B1, B3, B4;
    QoReal C1, C2, C3, C4, C5;
    QoReal CSFZ, Fzt, G1, G2, MUnom, Tp, Tw, Ka, Kmu, K1;
};

} // namespace Bk

BK_API_END

#endif
