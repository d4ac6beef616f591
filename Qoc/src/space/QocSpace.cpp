/*
 * Puts plain functions in front of a CxSpace, with a model's mSpace and mSpaceID naming its space
 * and its slot there. Insertion writes those two fields and removal clears them, and the update,
 * freeze and pair calls depend on them. Pair delivery is resumable: an iterator holds one cursor
 * for each of the goodbye, hello and staying lists, and a delivery call stores pair pointers in
 * the caller's container until the room or the lists run out. Call QocSpacePairIteratorBegin
 * first, then repeat the delivery call while it returns 1, emptying the container's ranges in
 * between, since nothing here resets them.
 */
#include "QocSpace.h"

#include "space/CxSmallSort.h"

int QocXAxis = X_axis;
int QocYAxis = Y_axis;
int QocZAxis = Z_axis;
int QocAllAxes = All_axes;
uint64_t Qo_cxspacei_ = 0;

namespace {

// Null for a model in no space. Callers that use the result without a test need a model that has
// been inserted.
inline CxSpace* spaceOf(QocModelID m) { return (CxSpace*)m->mSpace; }

// The space's records are generic over their data; a model's box function is called with
// the model as that data.
inline BoundsUpdateCb asBoundsUpdate(QocSpaceGetAABBFn fn) { return reinterpret_cast<BoundsUpdateCb>(fn); }

// A model's box in the space, over its path, widened by its contact tolerance: two models
// pair once their gap is under the sum of their tolerances, the distance within which their
// pair tests make contacts, so that bodies set within it touch from the first step.
void paddedPathBounds(QocModelID m, QoReal minCorner[3], QoReal maxCorner[3], QoReal duration)
{
    QocModelGetPathAABB(m, minCorner, maxCorner, duration);
    // With tolerances 0.25 and 0.5, boxes 0.7 apart on an axis overlap once padded, because 0.7 is
    // below 0.75.
    const QoReal padding = QocModelGetContactTolerance(m);
    for (int i = 0; i < 3; ++i) {
        minCorner[i] -= padding;
        maxCorner[i] += padding;
    }
}

// The cursor must be a list element, never End(), as the cast relies on a CxPairLink around the
// link. The result points into the live record, so it is good only as long as that record is.
inline QocModelPair* pairAt(void* cursor) { return &static_cast<CxPairLink*>(static_cast<Link*>(cursor))->mPair; }
inline void* advance(void* cursor) { return static_cast<Link*>(cursor)->mNext; }

bool isDynamic(QocModelID m)
{
    CxSpace* s = spaceOf(m);
    return s && s->GetDynamic(m->mSpaceID);
}

// Goodbyes fill upwards from the start while there is room below the hellos; at most limit.
void deliverGoodbyes(CxSpace* s, QocSpacePairIterator* iter, QocModelPairContainer* a, int limit)
{
    void* root = s->GetOldPairOverlapList()->End();
    // Both bounds are tested before storing, so a full range leaves the cursor on the first
    // undelivered pair and the next call resumes there.
    for (int n = 0; iter->m_g != root && a->goodbyeEnd < a->helloFirst && n < limit; ++n) {
        a->array[a->goodbyeEnd++] = pairAt(iter->m_g);
        iter->m_g = advance(iter->m_g);
    }
}

// Hellos fill downwards from the middle while there is room above the goodbyes.
void deliverHellos(CxSpace* s, QocSpacePairIterator* iter, QocModelPairContainer* a)
{
    void* root = s->GetNewPairOverlapList()->End();
    while (iter->m_h != root && a->helloFirst > a->goodbyeEnd) {
        // helloFirst is one past the free room, hence the decrement first. With goodbyeEnd 3 and
        // helloFirst 4, one hello lands in entry 3 and the rest wait for the next call.
        a->array[--a->helloFirst] = pairAt(iter->m_h);
        iter->m_h = advance(iter->m_h);
    }
}

// Staying pairs fill upwards from the middle while there is room below the frozen range.
// A pair of two frozen models goes to the frozen range when withFrozen; else it is delivered
// only when one of its models is short-term disabled.
void deliverStaying(CxSpace* s, QocSpacePairIterator* iter, QocModelPairContainer* a, bool withFrozen)
{
    void* root = s->GetPairOverlapList()->End();
    while (iter->m_s != root && a->stayingEnd < a->frozenFirst) {
        QocModelPair* p = pairAt(iter->m_s);
        const bool live = isDynamic(p->model1) || isDynamic(p->model2);
        if (withFrozen) {
            if (live)
                a->array[a->stayingEnd++] = p;
            else
                a->array[--a->frozenFirst] = p;
        } else if (p->model1->mTemporaryDisabledStatus == kTemporaryDisabledShortTerm ||
                   p->model2->mTemporaryDisabledStatus == kTemporaryDisabledShortTerm || live) {
            a->array[a->stayingEnd++] = p;
        }
        // The cursor also moves past a pair that was not delivered; otherwise the loop would stay
        // on a skipped frozen pair forever.
        iter->m_s = advance(iter->m_s);
    }
}

// A true result means cursors remain, not that another pair will come: the staying pairs left may
// all be skipped by the next call.
bool unfinished(CxSpace* s, const QocSpacePairIterator* iter)
{
    return iter->m_g != s->GetOldPairOverlapList()->End() || iter->m_h != s->GetNewPairOverlapList()->End() ||
           iter->m_s != s->GetPairOverlapList()->End();
}

} // namespace

// ---------------------------------------------------------------------------
// Space

QocSpaceID QocSpaceAxisSortCreate(int axes, int objectCount, int pairCount, bool initPairDisabled)
{
    CxSpace* s = CxSmallSort::New((QoU8)(axes & 0xFF), objectCount, pairCount, initPairDisabled);
    if (!s)
        return nullptr;
    s->SetAABBUpdateFn(asBoundsUpdate(paddedPathBounds));
    // This is the call QocSpaceBeginChanges makes, so the caller's first phase call is
    // QocSpaceEndChanges.
    s->UpdateBegin();
    return s;
}

void QocSpaceDestroy(QocSpaceID s)
{
    if (s)
        s->Delete();
}

// Nothing to build, because the marker lists are kept in order as boxes are inserted and moved.
void QocSpaceBuild(QocSpaceID) {}
QoBool QocSpaceIsChanging(QocSpaceID s) { return s->IsChanging() ? 1 : 0; }
void QocSpaceBeginChanges(QocSpaceID s) { s->UpdateBegin(); }
void QocSpaceEndChanges(QocSpaceID s) { s->UpdateEnd(); }

void QocSpaceUpdateAll(QocSpaceID s)
{
    // One counter serves all spaces. QocSpacePathUpdateAll leaves it alone, even with a duration
    // of 0.
    ++Qo_cxspacei_;
    s->UpdateAll(0.0);
}

void QocSpacePathUpdateAll(QocSpaceID s, QoReal duration) { s->UpdateAll(duration); }

void QocSpaceSetAABBFn(QocSpaceID s, QocSpaceGetAABBFn fn)
{
    // A null function keeps the current one. A new function replaces paddedPathBounds entirely, so
    // any tolerance padding becomes its own job.
    if (fn)
        s->SetAABBUpdateFn(asBoundsUpdate(fn));
}

void QocSpaceSetUserData(QocSpaceID s, void* data) { s->SetData(data); }
void* QocSpaceGetUserData(QocSpaceID s) { return s->GetData(); }
int QocSpaceGetPairEnableCount(QocSpaceID s) { return s->GetPairOverlapEnabledCount(); }
int QocSpaceGetModelCount(QocSpaceID s) { return (int)(s->GetSize() - s->GetFree()); }

// ---------------------------------------------------------------------------
// Models

QoBool QocSpaceInsertModel(QocSpaceID s, QocModelID cm)
{
    // A model is in one space at a time: inserting it again into the same space succeeds without
    // effect, and another space refuses it until it is removed.
    if (cm->mSpace)
        return cm->mSpace == s ? 1 : 0;
    // Runs before Insert so that a box computed there sees the updated model. mSpace and mSpaceID
    // are not yet set at that point, so a box function must not rely on them.
    if (cm->mTransformUpdateFn)
        cm->mTransformUpdateFn(cm);
    const QoI32 id = s->Insert(cm, cm->mTemporaryDisabledStatus == kTemporaryDisabledLongTerm);
    if (!s->ValidID(id))
        return 0;
    cm->mSpace = s;
    cm->mSpaceID = id;
    return 1;
}

QoBool QocSpaceRemoveModel(QocModelID cm)
{
    CxSpace* s = spaceOf(cm);
    // A refused removal leaves both fields untouched, so the model still names its slot.
    if (!s || !s->Remove(cm->mSpaceID))
        return 0;
    cm->mSpace = nullptr;
    cm->mSpaceID = -1;
    return 1;
}

void QocSpaceUpdateModel(QocModelID cm) { spaceOf(cm)->UpdateSingle(cm->mSpaceID, 0.0, false); }

void QocSpacePathUpdateModel(QocModelID cm, QoReal duration, QoBool updateFrozen)
{
    // updateFrozen becomes forceUpdate. QocSpaceUpdateModel is the same call with duration 0 and
    // no forcing.
    spaceOf(cm)->UpdateSingle(cm->mSpaceID, duration, updateFrozen != 0);
}

void QocSpaceParkModel(QocModelID cm, QoBool parked)
{
    if (CxSpace* s = spaceOf(cm))
        s->Park(cm->mSpaceID, parked);
}

// Freezing clears the slot's dynamic bit. QocSpaceGetPairs then skips staying pairs whose models
// are both frozen, unless one is short-term disabled.
QoBool QocSpaceFreezeModel(QocModelID m) { return spaceOf(m)->SetDynamic(m->mSpaceID, false) ? 1 : 0; }
QoBool QocSpaceUnfreezeModel(QocModelID cm) { return spaceOf(cm)->SetDynamic(cm->mSpaceID, true) ? 1 : 0; }
QoBool QocSpaceModelIsFrozen(QocModelID m) { return spaceOf(m)->GetDynamic(m->mSpaceID) ? 0 : 1; }

QoBool QocSpaceModelIsFrozenNoCheck(QocModelID m)
{
    // The cast holds for spaces from QocSpaceAxisSortCreate, which are CxSmallSort objects. The
    // model must be in a space: an mSpaceID of -1 would become index 4294967295.
    const CxSmallSort* s = static_cast<const CxSmallSort*>(spaceOf(m));
    return s->mDynamicList[(QoU32)m->mSpaceID] ? 0 : 1;
}

QocSpaceID QocModelGetSpace(QocModelID cm) { return spaceOf(cm); }

// ---------------------------------------------------------------------------
// Pairs

QoBool QocSpaceEnablePair(QocModelID cm1, QocModelID cm2)
{
    // Both ids are looked up in cm1's space, so cm2 must be in it too; an id from another space
    // would name an unrelated slot. QocSpacePairIsEnabled tests for this and answers 0.
    return spaceOf(cm1)->SetPairOverlapEnabled(cm1->mSpaceID, cm2->mSpaceID, true) ? 1 : 0;
}

QoBool QocSpaceDisablePair(QocModelID m1, QocModelID m2)
{
    return spaceOf(m1)->SetPairOverlapEnabled(m1->mSpaceID, m2->mSpaceID, false) ? 1 : 0;
}

QoBool QocSpaceSetPairEnableWith(QocModelID m, QoBool enabled)
{
    return spaceOf(m)->SetPairOverlapEnabled(m->mSpaceID, enabled != 0) ? 1 : 0;
}

QoBool QocSpacePairIsEnabled(QocModelID m1, QocModelID m2)
{
    if (!m1 || !m2 || !m1->mSpace || m1->mSpace != m2->mSpace)
        return 0;
    return spaceOf(m1)->GetPairOverlapEnabled(m1->mSpaceID, m2->mSpaceID) ? 1 : 0;
}

QoBool QocSpacePairIsNearby(QocModelID m1, QocModelID m2)
{
    return spaceOf(m1)->GetPairOverlapStatus(m1->mSpaceID, m2->mSpaceID) ? 1 : 0;
}

QocModelPairID QocSpaceGetModelPair(QocModelID m1, QocModelID m2)
{
    return spaceOf(m1)->GetPair(m1->mSpaceID, m2->mSpaceID);
}

// ---------------------------------------------------------------------------
// Pair delivery

void QocSpacePairIteratorBegin(QocSpaceID s, QocSpacePairIterator* iter)
{
    // The cursors are raw links, so the lists must not change until delivery ends. A record moved
    // to another list would lead its cursor away from the End() it is compared with.
    iter->m_g = s->GetOldPairOverlapList()->mRoot.mNext;
    iter->m_h = s->GetNewPairOverlapList()->mRoot.mNext;
    iter->m_s = s->GetPairOverlapList()->mRoot.mNext;
}

int QocSpaceGetPairs(QocSpaceID s, QocSpacePairIterator* iter, QocModelPairContainer* a)
{
    deliverGoodbyes(s, iter, a, a->size);
    deliverStaying(s, iter, a, false);
    deliverHellos(s, iter, a);
    return unfinished(s, iter) ? 1 : 0;
}

int QocSpaceGetPairsIncludingFrozen(QocSpaceID s, QocSpacePairIterator* iter, QocModelPairContainer* a)
{
    deliverGoodbyes(s, iter, a, a->size);
    deliverStaying(s, iter, a, true);
    deliverHellos(s, iter, a);
    return unfinished(s, iter) ? 1 : 0;
}

int QocSpaceGetTransitions(QocSpaceID s, QocSpacePairIterator* iter, QocModelPairContainer* a)
{
    // One goodbye per call leaves the remaining room to hellos. Three goodbyes and no hellos take
    // three calls, returning 1, 1 and 0. The staying cursor is not touched.
    deliverGoodbyes(s, iter, a, 1);
    deliverHellos(s, iter, a);
    return iter->m_h != s->GetNewPairOverlapList()->End() || iter->m_g != s->GetOldPairOverlapList()->End() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Model iteration

void QocSpaceModelIteratorBegin(QocSpaceID, QocSpaceModelIterator* it)
{
    it->it = 0;
    it->count = 0;
}

QoBool QocSpaceGetModel(QocSpaceID s, QocSpaceModelIterator* it, QocModelID* model)
{
    *model = nullptr;
    // Stops once as many models were given as the space holds, sparing a scan of trailing free
    // slots. Do not remove models while iterating: with three models, removing the first after its
    // delivery lowers the total to 2, and the walk ends before the third.
    if (it->count >= QocSpaceGetModelCount(s))
        return 0;
    const int size = (int)s->GetSize();
    while (it->it < size && !s->ValidID(it->it))
        ++it->it;
    if (it->it >= size)
        return 0;
    *model = (QocModelID)s->GetRepData(it->it);
    ++it->count;
    ++it->it;
    return 1;
}
