#ifndef BK_PLUGIN_SYSTEM_BUILD_INFO_H
#define BK_PLUGIN_SYSTEM_BUILD_INFO_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <string>

namespace BkPluginSystem {

/// How a plug-in was built, as its GetPluginBuildInfo text states it.
struct BuildInfo {
    BuildInfo() : platform(0), compilerVersion(0), release(0) {}

    /// Reads the four lines "label:value" (platform, compiler name, compiler version,
    /// release flag). The value is what follows the first ':' of a line, the whole line when
    /// it has none. A line is read up to 79 characters; a longer one gives those and ends the
    /// reading. Missing lines give empty values; numbers are read as strtol reads decimal
    /// numbers (no digits give 0). An empty text gives the default.
    static BuildInfo parse(const std::string& buildInfo);

    int platform;             ///< read, not checked
    std::string compilerName; ///< "MSVC" is the only name checked
    int compilerVersion;
    int release; ///< 1 for a release build
};

} // namespace BkPluginSystem

BK_API_END

#endif
