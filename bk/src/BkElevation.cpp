/*
 * Finds how high the obstacles reach at a point or under a box along a chosen axis. The point
 * query asks upright terrains directly and probes the other geometries with a line segment,
 * keeping the hit nearest to the top. The box query starts a probe box at the top of the highest
 * candidate nearby and lowers its bottom until something touches. Both share the candidate walk
 * and return -DBL_MAX when there is no surface to report.
 */
#include "Bk/BkElevation.h"

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkIntersect.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkTriListMemProvider.h"
#include "Bk/BkTriangleMeshUVGrid.h"
#include "QocLineSegIntersect.h"

#include <float.h>
#include <math.h>

namespace Bk {

namespace {

const BkReal kNone = -DBL_MAX;
// The point probe runs from +1000 to -1000 in world coordinates, so a surface outside that range
// is not found, and the height given in pos plays no part in the segment.
const BkReal kSpan = 1000.0;

template <typename Fn> void visitGeometry(BkCollisionGeometry* g, Fn& fn)
{
    if (!g)
        return;
    // The members of a composite are judged by their own shape and collision flag, and nested
    // composites are followed to any depth.
    if (BkGeometry* shape = g->getGeometry(); shape && g->getCollisionEnable()) {
        fn(g, shape);
    } else if (g->isOfExactClassType(BkCompositeCollisionGeometry::getStaticClassType())) {
        for (BkCollisionGeometry* child : static_cast<BkCompositeCollisionGeometry*>(g)->getCollisionGeometries())
            visitGeometry(child, fn);
    }
}

// Calls fn on every candidate, in order: each obstacle's geometries that have a shape and are
// enabled, and the members of composites examined the same way.
template <typename Fn> void forEachCandidate(const BkPart** obstacles, int count, Fn fn)
{
    for (int k = 0; k < count; ++k) {
        if (!obstacles[k])
            continue;
        for (BkCollisionGeometry* g : obstacles[k]->getCollisionGeometries())
            visitGeometry(g, fn);
    }
}

bool validUp(int up)
{
    if (up >= 0 && up <= 2)
        return true;
    BkWarning(0, "BkElevation: the up axis must be 0, 1 or 2.\n");
    return false;
}

// The elevation of an upright terrain through its own query, along its local axis up; false
// when the shape is not such a terrain. Beside the grid, over a disabled cell or before the
// terrain exists the answer is no surface at all.
bool directElevation(const BkCollisionGeometry* g, const BkGeometry* shape, const BkReal* pos, int up, BkReal* outUp,
                     BkVector3* outNormal, bool* outFound)
{
    const bool field = shape->isOfExactClassType(BkHeightField::getStaticClassType());
    const bool grid = !field && shape->isOfExactClassType(BkTriangleMeshUVGrid::getStaticClassType());
    // A height field measures along its local z: its direct path serves only z up.
    if (!(grid || (field && up == 2)))
        return false;
    const BkTransform& tm = g->getTransformAbsolute();
    // A tolerance of 0.001 on the cosine admits a tilt of about 2.6 degrees; a steeper or inverted
    // terrain goes to the segment test.
    if (fabs(tm(up, up) - 1.0) > 0.001)
        return false;
    BkVector3 local = tm.inverseTransform(BkVector3(pos));
    BkReal n[3] = {0, 0, 0};
    BkReal h;
    if (field) {
        h = static_cast<const BkHeightField*>(shape)->getElevation(local.v, n, DBL_MAX);
    } else {
        int triangle = -1;
        h = static_cast<const BkTriangleMeshUVGrid*>(shape)->getElevation(local.v, n, &triangle, DBL_MAX);
    }
    *outFound = h > -DBL_MAX && h < DBL_MAX;
    if (*outFound) {
        // Only the height is replaced before going back to world space: with a terrain raised by 5
        // and a local height of 2, the result is 7.
        local[up] = h;
        *outUp = tm.transform(local)[up];
        *outNormal = tm.rotate(BkVector3(n));
    }
    return true;
}

} // namespace

BkReal BkElevation::getObjectListPositionElevation(BkReal* pos, int up, const BkPart** obstacles, int obstacleCount,
                                                   BkReal* outNormal)
{
    if (obstacleCount < 1 || !validUp(up))
        return kNone;
    BkReal origin[3] = {pos[0], pos[1], pos[2]}, dest[3] = {pos[0], pos[1], pos[2]};
    origin[up] = kSpan;
    dest[up] = -kSpan;
    QocTriangleList* scratch = nullptr;
    // This is a distance down from origin, not a height. A terrain at 30 gives 1000 - 30 = 970 and
    // lifts dest to 30, which shortens later segments; a segment hit at distance 950 then wins,
    // and the result is 1000 - 950 = 50.
    BkReal best = kNone;
    BkVector3 normal(0, 0, 0);
    forEachCandidate(obstacles, obstacleCount, [&](BkCollisionGeometry* g, BkGeometry* shape) {
        BkReal hitUp = 0;
        BkVector3 n;
        bool found = false;
        if (directElevation(g, shape, pos, up, &hitUp, &n, &found)) {
            // Within the probe's span and above the best so far.
            if (found && hitUp <= origin[up] && hitUp >= dest[up] && (best == kNone || origin[up] - best < hitUp)) {
                normal = n;
                dest[up] = hitUp;
                best = origin[up] - hitUp;
            }
            return;
        }
        QocLineSegIntersectResult hit = {};
        hit.index = -1;
        if (!scratch)
            scratch = BkTriListMemProvider::instance().getDefaultTriList();
        hit.userTriangleList = scratch;
        if (QocLineSegIntersect(g->getQocModel(), origin, dest, &hit, nullptr) &&
            (best == kNone || hit.distance < best)) {
            normal = BkVector3(hit.normal);
            best = hit.distance;
        }
    });
    // Without a hit this writes the zero vector; the early return above leaves outNormal
    // untouched.
    if (outNormal)
        normal.get(outNormal);
    return best == kNone ? kNone : origin[up] - best;
}

namespace {

// Whether the probe touches any candidate.
bool probeTouches(const BkArray<BkCollisionGeometry*>& candidates, BkCollisionGeometry* probe,
                  BkIntersectResult& result)
{
    for (BkCollisionGeometry* g : candidates) {
        result.reset();
        BkIntersect::intersectPair(g, probe, &result);
        if (result.getContactCount() != 0)
            return true;
    }
    return false;
}

} // namespace

BkReal BkElevation::getObjectListBBoxElevation(BkReal* minCorner, BkReal* maxCorner, int up, const BkPart** obstacles,
                                               int obstacleCount)
{
    if (obstacleCount < 1 || !validUp(up))
        return kNone;
    BkArray<BkCollisionGeometry*> candidates;
    forEachCandidate(obstacles, obstacleCount, [&](BkCollisionGeometry* g, BkGeometry*) { candidates.push_back(g); });
    if (candidates.empty())
        return kNone;
    const BkVector3 size = BkVector3(maxCorner) - BkVector3(minCorner);
    BkVector3 centre = (BkVector3(maxCorner) + BkVector3(minCorner)) * 0.5;
    const BkReal boxRadius = size.length() / 2;
    BkVector3 dir(0, 0, 0);
    dir[up] = 1;
    BkReal best = kNone;
    for (BkCollisionGeometry* g : candidates) {
        BkReal c[3], r = 0;
        g->getBoundingSphere(c, &r);
        // Taking the sphere's own height leaves only the distance across the up axis, so
        // geometries far above or below still count. A box of size (2, 3, 6) has radius 3.5, so a
        // sphere of radius 2 counts while that distance is under 5.5.
        BkVector3 level = centre;
        level[up] = c[up];
        if (boxRadius + r > (BkVector3(c) - level).length())
            best = fmax(best, g->getExtremePoint(dir)[up]);
    }
    if (best == kNone)
        return kNone;
    // The probe box is stretched along up, its centre kept, so that its bottom goes down to
    // best - offset.
    const BkReal height = size[up];
    BkBox* box = new BkBox(size[0], size[1], size[2]);
    BkTransform at;
    BkVector3 place = centre;
    place[up] = best + height / 2;
    at.makeTranslation(place);
    BkCollisionGeometry* probe = new BkCollisionGeometry(box);
    probe->setTransformRelative(at);
    BkIntersectResult result(16);
    // With height 2 and offset 0.5 the box becomes 3 tall and its bottom moves from best to best -
    // 0.5.
    auto touchesAt = [&](BkReal offset) {
        BkVector3 d = size;
        d[up] = height + 2 * offset;
        box->setDimensions(d[0], d[1], d[2]);
        return probeTouches(candidates, probe, result);
    };
    // Coarse steps find the interval and fine steps refine it. With height 2 and contact from
    // 0.725 on, the quarter steps are free at 0.5 and touch at 1.0; steps of 0.01 then stay free
    // up to 0.72, and best - 0.72 is returned. Both steps are fractions of the height, so the box
    // needs a positive extent along up.
    BkReal offset = 0, lastFree = 0, step = height / 4;
    for (int k = 0; k < 1000; ++k) {
        if (touchesAt(offset))
            break;
        lastFree = offset;
        offset += step;
    }
    step = height / 200;
    offset = lastFree + step;
    for (int k = 0; k < 1000; ++k) {
        if (touchesAt(offset))
            break;
        lastFree = offset;
        offset += step;
    }
    delete probe;
    // This equals best - lastFree, the bottom of the last box that touched nothing, or best itself
    // if no free offset beyond 0 was found.
    return (best + height / 2) - (2 * lastFree + height) / 2;
}

} // namespace Bk
