/*
 * Checks the plug-in descriptions and dependencies as plain values, and the manager's handling of
 * listeners and pooled objects. The fixture tests work on a shared manager and read their results
 * from a recording listener and from captured messages. The two death tests build managers of
 * their own, so they run in child processes, where the exit status carries the verdict. Scope
 * matters throughout: a listener is registered from construction to destruction, and inner blocks
 * mark where that ends.
 */
#include "BkPluginSystem/BkDependency.h"
#include "BkPluginSystem/BkPluginInfo.h"
#include "BkPluginSystem/BkPluginManager.h"
#include "BkPluginSystem/BkPluginManagerListener.h"
#include "BkPluginSystem/BkPluginObject.h"

#include "PluginTestSupport.h"

#include <gtest/gtest.h>

using namespace BkPluginSystem;
using plugintest::PluginManagerFixture;
using plugintest::RecordingListener;

namespace {

// Writes each dependency as name@version plus a space, in list order, so duplicates and order show
// up in a string comparison. An empty list gives "".
std::string dependencyList(const BkPluginInfo& info)
{
    std::string text;
    for (const BkDependency& d : info.getDependencies()) {
        text += d.getName() + "@" + d.getVersion().toString() + " ";
    }
    return text;
}

} // namespace

TEST(BkPluginInfo, DescriptionsAndDependenciesBehaveAsValues)
{
    BkPluginInfo info("/p/x.bkp");
    EXPECT_EQ(info.getPath(), "/p/x.bkp");
    EXPECT_EQ(info.getVersion().toString(), "0.0.0") << "not the library's version";
    EXPECT_FALSE(info.isStatic());

    // The display name falls back on the name.
    info.setName("A");
    EXPECT_EQ(info.getDisplayName(), "A");
    info.setDisplayName("B");
    EXPECT_EQ(info.getDisplayName(), "B");

    // Dependencies: duplicates kept, removal of every equal one, another version left alone.
    struct Step {
        // True adds the dependency, false removes it.
        bool add;
        BkDependency dependency;
        const char* expected;
    } steps[] = {
        {true, BkDependency("b", "1.2.0"), "b@1.2.0 "},
        {true, BkDependency("b", Bk::BkVersion(1, 2, 0)), "b@1.2.0 b@1.2.0 "},
        {true, BkDependency("c", "2"), "b@1.2.0 b@1.2.0 c@2.0.0 "},
        {false, BkDependency("b", "1.3.0"), "b@1.2.0 b@1.2.0 c@2.0.0 "},
        {false, BkDependency("B", "1.2.0"), "b@1.2.0 b@1.2.0 c@2.0.0 "},
        {false, BkDependency("b", "1.2"), "c@2.0.0 "},
    };
    // The steps share one info, so each expected text builds on the one before. Version 1.3.0 and
    // the name "B" match nothing, while "1.2" equals 1.2.0 and takes both b entries at once.
    for (const Step& s : steps) {
        s.add ? info.addDependency(s.dependency) : info.removeDependency(s.dependency);
        EXPECT_EQ(dependencyList(info), s.expected) << s.dependency.getName();
    }

    // A copy is independent; clear() forgets everything, the path included.
    BkPluginInfo copy(info);
    info.clear();
    EXPECT_EQ(info.getPath(), "");
    EXPECT_EQ(info.getName(), "");
    EXPECT_EQ(info.getDisplayName(), "");
    EXPECT_TRUE(info.getDependencies().empty());
    EXPECT_EQ(copy.getPath(), "/p/x.bkp");
    EXPECT_EQ(copy.getDisplayName(), "B");
    EXPECT_EQ(dependencyList(copy), "c@2.0.0 ");

    // An empty name and version 0.0.0 are what a default dependency holds.
    EXPECT_EQ(BkDependency(), BkDependency("", "0.0.0"));
    EXPECT_NE(BkDependency("a", "1.0.0"), BkDependency("a", "1.0.1"));
}

TEST_F(PluginManagerFixture, ListenersRegisterForTheirLifeAndDefaultToNothing)
{
    // Overrides nothing, so it compiles only while every callback of the base has a default body.
    class Silent : public BkPluginManagerListener {};
    {
        RecordingListener recorder;
        Silent silent; // vetoes nothing and ignores every notification
        BkPluginObject object;
        manager->addObject(&object);
        manager->removeObject(&object);
        EXPECT_EQ(recorder.log, "added;removing;");
        EXPECT_TRUE(capture.warnings.empty());
    }
    // Both gone, unregistered: nothing reaches them, and a plug-in error is a warning again.
    BkPluginObject object;
    manager->addObject(&object);
    manager->removeObject(&object);
    plugintest::PluginDirectory dir;
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the load.
    std::ofstream(dir.file("text.bkp")) << "not a library\n";
    load(dir.file("text.bkp"));
    ASSERT_EQ(capture.warnings.size(), 1u);
    // rfind() with position 0 matches at the start only, which makes this a prefix test.
    EXPECT_EQ(capture.warnings[0].text.rfind("BkPluginManager: ", 0), 0u) << capture.warnings[0].text;
    EXPECT_NE(capture.warnings[0].text.find(" (" + dir.file("text.bkp") + ")\n"), std::string::npos);
}

TEST_F(PluginManagerFixture, ObjectMisuseIsWarnedAndChangesNothing)
{
    BkPluginObject a;
    manager->addObject(nullptr);
    manager->addObject(&a);
    manager->addObject(&a);
    manager->removeObject(nullptr); // ignored
    ASSERT_EQ(manager->getAllObjects().size(), 1u);
    // The exact text also shows that removing null added no third warning.
    EXPECT_EQ(warnings(), "BkPluginManager::addObject(): trying to add null object\n"
                          "BkPluginManager::addObject(): trying to add duplicate object\n");
    // Taken out while it still exists, as the pool holds the address of this local.
    manager->removeObject(&a);
    EXPECT_TRUE(manager->getAllObjects().empty());
}

// A manager made by the host: instance() answers it and a listener joins it; the objects
// left at its destruction are warned about. Run afresh, before any manager of the program.
TEST(BkPluginManagerDeathTest, AHostMadeManagerServesInstanceAndListeners)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Every failed check sets a bit in status, and exit code 0 means that all held. The inner
    // block ends before the messages are examined, because the warning about leftover objects
    // comes from the manager's destructor. Locals go in reverse order: object, listener, manager.
    EXPECT_EXIT(
        {
            MessageCapture capture;
            int status = 0;
            {
                BkPluginManager own;
                RecordingListener listener;
                status |= BkPluginManager::instance() != &own;
                status |= BkPluginManager::currentInstance() != &own;
                BkPluginObject object;
                own.addObject(&object);
                status |= listener.log != "added;";
            }
            status |= !capture.fatals.empty();
            status |= capture.warnings.size() != 1 ||
                      capture.warnings[0].text != "There are 1 objects left in the plugin manager's object pool.\n";
            status |= BkPluginManager::currentInstance() != nullptr;
            // A listener that outlives no manager unregisters from nothing; one made now makes one.
            {
                RecordingListener late;
                status |= BkPluginManager::currentInstance() == nullptr;
            }
            exit(status);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(BkPluginManagerDeathTest, ASecondHostMadeManagerFailsTheAssertion)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The second constructor has to end the process with code 1. Falling out of the block normally
    // would fail the test, as would another text on stderr.
    EXPECT_EXIT(
        {
            BkPluginManager first;
            BkPluginManager second;
        },
        ::testing::ExitedWithCode(1), "Only one instance of the BkPluginManager class must exist.");
}
