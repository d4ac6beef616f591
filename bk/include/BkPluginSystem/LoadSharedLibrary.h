#ifndef BK_PLUGIN_SYSTEM_LOAD_SHARED_LIBRARY_H
#define BK_PLUGIN_SYSTEM_LOAD_SHARED_LIBRARY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <string>

namespace BkPluginSystem {

/// Keeps a shared library open for the object's lifetime, for plug-ins and hosts that need
/// one opened with all its symbols bound. A name without '/' is found by the dynamic loader's
/// own search (never in the working directory); a path is opened as given. A library that
/// cannot be opened is reported as a warning.
class LoadSharedLibrary {
public:
    explicit LoadSharedLibrary(const std::string& path);
    /// Closes the library when it was opened.
    ~LoadSharedLibrary();

    LoadSharedLibrary(const LoadSharedLibrary&) = delete;
    LoadSharedLibrary& operator=(const LoadSharedLibrary&) = delete;

private:
    void* mDLLModule; ///< null when opening failed
};

} // namespace BkPluginSystem

BK_API_END

#endif
