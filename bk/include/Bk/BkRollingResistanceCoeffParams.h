#ifndef BK_ROLLING_RESISTANCE_COEFF_PARAMS_H
#define BK_ROLLING_RESISTANCE_COEFF_PARAMS_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkReal.h"
#include "Bk/BkTable1D.h"

#include <stdint.h>

namespace Bk {

/// The rolling-resistance parameters of a contact material: the formula of the
/// coefficient, its terms, an optional speed table and the pressure model's terms.
class BkRollingResistanceCoeffParams {
public:
    enum RollingResistanceCoeffType { kFirstOrderFormula = 0, kSecondOrderFormula = 1, kTable = 2, kPressureModel = 3 };

    BkRollingResistanceCoeffParams()
        : mType(kSecondOrderFormula), mBaseCoeff(0), mSpeedFactor(0), mSpeedFactorPressureModel(0),
          mPressureExponent(-0.4), mNormalForceExponent(1.0), mNominalPressure(330000.0)
    {}

    int32_t mType;                    ///< RollingResistanceCoeffType of the coefficient
    BkReal mBaseCoeff;                ///< constant term
    BkReal mSpeedFactor;              ///< factor of the speed (first order) or of its square (second order)
    BkTable1D mTable;                 ///< coefficient against speed (kTable)
    BkReal mSpeedFactorPressureModel; ///< factor of the squared speed in the pressure model
    BkReal mPressureExponent;         ///< exponent of tire pressure over nominal pressure
    BkReal mNormalForceExponent;      ///< the normal force is raised to this value minus 1
    BkReal mNominalPressure;          ///< reference tire pressure
};

} // namespace Bk

BK_API_END

#endif
