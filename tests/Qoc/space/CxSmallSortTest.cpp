/*
 * Exercises the CxSmallSort space, which keeps box bounds sorted along each axis and derives the
 * overlapping pairs from them. A change phase is open from UpdateBegin to UpdateEnd; models are
 * refreshed in it, and the lists of new, staying and ended pairs are read around its close. The
 * fixed scenes pin down single rules about slots, growth, parking, enabling and removal, often by
 * the exact point in the phase at which a call is made. The seeded scenes then compare the live
 * pairs with a brute-force test over many updates.
 */
#include "SpaceTestTypes.h"

#include "Bk/BkFrame.h"
#include "MessageCapture.h"

#include <float.h>

using namespace spacetest;

namespace {

// ---------------------------------------------------------------------------
// Slots and growth

TEST_F(CxSmallSortTest, NewSpaceIsChangingWithEverySlotFreeAndEachListHoldingItsSentinels)
{
    ASSERT_TRUE(make(4));
    // A new space starts inside a change phase, so models can be inserted without calling
    // UpdateBegin first.
    EXPECT_TRUE(s->IsChanging());
    EXPECT_EQ(s->GetSize(), 4u);
    EXPECT_EQ(s->GetFree(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(s->ValidID(i));
    // Each axis list is bracketed by a lowest and a highest marker. Sorting can then stop at a
    // marker without checking for the end of the list, and in an empty space the two are
    // neighbours.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(s->mSort[k].Head(), &s->mMinBound[k]);
        EXPECT_EQ(s->mSort[k].Tail(), &s->mMaxBound[k]);
        EXPECT_EQ(s->mMinBound[k].mNext, &s->mMaxBound[k]);
        EXPECT_EQ(s->mMinBound[k].mOrdinate, -DBL_MAX);
        EXPECT_EQ(s->mMaxBound[k].mType, 255);
    }
}

TEST_F(CxSmallSortTest, NewRefusesArgumentsOutOfRangeAndCutsTheSlotCount)
{
    EXPECT_EQ(CxSmallSort::New(7, 0, 10, false), nullptr);
    // The first argument is a mask of three axis bits, so 0 selects no axis and 8 lies outside it.
    // Zero slots and zero pairs are refused as well.
    EXPECT_EQ(CxSmallSort::New(0, 4, 10, false), nullptr);
    EXPECT_EQ(CxSmallSort::New(8, 4, 10, false), nullptr);
    EXPECT_EQ(CxSmallSort::New(7, 4, 0, false), nullptr);
    ASSERT_TRUE(make(4, 1));
    EXPECT_EQ(s->GetMaxPairCount(), 2u); // a single bucket would divide by zero
}

TEST_F(CxSmallSortTest, SlotsGoLowestFirstDoubleWhenAllAreTakenAndAreReused)
{
    ASSERT_TRUE(make(4));
    // Unit boxes 3 apart never overlap, which keeps pairs out of a test about slots.
    for (int i = 0; i < 5; ++i)
        b[i].at(3.0 * i);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s->Insert(&b[i], 0), i);
    {
        MessageCapture capture;
        // The fifth model finds all four slots taken. The space doubles to 8, reports it once and
        // gives out slot 4, leaving 3 free.
        EXPECT_EQ(s->Insert(&b[4], 0), 4);
        ASSERT_EQ(capture.infos.size(), 1u);
        EXPECT_EQ(capture.infos[0].text, "Resizing geometry table size to 8 geometries\n");
    }
    EXPECT_EQ(s->GetSize(), 8u);
    EXPECT_EQ(s->GetFree(), 3u);
    EXPECT_TRUE(s->Remove(2));
    EXPECT_TRUE(s->Remove(2)); // no longer valid: nothing happens
    // Slots 2, 5, 6 and 7 are free at this point, and the lowest is taken.
    EXPECT_EQ(s->Insert(&b[2], 0), 2);
    EXPECT_EQ(s->GetRepData(2), &b[2]);

    EXPECT_EQ(s->mMaxOccupiedID, 4);
    // Removing the highest slot moves the mark down to the next one still taken: from 4 to 3 and
    // then to 2.
    s->Remove(4);
    s->Remove(3);
    EXPECT_EQ(s->mMaxOccupiedID, 2);
    s->Remove(0);
    s->Remove(1);
    s->Remove(2);
    // The mark is also 0 when only slot 0 is taken, so it cannot tell an empty space; the free
    // count does that.
    EXPECT_EQ(s->mMaxOccupiedID, 0);
    EXPECT_EQ(s->GetFree(), 8u);
}

TEST_F(CxSmallSortTest, GrowthKeepsThePairStatesAndStopsAtTheLargestSlotCount)
{
    ASSERT_TRUE(make(2));
    b[0].at(0);
    b[1].at(0.5);
    b[2].at(10);
    s->Insert(&b[0], 0);
    s->Insert(&b[1], 0);
    s->SetPairOverlapEnabled(0, 1, true);
    // Slots 0 and 1 are both taken, so this insert relays the pair states. The third box is far
    // away and must not disturb the pair that already overlaps.
    s->Insert(&b[2], 0); // grows to 4
    EXPECT_TRUE(s->GetPairOverlapStatus(0, 1));
    EXPECT_EQ(s->GetPair(0, 1)->model1, (QocModelID)&b[1]);
    EXPECT_FALSE(s->GetPairOverlapStatus(0, 2));
}

void* refuse(size_t) { return nullptr; }

// Keeps the largest request seen, since the refused table is the only trace of the slot count that
// was used.
size_t sLargestAsked = 0;
// Requests up to 1 MiB are served normally, so creation gets as far as the large table before it
// fails.
void* recordAndRefuseLarge(size_t n)
{
    if (n > sLargestAsked)
        sLargestAsked = n;
    return n > (1u << 20) ? nullptr : MallocCreate(n);
}

TEST_F(CxSmallSortTest, ASpaceAskedForMoreThanTheLargestSlotCountIsCutToIt)
{
    // The pair states of 65,536 slots take 1 GiB: the table is refused here, and the size
    // asked for tells the slot count.
    const QoMemoryAPIStruct saved = QoMemoryAPI;
    // The allocator is global, so it is swapped only around this one call and put back before
    // anything else runs.
    QoMemoryAPI.create = recordAndRefuseLarge;
    CxSmallSort* big = CxSmallSort::New(7, 100000, 10, false);
    QoMemoryAPI = saved;
    EXPECT_EQ(big, nullptr);
    // Two states share a byte, so 2147450880 pairs need 1073725440 bytes, where 100000 slots would
    // have asked for about 2.5 GB. The ll suffix is needed because 65536 * 65535 overflows an int.
    EXPECT_EQ(sLargestAsked, (size_t)((65536ll * 65535 / 2 + 1) / 2));
}

TEST_F(CxSmallSortTest, GrowthThatCannotAllocateLeavesTheSpaceAsItWas)
{
    ASSERT_TRUE(make(2));
    // Both slots must be taken, or the third insert would need no allocation at all.
    s->Insert(&b[0], 0);
    s->Insert(&b[1], 0);
    const QoMemoryAPIStruct saved = QoMemoryAPI;
    // Both ways of getting memory are refused, so the failure does not depend on which of them
    // growth uses.
    QoMemoryAPI.create = refuse;
    QoMemoryAPI.createZeroed = refuse;
    EXPECT_FALSE(s->SetSize(4));
    EXPECT_EQ(s->Insert(&b[2], 0), -1);
    QoMemoryAPI = saved;
    EXPECT_EQ(s->GetSize(), 2u);
    EXPECT_EQ(s->GetFree(), 0u);
    EXPECT_TRUE(s->GetPairOverlapStatus(0, 1));
    // The same insert succeeds once memory is back and gets slot 2, so the failed attempt used up
    // no slot.
    EXPECT_EQ(s->Insert(&b[2], 0), 2);
}

TEST_F(CxSmallSortTest, AParkedModelHasNoPairsUntilPlacedThenItsOverlapsArriveAsHellos)
{
    ASSERT_TRUE(make(4));
    b[0].at(0);
    b[1].at(0.5);
    s->Insert(&b[0], 0);
    // A second argument of 1 inserts the model parked: it has a slot and an id, but no overlap is
    // recorded although the boxes do overlap.
    ASSERT_EQ(s->Insert(&b[1], 1), 1);
    EXPECT_FALSE(s->IsPlaced(s->mRepList[1]));
    EXPECT_FALSE(s->GetPairOverlapStatus(0, 1));
    step();
    EXPECT_TRUE(ids(s->GetNewPairOverlapList()).empty());
    cycle();
    // Placing the model finds its overlaps as an insert would, so the pair arrives as new and the
    // placed model is model1.
    s->Park(1, 0);
    step();
    EXPECT_EQ(ids(s->GetNewPairOverlapList()), one(0, 1));
    EXPECT_EQ(s->GetPair(0, 1)->model1, (QocModelID)&b[1]);
}

// ---------------------------------------------------------------------------
// Overlap tracking

TEST_F(CxSmallSortTest, TheSecondOfTwoOverlappingModelsMakesOneHelloWithItselfAsModel1)
{
    ASSERT_TRUE(make(4));
    b[0].at(0);
    b[1].at(0.5, 0.5, 0.5);
    s->Insert(&b[0], 0);
    // The first link after the root is the low sentinel, so the box's lower marker comes second.
    // Marker 0 is the lower bound and marker 1 the upper.
    EXPECT_EQ(s->mSort[0].mRoot.mNext->mNext, &s->mRepList[0]->mAABBMarkers[0]);
    EXPECT_EQ(s->mRepList[0]->mAABBMarkers[1].mOrdinate, 1.0);
    s->Insert(&b[1], 0);
    step();
    EXPECT_EQ(ids(s->GetNewPairOverlapList()), one(0, 1));
    // The ids may be given in either order; the roles in the record stay as the insert set them.
    QocModelPair* p = s->GetPair(1, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->model1, (QocModelID)&b[1]);
    EXPECT_EQ(p->model2, (QocModelID)&b[0]);
}

TEST_F(CxSmallSortTest, EqualOrdinatesOverlapWhenInsertedButAreNotPassedWhenMoving)
{
    // An inserted minimum equal to a placed maximum overlaps; an inserted maximum equal to a
    // placed minimum does not; a minimum moved down to a maximum stops short of it.
    ASSERT_TRUE(make(4));
    // Along x the boxes cover 0 to 1, 1 to 2, -1 to 0 and 3 to 4. Box 1 touches box 0 with its
    // minimum and counts; box 2 touches it with its maximum and does not.
    b[0].at(0);
    b[1].at(1);
    b[2].at(-1);
    b[3].at(3);
    for (int i = 0; i < 4; ++i)
        s->Insert(&b[i], 0);
    EXPECT_TRUE(s->GetPairOverlapStatus(0, 1));
    EXPECT_FALSE(s->GetPairOverlapStatus(0, 2));
    // Box 3 now sits exactly where box 1 does, yet has no pair with box 0. At equal ordinates the
    // outcome depends on how the box got there, so such a touch must not be read as a property of
    // the positions alone.
    b[3].at(1.0, 0, 0);
    s->UpdateAll(0);
    EXPECT_FALSE(s->GetPairOverlapStatus(0, 3));
    EXPECT_TRUE(s->GetPairOverlapStatus(1, 3));
}

TEST_F(CxSmallSortTest, ABoxJumpingPastAnotherInOneUpdateLeavesNoPair)
{
    ASSERT_TRUE(make(4));
    b[0].at(0);
    b[1].at(5);
    s->Insert(&b[0], 0);
    s->Insert(&b[1], 0);
    step();
    cycle();
    // The box crosses from one side to the other in one refresh. Its markers pass both of box 0's
    // along x, and neither a hello nor a goodbye may remain.
    b[1].at(-5);
    step();
    EXPECT_TRUE(ids(s->GetNewPairOverlapList()).empty());
    EXPECT_TRUE(ids(s->GetOldPairOverlapList()).empty());
    EXPECT_EQ(s->GetPair(0, 1), nullptr);
    // The low two bits count the axes on which the pair overlaps. They are back at 2, as before
    // the jump.
    EXPECT_EQ(s->mPairState[0] & 3, 2); // y and z only
}

TEST_F(CxSmallSortTest, APairMadeAndEndedInOnePhaseIsNeverListedAndAGoodbyeUndoneStays)
{
    ASSERT_TRUE(make(4));
    b[0].at(0);
    b[1].at(5);
    b[2].at(10);
    b[3].at(10.5);
    for (int i = 0; i < 4; ++i)
        s->Insert(&b[i], 0);
    // The first round makes (2, 3) a new pair and the second turns it into a staying one. Only
    // then can its separation show as a goodbye.
    step();
    cycle();
    step();
    cycle(); // (2, 3) stays
    // Pair (0, 1) begins here and ends in the next refresh of the same phase, so the old list must
    // show (2, 3) alone.
    b[1].at(0.5);
    s->UpdateAll(0);
    b[1].at(5);
    b[3].at(20);
    s->UpdateAll(0);
    EXPECT_EQ(ids(s->GetOldPairOverlapList()), one(2, 3));
    // Moving the box back before the phase closes cancels the goodbye. The pair returns to the
    // staying list and is not announced as new.
    b[3].at(10.5);
    step();
    EXPECT_TRUE(ids(s->GetNewPairOverlapList()).empty());
    EXPECT_TRUE(ids(s->GetOldPairOverlapList()).empty());
    EXPECT_EQ(ids(s->GetPairOverlapList()), one(2, 3));
}

TEST_F(CxSmallSortTest, ASeparatedGoodbyeIsStillFoundUntilTheNextPhaseAndThenDeleted)
{
    ASSERT_TRUE(make(4));
    b[0].at(0);
    b[1].at(0.5);
    s->Insert(&b[0], 0);
    s->Insert(&b[1], 0);
    step();
    cycle();
    b[1].at(5);
    step();
    EXPECT_EQ(ids(s->GetOldPairOverlapList()), one(0, 1));
    // The record outlives the separation until the next phase opens, so whoever reads the goodbye
    // list can still look the pair up.
    EXPECT_NE(s->GetPair(0, 1), nullptr);
    cycle();
    EXPECT_EQ(s->GetPair(0, 1), nullptr);
    EXPECT_TRUE(ids(s->GetOldPairOverlapList()).empty());
}

// A model at the origin with nearby neighbours 1 and 2, and neighbour 3 nearby but disabled.
class CxSmallSortParkingTest : public CxSmallSortTest {
protected:
    // Leaves the pairs of model 0 in a mix of states. With pairs enabled by default, (0, 3) and
    // (0, 4) end up disabled; with pairs disabled by default, only (0, 4) is enabled.
    void place(bool initPairDisabled)
    {
        ASSERT_TRUE(make(8, 100, initPairDisabled));
        b[0].at(0);
        b[1].at(0.5);
        b[2].at(-0.5);
        b[3].at(0, 0.5);
        b[4].at(0.2, 0.2);
        for (int i = 0; i < 5; ++i)
            s->Insert(&b[i], 0);
        for (int j = 1; j < 4; ++j)
            s->SetPairOverlapEnabled(0, j, !initPairDisabled);
        s->SetPairOverlapEnabled(0, 3, false);
        // Pair (0, 4) always gets the opposite of the default, so a state left over from it is
        // visible in both settings.
        s->SetPairOverlapEnabled(0, 4, initPairDisabled);
        step();
        cycle();
    }
};

TEST_F(CxSmallSortParkingTest, ParkingEndsThePairsAsGoodbyesAtTheHeadAndKeepsTheDisabledBits)
{
    place(false);
    b[1].at(20);
    s->UpdateAll(0); // (0, 1) goodbye by separation first
    b[1].at(0.5);
    // The goodbye of (0, 1) is undone here, so the parking meets a pair that has already changed
    // lists within this phase.
    s->UpdateAll(0);
    b[5].at(0.1);
    // Adds a pair that is still new in this phase, so that parking has to end new and staying
    // pairs alike.
    s->Insert(&b[5], 0);
    // Only the box changes here; the space does not see it until the refresh after the parking.
    b[2].at(-20); // (0, 2) goodbye after the parking
    s->Park(0, 1);
    s->UpdateAll(0);
    s->UpdateEnd();
    const std::vector<IdPair> goodbye = ids(s->GetOldPairOverlapList());
    // An assertion that stops the test, since the next lines index the first three entries.
    ASSERT_GE(goodbye.size(), 3u);
    EXPECT_EQ(goodbye[0].first, -1);
    EXPECT_EQ(goodbye[1].first, -1);
    EXPECT_EQ(goodbye[2].first, -1);
    EXPECT_EQ(s->GetPair(0, 1), nullptr);
    EXPECT_EQ(s->GetPair(0, 2), nullptr);
    EXPECT_EQ(s->GetPair(0, 5), nullptr);
    EXPECT_FALSE(s->GetPairOverlapEnabled(0, 3));
    EXPECT_FALSE(s->GetPairOverlapEnabled(0, 4));
    // Parking ends the overlap but leaves the enabled state alone: the pair is still enabled, only
    // no longer overlapping.
    EXPECT_TRUE(s->GetPairOverlapEnabled(0, 1));
    EXPECT_FALSE(s->GetPairOverlapStatus(0, 1));
    // Opening the next phase drops the goodbyes and empties the hold list, so no record stays held
    // after parking.
    cycle();
    EXPECT_TRUE(ids(s->GetOldPairOverlapList()).empty());
    EXPECT_TRUE(s->mPairTable.mKeyLinkHoldList.IsEmpty());
}

TEST_F(CxSmallSortParkingTest, AParkedSlotRemovedAndReusedStartsFromTheDefaultState)
{
    for (bool initPairDisabled : {false, true}) {
        place(initPairDisabled);
        // Parking first takes the removal through a slot that has no live pairs, yet still has
        // states of its own to reset.
        s->Park(0, 1);
        s->Remove(0);
        Box fresh;
        fresh.at(0);
        ASSERT_EQ(s->Insert(&fresh, 0), 0);
        // With pairs enabled by default, (0, 3) and (0, 4) were disabled and must be enabled
        // again; in the other setting (0, 4) must lose its enabled state.
        for (int j = 1; j < 5; ++j)
            EXPECT_EQ(s->GetPairOverlapEnabled(0, j), !initPairDisabled) << j;
        // The new box overlaps all four neighbours, so whether a pair exists depends on the
        // default alone.
        for (int j = 1; j < 5; ++j)
            EXPECT_EQ(s->GetPair(0, j) != nullptr, !initPairDisabled) << j;
    }
}

TEST_F(CxSmallSortTest, AGoodbyeOfAModelRemovedInThePhaseLeavesNoRecordForTheSlotsNextModel)
{
    ASSERT_TRUE(make(4));
    b[0].at(0);
    b[1].at(0.5);
    s->Insert(&b[0], 0);
    s->Insert(&b[1], 0);
    step();
    cycle();
    b[1].at(5);
    // The phase is left open, so the pair is on the goodbye list when its model is removed.
    s->UpdateAll(0); // goodbye of this phase
    s->Remove(1);
    Box next;
    next.at(0.5);
    ASSERT_EQ(s->Insert(&next, 0), 1);
    step();
    cycle();
    step();
    EXPECT_EQ(ids(s->GetPairOverlapList()), one(0, 1));
    ASSERT_NE(s->GetPair(0, 1), nullptr);
    // Pairs are found by slot numbers, and the new model has the old one's slot. A leftover record
    // would be found under the same ids and would still name the removed box.
    EXPECT_EQ(s->GetPair(0, 1)->model1, (QocModelID)&next);
}

TEST_F(CxSmallSortTest, AModelRemovedOutsideAPhaseSaysGoodbyeInTheNextCycle)
{
    ASSERT_TRUE(make(4));
    b[0].at(0);
    b[1].at(0.5);
    s->Insert(&b[0], 0);
    s->Insert(&b[1], 0);
    step();
    // The phase is closed at this point, so the removal may not add to the lists being read; its
    // goodbye waits for the next cycle.
    s->Remove(1); // while the lists are being read
    cycle();
    Box next;
    next.at(0.2);
    // Slot 1 is reused before that goodbye has been delivered. The old pair and the new one then
    // need separate records, and one phase reports both an end and a beginning.
    s->Insert(&next, 0); // takes slot 1 and a record
    step();
    std::vector<IdPair> goodbye = ids(s->GetOldPairOverlapList());
    EXPECT_EQ(goodbye, (one(-1, 1)));
    EXPECT_EQ(ids(s->GetNewPairOverlapList()), one(0, 1));
    cycle();
    EXPECT_EQ(ids(s->GetPairOverlapList()), one(0, 1));
    EXPECT_EQ(s->GetPair(0, 1)->model1, (QocModelID)&next);
}

// ---------------------------------------------------------------------------
// Change phases and enabling

TEST_F(CxSmallSortTest, UpdateBeginTwiceChangesNothingTheSecondTime)
{
    ASSERT_TRUE(make(4));
    b[0].at(0);
    b[1].at(0.5);
    s->Insert(&b[0], 0);
    s->Insert(&b[1], 0);
    step();
    EXPECT_FALSE(s->IsChanging());
    // The first call turns the hello into a staying pair. The second finds the phase already open,
    // returns false and must not move the lists on again.
    EXPECT_TRUE(s->UpdateBegin());
    EXPECT_EQ(ids(s->GetPairOverlapList()), one(0, 1));
    EXPECT_FALSE(s->UpdateBegin());
    EXPECT_EQ(ids(s->GetPairOverlapList()), one(0, 1));
    EXPECT_TRUE(ids(s->GetNewPairOverlapList()).empty());
}

class CxSmallSortStayingTest : public CxSmallSortTest {
protected:
    // The first step and cycle take the pair from new to staying, and the last step closes the
    // phase. Tests built on this start outside a phase and must call cycle() to get into one.
    void SetUp() override
    {
        ASSERT_TRUE(make(4));
        b[0].at(0);
        b[1].at(0.5);
        s->Insert(&b[0], 0);
        s->Insert(&b[1], 0);
        step();
        cycle();
        step(); // staying, not changing
    }
};

TEST_F(CxSmallSortStayingTest, DisablingThenEnablingOutsideAPhaseEndsThePairAtTheNextPhase)
{
    // A model has no pair with itself, so the request is refused.
    EXPECT_FALSE(s->SetPairOverlapEnabled(1, 1, false));
    EXPECT_TRUE(s->SetPairOverlapEnabled(0, 1, false));
    EXPECT_TRUE(s->SetPairOverlapEnabled(0, 1, true)); // ignored: a request is queued
    // The pair leaves the staying list as soon as the request is queued, although its goodbye only
    // appears in the next cycle.
    EXPECT_EQ(ids(s->GetPairOverlapList()), none());
    cycle();
    EXPECT_EQ(ids(s->GetOldPairOverlapList()), one(0, 1));
    // As with a separation, the record stays for the phase that reports the end and is gone in the
    // one after.
    EXPECT_NE(s->GetPair(0, 1), nullptr);
    EXPECT_FALSE(s->GetPairOverlapEnabled(0, 1));
    step();
    cycle();
    EXPECT_EQ(s->GetPair(0, 1), nullptr);
    // Enabling it again outside a phase makes it a hello of the next cycle.
    step();
    s->SetPairOverlapEnabled(0, 1, true);
    cycle();
    EXPECT_EQ(ids(s->GetNewPairOverlapList()), one(0, 1));
    // After an enable the roles differ from those of an insert: model1 is now the box in slot 0,
    // where it was the later model before.
    EXPECT_EQ(s->GetPair(0, 1)->model1, (QocModelID)&b[0]);
}

TEST_F(CxSmallSortStayingTest, DisablingThenEnablingInsideAPhaseReportsNothing)
{
    cycle();
    // Inside a phase the request takes effect at once, so the goodbye is listed immediately and
    // the enable can still take it back.
    s->SetPairOverlapEnabled(0, 1, false);
    EXPECT_EQ(ids(s->GetOldPairOverlapList()), one(0, 1));
    s->SetPairOverlapEnabled(0, 1, true);
    step();
    EXPECT_TRUE(ids(s->GetNewPairOverlapList()).empty());
    EXPECT_TRUE(ids(s->GetOldPairOverlapList()).empty());
    EXPECT_EQ(ids(s->GetPairOverlapList()), one(0, 1));
}

TEST_F(CxSmallSortTest, InitiallyDisabledPairsAreEnabledOneModelAtATime)
{
    ASSERT_TRUE(make(4, 100, true));
    b[0].at(0);
    b[1].at(0.5);
    b[2].at(5);
    for (int i = 0; i < 3; ++i)
        s->Insert(&b[i], 0);
    EXPECT_EQ(s->GetPairOverlapEnabledCount(), 0);
    step();
    EXPECT_TRUE(ids(s->GetNewPairOverlapList()).empty());
    cycle();
    // This form takes one id and enables that model against all others. With three models that
    // makes (0, 1) and (0, 2), and (1, 2) stays disabled.
    EXPECT_TRUE(s->SetPairOverlapEnabled(0, true));
    EXPECT_EQ(s->GetPairOverlapEnabledCount(), 2);
    EXPECT_TRUE(s->GetPairOverlapEnabled(0, 2));
    EXPECT_FALSE(s->GetPairOverlapEnabled(1, 2));
    step();
    EXPECT_EQ(ids(s->GetNewPairOverlapList()), one(0, 1));
    // A pair that is not nearby only loses its disabled bit, and says hello once it touches.
    cycle();
    s->SetPairOverlapEnabled(1, 2, true);
    EXPECT_TRUE(ids(s->GetNewPairOverlapList()).empty());
    // The box now covers 1.2 to 2.2 along x, which meets box 1 at 0.5 to 1.5 but not box 0 at 0 to
    // 1. One hello results although (0, 2) is enabled too.
    b[2].at(1.2);
    step();
    EXPECT_EQ(ids(s->GetNewPairOverlapList()), one(1, 2));
}

// ---------------------------------------------------------------------------
// Refresh

TEST_F(CxSmallSortTest, AFrozenSlotKeepsItsMarkersUntilRefreshedWithForce)
{
    ASSERT_TRUE(make(4));
    b[0].at(0);
    b[1].at(5);
    s->Insert(&b[0], 0);
    s->Insert(&b[1], 0);
    EXPECT_TRUE(s->SetDynamic(1, false));
    EXPECT_FALSE(s->GetDynamic(1));
    // Slot 3 holds no model, so there is nothing to freeze and the call reports failure.
    EXPECT_FALSE(s->SetDynamic(3, false));
    b[1].at(0.5);
    s->UpdateAll(0);
    // Returns true although the frozen slot is skipped. The result tells that the call was
    // accepted, not that the markers moved.
    EXPECT_TRUE(s->UpdateSingle(1, 0, false));
    EXPECT_FALSE(s->GetPairOverlapStatus(0, 1));
    EXPECT_TRUE(s->UpdateSingle(1, 0, true));
    EXPECT_TRUE(s->GetPairOverlapStatus(0, 1));
}

TEST_F(CxSmallSortTest, RefreshingAParkedSlotBoxesItButMovesNothing)
{
    ASSERT_TRUE(make(4));
    s->SetAABBUpdateFn(countingBoxBounds);
    b[0].at(0);
    b[1].at(0.5);
    s->Insert(&b[0], 0);
    s->Insert(&b[1], 1);
    step();
    // Inserting and stepping box the parked model once between them, which is the base for the
    // count below.
    EXPECT_EQ(b[1].calls, 1);
    // The call comes outside a phase and leaves one open. The forced refresh computes the box
    // again, but the slot stays out of the sorted lists.
    EXPECT_TRUE(s->UpdateSingle(1, 0, true));
    EXPECT_TRUE(s->IsChanging()); // a phase was opened
    EXPECT_EQ(b[1].calls, 2);
    EXPECT_FALSE(s->IsPlaced(s->mRepList[1]));
    EXPECT_TRUE(s->Update(0, 0));
    EXPECT_FALSE(s->IsChanging()); // closed again
    // Without a bounds function no box can be computed, so both refresh calls report failure.
    s->SetAABBUpdateFn(nullptr);
    EXPECT_FALSE(s->UpdateAll(0));
    EXPECT_FALSE(s->UpdateSingle(0, 0, true));
}

// ---------------------------------------------------------------------------
// Seeded scenes against a brute-force overlap test

struct SceneCase {
    QoU8 axes;
    bool badBoxes; // some boxes take NaN or infinite bounds for a while
};

class CxSmallSortSceneTest : public CxSmallSortTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(CxSmallSortSceneTest, LivePairsOfOrdinaryBoxesAreTheOverlappingOnes)
{
    const SceneCase c = GetParam();
    MessageCapture quiet; // the growth reports
    // Room for 8 models and 16 pairs is far too little for 60 boxes, so slots and pair records
    // both have to grow during the run.
    ASSERT_TRUE(make(8, 16, false, c.axes));
    // The seed is fixed for each axis mask, so a failing update comes back on every run.
    std::mt19937 rng(29 + c.axes);
    std::uniform_real_distribution<double> pos(0.0, 12.0), size(0.3, 2.5), jitter(-0.15, 0.15), unit(0.0, 1.0);
    const int kBoxes = 60;
    // Sized once and never resized: the space keeps pointers to these elements, which a
    // reallocation would leave dangling.
    std::vector<Box> boxes(kBoxes);
    std::vector<int> slot(kBoxes, -1);
    std::vector<bool> parked(kBoxes, false);
    std::vector<int> bad(kBoxes, 0);
    auto reshape = [&](Box& x) {
        for (int k = 0; k < 3; ++k) {
            x.lo[k] = pos(rng);
            x.hi[k] = x.lo[k] + size(rng);
        }
    };
    for (Box& x : boxes)
        reshape(x);
    // Holds the undamaged shapes. Bad bounds are written only into the copy the space reads, so a
    // box returns to its proper place once its bad spell is over.
    std::vector<Box> finiteShape = boxes;

    for (int update = 0; update < 300; ++update) {
        for (int i = 0; i < kBoxes; ++i) {
            Box& x = finiteShape[i];
            const double r = unit(rng);
            // A few boxes jump anywhere while the rest drift by at most 0.15 per axis, so markers
            // travel both long and short ways through the lists.
            if (r < 0.02) {
                reshape(x);
            } else {
                for (int k = 0; k < 3; ++k) {
                    const double d = jitter(rng);
                    // Both bounds move by the same amount, so drifting never changes a box's size
                    // or turns it inside out.
                    x.lo[k] += d;
                    x.hi[k] += d;
                }
            }
            boxes[i] = x;
            if (c.badBoxes) {
                // One number holds both the kind, its remainder by 4, and the time left, as 4 is
                // taken off per update. For example, 10 means kind 2 for two updates: 10, then 6,
                // then 2, which is below 4 and ends it. The longest spell, from 20, lasts five.
                if (bad[i] == 0 && unit(rng) < 0.01)
                    bad[i] = 1 + (int)(unit(rng) * 4) + 4 * (int)(unit(rng) * 5);
                if (bad[i]) {
                    const int kind = bad[i] % 4;
                    // The damaged axis changes from update to update, so a spell of several
                    // updates also tests how an axis recovers while another goes bad.
                    const int k = (update + i) % 3;
                    if (kind == 0)
                        boxes[i].lo[k] = NAN;
                    if (kind == 1)
                        boxes[i].lo[k] = -INFINITY;
                    if (kind == 2)
                        boxes[i].hi[k] = INFINITY;
                    if (kind == 3)
                        boxes[i].lo[k] = boxes[i].hi[k] = INFINITY;
                    bad[i] -= 4;
                    if (bad[i] < 4)
                        bad[i] = 0;
                }
            }
            // Models come, go and are parked now and then.
            const double event = unit(rng);
            // An absent model enters with even odds, while a present one has a 1% chance of
            // leaving and another 1% of being parked or placed. The space therefore stays well
            // filled.
            if (slot[i] < 0 && event < 0.5) {
                slot[i] = s->Insert(&boxes[i], 0);
                ASSERT_TRUE(s->ValidID(slot[i]));
            } else if (slot[i] >= 0 && event < 0.01) {
                s->Remove(slot[i]);
                slot[i] = -1;
                parked[i] = false;
            } else if (slot[i] >= 0 && event < 0.02) {
                parked[i] = !parked[i];
                s->Park(slot[i], parked[i]);
            }
        }
        s->UpdateAll(0.0);
        s->UpdateEnd();

        std::set<IdPair> expected, found;
        for (const IdPair& p : livePairs(s)) {
            // A live pair must never name a slot whose model has been removed.
            ASSERT_TRUE(s->ValidID(p.first) && s->ValidID(p.second));
            const Box* x = (const Box*)s->GetRepData(p.first);
            const Box* y = (const Box*)s->GetRepData(p.second);
            // Pairs with a damaged box are left out on both sides, since NaN has no place in an
            // ordering. What is tested is that such boxes do not upset the pairs of ordinary ones.
            if (finite(*x) && finite(*y))
                found.insert(p);
        }
        for (int i = 0; i < kBoxes; ++i)
            for (int j = 0; j < kBoxes; ++j) {
                // Requiring the first slot to be the lower one counts each pair once and skips a
                // box against itself. Parked models have no pairs, so they are not expected
                // either.
                if (slot[i] < 0 || slot[j] < 0 || slot[i] >= slot[j] || parked[i] || parked[j])
                    continue;
                if (finite(boxes[i]) && finite(boxes[j]) && overlaps(boxes[i], boxes[j], c.axes))
                    expected.insert({slot[i], slot[j]});
            }
        // Stops at the first wrong update, since later ones would only repeat the damage.
        ASSERT_EQ(found, expected) << "update " << update;
        s->UpdateBegin();
    }
    // The loop left a phase open, so these removals happen inside one. Closing it and opening the
    // next delivers the last goodbyes and frees their records, which the checks below depend on.
    for (int i = 0; i < kBoxes; ++i)
        if (slot[i] >= 0)
            s->Remove(slot[i]);
    s->UpdateEnd();
    s->UpdateBegin();
    EXPECT_TRUE(ids(s->GetPairOverlapList()).empty());
    EXPECT_TRUE(ids(s->GetOldPairOverlapList()).empty());
    EXPECT_TRUE(s->mPairTable.mKeyLinkHoldList.IsEmpty());
    // Every record is back in the pool.
    EXPECT_EQ(s->mPairTable.mKeyLinkPool.mReserveHandle - s->mPairTable.mKeyLinkPool.mReserve,
              s->mPairTable.mKeyLinkPool.mReserveSize);
    // With all models gone the two sentinels are neighbours again on every axis, so no marker was
    // left behind.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(s->mMinBound[k].mNext, &s->mMaxBound[k]);
}

// The masks cover all three axes, a single axis and every choice of two. The full mask runs both
// with and without bad boxes.
INSTANTIATE_TEST_SUITE_P(Masks, CxSmallSortSceneTest,
                         ::testing::Values(SceneCase{7, false}, SceneCase{7, true}, SceneCase{1, false},
                                           SceneCase{3, true}, SceneCase{6, false}, SceneCase{5, true}));

} // namespace

namespace {

TEST_F(CxSmallSortTest, AMultithreadedSpaceWithoutAFrameRefreshesSerially)
{
    // The test holds only while no frame exists, so that condition is checked before anything is
    // built.
    ASSERT_EQ(Bk::BkFrame::currentInstance(), nullptr);
    ASSERT_TRUE(make(256));
    s->mMultithreaded = true;
    std::vector<Box> boxes(200);
    // Unit boxes 2 apart do not touch, and 200 of them fit into 256 slots, so neither pairs nor
    // growth interfere.
    for (int i = 0; i < 200; ++i)
        boxes[(size_t)i].at(-2.0 * i);
    for (int i = 0; i < 200; ++i)
        s->Insert(&boxes[(size_t)i], 0);
    // Box 1 moves from -2 to 0.5, where it meets box 0 alone, so the refresh has a visible effect
    // to check.
    boxes[1].at(0.5);
    EXPECT_TRUE(s->UpdateAll(0));
    // No work units were set up, which shows that the refresh ran serially even though the
    // multithreaded flag is on.
    EXPECT_EQ(s->mWorkUnits.mSize, 0u);
    EXPECT_TRUE(s->GetPairOverlapStatus(0, 1));
}

} // namespace
