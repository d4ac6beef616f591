/*
 * Intersects line segments with one collision geometry, a whole universe, a batch of lines, a
 * triangle or a box. The geometry and universe queries go through QocLineSegIntersect, with
 * prepareRecord and copyRecord translating between the two result types. The universe query calls
 * the single-geometry one and shortens the segment after a hit, and the batch query builds on
 * both, trying the geometry hit by the previous line first. The triangle and box tests stand apart
 * and use only their arguments.
 */
#include "Bk/BkLineSegIntersect.h"

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkGeometryTools.h"
#include "Bk/BkMessage.h"
#include "Bk/BkTriListMemProvider.h"
#include "Bk/BkTriangleMeshUVGrid.h"
#include "Bk/BkUniverse.h"
#include "BkLineSegIntersectArraySub.h"
#include "QocLineSegIntersect.h"
#include "QocLineSegPrimitives.h"
#include "QocModel.h"

#include <math.h>

namespace Bk {

namespace {

// A collision-layer hit record: zero, index -1, the default triangle list as scratch, and the
// caller's result as starting state when given.
void prepareRecord(QocLineSegIntersectResult& r, const BkLineSegIntersectResult* from, bool anyHit)
{
    r.model = nullptr;
    r.subModel = nullptr;
    r.distance = 0;
    r.index = -1;
    for (int k = 0; k < 3; ++k)
        r.position[k] = r.normal[k] = 0;
    if (from) {
        r.model = from->mCg ? from->mCg->getQocModel() : nullptr;
        from->mPosition.get(r.position);
        from->mNormal.get(r.normal);
        r.distance = from->mDistance;
        r.index = from->mIndex;
    }
    r.anyHit = anyHit ? 1 : 0;
    r.userTriangleList = BkTriListMemProvider::instance().getDefaultTriList();
}

void copyRecord(const QocLineSegIntersectResult& r, BkLineSegIntersectResult* to)
{
    // A hit on a part of a compound model reports the part; the model itself is used only when
    // there is no subModel.
    to->mCg = QocModelGetCollisionGeometry(r.subModel ? r.subModel : r.model);
    to->mPosition.set(r.position);
    to->mNormal.set(r.normal);
    to->mDistance = r.distance;
    to->mIndex = r.index;
}

} // namespace

// A given outOverlap is also input, since its contents seed the hit record, so it must be
// initialised before the call. On a miss it is left unchanged.
bool BkLineSegIntersectWithCollisionGeometry(const BkCollisionGeometry* cg, const BkReal* inOrig, const BkReal* inDest,
                                             bool inAnyHit, BkLineSegIntersectResult* outOverlap,
                                             BkLineSegIntersectSub* sub)
{
    if (!cg)
        return false;
    QocLineSegIntersectResult r;
    prepareRecord(r, outOverlap, inAnyHit);
    BkReal orig[3] = {inOrig[0], inOrig[1], inOrig[2]}, dest[3] = {inDest[0], inDest[1], inDest[2]};
    if (!QocLineSegIntersect(cg->getQocModel(), orig, dest, &r, sub))
        return false;
    if (outOverlap)
        copyRecord(r, outOverlap);
    return true;
}

bool BkLineSegIntersectWithCollisionGeometry(const BkCollisionGeometry* cg, const BkReal* inOrig, const BkReal* inDest,
                                             BkArray<BkLineSegIntersectResult>& outOverlap, BkLineSegIntersectSub* sub)
{
    if (!cg)
        return false;
    QocLineSegIntersectResultList list;
    list.userTriangleList = BkTriListMemProvider::instance().getDefaultTriList();
    BkReal orig[3] = {inOrig[0], inOrig[1], inOrig[2]}, dest[3] = {inDest[0], inDest[1], inDest[2]};
    QocLineSegIntersectList(cg->getQocModel(), orig, dest, &list, sub);
    // With no hits the caller's array keeps its former contents, so only the return value tells
    // whether they are new.
    if (list.empty())
        return false;
    outOverlap.resize(list.size());
    for (size_t k = 0; k < list.size(); ++k)
        copyRecord(list[static_cast<unsigned int>(k)], &outOverlap[k]);
    return true;
}

bool BkLineSegIntersect(const BkUniverse* universe, const BkVector3& inOrig, const BkVector3& inDest, bool inAnyHit,
                        BkLineSegIntersectResult* outOverlap, BkLineSegIntersectSub* sub)
{
    if (!universe)
        return false;
    BkLineSegIntersectResult local;
    // A result is needed even when the caller wants none, because the hit position shortens the
    // segment.
    BkLineSegIntersectResult* result = outOverlap ? outOverlap : &local;
    BkReal dest[3];
    inDest.get(dest);
    bool found = false;
    for (BkCollisionGeometry* cg : universe->getCollisionGeometries()) {
        if (!cg)
            continue;
        if (sub) {
            const BkLineSegIntersectSub::LineSegAction action = sub->notify(cg);
            // Stopping still reports a hit found so far. An answer other than LineSegIntersect
            // skips just this geometry.
            if (action == BkLineSegIntersectSub::LineSegStop)
                return found;
            if (action != BkLineSegIntersectSub::LineSegIntersect)
                continue;
        }
        if (!BkLineSegIntersectWithCollisionGeometry(cg, inOrig.v, dest, inAnyHit, result, sub))
            continue;
        if (inAnyHit)
            return true;
        // Later geometries need only be tested in front of the best hit.
        result->mPosition.get(dest);
        found = true;
    }
    return found;
}

// Returns true if at least one line hit. A line that missed is marked by mDistance == DBL_MAX, so
// callers check the results one by one.
bool BkLineSegArrayIntersect(BkUniverse* u, const BkReal inOrig[][3], const BkReal inDest[][3], int lineCount,
                             bool inAnyHit, BkLineSegIntersectResult* outOverlap, BkLineSegIntersectSub* sub)
{
    if (!outOverlap) {
        BkFatalError(0, "BkLineSegArrayIntersect : outOverlap can't be NULL.\n");
        return false;
    }
    BkLineSegIntersectArraySub arraySub;
    arraySub.mUserSub = sub;
    QocTriangleList* triList = BkTriListMemProvider::instance().getDefaultTriList();
    if (lineCount < 1)
        return false;
    bool any = false;
    for (int k = 0; k < lineCount; ++k) {
        BkLineSegIntersectResult& result = outOverlap[k];
        BkReal dest[3] = {inDest[k][0], inDest[k][1], inDest[k][2]};
        bool lastHit = false;
        if (arraySub.mLastCG) {
            const BkGeometry* shape = arraySub.mLastCG->getGeometry();
            // Neighbouring lines often hit the same triangle, so the one hit by the previous line
            // is tried first. That needs an earlier result to read the index from, hence k > 0.
            if (shape && shape->isOfExactClassType(BkTriangleMeshUVGrid::getStaticClassType()) && k > 0) {
                QocLineSegIntersectResult r;
                prepareRecord(r, nullptr, false);
                r.userTriangleList = triList;
                if (IxTriangleListTriangleLineSegment(arraySub.mLastCG->getQocModel(), inOrig[k], dest,
                                                      outOverlap[k - 1].mIndex, &r)) {
                    for (int a = 0; a < 3; ++a)
                        dest[a] = r.position[a];
                    lastHit = true;
                }
            }
            if (BkLineSegIntersectWithCollisionGeometry(arraySub.mLastCG, inOrig[k], dest, inAnyHit, &result, sub)) {
                // A hit on the last geometry at 4 along a segment of 10 leaves only the first 4
                // for the universe query below.
                result.mPosition.get(dest);
                lastHit = true;
            }
        }
        if (BkLineSegIntersect(u, BkVector3(inOrig[k]), BkVector3(dest), inAnyHit, &result, &arraySub)) {
            any = true;
            // The geometry just hit becomes the first guess for the next line. If only the last
            // geometry was hit, the guess stays; a full miss clears it.
            arraySub.mLastCG = result.mCg;
        } else if (lastHit) {
            any = true;
        } else {
            arraySub.mLastCG = nullptr;
            result.mDistance = DBL_MAX;
        }
    }
    return any;
}

bool BkLineSegTriangleIntersect(const BkReal* v0, const BkReal* v1, const BkReal* v2, const BkReal* n,
                                const BkReal* inOrig, const BkReal* inDest, BkReal (*point)[3], BkReal* distance)
{
    const BkVector3 o(inOrig), d(inDest);
    const BkVector3 dir = d - o;
    const BkReal length = dir.length();
    // A segment this short has no usable direction.
    if (length < 1e-14)
        return false;
    // t is a fraction of the segment, with 1 at inDest, so 2.0 starts beyond its end. A hit at t =
    // 0.25 on a segment of length 8 gives the distance 2.
    BkReal t = 2.0;
    BkVector3 hit;
    BkReal dist = 0;
    if (!TriangleLineSegment(BkVector3(v0), BkVector3(v1), BkVector3(v2), BkVector3(n), o, d, dir, length, &t, &hit,
                             &dist))
        return false;
    if (point)
        hit.get(*point);
    if (distance)
        *distance = t * length;
    return true;
}

// Finds where the ray enters the box by testing, per axis, just the plane that the origin lies
// beyond. dirn is the largest allowed multiple of inDir, which equals a length only if inDir has
// unit length. An origin inside the box or on its surface counts as a hit whatever dirn is.
bool BkLineSegIntersectAABB(const BkReal* inMinB, const BkReal* inMaxB, const BkReal* inOrig, const BkReal* inDir,
                            BkReal dirn)
{
    bool inside = true;
    bool outside[3] = {false, false, false};
    BkReal candidate[3] = {0, 0, 0};
    for (int a = 0; a < 3; ++a) {
        if (inOrig[a] < inMinB[a]) {
            candidate[a] = inMinB[a];
            outside[a] = true;
            inside = false;
        } else if (inOrig[a] > inMaxB[a]) {
            candidate[a] = inMaxB[a];
            outside[a] = true;
            inside = false;
        }
    }
    if (inside)
        return true;
    BkReal t[3];
    for (int a = 0; a < 3; ++a)
        t[a] = outside[a] && inDir[a] != 0 ? (candidate[a] - inOrig[a]) / inDir[a] : -1.0;
    // The ray enters at the last plane it crosses, so the largest t decides. For the box 0 to 1,
    // origin (-1, 0.5, 0.5) and direction (1, 0, 0), t is (1, -1, -1) and the result is true if
    // dirn is at least 1.
    int w = 0;
    if (t[1] > t[w])
        w = 1;
    if (t[2] > t[w])
        w = 2;
    if (t[w] < 0)
        return false;
    for (int a = 0; a < 3; ++a) {
        // The chosen axis lies on its plane by construction; testing it could reject a hit through
        // rounding.
        if (a == w)
            continue;
        const BkReal p = inOrig[a] + t[w] * inDir[a];
        if (p < inMinB[a] || p > inMaxB[a])
            return false;
    }
    return dirn >= t[w];
}

} // namespace Bk
