#include "Bk/BkTriangleMeshData.h"

namespace Bk {

bool BkTriangleMeshData::getTriangleVertexPointers(int triangle, const BkReal** v0, const BkReal** v1,
                                                   const BkReal** v2) const
{
    if (triangle < 0 || 3 * static_cast<size_t>(triangle) + 2 >= mTriangles.size())
        return false;
    const BkReal* corners[3];
    for (int k = 0; k < 3; ++k) {
        const int v = mTriangles[3 * static_cast<size_t>(triangle) + k];
        if (v < 0 || static_cast<size_t>(v) >= mVertices.size())
            return false;
        corners[k] = mVertices[static_cast<size_t>(v)].v;
    }
    *v0 = corners[0];
    *v1 = corners[1];
    *v2 = corners[2];
    return true;
}

} // namespace Bk
