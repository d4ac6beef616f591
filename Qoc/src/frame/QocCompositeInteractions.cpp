/*
 * Collides, measures and ray-tests a model made of child models, some of which are holes that take
 * contacts away. The intersect entry point puts the composite to be walked first, runs each child
 * as its own pair and appends the contacts to one scratch buffer from the result's pool. Holes
 * come after the children: they first cut contacts, then collide themselves so that their walls
 * add contacts. What is left is reduced, or just copied for particle systems, into the caller's
 * result. Distance and segment queries walk the children alone and keep the nearest answer. The
 * register functions file these entry points under the composite geometry type.
 */
#include "QocComposite.h"

#include "QoMessage.h"
#include "QoPool.h"
#include "QocContact.h"
#include "QocInteractions.h"
#include "QocLineSegIntersect.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocRequest.h"
#include "frame/QocServices.h"
#include "math/lsVec3.h"

#include <float.h>
#include <string.h>

namespace {

// The cast is unchecked, so the caller must know that m is a composite; orderComposites tests
// model2 before it casts it.
inline QocComposite* compositeOf(QocModelID m) { return reinterpret_cast<QocComposite*>(m->mGeometry); }

// A child without geometry has no shape: it takes part in nothing.
inline bool isEnabled(const QocModel* m)
{
    return m->mGeometry && m->mTemporaryDisabledStatus == kNotTemporaryDisabled;
}

inline bool boxesDisjoint(const QocModel* a, const QocModel* b)
{
    // Bounds hold minimum and maximum side by side per axis. The comparison is strict, so boxes
    // that just touch, such as [0,1] and [1,2], are not disjoint and go on to the full test.
    for (int j = 0; j < 3; ++j)
        if (b->mBounds[2 * j] > a->mBounds[2 * j + 1] || a->mBounds[2 * j] > b->mBounds[2 * j + 1])
            return true;
    return false;
}

inline bool hasParticles(const QocModelPair* p) { return p->model1->mParticleSystem || p->model2->mParticleSystem; }

// Whether the contact's point on surface 0, or (unless its index is -1) on surface 1, lies
// in the hole.
bool contactInHole(const QocContact* c, const QocModel* hole)
{
    lsVec3 pos;
    if (QocGeometryGetPointInVolume(hole->mGeometry, hole->mGlobalTM, QocContactGetPosition(c, 0, pos).ptr()))
        return true;
    // With index -1 both sides give the same point, so a second query could not change the answer.
    return c->surfaceIndex != -1 &&
           QocGeometryGetPointInVolume(hole->mGeometry, hole->mGlobalTM, QocContactGetPosition(c, 1, pos).ptr());
}

// Removes, from index first on, the contacts that lie in an enabled hole of c other than
// skip (or in the one hole only when only is set): the last contact fills the slot and the
// slot is tested again.
void cutHoles(QocComposite* c, QocContact* contacts, int first, int& count, const QocModel* only, const QocModel* skip)
{
    // Contacts below first are left alone, and the order of the others is not kept.
    for (QocModel* hole : c->m_holes) {
        if (!isEnabled(hole) || hole == skip || (only && hole != only))
            continue;
        for (int i = first; i < count;) {
            if (contactInHole(&contacts[i], hole))
                contacts[i] = contacts[--count];
            else
                ++i;
        }
    }
}

// Returns how many entries of pts were written; with 1, pts[1] must not be read.
int contactPoints(const QocContact* c, lsVec3 pts[2])
{
    QocContactGetPosition(c, 0, pts[0]);
    if (c->surfaceIndex == -1)
        return 1;
    QocContactGetPosition(c, 1, pts[1]);
    return 2;
}

} // namespace

// One child (or hole) cmi of the pair's composite against the pair's model2.
static QoBool CollideWithChild(QocModelPair* p, QocModel* cmi, QocIntersectResult* result, QocIntersectResult& rTemp,
                               QocContact* tempContacts, int& totalcontacts)
{
    QocModel* other = p->model2;
    // Cleared before the early returns, since rTemp is reused and would otherwise still hold the
    // previous child's touch.
    rTemp.touch = 0;
    if (boxesDisjoint(cmi, other))
        return 0;
    if (!QocFiltersAllowPair(cmi, other))
        return 0;
    rTemp.contactCount = rTemp.groupCount = 0;
    // New contacts land straight behind those already gathered, so nothing has to be copied
    // between children.
    rTemp.contacts = tempContacts + totalcontacts;

    QocModelPair local;
    memset(&local, 0, sizeof local);
    QocModelPairReset(&local, other, cmi);
    // A nested composite needs the outer request to pass on to its own children, and a request for
    // no contacts must stay a touch test. Otherwise the bridge, if there is one, supplies a
    // request for these two parts by their request IDs.
    if (QocModelIsComposite(other) || QocModelIsComposite(cmi) || p->request->contactMaxCount == 0)
        QocHelloWithRequest(&local, p->request);
    else if (result->bridge)
        QocHelloWithRequest(&local,
                            QocBridgePartPartRequest(result->bridge, static_cast<unsigned int>(other->mRequestID),
                                                     static_cast<unsigned int>(cmi->mRequestID)));
    else
        QocHello(&local);
    // Between calls contactMaxCount is the room left in the scratch buffer. It is put back here so
    // that the subtraction below starts from that value whatever the intersect function did to the
    // field.
    const uint64_t keep = rTemp.contactMaxCount;
    QocIntersect(&local, &rTemp);
    rTemp.contactMaxCount = keep;
    QocGoodbye(&local);
    if (!rTemp.touch)
        return 0;
    result->touch = 1;
    // A touch without contacts: the running total stays as it was, so the next child writes to the
    // same place.
    if (local.request->contactMaxCount == 0) {
        rTemp.contactCount = rTemp.groupCount = 0;
        return rTemp.touch;
    }
    // Every gathered contact has the composite's side first, the other model second.
    if (local.model2 != other) {
        // The pair was set up as other, then cmi, so unless the call exchanged them the contacts
        // have the wrong side first. The pair normal has to turn with them, or it would cancel
        // against the normals of other children in the sum.
        for (int i = 0; i < rTemp.contactCount; ++i)
            QocContactInvert(&tempContacts[totalcontacts + i]);
        for (int j = 0; j < 3; ++j)
            rTemp.normal[j] = -rTemp.normal[j];
    }
    totalcontacts += rTemp.contactCount;
    for (int j = 0; j < 3; ++j)
        result->normal[j] += rTemp.normal[j];
    // With room for 200 and 50 contacts found, the next child gets 150, starting at index 50. At
    // zero the pool is flagged, which ends the caller's loop.
    rTemp.contactMaxCount -= (uint64_t)rTemp.contactCount;
    if (rTemp.contactMaxCount == 0)
        result->contactPool->needResize = 1;
    return rTemp.touch;
}

// Two composites: the hole-free one goes first, or of two holed ones the one that is
// larger along at least two axes.
static void orderComposites(QocModelPair* p)
{
    // The exchange is made in the caller's pair, so normal and contacts refer to the new order
    // afterwards.
    if (!QocModelIsComposite(p->model2) || compositeOf(p->model1)->m_holes.empty())
        return;
    bool exchange = compositeOf(p->model2)->m_holes.empty();
    if (!exchange) {
        // Sizes of 4, 4, 1 for model1 and 5, 6, 0.5 for model2 give n = 2 and an exchange. Equal
        // sizes do not count, so equal boxes keep their order.
        int n = 0;
        for (int j = 0; j < 3; ++j)
            if (p->model2->mBounds[2 * j + 1] - p->model2->mBounds[2 * j] >
                p->model1->mBounds[2 * j + 1] - p->model1->mBounds[2 * j])
                ++n;
        exchange = n >= 2;
    }
    if (exchange) {
        QocModelID t = p->model1;
        p->model1 = p->model2;
        p->model2 = t;
    }
}

int QocCompositeGenericIntersect(QocModelPair* p, QocIntersectResult* result)
{
    // Must come before c is read, since it may change which composite is model1.
    orderComposites(p);
    QocComposite* c = compositeOf(p->model1);
    result->normal[0] = result->normal[1] = result->normal[2] = 0.0;
    result->contactCount = result->groupCount = 0;
    result->pair = p;
    result->touch = 0;
    if (!isEnabled(p->model2) || c->m_models.empty() || !result->contactPool)
        return 0;

    QoPool* pool = result->contactPool;
    // The buffer is held until the function ends, and each return below this check has to put it
    // back. Nested composites and the reduction draw further buffers from the same pool meanwhile.
    QocContact* buffer = (QocContact*)QoPoolGetStruct(pool);
    if (!buffer)
        return 0;
    const int tempCapacity = QoPoolGetStructSize(pool) / (int)sizeof(QocContact);
    QocIntersectResult rTemp;
    memset(&rTemp, 0, sizeof rTemp);
    rTemp.contactMaxCount = (uint64_t)tempCapacity;
    rTemp.contactPool = pool;
    rTemp.userTriangleList = result->userTriangleList;
    int total = 0;
    const uint64_t wanted = p->request->contactMaxCount;

    for (QocModel* child : c->m_models) {
        if (!isEnabled(child) || !CollideWithChild(p, child, result, rTemp, buffer, total))
            continue;
        // One touching child settles a request for no contacts; with a full pool, going on would
        // find no room.
        if (wanted == 0 || pool->needResize)
            break;
        if (hasParticles(p))
            continue;
        // Makes room early, but only when there are more contacts than requested. With a capacity
        // of 200, a request for 16 reduces from 101 contacts on, a request for 150 only from 151.
        if (total > tempCapacity / 2 && (uint64_t)total > wanted) {
            rTemp.pair = p;
            rTemp.contacts = buffer;
            rTemp.contactCount = total;
            rTemp.contactMaxCount = (uint64_t)tempCapacity;
            // At this point rTemp.normal is the last touching child's normal, not the sum over the
            // children.
            lsVec3 n(rTemp.normal);
            if (n.norm() != 0.0)
                n.normalize();
            n.get(rTemp.normal);
            QocContactSimplifyResult(&rTemp);
            // If the reduction got no buffer, contactCount is still the old total, and the room
            // computed here remains right.
            rTemp.contactMaxCount = (uint64_t)(tempCapacity - rTemp.contactCount);
            total = rTemp.contactCount;
        }
    }
    // With a full pool the touch is reported but contactCount stays 0.
    if (!result->touch || wanted == 0 || pool->needResize) {
        QoPoolPutStruct(pool, buffer);
        return result->touch;
    }

    // Child contacts inside a hole are cut; the holes' own walls then meet the other model.
    cutHoles(c, buffer, 0, total, nullptr, nullptr);
    // From here on, indices below childCount are child contacts and those from childCount to total
    // are wall contacts; the rim test relies on this split.
    const int childCount = total;
    bool holeTouched = false;
    if (!c->m_holes.empty() && !pool->needResize) {
        for (QocModel* hole : c->m_holes) {
            if (!isEnabled(hole))
                continue;
            const int before = total;
            if (CollideWithChild(p, hole, result, rTemp, buffer, total)) {
                // Only the contacts just added are tested. The hole itself is skipped because its
                // wall contacts lie on its own surface and could be cut by it; in another hole
                // there is no wall to touch.
                cutHoles(c, buffer, before, total, nullptr, hole);
                holeTouched = true;
            }
            if (pool->needResize)
                break;
        }
    }
    // Every contact was cut, as when the other model sits inside a hole, so the touch is
    // withdrawn.
    if (total == 0) {
        result->touch = 0;
        QoPoolPutStruct(pool, buffer);
        return 0;
    }
    // A child contact at a hole's rim, as near to a wall contact as its depth and the two
    // skins, is flush with the wall.
    if (holeTouched && childCount > 0 && total > childCount) {
        for (int i = 0; i < childCount; ++i) {
            lsVec3 pi[2];
            const int ni = contactPoints(&buffer[i], pi);
            for (int k = childCount; k < total && buffer[i].separation != 0.0; ++k) {
                const QocContact& cj = buffer[k];
                // A separation of -0.01 and two skins of 0.001 give d = 0.012, so a wall point
                // 0.01 away sets the child contact to zero depth. That also ends the loop over k.
                const QoReal d = fabs(buffer[i].separation) + cj.model1->mGeometry->mSkin + cj.model2->mGeometry->mSkin;
                lsVec3 pj[2];
                const int nj = contactPoints(&cj, pj);
                for (int a = 0; a < ni; ++a)
                    for (int b = 0; b < nj; ++b)
                        if ((pi[a] - pj[b]).square_norm() < d * d)
                            buffer[i].separation = 0.0;
            }
        }
    }
    lsVec3 n(result->normal);
    const QoReal len = n.norm();
    if (len != 0.0)
        n.normalize();
    // Opposite child normals, such as (0,0,1) and (0,0,-1), cancel and leave no direction. The
    // first contact's normal stands in; total is above zero here, so it exists.
    if (len < 1e-7)
        n = lsVec3(buffer[0].normal);
    n.get(result->normal);

    if (hasParticles(p)) {
        // Unreduced, never past the scratch nor the result's own capacity.
        int count = total;
        // With 120 contacts and a result capacity of 64, the first 64 are copied and the warning
        // is given.
        if (count > tempCapacity || (uint64_t)count > result->contactMaxCount) {
            QoWarning(0, "QocCompositeGenericIntersect: pool contact count too small. Some contacts may be lost.\n");
            if (count > tempCapacity)
                count = tempCapacity;
            if ((uint64_t)count > result->contactMaxCount)
                count = (int)result->contactMaxCount;
        }
        result->contactCount = QocContactCopy(buffer, count, result->contacts, count);
        result->groupCount = 0;
    } else {
        // Takes the request from result->pair, which was set at the start, and may replace
        // result->normal.
        result->contactCount = QocContactSimplify(result->normal, buffer, total, result);
    }
    // Between top-level models each contact names the composite's side first.
    if (!p->model1->mParent && !p->model2->mParent) {
        for (int i = 0; i < result->contactCount; ++i) {
            QocContact& k = result->contacts[i];
            // Bodies are compared because a contact names the child that was hit, not p->model1.
            if (k.model1 && k.model1->mBody != p->model1->mBody) {
                QocModelID m = k.model1;
                k.model1 = k.model2;
                k.model2 = m;
                const int e = k.indexElement1;
                k.indexElement1 = k.indexElement2;
                k.indexElement2 = e;
            }
        }
    }
    QoPoolPutStruct(pool, buffer);
    return result->touch;
}

void QocCompositeGenericApproximateDistance(QocModelPair* p, QocDistanceRequest* request, QocDistanceResult* result)
{
    // This and the child list are read once before the first write below, so result->pair may be p
    // itself. The caller must have set both distances in the result, as they are compared before
    // they are written.
    QocModelID other = p->model2;
    for (QocModel* child : compositeOf(p->model1)->m_models) {
        if (!isEnabled(child))
            continue;
        QocModelPair local;
        memset(&local, 0, sizeof local);
        QocModelPairReset(&local, child, other);
        QocHello(&local);
        QocDistanceResult r;
        memset(&r, 0, sizeof r);
        r.pair = &local;
        r.distanceLB = r.distanceUB = DBL_MAX;
        r.element1.tag = r.element2.tag = -1;
        const QoBool ok = QocApproximateDistance(&local, request, &r);
        QocGoodbye(&local);
        if (!ok)
            continue;
        if (r.distanceLB < result->distanceLB) {
            // The call may have exchanged the local pair; points and elements are turned back so
            // that the child's come first.
            const bool swapped = local.model1 != child;
            result->pair->model1 = child;
            result->pair->model2 = other;
            for (int j = 0; j < 3; ++j) {
                result->point1[j] = swapped ? r.point2[j] : r.point1[j];
                result->point2[j] = swapped ? r.point1[j] : r.point2[j];
            }
            result->element1 = swapped ? r.element2 : r.element1;
            result->element2 = swapped ? r.element1 : r.element2;
            result->distanceLB = r.distanceLB;
            result->distanceUB = r.distanceUB;
        } else if (r.distanceUB < result->distanceUB) {
            // A child that is not nearest by lower bound can still tighten the upper one: after
            // bounds of 1 and 3, a child with 2 and 2.5 leaves the points alone and lowers the
            // upper bound to 2.5.
            result->distanceUB = r.distanceUB;
        }
    }
}

int QocCompositeLineSegmentIntersect(QocModelID model, QoReal inOrig[3], QoReal inDest[3],
                                     QocLineSegIntersectResult* outResult, Bk::BkLineSegIntersectSub* sub)
{
    // Stands for no hit so far and is tested again at the end.
    outResult->distance = 1e25;
    QocLineSegIntersectResult local;
    memset(&local, 0, sizeof local);
    local.index = -1;
    local.userTriangleList = outResult->userTriangleList;
    for (QocModel* child : compositeOf(model)->m_models) {
        if (!isEnabled(child))
            continue;
        if (sub) {
            const QocRaySubscriberAnswer a = QocAskRaySubscriber(sub, child->mCollisionGeometry);
            if (a == kQocRayIgnore)
                continue;
            // A stop keeps what was found so far. A hit is recognised by subModel, so the caller
            // must pass it in as null.
            if (a == kQocRayStop)
                return outResult->subModel ? 1 : 0;
        }
        QocLineSegIntersectFn fn = child->mGeometry ? QocLineSegGetIntersectFnPtr(child->mGeometry->mID) : nullptr;
        if (!fn)
            continue;
        // A nested composite gets local as its own result and relies on this null when its walk is
        // stopped.
        local.subModel = nullptr;
        local.index = -1;
        // Written as a negated less-than so that a distance that is not a number is rejected too;
        // on equal distances the earlier child stays.
        if (!fn(child, inOrig, inDest, &local, sub) || !(local.distance < outResult->distance))
            continue;
        outResult->distance = local.distance;
        for (int j = 0; j < 3; ++j) {
            outResult->position[j] = local.position[j];
            outResult->normal[j] = local.normal[j];
        }
        outResult->index = local.index;
        outResult->model = child;
        // model names the direct child, subModel the innermost one that was hit.
        outResult->subModel = QocModelIsComposite(child) ? local.subModel : child;
        // The first hit found is enough here, even if a later child would be nearer.
        if (outResult->anyHit)
            return 1;
    }
    return outResult->distance < 1e25 ? 1 : 0;
}

QoBool QocCompositeLineSegmentRegisterInteraction()
{
    // The lookup by geometry type in the function above finds this entry for children that are
    // composites, which is how nesting is followed.
    QocLineSegRegisterInteraction(kQocGeometryComposite, QocCompositeLineSegmentIntersect);
    return 1;
}

QoBool QocCompositeGenericRegisterInteractions()
{
    // Covers the type ids below n at the time of the call, so other geometry types have to be
    // registered first. The composite is filed as the first type, which is why the intersect
    // function casts model1 without a test.
    const int n = QocGeometryGetRegisteredTypeMaxId();
    for (int t = 0; t < n; ++t) {
        QocInteractions it;
        QocInteractionsInit(&it);
        it.intersectFn = QocCompositeGenericIntersect;
        QocInteractionTableSetElement(kQocGeometryComposite, t, &it, nullptr);
    }
    return QocCompositeLineSegmentRegisterInteraction();
}

QoBool QocCompositeGenericRegisterDistance()
{
    const int n = QocGeometryGetRegisteredTypeMaxId();
    for (int t = 0; t < n; ++t)
        QocInteractionTableRegisterApproximateDistanceFn(kQocGeometryComposite, t,
                                                         QocCompositeGenericApproximateDistance);
    return 1;
}

int QocContactCopy(QocContact* inContacts, int inNumContacts, QocContact* outContacts, int inMaxContactPointCount)
{
    const int n = inNumContacts < inMaxContactPointCount ? inNumContacts : inMaxContactPointCount;
    // A zero or negative count is returned as it came; cast to size_t, a negative one would become
    // a huge copy length.
    if (n < 1)
        return n;
    // The two arrays must not overlap.
    memcpy(outContacts, inContacts, (size_t)n * sizeof(QocContact));
    return n;
}
