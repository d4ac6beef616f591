#include "Bk/BkAcceptNotificationBase.h"
#include "Bk/BkFrame.h"
#include "Bk/BkIntersectSubscriberList.h"
#include "Bk/BkSubscriberListResponseHandler.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

using namespace Bk;

namespace {

// A subscriber that writes its name into a shared log when it hears an event, and may run
// an action from inside the notification.
struct Named : BkUniverse::IntersectSubscriber {
    Named(char name, std::string* log) : name(name), log(log) {}
    void notifyDisjoint(BkUniverse::eIntersectEventType, BkIntersectResult*) override { hear(); }
    void notifyIntersect(BkUniverse::eIntersectEventType, BkIntersectResult*, BkDynamicsResponseInput*) override
    {
        hear();
    }
    void hear()
    {
        *log += name;
        if (action)
            action();
    }
    char name;
    std::string* log;
    std::function<void()> action;
};

struct RefuseAll : BkAcceptNotificationBase {
    bool accept(const BkIntersectResult*) override { return false; }
    BkAcceptNotificationBase* clone() const override { return new RefuseAll(); }
};

// A handler whose lists carry a filter.
struct FilteringHandler : BkSubscriberListResponseHandler {
    BkSubscriberListResponse* createList(int id1, int id2, int event) override
    {
        RefuseAll filter;
        return new BkSubscriberListResponse(id1, id2, event, &filter);
    }
};

constexpr BkUniverse::ResponseType kPart = BkUniverse::kResponsePart;
constexpr BkUniverse::ResponseType kSensor = BkUniverse::kResponseSensor;
constexpr BkUniverse::eIntersectEventType kActive = BkUniverse::kEventActive;
constexpr BkUniverse::eIntersectEventType kFirst = BkUniverse::kEventFirst;
constexpr size_t kAbsent = static_cast<size_t>(-1);

// The members' names in list order.
std::string order(const BkIntersectSubscriberList& list)
{
    std::string s;
    for (size_t i = 0; i < list.size(); ++i)
        s += static_cast<Named*>(list[i])->name;
    return s;
}

} // namespace

TEST(BkSubscriberList, PriorityIsAnInsertionPosition)
{
    std::string log;
    Named a('A', &log), b('B', &log), c('C', &log), d('D', &log), e('E', &log);
    const struct {
        Named* sub;
        unsigned int priority;
        const char* order;
    } steps[] = {{&a, 0, "A"}, {&b, 0, "BA"}, {&c, 0, "CBA"}, {&d, 1, "CDBA"}, {&e, 100, "CDBAE"}};
    BkSubscriberListResponseHandler handler;
    for (const auto& s : steps) {
        handler.addIntersectSubscriber(kPart, kPart, kActive, s.sub, s.priority);
        const BkSubscriberListResponse* list = handler.getIntersectSubscriberList(kPart, kPart, kActive);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(order(*list), s.order) << s.sub->name;
    }
    EXPECT_EQ(handler.getIntersectSubscriberPriority(kPart, kPart, kActive, &b), 2u);
    // Delivery follows the list order.
    handler.getIntersectSubscriberList(kPart, kPart, kActive)->notifyIntersect(kActive, nullptr, nullptr);
    EXPECT_EQ(log, "CDBAE");
}

TEST(BkSubscriberList, KeysAreUnorderedPairsPerEvent)
{
    std::string log;
    Named a('A', &log);
    BkSubscriberListResponseHandler handler;
    handler.addIntersectSubscriber(kPart, kSensor, kFirst, &a, 0);
    EXPECT_NE(handler.getIntersectSubscriberList(kSensor, kPart, kFirst), nullptr);
    EXPECT_EQ(handler.getIntersectSubscriberList(kSensor, kPart, kActive), nullptr);
    EXPECT_EQ(handler.getIntersectSubscriberPriority(kSensor, kPart, kFirst, &a), 0u);
}

TEST(BkSubscriberList, AddingAndRemovingKeepOneEntryAndDeleteAnEmptiedList)
{
    std::string log;
    Named a('A', &log), b('B', &log);
    BkSubscriberListResponseHandler handler;
    handler.addIntersectSubscriber(kPart, kPart, kActive, &a, 0);
    handler.addIntersectSubscriber(kPart, kPart, kActive, &b, 0);
    handler.addIntersectSubscriber(kPart, kPart, kActive, &a, 0);
    EXPECT_EQ(order(*handler.getIntersectSubscriberList(kPart, kPart, kActive)), "BA");

    EXPECT_FALSE(handler.removeIntersectSubscriber(kPart, kSensor, kActive, &a)); // no list
    Named absent('X', &log);
    EXPECT_FALSE(handler.removeIntersectSubscriber(kPart, kPart, kActive, &absent));
    EXPECT_TRUE(handler.removeIntersectSubscriber(kPart, kPart, kActive, &a));
    EXPECT_TRUE(handler.removeIntersectSubscriber(kPart, kPart, kActive, &b));
    EXPECT_EQ(handler.getIntersectSubscriberList(kPart, kPart, kActive), nullptr);
    EXPECT_EQ(handler.getIntersectSubscriberPriority(kPart, kPart, kActive, &b), kAbsent);
}

TEST(BkSubscriberList, BareListInsertKeepsDuplicatesAndRemovesTheFirst)
{
    std::string log;
    Named a('A', &log), b('B', &log);
    BkIntersectSubscriberList list;
    EXPECT_TRUE(list.empty());
    list.insert(&a, 0);
    list.insert(&b, 5);
    list.insert(&a, 5);
    EXPECT_EQ(order(list), "ABA");
    EXPECT_EQ(list.priority(&b), 1u);
    EXPECT_TRUE(list.remove(&a));
    EXPECT_EQ(order(list), "BA");
    EXPECT_TRUE(list.contain(&a));
    Named absent('X', &log);
    EXPECT_FALSE(list.remove(&absent));
    list.notifyDisjoint(BkUniverse::kEventDisjoint, nullptr);
    EXPECT_EQ(log, "BA");
}

TEST(BkSubscriberList, AFilterThatRefusesEverythingDeliversNothing)
{
    std::string log;
    Named a('A', &log), b('B', &log);
    FilteringHandler handler;
    handler.addIntersectSubscriber(kPart, kPart, kActive, &a, 0);
    BkSubscriberListResponse* list = handler.getIntersectSubscriberList(kPart, kPart, kActive);
    list->notifyIntersect(kActive, nullptr, nullptr);
    handler.addIntersectSubscriber(kPart, kPart, kActive, &b, 0);
    list->notifyIntersect(kActive, nullptr, nullptr);
    list->notifyDisjoint(kActive, nullptr);
    EXPECT_EQ(log, "");
}

// Removing from inside a notification: a member removed before its turn is not called, the
// others keep their order, and a list emptied while it delivers is deleted afterwards (the
// sanitizer build sees a use after free or a leak otherwise).
TEST(BkSubscriberList, RemovalsFromInsideANotificationAreSafe)
{
    const struct {
        const char* what;
        const char* heard; // the members that hear the one event
        bool listRemains;  // the key still has a list afterwards
    } cases[] = {
        {"A removes itself", "CBA", true},
        {"C removes B", "CA", true},
        {"A removes C and B, emptying the list with its own removal", "CBA", false},
        {"B removes all", "CB", false},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(cases[i].what);
        std::string log;
        Named a('A', &log), b('B', &log), c('C', &log);
        BkSubscriberListResponseHandler handler;
        for (Named* s : {&a, &b, &c})
            handler.addIntersectSubscriber(kPart, kPart, kActive, s, 0);
        auto remove = [&](Named* s) { handler.removeIntersectSubscriber(kPart, kPart, kActive, s); };
        switch (i) {
        case 0: a.action = [&] { remove(&a); }; break;
        case 1: c.action = [&] { remove(&b); }; break;
        case 2:
            a.action = [&] {
                remove(&c);
                remove(&b);
                remove(&a);
            };
            break;
        default: b.action = [&] { handler.removeAllIntersectSubscriber(); }; break;
        }
        handler.getIntersectSubscriberList(kPart, kPart, kActive)->notifyIntersect(kActive, nullptr, nullptr);
        EXPECT_EQ(log, cases[i].heard);
        EXPECT_EQ(handler.getIntersectSubscriberList(kPart, kPart, kActive) != nullptr, cases[i].listRemains);
    }
}

TEST(BkSubscriberList, AMemberAddedDuringADeliveryHearsTheNextEvent)
{
    std::string log;
    Named a('A', &log), b('B', &log);
    BkIntersectSubscriberList list;
    list.insert(&a, 0);
    a.action = [&] {
        list.insert(&b, 0);
        a.action = nullptr;
    };
    list.notifyIntersect(kActive, nullptr, nullptr);
    EXPECT_EQ(log, "A");
    list.notifyIntersect(kActive, nullptr, nullptr);
    EXPECT_EQ(log, "ABA");
}

// The universe keeps its subscriptions in its bridge's lists.
TEST(BkSubscriberList, TheUniverseSubscribesThroughItsBridge)
{
    BkFrame::release();
    BkUniverse& universe = BkFrame::instance()->getUniverse();
    std::string log;
    Named a('A', &log), b('B', &log);
    universe.addIntersectSubscriber(kPart, kSensor, kFirst, &a, 0);
    universe.addIntersectSubscriber(kSensor, kPart, kFirst, &b, 0);
    EXPECT_EQ(universe.getIntersectSubscriberPriority(kPart, kSensor, kFirst, &a), 1);
    EXPECT_EQ(universe.getIntersectSubscriberPriority(kPart, kSensor, kActive, &a), -1);
    EXPECT_TRUE(universe.removeIntersectSubscriber(kSensor, kPart, kFirst, &a));
    EXPECT_FALSE(universe.removeIntersectSubscriber(kSensor, kPart, kFirst, &a));
    EXPECT_EQ(universe.getIntersectSubscriberPriority(kPart, kSensor, kFirst, &a), -1);
    // b stays subscribed: the universe's end deletes the list, not the subscriber.
    BkFrame::release();
}
