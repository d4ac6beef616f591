// The bridge's step: batches of the space's pairs, their transitions, their tests, the
// events of their outcomes, and the on-demand detection between steps.

#include "Bk/BkBridge.h"
#include "BkBridgeThreads.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkDynamicsContactInput.h"
#include "Bk/BkFrame.h"
#include "Bk/BkIntersectFilter.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkMessage.h"
#include "Bk/BkSubscriberListResponse.h"
#include "Bk/BkTriListMemProvider.h"
#include "QoPool.h"
#include "QocContact.h"
#include "QocGeometry.h"
#include "QocInteractions.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocSpace.h"
#include "QocTriangleList.h"
#include "QodBody.h"
#include "QodContact.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace Bk {

namespace {

const int kContactSize = static_cast<int>(sizeof(QocContact));
const int kNoEvent = 4;
// End responses of disabled pairs are run together, this many at a time.
const int kDisabledPairBatch = 128;

QodBody* GetRootBody(QocModel* m)
{
    QodBody* b = static_cast<QodBody*>(m ? m->mBody : nullptr);
    if (b && b->rootParent)
        b = b->rootParent;
    return b;
}

bool isParticleModel(const QocModel* m) { return m->mGeometry && m->mGeometry->mID == kQocGeometryParticleSystem; }

bool PairNeedsCollision(QocModel* model1, QocModel* model2, bool updateContactForSensorSensorPairs,
                        bool updateContactForSensorPartPairs, bool acceptNonDynamicPairCollision)
{
    const bool p1 = isParticleModel(model1);
    const bool p2 = isParticleModel(model2);
    if (p1 && p2)
        return false;
    BkIntersectFilter* f1 = model1->mIntersectFilter;
    BkIntersectFilter* f2 = model2->mIntersectFilter;
    if (p1 || p2) {
        QocModel* particles = p1 ? model1 : model2;
        QocModel* other = p1 ? model2 : model1;
        BkIntersectFilter* first = particles->mIntersectFilter;
        BkIntersectFilter* second = other->mIntersectFilter;
        if (first && !first->isPairEnabled(particles->mParticleSystem, QocModelGetCollisionGeometry(other)))
            return false;
        if (second && second != first)
            return second->isPairEnabled(particles->mParticleSystem, QocModelGetCollisionGeometry(other));
        return true;
    }
    BkCollisionGeometry* cg1 = QocModelGetCollisionGeometry(model1);
    BkCollisionGeometry* cg2 = QocModelGetCollisionGeometry(model2);
    if (f1 && !f1->isPairEnabled(cg1, cg2))
        return false;
    if (f2 && f2 != f1 && !f2->isPairEnabled(cg1, cg2))
        return false;
    QodBody* r1 = GetRootBody(model1);
    QodBody* r2 = GetRootBody(model2);
    if (r1 && r2 && r1 == r2)
        return false;
    const bool s1 = model1->mResponseID == BkUniverse::kResponseSensor;
    const bool s2 = model2->mResponseID == BkUniverse::kResponseSensor;
    if (s1)
        return s2 ? updateContactForSensorSensorPairs : updateContactForSensorPartPairs;
    if (s2)
        return updateContactForSensorPartPairs;
    if (!r1 || !r2)
        return true;
    if (QodBodyIsFrozen(r1) && QodBodyIsFrozen(r2))
        return false;
    if (QodBodyIsEnabled(r1) || QodBodyIsEnabled(r2))
        return true;
    return acceptNonDynamicPairCollision;
}

// Pairs between the same two root bodies lie together, the one that carries the dynamics
// contacts first; others by the larger, then the smaller root-body address.
int BkBridgeComparePair(const void* elem1, const void* elem2)
{
    QocModelPair* a = *static_cast<QocModelPair* const*>(elem1);
    QocModelPair* b = *static_cast<QocModelPair* const*>(elem2);
    uintptr_t a1 = reinterpret_cast<uintptr_t>(GetRootBody(a->model1));
    uintptr_t a2 = reinterpret_cast<uintptr_t>(GetRootBody(a->model2));
    uintptr_t b1 = reinterpret_cast<uintptr_t>(GetRootBody(b->model1));
    uintptr_t b2 = reinterpret_cast<uintptr_t>(GetRootBody(b->model2));
    const uintptr_t aHi = a1 > a2 ? a1 : a2, aLo = a1 > a2 ? a2 : a1;
    const uintptr_t bHi = b1 > b2 ? b1 : b2, bLo = b1 > b2 ? b2 : b1;
    if (aHi != bHi)
        return aHi < bHi ? -1 : 1;
    if (aLo != bLo)
        return aLo < bLo ? -1 : 1;
    const bool aHolds = a->responseData != nullptr;
    const bool bHolds = b->responseData != nullptr;
    if (aHolds != bHolds)
        return aHolds ? -1 : 1;
    return 0;
}

// Same two own bodies, as an unordered pair.
bool sameBodies(const QocModelPair* a, const QocModelPair* b)
{
    const void* a1 = a->model1->mBody;
    const void* a2 = a->model2->mBody;
    const void* b1 = b->model1->mBody;
    const void* b2 = b->model2->mBody;
    return (a1 == b1 && a2 == b2) || (a1 == b2 && a2 == b1);
}

void emptyResult(QocIntersectResult& r)
{
    r.contactCount = 0;
    r.groupCount = 0;
    r.touch = 0;
    r.normal[0] = r.normal[1] = r.normal[2] = 0;
}

int contactsPerBuffer(QoPool* pool) { return QoPoolGetStructSize(pool) / kContactSize; }

// Doubles the pool's buffers; none may be in use.
void growPool(QoPool* pool, const char* name)
{
    const int size = QoPoolGetStructSize(pool);
    BkWarning(1,
              "BkBridge::handleCollisions: ContactBuffer size has been increased to %d, the initial buffer size can "
              "be set using BkUniverse::setContactBufferSize.\n",
              2 * size / kContactSize);
    BkAssertImplementation("bk/src/BkBridge", 622, QoPoolGetUsed(pool) == 0,
                           "BkBridge::setContactBufferSize: some element are still in used\n");
    int count = 2;
    const QoPoolBlock* block = pool->currBlock;
    while (block && block->next)
        block = block->next;
    if (block && pool->elementSize > 0)
        count = static_cast<int>((block->end - block->start) / pool->elementSize);
    QoPoolTerm(pool);
    QoPoolInitResizable(pool, count, 2 * size, 2, 1.0f, 0);
    QoPoolSetPoolName(pool, name);
}

bool overflowed(const QocIntersectResult& r, QoPool* pool)
{
    return r.contactCount >= contactsPerBuffer(pool) - 1 || pool->needResize;
}

} // namespace

void BkBridge::runGoodbye(QocModelPair* pair)
{
    const BkResponsePair& cell = getResponse(static_cast<unsigned int>(pair->model1->mResponseID),
                                             static_cast<unsigned int>(pair->model2->mResponseID));
    if (cell.mResponseGoodbye)
        (*cell.mResponseGoodbye)(this, pair, mSpace, mWorld, &cell);
}

void BkBridge::notifyEmpty(QocModelPair* pair, BkUniverse::eIntersectEventType event, bool touch, bool gated)
{
    if (mInternalSubList.empty() || (gated && !mCallBackEnabled))
        return;
    BkSubscriberListResponse* list =
        getIntersectSubscriberList(pair->model1->mResponseID, pair->model2->mResponseID, event);
    if (!list)
        return;
    QocIntersectResult record;
    memset(&record, 0, sizeof(record));
    record.pair = pair;
    record.touch = touch ? 1 : 0;
    record.bridge = this;
    BkIntersectResult r(&record);
    mTimer.start();
    if (event == BkUniverse::kEventDisjoint)
        list->notifyDisjoint(event, &r);
    else
        list->notifyIntersect(event, &r, nullptr);
    mAccIntersectSubscriberTime += mTimer.stop();
}

void BkBridge::updateContacts(BkReal time)
{
    mTime = time;
    mSafeTime = time;
    if (!mSpace || !mPairs)
        return;
    QocSpaceEndChanges(mSpace);
    QocSpacePairIterator iter;
    QocSpacePairIteratorBegin(mSpace, &iter);
    mUpdating = true;
    int overflows = 0;
    for (;;) {
        QocModelPairContainerReset(mPairs);
        const int more = mUpdateContactForInactiveEntityPairs ? QocSpaceGetPairsIncludingFrozen(mSpace, &iter, mPairs)
                                                              : QocSpaceGetPairs(mSpace, &iter, mPairs);
        handleTransitions();
        handleCollisions(time);
        if (!more)
            break;
        ++overflows;
    }
    mUpdating = false;
    QocSpaceBeginChanges(mSpace);
    if ((mBatchPartPairContact || mMultiThreaded) && overflows > 1) {
        const unsigned int count = mCollisionPairsMaxCount * static_cast<unsigned int>(overflows + 1);
        BkWarning(1, "BkBridge::updateContacts: resizing collision pair max count to %d\n", count);
        setCollisionPairsMaxCount(count);
    }
}

void BkBridge::updateTransitions()
{
    if (!mSpace || !mPairs)
        return;
    QocSpaceEndChanges(mSpace);
    QocSpacePairIterator iter;
    QocSpacePairIteratorBegin(mSpace, &iter);
    int more = 1;
    while (more) {
        QocModelPairContainerReset(mPairs);
        more = QocSpaceGetPairs(mSpace, &iter, mPairs);
        handleTransitions();
    }
    QocSpaceBeginChanges(mSpace);
}

void BkBridge::handleTransitions()
{
    for (int i = mPairs->goodbyeFirst; i < mPairs->goodbyeEnd; ++i) {
        QocModelPair* pair = mPairs->array[i];
        if (QocModelPairGetWasIntersecting(pair)) {
            notifyEmpty(pair, BkUniverse::kEventDisjoint, true, true);
            QocModelPairSetWasIntersecting(pair, 0);
        }
        runGoodbye(pair);
    }
    QocGoodbyeEach(mPairs);
    for (int i = mPairs->helloFirst; i < mPairs->helloEndStayingFirst; ++i) {
        QocModelPair* pair = mPairs->array[i];
        const BkResponsePair& cell = getResponse(static_cast<unsigned int>(pair->model1->mResponseID),
                                                 static_cast<unsigned int>(pair->model2->mResponseID));
        if (cell.mResponseHello)
            (*cell.mResponseHello)(this, pair, mSpace, mWorld, &cell);
        else
            QocHello(pair);
    }
}

void BkBridge::handleCollisions(BkReal time)
{
    mSafeTime = time;
    const int first = mPairs->helloFirst;
    const int end = mPairs->stayingEnd;
    if (mBatchPartPairContact && end - first > 1)
        qsort(mPairs->array + first, static_cast<size_t>(end - first), sizeof(QocModelPair*), BkBridgeComparePair);
    if (!runThreadedBatch(first, end))
        mSafeTime = _handleCollision(first, end, mContactPool[0], _getUserTriangleList(0), nullptr);

    if (mInternalSubList.empty() || !mUpdateContactForInactiveEntityPairs)
        return;
    for (int i = mPairs->frozenFirst; i < mPairs->frozenEnd; ++i) {
        QocModelPair* pair = mPairs->array[i];
        if (!QocModelPairGetWasIntersecting(pair))
            continue;
        if (QocModelGetTemporaryDisabledStatus(pair->model1) == kNotTemporaryDisabled &&
            QocModelGetTemporaryDisabledStatus(pair->model2) == kNotTemporaryDisabled) {
            notifyEmpty(pair, BkUniverse::kEventInactive, true, false);
        } else {
            QocModelPairSetWasIntersecting(pair, 0);
            runGoodbye(pair);
            notifyEmpty(pair, BkUniverse::kEventDisjoint, false, false);
        }
    }
}

QocTriangleList* BkBridge::_getUserTriangleList(int cacheIndex)
{
    return BkTriListMemProvider::instance().getTriList(this, cacheIndex);
}

void BkBridge::_handleFinalPairResponse(QocIntersectThreadedData* threadedData, QocIntersectResult& result,
                                        BkUniverse::eIntersectEventType intersectEventType)
{
    // A unit's outcomes wait for the host thread.
    if (threadedData && threadedData->finalResults) {
        deferPairResponse(threadedData, result, intersectEventType);
        return;
    }
    handlePairResponse(result.pair, &result, intersectEventType);
}

void BkBridge::handlePairResponse(QocModelPair* pair, QocIntersectResult* result,
                                  BkUniverse::eIntersectEventType intersectEventType)
{
    const BkResponsePair& cell = getResponse(static_cast<unsigned int>(pair->model1->mResponseID),
                                             static_cast<unsigned int>(pair->model2->mResponseID));
    if (cell.mResponseActive)
        (*cell.mResponseActive)(this, pair, result, mSpace, mWorld, &cell);
    if (mInternalSubList.empty() || !mCallBackEnabled)
        return;
    BkSubscriberListResponse* list =
        getIntersectSubscriberList(pair->model1->mResponseID, pair->model2->mResponseID, intersectEventType);
    if (!list)
        return;
    mTimer.start();
    BkIntersectResult r(result);
    if (intersectEventType == BkUniverse::kEventDisjoint) {
        list->notifyDisjoint(intersectEventType, &r);
    } else {
        BkDynamicsContactInput input(static_cast<QodBaseConstraint*>(pair->responseData));
        list->notifyIntersect(intersectEventType, &r, &input);
    }
    mAccIntersectSubscriberTime += mTimer.stop();
}

bool BkBridge::testPair(QocModelPair* pair, QocIntersectResult& result, QoPool* pool, BkReal time,
                        QocIntersectResult* accumulation, QocIntersectThreadedData* unitData)
{
    result.contactMaxCount = static_cast<uint64_t>(contactsPerBuffer(pool));
    QocPathIntersect(pair, &result, time);
    if (!overflowed(result, pool))
        return false;
    // Too small: every buffer goes back, the pool doubles its buffers, new ones are taken.
    QoPoolPutStruct(pool, result.contacts);
    if (accumulation)
        QoPoolPutStruct(pool, accumulation->contacts);
    {
        // A unit grows its own pool; the response lock orders the message among the workers.
        LocalThreadLocker lock(unitData);
        growPool(pool, pool == mDetectPool ? "bridge detection pool"
                       : unitData          ? "bridge contact pool i"
                                           : "bridge contact pool 0");
    }
    result.contacts = static_cast<QocContact*>(QoPoolGetStruct(pool));
    if (accumulation) {
        accumulation->contacts = static_cast<QocContact*>(QoPoolGetStruct(pool));
        accumulation->contactMaxCount = static_cast<uint64_t>(contactsPerBuffer(pool));
        emptyResult(*accumulation);
    }
    return true;
}

namespace {

// What a pass does with a pair, in this order: a pair with a temporarily disabled model
// ends (once, if it touched); a pair of two models asleep in the space waits; a pair the
// filters, sensors or bodies leave out ends as disjoint; any other is tested.
enum PairClass { kPairDisabled, kPairAsleep, kPairNotNeeded, kPairToTest };

// The event of a tested pair from whether it touched before and touches now.
int eventOf(bool was, bool touches)
{
    if (touches)
        return was ? BkUniverse::kEventActive : BkUniverse::kEventFirst;
    return was ? BkUniverse::kEventDisjoint : kNoEvent;
}

// Adds result's contacts to acc, the batch of a body pair's touching pairs, as far as its
// room goes (simplified first when they do not fit); each contact is turned to acc's model
// order, and acc's normal becomes the contact-weighted mean of the two.
void mergeInto(QocIntersectResult& acc, const QocIntersectResult& result, const QocModelPair* pair)
{
    if (result.safeTime > 0 && result.safeTime < acc.safeTime)
        acc.safeTime = result.safeTime;
    if (static_cast<uint64_t>(acc.contactCount + result.contactCount) > acc.contactMaxCount)
        QocContactSimplifyResult(&acc);
    const bool sameOrder = pair->model1->mBody == acc.pair->model1->mBody;
    int room = static_cast<int>(acc.contactMaxCount) - acc.contactCount;
    const int c = result.contactCount < room ? result.contactCount : room;
    for (int k = 0; k < c; ++k) {
        QocContact& to = acc.contacts[acc.contactCount++];
        to = result.contacts[k];
        if (!sameOrder)
            QocContactInvert(&to);
    }
    const BkReal a = acc.contactCount;
    const BkReal sign = sameOrder ? 1 : -1;
    BkReal len2 = 0;
    for (int d = 0; d < 3; ++d) {
        acc.normal[d] = a * acc.normal[d] + sign * c * result.normal[d];
        len2 += acc.normal[d] * acc.normal[d];
    }
    if (len2 > 0) {
        const BkReal inv = 1 / sqrt(len2);
        for (int d = 0; d < 3; ++d)
            acc.normal[d] *= inv;
    }
    // The accumulated groups no longer describe the contacts.
    acc.groupCount = 0;
}

} // namespace

// The state of one pass of pair tests over a range of the container, on the host thread or
// in a worker's unit: the result buffer, the batch of the current body pair when batching
// (its pending event, its first position, the flags its touching pairs had before this
// pass), the disabled pairs whose end responses wait, and the smallest safe time.
struct BK_INTERNAL BkBridge::CollisionPass {
    BkBridge& bridge;
    QoPool* pool;
    QocIntersectThreadedData* threadedData;
    BkReal dt;
    bool ccd;
    bool batching;
    QocIntersectResult result;
    QocIntersectResult acc;
    int pending = kNoEvent;
    // Flags of the current group's touching pairs before this pass tested them (-1: not in
    // the accumulation), so that a restart after buffer growth raises no event twice.
    signed char* saved;
    int groupFirst;
    QocModelPair* disabled[kDisabledPairBatch];
    int disabledCount = 0;
    BkReal runningMin;

    CollisionPass(BkBridge& b, int startPair, QoPool* contactPool, QocTriangleList* triList,
                  QocIntersectThreadedData* unitData)
        : bridge(b), pool(contactPool), threadedData(unitData), dt(b.mTime), batching(b.mBatchPartPairContact),
          saved(b.mSavedFlags.empty() ? nullptr : &b.mSavedFlags[0]), groupFirst(startPair), runningMin(b.mTime)
    {
        // Per-thread caches read by triangle-list generators are chosen by this index: the
        // worker's own, or none outside threaded work.
        if (triList)
            triList->cacheIndex = unitData ? unitData->threadID : -1;
        const BkFrame* frame = BkFrame::currentInstance();
        ccd = frame && frame->getContinuousCollisionDetection();
        begin(result, static_cast<QocContact*>(QoPoolGetStruct(pool)), triList);
        memset(&acc, 0, sizeof(acc));
        if (batching) {
            begin(acc, static_cast<QocContact*>(QoPoolGetStruct(pool)), triList);
            acc.contactMaxCount = static_cast<uint64_t>(contactsPerBuffer(pool));
        }
    }

    void begin(QocIntersectResult& r, QocContact* contacts, QocTriangleList* triList)
    {
        memset(&r, 0, sizeof(r));
        r.contacts = contacts;
        r.contactPool = pool;
        r.userTriangleList = triList;
        r.threadedData = threadedData;
        r.bridge = &bridge;
    }

    PairClass classify(QocModelPair* pair) const
    {
        QocModel* m1 = pair->model1;
        QocModel* m2 = pair->model2;
        if (QocModelGetTemporaryDisabledStatus(m1) != kNotTemporaryDisabled ||
            QocModelGetTemporaryDisabledStatus(m2) != kNotTemporaryDisabled)
            return kPairDisabled;
        if (dt != 0 && QocSpaceModelIsFrozen(m1) && QocSpaceModelIsFrozen(m2))
            return kPairAsleep;
        if (!PairNeedsCollision(m1, m2, bridge.mUpdateContactForSensorSensorPairs,
                                bridge.mUpdateContactForSensorPartPairs, bridge.mAcceptNonDynamicPairCollision))
            return kPairNotNeeded;
        return kPairToTest;
    }

    // A disabled pair that touched waits for its end response with the others of its batch.
    void endDisabled(QocModelPair* pair)
    {
        if (!QocModelPairGetWasIntersecting(pair))
            return;
        QocModelPairSetWasIntersecting(pair, 0);
        disabled[disabledCount++] = pair;
        if (disabledCount == kDisabledPairBatch)
            flushDisabled();
    }

    void flushDisabled()
    {
        if (disabledCount == 0)
            return;
        LocalThreadLocker lock(threadedData);
        for (int k = 0; k < disabledCount; ++k)
            bridge.runGoodbye(disabled[k]);
        disabledCount = 0;
    }

    // A pair left out that touched ends with an empty disjoint outcome.
    void endNotNeeded(QocModelPair* pair)
    {
        if (!QocModelPairGetWasIntersecting(pair))
            return;
        QocModelPairSetWasIntersecting(pair, 0);
        QocIntersectResult none = result;
        none.pair = pair;
        emptyResult(none);
        bridge._handleFinalPairResponse(threadedData, none, BkUniverse::kEventDisjoint);
    }

    // Handles the pair at position i; false when its test grew the buffers and the pass must
    // go back (restartAt).
    bool visit(int i)
    {
        QocModelPair* pair = bridge.mPairs->array[i];
        if (saved)
            saved[i] = -1;
        switch (classify(pair)) {
        case kPairDisabled: endDisabled(pair); return true;
        case kPairAsleep: return true;
        case kPairNotNeeded: endNotNeeded(pair); return true;
        case kPairToTest: break;
        }
        const bool was = QocModelPairGetWasIntersecting(pair) != 0;
        if (bridge.testPair(pair, result, pool, dt, batching ? &acc : nullptr,
                            threadedData && threadedData->finalResults ? threadedData : nullptr))
            return false;
        if (result.touch && result.safeTime > 0 && result.safeTime < runningMin) {
            runningMin = result.safeTime;
            // With continuous detection the step ends at the safe time, before the pair touches.
            if (ccd)
                result.touch = 0;
        }
        const int event = eventOf(was, result.touch != 0);
        if (event == BkUniverse::kEventFirst || event == BkUniverse::kEventActive)
            QocModelPairSetWasIntersecting(pair, 1);
        else if (event == BkUniverse::kEventDisjoint)
            QocModelPairSetWasIntersecting(pair, 0);
        respond(i, pair, was, event);
        return true;
    }

    // Without batching every event goes on at once, and so does an end when batching; a
    // touching pair's contacts join the batch of its body pair.
    void respond(int i, const QocModelPair* pair, bool was, int event)
    {
        if (event == kNoEvent)
            return;
        if (!batching || event == BkUniverse::kEventDisjoint) {
            bridge._handleFinalPairResponse(threadedData, result, static_cast<BkUniverse::eIntersectEventType>(event));
            return;
        }
        if (saved)
            saved[i] = was ? 1 : 0;
        if (!acc.touch) {
            // The batch's first contacts: the result becomes the batch and takes its buffer.
            QocContact* freeBuffer = acc.contacts;
            acc = result;
            result.contacts = freeBuffer;
            acc.contactMaxCount = result.contactMaxCount;
        } else {
            mergeInto(acc, result, pair);
        }
        pending = event;
    }

    // Where the pass goes on after the buffers grew at position i: the same pair, or, when
    // batching, the first pair of its group, whose touching pairs get their flags back.
    int restartAt(int i)
    {
        if (!batching)
            return i;
        for (int j = groupFirst; j < i; ++j)
            if (saved && saved[j] >= 0)
                QocModelPairSetWasIntersecting(bridge.mPairs->array[j], saved[j]);
        pending = kNoEvent;
        return groupFirst;
    }

    // After position i: a batch whose body pair ends here goes on as one outcome; a batch
    // that keeps growing past its request's room is simplified on the way.
    void endOfPair(int i, int endPair)
    {
        if (!batching)
            return;
        if (pending == kNoEvent) {
            groupFirst = i + 1;
            return;
        }
        QocModelPair* pair = bridge.mPairs->array[i];
        if (i + 1 >= endPair || !sameBodies(bridge.mPairs->array[i + 1], pair)) {
            QocContactSimplifyResult(&acc);
            bridge._handleFinalPairResponse(threadedData, acc, static_cast<BkUniverse::eIntersectEventType>(pending));
            emptyResult(acc);
            pending = kNoEvent;
            groupFirst = i + 1;
        } else if (acc.pair && acc.pair->request && static_cast<uint64_t>(acc.contactCount) > acc.contactMaxCount / 2 &&
                   static_cast<uint64_t>(acc.contactCount) > acc.pair->request->contactMaxCount) {
            QocContactSimplifyResult(&acc);
        }
    }

    BkReal finish()
    {
        flushDisabled();
        QoPoolPutStruct(pool, result.contacts);
        if (batching)
            QoPoolPutStruct(pool, acc.contacts);
        return runningMin;
    }
};

BkReal BkBridge::_handleCollision(int startPair, int endPair, QoPool* contactPool, QocTriangleList* triList,
                                  QocIntersectThreadedData* threadedData)
{
    CollisionPass pass(*this, startPair, contactPool, triList, threadedData);
    int i = startPair;
    while (i < endPair) {
        if (!pass.visit(i)) {
            i = pass.restartAt(i);
            continue;
        }
        pass.endOfPair(i, endPair);
        ++i;
    }
    return pass.finish();
}

void BkBridge::postUpdate()
{
    for (size_t i = 0; i < mUserDynamicsContacts.size(); ++i)
        mUserDynamicsContacts[i]->enableContact(false);
}

namespace {

// What a detection's subscriber makes of the pair with other: leave it, end the walk, test
// it if the pair rules let it, or test it whatever they say. Without a subscriber: the rules.
enum DetectAction { kDetectSkip, kDetectStop, kDetectByRules, kDetectForced };

DetectAction detectActionOf(BkIntersect::IntersectSubscriber* sub, QocModel* other)
{
    if (!sub)
        return kDetectByRules;
    const BkIntersect::IntersectSubscriber::IntersectAction action =
        sub->collisionFilter(QocModelGetCollisionGeometry(other));
    if (action == BkIntersect::IntersectSubscriber::kNoIntersectionTest)
        return kDetectSkip;
    if (action == BkIntersect::IntersectSubscriber::kStop)
        return kDetectStop;
    return action == BkIntersect::IntersectSubscriber::kForceIntersectionTest ? kDetectForced : kDetectByRules;
}

// Tests the space's pair, or a copy of it (other, queried) with its request, into result;
// with contacts wanted the pool's buffers grow until they hold them all. Whether it touches.
bool detectTouch(QocIntersectResult& result, QoPool* pool, QocModelPair* spacePair, QocModel* other, QocModel* queried,
                 bool copy, BkReal time, bool withContacts)
{
    QocModelPair temporary;
    QocModelPair* tested = spacePair;
    if (copy) {
        QocModelPairReset(&temporary, other, queried);
        QocHelloWithRequest(&temporary, spacePair->request);
        tested = &temporary;
    }
    for (;;) {
        result.pair = tested;
        result.contactMaxCount = withContacts ? static_cast<uint64_t>(contactsPerBuffer(pool)) : 0;
        QocPathIntersect(tested, &result, time);
        if (!withContacts || !overflowed(result, pool))
            break;
        QoPoolPutStruct(pool, result.contacts);
        growPool(pool, "bridge detection pool");
        result.contacts = static_cast<QocContact*>(QoPoolGetStruct(pool));
    }
    const bool touch = result.touch != 0;
    if (tested == &temporary)
        QocGoodbye(&temporary);
    return touch;
}

} // namespace

BkBridge::CGTestEnum BkBridge::detectCollisions(BkCollisionGeometry* cg, BkReal time,
                                                BkIntersect::IntersectSubscriber* sub)
{
    if (!cg || !cg->getQocModel() || !mPairs ||
        QocModelGetTemporaryDisabledStatus(cg->getQocModel()) != kNotTemporaryDisabled)
        return kCGCollisionNone;
    BkCollisionGeometry* root = cg;
    while (root->getParent())
        root = root->getParent();
    QocModel* queried = root->getQocModel();

    QoPool* pool = mDetectPool;
    QocIntersectResult result;
    memset(&result, 0, sizeof(result));
    result.contacts = static_cast<QocContact*>(QoPoolGetStruct(pool));
    result.contactPool = pool;
    // During a threaded batch the query comes from a response run on a worker (the end of a
    // disabled pair), which holds the response lock: it takes a triangle list of its own, and
    // the shared record so that the pair tests take the collision layer's locks.
    result.userTriangleList = _getUserTriangleList(mThreadedBatch ? mTriListCount - 1 : 0);
    if (!mThreadedBatch && result.userTriangleList)
        result.userTriangleList->cacheIndex = -1; // list 0 may still name worker 0
    result.threadedData = mThreadedBatch ? mThreadedData : nullptr;
    result.bridge = this;
    BkIntersectResult view(&result);
    if (sub)
        sub->mResult = &view;
    // The step's workers may be testing the space's pair: a copy of it is tested instead.
    const bool copy = root != cg || mThreadedBatch;

    int status = 0;
    for (int i = mPairs->helloFirst; i < mPairs->stayingEnd; ++i) {
        QocModelPair* spacePair = mPairs->array[i];
        if (spacePair->model1 != queried && spacePair->model2 != queried)
            continue;
        QocModel* other = spacePair->model1 == queried ? spacePair->model2 : spacePair->model1;
        if (QocModelGetTemporaryDisabledStatus(other) != kNotTemporaryDisabled)
            continue;
        const DetectAction action = detectActionOf(sub, other);
        if (action == kDetectSkip)
            continue;
        if (action == kDetectStop) {
            if (status == 2)
                status = 1;
            break;
        }
        if (action == kDetectByRules && !PairNeedsCollision(spacePair->model1, spacePair->model2, true, true, true))
            continue;
        if (!detectTouch(result, pool, spacePair, other, queried, copy, time, sub != nullptr))
            continue;
        // A touch ends the walk unless the subscriber asks for more.
        if (!sub || !sub->notify(QocModelGetCollisionGeometry(other))) {
            status = 1;
            break;
        }
        status = 2;
    }
    if (sub)
        sub->mResult = nullptr;
    QoPoolPutStruct(pool, result.contacts);
    return static_cast<CGTestEnum>(status);
}

} // namespace Bk
