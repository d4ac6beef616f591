/*
 * Drives a dispatcher that forwards intersect events to subscribers registered under one geometry
 * id or under an unordered pair of ids, with separate lists per event type. The fixture makes
 * three geometries with named ids; raise() puts two of them in a borrowed record and calls the
 * dispatcher's entry point, and each recorder reached appends its letter to a shared log. The log
 * therefore shows who was called, how often and in which order. The last two tests mostly pass
 * literal ids, to cover lookups that find no list and event values that name no event.
 */
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkFrame.h"
#include "Bk/BkInternalIDIntersectSubscriber.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkSequentialID.h"
#include "MessageCapture.h"
#include "QocContact.h"
#include "QocModelPair.h"

#include <string.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

using namespace Bk;

namespace {

// Both callbacks append the same letter, so the log tells that a subscriber was reached but not
// through which entry point. The log is borrowed and has to outlive the recorder.
struct Named : BkUniverse::IntersectSubscriber {
    Named(char name, std::string* log) : name(name), log(log) {}
    void notifyDisjoint(BkUniverse::eIntersectEventType, BkIntersectResult*) override { *log += name; }
    void notifyIntersect(BkUniverse::eIntersectEventType, BkIntersectResult*, BkDynamicsResponseInput*) override
    {
        *log += name;
    }
    char name;
    std::string* log;
};

constexpr BkUniverse::eIntersectEventType kActive = BkUniverse::kEventActive;

// Three box geometries, whose ids play the parts of the ids in the cases, and a borrowed
// result naming a pair of them.
class BkInternalIDIntersectSubscriberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BkFrame::instance();
        // Named ids are distinct; unnamed geometries all share id 0.
        const char* names[] = {"internal-id test 0", "internal-id test 1", "internal-id test 2"};
        for (int i = 0; i < 3; ++i) {
            mGeometries[i].reset(new BkCollisionGeometry(new BkBox(1, 1, 1)));
            mGeometries[i]->setCollisionGeometryID(BkSequentialID(names[i]));
        }
        // The ids serve as different keys below, so equal ones would make the cases meaningless. A
        // fatal failure in SetUp keeps the test body from running.
        ASSERT_NE(id(0), id(1));
        ASSERT_NE(id(1), id(2));
    }
    int id(int i) const { return mGeometries[i]->getCollisionGeometryID(); }
    // Raises the event of the pair (i, j) at the subscriber's entry point.
    void raise(BkInternalIDIntersectSubscriber& s, int i, int j, BkUniverse::eIntersectEventType e = kActive)
    {
        QocModelPair pair;
        // Apart from the two models and the pair pointer everything stays zero, so the record
        // holds no contacts and dispatch has just the ids to go by.
        memset(&pair, 0, sizeof pair);
        pair.model1 = mGeometries[i]->getQocModel();
        pair.model2 = mGeometries[j]->getQocModel();
        QocIntersectResult record;
        memset(&record, 0, sizeof record);
        record.pair = &pair;
        BkIntersectResult result(&record);
        // Any value but kEventDisjoint takes the intersect entry point, including the values 4 and
        // 7 of the last test.
        if (e == BkUniverse::kEventDisjoint)
            s.notifyDisjoint(e, &result);
        else
            s.notifyIntersect(e, &result, nullptr);
    }

    std::unique_ptr<BkCollisionGeometry> mGeometries[3];
};

} // namespace

TEST_F(BkInternalIDIntersectSubscriberTest, DispatchBySingleAndPairIds)
{
    // Geometry 0 plays id 3, geometry 1 id 7, geometry 2 id 9.
    const struct {
        const char* what;
        int first, second; // the pair raised
        const char* heard;
    } cases[] = {
        {"(3, 7) reaches A for 3 and B for the pair", 0, 1, "AB"},
        {"(7, 3) is the same key", 1, 0, "AB"},
        {"(3, 9) reaches A only", 0, 2, "A"},
        {"(7, 9) reaches nobody", 1, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log and the dispatcher are new for each case, so letters and registrations do not
        // carry over.
        std::string log;
        Named a('A', &log), b('B', &log);
        BkInternalIDIntersectSubscriber s;
        s.addIntersectSubscriber(id(0), kActive, &a);
        // Registered as (7, 3) while the first case raises (3, 7): hearing B there shows that the
        // order of the two ids does not matter.
        s.addIntersectSubscriber(id(1), id(0), kActive, &b);
        raise(s, c.first, c.second);
        EXPECT_EQ(log, c.heard);
    }
}

TEST_F(BkInternalIDIntersectSubscriberTest, OrderSelfPairsAndReuseOfEmptiedLists)
{
    std::string log;
    Named a('A', &log), b('B', &log), p('P', &log);
    BkInternalIDIntersectSubscriber s;
    s.addIntersectSubscriber(id(0), kActive, &a);
    s.addIntersectSubscriber(id(0), kActive, &b);
    s.addIntersectSubscriber(id(0), kActive, &a); // already there: keeps its place
    s.addIntersectSubscriber(id(0), id(0), kActive, &p);
    // A geometry paired with itself: the id's subscribers once, the pair (id, id)'s once.
    raise(s, 0, 0);
    // The later registration is called first, hence B before A, and the pair's list follows the
    // single id's. Had the repeated add moved A to the front, the log would read "ABP".
    EXPECT_EQ(log, "BAP");

    // Other events and the disjoint entry point use lists of their own.
    log.clear();
    raise(s, 0, 0, BkUniverse::kEventDisjoint);
    EXPECT_EQ(log, "");
    s.addIntersectSubscriber(id(0), BkUniverse::kEventDisjoint, &a);
    raise(s, 0, 0, BkUniverse::kEventDisjoint);
    EXPECT_EQ(log, "A");

    // Emptied lists stay, reach nobody, and are reused.
    BkIntersectSubscriberList* single = s.getSubscriberList(id(0), kActive);
    BkIntersectSubscriberList* pair = s.getSubscriberList(id(0), id(0), kActive);
    s.removeIntersectSubscriber(id(0), kActive, &a);
    s.removeIntersectSubscriber(id(0), kActive, &b);
    s.removeIntersectSubscriber(id(0), id(0), kActive, &p);
    EXPECT_EQ(s.getSubscriberList(id(0), kActive), single);
    EXPECT_TRUE(single->empty());
    log.clear();
    raise(s, 0, 0);
    EXPECT_EQ(log, "");
    s.addIntersectSubscriber(id(0), id(0), kActive, &p);
    EXPECT_EQ(s.getSubscriberList(id(0), id(0), kActive), pair);
}

TEST_F(BkInternalIDIntersectSubscriberTest, LookupsBeyondTheArraysAnswerNull)
{
    BkInternalIDIntersectSubscriber s;
    std::string log;
    Named a('A', &log);
    // This makes a list for the pair {2, 4} and nothing else: id 2 alone, (2, 5) and (3, 4) find
    // none, while (4, 2) finds it.
    s.addIntersectSubscriber(2, 4, kActive, &a);
    EXPECT_EQ(s.getSubscriberList(2, kActive), nullptr);
    EXPECT_EQ(s.getSubscriberList(2, 5, kActive), nullptr);
    EXPECT_EQ(s.getSubscriberList(3, 4, kActive), nullptr);
    EXPECT_EQ(s.getSubscriberList(1000, kActive), nullptr);
    EXPECT_NE(s.getSubscriberList(4, 2, kActive), nullptr);
    s.removeIntersectSubscriber(1000, kActive, &a); // no list: nothing
    s.notifyIntersect(1000, kActive, nullptr, nullptr);
    EXPECT_EQ(log, "");

    // A negative id is the array's index error, reported at fatal level.
    MessageCapture capture;
    // The add and the lookup report one fatal message each, hence the two expected below, and both
    // return to the test.
    s.addIntersectSubscriber(-1, kActive, &a);
    EXPECT_EQ(s.getSubscriberList(-1, 4, kActive), nullptr);
    ASSERT_EQ(capture.fatals.size(), 2u);
    EXPECT_EQ(capture.fatals[0].text, "BkArray::isValidIndex : range error\n");
}

TEST_F(BkInternalIDIntersectSubscriberTest, EventTypesOutsideTheFourAreRefused)
{
    std::string log;
    Named a('A', &log);
    BkInternalIDIntersectSubscriber s;
    // Values the enumeration can hold that name no event (kEventCount among them).
    for (int value : {4, 7}) {
        const auto e = static_cast<BkUniverse::eIntersectEventType>(value);
        MessageCapture capture;
        s.addIntersectSubscriber(1, e, &a);
        s.addIntersectSubscriber(1, 2, e, &a);
        s.removeIntersectSubscriber(1, e, &a);
        EXPECT_EQ(s.getSubscriberList(1, e), nullptr);
        EXPECT_EQ(s.getSubscriberList(1, 2, e), nullptr);
        s.notifyIntersect(1, e, nullptr, nullptr);
        raise(s, 0, 1, e);
        // The texts are joined because the test asks that each method be named somewhere, whatever
        // the number or order of the warnings.
        std::string all;
        for (const auto& m : capture.warnings)
            all += m.text;
        EXPECT_NE(all.find("BkInternalIDIntersectSubscriber::addIntersectSubscriber"), std::string::npos);
        EXPECT_NE(all.find("BkInternalIDIntersectSubscriber::removeIntersectSubscriber"), std::string::npos);
        EXPECT_NE(all.find("BkInternalIDIntersectSubscriber::getSubscriberList"), std::string::npos);
        EXPECT_NE(all.find("BkInternalIDIntersectSubscriber::notifyIntersect"), std::string::npos);
        EXPECT_TRUE(capture.fatals.empty());
    }
    EXPECT_EQ(log, "");
}
