/*
 * Loads and unloads plug-in libraries by path, counting the loads in a record per path. The first
 * load of a file opens it and looks up its entry points by name; later loads only raise the count,
 * and the library is closed when the count falls back to zero. Static plug-ins use the same
 * records and counts but have no handle. A load that fails destroys its record, and mError holds
 * the reason.
 */
#include "BkPluginSystem/PluginLoader.h"

#include "BkPluginSystem/BkPluginFuncInterface.h"
#include "BkPluginSystem/PluginLibraryData.h"
#include "BkPluginSystem/PluginLibraryDataCollection.h"

#include "PluginPaths.h"

#include <dlfcn.h>

namespace BkPluginSystem {

const char* dlgetError() { return dlerror(); }

namespace Internal {

namespace {

// A symbol of the library as an entry point of type T; null when absent.
template <typename T> T entryPoint(void* handle, const char* name) { return reinterpret_cast<T>(dlsym(handle, name)); }

} // namespace

bool PluginLoader::load(const std::string& filePath, PluginLibraryDataCollection& libraryCollection)
{
    // A static plug-in registered earlier is found with its own interface; the null applies only
    // to a new record.
    return loadLibrary(libraryCollection.findOrCreateData(filePath, nullptr), libraryCollection);
}

// Returns true only when the record is gone. While other loads remain the result is false with
// mError empty, which tells that case from a failure to find the library.
bool PluginLoader::unload(const std::string& filePath, PluginLibraryDataCollection& libraryCollection)
{
    mError.clear();
    PluginLibraryData* current = libraryCollection.findData(filePath);
    if (!current) {
        mError = "The library was not loaded.";
        return false;
    }
    return unloadLibrary(current, libraryCollection);
}

bool PluginLoader::loadLibrary(PluginLibraryData* current, PluginLibraryDataCollection& libraryCollection)
{
    // Already open, or static and valid: with two loads the count is 2, and the first unload only
    // brings it down to 1.
    if (current->mHandle || current->isStatic()) {
        ++current->mLoadCount;
        return true;
    }
    // A static key names no file: one whose entry points are missing or rejected is not
    // looked for on disk (a relative path would be opened from the working directory).
    if (isStaticKey(current->mFilePath)) {
        mError = "There is no valid static plugin registered under this key.";
        if (current->mInterface) {
            // isValid gets mError so that it can put a more specific reason in place of the
            // general one.
            current->mInterface->isValid(&mError);
        }
        libraryCollection.destroyData(current);
        return false;
    }
    if (!loadLibrary_sys(current)) {
        // current is dangling after this, so callers must not use it once a load has failed.
        libraryCollection.destroyData(current);
        return false;
    }
    void* handle = current->mHandle;
    BkPluginFuncInterface* funcs = new BkPluginFuncInterface();
    // Symbols that are absent stay null here and do not fail the load.
    funcs->mPtrVersion = entryPoint<GetPluginSystemVersionType>(handle, "GetBkPluginSystemVersion");
    funcs->mPtrGetPluginInfo = entryPoint<GetPluginInfoFuncType>(handle, "GetPluginInfo");
    funcs->mPtrInitialize = entryPoint<InitializeFuncType>(handle, "InitializePlugin");
    funcs->mPtrUninitialize = entryPoint<UninitializeFuncType>(handle, "UninitializePlugin");
    // The other spelling of the name is accepted too, but only when the first is absent.
    if (!funcs->mPtrUninitialize) {
        funcs->mPtrUninitialize = entryPoint<UninitializeFuncType>(handle, "UninitialisePlugin");
    }
    funcs->mPtrBuildInfo = entryPoint<GetBuildInfoType>(handle, "GetPluginBuildInfo");
    current->mInterface = funcs;
    return true;
}

bool PluginLoader::unloadLibrary(PluginLibraryData* current, PluginLibraryDataCollection& libraryCollection)
{
    if (--current->mLoadCount > 0) {
        return false;
    }
    // A static plug-in has no handle to close, so only its record goes.
    if (current->isStatic()) {
        libraryCollection.destroyData(current);
        return true;
    }
    if (!unloadLibrary_sys(current)) {
        return false;
    }
    libraryCollection.destroyData(current);
    return true;
}

bool PluginLoader::loadLibrary_sys(PluginLibraryData* current)
{
    // Counted before the opening; on failure loadLibrary destroys the record and the count with
    // it.
    ++current->mLoadCount;
    mError.clear();
    current->mHandle = dlopen(current->mFilePath.c_str(), RTLD_LAZY);
    if (!current->mHandle) {
        // dlerror returns null when it has nothing to report, and a std::string must not be
        // assigned from null.
        if (const char* text = dlgetError()) {
            mError = text;
        }
        return false;
    }
    return true;
}

bool PluginLoader::unloadLibrary_sys(PluginLibraryData* current)
{
    mError.clear();
    if (dlclose(current->mHandle) != 0) {
        if (const char* text = dlgetError()) {
            mError = text;
        }
        return false;
    }
    // The record's destructor frees the entry-point table only while the handle is set.
    return true; // the handle stays in the record, which is destroyed next
}

} // namespace Internal
} // namespace BkPluginSystem
