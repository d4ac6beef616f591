#ifndef BK_TIRE_MODEL_PARAMS_MAGIC_FORMULA_H
#define BK_TIRE_MODEL_PARAMS_MAGIC_FORMULA_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkTireModelParams.h"
#include "QoTypes.h"

namespace Bk {

/// The coefficients of a Magic Formula tire model: 45 reals. The library only stores,
/// copies and compares them.
class BkTireModelParamsMagicFormula : public BkTireModelParams {
public:
    BkTireModelParamsMagicFormula();

    BK_PARAMS_DERIVED_CLASS_ID(kBkTireModelParamsMagicFormula_ID, BkTireModelParams)
    BkTireModelParams* clone() const override { return new BkTireModelParamsMagicFormula(*this); }

    /// Every coefficient equal (exactly; a NaN makes two sets unequal).
    bool operator==(const BkTireModelParamsMagicFormula& other) const;

    QoReal a[14];
    QoReal a111;
    QoReal a112;
    QoReal b[11];
    QoReal c[18];
};

} // namespace Bk

BK_API_END

#endif
