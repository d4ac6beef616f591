#include "Bk/BkTriangleMeshUVGrid.h"

namespace Bk {

BkGeometry* BkTriangleMeshUVGrid::clone() const { return const_cast<BkTriangleMeshUVGrid*>(this); }

} // namespace Bk
