#include "Bk/BkTireModelParams.h"

namespace Bk {

const IDVector& BkTireModelParams::getIDVector()
{
    static const IDVector ids = BkBase::makeIDVector(kBkTireModelParams_ID, nullptr);
    return ids;
}

} // namespace Bk
