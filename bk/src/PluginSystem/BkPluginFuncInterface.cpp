/*
 * Wraps the function pointers of a plug-in so that they can be called without an exception getting
 * out: a failure comes back as false, 0 or an empty text, often with a reason. isValid is the gate
 * to pass before the rest is relied on; it looks at the required pointers, then the version word,
 * then the build information where the word calls for it. A null error pointer only loses the
 * reason in the helpers here.
 */
#include "BkPluginSystem/BkPluginFuncInterface.h"

#include "BkPluginSystem/BuildInfo.h"

#include <exception>

namespace BkPluginSystem {

namespace {

// The version words a plug-in may state: from 0x01000000 to 0x01010000. Words above the
// first range also carry build information.
const int kLowestVersionWord = 0x01000000;
// Build information is checked above this word. The next word is 0x01010000, which is also the
// highest one accepted, so it is the single acceptable word that needs the check.
const int kHighestWordWithoutBuildInfo = 0x0100FFFF;
const int kHighestVersionWord = 0x01010000;
// The only compiler whose builds are checked, and the version it must have.
const char* const kCheckedCompiler = "MSVC";
const int kCheckedCompilerVersion = 40603;

// Returns false so that a caller can record the reason and fail in one return statement.
bool reject(std::string* error, const std::string& reason)
{
    if (error) {
        *error = reason;
    }
    return false;
}

// The checks of the build information of a plug-in whose version word requires it.
bool acceptBuildInfo(const BkPluginFuncInterface& funcs, std::string* error)
{
    // A local text tells a call that threw from a plug-in with nothing to say: both return an
    // empty string, but only the first fills the problem. It also works when error is null.
    std::string problem;
    const std::string text = funcs.getBuildInfo(&problem);
    if (!problem.empty()) {
        return reject(error, problem);
    }
    if (text.empty()) {
        return reject(error, "There is no build information found for this plugin.");
    }
    const BuildInfo info = BuildInfo::parse(text);
    // Builds from other compilers pass at this point, with neither their mode nor their version
    // compared.
    if (info.compilerName != kCheckedCompiler) {
        return true;
    }
    if (info.release != 1) {
        return reject(error, std::string("This plugin was built in ") + "debug" + " mode while Brakan was built in " +
                                 " release mode");
    }
    // Only an exact match passes: 40602 is reported as lower and 40604 as higher.
    if (info.compilerVersion != kCheckedCompilerVersion) {
        return reject(error, std::string("This plugin was created with a ") +
                                 (info.compilerVersion < kCheckedCompilerVersion ? " lower " : " higher ") +
                                 "version of MS Visual C++ Compiler");
    }
    return true;
}

// Runs a plug-in's initialisation or uninitialisation: a standard exception gives its text
// as the reason, any other exception only a failure.
template <typename Call> bool guardedCall(Call call, std::string* error)
{
    try {
        return call();
    } catch (const std::exception& e) {
        if (error) {
            *error = e.what();
        }
    } catch (...) {
    }
    return false;
}

} // namespace

// With all pointers null, isValid fails and names GetBkPluginSystemVersion, the first symbol it
// looks for.
BkPluginFuncInterface::BkPluginFuncInterface()
    : mPtrVersion(nullptr), mPtrGetPluginInfo(nullptr), mPtrInitialize(nullptr), mPtrUninitialize(nullptr),
      mPtrBuildInfo(nullptr)
{}

// Null pointers are accepted here and judged later. The build information function is optional, as
// isValid does not list it among the required ones.
BkPluginFuncInterface::BkPluginFuncInterface(GetPluginSystemVersionType version, GetPluginInfoFuncType getPluginInfo,
                                             InitializeFuncType initialize, UninitializeFuncType uninitialize,
                                             GetBuildInfoType buildInfo)
    : mPtrVersion(version), mPtrGetPluginInfo(getPluginInfo), mPtrInitialize(initialize),
      mPtrUninitialize(uninitialize), mPtrBuildInfo(buildInfo)
{}

int BkPluginFuncInterface::getPluginSystemVersion(std::string* error) const
{
    if (!mPtrVersion) {
        // 0 lies below kLowestVersionWord, so it can never pass for an acceptable version.
        return 0;
    }
    try {
        return mPtrVersion();
    } catch (...) {
        reject(error, "Problem calling GetBkPluginSystemVersion function");
    }
    return 0;
}

bool BkPluginFuncInterface::getPluginInfo(BkPluginInfo& info, std::string* error) const
{
    if (!mPtrGetPluginInfo) {
        return false;
    }
    try {
        return mPtrGetPluginInfo(info);
    } catch (...) {
        reject(error, "Problem calling GetPluginInfo function");
    }
    return false;
}

bool BkPluginFuncInterface::initialize(BkPluginManager& manager, int argc, char** argv, std::string* error) const
{
    if (!mPtrInitialize) {
        return false;
    }
    // The plug-in gets the same error string, so if it writes a text and then throws a standard
    // exception, the exception's text replaces it.
    return guardedCall([&] { return mPtrInitialize(manager, argc, argv, error); }, error);
}

bool BkPluginFuncInterface::uninitialize(BkPluginManager& manager, std::string* error) const
{
    if (!mPtrUninitialize) {
        return false;
    }
    return guardedCall([&] { return mPtrUninitialize(manager, error); }, error);
}

std::string BkPluginFuncInterface::getBuildInfo(std::string* error) const
{
    if (!mPtrBuildInfo) {
        return std::string();
    }
    try {
        const char* text = mPtrBuildInfo();
        // The text is copied into a string, so the result does not depend on the library staying
        // open.
        return text ? std::string(text) : std::string();
    } catch (...) {
        reject(error, "Problem calling GetPluginBuildInfo function");
    }
    return std::string();
}

bool BkPluginFuncInterface::isValid(std::string* error) const
{
    struct Required {
        bool present;
        const char* name;
    } required[] = {{mPtrVersion != nullptr, "GetBkPluginSystemVersion"},
                    {mPtrGetPluginInfo != nullptr, "GetPluginInfo"},
                    {mPtrInitialize != nullptr, "InitializePlugin"},
                    {mPtrUninitialize != nullptr, "UninitializePlugin"}};
    // Stops at the first absent function, so a plug-in lacking several is reported with one name
    // only.
    for (const Required& r : required) {
        if (!r.present) {
            return reject(error, std::string("Symbol ") + r.name + " was not found in this plugin.");
        }
    }
    std::string problem;
    const int version = getPluginSystemVersion(&problem);
    if (!problem.empty()) {
        return reject(error, problem);
    }
    // Comes before the range test, so a word above 0x01010000 with bad build information is
    // reported for that and not as incompatible.
    if (version > kHighestWordWithoutBuildInfo && !acceptBuildInfo(*this, error)) {
        return false;
    }
    if (version >= kLowestVersionWord && version <= kHighestVersionWord) {
        return true;
    }
    return reject(error, "This plugin is incompatible with the current version of Brakan.");
}

} // namespace BkPluginSystem
