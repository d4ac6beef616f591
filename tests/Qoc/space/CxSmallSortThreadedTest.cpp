/*
 * Runs a box space with its refresh split over threads and compares the outcome with a serial
 * refresh. The fixture raises the frame's thread limit to 8 before a test and gives its space back
 * before the frame. Tests write new corners straight into boxes the space points at, call
 * UpdateAll, then read the number of work units and the pairs. One test drives two spaces in step
 * through refresh, end and begin; another runs the refresh from a thread with little stack.
 */
#include "SpaceTestTypes.h"

#include "Bk/BkFrame.h"
#include "MessageCapture.h"

#include <pthread.h>

using namespace spacetest;

namespace {

// A frame allowing 8 threads for each test, released afterwards.
class QocSpaceThreaded : public CxSmallSortTest {
protected:
    void SetUp() override
    {
        Bk::BkFrame::instance()->setMaxThreadCount(8);
        ASSERT_GT(Bk::BkFrame::currentInstance()->getThreadPool()->getThreadCount(), 0u);
    }
    void TearDown() override
    {
        // The space goes first, while the frame whose threads its refreshes used still exists.
        CxSmallSortTest::TearDown();
        Bk::BkFrame::release();
    }
    /// A multithreaded space of n slots holding count boxes apart from each other.
    void fill(int n, int count)
    {
        ASSERT_TRUE(make(n));
        s->mMultithreaded = true;
        // The space keeps the address of each element, so the vector gets its full size before the
        // first insertion; growing it later would leave those addresses dangling.
        boxes.resize((size_t)count);
        // Each box below the ones before it, so that every insertion stops at once.
        for (int i = 0; i < count; ++i)
            boxes[(size_t)i].at(-2.0 * i, -2.0 * i, -2.0 * i);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(s->Insert(&boxes[(size_t)i], 0), i);
    }
    std::vector<Box> boxes;
};

TEST_F(QocSpaceThreaded, SmallSpacesRefreshSeriallyAndLargerOnesUseAUnitPerWordUpToTheThreads)
{
    // Slots 0 to 127 are still refreshed serially, so no work unit is made; one more box tips the
    // space over to threads.
    fill(256, 128);
    s->UpdateAll(0);
    EXPECT_EQ(s->mWorkUnits.mSize, 0u);
    Box extra;
    extra.at(100);
    ASSERT_EQ(s->Insert(&extra, 0), 128);
    s->UpdateAll(0);
    EXPECT_EQ(s->mWorkUnits.mSize, 4u); // highest slot 128: 128 / 32 words
    // A frame allowing no thread refreshes serially.
    Bk::BkFrame::currentInstance()->setMaxThreadCount(0);
    // The box now spans -0.5 to 0.5 on each axis and meets box 0 (0 to 1), but not box 1 (-2 to
    // -1). The unit count is left from the refresh before, so it is the pair that shows this
    // refresh took place.
    extra.at(-0.5, -0.5, -0.5);
    s->UpdateAll(0);
    EXPECT_EQ(s->mWorkUnits.mSize, 4u);
    EXPECT_TRUE(s->GetPairOverlapStatus(0, 128));
}

// The same seeded boxes in a serial and a threaded space give the same lists, states and pairs.
TEST_F(QocSpaceThreaded, ThreadedAndSerialRefreshesLeaveIdenticalPairs)
{
    const int kBoxes = 3000;
    // Both spaces start with room for 512 boxes and must grow to take 3000.
    CxSmallSort* serial = CxSmallSort::New(All_axes, 512, 1024, false);
    CxSmallSort* threaded = CxSmallSort::New(All_axes, 512, 1024, false);
    ASSERT_TRUE(serial && threaded);
    threaded->mMultithreaded = true;
    std::vector<Box> a((size_t)kBoxes), b2((size_t)kBoxes);
    std::mt19937 rng(3000);
    std::uniform_real_distribution<double> pos(0.0, 60.0), size(0.4, 1.6), jitter(-0.1, 0.1);
    for (Box& x : a) {
        for (int k = 0; k < 3; ++k) {
            x.lo[k] = pos(rng);
            x.hi[k] = x.lo[k] + size(rng);
        }
    }
    b2 = a;
    {
        MessageCapture quiet;
        for (CxSmallSort* sp : {serial, threaded}) {
            sp->SetAABBUpdateFn(boxBounds);
            std::vector<Box>& v = sp == serial ? a : b2;
            for (int i = 0; i < kBoxes; ++i)
                ASSERT_EQ(sp->Insert(&v[(size_t)i], 0), i);
            for (int i = 0; i < kBoxes; i += 7)
                sp->SetDynamic(i, false);
        }
    }
    // The spaces point into different arrays, so a model is compared by its index in its own
    // array.
    auto model = [&](CxSmallSort* sp, QocModelID m) {
        return (int)(((Box*)m) - (sp == serial ? a.data() : b2.data()));
    };
    // List order and the order within a pair are kept, so the comparisons below also fail on the
    // same pairs in another order.
    auto pairsOf = [&](CxSmallSort* sp, LinkList* list) {
        std::vector<std::vector<int>> out;
        for (Link* l = list->mRoot.mNext; l != list->End(); l = l->mNext) {
            CxPairLink* p = static_cast<CxPairLink*>(l);
            out.push_back({p->mID1, p->mID2, model(sp, p->mPair.model1), model(sp, p->mPair.model2)});
        }
        return out;
    };
    for (int update = 0; update < 50; ++update) {
        for (int i = 0; i < kBoxes; ++i)
            for (int k = 0; k < 3; ++k) {
                // One offset for both corners moves the box without changing its size.
                const double d = jitter(rng);
                a[(size_t)i].lo[k] += d;
                a[(size_t)i].hi[k] += d;
            }
        // Equal sizes let the copy reuse the existing elements, whose addresses the threaded space
        // holds.
        b2 = a;
        serial->UpdateAll(0);
        threaded->UpdateAll(0);
        // Slot 2999 gives 2999 / 32 = 93 words, so the limit of 8 threads decides.
        ASSERT_EQ(threaded->mWorkUnits.mSize, 8u);
        serial->UpdateEnd();
        threaded->UpdateEnd();
        ASSERT_EQ(pairsOf(serial, serial->GetNewPairOverlapList()),
                  pairsOf(threaded, threaded->GetNewPairOverlapList()));
        ASSERT_EQ(pairsOf(serial, serial->GetPairOverlapList()), pairsOf(threaded, threaded->GetPairOverlapList()));
        ASSERT_EQ(pairsOf(serial, serial->GetOldPairOverlapList()),
                  pairsOf(threaded, threaded->GetOldPairOverlapList()));
        ASSERT_EQ(serial->mPairState.mSize, threaded->mPairState.mSize);
        ASSERT_EQ(memcmp(serial->mPairState.mArray, threaded->mPairState.mArray, serial->mPairState.mSize), 0);
        serial->UpdateBegin();
        threaded->UpdateBegin();
    }
    // Without this, two spaces that never found a staying pair would pass the comparisons.
    EXPECT_FALSE(pairsOf(serial, serial->GetPairOverlapList()).empty());
    serial->Delete();
    threaded->Delete();
}

void* refreshOnSmallStack(void* space)
{
    CxSmallSort* s = (CxSmallSort*)space;
    s->UpdateAll(0);
    return nullptr;
}

TEST_F(QocSpaceThreaded, TheRefreshOfTwentyThousandSlotsRunsOnASmallStack)
{
    // A stack of 262144 bytes leaves about 13 bytes per slot, so even two doubles per slot would
    // not fit on it.
    fill(20000, 20000);
    for (Box& x : boxes)
        x.lo[0] += 0.5, x.hi[0] += 0.5;
    // Box 0 now spans 0.5 to 1.5 in x and this one 0 to 1, while box 2 stays clear at -4 to -3 in
    // y.
    boxes[1].at(0.0, -0.5, -0.5); // onto box 0
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, refreshOnSmallStack, s), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(s->mWorkUnits.mSize, 8u);
    EXPECT_TRUE(s->GetPairOverlapStatus(0, 1));
    EXPECT_FALSE(s->GetPairOverlapStatus(1, 2));
    // The last slot's minimum in x must have moved too, to -39997.5.
    EXPECT_EQ(s->mRepList[19999]->mAABBMarkers[0].mOrdinate, -2.0 * 19999 + 0.5);
}

} // namespace
