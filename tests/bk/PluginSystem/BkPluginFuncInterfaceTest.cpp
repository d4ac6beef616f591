/*
 * Checks the plugin system from single entry points up to opened libraries. The interface tests
 * pass local functions as entry points, so they need no library, and steer them through two
 * globals. The loader tests put real libraries into a directory of their own. There PluginLoader
 * keeps no records itself: each call is given the collection, from which the test then fetches the
 * record and the interface by path. LoadSharedLibrary instead ties an open library to the life of
 * one object.
 */
#include "BkPluginSystem/BkPluginFuncInterface.h"
#include "BkPluginSystem/BuildInfo.h"
#include "BkPluginSystem/LoadSharedLibrary.h"
#include "BkPluginSystem/PluginLibraryData.h"
#include "BkPluginSystem/PluginLibraryDataCollection.h"
#include "BkPluginSystem/PluginLoader.h"

#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace BkPluginSystem;
using plugintest::PluginDirectory;

namespace {

// The interface takes plain function pointers, which cannot carry data. These globals are
// therefore the way to choose what word and buildText return, and must be set before isValid is
// called.
int gWord = 0;
const char* gBuildText = nullptr;
int word() { return gWord; }
const char* buildText() { return gBuildText; }
// One entry point throws a standard exception and the next an int, so a handler for std::exception
// alone would not be enough.
int throwingWord() { throw std::runtime_error("version"); }
const char* throwingBuildText() { throw 3; }
bool info(BkPluginInfo&) { return true; }
bool init(BkPluginManager&, int, char**, std::string*) { return true; }
bool uninit(BkPluginManager&, std::string*) { return true; }

const char* const kIncompatible = "This plugin is incompatible with the current version of Brakan.";
const char* const kNoBuildInfo = "There is no build information found for this plugin.";
// The doubled space belongs to the message, which is compared as a whole.
const char* const kDebugBuild = "This plugin was built in debug mode while Brakan was built in  release mode";
const std::string kHundred(100, 'p');

} // namespace

TEST(BkPluginFuncInterface, ValidationChecksSymbolsVersionWordAndBuildInformation)
{
    enum Missing { kNone, kVersion, kInfo, kInit, kUninit, kBuild };
    // The word decides first. 0x00FFFFFF and 0x01010001 are refused, the latter despite good build
    // text. 0x01000000 and 0x0100FFFF pass without a build function, while 0x01010000 needs its
    // text. Compiler version and release are held only against MSVC: the GCC row passes with
    // version 1 and release 0.
    struct Case {
        int word;
        Missing missing;
        const char* build;  // GetPluginBuildInfo's text; it returns null for nullptr
        const char* reason; // "" for an accepted interface
    } cases[] = {
        {0x00FFFFFF, kBuild, nullptr, kIncompatible},
        {0x01010001, kNone, "Platform:1\nCompiler:MSVC\nVersion:40603\nRelease:1", kIncompatible},
        {0x01000000, kBuild, nullptr, ""},
        {0x0100FFFF, kBuild, nullptr, ""},
        {0x01010000, kBuild, nullptr, kNoBuildInfo},
        {0x01010000, kNone, nullptr, kNoBuildInfo},
        {0x01010000, kNone, "", kNoBuildInfo},
        {0x01010000, kNone, "Platform:1\nCompiler:MSVC\nVersion:40603\nRelease:1", ""},
        {0x01010000, kNone, "Platform:1\nCompiler:MSVC\nVersion:40603\nRelease:0", kDebugBuild},
        {0x01010000, kNone, "Platform:1\nCompiler:MSVC\nVersion:40602\nRelease:1",
         "This plugin was created with a  lower version of MS Visual C++ Compiler"},
        {0x01010000, kNone, "Platform:1\nCompiler:MSVC\nVersion:40700\nRelease:1",
         "This plugin was created with a  higher version of MS Visual C++ Compiler"},
        {0x01010000, kNone, "Platform:1\nCompiler:GCC\nVersion:1\nRelease:0", ""},
        {0x01010000, kNone, "1\nMSVC\n40603\n0", kDebugBuild}, // lines without ':' are their values
        // A first line of 100 characters ends the reading: no compiler name, nothing checked.
        {0x01010000, kNone, nullptr, ""},
        {0x01000000, kVersion, nullptr, "Symbol GetBkPluginSystemVersion was not found in this plugin."},
        {0x01000000, kInfo, nullptr, "Symbol GetPluginInfo was not found in this plugin."},
        {0x01000000, kInit, nullptr, "Symbol InitializePlugin was not found in this plugin."},
        {0x01000000, kUninit, nullptr, "Symbol UninitializePlugin was not found in this plugin."},
    };
    // If reading went on past the long first line, this text would be refused as a debug MSVC
    // build. Being accepted shows that the later lines were not used.
    const std::string longFirstLine = kHundred + "\nCompiler:MSVC\nVersion:40603\nRelease:0";
    for (const Case& c : cases) {
        gWord = c.word;
        gBuildText = c.build;
        // The long text is built at run time, so its row is found by position. Inserting a row
        // above it means changing this number as well.
        if (&c == &cases[13]) {
            gBuildText = longFirstLine.c_str();
        }
        BkPluginFuncInterface funcs(c.missing == kVersion ? nullptr : &word, c.missing == kInfo ? nullptr : &info,
                                    c.missing == kInit ? nullptr : &init, c.missing == kUninit ? nullptr : &uninit,
                                    c.missing == kBuild ? nullptr : &buildText);
        // An accepted interface must not write a reason, and this text shows whether it did.
        std::string reason = "untouched";
        EXPECT_EQ(funcs.isValid(&reason), *c.reason == '\0') << std::hex << c.word << " " << (c.build ? c.build : "");
        EXPECT_EQ(reason, *c.reason ? c.reason : "untouched") << std::hex << c.word;
        // The reason is optional: a null pointer must give the same verdict.
        EXPECT_EQ(funcs.isValid(nullptr), *c.reason == '\0');
    }
}

TEST(BkPluginFuncInterface, ThrowingEntryPointsAreFailedCalls)
{
    // With this word the build information is required, so validation does reach the throwing
    // build function further down.
    gWord = 0x01010000;
    BkPluginFuncInterface throwingVersion(&throwingWord, &info, &init, &uninit, nullptr);
    std::string reason;
    EXPECT_FALSE(throwingVersion.isValid(&reason));
    EXPECT_EQ(reason, "Problem calling GetBkPluginSystemVersion function");
    // Outside validation the same exception shows only as version 0, the value an absent entry
    // point gives too.
    EXPECT_EQ(throwingVersion.getPluginSystemVersion(), 0);

    BkPluginFuncInterface throwingBuild(&word, &info, &init, &uninit, &throwingBuildText);
    EXPECT_FALSE(throwingBuild.isValid(&reason));
    EXPECT_EQ(reason, "Problem calling GetPluginBuildInfo function");

    // Initialisation: a standard exception's text becomes the reason, another leaves it.
    struct Throwing {
        static bool standard(BkPluginManager&, int, char**, std::string*) { throw std::runtime_error("x"); }
        static bool other(BkPluginManager&, std::string*) { throw 1; }
    };
    BkPluginFuncInterface funcs(&word, &info, &Throwing::standard, &Throwing::other, nullptr);
    BkPluginManager& manager = *BkPluginManager::instance();
    std::string error = "before";
    EXPECT_FALSE(funcs.initialize(manager, 0, nullptr, &error));
    EXPECT_EQ(error, "x");
    // The exception's text has nowhere to go here, and the call must still just return false.
    EXPECT_FALSE(funcs.initialize(manager, 0, nullptr, nullptr));
    // The variable still holds "x" from the first call, so it is set again to show that an int
    // thrown by the plugin leaves it alone.
    error = "before";
    EXPECT_FALSE(funcs.uninitialize(manager, &error));
    EXPECT_EQ(error, "before");

    // Absent entry points give the failure values.
    BkPluginFuncInterface none;
    BkPluginInfo description;
    EXPECT_EQ(none.getPluginSystemVersion(), 0);
    EXPECT_FALSE(none.getPluginInfo(description));
    EXPECT_FALSE(none.initialize(manager, 0, nullptr, &error));
    EXPECT_FALSE(none.uninitialize(manager, &error));
    EXPECT_EQ(none.getBuildInfo(), "");
}

TEST(BuildInfo, ParsesFourLabelledLinesAsStrtolAndTheFirstColonSay)
{
    // "Platform:12" has 11 characters, so 68 blanks make 79 and the line is read whole. The row
    // with 89 blanks reaches 100: its number is still 12, but the lines after it are ignored.
    const std::string seventyNine = "Platform:12" + std::string(68, ' ');
    // A value is what follows the first colon, so "Compiler:GCC:12" gives "GCC:12", and " 120x"
    // gives 120 because the number ends at the x. The last row passes its length, 8, to keep the
    // null character inside the string: it ends the 5, yet the next line is still read.
    struct Case {
        std::string text;
        int platform;
        const char* compiler;
        int version;
        int release;
    } cases[] = {
        {"", 0, "", 0, 0},
        {"Platform:3\nCompiler:GCC:12\nVersion: 120x\nRelease:+1", 3, "GCC:12", 120, 1},
        {"7\nclang", 7, "clang", 0, 0},
        {"a:\n:\n\n-4", 0, "", 0, -4},
        {"Platform:12" + std::string(89, ' ') + "\nCompiler:MSVC\nVersion:3\nRelease:1", 12, "", 0, 0},
        {seventyNine + "\nCompiler:MSVC\nVersion:3\nRelease:1", 12, "MSVC", 3, 1}, // 79 fit
        {std::string("P:5\0\nC:x", 8), 5, "x", 0, 0},
    };
    for (const Case& c : cases) {
        const BuildInfo info = BuildInfo::parse(c.text);
        EXPECT_EQ(info.platform, c.platform) << c.text;
        EXPECT_EQ(info.compilerName, c.compiler) << c.text;
        EXPECT_EQ(info.compilerVersion, c.version) << c.text;
        EXPECT_EQ(info.release, c.release) << c.text;
    }
}

TEST(PluginLoader, CountsLoadsAndClosesAtTheLastUnload)
{
    PluginDirectory dir;
    const std::string path = dir.add("good.bkp", "good.bkp");
    Internal::PluginLibraryDataCollection records;
    Internal::PluginLoader loader;

    ASSERT_TRUE(loader.load(path, records)) << loader.getError();
    // A second load of the same path raises the count in the existing record.
    ASSERT_TRUE(loader.load(path, records));
    // This pointer belongs to the records. After the last unload the path has no record any more,
    // so it must not be used beyond that.
    Internal::PluginLibraryData* data = records.findData(path);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->mLoadCount, 2);
    EXPECT_FALSE(data->isStatic());
    ASSERT_NE(records.getInterface(path), nullptr);
    EXPECT_NE(records.getInterface(path)->mPtrInitialize, nullptr);
    // A library without build information still loads. Whether that is acceptable is decided by
    // isValid, not by the loader.
    EXPECT_EQ(records.getInterface(path)->mPtrBuildInfo, nullptr);

    // False here means that the library stays open, not that something went wrong.
    EXPECT_FALSE(loader.unload(path, records)) << "one load is left";
    EXPECT_TRUE(plugintest::isOpen(path));
    EXPECT_TRUE(loader.unload(path, records));
    EXPECT_FALSE(plugintest::isOpen(path));
    EXPECT_EQ(records.findData(path), nullptr);
    EXPECT_FALSE(loader.unload(path, records));
    // Since unload also returns false while loads remain, the error text is what identifies a path
    // that was not loaded.
    EXPECT_EQ(loader.getError(), "The library was not loaded.");

    // A failed open leaves no record and keeps the loader's text.
    const std::string missing = dir.file("missing.bkp");
    EXPECT_FALSE(loader.load(missing, records));
    // Only the file name is looked for, because the rest of the wording comes from the platform's
    // loader.
    EXPECT_NE(loader.getError().find("missing.bkp"), std::string::npos) << loader.getError();
    EXPECT_EQ(records.findData(missing), nullptr);
    EXPECT_TRUE(records.mDataList.empty());
}

TEST(PluginLoader, TheBritishUninitialisationNameIsAccepted)
{
    PluginDirectory dir;
    const std::string path = dir.add("alias.bkp", "alias.bkp");
    Internal::PluginLibraryDataCollection records;
    Internal::PluginLoader loader;
    ASSERT_TRUE(loader.load(path, records));
    const BkPluginFuncInterface* funcs = records.getInterface(path);
    // The pointer must be the address of the symbol with the British spelling. The lookup needs
    // the library open, so it comes before the unload.
    EXPECT_EQ(funcs->mPtrUninitialize,
              reinterpret_cast<UninitializeFuncType>(dlsym(records.findData(path)->mHandle, "UninitialisePlugin")));
    EXPECT_TRUE(funcs->isValid(nullptr));
    EXPECT_TRUE(loader.unload(path, records));
}

TEST(LoadSharedLibrary, BareNamesGoToTheLoadersSearchAndPathsAreOpenedAsGiven)
{
    PluginDirectory dir;
    const std::string onlyHere = dir.add("good.bkp", "onlyhere.so");
    MessageCapture capture;
    {
        // The working directory is the one that holds the file, so a search there would find it
        // and the check below would fail.
        plugintest::ScopedWorkingDirectory cwd(dir.path());
        LoadSharedLibrary bare("onlyhere.so");
        EXPECT_FALSE(plugintest::isOpen(onlyHere)) << "never from the working directory";
        ASSERT_EQ(capture.warnings.size(), 1u);
        // rfind from position 0 can match only at the start, so this tests the prefix. The
        // system's own wording in between is left open.
        EXPECT_EQ(capture.warnings[0].text.rfind("BkPluginManager : ", 0), 0u) << capture.warnings[0].text;
        EXPECT_NE(capture.warnings[0].text.find(": (onlyhere.so)\n"), std::string::npos);

        LoadSharedLibrary system("libm.so.6"); // absent from the working directory
        EXPECT_EQ(capture.warnings.size(), 1u) << "found by the loader's own search";
    }
    {
        LoadSharedLibrary path(onlyHere);
        EXPECT_TRUE(plugintest::isOpen(onlyHere));
    }
    EXPECT_FALSE(plugintest::isOpen(onlyHere)) << "closed with the object";
    // This name carries a directory, so it is not searched for, and its warning has a fixed text
    // that can be compared in full.
    LoadSharedLibrary missing(dir.file("missing.so"));
    ASSERT_EQ(capture.warnings.size(), 2u);
    EXPECT_EQ(capture.warnings[1].text,
              "BkPluginManager : File could not be found: (" + dir.file("missing.so") + ")\n");
}
