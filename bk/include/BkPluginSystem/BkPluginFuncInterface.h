#ifndef BK_PLUGIN_SYSTEM_BK_PLUGIN_FUNC_INTERFACE_H
#define BK_PLUGIN_SYSTEM_BK_PLUGIN_FUNC_INTERFACE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <string>

namespace BkPluginSystem {

class BkPluginInfo;
class BkPluginManager;

/// The entry points of a plug-in. A plug-in library exports them under these plain names:
///   int GetBkPluginSystemVersion();          the version word, 0x01000000 to 0x01010000
///   bool GetPluginInfo(BkPluginInfo& info);  fills the description; the name must be set
///   bool InitializePlugin(BkPluginManager& manager, int argc, char** argv, std::string* error);
///   bool UninitializePlugin(BkPluginManager& manager, std::string* error);
///                                            (UninitialisePlugin is accepted as well)
///   const char* GetPluginBuildInfo();        required with the version word 0x01010000:
///                                            "label:platform\nlabel:compiler name\n
///                                             label:compiler version\nlabel:release flag"
/// A static plug-in builds the same five functions into its host and registers them under a
/// name (BkPluginManager::RegisterStaticPlugin).
typedef int (*GetPluginSystemVersionType)();
typedef bool (*GetPluginInfoFuncType)(BkPluginInfo& info);
typedef bool (*InitializeFuncType)(BkPluginManager& manager, int argc, char** argv, std::string* error);
typedef bool (*UninitializeFuncType)(BkPluginManager& manager, std::string* error);
typedef const char* (*GetBuildInfoType)();

/// The entry points of one plug-in, any of which may be null, and the calls through them.
/// No exception of a plug-in leaves these calls: a throwing entry point counts as a failed
/// call.
class BkPluginFuncInterface {
public:
    /// All five null.
    BkPluginFuncInterface();
    BkPluginFuncInterface(GetPluginSystemVersionType version, GetPluginInfoFuncType getPluginInfo,
                          InitializeFuncType initialize, UninitializeFuncType uninitialize, GetBuildInfoType buildInfo);
    ~BkPluginFuncInterface() {}

    /// The version word; 0 when absent or when it throws. error, when not null, receives
    /// "Problem calling GetBkPluginSystemVersion function" when it throws.
    int getPluginSystemVersion(std::string* error = nullptr) const;
    /// The plug-in's result; false when absent or when it throws. error, when not null,
    /// receives "Problem calling GetPluginInfo function" when it throws.
    bool getPluginInfo(BkPluginInfo& info, std::string* error = nullptr) const;
    /// The plug-in's result; false when absent or when it throws. For a standard exception,
    /// error (when not null) receives its text; another exception leaves error as it was.
    bool initialize(BkPluginManager& manager, int argc, char** argv, std::string* error) const;
    /// As initialize.
    bool uninitialize(BkPluginManager& manager, std::string* error) const;
    /// A copy of the build text; empty when absent, null or when it throws. error, when not
    /// null, receives "Problem calling GetPluginBuildInfo function" when it throws.
    std::string getBuildInfo(std::string* error = nullptr) const;
    /// Whether the library can serve as a plug-in: the four required entry points, a version
    /// word in range and, for the word 0x01010000, build information that the host accepts.
    /// The reason for a rejection goes into error when it is not null.
    bool isValid(std::string* error) const;

    GetPluginSystemVersionType mPtrVersion;
    GetPluginInfoFuncType mPtrGetPluginInfo;
    InitializeFuncType mPtrInitialize;
    UninitializeFuncType mPtrUninitialize;
    GetBuildInfoType mPtrBuildInfo;
};

} // namespace BkPluginSystem

BK_API_END

#endif
