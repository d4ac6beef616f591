/*
 * Checks how the manager finds, accepts and opens plug-ins: search directories, candidate names,
 * filters, file permissions, static registration and the variable that disables loading. Most
 * tests copy prepared libraries into temporary directories under names of their choice, load them,
 * and compare the plug-in list, the exact messages and whether the library is still open. The
 * manager skips a base name that is already loaded, so tests that load one repeatedly unload in
 * between. State belonging to the process, such as environment variables and the working
 * directory, is changed through scoped helpers, or in a child process where the manager keeps the
 * first value it reads.
 */
#include "BkPluginSystem/BkPluginManager.h"
#include "BkPluginSystem/LoadSharedLibrary.h"

#include "BkFilesystem/Directory.h"

#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace BkPluginSystem;
using plugintest::PluginDirectory;
using plugintest::PluginManagerFixture;
using plugintest::RecordingListener;
using plugintest::ScopedEnv;
using plugintest::ScopedWorkingDirectory;
using plugintest::spec;
using plugintest::StaticPlugins;

namespace {

// Ends every entry with "|", so that order, count and empty entries all show in one string.
std::string joined(const Bk::BkArray<std::string>& list)
{
    std::string text;
    for (const std::string& s : list) {
        text += s + "|";
    }
    return text;
}

// Compares whole messages, so the text passed in has to include the final newline.
bool hasInfo(const MessageCapture& capture, const std::string& text)
{
    for (const MessageCapture::Message& m : capture.infos) {
        if (m.text == text) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(PluginManagerFixture, TheSearchPathIsTheVariableThenTheDefaultDirectoryNeverTheWorkingOne)
{
    const std::string defaultDirectory = BkPluginManager::getDefaultPluginsDirectory().toNativePath();
    ASSERT_FALSE(defaultDirectory.empty());
    // Nine is the length of "/plugins/", trailing slash included.
    EXPECT_EQ(defaultDirectory.substr(defaultDirectory.size() - 9), "/plugins/");
    {
        // The quotes around /a are dropped, the empty entry between the two colons is skipped, and
        // the second /a is a duplicate, which leaves /a and /b.
        ScopedEnv path("BRAKAN_PLUGIN_PATH", "\"/a\"::/b:/a");
        manager->resetPluginSearchDirs();
        EXPECT_EQ(joined(manager->getPluginSearchDirs()), "/a|/b|" + defaultDirectory + "|");
    }
    // The variable has its old value back from here on, but the list keeps what the reset read.
    // The later expectations therefore still begin with /a or /b.
    const std::string cwd = BkFilesystem::Directory(BkFilesystem::Directory::kCurrentDirectory).toUniversalPath();
    EXPECT_EQ(joined(manager->getPluginSearchDirs()).find(cwd + "|"), std::string::npos);

    // Adding reports false for a directory already listed and otherwise appends at the end, behind
    // the default directory.
    EXPECT_FALSE(manager->addPluginSearchDir("/b"));
    EXPECT_TRUE(manager->addPluginSearchDir("/c"));
    EXPECT_EQ(joined(manager->getPluginSearchDirs()), "/a|/b|" + defaultDirectory + "|/c|");
    EXPECT_TRUE(manager->removePluginSearchDir("/a"));
    // The second removal finds nothing and says so.
    EXPECT_FALSE(manager->removePluginSearchDir("/a"));
    EXPECT_EQ(joined(manager->getPluginSearchDirs()), "/b|" + defaultDirectory + "|/c|");
}

TEST_F(PluginManagerFixture, ANameIsTriedWithEachCandidateInEveryDirectoryBeforeTheNext)
{
    PluginDirectory first, second;
    manager->addPluginSearchDir(first.path());
    manager->addPluginSearchDir(second.path());
    // Each stage adds a file whose candidate comes earlier: foo, foo.bkp, foo.so, lib/foo.bkp,
    // lib/foo.so, each looked for in every directory in order.
    struct Stage {
        // The directory that receives the file. "second" is searched after "first", so a win by a
        // file there shows the candidate's rank, not the directory's.
        PluginDirectory* dir;
        const char* file;
    } stages[] = {{&second, "lib/foo.so"}, {&second, "lib/foo.bkp"}, {&first, "foo.so"}, {&second, "foo.bkp"}};
    // Earlier files stay in place, so each new one has to beat them all. In the third stage
    // first/foo.so beats second/lib/foo.bkp. In the fourth second/foo.bkp beats first/foo.so,
    // although its directory is searched later.
    for (const Stage& s : stages) {
        const std::string path = s.dir->add("good.bkp", s.file);
        load("foo");
        ASSERT_EQ(manager->getPlugins().size(), 1u) << s.file;
        EXPECT_EQ(manager->getPlugins()[0]->getPath(), path);
        // The same library describes itself as "Good"; the name comes from the file.
        EXPECT_EQ(manager->getPlugins()[0]->getName(), "foo");
        // Without this the next stage would skip "foo" as already loaded and never search.
        manager->unloadAll();
    }
}

TEST_F(PluginManagerFixture, FiltersAndExtensionsDecideWhatIsFound)
{
    PluginDirectory first, second;
    manager->addPluginSearchDir(first.path());
    manager->addPluginSearchDir(second.path());
    first.add("good.bkp", "foo.txt.bkp");
    first.add("good.bkp", "x.bkp");
    second.add("good.bkp", "x.bkp");
    struct Case {
        const char* name;
        // An empty filter lets everything through.
        const char* fileFilter;
        const char* extensionFilter;
        std::string loaded; // the path loaded, empty for none
    } cases[] = {
        {"foo.txt", "", "", ""}, // a name with an extension gets no candidates
        {"x", "", "bkp", ""},    // the extension filter wants its dot
        {"x.bkp", "y", "", ""},  // rejected in the first directory, not looked for later
        {"x", "x", ".bkp", first.file("x.bkp")},
    };
    for (const Case& c : cases) {
        // Leaves only this case's messages for the comparison with warnings().
        capture.clear();
        manager->load(c.name, c.fileFilter, c.extensionFilter, 0, nullptr);
        if (c.loaded.empty()) {
            EXPECT_TRUE(manager->getPlugins().empty()) << c.name;
            // A filtered file and an absent one give the same warning, which quotes the request as
            // it was written.
            EXPECT_EQ(warnings(), std::string("BkPluginManager - Error cannot find plugin file: ") + c.name + "\n");
        } else {
            ASSERT_EQ(manager->getPlugins().size(), 1u) << c.name;
            // Both directories hold x.bkp, and the earlier one wins.
            EXPECT_EQ(manager->getPlugins()[0]->getPath(), c.loaded);
        }
        manager->unloadAll();
    }
}

TEST_F(PluginManagerFixture, ADebugSuffixedBaseNameCountsAsLoaded)
{
    PluginDirectory dir;
    manager->addPluginSearchDir(dir.path());
    dir.add("good.bkp", "foo.bkp");
    dir.add("good.bkp", "foog.bkp");
    // Both orders are tried, since the suffix may be on the loaded name or on the requested one.
    const char* orders[][2] = {{"foog", "foo"}, {"foo", "foog"}};
    for (const auto& order : orders) {
        load(order[0]);
        capture.clear();
        load(order[1]);
        // The plug-in keeps the name of the file that was loaded first.
        EXPECT_EQ(pluginNames(), order[0]);
        EXPECT_TRUE(hasInfo(capture, std::string("BkPluginManager::readPaths(): Already loaded, skipping plugin: ") +
                                         dir.file(order[1]) + ".bkp\n"))
            << order[1];
        // This is the file that was skipped, yet the query answers true, because it ignores the
        // "g" just as loading does.
        EXPECT_TRUE(manager->isLoaded(order[1]));
        manager->unloadAll();
        EXPECT_FALSE(manager->isLoaded(order[0]));
    }
}

TEST_F(PluginManagerFixture, APluginIsFoundByAnyPathThatNamesItsFile)
{
    PluginDirectory dir;
    const std::string path = dir.add("good.bkp", "y.bkp");
    // Relative paths are resolved against the working directory, so it has to be the one that
    // holds the file.
    ScopedWorkingDirectory cwd(dir.path());
    load(path);
    // No directory x is created here, so the "x/.." pair has to cancel out before the paths are
    // compared.
    ASSERT_NE(manager->getPluginForPath("./x/../y.bkp"), nullptr);
    EXPECT_EQ(manager->getPluginForPath("./x/../y.bkp")->getPath(), path);
    // The path and the name lead to the same object, not to two equal descriptions.
    EXPECT_EQ(manager->getPluginForPath("y.bkp"), manager->getPluginForName("y"));
    EXPECT_EQ(manager->getPluginForPath("z.bkp"), nullptr);
    EXPECT_EQ(manager->getPluginForName("Y"), nullptr) << "names compare exactly";
}

TEST_F(PluginManagerFixture, LoadingTheSearchDirectoriesVisitsTheLastFirst)
{
    PluginDirectory first, second;
    manager->addPluginSearchDir(first.path());
    manager->addPluginSearchDir(second.path());
    first.add("good.bkp", "same.bkp");
    // Shares the base name "same" with the file in the first directory. The last directory is
    // visited first, so this one is loaded and the other is skipped as already loaded.
    const std::string winner = second.add("good.bkp", "same.so");
    first.add("good.bkp", "onlyfirst.bkp");
    // The copied library itself is good; its extension keeps it from becoming a candidate.
    first.add("good.bkp", "ignored.txt");
    manager->loadFromSearchDirs("", "", 0, nullptr);
    EXPECT_EQ(pluginNames(), "onlyfirst same");
    EXPECT_EQ(manager->getPluginForName("same")->getPath(), winner);
    EXPECT_TRUE(hasInfo(capture, "BkPluginManager::loadFromDirs(): Loading plugin from " + second.path() + "\n"));
    EXPECT_TRUE(hasInfo(capture, "BkPluginManager::findSharedLibraries(): Found candidate plugin: " + winner + "\n"));
}

TEST(BkPluginManagerEnvironment, VariablesAndTextReplacement)
{
    // A null value unsets the variable for the scope, so the first read below does not depend on
    // the caller's environment.
    ScopedEnv unset("BRAKAN_TEST_VARIABLE", nullptr);
    // An unset variable reads as an empty string.
    EXPECT_EQ(bk_getenv("BRAKAN_TEST_VARIABLE"), "");
    EXPECT_TRUE(bk_putenv("BRAKAN_TEST_VARIABLE", "a:b"));
    EXPECT_EQ(bk_getenv("BRAKAN_TEST_VARIABLE"), "a:b");
    struct Case {
        const char* text;
        const char* what;
        const char* by;
        const char* result;
    } cases[] = {{"a:b:a", "a", "c", "c:b:a"}, {"a:b", "x", "c", "a:b"}, {"", "x", "c", ""}, {"ab", "ab", "", ""}};
    // The cases cover several matches in one text, no match, an empty text, and a match that is
    // the whole text and is replaced by nothing.
    for (const Case& c : cases) {
        std::string text = c.text;
        // Works in place, hence the copy made above.
        replace(text, c.what, c.by);
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST_F(PluginManagerFixture, BareNamesAreNeverOpenedFromTheWorkingDirectory)
{
    PluginDirectory work, search;
    // Opening any of the working directory's files ends the process.
    work.add("aborting.bkp", "name1.bkp");
    work.add("aborting.bkp", "name2.bkp");
    work.add("aborting.bkp", "lib/name3.bkp");
    work.add("aborting.bkp", "sub/name4.bkp");
    // Has the same name as the aborting file in the working directory, so loading "name1" succeeds
    // only if the search directory is the one consulted.
    const std::string searched = search.add("good.bkp", "name1.bkp");
    manager->addPluginSearchDir(search.path());
    ScopedWorkingDirectory cwd(work.path());

    // A static key that nothing is registered under names no file either.
    work.add("aborting.bkp", ":/unknown");
    // These names cover a bare name, one with its extension, one that the lib/ candidate would
    // match, and a static key that is also the name of a file here.
    manager->load(std::vector<std::string>{"name1", "name2", "name2.bkp", "name3", ":/unknown"}, "", "", 0, nullptr);
    // "sub" exists below the working directory and holds a library, but a relative directory
    // without "./" is not scanned. It adds no warning to the four below.
    manager->loadFromDir("sub", "", "", 0, nullptr);
    ASSERT_EQ(manager->getPlugins().size(), 1u);
    EXPECT_EQ(manager->getPlugins()[0]->getPath(), searched);
    // name1 is missing from the list because it was found. The unknown key gets a message of its
    // own, since it is never treated as a file.
    EXPECT_EQ(warnings(), "BkPluginManager - Error cannot find plugin file: name2\n"
                          "BkPluginManager - Error cannot find plugin file: name2.bkp\n"
                          "BkPluginManager - Error cannot find plugin file: name3\n"
                          "BkPluginManager: There is no valid static plugin registered under this key. (:/unknown)\n");
    manager->unloadAll();

    // What the host writes with a directory in it is its own choice, relative or absolute.
    const std::string own = work.add("good.bkp", "own.bkp");
    const std::string absolute = work.add("good.bkp", "sub2/abs.bkp");
    // The leading "./" is what tells a chosen relative path from a bare name.
    manager->load(std::vector<std::string>{"./own.bkp", absolute}, "", "", 0, nullptr);
    EXPECT_EQ(pluginNames(), "abs own");
    // Loaded as "./own.bkp", yet found open under its full path.
    EXPECT_TRUE(plugintest::isOpen(own));
}

TEST_F(PluginManagerFixture, FilesThatOthersCanWriteAreRefusedUnopened)
{
    PluginDirectory search, open, other;
    manager->addPluginSearchDir(search.path());
    manager->addPluginSearchDir(open.path());
    const std::string writable = search.add("good.bkp", "writable.bkp");
    // Mode 0702 gives other users write permission on the file alone; its directory is left as it
    // was.
    chmod(writable.c_str(), 0702);
    const std::string inOpenDir = open.add("good.bkp", "opendir.bkp");
    // Here the directory is the one open to others (0703), which lets them replace the file
    // whatever its own mode.
    chmod(open.path().c_str(), 0703);
    // A link in a trusted directory to a file in a directory that others can write.
    const std::string target = other.add("good.bkp", "target.bkp");
    // Changed after the file was added. The link itself will sit in the search directory, whose
    // mode is not touched.
    chmod(other.path().c_str(), 0707);
    const std::string link = search.file("linked.bkp");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);

    RecordingListener listener;
    manager->load(std::vector<std::string>{"writable", "opendir", "linked"}, "", "", 0, nullptr);
    // The scan comes across the same files without being given their names, and has to refuse them
    // as well.
    manager->loadFromSearchDirs("", "", 0, nullptr);
    EXPECT_TRUE(manager->getPlugins().empty());
    // The third text concerns the directory of the link's target. Checking the link's own
    // directory would have let it through.
    const std::vector<std::string> expected = {"The plugin file is writable by other users.",
                                               "The directory of the plugin file is writable by other users.",
                                               "The directory of the plugin file is writable by other users."};
    // Guards the begin() + 3 below, which needs at least three elements.
    ASSERT_GE(listener.errors.size(), 3u);
    // Only the named loads are compared in order. The scan's three errors are merely counted, so
    // its order is left open.
    EXPECT_EQ(std::vector<std::string>(listener.errors.begin(), listener.errors.begin() + 3), expected);
    EXPECT_EQ(listener.errorPaths[0], writable);
    EXPECT_EQ(listener.errorPaths[1], inOpenDir);
    // Reported under the path that was found, not under the target it leads to.
    EXPECT_EQ(listener.errorPaths[2], link);
    EXPECT_EQ(listener.errors.size(), 6u) << "the directory scan refuses the same three";
    // The linked library is looked up by its target, the file that would have been mapped.
    for (const std::string& path : {writable, inOpenDir, target}) {
        EXPECT_FALSE(plugintest::isOpen(path)) << path;
    }
    chmod(open.path().c_str(), 0700);
    chmod(other.path().c_str(), 0700);
}

TEST_F(PluginManagerFixture, LoadingLeavesTheLibraryPathAlone)
{
    PluginDirectory dir;
    const std::string path = dir.add("good.bkp", "x.bkp");
    // Null stands for an unset variable, which must stay unset and not become an empty one.
    const char* values[] = {nullptr, "/somewhere"};
    for (const char* value : values) {
        ScopedEnv libraryPath("LD_LIBRARY_PATH", value);
        load(path);
        EXPECT_EQ(pluginNames(), "x");
        const char* after = getenv("LD_LIBRARY_PATH");
        // Compares whether each is null; the text comparison below needs both to be non-null.
        EXPECT_EQ(after == nullptr, value == nullptr);
        if (value && after) {
            EXPECT_STREQ(after, value);
        }
        // The second round would otherwise skip the file as loaded and test nothing.
        manager->unloadAll();
    }
}

TEST_F(PluginManagerFixture, APluginFindsTheLibraryBesideItThroughItsRunPath)
{
    PluginDirectory withHelper, alone;
    const std::string path = withHelper.add("origin.bkp", "origin.bkp");
    withHelper.add("libBkTestPluginHelper.so", "libBkTestPluginHelper.so");
    const std::string lonely = alone.add("origin.bkp", "origin.bkp");

    RecordingListener listener;
    // The copy without its helper has to go first. Both files have the base name "origin", so
    // after a successful load this one would be skipped and no error would appear.
    load(lonely);
    ASSERT_EQ(listener.errors.size(), 1u) << "the build folder is not on its path";
    // The loader's message names the library that it could not find.
    EXPECT_NE(listener.errors[0].find("libBkTestPluginHelper.so"), std::string::npos) << listener.errors[0];
    load(path);
    // The failed attempt left nothing behind that would make "origin" count as loaded.
    EXPECT_EQ(pluginNames(), "origin");
    EXPECT_TRUE(hasInfo(capture, "test plugin origin: initialize\n"));
}

TEST_F(PluginManagerFixture, RejectedLibrariesAreReportedAndClosed)
{
    PluginDirectory dir;
    const std::string notALibrary = dir.file("text.bkp");
    std::ofstream(notALibrary) << "not a library\n";
    const std::string noInit = dir.add("noinit.bkp", "noinit.bkp");
    const std::string infoThrows = dir.add("infothrows.bkp", "infothrows.bkp");
    const std::string vetoed = dir.add("good.bkp", "vetoed.bkp");

    RecordingListener listener;
    // The three files fail at successive stages: opening the library, finding its entry points,
    // and asking for its description.
    manager->load(std::vector<std::string>{notALibrary, noInit, infoThrows}, "", "", 0, nullptr);
    ASSERT_EQ(listener.errors.size(), 3u);
    EXPECT_NE(listener.errors[0].find("text.bkp"), std::string::npos) << "the loader's text: " << listener.errors[0];
    EXPECT_EQ(listener.errors[1], "Symbol InitializePlugin was not found in this plugin.");
    EXPECT_EQ(listener.errors[2], "Problem calling GetPluginInfo function");
    // The library never opened, so there was no description to hand to the listener.
    EXPECT_EQ(listener.errorInfos[0], nullptr);
    EXPECT_EQ(listener.errorPaths[2], infoThrows);
    EXPECT_FALSE(manager->isLoaded("text"));
    // The text file is left out, as it was never open.
    for (const std::string& path : {noInit, infoThrows}) {
        EXPECT_FALSE(plugintest::isOpen(path)) << path;
    }

    // A veto before initialisation drops the plug-in silently and closes it.
    listener.vetoInitialize = true;
    load(vetoed);
    // Still the three errors from before: a veto is not reported as a failure.
    EXPECT_EQ(listener.errors.size(), 3u);
    // The listener sees the reported name "Good" here, because the file's base name takes over
    // only with initialisation.
    EXPECT_EQ(listener.log, "about to initialize Good;");
    EXPECT_FALSE(plugintest::isOpen(vetoed));
    EXPECT_TRUE(manager->getPlugins().empty());
}

TEST_F(PluginManagerFixture, LoadInfoDescribesWithoutInitialising)
{
    PluginDirectory dir;
    const std::string path = dir.add("good.bkp", "good.bkp");
    const BkPluginInfo info = manager->loadInfo(path);
    // The name from the library itself, not the base name "good" that an initialised plug-in would
    // have.
    EXPECT_EQ(info.getName(), "Good");
    EXPECT_EQ(info.getPath(), path);
    EXPECT_EQ(info.getVersion().toString(), "2.0.0");
    // The library is closed again although the description lives on, so the returned value must
    // not refer to anything inside it.
    EXPECT_FALSE(plugintest::isOpen(path));
    EXPECT_FALSE(manager->isLoaded("good"));
    EXPECT_FALSE(capture.text().find("initialize") != std::string::npos);

    // Failure is signalled by an empty name. The same holds for a missing file, a library without
    // the needed entry point and an unknown static key.
    EXPECT_EQ(manager->loadInfo(dir.file("missing.bkp")).getName(), "");
    EXPECT_EQ(manager->loadInfo(dir.add("noinit.bkp", "noinit.bkp")).getName(), "");
    EXPECT_FALSE(manager->isLoaded("noinit")) << "a rejected library is closed again";
    EXPECT_EQ(manager->loadInfo(":/unknown").getName(), "");
}

TEST_F(PluginManagerFixture, StaticPluginsLoadOnceAndRegisterByNameAndInterface)
{
    StaticPlugins statics({spec("S0"), spec("S1")});
    // Taken after the two specs are registered; the later checks count from here.
    const size_t registered = BkPluginManager::GetStaticPluginList().size();
    BkPluginManager::RegisterStaticPlugin("S0", plugintest::specInterfaceAt(0));
    EXPECT_EQ(BkPluginManager::GetStaticPluginList().size(), registered) << "the same pair is kept once";

    manager->loadStatic(0, nullptr);
    EXPECT_EQ(plugintest::staticLog(), "init S0;init S1;");
    EXPECT_EQ(pluginNames(), "S0 S1");
    EXPECT_TRUE(manager->getPlugins()[0]->isStatic());
    // Static plug-ins have no file, so ":/" and the registered name serve as their path.
    EXPECT_EQ(manager->getPlugins()[0]->getPath(), ":/S0");
    capture.clear();
    manager->loadStatic(0, nullptr);
    // The log did not grow, so the second load called no entry point again.
    EXPECT_EQ(plugintest::staticLog(), "init S0;init S1;");
    EXPECT_TRUE(hasInfo(capture, "BkPluginManager::readPaths(): Already loaded, skipping plugin: :/S0\n"));
    EXPECT_TRUE(hasInfo(capture, "BkPluginManager::readPaths(): Already loaded, skipping plugin: :/S1\n"));

    // Another interface under the same name is a second entry; it is already loaded by name.
    BkPluginManager::RegisterStaticPlugin("S0", plugintest::specInterfaceAt(2));
    EXPECT_EQ(BkPluginManager::GetStaticPluginList().size(), registered + 1);
    // Removes only the entry with this interface. Unloading goes by the key ":/S0", though, so the
    // plug-in that came from the other entry is unloaded too.
    BkPluginManager::UnregisterStaticPlugin("S0", plugintest::specInterfaceAt(2));
    EXPECT_EQ(pluginNames(), "S1") << "unregistering unloads the plug-in of that key";
    EXPECT_EQ(BkPluginManager::GetStaticPluginList().size(), registered);
}

TEST_F(PluginManagerFixture, RejectedStaticPluginsKeepTheirRegistrantsEntryPoints)
{
    // Entry points without an initialisation, and a description without a name.
    StaticPlugins statics({spec("Broken"), spec("Nameless")});
    plugintest::specs()[1].nameless = true;
    // A reference to the registered entry points themselves, so the change below is what the
    // manager will see.
    BkPluginFuncInterface& broken = *plugintest::specInterfaceAt(0);
    const InitializeFuncType init = broken.mPtrInitialize;
    broken.mPtrInitialize = nullptr;

    RecordingListener listener;
    // Loaded twice on purpose: a rejected plug-in does not count as loaded, so each pass tries
    // both again and gives two errors, four in all.
    manager->loadStatic(0, nullptr);
    manager->loadStatic(0, nullptr);
    // Put back before the last load, which needs it to initialise "Broken".
    broken.mPtrInitialize = init;
    EXPECT_TRUE(manager->getPlugins().empty());
    ASSERT_EQ(listener.errors.size(), 4u);
    EXPECT_EQ(listener.errors[0], "Symbol InitializePlugin was not found in this plugin.");
    EXPECT_EQ(listener.errors[1], "This plugin has some invalid informations.");
    EXPECT_EQ(listener.errors[2], listener.errors[0]) << "the registrant's entry points are still there";
    // Only "Broken" has been repaired; the other spec still has no name and is rejected a third
    // time.
    manager->loadStatic(0, nullptr);
    EXPECT_EQ(pluginNames(), "Broken");
}

TEST_F(PluginManagerFixture, AStaticPluginSkippedAsLoadedKeepsNoHoldOnItsEntryPoints)
{
    // A file plug-in of the same base name is loaded, so the static one is skipped.
    PluginDirectory dir;
    const std::string file = dir.add("good.bkp", "Twin.bkp");
    load(file);
    StaticPlugins rows({spec("Other")});
    // A heap copy, so that it can be deleted while the manager lives on. An address kept from the
    // skipped load would then dangle.
    BkPluginFuncInterface* first = new BkPluginFuncInterface(*plugintest::specInterfaceAt(0));
    BkPluginManager::RegisterStaticPlugin("Twin", first);
    manager->loadStatic(0, nullptr);
    // "Twin" is the file plug-in here; the static one of that name was skipped.
    EXPECT_EQ(pluginNames(), "Other Twin");
    BkPluginManager::UnregisterStaticPlugin("Twin", first);
    // Allowed only after unregistering, as the registration holds this address.
    delete first;

    // Later, with the file gone, entry points registered anew under the name are the ones used.
    manager->unload(file);
    // A local, so it has to be unregistered before the test returns.
    BkPluginFuncInterface second(*plugintest::specInterfaceAt(0));
    BkPluginManager::RegisterStaticPlugin("Twin", &second);
    manager->loadStatic(0, nullptr);
    EXPECT_EQ(pluginNames(), "Other Twin");
    // The ":/" path tells the static plug-in from the file that had the same name earlier.
    EXPECT_EQ(manager->getPluginForName("Twin")->getPath(), ":/Twin");
    BkPluginManager::UnregisterStaticPlugin("Twin", &second);
    EXPECT_EQ(pluginNames(), "Other");
}

// The disabling variable is read once per process: each case runs in a fresh program.
TEST(BkPluginManagerDeathTest, TheDisablingVariableStopsEveryLoadOfTheProcess)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The variable is set before the first load and unset before the third, yet the last two are
    // refused as well, since the first answer is kept. The missing file gives two warnings, one
    // for the failed search and one for the empty path that comes out of it. loadInfo() still
    // describes the library, as only loading is disabled.
    EXPECT_EXIT(
        {
            PluginDirectory dir;
            const std::string path = dir.add("good.bkp", "good.bkp");
            StaticPlugins statics({spec("S0")});
            MessageCapture capture;
            BkPluginManager* manager = BkPluginManager::instance();
            setenv("BRAKAN_PLUGIN_DISABLED", "1", 1);
            manager->load(path, "", "", 0, nullptr);
            manager->load(dir.file("missing"), "", "", 0, nullptr);
            unsetenv("BRAKAN_PLUGIN_DISABLED");
            manager->load(path, "", "", 0, nullptr);
            manager->loadStatic(0, nullptr);
            std::string warnings;
            for (const MessageCapture::Message& m : capture.warnings) {
                // Joined into one text, so the comparison covers number and order of the warnings.
                warnings += m.text;
            }
            const std::string notLoading = "BkPluginManager::readPaths(): NOT loading plugin: " + path +
                                           ", env var is set: BRAKAN_PLUGIN_DISABLED\n";
            const std::string expected =
                notLoading + "BkPluginManager - Error cannot find plugin file: " + dir.file("missing") + "\n" +
                "BkPluginManager::readPaths(): NOT loading plugin: , env var is set: "
                "BRAKAN_PLUGIN_DISABLED\n" +
                notLoading +
                "BkPluginManager::readPaths(): NOT loading plugin: :/S0, env var is set: "
                "BRAKAN_PLUGIN_DISABLED\n";
            const bool fine = manager->getPlugins().empty() && plugintest::staticLog().empty() &&
                              !plugintest::isOpen(path) && warnings == expected &&
                              manager->loadInfo(path).getName() == "Good";
            if (!fine) {
                // Printed only on failure, so that the child's output shows which warning differs.
                fprintf(stderr, "%s", warnings.c_str());
            }
            exit(fine ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(BkPluginManagerDeathTest, UnregisteringAStaticPluginBeforeAnyManagerChangesNothing)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Registering needs no manager and creates none. Unregistering leaves the entry in the list as
    // long as no manager exists, so the count stays at 1. The count is exact because the child
    // process starts with an empty list.
    EXPECT_EXIT(
        {
            BkPluginManager::RegisterStaticPlugin("Early", plugintest::specInterfaceAt(0));
            const size_t registered = BkPluginManager::GetStaticPluginList().size();
            BkPluginManager::UnregisterStaticPlugin("Early", plugintest::specInterfaceAt(0));
            const bool fine = BkPluginManager::currentInstance() == nullptr &&
                              BkPluginManager::GetStaticPluginList().size() == registered && registered == 1;
            exit(fine ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
