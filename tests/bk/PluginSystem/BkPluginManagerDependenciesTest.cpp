/*
 * Checks how the manager resolves dependencies between plug-ins: which versions match, in what
 * order plug-ins are initialised and uninitialised, and what happens when one of them fails. Most
 * cases use static plug-ins described by small specs, whose calls land in a shared log that is
 * compared as text. The others load real library files and also check that these are closed again.
 * The listener supplies the errors, the number of change notifications and the vetoes.
 */
#include "BkPluginSystem/BkPluginManager.h"
#include "BkPluginSystem/BkPluginStepperFactoryRegistry.h"

#include "Bk/BkFrame.h"

#include "PluginTestSupport.h"
#include "TestPluginShared.h"

#include <gtest/gtest.h>

#include <string>

using namespace BkPluginSystem;
using plugintest::PluginDirectory;
using plugintest::PluginManagerFixture;
using plugintest::RecordingListener;
using plugintest::spec;
using plugintest::StaticPlugins;
using plugintest::StaticSpec;

namespace {

// Joins the names with single spaces in the order of the list, without sorting, so the result also
// pins the order. An empty list gives "".
std::string names(const Bk::BkArray<BkPluginInfo*>& list)
{
    std::string text;
    for (const BkPluginInfo* p : list) {
        text += (text.empty() ? "" : " ") + p->getName();
    }
    return text;
}

} // namespace

TEST_F(PluginManagerFixture, DependenciesAreServedFromTheCompatibilityVersionToTheVersion)
{
    const Bk::BkVersion v100(1, 0, 0), v110(1, 1, 0), v130(1, 3, 0);
    struct Case {
        // The plug-in that AA depends on; AA itself stays the same in all cases.
        StaticSpec b;
        const char* log;   // what was initialised, in order
        const char* error; // the error of A, or ""
    } cases[] = {
        {spec("BB", v130, v100), "init BB;init AA;", ""},
        {spec("BB", v110, v100), "init BB;", "BkDependency not matching with the version."},
        {spec("BB", v130, v130), "init BB;", "BkDependency not matching with the version."},
        {spec("bb", v130, v100), "init bb;", "Missing dependency."}, // names compare exactly
    };
    // AA asks for BB 1.2.0. The range 1.0.0 to 1.3.0 contains it; 1.0.0 to 1.1.0 ends too early,
    // and 1.3.0 to 1.3.0 begins too late. "bb" is another name, so there the dependency is missing
    // rather than mismatched.
    for (const Case& c : cases) {
        // Made anew for each case, so the errors counted below belong to this case alone.
        RecordingListener listener;
        {
            // A is registered first: the order of initialisation comes from the dependency.
            StaticPlugins statics({spec("AA", v100, v100, {BkDependency("BB", "1.2.0")}), c.b});
            manager->loadStatic(0, nullptr);
            // BB is initialised in the failing cases too: a refused dependent does not take its
            // dependency down with it.
            EXPECT_EQ(plugintest::staticLog(), c.log) << c.b.name << " " << c.b.version.toString();
            if (*c.error) {
                ASSERT_EQ(listener.errors.size(), 1u);
                EXPECT_EQ(listener.errors[0], c.error);
                // The error is reported for the plug-in that has the dependency, not for the one
                // that fails to meet it.
                EXPECT_EQ(listener.errorPaths[0], ":/AA");
            } else {
                EXPECT_TRUE(listener.errors.empty())
                    << (listener.errors.empty() ? "" : listener.errors[0] + " " + listener.errorPaths[0]);
                ASSERT_NE(manager->getPluginForName("AA"), nullptr);
                // The result includes the plug-in itself, placed after what it depends on.
                EXPECT_EQ(names(manager->getDependencyPlugins(manager->getPluginForName("AA"))), "BB AA");
            }
        }
        // The statics have gone out of scope by now and their plug-ins with them, so the next case
        // starts from an empty manager.
        EXPECT_TRUE(manager->getPlugins().empty());
    }
}

TEST_F(PluginManagerFixture, OneLoadInitialisesInDependencyOrderAndListsByName)
{
    // BB is registered first but needs AA, so registration order alone would give the wrong
    // sequence.
    StaticPlugins statics(
        {spec("BB", Bk::BkVersion(1, 0, 0), Bk::BkVersion(1, 0, 0), {BkDependency("AA", "1.0.0")}), spec("AA")});
    RecordingListener listener;
    manager->loadStatic(0, nullptr);
    EXPECT_EQ(plugintest::staticLog(), "init AA;init BB;");
    EXPECT_EQ(pluginNames(), "AA BB");
    EXPECT_EQ(names(manager->getQueue()), "AA BB");
    // Two plug-ins came in, but one load call sends one change notification.
    EXPECT_EQ(listener.changes, 1);
}

TEST_F(PluginManagerFixture, CircularDependenciesRejectBoth)
{
    StaticPlugins statics({spec("AA", Bk::BkVersion(1, 0, 0), Bk::BkVersion(1, 0, 0), {BkDependency("BB", "1.0.0")}),
                           spec("BB", Bk::BkVersion(1, 0, 0), Bk::BkVersion(1, 0, 0), {BkDependency("AA", "1.0.0")})});
    RecordingListener listener;
    manager->loadStatic(0, nullptr);
    EXPECT_TRUE(manager->getPlugins().empty());
    // Neither can go first, so both are dropped before any entry point for initialisation is
    // called.
    EXPECT_EQ(plugintest::staticLog(), "");
    // From A: A met again is circular, B and then A fail through it; the same from B.
    const std::vector<std::string> expected = {"Circular dependency detected.\n", "BkDependency failed to load.",
                                               "BkDependency failed to load.",    "Circular dependency detected.\n",
                                               "BkDependency failed to load.",    "BkDependency failed to load."};
    EXPECT_EQ(listener.errors, expected);
}

TEST_F(PluginManagerFixture, APluginIsKnownByItsFilesBaseNameOnceInitialised)
{
    PluginDirectory dir;
    const std::string terrain = dir.add("libterrain.so", "libterrain.so");
    RecordingListener listener;
    load(terrain);
    // After initialisation the file's base name replaces the reported one, "lib" prefix included.
    EXPECT_EQ(pluginNames(), "libterrain") << "it reports the name terrain";
    manager->load(std::vector<std::string>{dir.add("needsoldname.bkp", "needsoldname.bkp"),
                                           dir.add("needsterrain.bkp", "needsterrain.bkp")},
                  "", "", 0, nullptr);
    EXPECT_EQ(pluginNames(), "libterrain needsterrain");
    // The one error belongs to needsoldname, since needsterrain is in the list above.
    ASSERT_EQ(listener.errors.size(), 1u);
    EXPECT_EQ(listener.errors[0], "Missing dependency.");
    // Like the dependency query, this one includes the plug-in itself, here ahead of its
    // dependents.
    EXPECT_EQ(names(manager->getProvidedPlugins(manager->getPluginForName("libterrain"))), "libterrain needsterrain");
}

TEST_F(PluginManagerFixture, AFailedInitialisationIsReportedUninitialisedAndClosed)
{
    PluginDirectory dir;
    const std::string standard = dir.add("initstd.bkp", "initstd.bkp");
    const std::string other = dir.add("initint.bkp", "initint.bkp");
    RecordingListener listener;
    manager->load(std::vector<std::string>{standard, other}, "", "", 0, nullptr);
    EXPECT_TRUE(manager->getPlugins().empty());
    ASSERT_EQ(listener.errors.size(), 2u);
    // The first plug-in's failure comes with a text of its own, which is passed on; the second
    // gets the general message.
    EXPECT_EQ(listener.errors[0], "x");
    EXPECT_EQ(listener.errors[1], "Problem calling InitializePlugin function");
    EXPECT_EQ(listener.errorPaths[1], other);
    // Keeps only what the test plug-ins say themselves, in order; the manager's own info messages
    // would get in the way.
    std::string told;
    for (const MessageCapture::Message& m : capture.infos) {
        if (m.text.rfind("test plugin", 0) == 0) {
            told += m.text;
        }
    }
    // Each failed plug-in is uninitialised before the next is initialised, so the cleanup is not
    // put off to the end of the load.
    EXPECT_EQ(told, "test plugin initstd: initialize\ntest plugin initstd: uninitialize\n"
                    "test plugin initint: initialize\ntest plugin initint: uninitialize\n");
    EXPECT_FALSE(plugintest::isOpen(standard));
    EXPECT_FALSE(plugintest::isOpen(other));
}

TEST_F(PluginManagerFixture, UnloadingTakesTheDependentsFirst)
{
    const Bk::BkVersion v1(1, 0, 0);
    StaticPlugins statics({spec("AA"), spec("BB", v1, v1, {BkDependency("AA", "1.0.0")}),
                           spec("CC", v1, v1, {BkDependency("AA", "1.0.0")})});
    RecordingListener listener;
    struct Case {
        const char* veto; // the plug-in whose uninitialisation a listener vetoes
        bool all;         // unloadAll, else unload of A
        const char* log;
        const char* left;
    } cases[] = {
        {"", false, "uninit CC;uninit BB;uninit AA;", ""},
        {"", true, "uninit CC;uninit BB;uninit AA;", ""},
        {"CC", false, "", "AA BB CC"},
    };
    // The vetoed case comes last because it leaves all three loaded. In the other two the load at
    // the top brings back what the previous case unloaded.
    for (const Case& c : cases) {
        manager->loadStatic(0, nullptr);
        ASSERT_EQ(pluginNames(), "AA BB CC");
        // Drops the init entries, so that the log holds the unloading alone.
        plugintest::staticLog().clear();
        listener.vetoUninitialize = c.veto;
        // Reset after the load, which sends a notification of its own.
        listener.changes = 0;
        // Unloading AA ends like unloadAll here, as BB and CC both need AA.
        c.all ? manager->unloadAll() : manager->unload(":/AA");
        // A veto by CC stops the whole operation: BB, which could have gone, stays as well, and
        // nothing is uninitialised.
        EXPECT_EQ(plugintest::staticLog(), c.log) << c.veto << c.all;
        EXPECT_EQ(pluginNames(), c.left);
        // The change notification comes once even when the veto left everything in place.
        EXPECT_EQ(listener.changes, 1);
    }
    // An unknown path changes nothing and tells nobody.
    listener.log.clear();
    manager->unload("/nowhere/x.bkp");
    EXPECT_EQ(pluginNames(), "AA BB CC");
    EXPECT_EQ(listener.log, "");
    // Still the 1 from the last case, so the unknown path added none.
    EXPECT_EQ(listener.changes, 1);
    listener.vetoUninitialize.clear();
}

TEST_F(PluginManagerFixture, APluginsStepperRunsInTheFrameUntilThePluginIsUnloaded)
{
    PluginDirectory dir;
    const std::string path = dir.add("stepper.bkp", "stepper.bkp");
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    // Counts taken before the load; the checks after unloading compare with these rather than with
    // fixed numbers.
    const int steppers = frame->getStepperCount();
    const size_t factories = BkPluginStepperFactoryRegistry::instance().getRegisteredFactories().size();
    load(path);
    ASSERT_EQ(pluginNames(), "stepper");
    ASSERT_EQ(frame->getStepperCount(), steppers + 1);
    ASSERT_EQ(manager->getAllObjects().size(), 1u);
    // The plug-in's counter is the sole object in the pool, which the assertion above makes sure
    // of. It must not be used after unloadAll(), when the library is closed.
    const TestPluginCounter* counter = static_cast<const TestPluginCounter*>(manager->getAllObjects()[0]);
    for (int i = 0; i < 3; ++i) {
        frame->step();
    }
    EXPECT_EQ(counter->steps(), 3);

    manager->unloadAll();
    EXPECT_EQ(frame->getStepperCount(), steppers);
    EXPECT_TRUE(manager->getAllObjects().empty());
    EXPECT_FALSE(plugintest::isOpen(path));
    // The factory has to leave the registry with the library, or a later frame would call into
    // unmapped code.
    EXPECT_EQ(BkPluginStepperFactoryRegistry::instance().getRegisteredFactories().size(), factories);

    // A new frame asks the registry again: nothing of the closed library is reached.
    Bk::BkFrame::release();
    // The old pointer died with release(), so it is fetched again before use.
    frame = Bk::BkFrame::instance();
    // An upper bound is enough: the earlier count was of another frame, and the point is that the
    // plug-in's stepper does not return.
    EXPECT_LE(frame->getStepperCount(), steppers);
    frame->step();
    Bk::BkFrame::release();
}
