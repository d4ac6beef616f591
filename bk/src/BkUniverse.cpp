#include "Bk/BkUniverse.h"

namespace Bk {

const IDVector& BkUniverse::getIDVector()
{
    static const IDVector ids = makeIDVector(kBkUniverse_ID, &BkStepperBase::getIDVector());
    return ids;
}

bool BkUniverse::isOfExactClassType(int inType) const { return inType == kBkUniverse_ID; }

bool BkUniverse::isOfClassType(int inType) const { return containsClassID(getIDVector(), inType); }

} // namespace Bk
