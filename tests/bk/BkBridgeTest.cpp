/*
 * Checks the two tables a BkBridge keeps, one of responses and one of contact requests, each
 * looked up by a pair of ids. The first test reads the request table of a fresh bridge; the
 * fixture tests then write to both tables and watch them grow. The growing call decides what the
 * new cells hold: a copy of the given entry, a copy of a template id's entries, defaults, or
 * nothing. Cells that existed before the growth must keep their contents.
 */
#include "Bk/BkBridge.h"
#include "Bk/BkFrame.h"
#include "Bk/BkResponse.h"

#include <gtest/gtest.h>

using Bk::BkBridge;
using Bk::BkCollisionPairRequest;

namespace {

// One expected table entry: an id pair with the contact and group limits its request must report.
struct Cell {
    unsigned int id1, id2;
    size_t contacts;
    int groups;
};

} // namespace

// The reserved requests of a new bridge, each asked in both orders.
TEST(BkBridge, DefaultRequestsOfTheReservedIds)
{
    // Ids 0 to 5 form 21 unordered pairs and 19 are listed; 1,2 and 1,5 are absent, so nothing is
    // asserted about them here.
    const Cell cells[] = {
        {0, 0, 4, 1}, {0, 1, 4, 4}, {0, 2, 0, 4}, {0, 3, 2, 1}, {0, 4, 2, 1}, {0, 5, 4, 4}, {1, 1, 4, 4},
        {1, 3, 2, 3}, {1, 4, 2, 2}, {2, 2, 0, 4}, {2, 3, 0, 3}, {2, 4, 0, 2}, {2, 5, 0, 4}, {3, 3, 2, 1},
        {3, 4, 2, 2}, {3, 5, 2, 3}, {4, 4, 1, 1}, {4, 5, 2, 2}, {5, 5, 4, 4},
    };
    const BkBridge bridge(nullptr, nullptr, nullptr, 1025);
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << c.id1 << "," << c.id2);
        const BkCollisionPairRequest& r = bridge.getPartPartResponseRequest(c.id1, c.id2);
        // Compares addresses, not values: both orders must reach one stored object, or a change
        // made through one order would be missed through the other.
        EXPECT_EQ(&r, &bridge.getPartPartResponseRequest(c.id2, c.id1));
        EXPECT_EQ(r.getContactMaxCount(), c.contacts);
        EXPECT_EQ(r.getGroupMaxCount(), c.groups);
        EXPECT_DOUBLE_EQ(r.getGroupAngleCosineTolerance(), 0.5);
    }
}

namespace {

// Releases the BkFrame before and after each test, so that no test meets a frame left behind by
// another.
class BkBridgeTables : public ::testing::Test {
protected:
    void SetUp() override { Bk::BkFrame::release(); }
    void TearDown() override { Bk::BkFrame::release(); }
};

// A response that only exists to be counted.
class Active : public Bk::BkResponseActive {
public:
    void operator()(BkBridge*, QocModelPair*, QocIntersectResult*, void*, void*,
                    const Bk::BkResponsePair*) const override
    {}
};

// The returned pair is a temporary at every call. The reference count checked below covers table
// cells alone, so the temporary's own reference has to be gone by then.
Bk::BkResponsePair withActive(Bk::BkResponseActive* active)
{
    Bk::BkResponsePair pair;
    pair.setResponseActive(active);
    return pair;
}

} // namespace

TEST_F(BkBridgeTables, NewBridge)
{
    BkBridge bridge(nullptr, nullptr, nullptr, 33);
    // These are the highest valid ids, not counts: the next free response id is 5 and the next
    // free request id is 6.
    EXPECT_EQ(bridge.getResponseMaxIndex(), 4u);
    EXPECT_EQ(bridge.getPartPartResponseRequestMaxIndex(), 5u);
    EXPECT_EQ(bridge.getContactBufferSize(), 33u);
    EXPECT_EQ(bridge.getContactBufferCount(), 2u);
    EXPECT_EQ(bridge.getCollisionPairsMaxCount(), 0u);
    EXPECT_EQ(bridge.getCollisionSafeTime(), 0.0);
    EXPECT_FALSE(bridge.getBatchPartPairContact());
    EXPECT_FALSE(bridge.getMultithreaded());
    EXPECT_FALSE(bridge.getAcceptNonDynamicPairCollision());
    EXPECT_EQ(bridge.getAccumulatedIntersectSubscriberTime(), 0.0);

    bridge.setContactBufferSize(64, 3);
    EXPECT_EQ(bridge.getContactBufferSize(), 64u);
    EXPECT_EQ(bridge.getContactBufferCount(), 3u);
    bridge.setCollisionPairsMaxCount(100);
    EXPECT_EQ(bridge.getCollisionPairsMaxCount(), 100u);
    bridge.setCollisionPairsMaxCount(50);
    EXPECT_EQ(bridge.getCollisionPairsMaxCount(), 100u) << "the capacity never shrinks";

    bridge.updateContacts(0.25);
    EXPECT_EQ(bridge.getCollisionSafeTime(), 0.25);
    bridge.setCollisionSafeTimeForTesting(0.125);
    EXPECT_EQ(bridge.getCollisionSafeTime(), 0.125);
}

TEST_F(BkBridgeTables, SetResponseGrowsTheTableWithCopiesOfTheCell)
{
    BkBridge bridge(nullptr, nullptr, nullptr, 8);
    Active* x = new Active();
    // The table ends at id 4, so this call adds ids 5 to 7 and puts the given pair in every new
    // cell, not just in 7,0.
    bridge.setResponse(7, 0, withActive(x));
    EXPECT_EQ(bridge.getResponseMaxIndex(), 7u);
    // Ids 0 to 7 form 36 unordered pairs and 15 of them lie within 0 to 4, which leaves 21 new
    // cells holding x.
    const unsigned int cells[][2] = {{7, 0}, {5, 5}, {7, 6}, {6, 2}, {7, 7}};
    for (const auto& c : cells)
        EXPECT_EQ(bridge.getResponse(c[0], c[1]).getResponseActive(), x) << c[0] << "," << c[1];
    EXPECT_EQ(bridge.getResponse(1, 2).getResponseActive(), nullptr) << "old cells keep theirs";
    // One reference per cell holding it: every pair with an id from 5 to 7.
    EXPECT_EQ(x->referenceCount(), 8 * 9 / 2 - 5 * 6 / 2);

    EXPECT_FALSE(bridge.setResponseMaxIndex(3));
    EXPECT_EQ(bridge.getResponseMaxIndex(), 7u);
    // Growth through the index alone has no pair to copy, so the new cells stay without a
    // response.
    EXPECT_TRUE(bridge.setResponseMaxIndex(9));
    EXPECT_EQ(bridge.getResponse(9, 0).getResponseActive(), nullptr);
}

TEST_F(BkBridgeTables, NewResponseIdBehavesLikeItsTemplate)
{
    BkBridge bridge(nullptr, nullptr, nullptr, 8);
    Active* part = new Active();
    Active* sensor = new Active();
    bridge.setResponse(0, 0, withActive(part));
    bridge.setResponse(0, 1, withActive(sensor));
    // The new id takes over the template's row: 5,0 and 5,5 both answer like 0,0, and 5,1 answers
    // like 0,1.
    EXPECT_EQ(bridge.getNewResponseIDFromTemplateID(0), 5u);
    EXPECT_EQ(bridge.getResponseMaxIndex(), 5u);
    EXPECT_EQ(bridge.getResponse(5, 5).getResponseActive(), part);
    EXPECT_EQ(bridge.getResponse(5, 0).getResponseActive(), part);
    EXPECT_EQ(bridge.getResponse(5, 1).getResponseActive(), sensor);
    EXPECT_TRUE(bridge.haveSameResponseFunction(5, 0));
    EXPECT_FALSE(bridge.haveSameResponseFunction(0, 1));
}

TEST_F(BkBridgeTables, NewRequestIdsTakeTheReservedKindsDefaults)
{
    BkBridge bridge(nullptr, nullptr, nullptr, 8);
    // Asking for the present maximum is refused, since the table only grows.
    EXPECT_FALSE(bridge.setPartPartResponseRequestMaxIndex(5));
    ASSERT_TRUE(bridge.setPartPartResponseRequestMaxIndex(7));
    EXPECT_EQ(bridge.getPartPartResponseRequestMaxIndex(), 7u);
    for (unsigned int k = 6; k <= 7; ++k) {
        SCOPED_TRACE(k);
        const struct {
            unsigned int kind;
            size_t contacts;
            int groups;
        } cases[] = {{BkCollisionPairRequest::kDefaultRequestWheel, 2, 3},
                     {BkCollisionPairRequest::kDefaultRequestCable, 2, 2},
                     {BkCollisionPairRequest::kDefaultRequestConvex, 4, 4},
                     {BkCollisionPairRequest::kDefaultRequestSensor, 0, 4},
                     {BkCollisionPairRequest::kDefaultRequestNonConvex, 4, 4},
                     {k, 4, 4}};
        // Wheel and cable get the figures the first test lists for 1,3 and 1,4, not the single
        // group of 0,3 and 0,4. The last row pairs the new id with itself.
        for (const auto& c : cases) {
            const BkCollisionPairRequest& r = bridge.getPartPartResponseRequest(c.kind, k);
            EXPECT_EQ(r.getContactMaxCount(), c.contacts) << c.kind;
            EXPECT_EQ(r.getGroupMaxCount(), c.groups) << c.kind;
        }
    }
    EXPECT_EQ(bridge.getPartPartResponseRequest(3, 4).getContactMaxCount(), 2u) << "old cells stay";

    BkCollisionPairRequest one(1, false);
    // Growing from 7 to 9 fills the cells of ids 8 and 9 with this request, so 8,8 reports one
    // contact though it was not named.
    bridge.setPartPartResponseRequest(9, 2, one);
    EXPECT_EQ(bridge.getPartPartResponseRequestMaxIndex(), 9u);
    EXPECT_EQ(bridge.getPartPartResponseRequest(8, 8).getContactMaxCount(), 1u);
    EXPECT_EQ(bridge.getPartPartResponseRequest(2, 9).getContactMaxCount(), 1u);
}
