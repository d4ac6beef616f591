#include "Bk/BkTireModelParamsMagicFormula.h"

#include "BkParamsCompare.h"

namespace Bk {

namespace {
const QoReal kDefaultA[14] = {1.6929, -55.2084,  1271.28,   1601.8,   6.4946, 0.0047966, -0.3875,
                              1.0,    -0.045399, 0.0042832, 0.086536, 0.0,    7.668,     45.8764};
const QoReal kDefaultB[11] = {1.65,     -7.6118,  1122.6,   -0.00736, 144.82,  -0.076614,
                              -0.00386, 0.085055, 0.075719, 0.023655, 0.023655};
const QoReal kDefaultC[18] = {2.2264,      -3.0428,   -9.2284,  0.500088, -5.56696,  -0.25964,
                              -0.00129724, -0.358348, 3.74476,  -15.1566, 0.0021156, 0.000346,
                              0.00913952,  -0.244556, 0.100695, -1.398,   0.44441,   -0.998344};
} // namespace

BkTireModelParamsMagicFormula::BkTireModelParamsMagicFormula() : a111(-7.973), a112(-0.2231)
{
    copyReals(a, kDefaultA);
    copyReals(b, kDefaultB);
    copyReals(c, kDefaultC);
}

bool BkTireModelParamsMagicFormula::operator==(const BkTireModelParamsMagicFormula& other) const
{
    return equalReals(a, other.a) && a111 == other.a111 && a112 == other.a112 && equalReals(b, other.b) &&
           equalReals(c, other.c);
}

} // namespace Bk
