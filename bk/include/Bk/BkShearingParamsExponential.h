/*
 * Holds three preset numbers that a caller with only a BkShearingParams pointer can duplicate
 * through the virtual clone().
 */
#ifndef BK_SHEARING_PARAMS_EXPONENTIAL_H
#define BK_SHEARING_PARAMS_EXPONENTIAL_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkShearingParams.h"
#include "QoTypes.h"

namespace Bk {

/// The exponential shearing parameters of a soft terrain.
class BkShearingParamsExponential : public BkShearingParams {
public:
    BkShearingParamsExponential() : phi(31.5), c(1.15), K(1.15) {}

    BK_PARAMS_DERIVED_CLASS_ID(kBkShearingParamsExponential_ID, BkShearingParams)
    BkShearingParams* clone() const override { return new BkShearingParamsExponential(*this); }

    // clone() copies the fields with the implicit copy constructor, so a plain value added here is
    // copied too.
    QoReal phi;
    QoReal c;
    QoReal K;
};

} // namespace Bk

BK_API_END

#endif
