/*
 * Extends the same cloneable pattern to four numbers, all public and changeable after
 * construction.
 */
#ifndef BK_SHEARING_PARAMS_WONG_H
#define BK_SHEARING_PARAMS_WONG_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkShearingParams.h"
#include "QoTypes.h"

namespace Bk {

/// Wong's shearing parameters of a soft terrain.
class BkShearingParamsWong : public BkShearingParams {
public:
    BkShearingParamsWong() : phi(33.7), c(3.3), Kw(9.3), Kr(0.835) {}

    BK_PARAMS_DERIVED_CLASS_ID(kBkShearingParamsWong_ID, BkShearingParams)
    BkShearingParams* clone() const override { return new BkShearingParamsWong(*this); }

    QoReal phi;
    QoReal c;
    QoReal Kw;
    // Neither the exponential nor the hump kind has this field, so reading it takes a
    // BkShearingParamsWong.
    QoReal Kr;
};

} // namespace Bk

BK_API_END

#endif
