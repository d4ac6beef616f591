#include "Bk/BkCollisionPairRequest.h"

#include "Bk/BkMemory.h"
#include "Bk/BkMessage.h"

namespace Bk {

namespace {

// The record of a request whose own allocation failed, after the fatal report (should the
// handler return): the accessors never read a null record, and the destructor never frees it.
QocRequest sFallbackRecord;

QocRequest* createRecord()
{
    QocRequest* record = static_cast<QocRequest*>(BkMemory::createZeroed(sizeof(QocRequest)));
    if (!record) {
        BkFatalError(0, "BkCollisionPairRequest : out of memory\n");
        QocRequestInit(&sFallbackRecord);
        return &sFallbackRecord;
    }
    return record;
}

} // namespace

BkCollisionPairRequest::BkCollisionPairRequest() : mQocRequest(createRecord()) { QocRequestInit(mQocRequest); }

BkCollisionPairRequest::BkCollisionPairRequest(const BkCollisionPairRequest& other) : mQocRequest(createRecord())
{
    QocRequestCopy(other.mQocRequest, mQocRequest);
}

BkCollisionPairRequest::BkCollisionPairRequest(int inMaxContactCount, bool inFaceNormal) : BkCollisionPairRequest()
{
    if (inMaxContactCount < 0) {
        BkWarning(0, "BkCollisionPairRequest: negative contact count %d ignored\n", inMaxContactCount);
    } else {
        setContactMaxCount(static_cast<size_t>(inMaxContactCount));
    }
    setFaceNormalsFirst(inFaceNormal);
}

BkCollisionPairRequest& BkCollisionPairRequest::operator=(const BkCollisionPairRequest& other)
{
    if (this != &other) {
        QocRequestCopy(other.mQocRequest, mQocRequest);
    }
    return *this;
}

BkCollisionPairRequest::~BkCollisionPairRequest()
{
    if (mQocRequest != &sFallbackRecord) {
        BkMemory::destroy(mQocRequest);
    }
}

void BkCollisionPairRequest::setMaxPenetrationFactor(QoReal factor)
{
    // Written so that a NaN fails the test too.
    if (factor > 0 && factor < 1) {
        mQocRequest->maxPenetrationFactor = factor;
    }
}

void BkCollisionPairRequest::setGroupMaxCount(int maxCount)
{
    if (maxCount > kGroupMaxCountLimit) {
        BkWarning(0, "BkCollisionPairRequest::setGroupMaxCount: @a maxCount exeeds max count (%d)\n",
                  kGroupMaxCountLimit);
        maxCount = kGroupMaxCountLimit;
    }
    mQocRequest->groupMaxCount = maxCount;
}

} // namespace Bk
