/*
 * Exercises the services of the root object class: creation indexes, names, subscribers, pointers
 * that turn null with their target, and class ids. The index counter and the constructor
 * subscriber are static and outlive a single object, so tests reset them where it matters.
 * Subscribers write to a log that is compared after the object is destroyed, which is why those
 * tests create their objects in an inner block.
 */
#include "Bk/BkBase.h"
#include "Bk/BkBaseUserData.h"
#include "Bk/BkFrame.h"
#include "Bk/BkNameValidation.h"
#include "Bk/BkPointer.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string.h>
#include <thread>
#include <string>
#include <vector>

using namespace Bk;

namespace {

class TestObject : public BkBase {
public:
    // This text becomes part of the generated name, as in default_TestObject_1.
    const char* getClassName() const override { return "TestObject"; }
};

// Derives from BkBaseUserData without touching the class ids, to show which ids such an object
// answers to.
class TestUserDataObject : public BkBaseUserData {
public:
    const char* getClassName() const override { return "TestUserDataObject"; }
};

// Records every notification it hears, in order, in a shared log.
class Recorder : public BkBase::Subscriber {
public:
    // The log is borrowed and must outlive the recorder. Several recorders share one log, so it
    // also shows the order among them.
    Recorder(std::vector<std::string>* log, const char* tag) : mLog(log), mTag(tag) {}
    // Gives entries such as "before:0" for a destruction and "created:1" for a construction.
    void notify(int event, BkBase*) override { mLog->push_back(mTag + ":" + std::to_string(event)); }

private:
    std::vector<std::string>* mLog;
    std::string mTag;
};

// Removes itself (and optionally another subscriber) while it is notified.
class SelfRemover : public BkBase::Subscriber {
public:
    // Null means that the subscriber removes only itself.
    BkBase::Subscriber* other = nullptr;
    int heard = 0;
    void notify(int, BkBase* object) override
    {
        ++heard;
        // Changes the very list that is being notified, which is the situation under test.
        object->removeSubscriber(BkBase::kEventDestroy, this);
        if (other) {
            object->removeSubscriber(BkBase::kEventDestroy, other);
        }
    }
};

// Runs each test without a frame, whatever the previous test left.
class BkBaseTest : public ::testing::Test {
protected:
    void SetUp() override { BkFrame::release(); }
    void TearDown() override { BkFrame::release(); }
};

} // namespace

TEST_F(BkBaseTest, CreationIndexesAreConsecutiveAndRestartAfterReset)
{
    TestObject a;
    TestObject b;
    // Only the difference is checked, because the counter carries on from objects made earlier.
    EXPECT_EQ(b.getCreationIndex(), a.getCreationIndex() + 1);
    BkBase::resetBkBaseCounter();
    TestObject c;
    TestObject d;
    EXPECT_EQ(c.getCreationIndex(), 0u);
    EXPECT_EQ(d.getCreationIndex(), 1u);
}

TEST_F(BkBaseTest, UnnamedObjectGetsGeneratedNameAgainAfterClearing)
{
    BkBase::resetBkBaseCounter();
    // Takes index 0 after the reset, so that the object under test gets the 1 seen in its name.
    TestObject first;
    TestObject object;
    EXPECT_STREQ(object.getName(), "default_TestObject_1");
    object.setName("wheel");
    EXPECT_STREQ(object.getName(), "wheel");
    // Null clears the name. The creation index is unchanged, so the same generated name returns.
    object.setName(nullptr);
    EXPECT_STREQ(object.getName(), "default_TestObject_1");
}

TEST_F(BkBaseTest, RestrictedCharactersInNamesBecomeUnderscores)
{
    MessageCapture capture; // the replacement is reported as a warning
    TestObject object;
    object.setName("a:b/c");
    EXPECT_STREQ(object.getName(), "a_b_c");
}

TEST_F(BkBaseTest, CombinedNameIsCutToItsLimits)
{
    TestObject object;
    const std::string longBase(300, 'b');
    const std::string longName(300, 'n');
    // The base is cut to 197 characters even though the whole would have room for more: 197 and
    // the 4 of "_x_7" make 201.
    object.setCombinedName(longBase.c_str(), "x", 7);
    EXPECT_EQ(std::string(object.getName()), std::string(197, 'b') + "_x_7");

    // The 248 characters before the number leave 7 for it, so "_123456789" loses its last three
    // digits. Long names that differ only there come out equal.
    object.setCombinedName(longBase.c_str(), longName.c_str(), 123456789);
    const std::string name = object.getName();
    // 197 of the base, '_', the name up to 248 characters in all, then "_<number>"
    // until the whole name reaches 255 characters.
    EXPECT_EQ(name.substr(0, 198), std::string(197, 'b') + "_");
    EXPECT_EQ(name.substr(198, 50), std::string(50, 'n'));
    EXPECT_EQ(name.substr(248), "_123456");
    EXPECT_EQ(name.size(), 255u);
}

TEST_F(BkBaseTest, DestroySubscriberOnBothListsHearsTwiceEventListFirst)
{
    std::vector<std::string> log;
    Recorder both(&log, "both");
    Recorder everyEvent(&log, "all");
    {
        TestObject object;
        object.addSubscriber(&everyEvent);
        object.addSubscriber(&both);
        object.addSubscriber(BkBase::kEventDestroy, &both);
        EXPECT_TRUE(object.isSubscribed(BkBase::kEventDestroy, &both));
        // Asking with an event looks at that event's list only, and everyEvent is on the general
        // list.
        EXPECT_FALSE(object.isSubscribed(BkBase::kEventDestroy, &everyEvent));
        EXPECT_TRUE(object.isSubscribed(&everyEvent));
    }
    // The event list is served first and gives "both". The general list follows in the order of
    // subscription, with "all" and then "both" again.
    const std::vector<std::string> expected = {"both:0", "all:0", "both:0"};
    EXPECT_EQ(log, expected);
}

TEST_F(BkBaseTest, RemoveSubscriberTakesFirstOccurrenceFromEveryList)
{
    std::vector<std::string> log;
    Recorder r(&log, "r");
    {
        TestObject object;
        object.addSubscriber(&r);
        object.addSubscriber(BkBase::kEventDestroy, &r);
        object.addSubscriber(BkBase::kEventDestroy, &r);
        // Of the three entries, one goes from the general list and one from the destroy list. The
        // entry left over accounts for the single notification logged at the end.
        object.removeSubscriber(&r);
        EXPECT_TRUE(object.isSubscribed(&r)); // the second event-list entry stays
        EXPECT_FALSE(object.isSubscribed(BkBase::kEventCreate, &r));
    }
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(BkBaseTest, SubscriberRemovingItselfOrOthersDuringNotificationIsSafe)
{
    std::vector<std::string> log;
    Recorder before(&log, "before");
    Recorder after(&log, "after");
    SelfRemover remover;
    // The remover stands between the two recorders, so it removes both the entry being served and
    // one still to come.
    remover.other = &after;
    {
        TestObject object;
        object.addSubscriber(BkBase::kEventDestroy, &before);
        object.addSubscriber(BkBase::kEventDestroy, &remover);
        object.addSubscriber(BkBase::kEventDestroy, &after);
    }
    EXPECT_EQ(remover.heard, 1);
    // Notification walks a copy: the subscriber removed by an earlier one still hears.
    const std::vector<std::string> expected = {"before:0", "after:0"};
    EXPECT_EQ(log, expected);
}

TEST_F(BkBaseTest, ConstructorSubscriberHearsOnlyWhileAFrameExists)
{
    std::vector<std::string> log;
    Recorder created(&log, "created");
    BkBase::setConstructorSubscriber(&created);
    {
        TestObject withoutFrame;
    }
    EXPECT_TRUE(log.empty());
    // The log must end up with a single entry, so objects made while the frame itself is created
    // must not be heard.
    BkFrame::instance();
    {
        TestObject withFrame;
    }
    // Has to be cleared before the test ends: the subscriber is static, while the recorder it
    // points to is a local.
    BkBase::setConstructorSubscriber(nullptr);
    const std::vector<std::string> expected = {"created:1"};
    EXPECT_EQ(log, expected);
}

TEST_F(BkBaseTest, PointerBecomesNullWhenItsTargetIsDestroyed)
{
    TestObject* target = new TestObject();
    BkPointer<TestObject> p(target);
    // The copy has to subscribe to the target on its own account, otherwise only p would become
    // null.
    BkPointer<TestObject> copy(p);
    EXPECT_EQ(copy.get(), target);
    delete target;
    EXPECT_EQ(p.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
}

TEST_F(BkBaseTest, PointerOutlivedByItsTargetUnsubscribes)
{
    TestObject target;
    {
        BkPointer<TestObject> p(&target);
        // The pointer is itself a subscriber to the destroy event, which is how it learns that its
        // target is gone.
        EXPECT_TRUE(target.isSubscribed(BkBase::kEventDestroy, &p));
        BkPointer<TestObject> other;
        other = &target;
        // Assigning null has to take back the subscription made by the assignment before it.
        other = nullptr;
        EXPECT_FALSE(target.isSubscribed(BkBase::kEventDestroy, &other));
    }
    // Nothing dangles in the target's lists once the pointers are gone (ASan checks the destruction).
}

TEST_F(BkBaseTest, ClassIdsOfTheRootAndOfAClassKeepingItsOperations)
{
    TestObject base;
    TestUserDataObject withUserData;
    struct Case {
        const BkBase* object;
        int id;
        bool is;
    } cases[] = {
        {&base, kBkBase_ID, true},   {&base, kBkRefCount_ID, false},      {&withUserData, 257, true},
        {&withUserData, 408, false}, {&withUserData, kBkFrame_ID, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->isOfClassType(c.id), c.is) << c.id;
    }
    EXPECT_EQ(BkBase::getIDVector().size(), 1u);
    EXPECT_EQ(BkBase::getIDVector()[0], 257);
}

TEST_F(BkBaseTest, ClassIdListsHoldConsecutiveValues)
{
    // Samples from the start to the end of the list: an id added or dropped in between shifts the
    // values after it, and the first failing check narrows down where.
    EXPECT_EQ(kBkEntity_ID_OBSOLETE_AS_OF_6_0, 256);
    EXPECT_EQ(kBkFrame_ID, 260);
    EXPECT_EQ(kBkHinge_ID, 288);
    EXPECT_EQ(kBkHomokinetic_ID, 387);
    EXPECT_EQ(kBkBaseUserData_ID, 408);
    EXPECT_EQ(kBkMotorForceController, 409);
    EXPECT_EQ(kBkHeightFieldTerrainProducer_ID, 427);
    EXPECT_EQ(kBkLastID, 428);
}

TEST_F(BkBaseTest, SubscriptionsFromSeveralThreadsAreAllKept)
{
    struct Counter : BkBase::Subscriber {
        std::atomic<int> heard{0};
        void notify(int, BkBase*) override { ++heard; }
    } counter;
    const int threads = 4;
    const int perThread = 500;
    {
        TestObject object;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&object, &counter, t] {
                for (int i = 0; i < perThread; ++i) {
                    // Odd threads fill the event list and even ones the general list, so both grow
                    // at the same time, by 2 x 500 entries each.
                    if (t % 2) {
                        object.addSubscriber(BkBase::kEventDestroy, &counter);
                    } else {
                        object.addSubscriber(&counter);
                    }
                    // The result is ignored; the call mixes reads in with the writes of the other
                    // threads.
                    object.isSubscribed(&counter);
                }
            });
        }
        for (std::thread& w : workers) {
            // The threads must finish before the object goes out of scope, as they hold a
            // reference to it.
            w.join();
        }
    }
    // The same subscriber is notified once per entry, so the count is 4 x 500 = 2000, and a lost
    // subscription would lower it.
    EXPECT_EQ(counter.heard.load(), threads * perThread);
}
