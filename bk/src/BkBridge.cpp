/*
 * Sets up and configures the link between the space's model pairs and the responses, events and
 * contacts they lead to. Symmetric tables give two ids their responses and their contact request,
 * pools lend the contact buffers, and subscriptions switch on flags that decide which pairs a step
 * looks at. Settings that concern pairs already alive go through forEachLivePair, which refills
 * the shared container mPairs, so it must not be called while that container is being read. Buffer
 * sizes can be set only while no buffer of the first pool is in use.
 */
#include "Bk/BkBridge.h"

#include <limits.h>

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkTriListMemProvider.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkMessage.h"
#include "QoMemoryAPI.h"
#include "QoPool.h"
#include "QocContact.h"
#include "QocModelPair.h"
#include "QocSpace.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodContact.h"
#include "cx/CxSpace.h"

namespace Bk {

namespace {

typedef BkCollisionPairRequest Req;

// One row of kDefaults: two request ids with the contact and group limits of their pair. The
// constructor gives every row the same angle tolerance, a cosine of 0.5, which is 60 degrees.
struct DefaultRequest {
    unsigned int id1, id2;
    size_t contacts;
    int groups;
};

// The reserved pairs that differ from a new request's 4 contacts in 4 groups.
const DefaultRequest kDefaults[] = {
    {Req::kDefaultRequestConvex, Req::kDefaultRequestConvex, 4, 1},
    {Req::kDefaultRequestConvex, Req::kDefaultRequestWheel, 2, 1},
    {Req::kDefaultRequestConvex, Req::kDefaultRequestCable, 2, 1},
    {Req::kDefaultRequestNonConvex, Req::kDefaultRequestWheel, 2, 3},
    {Req::kDefaultRequestNonConvex, Req::kDefaultRequestCable, 2, 2},
    {Req::kDefaultRequestSensor, Req::kDefaultRequestWheel, 0, 3},
    {Req::kDefaultRequestSensor, Req::kDefaultRequestCable, 0, 2},
    {Req::kDefaultRequestWheel, Req::kDefaultRequestWheel, 2, 1},
    {Req::kDefaultRequestWheel, Req::kDefaultRequestCable, 2, 2},
    {Req::kDefaultRequestWheel, Req::kDefaultRequestComposite, 2, 3},
    {Req::kDefaultRequestCable, Req::kDefaultRequestCable, 1, 1},
    {Req::kDefaultRequestCable, Req::kDefaultRequestComposite, 2, 2},
};

// An int because the pool takes its sizes as ints. Contact counts are multiplied by it to get
// buffer bytes and divided by it to get back.
const int kContactSize = static_cast<int>(sizeof(QocContact));
static_assert(sizeof(QocContact) == 96, "a contact buffer holds 96-byte contacts");

// A table grown to hold both ids: every pair of the old ids keeps its cell, every pair with
// a new id gets fill. Nothing changes when both ids are already in the table.
QoPool* newPool(unsigned int contactCount, unsigned int bufferCount, const char* name)
{
    QoPool* pool = static_cast<QoPool*>(QoMemoryAPI.createZeroed(sizeof(QoPool)));
    if (!pool)
        BkFatalError(0, "BkBridge: out of memory\n");
    // The pool's element is a whole contact buffer, not a single contact: 64 contacts make
    // elements of 64 * 96 = 6144 bytes.
    QoPoolInitResizable(pool, static_cast<int>(bufferCount), static_cast<int>(contactCount) * kContactSize, 2, 1.0f, 0);
    QoPoolSetPoolName(pool, name);
    return pool;
}

// Accepts null, because the slots of worker pools stay null until a threaded step needs them.
void freePool(QoPool* pool)
{
    if (pool) {
        QoPoolTerm(pool);
        QoMemoryAPI.destroy(pool);
    }
}

// Makes sure that both ids have cells. The table is symmetric, so the larger id alone decides:
// with ids 0 to 9 held, the pair (2, 12) grows it to 12, and the new cells of 10, 11 and 12 take
// fill.
template <typename T> void growToHold(BkSymmetricTable<T>& table, unsigned int id1, unsigned int id2, const T& fill)
{
    const unsigned int top = id1 > id2 ? id1 : id2;
    // getMaxIndex is used as one past the largest id held, while setMaxIndex is given the largest
    // id itself.
    if (table.getMaxIndex() == 0 || top >= table.getMaxIndex())
        table.setMaxIndex(top, fill);
}

} // namespace

// Starts with the update flags off and no pair container. Until setCollisionPairsMaxCount has made
// one, steps and walks over the pairs return at once.
BkBridge::BkBridge(BkMaterialTable* inPropertyTable, CxSpace* inSpace, QodWorld* inWorld,
                   unsigned int inContactBufferSize)
    : mUpdateContactForInactiveEntityPairs(false), mUpdateContactForSensorSensorPairs(false),
      mUpdateContactForSensorPartPairs(false), mAcceptNonDynamicPairCollision(false),
      mNumInactiveEntityPairSubscribers(0), mNumSensorSensorPairSubscribers(0), mNumSensorPartPairSubscribers(0),
      mMaterialTable(inPropertyTable), mResponseTable(BkUniverse::kMaxResponseID + 1),
      mRequestTable(Req::kDefaultRequestCount), mCollisionPairsMaxCount(0), mPairs(nullptr), mSpace(inSpace),
      mWorld(inWorld), mSafeTime(0), mTime(0), mCallBackEnabled(true), mBatchPartPairContact(false),
      mMultiThreaded(false), mDetectPool(nullptr), mTimer(false), mAccIntersectSubscriberTime(0), mUpdating(false),
      mThreadedData(nullptr), mTriListCount(0), mThreadedBatch(false)
{
    // One pool per worker thread; the others are made when a threaded step first needs them.
    const int threads = BkFrame::instance()->getMaxThreadCount();
    // At least one slot exists whatever the thread count, since slot 0 serves the host thread.
    // With 4 threads, slot 0 is filled below and slots 1 to 3 stay null.
    mContactPool.resize(threads > 0 ? static_cast<size_t>(threads) : 1, nullptr);
    // Must come before setContactBufferSize, which reads and replaces the pool in slot 0.
    mContactPool[0] = newPool(inContactBufferSize, 2, "bridge contact pool 0");
    mDetectPool = newPool(inContactBufferSize, 2, "bridge detection pool");
    mTriListCount = static_cast<int>(mContactPool.size());
    // One triangle list is registered per pool slot. Between threaded batches the host uses list
    // 0; a detection made during such a batch uses the last one.
    BkTriListMemProvider::instance().registerClient(this, mTriListCount, 128);
    setContactBufferSize(inContactBufferSize, 2);

    for (const DefaultRequest& d : kDefaults) {
        BkCollisionPairRequest& r = mRequestTable.getEntry(d.id1, d.id2);
        r.setContactMaxCount(d.contacts);
        r.setGroupMaxCount(d.groups);
        r.setGroupAngleCosineTolerance(0.5);
    }
    // A sensor gets no contacts against anything.
    for (unsigned int k = 0; k < Req::kDefaultRequestCount; ++k)
        mRequestTable.getEntry(Req::kDefaultRequestSensor, k).setContactMaxCount(0);
}

// The user contacts are destroyed through their records first. The thread state and the pair
// container follow, then the pools, and the triangle lists registered by the constructor are given
// back.
BkBridge::~BkBridge()
{
    deleteAllUserDynamicsContacts();
    destroyThreadState();
    QocModelPairContainerDestroy(mPairs);
    mPairs = nullptr;
    for (size_t i = 0; i < mContactPool.size(); ++i)
        freePool(mContactPool[i]);
    freePool(mDetectPool);
    mDetectPool = nullptr;
    BkTriListMemProvider::instance().unregisterClient(this);
    mContactPool.clear();
    mUserDynamicsContacts.clear();
}

size_t BkBridge::getContactPropertiesMaxIndex() const
{
    return mMaterialTable ? mMaterialTable->getMaterialCount() - 1 : 0;
}

const BkContactMaterial* BkBridge::getContactMaterial(BkMaterial* iMat1, BkMaterial* iMat2) const
{
    return mMaterialTable ? mMaterialTable->getContactMaterial(iMat1, iMat2) : nullptr;
}

// When either id is new to the table, inVal fills all the new cells, not just the cell of this
// pair. Callers who want other responses for the remaining pairs must set them afterwards.
void BkBridge::setResponse(unsigned int id1, unsigned int id2, const BkResponsePair& inVal)
{
    growToHold(mResponseTable, id1, id2, inVal);
    mResponseTable.getEntry(id1, id2) = inVal;
}

// Only grows the table, and returns false when id1 already has cells. New cells get a default
// response pair, unlike the growth in setResponse.
bool BkBridge::setResponseMaxIndex(unsigned int id1)
{
    if (mResponseTable.getMaxIndex() != 0 && id1 < mResponseTable.getMaxIndex())
        return false;
    mResponseTable.setMaxIndex(id1, BkResponsePair());
    return true;
}

// Compares the active functions only; the two cells may still differ in their hello and goodbye
// responses.
bool BkBridge::haveSameResponseFunction(unsigned int id1, unsigned int id2) const
{
    return mResponseTable.getEntry(id1, id2).getResponseActive() ==
           mResponseTable.getEntry(id1, id1).getResponseActive();
}

// Makes a new id that responds to every existing id as the template does. With ids 0 to 9 held,
// the new id is 10.
unsigned int BkBridge::getNewResponseIDFromTemplateID(unsigned int templateID)
{
    const unsigned int n = static_cast<unsigned int>(mResponseTable.getMaxIndex());
    // A copy: growing the table moves its cells.
    const BkResponsePair diagonal = mResponseTable.getEntry(templateID, templateID);
    // Filling with the template's diagonal gives the new id the same response to itself as the
    // template has to itself.
    mResponseTable.setMaxIndex(n, diagonal);
    // Covers the old ids only. The new id's own diagonal cell already holds its value from the
    // growth.
    for (unsigned int k = 0; k < n; ++k)
        mResponseTable.getEntry(n, k) = BkResponsePair(mResponseTable.getEntry(templateID, k));
    return n;
}

void BkBridge::setPartPartResponseRequest(unsigned int id1, unsigned int id2, const BkCollisionPairRequest& inVal)
{
    growToHold(mRequestTable, id1, id2, inVal);
    mRequestTable.getEntry(id1, id2) = inVal;
}

// Grows the request table up to maxIndex and returns false if that id is already held. New ids
// behave like non-convex geometry except against the reserved kinds handled in the loop.
bool BkBridge::setPartPartResponseRequestMaxIndex(unsigned int maxIndex)
{
    const unsigned int n = static_cast<unsigned int>(mRequestTable.getMaxIndex());
    if (n != 0 && maxIndex < n)
        return false;
    // Taken by value, because growing the table moves the cells it is read from. A table too small
    // to hold the non-convex id supplies a new request's defaults instead.
    const BkCollisionPairRequest temp =
        n > Req::kDefaultRequestNonConvex
            ? mRequestTable.getEntry(Req::kDefaultRequestNonConvex, Req::kDefaultRequestNonConvex)
            : BkCollisionPairRequest();
    mRequestTable.setMaxIndex(maxIndex, temp);
    // Read again after the growth: a table that started very small may still have no row for
    // wheels, cables or sensors, and each is checked before use.
    const unsigned int kinds = static_cast<unsigned int>(mRequestTable.getMaxIndex());
    // Each new id k gets 2 contacts in 3 groups against a wheel, 2 in 2 against a cable, 4 in 4
    // against a convex and no contacts against a sensor.
    for (unsigned int k = n; k <= maxIndex; ++k) {
        if (Req::kDefaultRequestWheel < kinds) {
            BkCollisionPairRequest& w = mRequestTable.getEntry(Req::kDefaultRequestWheel, k);
            w.setContactMaxCount(2);
            w.setGroupMaxCount(3);
            w.setGroupAngleCosineTolerance(0.5);
        }
        if (Req::kDefaultRequestCable < kinds) {
            BkCollisionPairRequest& c = mRequestTable.getEntry(Req::kDefaultRequestCable, k);
            c.setContactMaxCount(2);
            c.setGroupMaxCount(2);
        }
        BkCollisionPairRequest& x = mRequestTable.getEntry(Req::kDefaultRequestConvex, k);
        x.setContactMaxCount(4);
        x.setGroupMaxCount(4);
        if (Req::kDefaultRequestSensor < kinds)
            mRequestTable.getEntry(Req::kDefaultRequestSensor, k).setContactMaxCount(0);
    }
    // Pairs keep a pointer obtained from a table entry, and the growth moved the entries, so every
    // live pair, frozen ones included, looks up its request again.
    forEachLivePair(true, [this](QocModelPair* p) {
        p->request = getPartPartResponseRequest(static_cast<unsigned int>(QocModelGetRequestID(p->model1)),
                                                static_cast<unsigned int>(QocModelGetRequestID(p->model2)))
                         .getQocRequest();
    });
    return true;
}

// Runs f on each starting and staying pair, and on frozen ones if asked. Returns how often the
// container was too small for the rest: batches that report 1, 1 and 0 give 2. Returns 0 without a
// space or container.
template <typename F> int BkBridge::forEachLivePair(bool withFrozen, F f)
{
    if (!mSpace || !mPairs)
        return 0;
    // Pairs are read with the space's changes ended. QocSpaceBeginChanges below opens them again,
    // so no path may leave the function in between.
    QocSpaceEndChanges(mSpace);
    QocSpacePairIterator iter;
    QocSpacePairIteratorBegin(mSpace, &iter);
    int overflows = 0;
    int more = 1;
    while (more) {
        QocModelPairContainerReset(mPairs);
        more = QocSpaceGetPairsIncludingFrozen(mSpace, &iter, mPairs);
        overflows += more;
        // Opening the next phase retires the pending starts and ends: they run here, batch
        // by batch, as in a step, so that no pair is left without its start or its end.
        handleTransitions();
        for (int i = mPairs->helloFirst; i < mPairs->stayingEnd; ++i)
            f(mPairs->array[i]);
        if (withFrozen)
            for (int i = mPairs->frozenFirst; i < mPairs->frozenEnd; ++i)
                f(mPairs->array[i]);
    }
    // Leaves the container empty, so that a detection before the next step does not walk the last
    // batch of this one.
    QocModelPairContainerReset(mPairs);
    QocSpaceBeginChanges(mSpace);
    return overflows;
}

// Gives the pairs of cg the request that its present request id selects. A geometry without a
// part, a universe or a model is left alone.
void BkBridge::updatePairsForNewCollisionGeometryRequest(BkCollisionGeometry* cg)
{
    if (!cg || !cg->getPart() || !cg->getPart()->getUniverse() || !cg->getQocModel())
        return;
    QocModel* model = cg->getQocModel();
    // Frozen pairs are visited only when this model is itself frozen.
    const bool frozen = QocSpaceModelIsFrozen(model) != 0;
    // Starting pairs take their request when they start; only staying (and frozen) ones change.
    forEachLivePair(frozen, [this, model](QocModelPair* p) {
        if (p->model1 != model && p->model2 != model)
            return;
        QocModel* other = p->model1 == model ? p->model2 : p->model1;
        BkCollisionGeometry* ocg = QocModelGetCollisionGeometry(other);
        if (!ocg || !ocg->getPart() || !ocg->getPart()->getUniverse())
            return;
        p->request = getPartPartResponseRequest(static_cast<unsigned int>(QocModelGetRequestID(p->model1)),
                                                static_cast<unsigned int>(QocModelGetRequestID(p->model2)))
                         .getQocRequest();
    });
}

// Switching on ends the responses of live pairs that hold response data, since from then on one
// outcome stands for all touching pairs of the same two bodies. Switching off leaves the pairs as
// they are.
void BkBridge::setBatchPartPairContact(bool on)
{
    mBatchPartPairContact = on;
    if (!on)
        return;
    const int overflows = forEachLivePair(true, [this](QocModelPair* p) {
        if (p->responseData)
            runGoodbye(p);
    });
    if (overflows != 0)
        setCollisionPairsMaxCount(static_cast<unsigned int>(overflows) * mCollisionPairsMaxCount);
}

// Grows the container and never shrinks it. The old one is destroyed with its list of pairs, so
// this must not run inside a walk; updateContacts calls it only after its loop.
void BkBridge::setCollisionPairsMaxCount(unsigned int inMaxCount)
{
    if (inMaxCount <= mCollisionPairsMaxCount)
        return;
    QocModelPairContainerDestroy(mPairs);
    mPairs = QocModelPairContainerCreate(static_cast<int>(inMaxCount));
    // If no container could be made, the count falls to 0, so that any later request above 0 tries
    // again.
    mCollisionPairsMaxCount = mPairs ? inMaxCount : 0;
    // One flag per container position. A batching pass stores there whether a pair touched before,
    // and -1 means that the pair is not in the batch.
    mSavedFlags.resize(mCollisionPairsMaxCount, -1);
}

void BkBridge::setContactBufferSize(unsigned int contactCount, unsigned int bufferCount)
{
    if (contactCount == 0) {
        // A buffer of no contacts could never grow: every touching pair would be retested forever.
        BkWarning(1, "BkBridge::setContactBufferSize: a contact buffer needs room for at least one contact; "
                     "buffers unchanged.\n");
        return;
    }
    // A buffer's bytes and the buffer count are ints in the pool, and its first block must exist.
    if (contactCount > static_cast<unsigned int>(INT_MAX / kContactSize) || bufferCount > INT_MAX) {
        // With 96-byte contacts the limit is 2147483647 / 96, rounded down to 22369621 contacts
        // per buffer.
        BkWarning(1,
                  "BkBridge::setContactBufferSize: %u contacts per buffer and %u buffers are too many; "
                  "buffers unchanged.\n",
                  contactCount, bufferCount);
        return;
    }
    QoPool* pool0 = mContactPool[0];
    BkAssertImplementation("bk/src/BkBridge", 629, QoPoolGetUsed(pool0) == 0,
                           "BkBridge::setContactBufferSize: some element are still in used\n");
    // Ending the pool now would free buffers that a running pass still writes to.
    if (QoPoolGetUsed(pool0) != 0)
        return;
    // The new pool is built aside first, so that a failure leaves the old one working.
    QoPool fresh = {};
    QoPoolSetPoolName(&fresh, "bridge contact pool 0");
    QoPoolInitResizable(&fresh, static_cast<int>(bufferCount), static_cast<int>(contactCount) * kContactSize, 2, 1.0f,
                        0);
    // A missing first block means that the allocation failed, except when no buffers were asked
    // for.
    if (!fresh.currBlock && bufferCount > 0) {
        BkWarning(1, "BkBridge::setContactBufferSize: no memory for %u buffers of %u contacts; buffers unchanged.\n",
                  bufferCount, contactCount);
        QoPoolTerm(&fresh);
        return;
    }
    // The copy below hands the new blocks to pool0, so fresh must not be ended as well. The pool
    // struct keeps its address, and the pointer in mContactPool stays valid.
    QoPoolTerm(pool0);
    *pool0 = fresh;
    // A detection in progress holds a buffer of this pool; the pool then keeps its old size.
    if (QoPoolGetUsed(mDetectPool) == 0) {
        QoPoolTerm(mDetectPool);
        QoPoolInitResizable(mDetectPool, static_cast<int>(bufferCount), static_cast<int>(contactCount) * kContactSize,
                            2, 1.0f, 0);
        QoPoolSetPoolName(mDetectPool, "bridge detection pool");
    }
}

// Contacts per buffer in the host's pool. A step whose buffers overflow doubles them, so the
// result can be larger than the size last set.
unsigned int BkBridge::getContactBufferSize() const
{
    return static_cast<unsigned int>(mContactPool[0]->structSize / kContactSize);
}

unsigned int BkBridge::getContactBufferCount() const
{
    // The pool's first block, the oldest, is the last of its block list.
    const QoPool* pool0 = mContactPool[0];
    const QoPoolBlock* block = pool0->currBlock;
    // New blocks go to the front of the list, so walking to its end skips the blocks that were
    // added as the pool grew.
    while (block && block->next)
        block = block->next;
    if (!block || pool0->elementSize == 0)
        return 0;
    return static_cast<unsigned int>((block->end - block->start) / pool0->elementSize);
}

namespace {

// The counter and flag that a subscription to the key touches, or none.
struct SubscriberCount {
    int* count;
    bool* flag;
};

} // namespace

// Besides storing the subscriber, counts it under the kinds of pair it needs. One subscription can
// count twice: the inactive event for two sensors raises both the inactive and the sensor-sensor
// counter.
void BkBridge::addIntersectSubscriber(BkUniverse::ResponseType responseID1, BkUniverse::ResponseType responseID2,
                                      BkUniverse::eIntersectEventType eventID, BkUniverse::IntersectSubscriber* inSub,
                                      unsigned int priority)
{
    BkSubscriberListResponseHandler::addIntersectSubscriber(responseID1, responseID2, eventID, inSub, priority);
    const bool s1 = responseID1 == BkUniverse::kResponseSensor;
    const bool s2 = responseID2 == BkUniverse::kResponseSensor;
    // With this flag set, updateContacts also fetches frozen pairs, which it otherwise leaves out.
    if (eventID == BkUniverse::kEventInactive) {
        mUpdateContactForInactiveEntityPairs = true;
        ++mNumInactiveEntityPairSubscribers;
    }
    // PairNeedsCollision leaves out pairs with a sensor unless the matching flag is set, so
    // without a subscriber they cost no test in a step.
    if (s1 && s2) {
        mUpdateContactForSensorSensorPairs = true;
        ++mNumSensorSensorPairSubscribers;
    } else if (s1 || s2) {
        mUpdateContactForSensorPartPairs = true;
        ++mNumSensorPartPairSubscribers;
    }
}

bool BkBridge::removeIntersectSubscriber(BkUniverse::ResponseType responseID1, BkUniverse::ResponseType responseID2,
                                         BkUniverse::eIntersectEventType eventID,
                                         const BkUniverse::IntersectSubscriber* inSub)
{
    // The counters may change only when a subscriber was really removed; otherwise a failed call
    // could switch off updates that others still need.
    if (!BkSubscriberListResponseHandler::removeIntersectSubscriber(responseID1, responseID2, eventID, inSub))
        return false;
    const bool s1 = responseID1 == BkUniverse::kResponseSensor;
    const bool s2 = responseID2 == BkUniverse::kResponseSensor;
    // Takes one subscriber off a counter. The last one also clears the flag, and the counter does
    // not go below 0.
    const auto drop = [](int& count, bool& flag) {
        if (--count <= 0) {
            count = 0;
            flag = false;
        }
    };
    if (eventID == BkUniverse::kEventInactive)
        drop(mNumInactiveEntityPairSubscribers, mUpdateContactForInactiveEntityPairs);
    if (s1 && s2)
        drop(mNumSensorSensorPairSubscribers, mUpdateContactForSensorSensorPairs);
    else if (s1 || s2)
        drop(mNumSensorPartPairSubscribers, mUpdateContactForSensorPartPairs);
    return true;
}

void BkBridge::removeAllIntersectSubscriber()
{
    BkSubscriberListResponseHandler::removeAllIntersectSubscriber();
    mUpdateContactForInactiveEntityPairs = mUpdateContactForSensorSensorPairs = mUpdateContactForSensorPartPairs =
        false;
    mNumInactiveEntityPairSubscribers = mNumSensorSensorPairSubscribers = mNumSensorPartPairSubscribers = 0;
}

// Makes a contact that the bridge keeps until it is deleted by one of the two delete methods or
// the destructor. A null part leaves that side without a body. postUpdate disables every such
// contact after a step. Returns null without a position or normal, or when no record can be made.
BkDynamicsContact* BkBridge::createUserDynamicsContact(BkPart* p0, BkPart* p1, BkContactMaterial* cp, BkReal* position,
                                                       BkReal* normal, BkReal penetration)
{
    if (!position || !normal) {
        BkWarning(1, "BkBridge::createUserDynamicsContact: a user contact needs a position and a normal.\n");
        return nullptr;
    }
    QodContactID c = QodContactCreate(mWorld);
    if (c == QodContactInvalidID)
        return nullptr;
    QodContactSetBodies(c, p0 ? p0->getQodBody() : nullptr, p1 ? p1->getQodBody() : nullptr);
    QodConstraintEnableBodiesIfMoving(c);
    QodConstraintEnable(c);
    QodContactSetNormal(c, normal[0], normal[1], normal[2]);
    QodContactSetPosition(c, position[0], position[1], position[2]);
    QodContactSetPenetration(c, penetration);
    QodContactSetSurface(c, 0);
    QodContactSetWeakContact(c, 0);
    QodContactSetGroupIndex(c, 0);
    // Without a material, the contact keeps the parameters its record was created with.
    if (cp)
        QodContactSetParams(c, cp);
    BkDynamicsContact* contact = BkDynamicsContact::fromRecord(c);
    mUserDynamicsContacts.push_back(contact);
    return contact;
}

namespace {

// Destroying the record comes last, because the calls that wake the bodies and disable the
// constraint still use it. The caller takes the contact off the list.
void removeUserContact(BkDynamicsContact* contact)
{
    QodBaseConstraint* c = contact->getRecord();
    QodConstraintEnableBodiesIfMoving(c);
    QodConstraintDisable(c);
    QodContactDestroy(c);
}

} // namespace

// A contact that is not in the list is ignored: it is compared by address and never read.
void BkBridge::deleteUserDynamicsContact(BkDynamicsContact* userContact)
{
    for (size_t i = 0; i < mUserDynamicsContacts.size(); ++i) {
        if (mUserDynamicsContacts[i] != userContact)
            continue;
        // Closes the gap by shifting, so the remaining contacts keep their order.
        for (size_t j = i + 1; j < mUserDynamicsContacts.size(); ++j)
            mUserDynamicsContacts[j - 1] = mUserDynamicsContacts[j];
        mUserDynamicsContacts.pop_back();
        removeUserContact(userContact);
        return;
    }
}

// The list is cleared only after the loop, which reads each contact from it.
void BkBridge::deleteAllUserDynamicsContacts()
{
    for (size_t i = 0; i < mUserDynamicsContacts.size(); ++i)
        removeUserContact(mUserDynamicsContacts[i]);
    mUserDynamicsContacts.clear();
}

void BkBridge::setBroadPhaseMultithreaded(bool on)
{
    if (mSpace)
        mSpace->mMultithreaded = on;
}

bool BkBridge::getBroadPhaseMultithreaded() const { return mSpace && mSpace->mMultithreaded; }

// The total grows by the time spent in each subscriber notification during steps and transitions,
// and keeps adding up until this call.
void BkBridge::resetAccumulatedIntersectSubscriberTime()
{
    mAccIntersectSubscriberTime = 0;
    mTimer.reset();
}

} // namespace Bk
