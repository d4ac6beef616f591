/*
 * Checks the containers beneath the sorted space: the pair hash table, the packed array of
 * four-bit pair states, the linked ring list and the growable bit array. Most tests build one
 * container on its own and read its fields directly, because order within a bucket, free records
 * and buffer sizes matter as much as the values returned. One test goes through a whole
 * CxSmallSort instead, to make its pair table run out while models are being inserted. No test
 * relies on state left by another.
 */
#include "SpaceTestTypes.h"

#include "MessageCapture.h"

#include <string>

using namespace spacetest;

namespace {

typedef HashTable<CxPairLink> PairTable;

// Lists a bucket from head to tail, so the front is the record inserted or accessed last. The walk
// ends at the list's own root, and the cast holds because a bucket links nothing but key records.
std::vector<QoU32> bucketKeys(PairTable& t, QoU32 bucket)
{
    std::vector<QoU32> keys;
    LinkList& list = t.mTable[bucket];
    for (Link* l = list.mRoot.mNext; l != list.End(); l = l->mNext)
        keys.push_back(static_cast<PairTable::KeyLink*>(l)->mKey);
    return keys;
}

TEST(CxHashTable, ANominalSizeGivesThePowerOfTwoBucketsAndKeysGoByTheModulusOfTheMask)
{
    PairTable t(10000);
    EXPECT_EQ(t.mSize, 10000u);
    // Only the bucket count is rounded up to a power of two; the nominal size and the record pool
    // stay at 10000.
    EXPECT_EQ(t.mRangeMask + 1, 16384u);
    EXPECT_EQ(t.mKeyLinkPool.mReserveSize, 10000);
    // The modulus is 16383, not 16384, so key 16383 joins key 0 in bucket 0 and 16384 joins key 1.
    // The last key, 458761, goes to bucket 37. New records go to the head, which is why the front
    // is checked.
    for (QoU32 key : {0u, 1u, 16382u, 16383u, 16384u, (7u << 16) | 9u}) {
        ASSERT_NE(t.Insert(key), nullptr);
        EXPECT_EQ(bucketKeys(t, key % 16383u).front(), key) << key;
    }
    EXPECT_TRUE(bucketKeys(t, 16383).empty()); // the last bucket is never used
}

TEST(CxHashTable, AccessRotatesTheFoundRecordToTheHeadOfItsBucket)
{
    PairTable t(4); // 4 buckets, keys by modulus 3: 0, 3, 6, 9 share bucket 0
    const QoU32 A = 0, B = 3, C = 6, D = 9;
    for (QoU32 k : {D, C, B, A})
        t.Insert(k); // each at the head: A, B, C, D
    ASSERT_EQ(bucketKeys(t, 0), (std::vector<QoU32>{A, B, C, D}));
    EXPECT_NE(t.Access(C), nullptr);
    // The ring is turned as a whole, so D still follows C. Moving C alone to the front would have
    // given C, A, B, D.
    EXPECT_EQ(bucketKeys(t, 0), (std::vector<QoU32>{C, D, A, B}));
    // Key 12 also falls in bucket 0, so the miss comes from comparing keys and not from an empty
    // bucket.
    EXPECT_EQ(t.Access(12), nullptr);
    // Remove and the hold list take records out; clearing the hold returns them to the pool.
    EXPECT_NE(t.Remove(A), nullptr);
    EXPECT_EQ(t.Remove(A), nullptr);
    EXPECT_NE(t.RemoveIntoHold(D), nullptr);
    EXPECT_EQ(t.Access(D), nullptr);
    EXPECT_EQ(bucketKeys(t, 0), (std::vector<QoU32>{C, B}));
    // The difference of the two pointers is the number of free records. It is taken after A has
    // gone back, so clearing the hold can add only D.
    const long before = t.mKeyLinkPool.mReserveHandle - t.mKeyLinkPool.mReserve;
    t.ClearHold();
    EXPECT_EQ(t.mKeyLinkPool.mReserveHandle - t.mKeyLinkPool.mReserve, before + 1);
}

TEST_F(CxSmallSortTest, APairTableOutOfRecordsDoublesAndEveryPairIsStillFound)
{
    // There is room for 16 models but only 4 pairs, so just the pair table has to grow. The unit
    // boxes start 0.1 apart and span 0.7, so all 8 * 7 / 2 = 28 pairs overlap.
    ASSERT_TRUE(make(16, 4));
    std::vector<Box> boxes(8);
    for (int i = 0; i < 8; ++i)
        boxes[i].at(0.1 * i);
    MessageCapture capture;
    for (int i = 0; i < 8; ++i)
        s->Insert(&boxes[i], 0);
    // 28 pairs from a table of 4: it doubles to 8, 16 and 32.
    std::vector<std::string> reports;
    for (const MessageCapture::Message& m : capture.infos)
        reports.push_back(m.text);
    EXPECT_EQ(reports, (std::vector<std::string>{"Resizing geometry pair table size to 8 pairs.\n",
                                                 "Resizing geometry pair table size to 16 pairs.\n",
                                                 "Resizing geometry pair table size to 32 pairs.\n"}));
    EXPECT_EQ(s->GetMaxPairCount(), 32u);
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j) {
            QocModelPair* p = s->GetPair(i, j);
            ASSERT_NE(p, nullptr) << i << " " << j;
            EXPECT_EQ(p->model1, (QocModelID)&boxes[j]);
        }
    step();
    EXPECT_EQ(ids(s->GetNewPairOverlapList()).size(), 28u);
}

TEST(CxNibbleArray, RelayingOutForMoreSlotsKeepsEveryStateAndFillsTheNewPairs)
{
    for (QoU8 init : {(QoU8)0x00, (QoU8)0x44}) {
        NibbleArray a;
        // The fill value must be set before the first sizing, which already uses it.
        a.mInitValue = init;
        ASSERT_TRUE(a.setSize(1000));
        EXPECT_EQ(a.mSize, (1000u * 999u / 2 + 1) / 2);
        // A state from the pair's own ids, so that a misplaced copy shows.
        auto state = [](int r, int c) { return (QoU8)((r * 7 + c * 3) & 0xF); };
        for (int r = 0; r < 1000; ++r)
            for (int c = r + 1; c < 1000; ++c)
                a.Set(NibbleArray::SuperDiagonalIndex(r, c, 1000), state(r, c));
        // An index depends on the row length, so growing moves the states: pair (1, 2) goes from
        // index 999 to 1999. Enlarging the buffer without relaying the rows would mix up the
        // pairs.
        ASSERT_TRUE(a.setSize(2000));
        EXPECT_EQ(a.mRowSize, 2000u);
        int wrong = 0;
        for (int r = 0; r < 2000; ++r)
            for (int c = r + 1; c < 2000; ++c) {
                // Since c is above r, a pair is new exactly when c is 1000 or more. It then holds
                // one half of the fill byte, 4 for 0x44.
                const QoU8 expected = c < 1000 ? state(r, c) : (QoU8)(init & 0xF);
                // Mismatches are counted and checked once, as there are nearly two million pairs.
                wrong += a[NibbleArray::SuperDiagonalIndex(r, c, 2000)] != expected;
            }
        EXPECT_EQ(wrong, 0) << (int)init;
    }
}

TEST(CxNibbleArray, TheIndexPacksTheUpperTriangleRowByRow)
{
    // Row r holds the pairs (r, r+1) .. (r, n−1) right after the rows above it.
    const int n = 65536;
    EXPECT_EQ(NibbleArray::SuperDiagonalIndex(0, 1, n), 0);
    EXPECT_EQ(NibbleArray::SuperDiagonalIndex(1, 2, n), n - 1);
    EXPECT_EQ(NibbleArray::SuperDiagonalIndex(n - 2, n - 1, n), (int)(NibbleArray::EntryCount(n) - 1));
    NibbleArray a;
    ASSERT_TRUE(a.setSize(3));
    // Two states share a byte, so the neighbours are read back as well: a change to one half must
    // leave the other alone.
    a.Set(2, 0xF);
    a.And(2, 0x5);
    EXPECT_EQ(a[2], 0x5);
    a.Or(1, 0x8);
    EXPECT_EQ(a[1], 0x8);
    EXPECT_EQ(a[0], 0x0);
}

TEST(CxLinkList, RingsSpliceAtTheHeadAndRotateWithoutReordering)
{
    Link n[5];
    LinkList a, b;
    for (int i = 0; i < 3; ++i)
        a.InsertTail(&n[i]);
    b.InsertTail(&n[3]);
    b.InsertTail(&n[4]);
    a.InsertRingHead(b);
    EXPECT_TRUE(b.IsEmpty());
    std::vector<Link*> order;
    for (Link* l = a.mRoot.mNext; l != a.End(); l = l->mNext)
        order.push_back(l);
    EXPECT_EQ(order, (std::vector<Link*>{&n[3], &n[4], &n[0], &n[1], &n[2]}));
    // Only the root changes its place in the ring. The list now reads n1, n2, n3... in ring order
    // from the new head, which here means n1, n2, n3, n4, n0.
    a.UNSAFE_RotateTo(&n[1]);
    EXPECT_EQ(a.Head(), &n[1]);
    EXPECT_EQ(a.Tail(), &n[0]);
    n[1].Remove();
    EXPECT_FALSE(n[1].IsLinked());
    EXPECT_EQ(a.Head(), &n[2]);
}

TEST(CxBitArray, GrowingKeepsTheBitsAndShrinkingClearsTheOnesCutOff)
{
    BitArray bits;
    ASSERT_TRUE(bits.SetSize(40));
    bits.Set(3, true);
    bits.Set(39, true);
    ASSERT_TRUE(bits.SetSize(100));
    EXPECT_TRUE(bits[3]);
    EXPECT_TRUE(bits[39]);
    EXPECT_FALSE(bits[40]);
    // The cut at 35 falls inside a byte, so bit 39 shares storage with bits that are kept. It has
    // to be cleared explicitly, or it would come back when the array grows again.
    ASSERT_TRUE(bits.SetSize(35));
    ASSERT_TRUE(bits.SetSize(100));
    EXPECT_FALSE(bits[39]);
    EXPECT_TRUE(bits[3]);
}

} // namespace
