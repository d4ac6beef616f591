#include "mesh/IxTriangleMeshTriList.h"

namespace {

// The slack a candidate normal may tilt past the neighbour's, in sine, and the cosine of an
// edge without neighbour.
const lsReal kTiltSlack = 0.4;
const lsReal kOpenEdgeCos = -2.0;

} // namespace

bool ValidateNormalAgainstEdges(const lsVec3& N, const lsVec3* edge, const lsVec3& edgeCos, const lsVec3& edgeSin,
                                const lsVec3& n)
{
    const lsVec3 tilt = N.cross(n);
    for (int k = 0; k < 3; ++k) {
        if (edgeCos[k] == kOpenEdgeCos)
            continue;
        if (tilt.dot(edge[k].normalized()) >= kTiltSlack + edgeSin[k])
            return false;
    }
    return true;
}

bool ValidateNormalForAdjacentTriangle(CxTriangleNE* triangle, const lsVec3& n)
{
    return ValidateNormalAgainstEdges(triangle->mNormal, triangle->mEdge, triangle->mMateNormalCos,
                                      triangle->mMateNormalSin, n);
}
