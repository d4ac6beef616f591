#include "Bk/BkTriangleMeshUVGrid.h"

#include "Bk/BkMessage.h"

namespace Bk {

BkGeometry* BkTriangleMeshUVGrid::clone() const { return const_cast<BkTriangleMeshUVGrid*>(this); }

double BkTriangleMeshUVGrid::getElevation(double*, double*, int*, double maxHeight) const
{
    BkWarning(0, "BkTriangleMeshUVGrid::getElevation: terrain not created.");
    return maxHeight;
}

} // namespace Bk
