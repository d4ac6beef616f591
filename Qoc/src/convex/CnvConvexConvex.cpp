// The convex pair entry points: GJK with the pair's warm start, the touch decision, and the
// choice between the list builder and the brute-force builder for the contacts.

#include "QocCylinder.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "convex/CnvContacts.h"

namespace {

// A warm start is trusted only while the last normal is a real direction.
const QoReal kWarmDir2 = 0.01;

bool firstModelIsCylinder(const QocIntersectResult* info)
{
    const QocModelPair* p = info->pair;
    const QocGeometry* g = p && p->model1 ? p->model1->mGeometry : nullptr;
    return g && g->mID == QocCylinderGetTypeId();
}

} // namespace

int ConvexConvexFn2(QocIntersectResult* info, Convex* convex1, Convex* convex2, GjkLocalCoords* localCoords1,
                    GjkLocalCoords* localCoords2, const QoReal&, Simplex* simplex, lsVec3* dir, size_t numMaxReq)
{
    if (simplex->npts == 0 || dir->square_norm() < kWarmDir2)
        SimplexInit(simplex, localCoords1, localCoords2, dir, convex1, convex2);
    info->contactCount = 0;
    info->groupCount = 0;
    const QoReal d = GjkMe(convex1, convex2, simplex, localCoords1, localCoords2, dir);
    if (d == 0.0 && dir->square_norm() == 0.0)
        return 0;
    const QoReal sep = d - convex1->fatness - convex2->fatness;
    if (sep > 0.0)
        return 0;
    const uint64_t budget = info->contactMaxCount < numMaxReq ? info->contactMaxCount : (uint64_t)numMaxReq;
    if (budget == 0 || sep == 0.0)
        return 1;

    const lsVec3 normal1 = -GjkToLocalDirection(convex1->tr, *dir);
    const lsVec3 normal2 = GjkToLocalDirection(convex2->tr, *dir);
    // A cylinder's feature points live in scratch of its own.
    lsVec3 scratch1[2], scratch2[2];
    lsVec3* lc1 = localCoords1 ? scratch1 : nullptr;
    lsVec3* lc2 = localCoords2 ? scratch2 : nullptr;
    CnvPolyhedronVertex* best1 = reinterpret_cast<CnvPolyhedronVertex*>(simplex->lastBest1);
    CnvPolyhedronVertex* best2 = reinterpret_cast<CnvPolyhedronVertex*>(simplex->lastBest2);
    const bool bruteForce = !firstModelIsCylinder(info) && !localCoords1 && !localCoords2 && convex1->fatness <= 0.0 &&
                            convex2->fatness <= 0.0 && convex1->poly->facets.n > 0 && convex2->poly->facets.n > 0;
    if (bruteForce)
        CnvGetContactListBruteForce(info, convex1, convex2, &normal1, &normal2, dir, sep, lc1, lc2, best1, best2);
    else
        CnvGetContactList(info, convex1, convex2, &normal1, &normal2, dir, sep, lc1, lc2, best1, best2);
    dir->get(info->normal);
    return 1;
}

int ConvexConvexFn1(QocIntersectResult* info, Convex* c1, Convex* c2, const QoReal& eps, void* cachedDispatchFnData,
                    size_t numMaxReq)
{
    GjkCoherence* record = static_cast<GjkCoherence*>(cachedDispatchFnData);
    if (record)
        return ConvexConvexFn2(info, c1, c2, nullptr, nullptr, eps, &record->simplex, &record->dir, numMaxReq);
    // Without a record (the pool could not grow) the query starts afresh on the stack.
    Simplex simplex;
    simplex.npts = 0;
    lsVec3 dir(0, 0, 0);
    return ConvexConvexFn2(info, c1, c2, nullptr, nullptr, eps, &simplex, &dir, numMaxReq);
}
