#ifndef BK_BRIDGE_THREADS_H
#define BK_BRIDGE_THREADS_H

// The bridge's threaded pair tests: one work unit per worker thread, each testing a slice
// of the batch's pairs with its own contact pool and triangle list, and deferring the
// outcomes so that the host thread hands them on afterwards in pair order, unit by unit:
// the order of a serial run, whatever the thread count.

#include "Bk/BkBridge.h"
#include "Bk/BkThreadPool.h"
#include "QocContact.h"

namespace Bk {

/// One worker's slice [start, end) of the batch and its deferred outcomes.
class HandleCollisionWorkUnit : public BkThreadPool::WorkUnit {
public:
    /// A unit of the bridge with a copy of its shared record and outcome arrays of
    /// maxFinalResults entries (at least one).
    HandleCollisionWorkUnit(BkBridge* bridge, const QocIntersectThreadedData& shared, int maxFinalResults);
    ~HandleCollisionWorkUnit() override;
    HandleCollisionWorkUnit(const HandleCollisionWorkUnit&) = delete;
    HandleCollisionWorkUnit& operator=(const HandleCollisionWorkUnit&) = delete;

    /// Tests the slice; mSafeTime becomes the slice's smallest safe time.
    void process() override;
    /// Keeps a copy of one outcome and its contacts for the host thread, growing the
    /// outcome arrays and the contact store when they are full (they keep their size).
    void defer(const QocIntersectResult& result, int event);
    /// Points every deferred outcome at its contacts in the store; valid until the next defer.
    void placeDeferredContacts();
    /// Forgets the deferred outcomes, keeping the room.
    void clearDeferred();

    BkBridge* mBridge;
    int start;
    int end;
    QoPool* contactPool;
    QocTriangleList* triList;
    BkReal mSafeTime;
    QocIntersectThreadedData threadedData;
    QocContact* deferredContacts; ///< the deferred outcomes' contacts, one after another
    int deferredCapacity;         ///< room in deferredContacts
    int deferredUsed;             ///< contacts held in deferredContacts
    int* deferredOffset;          ///< per deferred outcome, where its contacts start in the store
};

/// Holds the response lock of a threaded record for a scope; nothing for a null record or
/// one without a lock.
class LocalThreadLocker {
public:
    explicit LocalThreadLocker(QocIntersectThreadedData* data);
    ~LocalThreadLocker();
    LocalThreadLocker(const LocalThreadLocker&) = delete;
    LocalThreadLocker& operator=(const LocalThreadLocker&) = delete;

private:
    BkMutex* mMutex;
};

/// Whether the pair at container position pos joins the same two bodies as the one before it.
typedef bool (*BkPairJoinsPrevious)(int pos, const void* context);

/// Cuts [first, end) into k consecutive slices of (end - first) / k pairs, the last one
/// reaching end; with joins given, a slice's end moves on past pairs that join the one
/// before them, so that such a group stays in one slice, and later slices may be empty.
/// Writes k starts and ends.
void BkBridgeCutPairRange(int first, int end, int k, BkPairJoinsPrevious joins, const void* context, int* starts,
                          int* ends);

} // namespace Bk

#endif
