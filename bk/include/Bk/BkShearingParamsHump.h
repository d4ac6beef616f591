/*
 * Carries three numbers of its own behind the fieldless base, which serves for type queries,
 * cloning and deletion.
 */
#ifndef BK_SHEARING_PARAMS_HUMP_H
#define BK_SHEARING_PARAMS_HUMP_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkShearingParams.h"
#include "QoTypes.h"

namespace Bk {

/// The hump shearing parameters of a soft terrain.
class BkShearingParamsHump : public BkShearingParams {
public:
    // The base constructor sets nothing, so each field gets its start value here.
    BkShearingParamsHump() : phi(39.4), c(2.2), Kw(6.1) {}

    BK_PARAMS_DERIVED_CLASS_ID(kBkShearingParamsHump_ID, BkShearingParams)
    BkShearingParams* clone() const override { return new BkShearingParamsHump(*this); }

    QoReal phi;
    QoReal c;
    QoReal Kw;
};

} // namespace Bk

BK_API_END

#endif
