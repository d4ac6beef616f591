/*
 * Checks the request for a collision pair, an object that keeps its settings in a Qoc record of
 * its own. The tests read it through the getters and, in places, through the record itself, so
 * both views have to agree. They cover the defaults, the independence of copies, the setters that
 * refuse values, and a record that cannot be allocated. Reports are counted by a capture object
 * that must be in scope before the call that makes them.
 */
#include "Bk/BkCollisionPairRequest.h"

#include "MessageCapture.h"
#include "CountingMemoryTable.h"

#include <gtest/gtest.h>

#include <math.h>

using Bk::BkCollisionPairRequest;

namespace {

// Every field of the record against the defaults, but for the two given.
void expectDefaults(const BkCollisionPairRequest& r, size_t contacts, bool faceNormals)
{
    EXPECT_EQ(r.getContactMaxCount(), contacts);
    EXPECT_EQ(r.getFaceNormalsFirst(), faceNormals);
    EXPECT_EQ(r.getCollinearThreshold(), 0.1);
    EXPECT_EQ(r.getMaxPenetrationFactor(), 0.1);
    EXPECT_EQ(r.getGroupMaxCount(), 4);
    EXPECT_EQ(r.getGroupAngleCosineTolerance(), 0.5);
    // Read from the record itself, which holds the flag as a number.
    EXPECT_EQ(r.getQocRequest()->computeGroupContactSurface, 0);
    EXPECT_EQ(r.getGroupNormalMethod(), BkCollisionPairRequest::kGroupNormalMethodUseFirstContactNormal);
    EXPECT_EQ(r.getContactMatchingEpsilon(), 0.001);
    EXPECT_EQ(r.getTwoContactsSimplifyMethod(), BkCollisionPairRequest::kTwoContactsSimplifyMethodMaximizeVolume);
}

} // namespace

TEST(BkCollisionPairRequest, NewRequestsHoldTheDefaults)
{
    BkCollisionPairRequest plain;
    expectDefaults(plain, 4, false);
    BkCollisionPairRequest two(2, true);
    expectDefaults(two, 2, true);
    EXPECT_EQ(two.getQocRequest()->faceNormalsFirst, 1);
    // The conversion to QocRequest* must hand out the request's own record, not a copy.
    EXPECT_EQ(static_cast<QocRequest*>(two), two.getQocRequest());

    MessageCapture capture;
    // A negative count is replaced by the default of 4, with one warning; the other argument is
    // still used.
    BkCollisionPairRequest negative(-3, false);
    expectDefaults(negative, 4, false);
    EXPECT_EQ(capture.warnings.size(), 1u);
}

// Copying, by constructor or by assignment, takes over the values but not the record, so a later
// change to one request must not reach another.
TEST(BkCollisionPairRequest, CopiesOwnTheirRecords)
{
    BkCollisionPairRequest source(3, true);
    source.setContactMatchingEpsilon(0.01);
    source.setGroupNormalMethod(BkCollisionPairRequest::kGroupNormalMethodUseWeightedAverage);
    source.getQocRequest()->computeGroupContactSurface = 1;

    BkCollisionPairRequest constructed(source);
    BkCollisionPairRequest assigned;
    assigned = source;
    for (BkCollisionPairRequest* copy : {&constructed, &assigned}) {
        EXPECT_NE(copy->getQocRequest(), source.getQocRequest());
        EXPECT_EQ(copy->getContactMaxCount(), 3u);
        EXPECT_TRUE(copy->getFaceNormalsFirst());
        EXPECT_EQ(copy->getContactMatchingEpsilon(), 0.01);
        EXPECT_EQ(copy->getGroupNormalMethod(), BkCollisionPairRequest::kGroupNormalMethodUseWeightedAverage);
        EXPECT_EQ(copy->getQocRequest()->computeGroupContactSurface, 1);
        // Changed after the comparison, so that a record shared with the source would show up in
        // the checks behind the loop.
        copy->setContactMaxCount(9);
        copy->setCollinearThreshold(0.7);
    }
    EXPECT_EQ(source.getContactMaxCount(), 3u);
    EXPECT_EQ(source.getCollinearThreshold(), 0.1);

    QocRequest* own = assigned.getQocRequest();
    BkCollisionPairRequest& self = assigned;
    // The reference names the same object, so this is a self-assignment. It must keep both the
    // record and its contents, here the count of 9 set in the loop.
    assigned = self;
    EXPECT_EQ(assigned.getQocRequest(), own);
    EXPECT_EQ(assigned.getContactMaxCount(), 9u);
}

TEST(BkCollisionPairRequest, GuardedSetters)
{
    // The columns groups and factor hold what is expected after the call. A row that leaves a
    // setting alone, or has its value refused, expects the default there: 4 groups, factor 0.1.
    struct Case {
        const char* what;
        void (*set)(BkCollisionPairRequest&);
        int groups;
        double factor;
        bool warns;
    } cases[] = {
        {"six groups", [](BkCollisionPairRequest& r) { r.setGroupMaxCount(6); }, 6, 0.1, false},
        {"nine groups: the limit", [](BkCollisionPairRequest& r) { r.setGroupMaxCount(9); }, 6, 0.1, true},
        {"no groups", [](BkCollisionPairRequest& r) { r.setGroupMaxCount(0); }, 0, 0.1, false},
        {"factor 0.5", [](BkCollisionPairRequest& r) { r.setMaxPenetrationFactor(0.5); }, 4, 0.5, false},
        {"factor 1", [](BkCollisionPairRequest& r) { r.setMaxPenetrationFactor(1.0); }, 4, 0.1, false},
        {"factor 0", [](BkCollisionPairRequest& r) { r.setMaxPenetrationFactor(0.0); }, 4, 0.1, false},
        {"factor -0.5", [](BkCollisionPairRequest& r) { r.setMaxPenetrationFactor(-0.5); }, 4, 0.1, false},
        {"factor NaN", [](BkCollisionPairRequest& r) { r.setMaxPenetrationFactor(NAN); }, 4, 0.1, false},
    };
    // Too many groups are cut to 6 with a warning: 9 becomes 6. A factor has to lie strictly
    // between 0 and 1; 1, 0, -0.5 and NaN are ignored without one.
    for (const Case& c : cases) {
        BkCollisionPairRequest r;
        // Made after the request, so it counts the setter's warnings alone.
        MessageCapture capture;
        c.set(r);
        EXPECT_EQ(r.getGroupMaxCount(), c.groups) << c.what;
        EXPECT_EQ(r.getMaxPenetrationFactor(), c.factor) << c.what;
        ASSERT_EQ(capture.warnings.size(), c.warns ? 1u : 0u) << c.what;
        if (c.warns) {
            EXPECT_EQ(capture.warnings[0].text,
                      "BkCollisionPairRequest::setGroupMaxCount: @a maxCount exeeds max count (6)\n");
        }
    }
}

// A record the memory table cannot supply is the fatal out-of-memory report; should the
// handler return, the request still reads and writes a record of its own defaults.
TEST(BkCollisionPairRequest, ARecordThatCannotBeMadeIsAFatalReport)
{
    MessageCapture capture;
    {
        // The inner block makes the request go before the memory table it was built under, while
        // the capture outlives both.
        CountingMemoryTable memory(1);
        BkCollisionPairRequest r(5, false);
        ASSERT_EQ(capture.fatals.size(), 1u);
        EXPECT_EQ(capture.fatals[0].text, "BkCollisionPairRequest : out of memory\n");
        ASSERT_NE(r.getQocRequest(), nullptr);
        // The count passed in is kept even without an allocated record, and the remaining settings
        // read as defaults.
        EXPECT_EQ(r.getContactMaxCount(), 5u);
        EXPECT_EQ(r.getGroupMaxCount(), 4);
    }
}
