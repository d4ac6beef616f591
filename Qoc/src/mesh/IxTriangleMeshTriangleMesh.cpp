#include "mesh/IxTriangleMeshTriangleMesh.h"

#include "math/lsVec3.h"
#include "mesh/IxTriangleMeshTriList.h"

namespace {

// Two normals whose dot product is below this point in opposite directions.
const lsReal kOppositeCos = -0.9;

lsReal distanceSquare(const QocContact& a, const QocContact& b)
{
    return (lsVec3(a.position) - lsVec3(b.position)).square_norm();
}

// Folds R's normal and separation into K's: agreeing normals keep the deeper separation,
// opposite ones leave K as it is, the others average both.
void mergeNormals(QocContact& K, const QocContact& R, lsReal cullCosAngle)
{
    const lsVec3 nK(K.normal), nR(R.normal);
    const lsReal c = nK.dot(nR);
    if (c >= cullCosAngle) {
        if (R.separation < K.separation)
            K.separation = R.separation;
    } else if (c >= kOppositeCos) {
        lsVec3 sum = nK + nR;
        sum.normalize();
        sum.get(K.normal);
        K.separation = 0.5 * (K.separation + R.separation);
    }
}

} // namespace

int CullContacts(QocIntersectResult* result, CullInfo* cull, int maxCount)
{
    if (maxCount < 1)
        maxCount = 1;
    QocContact* C = result->contacts;
    const int n = result->contactCount;
    QocContact& X = C[n];
    // The closest pair so far, (C[k], C[r]), r = n naming the new contact.
    int k = 0, r = n;
    lsReal best = 0.0;
    for (int i = 0; i < n; ++i) {
        const lsReal d = distanceSquare(C[i], X);
        if (d < cull->cullDistanceSquare) {
            mergeNormals(C[i], X, cull->cullCosAngle);
            return 0;
        }
        if (i == 0 || d < best)
            best = d, k = i;
    }
    if (n < maxCount) {
        result->contactCount = n + 1;
        return 0;
    }
    for (int j = 1; j < n; ++j)
        for (int i = 0; i < j; ++i) {
            const lsReal d = distanceSquare(C[j], C[i]);
            if (d < best)
                best = d, k = j, r = i;
        }
    QocContact& K = C[k];
    const QocContact& R = C[r];
    for (int a = 0; a < 3; ++a)
        K.position[a] = 0.5 * (K.position[a] + R.position[a]);
    mergeNormals(K, R, cull->cullCosAngle);
    if (r != n)
        C[r] = X;
    return 1;
}

bool ValidateNormalForAdjacentTriangle(const CxTriangleMesh* mesh, int index, const lsVec3& v0, const lsVec3& v1,
                                       const lsVec3& v2, const lsVec3& N, const lsVec3& n)
{
    lsVec3 edgeCos, edgeSin;
    CxTriangleMeshGetEdgeAngles(mesh, index, &edgeCos, &edgeSin);
    const lsVec3 edge[3] = {v1 - v0, v2 - v1, v0 - v2};
    return ValidateNormalAgainstEdges(N, edge, edgeCos, edgeSin, n);
}
