#include "Bk/BkShearingParams.h"

#include "Bk/BkTireModelParamsSoftTerrain.h"

namespace Bk {

// The terrain parameter roots are separate classes, but their ids continue with
// those of the soft-terrain tire that owns them.
const IDVector& BkShearingParams::getIDVector()
{
    static const IDVector ids =
        BkBase::makeIDVector(kBkShearingParams_ID, &BkTireModelParamsSoftTerrain::getIDVector());
    return ids;
}

} // namespace Bk
