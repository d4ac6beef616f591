/*
 * Measures the distance between two geometries, between two parts, or from a point to a surface.
 * The exact and the approximate entry points share the same two helpers, and a null request
 * selects the exact query. Part queries try every pair of geometries and keep the nearest. Results
 * are put into the caller's geometry order before they are returned, and DBL_MAX stands for no
 * distance found.
 */
#include "Bk/BkDistance.h"

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkSphere.h"
#include "Bk/BkTriangleMeshBVTree.h"
#include "Bk/BkTriangleMeshUVGrid.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "math/lsVec3.h"

#include <float.h>
#include <string.h>

namespace Bk {

namespace {

// Bounds at the largest double, tags -1, points 0: the starting values of every query.
void initResult(QocDistanceResult& r)
{
    // Clearing everything also leaves the pair null, which copyResultToBk turns into null
    // geometries.
    memset(&r, 0, sizeof(r));
    r.distanceLB = r.distanceUB = DBL_MAX;
    r.element1.tag = r.element2.tag = -1;
}

// The geometry query through distance or approximate distance (request null: exact).
BkReal geometryQuery(BkCollisionGeometry* g0, BkCollisionGeometry* g1, BkDistanceRequest* request,
                     BkDistanceResult* result)
{
    QocModelPair pair;
    QocModelPairReset(&pair, g0->getQocModel(), g1->getQocModel());
    QocDistanceResult r;
    initResult(r);
    QoBool found;
    if (request) {
        // The limits are copied into a local request, so the query works on its own copy.
        QocDistanceRequest q = {request->min, request->max, request->relativeError};
        found = QocApproximateDistance(&pair, &q, &r);
    } else {
        found = QocDistance(&pair, &r);
    }
    if (!found) {
        // Only the lower bound is written on failure; the caller's points, tags and geometries
        // keep their earlier values.
        result->distanceLB = DBL_MAX;
        return DBL_MAX;
    }
    copyResultToBk(r, g0, result);
    return result->distanceLB;
}

// Keeps the smallest lower bound over all pairs: for distances 3, 1 and 2 the second pair's result
// is returned. On a tie the earlier pair stays. If either part has no geometries, the answer is
// DBL_MAX and the other result fields are untouched.
BkReal partQuery(const BkPart* p0, const BkPart* p1, BkDistanceRequest* request, BkDistanceResult* result)
{
    result->distanceLB = DBL_MAX;
    BkDistanceResult work;
    memset(&work, 0, sizeof(work));
    work.tag0 = work.tag1 = -1;
    for (BkCollisionGeometry* a : p0->getCollisionGeometries())
        for (BkCollisionGeometry* b : p1->getCollisionGeometries()) {
            geometryQuery(a, b, request, &work);
            // A failed pair leaves DBL_MAX in work, which never passes this strict test, so points
            // left there by an earlier pair are not copied out.
            if (work.distanceLB < result->distanceLB)
                *result = work;
        }
    return result->distanceLB;
}

} // namespace

// The model pair may hold the two geometries in the opposite order to the caller's. Geometries,
// points and tags must all swap together: when g0 belongs to model2, point0 comes from point2 and
// tag0 from element2. The bounds are the same either way.
void copyResultToBk(const QocDistanceResult& from, BkCollisionGeometry* g0, BkDistanceResult* result)
{
    result->distanceLB = from.distanceLB;
    result->distanceUB = from.distanceUB;
    BkCollisionGeometry* first = from.pair ? QocModelGetCollisionGeometry(from.pair->model1) : nullptr;
    BkCollisionGeometry* second = from.pair ? QocModelGetCollisionGeometry(from.pair->model2) : nullptr;
    const bool inOrder = g0 == first;
    result->collisionGeometry0 = inOrder ? first : second;
    result->collisionGeometry1 = inOrder ? second : first;
    memcpy(result->point0, inOrder ? from.point1 : from.point2, sizeof(BkReal3));
    memcpy(result->point1, inOrder ? from.point2 : from.point1, sizeof(BkReal3));
    result->tag0 = inOrder ? from.element1.tag : from.element2.tag;
    result->tag1 = inOrder ? from.element2.tag : from.element1.tag;
}

BkReal distance(BkCollisionGeometry* g0, BkCollisionGeometry* g1, BkDistanceResult* result)
{
    return geometryQuery(g0, g1, nullptr, result);
}

BkReal distance(const BkPart* p0, const BkPart* p1, BkDistanceResult* result)
{
    return partQuery(p0, p1, nullptr, result);
}

BkReal approximateDistance(BkCollisionGeometry* g0, BkCollisionGeometry* g1, BkDistanceRequest* request,
                           BkDistanceResult* result)
{
    return geometryQuery(g0, g1, request, result);
}

BkReal approximateDistance(const BkPart* p0, const BkPart* p1, BkDistanceRequest* request, BkDistanceResult* result)
{
    return partQuery(p0, p1, request, result);
}

// Takes a world point; closest may be null. For height fields and the two triangle mesh types the
// distance is negative behind the triangle that was hit. On DBL_MAX closest is not written.
BkReal distancePointSurface(BkCollisionGeometry* g, const BkVector3& point, BkVector3* closest)
{
    BkGeometry* shape = g->getGeometry();
    if (!shape) {
        BkWarning(0, "Bk::distancePointSurface: cg with name '%s' does not have a geometry.\n",
                  g->getName() ? g->getName() : "");
        // No surface to measure to: the same answer as a shape without a point distance.
        return DBL_MAX;
    }
    BkHeightField* field =
        shape->isOfExactClassType(BkHeightField::getStaticClassType()) ? static_cast<BkHeightField*>(shape) : nullptr;
    // The exact class is required because the casts below depend on it; a derived shape goes
    // through the general point query instead.
    const bool bvTree = shape->isOfExactClassType(BkTriangleMeshBVTree::getStaticClassType());
    const bool uvGrid = shape->isOfExactClassType(BkTriangleMeshUVGrid::getStaticClassType());
    if (!field && !bvTree && !uvGrid) {
        BkReal d = DBL_MAX;
        lsVec3 p(point[0], point[1], point[2]), c;
        if (!QocPointSurfaceDistance(g->getQocModel(), p, d, closest ? &c : nullptr))
            return DBL_MAX;
        if (closest)
            *closest = BkVector3(c[0], c[1], c[2]);
        return d;
    }
    // These shapes are measured with a tiny sphere centred on the point, since the pair query also
    // reports which triangle was nearest.
    const BkReal radius = 1e-7;
    BkSphere* sphere = new BkSphere(radius);
    BkCollisionGeometry* probe = new BkCollisionGeometry(sphere);
    BkTransform at;
    at.makeTranslation(point);
    probe->setTransformAbsolute(at);
    BkDistanceRequest request = {0.0, DBL_MAX, 0.0};
    BkDistanceResult result;
    memset(&result, 0, sizeof(result));
    result.tag0 = result.tag1 = -1;
    BkReal d = approximateDistance(probe, g, &request, &result);
    if (d < DBL_MAX) {
        // The probe's surface is one radius nearer than its centre. For a point 2 above the
        // surface the query gives 1.9999999, and adding 1e-7 restores 2.
        d += radius;
        // Tag and closest point must both come from g's side of the result, not from the probe's.
        const bool gIsOne = result.collisionGeometry1 == g;
        const int tag = gIsOne ? result.tag1 : result.tag0;
        const BkReal* a = nullptr;
        const BkReal* b = nullptr;
        const BkReal* c = nullptr;
        BkReal pa[3], pb[3], pc[3];
        BkVector3 *va = nullptr, *vb = nullptr, *vc = nullptr;
        bool corners = false;
        if (tag >= 0 && field) {
            field->getVerticesPosition(tag, pa, pb, pc);
            a = pa;
            b = pb;
            c = pc;
            corners = true;
        } else if (tag >= 0) {
            const BkTriangleMeshData* data = bvTree ? static_cast<BkTriangleMeshBVTree*>(shape)->getMeshData()
                                                    : static_cast<BkTriangleMeshUVGrid*>(shape)->getMeshData();
            // A stale tag (the mesh changed since the query) gives no corners.
            corners = data && static_cast<unsigned>(tag) < data->getTriangleCount();
            if (corners) {
                // These pointers lead into the mesh data itself, whereas a height field writes its
                // corners to the local arrays.
                data->getTriangleVertexPointers(static_cast<unsigned>(tag), &va, &vb, &vc);
                a = va->v;
                b = vb->v;
                c = vc->v;
            }
        }
        if (corners) {
            const BkVector3 A(a), B(b), C(c);
            // The winding decides the sign. Corners (0,0,0), (1,0,0) and (0,1,0) give the normal
            // (0,0,1), so a local point at z = -2 has a dot product of -2 and its distance turns
            // negative.
            const BkVector3 n = (B - A).cross(C - B);
            // The corners are in the geometry's own frame, so the point is brought there before
            // the two are compared.
            const BkVector3 local = g->getTransformAbsolute().inverseTransform(point);
            if (n.dot(local - A) < 0)
                d = -d;
            if (closest)
                *closest = BkVector3(gIsOne ? result.point1 : result.point0);
        }
    }
    delete probe;
    // Without usable corners the distance is returned unsigned and closest stays as it was.
    return d;
}

} // namespace Bk
