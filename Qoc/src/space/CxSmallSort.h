#ifndef CX_SMALL_SORT_H
#define CX_SMALL_SORT_H

/// The sort-and-sweep space. Every slot's box is kept as two markers (minimum and maximum)
/// on each sorted axis, each axis one list ordered by ordinate between two sentinels. When a
/// marker moves past a marker of another slot, the overlap count of that pair of slots
/// changes; a pair whose count equals the number of sorted axes is nearby and owns a live
/// pair record, listed as hello, staying or goodbye. Marker moves are incremental, so a
/// space of coherently moving boxes costs about the number of crossings per step.
///
/// Pair state, 4 bits per unordered pair of slots: bits 0-1 the overlap count modulo 4,
/// bit 2 (4) disabled: never a live pair while set, bit 3 (8) pending: the pair's list
/// membership changed in this cycle. A live record exists exactly while the pair is nearby
/// and enabled, or on its way out (queued as disabled, in the goodbye list until the next
/// UpdateBegin, or held after a removal); every live record is in one of the six pair lists.
///
/// Slots are ids below kMaxSize (65,536), so the pair key, the smaller id shifted left by 16
/// ORed with the larger, is unique, and the pair-state index fits an int.

#include <vector>

#include "Bk/BkThreadPool.h"
#include "QoTypes.h"
#include "QocModelPair.h"
#include "cx/CxSpace.h"
#include "space/CxBitArray.h"
#include "space/CxBlockStore.h"
#include "space/CxHashTable.h"
#include "space/CxLinkList.h"
#include "space/CxNibbleArray.h"

struct CxSmallSortRep;

/// One end of a box on one axis; sentinels have no rep.
struct CxSmallSortMarker : Link {
    lsReal mOrdinate = 0.0;         ///< the coordinate on its axis
    CxSmallSortRep* mRep = nullptr; ///< the owning rep, null for sentinels
    QoU8 mType = 0;                 ///< 0 minimum, 1 maximum, 255 sentinel
};

/// One slot; reps never move while the space lives.
struct CxSmallSortRep {
    QoI32 mID = -1;                    ///< the slot's id while occupied, -1 while free
    void* mData = nullptr;             ///< the caller's data (the QocModel), null while free
    bool mDynamic = true;              ///< copy of the slot's dynamic bit
    CxSmallSortMarker mAABBMarkers[6]; ///< x min, x max, y min, y max, z min, z max
};

/// A live pair, inside a key record of the pair table.
struct CxPairLink : Link {
    QoI32 mID1 = 0;          ///< smaller slot id; -1 once abandoned by a removal or parking
    QoI32 mID2 = 0;          ///< larger slot id
    QocModelPair mPair = {}; ///< what the space hands out
};

/// Boxes of a run of dynamic slots, computed on a worker thread into the space's scratch array.
class AABBWorkUnit : public Bk::BkThreadPool::WorkUnit {
public:
    void process() override;
    void abort() override;

    QoI32 wordID = 0;                                   ///< slot id of bit 0 of the word at wordPtr
    const QoU32* wordPtr = nullptr;                     ///< next word of dynamic bits
    const QoU32* stopPtr = nullptr;                     ///< one past this unit's last word
    BoundsUpdateCb mAABBUpdateFn = nullptr;             ///< the space's box function
    lsReal* bounds = nullptr;                           ///< six reals per slot: min x, y, z, max x, y, z
    const PtrArray<CxSmallSortRep>* mRepList = nullptr; ///< the space's reps
    lsReal duration = 0.0;                              ///< passed to the box function

private:
    /// Boxes (compute) or clears the boxes of every set bit from wordPtr to stopPtr.
    void walk(bool compute);
};

/// Queues the units on the pool and waits for each in order; sequence is the caller's
/// reused array of unit pointers, so a steady caller allocates nothing.
template <class T>
void BkThreadPoolExecute(Bk::BkThreadPool* pool, T* const* units, QoU32 count,
                         std::vector<Bk::BkThreadPool::WorkUnit*>& sequence)
{
    sequence.clear();
    for (QoU32 i = 0; i < count; ++i)
        sequence.push_back(units[i]);
    pool->add(sequence);
    for (Bk::BkThreadPool::WorkUnit* u : sequence)
        u->wait();
}

class CxSmallSort : public CxSpace {
public:
    /// The most slots a space has.
    static const int kMaxSize = 65536;
    /// Occupied slots above which a multithreaded space refreshes on the thread pool.
    static const int kThreadedThreshold = 128;

    /// A new space over the axes of the mask, with objects slots (cut to kMaxSize) and a
    /// pair table of nominal size pairs; every pair disabled when initPairDisabled. Null for
    /// a count or pair size that is not positive, a mask outside 1..7, or refused memory.
    static CxSmallSort* New(QoU8 inAxes, int inNObjects, int inNPairs, bool initPairDisabled);

    // The virtual table of CxSpace.
    void Delete() override;
    QoU32 GetSize() override { return mRepList.GetSize(); }
    QoU32 GetMaxPairCount() override { return mPairTable.mSize; }
    QoU32 GetFree() override { return (QoU32)mFree; }
    QoI32 Insert(void* inData, QoBool parked) override;
    int GetPairOverlapEnabledCount() const override;
    bool Remove(QoI32 inID) override;
    void Park(QoI32 inID, QoBool b) override;
    void SetData(void* data) override { mUserData = data; }
    void* GetRepData(QoI32 id) override { return mRepList[(QoU32)id]->mData; }
    void* GetData() override { return mUserData; }
    bool SetDynamic(QoI32 inID, bool inIsDynamic) override;
    bool GetDynamic(QoI32 inID) override;
    void SetAABBUpdateFn(BoundsUpdateCb fn) override { mAABBUpdateFn = fn; }
    void SetBSphereUpdateFn(BoundsUpdateCb) override {}
    bool Update(QoI32 inID, QoReal duration) override;
    bool UpdateBegin() override;
    bool UpdateEnd() override;
    bool UpdateSingle(QoI32 inID, QoReal duration, bool forceUpdate) override;
    bool UpdateAll(QoReal duration) override;
    bool ValidID(QoI32 inID) override;
    LinkList* GetNewPairOverlapList() override { return &mNewActiveList; }
    LinkList* GetPairOverlapList() override { return &mActiveList; }
    LinkList* GetOldPairOverlapList() override { return &mNewInactiveList; }
    LinkList* GetRemovedPairList() override { return &mNewRemovedList; }
    bool SetPairOverlapEnabled(QoI32 inID1, QoI32 inID2, bool inIsEnabled) override;
    bool SetPairOverlapEnabled(QoI32 inID, bool inIsEnabled) override;
    bool GetPairOverlapEnabled(QoI32 inID1, QoI32 inID2) const override;
    bool GetPairOverlapStatus(QoI32 inID1, QoI32 inID2) const override;
    QocModelPair* GetPair(QoI32 inID1, QoI32 inID2) override;
    bool IsChanging() override { return mChanging != 0; }

    /// Grows the slot count to inSize (at most kMaxSize); false, and the space as it was,
    /// when memory is refused.
    bool SetSize(int inSize);

    // Marker sorting and overlap tracking.

    /// Applies delta (+1, or −1 as 255) to the overlap count of the pair; inRep1 is the rep
    /// whose marker moved, and becomes model1 of a pair made here.
    void OverlapUpdate(CxSmallSortRep* inRep1, CxSmallSortRep* inRep2, QoU8 delta);
    void MoveMarkerDown(CxSmallSortMarker* inMarker, const lsReal& inNewOrdinate);
    void MoveMarkerUp(CxSmallSortMarker* inMarker, const lsReal& inNewOrdinate);
    /// Moves a placed rep's markers to the box min x, y, z, max x, y, z; a box with a NaN on
    /// a sorted axis leaves them where they are.
    void _Update(CxSmallSortRep* rep, lsReal* inAABB);
    /// Places an unplaced rep's markers at its box, counting the overlaps it makes.
    void InsertMarker(CxSmallSortRep* rep);
    /// Takes a rep's markers out and ends its pairs; each pair state of the slot keeps only
    /// its disabled bit when parked, else returns to mDefaultPairState (also for a rep that
    /// was parked already).
    void RemoveMarker(CxSmallSortRep* rep, QoBool parked);
    /// True when the rep's markers are in the lists.
    bool IsPlaced(const CxSmallSortRep* rep) const { return rep->mAABBMarkers[2 * mFirstAxis].IsLinked(); }

    /// Deletes every work unit.
    void clearWorkUnits();

    Array<AABBWorkUnit*> mWorkUnits;        ///< the threaded refresh's units (owned)
    QoU8 mNAxes = 0;                        ///< number of sorted axes
    QoU8 mAxes = 0;                         ///< the axis mask
    PtrArray<CxSmallSortRep> mRepList;      ///< one rep per slot
    BitArray mDynamicList;                  ///< 1 for a dynamic occupied slot
    BitArray mOccupationBufferList;         ///< 1 for an occupied slot
    QoI32 mMaxOccupiedID = 0;               ///< highest occupied slot, 0 when none
    QoI32* mFreeIDs = nullptr;              ///< stack of free slot ids, top at mFree − 1
    int mSize = 0;                          ///< slot count
    int mFree = 0;                          ///< free slots
    HashTable<CxPairLink> mPairTable;       ///< the live pairs by key
    NibbleArray mPairState;                 ///< the pair states
    CxSmallSortMarker mMinBound[3];         ///< lower sentinel of each axis
    CxSmallSortMarker mMaxBound[3];         ///< upper sentinel of each axis
    LinkList mSort[3];                      ///< the marker list of each axis
    LinkList mNewActiveList;                ///< hello: became nearby this cycle
    LinkList mActiveList;                   ///< staying
    LinkList mNewInactiveList;              ///< goodbye: stopped, disabled or lost a model this cycle
    LinkList mNewEnabledList;               ///< enabled outside a phase, for the next phase
    LinkList mNewDisabledList;              ///< disabled outside a phase, for the next phase
    LinkList mNewRemovedList;               ///< pairs of models removed or parked in this phase
    BoundsUpdateCb mAABBUpdateFn = nullptr; ///< the box function
    int mChanging = 1;                      ///< non-zero while a change phase is open
    void* mUserData = nullptr;              ///< the caller's pointer
    QoU8 mDefaultPairState = 0;             ///< a freed slot's pair state: 4 or 0

    // Beyond the records above:
    int mFirstAxis = 0;        ///< lowest sorted axis; its minimum marker tells a placed rep
    lsReal* mBounds = nullptr; ///< threaded refresh's boxes, six per slot, kept and reused
    QoU32 mBoundsSlots = 0;    ///< slots mBounds has room for
    std::vector<Bk::BkThreadPool::WorkUnit*> mWorkUnitSequence; ///< the units as the pool takes them

private:
    CxSmallSort(int n, int pairs, bool initPairDisabled);
    ~CxSmallSort();

    static QoU32 Key(QoI32 r, QoI32 c) { return ((QoU32)r << 16) | (QoU32)c; }
    int StateIndex(QoI32 a, QoI32 b) const
    {
        return a < b ? NibbleArray::SuperDiagonalIndex(a, b, mSize) : NibbleArray::SuperDiagonalIndex(b, a, mSize);
    }
    /// A new live pair of the slots r < c with model1 from first and model2 from second;
    /// reports the fatal out-of-records error and gives null when none can be had.
    CxPairLink* NewPair(QoI32 r, QoI32 c, void* first, void* second);
    /// Boxes one slot and moves its markers.
    void Refresh(CxSmallSortRep* rep, QoReal duration);
    /// The threaded refresh; false when it cannot run and the serial one must.
    bool UpdateAllThreaded(QoReal duration);
    template <class F> void ForEachSetBit(const BitArray& bits, F f) const;
};

#endif
