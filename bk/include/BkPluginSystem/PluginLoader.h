#ifndef BK_PLUGIN_SYSTEM_PLUGIN_LOADER_H
#define BK_PLUGIN_SYSTEM_PLUGIN_LOADER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkMemoryObject.h"

#include <string>

namespace BkPluginSystem {

/// The dynamic loader's last error text, or null when there is none.
const char* dlgetError();

namespace Internal {

class PluginLibraryData;
class PluginLibraryDataCollection;

/// Opens and closes plug-in libraries, counting the loads of each record: a library opened
/// twice is opened by the dynamic loader once and closed by the second unload. It keeps the
/// error text of the last open or close.
class PluginLoader : public Bk::BkMemoryObject {
public:
    PluginLoader() {}

    /// Finds or makes the record of the path and loads it; false when the library cannot be
    /// opened, in which case no record is left.
    bool load(const std::string& filePath, PluginLibraryDataCollection& libraryCollection);
    /// Drops one load of the record of the path; true when that closed the library (or
    /// ended a static record), false while loads remain or when it fails.
    bool unload(const std::string& filePath, PluginLibraryDataCollection& libraryCollection);

    /// One more load: a record already open, or static, only counts it; otherwise the
    /// library is opened and its entry points are looked up.
    bool loadLibrary(PluginLibraryData* current, PluginLibraryDataCollection& libraryCollection);
    /// One load less: at zero a static record is destroyed and a library closed and its
    /// record destroyed.
    bool unloadLibrary(PluginLibraryData* current, PluginLibraryDataCollection& libraryCollection);

    /// The error of the last open or close; empty after a success.
    const std::string& getError() const { return mError; }

private:
    bool loadLibrary_sys(PluginLibraryData* current);
    bool unloadLibrary_sys(PluginLibraryData* current);

    std::string mError;
};

} // namespace Internal
} // namespace BkPluginSystem

BK_API_END

#endif
