#include "Bk/BkBridge.h"

#include "Bk/BkFrame.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkMessage.h"
#include "QoMemoryAPI.h"
#include "QoPool.h"
#include "QocContact.h"
#include "QocModelPair.h"
#include "cx/CxSpace.h"

namespace Bk {

namespace {

typedef BkCollisionPairRequest Req;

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

const int kContactSize = static_cast<int>(sizeof(QocContact));
static_assert(sizeof(QocContact) == 96, "a contact buffer holds 96-byte contacts");

// A table grown to hold both ids: every pair of the old ids keeps its cell, every pair with
// a new id gets fill. Nothing changes when both ids are already in the table.
template <typename T> void growToHold(BkSymmetricTable<T>& table, unsigned int id1, unsigned int id2, const T& fill)
{
    const unsigned int top = id1 > id2 ? id1 : id2;
    if (table.getMaxIndex() == 0 || top >= table.getMaxIndex())
        table.setMaxIndex(top, fill);
}

} // namespace

BkBridge::BkBridge(BkMaterialTable* inPropertyTable, CxSpace* inSpace, QodWorld* inWorld,
                   unsigned int inContactBufferSize)
    : mUpdateContactForInactiveEntityPairs(false), mUpdateContactForSensorSensorPairs(false),
      mUpdateContactForSensorPartPairs(false), mAcceptNonDynamicPairCollision(false),
      mNumInactiveEntityPairSubscribers(0), mNumSensorSensorPairSubscribers(0), mNumSensorPartPairSubscribers(0),
      mMaterialTable(inPropertyTable), mResponseTable(BkUniverse::kMaxResponseID + 1),
      mRequestTable(Req::kDefaultRequestCount), mCollisionPairsMaxCount(0), mPairs(nullptr), mSpace(inSpace),
      mWorld(inWorld), mSafeTime(0), mCallBackEnabled(true), mBatchPartPairContact(false), mMultiThreaded(false),
      mTimer(false), mAccIntersectSubscriberTime(0)
{
    // One pool per worker thread; the others are made when a threaded step first needs them.
    const int threads = BkFrame::instance()->getMaxThreadCount();
    mContactPool.resize(threads > 0 ? static_cast<size_t>(threads) : 1, nullptr);
    QoPool* pool0 = static_cast<QoPool*>(QoMemoryAPI.createZeroed(sizeof(QoPool)));
    if (!pool0)
        BkFatalError(0, "BkBridge: out of memory\n");
    QoPoolInitResizable(pool0, 2, static_cast<int>(inContactBufferSize) * kContactSize, 2, 1.0f, 0);
    QoPoolSetPoolName(pool0, "bridge contact pool 0");
    mContactPool[0] = pool0;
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

BkBridge::~BkBridge()
{
    deleteAllUserDynamicsContacts();
    QocModelPairContainerDestroy(mPairs);
    mPairs = nullptr;
    for (size_t i = 0; i < mContactPool.size(); ++i) {
        if (mContactPool[i]) {
            QoPoolTerm(mContactPool[i]);
            QoMemoryAPI.destroy(mContactPool[i]);
        }
    }
    mContactPool.clear();
}

const BkContactMaterial* BkBridge::getContactMaterial(BkMaterial* iMat1, BkMaterial* iMat2) const
{
    return mMaterialTable ? mMaterialTable->getContactMaterial(iMat1, iMat2) : nullptr;
}

void BkBridge::setResponse(unsigned int id1, unsigned int id2, const BkResponsePair& inVal)
{
    growToHold(mResponseTable, id1, id2, inVal);
    mResponseTable.getEntry(id1, id2) = inVal;
}

bool BkBridge::setResponseMaxIndex(unsigned int id1)
{
    if (mResponseTable.getMaxIndex() != 0 && id1 < mResponseTable.getMaxIndex())
        return false;
    mResponseTable.setMaxIndex(id1, BkResponsePair());
    return true;
}

bool BkBridge::haveSameResponseFunction(unsigned int id1, unsigned int id2) const
{
    return mResponseTable.getEntry(id1, id2).getResponseActive() ==
           mResponseTable.getEntry(id1, id1).getResponseActive();
}

unsigned int BkBridge::getNewResponseIDFromTemplateID(unsigned int templateID)
{
    const unsigned int n = static_cast<unsigned int>(mResponseTable.getMaxIndex());
    // A copy: growing the table moves its cells.
    const BkResponsePair diagonal = mResponseTable.getEntry(templateID, templateID);
    mResponseTable.setMaxIndex(n, diagonal);
    for (unsigned int k = 0; k < n; ++k)
        mResponseTable.getEntry(n, k) = BkResponsePair(mResponseTable.getEntry(templateID, k));
    return n;
}

void BkBridge::setPartPartResponseRequest(unsigned int id1, unsigned int id2, const BkCollisionPairRequest& inVal)
{
    growToHold(mRequestTable, id1, id2, inVal);
    mRequestTable.getEntry(id1, id2) = inVal;
}

bool BkBridge::setPartPartResponseRequestMaxIndex(unsigned int maxIndex)
{
    const unsigned int n = static_cast<unsigned int>(mRequestTable.getMaxIndex());
    if (n != 0 && maxIndex < n)
        return false;
    const BkCollisionPairRequest temp =
        n > Req::kDefaultRequestNonConvex
            ? mRequestTable.getEntry(Req::kDefaultRequestNonConvex, Req::kDefaultRequestNonConvex)
            : BkCollisionPairRequest();
    mRequestTable.setMaxIndex(maxIndex, temp);
    const unsigned int kinds = static_cast<unsigned int>(mRequestTable.getMaxIndex());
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
    // The space's staying pairs take their new requests with the bridge's pair walks.
    return true;
}

void BkBridge::setCollisionPairsMaxCount(unsigned int inMaxCount)
{
    if (inMaxCount <= mCollisionPairsMaxCount)
        return;
    QocModelPairContainerDestroy(mPairs);
    mPairs = QocModelPairContainerCreate(static_cast<int>(inMaxCount));
    mCollisionPairsMaxCount = mPairs ? inMaxCount : 0;
}

void BkBridge::setContactBufferSize(unsigned int contactCount, unsigned int bufferCount)
{
    QoPool* pool0 = mContactPool[0];
    BkAssert(QoPoolGetUsed(pool0) == 0, "BkBridge::setContactBufferSize: some element are still in used\n");
    if (QoPoolGetUsed(pool0) != 0)
        return;
    QoPoolTerm(pool0);
    QoPoolInitResizable(pool0, static_cast<int>(bufferCount), static_cast<int>(contactCount) * kContactSize, 2, 1.0f,
                        0);
    QoPoolSetPoolName(pool0, "bridge contact pool 0");
}

unsigned int BkBridge::getContactBufferSize() const
{
    return static_cast<unsigned int>(mContactPool[0]->structSize / kContactSize);
}

unsigned int BkBridge::getContactBufferCount() const
{
    // The pool's first block, the oldest, is the last of its block list.
    const QoPool* pool0 = mContactPool[0];
    const QoPoolBlock* block = pool0->currBlock;
    while (block && block->next)
        block = block->next;
    if (!block || pool0->elementSize == 0)
        return 0;
    return static_cast<unsigned int>((block->end - block->start) / pool0->elementSize);
}

void BkBridge::setBroadPhaseMultithreaded(bool on)
{
    if (mSpace)
        mSpace->mMultithreaded = on;
}

bool BkBridge::getBroadPhaseMultithreaded() const { return mSpace && mSpace->mMultithreaded; }

void BkBridge::resetAccumulatedIntersectSubscriberTime()
{
    mAccIntersectSubscriberTime = 0;
    mTimer.reset();
}

} // namespace Bk
