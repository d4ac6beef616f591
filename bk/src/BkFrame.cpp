#include "Bk/BkFrame.h"

#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkMemory.h"
#include "Bk/BkMessage.h"
#include "Bk/BkThread.h"
#include "Bk/BkThreadPool.h"

#include <algorithm>
#include <new>
#include <stdlib.h>

namespace Bk {

BkFrame* BkFrame::s_BkFrame = nullptr;

BkFrame* BkFrame::instance()
{
    if (!s_BkFrame) {
        s_BkFrame = new BkFrame();
        if (!s_BkFrame) {
            BkFatalError(0, "BkFrame::instance: out of memory\n");
            abort();
        }
    }
    return s_BkFrame;
}

void BkFrame::release()
{
    delete s_BkFrame;
}

BkFrame::BkFrame()
    : mStepperOption(BkFrameStepperOption::sBkFrameStepperOption),
      mMaxThreadCount(BkThreadGetCPUCount()), mThreadPool(nullptr), mEnableMemoryTracking(false),
      mStepAborted(false)
{
    setName("Frame");
    // Objects made after the frame count from 0 again; the frame itself is not
    // listed, as s_BkFrame is set only once it is built.
    resetBkBaseCounter();
    mStepperOption.resetStepperMode();
}

BkFrame::~BkFrame()
{
    if (s_BkFrame == this) {
        s_BkFrame = nullptr;
    }
    if (mThreadPool) {
        mThreadPool->~BkThreadPool();
        BkMemory::destroy(mThreadPool);
        mThreadPool = nullptr;
    }
}

const IDVector& BkFrame::getIDVector()
{
    static const IDVector ids = makeIDVector(kBkFrame_ID, &BkBase::getIDVector());
    return ids;
}

bool BkFrame::isOfExactClassType(int inType) const { return inType == kBkFrame_ID; }

bool BkFrame::isOfClassType(int inType) const { return containsClassID(getIDVector(), inType); }

void BkFrame::addBkBaseInstance(BkBase* object)
{
    if (mEnableMemoryTracking && !isBkBaseValid(object)) {
        mBkBaseList.push_back(object);
    }
}

bool BkFrame::removeBkBaseInstance(BkBase* object)
{
    if (!mEnableMemoryTracking) {
        return false;
    }
    return mBkBaseList.eraseOnce(object);
}

bool BkFrame::isBkBaseValid(const BkBase* object) const
{
    return std::find(mBkBaseList.begin(), mBkBaseList.end(), object) != mBkBaseList.end();
}

BkThreadPool* BkFrame::getThreadPool() const
{
    if (!mThreadPool) {
        void* block = BkMemory::create(sizeof(BkThreadPool));
        if (!block) {
            // Callers keep the pool for later steps and never test it for null.
            BkFatalError(0, "BkFrame::getThreadPool: out of memory\n");
            abort();
        }
        // A negative count would wrap to billions of threads; it makes none.
        const unsigned int threads = mMaxThreadCount > 0 ? static_cast<unsigned int>(mMaxThreadCount) : 0u;
        mThreadPool = new (block) BkThreadPool(threads);
    }
    return mThreadPool;
}

} // namespace Bk
