#include "Bk/BkTriangleMeshBVTree.h"

namespace Bk {

BkGeometry* BkTriangleMeshBVTree::clone() const { return const_cast<BkTriangleMeshBVTree*>(this); }

} // namespace Bk
