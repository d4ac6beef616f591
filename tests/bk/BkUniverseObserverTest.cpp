/*
 * Tests when an observer hears about changes to a universe: replay of existing contents on
 * registering, matching removals on unregistering, and silence after the observer is deleted or
 * moves to another universe. LoggingObserver appends its calls to the fixture's string, so one
 * comparison covers both which events came and their order. The last argument of registerObserver
 * and unregisterObserver turns the replay on or off.
 */
#include "Bk/BkAssembly.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "Bk/BkUniverseObserver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Bk;

namespace {

// Writes each call to a shared log, as "name:event ".
class LoggingObserver : public BkUniverseObserver {
public:
    LoggingObserver(std::string* log, const char* name) : mLog(log), mName(name) {}
    void onStateRestored() override { add("restored"); }
    void onPartAdded(BkPart*) override { add("part+"); }
    void onPartRemoved(BkPart*) override { add("part-"); }
    void onAssemblyAdded(BkAssembly*) override { add("assembly+"); }
    void onAssemblyRemoved(BkAssembly*) override { add("assembly-"); }

private:
    void add(const char* event) { *mLog += mName + ":" + event + " "; }
    // Borrowed from the fixture, so what was logged can still be read after the observer is
    // deleted.
    std::string* mLog;
    std::string mName;
};

class BkUniverseObserverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BkFrame::release();
        universe = &BkFrame::instance()->getUniverse();
    }
    void TearDown() override { BkFrame::release(); }

    BkUniverse* universe = nullptr;
    std::string log;
};

TEST_F(BkUniverseObserverTest, RegisteringTwiceReplaysOnce)
{
    universe->addPart(new BkPart(1.0));
    LoggingObserver observer(&log, "o");
    universe->registerObserver(&observer, true);
    // The second call finds the observer already registered and replays nothing, so the one part
    // is logged once.
    universe->registerObserver(&observer, true);
    EXPECT_EQ(log, "o:part+ ");
    EXPECT_EQ(observer.getObservedUniverse(), universe);
    universe->unregisterObserver(&observer, true);
    EXPECT_EQ(log, "o:part+ o:part- ");
    EXPECT_EQ(observer.getObservedUniverse(), nullptr);
}

TEST_F(BkUniverseObserverTest, ReplayTellsTheAssemblyBeforeItsParts)
{
    BkAssembly* assembly = new BkAssembly();
    assembly->addPart(new BkPart(1.0));
    assembly->addPart(new BkPart(1.0));
    universe->addAssembly(assembly);
    LoggingObserver observer(&log, "o");
    universe->registerObserver(&observer, true);
    EXPECT_EQ(log, "o:assembly+ o:part+ o:part+ ");
    universe->unregisterObserver(&observer, false);
}

TEST_F(BkUniverseObserverTest, DeletingAnObserverCallsNoneOfItsOwnHandlers)
{
    universe->addPart(new BkPart(1.0));
    LoggingObserver* observer = new LoggingObserver(&log, "o");
    universe->registerObserver(observer, false);
    // Destruction alone has to take the observer off the universe's list; no unregister call comes
    // before it.
    delete observer;
    EXPECT_EQ(log, "");
    universe->addPart(new BkPart(1.0)); // would reach a deleted observer if still listed
    EXPECT_EQ(log, "");
}

TEST_F(BkUniverseObserverTest, AnObserverFollowsOnlyTheLastUniverseItRegisteredWith)
{
    std::unique_ptr<BkUniverse> second(new BkUniverse(10, 10, nullptr));
    LoggingObserver* observer = new LoggingObserver(&log, "o");
    universe->registerObserver(observer, false);
    // Registering here drops the first universe, so a part added there is no longer logged.
    second->registerObserver(observer, false);
    EXPECT_EQ(observer->getObservedUniverse(), second.get());
    universe->addPart(new BkPart(1.0));
    EXPECT_EQ(log, "");
    second->addPart(new BkPart(1.0));
    EXPECT_EQ(log, "o:part+ ");
    delete observer;
    // Neither universe may call the deleted observer now.
    universe->addPart(new BkPart(1.0));
    // The log must still hold just the single event from before the deletion.
    second->addPart(new BkPart(1.0));
    EXPECT_EQ(log, "o:part+ ");
}

} // namespace
