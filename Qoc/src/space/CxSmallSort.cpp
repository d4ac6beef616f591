#include "space/CxSmallSort.h"

#include <float.h>
#include <math.h>
#include <new>

#include "frame/QocServices.h"
#include "QoMessage.h"
#include "QocError.h"

namespace {

const QoU8 kCountMask = 3;
const QoU8 kDisabled = 4;
const QoU8 kPending = 8;
const QoU8 kSentinel = 255;

inline CxSmallSortMarker* marker(Link* l) { return static_cast<CxSmallSortMarker*>(l); }
inline CxPairLink* pairLink(Link* l) { return static_cast<CxPairLink*>(l); }

// A box the box function left unwritten reads as NaN, which leaves the markers where they were.
inline void clearBox(lsReal* box)
{
    for (int i = 0; i < 6; ++i)
        box[i] = NAN;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction, slots and growth

CxSmallSort::CxSmallSort(int n, int pairs, bool initPairDisabled) : mPairTable(pairs)
{
    mRepList.SetSize((QoU32)n);
    mDynamicList.SetSize((QoU32)n);
    mOccupationBufferList.SetSize((QoU32)n);
    mPairState.mInitValue = initPairDisabled ? 0x44 : 0x00;
    mPairState.setSize((QoU32)n);
    mDefaultPairState = initPairDisabled ? kDisabled : 0;
}

CxSmallSort::~CxSmallSort()
{
    QoMemoryAPI_destroy(mFreeIDs);
    clearWorkUnits();
    QoMemoryAPI_destroy(mBounds);
}

CxSmallSort* CxSmallSort::New(QoU8 inAxes, int inNObjects, int inNPairs, bool initPairDisabled)
{
    if (inNObjects <= 0 || inAxes < 1 || inAxes > All_axes || inNPairs <= 0)
        return nullptr;
    const int n = inNObjects < kMaxSize ? inNObjects : kMaxSize;
    void* block = QoMemoryAPI_create(sizeof(CxSmallSort));
    if (!block)
        return nullptr;
    CxSmallSort* s = new (block) CxSmallSort(n, inNPairs, initPairDisabled);
    s->mFreeIDs = CxNewZeroed<QoI32>((size_t)n);
    if (!s->mFreeIDs || s->mRepList.GetSize() != (QoU32)n || s->mDynamicList.mSize != (QoU32)n ||
        s->mOccupationBufferList.mSize != (QoU32)n || s->mPairState.mRowSize != (QoU32)n || !s->mPairTable.IsValid()) {
        s->Delete();
        return nullptr;
    }
    s->mSize = n;
    s->mAxes = inAxes;
    s->mNAxes = (QoU8)__builtin_popcount(inAxes);
    s->mFirstAxis = __builtin_ctz(inAxes);
    for (int k = 0; k < 3; ++k) {
        s->mMinBound[k].mOrdinate = -DBL_MAX;
        s->mMinBound[k].mType = kSentinel;
        s->mMaxBound[k].mOrdinate = DBL_MAX;
        s->mMaxBound[k].mType = kSentinel;
        s->mSort[k].InsertHead(&s->mMinBound[k]);
        s->mSort[k].InsertTail(&s->mMaxBound[k]);
    }
    // Slot 0 on top: slots are handed out lowest first.
    for (int i = 0; i < n; ++i)
        s->mFreeIDs[i] = n - 1 - i;
    s->mFree = n;
    s->mDynamicList.PadZero();
    s->mOccupationBufferList.PadZero();
    s->mMaxOccupiedID = 0;
    return s;
}

void CxSmallSort::Delete()
{
    this->~CxSmallSort();
    QoMemoryAPI_destroy(this);
}

bool CxSmallSort::ValidID(QoI32 inID) { return inID >= 0 && inID < mSize && mRepList[(QoU32)inID]->mID == inID; }

bool CxSmallSort::SetSize(int inSize)
{
    if (inSize > kMaxSize)
        inSize = kMaxSize;
    if (inSize <= mSize)
        return inSize == mSize;
    QoInfo(0, "Resizing geometry table size to %d geometries\n", inSize);
    const int old = mSize;
    // Everything is allocated before anything changes, so a refusal leaves the space as it was.
    QoI32* ids = CxNewZeroed<QoI32>((size_t)inSize);
    if (!ids)
        return false;
    const bool grown = mRepList.SetSize((QoU32)inSize) && mDynamicList.SetSize((QoU32)inSize) &&
                       mOccupationBufferList.SetSize((QoU32)inSize) && mPairState.setSize((QoU32)inSize);
    if (!grown) {
        QoMemoryAPI_destroy(ids);
        mRepList.SetSize((QoU32)old);
        mDynamicList.SetSize((QoU32)old);
        mOccupationBufferList.SetSize((QoU32)old);
        return false;
    }
    // The new slots below any slot still free, the lowest new slot on top of them.
    int top = 0;
    for (int id = inSize - 1; id >= old; --id)
        ids[top++] = id;
    for (int i = 0; i < mFree; ++i)
        ids[top++] = mFreeIDs[i];
    QoMemoryAPI_destroy(mFreeIDs);
    mFreeIDs = ids;
    mFree = top;
    mSize = inSize;
    return true;
}

QoI32 CxSmallSort::Insert(void* inData, QoBool parked)
{
    if (mFree == 0) {
        const int grown = mSize < kMaxSize / 2 ? 2 * mSize : kMaxSize;
        if (mSize >= kMaxSize || !SetSize(grown))
            return -1;
    }
    const QoI32 id = mFreeIDs[--mFree];
    mOccupationBufferList.Set((QoU32)id, true);
    if (id > mMaxOccupiedID)
        mMaxOccupiedID = id;
    CxSmallSortRep* rep = mRepList[(QoU32)id];
    rep->mID = id;
    rep->mData = inData;
    SetDynamic(id, true);
    for (int i = 0; i < 6; ++i) {
        rep->mAABBMarkers[i].mRep = rep;
        rep->mAABBMarkers[i].mType = (QoU8)(i & 1);
    }
    if (!parked)
        InsertMarker(rep);
    return id;
}

bool CxSmallSort::Remove(QoI32 inID)
{
    if (!ValidID(inID))
        return true;
    SetDynamic(inID, false);
    mOccupationBufferList.Set((QoU32)inID, false);
    CxSmallSortRep* rep = mRepList[(QoU32)inID];
    RemoveMarker(rep, 0);
    mFreeIDs[mFree++] = inID;
    rep->mID = -1;
    rep->mData = nullptr;
    while (mMaxOccupiedID > 0 && !mOccupationBufferList[(QoU32)mMaxOccupiedID])
        --mMaxOccupiedID;
    return true;
}

void CxSmallSort::Park(QoI32 inID, QoBool b)
{
    if (!ValidID(inID))
        return;
    CxSmallSortRep* rep = mRepList[(QoU32)inID];
    if (b)
        RemoveMarker(rep, 1);
    else
        InsertMarker(rep);
}

bool CxSmallSort::SetDynamic(QoI32 inID, bool inIsDynamic)
{
    if (!ValidID(inID))
        return false;
    mDynamicList.Set((QoU32)inID, inIsDynamic);
    mRepList[(QoU32)inID]->mDynamic = inIsDynamic;
    return true;
}

bool CxSmallSort::GetDynamic(QoI32 inID) { return ValidID(inID) && mDynamicList[(QoU32)inID]; }

template <class F> void CxSmallSort::ForEachSetBit(const BitArray& bits, F f) const
{
    const QoU32 lastWord = (QoU32)mMaxOccupiedID / 32;
    for (QoU32 w = 0; w <= lastWord; ++w) {
        QoU32 word = bits.mArray[w];
        while (word) {
            f((QoI32)(w * 32 + (QoU32)__builtin_ctz(word)));
            word &= word - 1;
        }
    }
}

// ---------------------------------------------------------------------------
// Marker sorting and overlap tracking

CxPairLink* CxSmallSort::NewPair(QoI32 r, QoI32 c, void* first, void* second)
{
    CxPairLink* p = mPairTable.Insert(Key(r, c));
    if (!p) {
        QocError(gQocCoreErrorList, kQocErrorNum_Mem_SpaceModelPairPool, "");
        return nullptr;
    }
    p->Remove();
    p->mID1 = r;
    p->mID2 = c;
    QocModelPairReset(&p->mPair, (QocModelID)first, (QocModelID)second);
    return p;
}

void CxSmallSort::OverlapUpdate(CxSmallSortRep* inRep1, CxSmallSortRep* inRep2, QoU8 delta)
{
    const QoI32 a = inRep1->mID, b = inRep2->mID;
    if (a == b)
        return;
    const QoI32 r = a < b ? a : b, c = a < b ? b : a;
    const int index = NibbleArray::SuperDiagonalIndex(r, c, mSize);
    const QoU8 state = mPairState[index];
    const QoU8 count = state & kCountMask;
    QoU8 flags = state & (kDisabled | kPending);
    const QoU8 newCount = (QoU8)((count + delta) & kCountMask);
    if (!(flags & kDisabled)) {
        if (count == mNAxes) {
            if (flags & kPending) {
                // Became nearby in this phase: it vanishes unreported.
                if (CxPairLink* p = mPairTable.Remove(Key(r, c)))
                    p->Remove();
                flags &= (QoU8)~kPending;
            } else if (CxPairLink* p = mPairTable.Access(Key(r, c))) {
                mNewInactiveList.RemoveAndInsertTail(p);
                flags |= kPending;
            }
        } else if (newCount == mNAxes) {
            if (flags & kPending) {
                // Sent to goodbye in this phase: it stays after all.
                if (CxPairLink* p = mPairTable.Access(Key(r, c)))
                    mActiveList.RemoveAndInsertTail(p);
                flags &= (QoU8)~kPending;
            } else if (CxPairLink* p = NewPair(r, c, inRep1->mData, inRep2->mData)) {
                mNewActiveList.InsertTail(p);
                flags |= kPending;
            }
        }
    }
    mPairState.Set(index, (QoU8)(newCount | flags));
}

void CxSmallSort::MoveMarkerDown(CxSmallSortMarker* inMarker, const lsReal& inNewOrdinate)
{
    Link* p = inMarker->mPrev;
    // Markers of equal ordinate are not passed.
    while (marker(p)->mType != kSentinel && marker(p)->mOrdinate > inNewOrdinate) {
        CxSmallSortMarker* m = marker(p);
        if (m->mType != inMarker->mType)
            OverlapUpdate(inMarker->mRep, m->mRep, (QoU8)(m->mType - inMarker->mType));
        p = p->mPrev;
    }
    inMarker->RemoveAndInsertAfter(p);
    inMarker->mOrdinate = inNewOrdinate;
}

void CxSmallSort::MoveMarkerUp(CxSmallSortMarker* inMarker, const lsReal& inNewOrdinate)
{
    Link* p = inMarker->mNext;
    while (marker(p)->mType != kSentinel && inNewOrdinate > marker(p)->mOrdinate) {
        CxSmallSortMarker* m = marker(p);
        if (m->mType != inMarker->mType)
            OverlapUpdate(inMarker->mRep, m->mRep, (QoU8)(inMarker->mType - m->mType));
        p = p->mNext;
    }
    inMarker->RemoveAndInsertBefore(p);
    inMarker->mOrdinate = inNewOrdinate;
}

void CxSmallSort::_Update(CxSmallSortRep* rep, lsReal* inAABB)
{
    if (!IsPlaced(rep))
        return;
    // A NaN ordinate compares false with everything: the marker would stop every walk that
    // meets it and the lists would no longer be sorted. Such a box is not applied.
    for (int k = 0; k < 3; ++k)
        if ((mAxes >> k) & 1)
            if (isnan(inAABB[k]) || isnan(inAABB[k + 3]))
                return;
    for (int k = 0; k < 3; ++k) {
        if (!((mAxes >> k) & 1))
            continue;
        CxSmallSortMarker* lo = &rep->mAABBMarkers[2 * k];
        CxSmallSortMarker* hi = &rep->mAABBMarkers[2 * k + 1];
        if (lo->mOrdinate > inAABB[k])
            MoveMarkerDown(lo, inAABB[k]);
        else if (lo->mOrdinate < inAABB[k])
            MoveMarkerUp(lo, inAABB[k]);
        if (hi->mOrdinate > inAABB[k + 3])
            MoveMarkerDown(hi, inAABB[k + 3]);
        else if (hi->mOrdinate < inAABB[k + 3])
            MoveMarkerUp(hi, inAABB[k + 3]);
    }
}

void CxSmallSort::InsertMarker(CxSmallSortRep* rep)
{
    if (IsPlaced(rep))
        return;
    lsReal box[6];
    clearBox(box);
    if (mAABBUpdateFn)
        mAABBUpdateFn(rep->mData, box, box + 3, 0.0);
    bool invalid = false;
    for (int k = 0; k < 3; ++k)
        if ((mAxes >> k) & 1)
            invalid = invalid || isnan(box[k]) || isnan(box[k + 3]);

    bool correction = false;
    // Only the sorted axes are placed, so the count of a nearby pair is the number of sorted axes.
    for (int k = 0; k < 3; ++k) {
        if (!((mAxes >> k) & 1))
            continue;
        CxSmallSortMarker* lo = &rep->mAABBMarkers[2 * k];
        CxSmallSortMarker* hi = &rep->mAABBMarkers[2 * k + 1];
        Link* upper = &mMaxBound[k];
        Link* m = mMinBound[k].mNext;
        if (invalid) {
            // Behind every other marker, at an ordinate no walk passes: it overlaps nothing
            // until a box with numbers arrives.
            lo->mOrdinate = hi->mOrdinate = INFINITY;
            lo->InsertBefore(upper);
            hi->InsertBefore(upper);
            continue;
        }
        lo->mOrdinate = box[k];
        hi->mOrdinate = box[k + 3];
        if (m == upper) {
            lo->mOrdinate = hi->mOrdinate = DBL_MAX;
            lo->InsertBefore(upper);
            hi->InsertBefore(upper);
            correction = true;
            continue;
        }
        // A model below the new minimum overlaps when its maximum is at or above it; the walks
        // stop at the upper sentinel, whatever the ordinates.
        while (m != upper && box[k] > marker(m)->mOrdinate) {
            CxSmallSortMarker* other = marker(m);
            if (other->mType == 0 && other->mRep->mAABBMarkers[2 * k + 1].mOrdinate >= box[k])
                OverlapUpdate(rep, other->mRep, 1);
            m = m->mNext;
        }
        lo->InsertBefore(m);
        // Every model whose minimum lies in [new minimum, new maximum) overlaps.
        while (m != upper && box[k + 3] > marker(m)->mOrdinate) {
            if (marker(m)->mType == 0)
                OverlapUpdate(rep, marker(m)->mRep, 1);
            m = m->mNext;
        }
        hi->InsertBefore(m);
    }
    if (correction)
        _Update(rep, box);
}

void CxSmallSort::RemoveMarker(CxSmallSortRep* rep, QoBool parked)
{
    const bool placed = IsPlaced(rep);
    // Parking a parked rep changes nothing; removing one still resets its pair states.
    if (!placed && parked)
        return;
    for (int i = 0; i < 6; ++i)
        rep->mAABBMarkers[i].Remove();
    const QoI32 id = rep->mID;
    ForEachSetBit(mOccupationBufferList, [&](QoI32 j) {
        if (j == id)
            return;
        const int index = StateIndex(id, j);
        const QoU8 state = mPairState[index];
        // A nearby pair has a record; so has a pending one that went to goodbye in this phase,
        // whose key the slot's next model would otherwise meet again.
        if (placed && ((state & kCountMask) == mNAxes || (state & kPending))) {
            const QoU32 key = id < j ? Key(id, j) : Key(j, id);
            if (CxPairLink* p = mPairTable.RemoveIntoHold(key))
                mNewRemovedList.RemoveAndInsertTail(p);
        }
        mPairState.Set(index, parked ? (QoU8)(state & kDisabled) : mDefaultPairState);
    });
}

// ---------------------------------------------------------------------------
// Change phases, pair enabling and pair queries

bool CxSmallSort::UpdateBegin()
{
    if (mChanging)
        return false;
    while (Link* l = mNewActiveList.Head())
        mActiveList.RemoveAndInsertTail(l);
    while (Link* l = mNewInactiveList.Head()) {
        l->Remove();
        CxPairLink* p = pairLink(l);
        if (p->mID1 != -1)
            mPairTable.Remove(Key(p->mID1, p->mID2));
    }
    while (Link* l = mNewDisabledList.Head())
        mNewInactiveList.RemoveAndInsertTail(l);
    while (Link* l = mNewEnabledList.Head()) {
        CxPairLink* p = pairLink(l);
        mPairState.And(NibbleArray::SuperDiagonalIndex(p->mID1, p->mID2, mSize), (QoU8)~kPending);
        mNewActiveList.RemoveAndInsertTail(l);
    }
    // Held records whose pairs were reported as goodbye go back to the pool. Pairs of models
    // removed while no phase was open are still waiting in mNewRemovedList for their goodbye,
    // so their records stay held until the cycle after it.
    LinkList& hold = mPairTable.mKeyLinkHoldList;
    for (Link* l = hold.mRoot.mNext; l != hold.End();) {
        Link* next = l->mNext;
        HashTable<CxPairLink>::KeyLink* k = static_cast<HashTable<CxPairLink>::KeyLink*>(l);
        if (k->mData.mID1 == -1) {
            l->Remove();
            mPairTable.mKeyLinkPool.Delete(k);
        }
        l = next;
    }
    mChanging = 1;
    return true;
}

bool CxSmallSort::UpdateEnd()
{
    for (Link* l = mNewActiveList.mRoot.mNext; l != mNewActiveList.End(); l = l->mNext) {
        CxPairLink* p = pairLink(l);
        mPairState.And(NibbleArray::SuperDiagonalIndex(p->mID1, p->mID2, mSize), (QoU8)~kPending);
    }
    for (Link* l = mNewInactiveList.mRoot.mNext; l != mNewInactiveList.End(); l = l->mNext) {
        CxPairLink* p = pairLink(l);
        if (p->mID1 != -1)
            mPairState.And(NibbleArray::SuperDiagonalIndex(p->mID1, p->mID2, mSize), (QoU8)~kPending);
    }
    for (Link* l = mNewRemovedList.mRoot.mNext; l != mNewRemovedList.End(); l = l->mNext)
        pairLink(l)->mID1 = -1;
    mNewInactiveList.InsertRingHead(mNewRemovedList);
    mChanging = 0;
    return true;
}

bool CxSmallSort::SetPairOverlapEnabled(QoI32 inID1, QoI32 inID2, bool inIsEnabled)
{
    if (inID1 == inID2 || !ValidID(inID1) || !ValidID(inID2))
        return false;
    const QoI32 r = inID1 < inID2 ? inID1 : inID2, c = inID1 < inID2 ? inID2 : inID1;
    const int index = NibbleArray::SuperDiagonalIndex(r, c, mSize);
    QoU8 s = mPairState[index];
    const bool nearby = (s & kCountMask) == mNAxes;
    const bool disabled = (s & kDisabled) != 0;
    const bool pending = (s & kPending) != 0;
    if (!nearby) {
        s = inIsEnabled ? (QoU8)(s & ~kDisabled) : (QoU8)(s | kDisabled);
    } else if (inIsEnabled == !disabled) {
        // Already as asked.
    } else if (!mChanging) {
        // Queued for the next phase; a pair with a request queued keeps it.
        if (pending)
            return true;
        if (inIsEnabled) {
            if (CxPairLink* p = NewPair(r, c, mRepList[(QoU32)r]->mData, mRepList[(QoU32)c]->mData)) {
                mNewEnabledList.InsertTail(p);
                s = (QoU8)((s & ~kDisabled) | kPending);
            }
        } else {
            s |= kDisabled | kPending;
            if (CxPairLink* p = mPairTable.Access(Key(r, c)))
                mNewDisabledList.RemoveAndInsertTail(p);
        }
    } else if (inIsEnabled) {
        if (pending) {
            // Disabled in this phase and sitting in goodbye: it stays after all.
            s &= (QoU8) ~(kDisabled | kPending);
            if (CxPairLink* p = mPairTable.Access(Key(r, c)))
                mActiveList.RemoveAndInsertTail(p);
        } else if (CxPairLink* p = NewPair(r, c, mRepList[(QoU32)r]->mData, mRepList[(QoU32)c]->mData)) {
            mNewActiveList.InsertTail(p);
            s = (QoU8)((s & ~kDisabled) | kPending);
        }
    } else if (pending) {
        // A hello of this phase: it vanishes unreported.
        s = (QoU8)((s & ~kPending) | kDisabled);
        if (CxPairLink* p = mPairTable.Remove(Key(r, c)))
            p->Remove();
    } else {
        s |= kDisabled | kPending;
        if (CxPairLink* p = mPairTable.Access(Key(r, c)))
            mNewInactiveList.RemoveAndInsertTail(p);
    }
    mPairState.Set(index, s);
    return true;
}

bool CxSmallSort::SetPairOverlapEnabled(QoI32 inID, bool inIsEnabled)
{
    ForEachSetBit(mOccupationBufferList, [&](QoI32 j) { SetPairOverlapEnabled(inID, j, inIsEnabled); });
    return true;
}

bool CxSmallSort::GetPairOverlapEnabled(QoI32 inID1, QoI32 inID2) const
{
    if (inID1 == inID2 || inID1 < 0 || inID2 < 0 || inID1 >= mSize || inID2 >= mSize)
        return false;
    return !(mPairState[StateIndex(inID1, inID2)] & kDisabled);
}

bool CxSmallSort::GetPairOverlapStatus(QoI32 inID1, QoI32 inID2) const
{
    if (inID1 == inID2 || inID1 < 0 || inID2 < 0 || inID1 >= mSize || inID2 >= mSize)
        return false;
    return (mPairState[StateIndex(inID1, inID2)] & kCountMask) == mNAxes;
}

int CxSmallSort::GetPairOverlapEnabledCount() const
{
    int count = 0;
    ForEachSetBit(mOccupationBufferList, [&](QoI32 i) {
        ForEachSetBit(mOccupationBufferList, [&](QoI32 j) {
            if (i < j && !(mPairState[NibbleArray::SuperDiagonalIndex(i, j, mSize)] & kDisabled))
                ++count;
        });
    });
    return count;
}

QocModelPair* CxSmallSort::GetPair(QoI32 inID1, QoI32 inID2)
{
    if (inID1 == inID2 || inID1 < 0 || inID2 < 0 || inID1 >= kMaxSize || inID2 >= kMaxSize)
        return nullptr;
    CxPairLink* p = mPairTable.Access(inID1 < inID2 ? Key(inID1, inID2) : Key(inID2, inID1));
    return p ? &p->mPair : nullptr;
}

// ---------------------------------------------------------------------------
// Box refresh

void CxSmallSort::Refresh(CxSmallSortRep* rep, QoReal duration)
{
    lsReal box[6];
    clearBox(box);
    mAABBUpdateFn(rep->mData, box, box + 3, duration);
    _Update(rep, box);
}

bool CxSmallSort::Update(QoI32 inID, QoReal duration)
{
    if (!mAABBUpdateFn || !ValidID(inID))
        return false;
    UpdateBegin();
    Refresh(mRepList[(QoU32)inID], duration);
    UpdateEnd();
    return true;
}

bool CxSmallSort::UpdateSingle(QoI32 inID, QoReal duration, bool forceUpdate)
{
    if (!mAABBUpdateFn || !ValidID(inID))
        return false;
    if (!mChanging)
        UpdateBegin();
    if (mDynamicList[(QoU32)inID] || forceUpdate)
        Refresh(mRepList[(QoU32)inID], duration);
    return true;
}

bool CxSmallSort::UpdateAll(QoReal duration)
{
    if (!mAABBUpdateFn)
        return false;
    if (mMultithreaded && mSize - mFree > kThreadedThreshold && UpdateAllThreaded(duration))
        return true;
    ForEachSetBit(mDynamicList, [&](QoI32 id) { Refresh(mRepList[(QoU32)id], duration); });
    return true;
}

void CxSmallSort::clearWorkUnits()
{
    for (QoU32 i = 0; i < mWorkUnits.mSize; ++i)
        delete mWorkUnits[i];
    mWorkUnits.mSize = 0;
    mWorkUnitSequence.clear();
}

bool CxSmallSort::UpdateAllThreaded(QoReal duration)
{
    // Without a frame there is no pool; with fewer than one thread allowed, or a pool without
    // workers, units would never run: the serial refresh does the work then.
    Bk::BkThreadPool* pool = nullptr;
    int maxThreads = 0;
    if (!QocFrameThreads(&pool, &maxThreads) || maxThreads < 1)
        return false;
    if (!pool || pool->getThreadCount() == 0)
        return false;
    const int lastWord = mMaxOccupiedID / 32;
    const int unitCount = maxThreads < lastWord ? maxThreads : lastWord;
    if (unitCount < 1)
        return false;

    if (mWorkUnits.mSize != (QoU32)unitCount) {
        clearWorkUnits();
        if (!mWorkUnits.Reserve((QoU32)unitCount))
            return false;
        for (int i = 0; i < unitCount; ++i) {
            AABBWorkUnit* u = new (std::nothrow) AABBWorkUnit;
            if (!u) {
                clearWorkUnits();
                return false;
            }
            mWorkUnits.mArray[mWorkUnits.mSize++] = u;
        }
        mWorkUnitSequence.reserve((size_t)unitCount);
    }
    // The boxes are kept in the space rather than on the caller's stack: six reals per slot is
    // 3 MB at the largest slot count. They grow with the slot count and are reused.
    const QoU32 slots = (QoU32)(lastWord + 1) * 32;
    if (mBoundsSlots < slots) {
        const QoU32 wanted = ((QoU32)mSize + 31) / 32 * 32;
        lsReal* grown = CxNewZeroed<lsReal>((size_t)(wanted > slots ? wanted : slots) * 6);
        if (!grown)
            return false;
        QoMemoryAPI_destroy(mBounds);
        mBounds = grown;
        mBoundsSlots = wanted > slots ? wanted : slots;
    }

    const int wordsPerUnit = (mMaxOccupiedID / unitCount) / 32;
    for (int i = 0; i < unitCount; ++i) {
        AABBWorkUnit* u = mWorkUnits[(QoU32)i];
        u->wordID = i * wordsPerUnit * 32;
        u->wordPtr = mDynamicList.mArray + i * wordsPerUnit;
        u->stopPtr = i + 1 < unitCount ? u->wordPtr + wordsPerUnit : mDynamicList.mArray + lastWord + 1;
        u->mAABBUpdateFn = mAABBUpdateFn;
        u->bounds = mBounds;
        u->mRepList = &mRepList;
        u->duration = duration;
    }
    BkThreadPoolExecute(pool, mWorkUnits.mArray, mWorkUnits.mSize, mWorkUnitSequence);
    // The marker moves run here, in slot order, exactly as the serial refresh makes them.
    ForEachSetBit(mDynamicList, [&](QoI32 id) { _Update(mRepList[(QoU32)id], mBounds + 6 * id); });
    return true;
}

void AABBWorkUnit::walk(bool compute)
{
    while (wordPtr < stopPtr) {
        QoU32 word = *wordPtr++;
        while (word) {
            const QoI32 id = wordID + __builtin_ctz(word);
            lsReal* box = bounds + 6 * id;
            clearBox(box);
            if (compute)
                mAABBUpdateFn((*mRepList)[(QoU32)id]->mData, box, box + 3, duration);
            word &= word - 1;
        }
        wordID += 32;
    }
}

void AABBWorkUnit::process() { walk(true); }

// A pool that is stopping runs no unit: its slots keep their markers rather than last call's boxes.
void AABBWorkUnit::abort() { walk(false); }
