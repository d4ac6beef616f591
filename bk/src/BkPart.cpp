#include "Bk/BkPart.h"

#include "Bk/BkMessage.h"
#include "Bk/BkUniverse.h"
#include "QoMemoryAPI.h"
#include "QoPool.h"
#include "QodBody.h"

namespace Bk {

namespace {

// The bodies of every part of the process: made by the first part, freed with the last.
QoPool* gBodyPool = nullptr;
long long gPartCount = 0;

QoPool* bodyPool()
{
    if (!gBodyPool) {
        gBodyPool = static_cast<QoPool*>(QoMemoryAPI.createZeroed(sizeof(QoPool)));
        if (!gBodyPool)
            BkFatalError(0, "BkPart: out of memory\n");
        QoPoolInit(gBodyPool, 1000, static_cast<int>(sizeof(QodBody)), 16);
    }
    return gBodyPool;
}

} // namespace

BkPart::BkPart() : mInternalControl(kControlAnimated), mQodBodyID(nullptr), mUniverse(nullptr)
{
    mQodBodyID = QodBodyCreateInPool(bodyPool());
    if (!mQodBodyID)
        BkFatalError(0, "BkPart: out of memory\n");
    ++gPartCount;
    mQodBodyID->mPart = this;
}

BkPart::~BkPart()
{
    if (mUniverse)
        mUniverse->removePart(this);
    mQodBodyID->mPart = nullptr;
    QodBodyDisable(mQodBodyID);
    QodBodyDestroyInPool(mQodBodyID, gBodyPool);
    mQodBodyID = nullptr;
    if (--gPartCount == 0) {
        QoPoolTerm(gBodyPool);
        QoMemoryAPI.destroy(gBodyPool);
        gBodyPool = nullptr;
    }
}

QodBody* BkPart::getRootQodBody() const { return mQodBodyID->rootParent ? mQodBodyID->rootParent : mQodBodyID; }

void BkPart::setUniverse(BkUniverse* universe)
{
    if (universe == mUniverse)
        return;
    BkUniverse* old = mUniverse;
    mUniverse = universe;
    onCollisionRuleContainerUniverseChanged(old, universe);
    if (old)
        old->removeQodBody(mQodBodyID);
    if (universe)
        universe->insertQodBody(mQodBodyID);
}

} // namespace Bk
