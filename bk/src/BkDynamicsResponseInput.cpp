/*
 * Builds the identifier vector once, on first use, with no parent vector.
 */
#include "Bk/BkDynamicsResponseInput.h"

namespace Bk {

const IDVector& BkDynamicsResponseInput::getIDVector()
{
    static const IDVector ids = BkBase::makeIDVector(kBkDynamicsResponseInput_ID, nullptr);
    return ids;
}

} // namespace Bk
