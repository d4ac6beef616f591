#ifndef BK_FRAME_H
#define BK_FRAME_H

/// The process-wide frame. It owns the worker thread pool, refers to the
/// process-wide stepper options, carries the flag that a step check aborted the
/// current step, and, while memory tracking is on, keeps a list of every live
/// object derived from BkBase. Lower layers reach it through currentInstance(),
/// which never creates it; instance() does. No lock guards it: use it on the
/// host's thread.

#include "Bk/BkArray.h"
#include "Bk/BkBase.h"
#include "Bk/BkClassID.h"

namespace Bk {

class BkFrameStepperOption;
class BkThreadPool;

class BkFrame : public BkBase {
public:
    typedef BkArray<BkBase*> BaseList;

    /// The frame, made on the first call (and the first call after release()).
    static BkFrame* instance();
    /// The frame, or null when none exists; never creates one.
    static BkFrame* currentInstance() { return s_BkFrame; }
    /// Deletes the frame, if there is one.
    static void release();

    bool isOfClassType(int inType) const override;
    bool isOfExactClassType(int inType) const override;
    /// Deletes the thread pool (its queued work aborted, its workers awaited).
    ~BkFrame() override;
    const char* getClassName() const override { return "BkFrame"; }
    static int getStaticClassType() { return kBkFrame_ID; }
    static const IDVector& getIDVector();

    /// While off, new objects are not entered in the list of live objects.
    void setEnableMemoryTracking(bool on) { mEnableMemoryTracking = on; }
    bool getEnableMemoryTracking() const { return mEnableMemoryTracking; }
    /// With tracking on, lists the object unless it is listed already.
    void addBkBaseInstance(BkBase* object);
    /// With tracking on, removes the object's entry and returns whether it was listed;
    /// with tracking off, changes nothing and returns false.
    bool removeBkBaseInstance(BkBase* object);
    /// Whether the object is listed, whatever the tracking flag says now.
    bool isBkBaseValid(const BkBase* object) const;

    /// The number of worker threads of the pool still to be made.
    int getMaxThreadCount() const { return mMaxThreadCount; }
    void setMaxThreadCount(int count) { mMaxThreadCount = count; }
    /// The worker pool, made on the first call with getMaxThreadCount() threads
    /// and owned by the frame; never null.
    BkThreadPool* getThreadPool() const;

    /// The process-wide stepper options.
    BkFrameStepperOption& getStepperOption() { return mStepperOption; }

    /// Set when a step check rejects the current step; the dynamics world then
    /// solves no further partitions and only clears forces.
    void setStepAborted() { mStepAborted = true; }
    bool getStepAborted() const { return mStepAborted; }

private:
    /// Named "Frame"; restarts the creation indexes from 0 and resets the stepper mode.
    BkFrame();

    static BkFrame* s_BkFrame;

    BaseList mBkBaseList;
    BkFrameStepperOption& mStepperOption;
    int mMaxThreadCount;
    mutable BkThreadPool* mThreadPool;
    bool mEnableMemoryTracking;
    bool mStepAborted;
};

} // namespace Bk

#endif
