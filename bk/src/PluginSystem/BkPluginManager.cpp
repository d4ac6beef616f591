/*
 * Finds plug-in files, opens them, reads their descriptions and keeps a pool of the objects added
 * to it. A load turns names into paths, reads and queues the descriptions, then resolves
 * dependencies, initialises and flushes, in that order. Listeners hear of errors and can veto a
 * plug-in before it is queued. Open libraries are recorded by path in mLoadedLibraries; plug-ins
 * registered from within the program use keys that start with ":/" instead. One manager exists at
 * a time, reached through sInstance, and its lists are used here without a lock.
 */
#include "BkPluginSystem/BkPluginManager.h"

#include "BkPluginSystem/BkPluginFuncInterface.h"
#include "BkPluginSystem/BkPluginManagerListener.h"
#include "BkPluginSystem/BkPluginObject.h"
#include "BkPluginSystem/PluginLibraryData.h"
#include "BkPluginSystem/PluginLibraryDataCollection.h"
#include "BkPluginSystem/PluginLoader.h"
#include "PluginPaths.h"

#include "Bk/BkMessage.h"
#include "BkFilesystem/File.h"

#include <stdlib.h>

#include <algorithm>

namespace BkPluginSystem {

using BkFilesystem::Directory;
using BkFilesystem::File;
using Internal::isStaticKey;

/// What a file lookup gives: the accepted file's universal path (or a static key), or the
/// file that was found but may not be opened and why; both empty when nothing was found or
/// the filters rejected what was.
struct BK_INTERNAL BkPluginManager::FoundFile {
    // On a refusal the path moves to refusedFile and this is cleared, so a path that is not empty
    // stands for an accepted file or key.
    std::string path;
    std::string refusedFile;
    // Also the signal by which readPaths tells a refused file from one that was not found.
    std::string refusal;
    /// Whether the lookup ends here.
    bool ends() const { return !path.empty() || !refusal.empty(); }
};

// Set by the constructor and cleared by the destructor, so instance() also hands out a manager
// that the host built itself.
BkPluginManager* BkPluginManager::sInstance = nullptr;
// Goes between base name and extension: the debug forms of "foo" are "foog.bkp" and "foog.so".
const char* const BkPluginManager::DEBUG_SUFFIX = "g";
const char* const BkPluginManager::LIB_EXTENSION = ".so";

namespace {

// Tried before LIB_EXTENSION when a name comes without an extension.
const char* const kPluginExtension = ".bkp";
// Whatever value is set stops loading, "0" included, as readPaths only tests whether the text is
// empty.
const char* const kDisablingVariable = "BRAKAN_PLUGIN_DISABLED";

// The manager that instance() made, deleted at process exit.
struct OwnedManager {
    // Stays null while the host's own manager is in use; deleting null does nothing, so that
    // manager is left to the host.
    BkPluginManager* manager = nullptr;
    ~OwnedManager() { delete manager; }
};

// The disabling variable's value, read the first time a load needs it.
const std::string& disablingValue()
{
    // Kept for the life of the process, so changing the variable after the first read has no
    // effect.
    static const std::string value = bk_getenv(kDisablingVariable);
    return value;
}

} // namespace

// ---------------------------------------------------------------- construction

BkPluginManager::BkPluginManager()
    : mLoader(new Internal::PluginLoader()), mLoadedLibraries(new Internal::PluginLibraryDataCollection())
{
    // Has to come before the next line, which would overwrite the pointer being tested.
    BkAssert(sInstance == nullptr, "Only one instance of the BkPluginManager class must exist.");
    sInstance = this;
    _initPluginSearchDirs();
}

BkPluginManager::~BkPluginManager()
{
    // Objects still in the pool are reported but not deleted; whoever added them remains
    // responsible for them.
    if (!mAllObjects.empty()) {
        Bk::BkWarning(0, "There are %d objects left in the plugin manager's object pool.\n",
                      static_cast<int>(mAllObjects.size()));
    }
    delete mLoader;
    delete mLoadedLibraries;
    // The descriptions are the manager's; their plug-ins stay initialised and open.
    for (BkPluginInfo* plugin : mPlugins) {
        // A description must be in just one of the three lists, or it would be deleted twice here.
        // Code that moves one between lists has to take it out of the old one.
        delete plugin;
    }
    for (BkPluginInfo* plugin : mPluginsToInitialize) {
        delete plugin;
    }
    for (BkPluginInfo* plugin : mPluginsToFlush) {
        delete plugin;
    }
    // The test keeps this destructor from clearing a pointer to some other manager.
    if (sInstance == this) {
        sInstance = nullptr;
    }
}

BkPluginManager* BkPluginManager::instance()
{
    static OwnedManager owned;
    if (!sInstance) {
        // The constructor sets sInstance itself, so the return below also works for a manager made
        // here.
        owned.manager = new BkPluginManager();
    }
    return sInstance;
}

Directory BkPluginManager::getDefaultPluginsDirectory()
{
    // The address of a function the library keeps to itself: an exported one's address may be
    // the executable's stub for it.
    const File library = File::thatContains(reinterpret_cast<void*>(&disablingValue));
    if (library.toUniversalPath().empty()) {
        return Directory(); // no library file known: no default directory, never the working one
    }
    return Directory(library).parent().directory("plugins");
}

// ---------------------------------------------------------------- static plug-ins

BkPluginManager::StaticPluginList& BkPluginManager::GetStaticPluginList()
{
    // A static inside a function is built on first use, so a plug-in that registers from a static
    // initialiser finds the list ready whatever the order of initialisation.
    static StaticPluginList list;
    return list;
}

void BkPluginManager::RegisterStaticPlugin(const std::string& pluginKeyName, BkPluginFuncInterface* funcInterface)
{
    // "foo" is stored as ":/foo", which keeps the key apart from file paths. The list holds the
    // pointer itself, so the interface must live until it is unregistered.
    GetStaticPluginList().addUnique(StaticPlugin(":/" + pluginKeyName, funcInterface));
}

void BkPluginManager::UnregisterStaticPlugin(const std::string& pluginKeyName, BkPluginFuncInterface* funcInterface)
{
    if (!sInstance) {
        return;
    }
    const std::string key = ":/" + pluginKeyName;
    // Unloading comes first, while the entry points still exist; after this function the
    // registrant may destroy them.
    if (sInstance->getPluginForPath(key)) {
        sInstance->unload(key);
    }
    GetStaticPluginList().eraseAll(StaticPlugin(key, funcInterface));
}

void BkPluginManager::loadStatic(int argc, char** argv)
{
    Bk::BkArray<std::string> keys;
    for (const StaticPlugin& entry : GetStaticPluginList()) {
        // Ties the key to its functions before loadHelper runs, since a static plug-in has no file
        // from which they could be read.
        mLoadedLibraries->findOrCreateData(entry.first, entry.second);
        keys.push_back(entry.first);
    }
    loadHelper(keys, std::string(), std::string(), argc, argv);
    // A prepared record that no load took (already loaded, or loading disabled) would keep
    // pointing at entry points their registrant may destroy after unregistering them.
    for (const std::string& key : keys) {
        Internal::PluginLibraryData* data = mLoadedLibraries->findData(key);
        // A count of 0 marks a record that was prepared but not loaded. Records in use have a
        // higher count and stay.
        if (data && data->mLoadCount == 0) {
            mLoadedLibraries->destroyData(data);
        }
    }
}

// ---------------------------------------------------------------- search directories

void BkPluginManager::_initPluginSearchDirs()
{
    // Like the dynamic loader with LD_LIBRARY_PATH, a program running with raised
    // privileges takes no search directory from its caller's environment.
    if (const char* value = secure_getenv("BRAKAN_PLUGIN_PATH")) {
        // Entries are added in the order written, ahead of the default directory, so they are
        // searched before it.
        for (const std::string& entry : Internal::splitPluginPath(value)) {
            addPluginSearchDir(entry);
        }
    }
    const std::string defaultDirectory = getDefaultPluginsDirectory().toNativePath();
    if (!defaultDirectory.empty()) {
        addPluginSearchDir(defaultDirectory);
    }
}

// Returns false when the path is already listed. The text is compared as given, so two spellings
// of one directory count as two entries.
bool BkPluginManager::addPluginSearchDir(const std::string& path) { return mPluginSearchDirs.addUnique(path); }

bool BkPluginManager::removePluginSearchDir(const std::string& path) { return mPluginSearchDirs.eraseOnce(path); }

void BkPluginManager::resetPluginSearchDirs()
{
    // Directories that the host added are dropped too; the environment variable is then read
    // afresh.
    mPluginSearchDirs.clear();
    _initPluginSearchDirs();
}

// ---------------------------------------------------------------- lookups

std::string BkPluginManager::applyFileFilter(const File& file, const std::string& filterFileName,
                                             const std::string& filterExtension)
{
    // An empty filter accepts everything. The extension is compared with its dot, as in
    // LIB_EXTENSION: ".so" matches a shared library and "so" does not.
    if ((!filterFileName.empty() && filterFileName != file.getBaseName()) ||
        (!filterExtension.empty() && filterExtension != file.getExtension())) {
        return std::string();
    }
    return file.toUniversalPath();
}

std::string BkPluginManager::findDirInSearchDirs(const std::string& relPath, bool* underSearchDir) const
{
    // A bare name is never taken from the working directory.
    *underSearchDir = false;
    // The path is used as the host wrote it, which is why underSearchDir stays false here.
    if (relPath.find('/') != std::string::npos && Directory(relPath).exists()) {
        return relPath;
    }
    for (const std::string& searchDir : mPluginSearchDirs) {
        const Directory candidate = Directory(searchDir).directory(relPath);
        // The first directory in list order that has the entry wins. The flag tells
        // loadFromDirsHelper to check the files it finds there.
        if (candidate.exists()) {
            *underSearchDir = true;
            return candidate.toUniversalPath();
        }
    }
    return std::string();
}

BkPluginManager::FoundFile BkPluginManager::findFileInSearchDirsHelper(const std::string& relPath, bool asGiven,
                                                                       const std::string& filterFileName,
                                                                       const std::string& filterExtension) const
{
    FoundFile found;
    // A static key names no file, so it is accepted without the filters and without touching the
    // disk.
    if (isStaticKey(relPath)) {
        found.path = relPath;
        return found;
    }
    if (asGiven) {
        const File file(relPath);
        if (file.exists()) {
            // An existing file ends this lookup even if the filters reject it; the search
            // directories are then not tried for the same name.
            found.path = applyFileFilter(file, filterFileName, filterExtension);
            return found;
        }
    }
    // The first existing file ends the search, even when the filters then reject it.
    for (const std::string& searchDir : mPluginSearchDirs) {
        const File file = Directory(searchDir).file(relPath);
        if (!file.exists()) {
            continue;
        }
        found.path = applyFileFilter(file, filterFileName, filterExtension);
        // Asked only after the filters have passed, so a file that the caller filtered out is not
        // reported as refused.
        if (!found.path.empty() && !Internal::isTrustedPluginFile(found.path, &found.refusal)) {
            found.refusedFile = found.path;
            found.path.clear();
        }
        return found;
    }
    return found;
}

BkPluginManager::FoundFile BkPluginManager::findFileInSearchDirs(const std::string& relPath,
                                                                 const std::string& filterFileName,
                                                                 const std::string& filterExtension) const
{
    if (relPath.empty()) {
        return FoundFile();
    }
    // Only a path that the host wrote with a directory in it is tried as given; a bare name
    // and every name made from it are looked for under the search directories only.
    const bool asGiven = relPath.find('/') != std::string::npos;
    FoundFile found = findFileInSearchDirsHelper(relPath, asGiven, filterFileName, filterExtension);
    const File file(relPath);
    // A name that has an extension gets this one try; only a name without one goes on to the
    // candidates below.
    if (found.ends() || !file.getExtension().empty()) {
        return found;
    }
    const std::string name = file.getName();
    const std::string lib = Directory(file).directory("lib").relativeTo(Directory(Directory::kCurrentDirectory), false);
    // Each candidate is tried in all search directories before the next, so the extension outranks
    // the directory: for "foo", a foo.bkp in the last directory is taken before a foo.so in the
    // first.
    const std::string candidates[] = {relPath + kPluginExtension, relPath + LIB_EXTENSION,
                                      lib + name + kPluginExtension, lib + name + LIB_EXTENSION};
    for (const std::string& candidate : candidates) {
        found = findFileInSearchDirsHelper(candidate, asGiven, filterFileName, filterExtension);
        // A refusal ends the loop as well, so a refused foo.bkp is reported and not passed over in
        // favour of foo.so.
        if (found.ends()) {
            break;
        }
    }
    return found;
}

// ---------------------------------------------------------------- queries

BkPluginInfo* BkPluginManager::getPluginForName(const std::string& name) const
{
    // Looks through mPlugins only; a plug-in still waiting in mPluginsToInitialize is not found.
    for (BkPluginInfo* plugin : mPlugins) {
        if (plugin->getName() == name) {
            return plugin;
        }
    }
    return nullptr;
}

BkPluginInfo* BkPluginManager::getPluginForPath(const std::string& path) const
{
    // Both sides go through the same conversion, so a mere difference in notation does not hide a
    // match.
    const std::string wanted = File(path).toUniversalPath();
    for (BkPluginInfo* plugin : mPlugins) {
        if (File(plugin->getPath()).toUniversalPath() == wanted) {
            return plugin;
        }
    }
    return nullptr;
}

bool BkPluginManager::isLoaded(const std::string& filePath) const
{
    if (filePath.empty()) {
        return false;
    }
    // Only base names count: a plug-in B is loaded when B or its debug form B + "g" is, and a
    // name ending in "g" also matches the release form without it.
    std::vector<std::string> candidates;
    const File file(filePath);
    if (!file.getExtension().empty()) {
        // Since only base names are compared below, "foo.so" also matches a loaded foo.bkp. The
        // debug forms are not tried for a name with an extension.
        candidates.push_back(file.toUniversalPath());
    } else {
        candidates.push_back(filePath + DEBUG_SUFFIX + kPluginExtension);
        candidates.push_back(filePath + DEBUG_SUFFIX + LIB_EXTENSION);
        const std::string suffix(DEBUG_SUFFIX);
        // The name must be longer than the suffix, so that "g" alone is not cut down to an empty
        // name.
        if (filePath.size() > suffix.size() &&
            filePath.compare(filePath.size() - suffix.size(), suffix.size(), suffix) == 0) {
            // For example, "gearing" gives "gearin", so it counts as loaded when gearin.so is.
            const std::string release = filePath.substr(0, filePath.size() - suffix.size());
            candidates.push_back(release + kPluginExtension);
            candidates.push_back(release + LIB_EXTENSION);
        }
        candidates.push_back(file.toUniversalPath() + kPluginExtension);
        candidates.push_back(file.toUniversalPath() + LIB_EXTENSION);
    }
    for (const Internal::PluginLibraryData* data : mLoadedLibraries->mDataList) {
        // Skips records that were only prepared, as loadStatic does; without this, static plug-ins
        // would look loaded before their first load.
        if (data->mLoadCount <= 0) {
            continue;
        }
        const std::string baseName = File(data->mFilePath).getBaseName();
        for (const std::string& candidate : candidates) {
            if (File(candidate).getBaseName() == baseName) {
                return true;
            }
        }
    }
    return false;
}

BkPluginInfo BkPluginManager::loadInfo(const std::string& pluginPath) const
{
    // A library that is already open is described in place and left open.
    BkPluginFuncInterface* funcs = mLoadedLibraries->getInterface(pluginPath);
    bool opened = false;
    if (!funcs) {
        // A static key without a record has no file to open, so the answer is an empty
        // description, the same as for a failed load.
        if (isStaticKey(pluginPath) || !mLoader->load(pluginPath, *mLoadedLibraries)) {
            return BkPluginInfo();
        }
        opened = true;
        // Asked again because the load has just created the record that holds the functions.
        funcs = mLoadedLibraries->getInterface(pluginPath);
    }
    BkPluginInfo result;
    if (funcs && funcs->isValid(nullptr)) {
        // Filled apart from the result, so a call that throws halfway leaves the caller an empty
        // description and not a partly filled one.
        BkPluginInfo info(pluginPath);
        std::string problem;
        funcs->getPluginInfo(info, &problem);
        if (problem.empty()) {
            result = info;
        }
    }
    // A library opened only to be described is closed again, also when it was rejected,
    // so that it does not count as loaded afterwards.
    if (opened) {
        mLoader->unload(pluginPath, *mLoadedLibraries);
    }
    return result;
}

// ---------------------------------------------------------------- loading

void BkPluginManager::load(const Bk::BkArray<std::string>& pluginPaths, const std::string& filterFileName,
                           const std::string& filterExtension, int argc, char** argv)
{
    loadHelper(pluginPaths, filterFileName, filterExtension, argc, argv);
}

void BkPluginManager::load(const std::vector<std::string>& pluginPaths, const std::string& filterFileName,
                           const std::string& filterExtension, int argc, char** argv)
{
    // Copied because loadHelper takes a BkArray.
    Bk::BkArray<std::string> paths;
    for (const std::string& path : pluginPaths) {
        paths.push_back(path);
    }
    loadHelper(paths, filterFileName, filterExtension, argc, argv);
}

void BkPluginManager::load(const std::string& pluginPath, const std::string& filterFileName,
                           const std::string& filterExtension, int argc, char** argv)
{
    Bk::BkArray<std::string> paths;
    paths.push_back(pluginPath);
    loadHelper(paths, filterFileName, filterExtension, argc, argv);
}

void BkPluginManager::loadFromDir(const std::string& directory, const std::string& filterFileName,
                                  const std::string& filterExtension, int argc, char** argv)
{
    Bk::BkArray<std::string> directories;
    directories.push_back(directory);
    loadFromDirs(directories, filterFileName, filterExtension, argc, argv);
}

void BkPluginManager::loadFromDirs(const Bk::BkArray<std::string>& directories, const std::string& filterFileName,
                                   const std::string& filterExtension, int argc, char** argv)
{
    // With false, an entry may also be a name relative to a search directory, which
    // findDirInSearchDirs resolves.
    loadFromDirsHelper(directories, false, filterFileName, filterExtension, argc, argv);
}

void BkPluginManager::loadFromSearchDirs(const std::string& filterFileName, const std::string& filterExtension,
                                         int argc, char** argv)
{
    // The last directory first: a plug-in whose base name is loaded is skipped, so the file
    // of an earlier-visited directory wins.
    Bk::BkArray<std::string> reversed;
    // The test comes before the decrement, so the unsigned index never wraps inside the loop:
    // three entries give 2, 1, 0, and an empty list gives nothing.
    for (size_t i = mPluginSearchDirs.size(); i-- > 0;) {
        reversed.push_back(mPluginSearchDirs[i]);
    }
    loadFromDirsHelper(reversed, true, filterFileName, filterExtension, argc, argv);
}

void BkPluginManager::loadFromDirsHelper(const Bk::BkArray<std::string>& directories, bool searchDirsOnly,
                                         const std::string& filterFileName, const std::string& filterExtension,
                                         int argc, char** argv)
{
    Bk::BkArray<std::string> files;
    for (const std::string& entry : directories) {
        // The search directories are used as they are listed; a host's directory is resolved.
        bool underSearchDir = searchDirsOnly;
        // A listed search directory that does not exist gives an empty text and is skipped without
        // a message.
        const std::string resolved = searchDirsOnly ? (Directory(entry).exists() ? entry : std::string())
                                                    : findDirInSearchDirs(entry, &underSearchDir);
        if (resolved.empty()) {
            continue;
        }
        Bk::BkInfo(2, "BkPluginManager::loadFromDirs(): Loading plugin from %s\n", resolved.c_str());
        for (const File& file : Directory(resolved).files()) {
            const std::string extension = file.getExtension();
            // Directories may hold other files, so only these two extensions are considered,
            // whatever the filters say.
            if (extension != LIB_EXTENSION && extension != kPluginExtension) {
                continue;
            }
            const std::string accepted = applyFileFilter(file, filterFileName, filterExtension);
            if (accepted.empty()) {
                continue;
            }
            std::string refusal;
            // The check belongs here because the accepted path includes its directory: readPaths
            // will take it as given, and the lookup makes this check only for files it finds under
            // the search directories itself.
            if (underSearchDir && !Internal::isTrustedPluginFile(accepted, &refusal)) {
                notifyPluginError(accepted, nullptr, refusal);
                continue;
            }
            Bk::BkInfo(2, "BkPluginManager::findSharedLibraries(): Found candidate plugin: %s\n",
                       file.toUniversalPath().c_str());
            files.push_back(accepted);
        }
    }
    // The files of all directories go into one load, so dependencies between plug-ins in different
    // directories are resolved together.
    loadHelper(files, filterFileName, filterExtension, argc, argv);
}

// The order matters: readPaths fills mPluginsToInitialize, so the whole batch has been described
// before dependencies are resolved and the first plug-in is initialised.
void BkPluginManager::loadHelper(const Bk::BkArray<std::string>& pluginPaths, const std::string& filterFileName,
                                 const std::string& filterExtension, int argc, char** argv)
{
    readPaths(pluginPaths, filterFileName, filterExtension);
    resolveDependencies();
    initializePlugins(argc, argv);
    flush();
}

void BkPluginManager::readPaths(const Bk::BkArray<std::string>& pluginPaths, const std::string& filterFileName,
                                const std::string& filterExtension)
{
    for (const std::string& path : pluginPaths) {
        const FoundFile found = findFileInSearchDirs(path, filterFileName, filterExtension);
        // A refused file goes to the listeners as an error, while one that was not found gives
        // only a warning.
        if (!found.refusal.empty()) {
            notifyPluginError(found.refusedFile, nullptr, found.refusal);
            continue;
        }
        if (found.path.empty()) {
            Bk::BkWarning(0, "BkPluginManager - Error cannot find plugin file: %s\n", path.c_str());
        }
        // The bare base name is passed, so isLoaded also tries the debug and release forms.
        if (isLoaded(File(found.path).getBaseName())) {
            Bk::BkInfo(2, "BkPluginManager::readPaths(): Already loaded, skipping plugin: %s\n", found.path.c_str());
            continue;
        }
        // A variable that is set but empty does not disable loading.
        if (!disablingValue().empty()) {
            Bk::BkWarning(0, "BkPluginManager::readPaths(): NOT loading plugin: %s, env var is set: %s\n",
                          found.path.c_str(), kDisablingVariable);
            continue;
        }
        // Null means there is nothing to queue; readPath and readDescription have reported what
        // needed a message.
        if (BkPluginInfo* plugin = readPath(found.path)) {
            mPluginsToInitialize.push_back(plugin);
        }
    }
}

BkPluginInfo* BkPluginManager::readPath(const std::string& path)
{
    if (path.empty()) {
        return nullptr;
    }
    Bk::BkInfo(2, "BkPluginManager::readPath - Loading plugin file: %s\n", path.c_str());
    if (!mLoader->load(path, *mLoadedLibraries)) {
        const std::string& reason = mLoader->getError();
        notifyPluginError(path, nullptr, reason.empty() ? std::string("Plugin Loader error") : reason);
        return nullptr;
    }
    const BkPluginFuncInterface* funcs = mLoadedLibraries->getInterface(path);
    std::string reason;
    if (!funcs || !funcs->isValid(&reason)) {
        notifyPluginError(path, nullptr, reason);
        // Undoes the load above, so that a rejected file does not count as loaded and block a
        // later try.
        mLoader->unload(path, *mLoadedLibraries);
        return nullptr;
    }
    return readDescription(path, *funcs);
}

BkPluginInfo* BkPluginManager::readDescription(const std::string& path, const BkPluginFuncInterface& funcs)
{
    // Owned by this function until it is returned; from then on it is queued, and the manager's
    // destructor deletes what is still listed.
    BkPluginInfo* plugin = new BkPluginInfo(path);
    // The record exists at this point, because readPath has just obtained the functions for the
    // same path.
    plugin->mIsStatic = mLoadedLibraries->findData(path)->isStatic();
    std::string problem;
    funcs.getPluginInfo(*plugin, &problem);
    bool accepted = problem.empty();
    if (!accepted) {
        notifyPluginError(path, plugin, problem);
    } else if (!notifyAboutToInitialise(*plugin)) {
        accepted = false; // vetoed: dropped without a message
    } else if (plugin->getName().empty()) {
        // Reached after the listeners were asked, so they can be shown a description whose name is
        // empty.
        notifyPluginError(path, plugin, "This plugin has some invalid informations.");
        accepted = false;
    }
    if (!accepted) {
        delete plugin;
        // Matches the load in readPath, also when a listener refused the plug-in.
        mLoader->unload(path, *mLoadedLibraries);
        return nullptr;
    }
    return plugin;
}

// ---------------------------------------------------------------- objects and listeners

void BkPluginManager::addObject(BkPluginObject* obj)
{
    if (!obj) {
        Bk::BkWarning(0, "BkPluginManager::addObject(): trying to add null object\n");
        return;
    }
    // A duplicate is dropped before the notification, so listeners hear of an object once per stay
    // in the pool.
    if (!mAllObjects.addUnique(obj)) {
        Bk::BkWarning(0, "BkPluginManager::addObject(): trying to add duplicate object\n");
        return;
    }
    notifyObjectAdded(obj);
}

void BkPluginManager::removeObject(BkPluginObject* obj)
{
    if (!obj) {
        return;
    }
    if (std::find(mAllObjects.begin(), mAllObjects.end(), obj) == mAllObjects.end()) {
        Bk::BkWarning(0, "BkPluginManager::removeObject(): object not in list.\n");
        return;
    }
    // Sent before the object is erased, the reverse of addObject, so in both calls a listener
    // still finds the object in the pool.
    notifyRemoveObject(obj);
    mAllObjects.eraseOnce(obj);
}

void BkPluginManager::addListener(BkPluginManagerListener* listener)
{
    if (listener) {
        // A listener added twice is listed once and so gets each call once.
        mListeners.addUnique(listener);
    }
}

void BkPluginManager::removeListener(BkPluginManagerListener* listener) { mListeners.eraseOnce(listener); }

// The notifications read the listener list afresh at each step: a listener may add or
// remove listeners while it is called.

void BkPluginManager::notifyPluginError(const std::string& path, const BkPluginInfo* info, const std::string& error)
{
    // Without listeners the error would be lost, so it is printed; with listeners, reporting is
    // left to them.
    if (mListeners.empty()) {
        Bk::BkWarning(0, "BkPluginManager: %s (%s)\n", error.c_str(), path.c_str());
        return;
    }
    for (size_t i = 0; i < mListeners.size(); ++i) {
        mListeners[i]->onPluginError(path, info, error);
    }
}

bool BkPluginManager::notifyAboutToInitialise(const BkPluginInfo& info)
{
    bool agreed = true;
    for (size_t i = 0; i < mListeners.size(); ++i) {
        // The call stands to the left of &&, so each listener is asked even after another has
        // refused. Swapping the operands would skip the rest after the first refusal.
        agreed = mListeners[i]->onAboutToInitialize(info) && agreed;
    }
    return agreed;
}

bool BkPluginManager::notifyAboutToUninitialise(const BkPluginInfo& info)
{
    // Starts as true, so with no listeners there is no objection.
    bool agreed = true;
    for (size_t i = 0; i < mListeners.size(); ++i) {
        agreed = mListeners[i]->onAboutToUninitialize(info) && agreed;
    }
    return agreed;
}

void BkPluginManager::notifyObjectAdded(BkPluginObject* obj)
{
    for (size_t i = 0; i < mListeners.size(); ++i) {
        mListeners[i]->onObjectAdded(obj);
    }
}

void BkPluginManager::notifyRemoveObject(BkPluginObject* obj)
{
    for (size_t i = 0; i < mListeners.size(); ++i) {
        mListeners[i]->onRemoveObject(obj);
    }
}

void BkPluginManager::notifyPluginsChanged()
{
    for (size_t i = 0; i < mListeners.size(); ++i) {
        mListeners[i]->onPluginsChanged();
    }
}

// ---------------------------------------------------------------- environment

std::string bk_getenv(const std::string& varName)
{
    const char* value = getenv(varName.c_str());
    // An unset variable and an empty one both give an empty string, so callers cannot tell them
    // apart.
    return value ? std::string(value) : std::string();
}

bool bk_putenv(const std::string& varName, const std::string& value)
{
    // The 1 makes setenv replace an existing value. An empty value leaves the variable set but
    // empty; it does not remove it.
    return setenv(varName.c_str(), value.c_str(), 1) == 0;
}

// Changes the first occurrence only: "a.b.c" with "." replaced by "/" becomes "a/b.c". An empty
// search text is found at position 0, so the new text is put in front.
void replace(std::string& text, const std::string& replaceWhat, const std::string& replaceByWhat)
{
    const size_t position = text.find(replaceWhat);
    if (position != std::string::npos) {
        text.replace(position, replaceWhat.size(), replaceByWhat);
    }
}

} // namespace BkPluginSystem
