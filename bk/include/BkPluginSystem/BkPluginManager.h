#ifndef BK_PLUGIN_SYSTEM_BK_PLUGIN_MANAGER_H
#define BK_PLUGIN_SYSTEM_BK_PLUGIN_MANAGER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "BkPluginSystem/BkPluginInfo.h"

#include "Bk/BkArray.h"
#include "Bk/BkStdAllocator.h"
#include "BkFilesystem/Directory.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace BkPluginSystem {

class BkPluginFuncInterface;
class BkPluginManagerListener;
class BkPluginObject;

namespace Internal {
class PluginLoader;
class PluginLibraryDataCollection;
} // namespace Internal

/// Finds plug-ins, opens and validates their libraries, initialises them in dependency
/// order and unloads them, and keeps the initialised plug-ins, the objects they publish and
/// the listeners that observe it all. There is one manager per process; the library loads
/// no plug-in by itself.
///
/// A plug-in is a shared library (".bkp" or ".so") or a static plug-in registered under a
/// name. A name given to a load without '/' is looked up only under the search directories:
/// the entries of BRAKAN_PLUGIN_PATH (ignored by programs running with raised privileges),
/// then "plugins" beside the library's own directory; the working directory is never
/// searched, since opening a library runs its code. A file that such a lookup finds is
/// opened only when neither it nor its directory is writable by other users. A path with
/// '/' is the host's choice and is opened as given. A plug-in finds the libraries it needs
/// through its own run path ($ORIGIN); the manager never changes LD_LIBRARY_PATH.
/// BRAKAN_PLUGIN_DISABLED, non-empty at the first load, disables every load of the process.
///
/// Loads return nothing: each failure is reported to the listeners (or as a warning when
/// there is none) and the plug-in concerned is left out. Everything runs on the caller's
/// thread, without locks. The destructor neither uninitialises plug-ins nor closes their
/// libraries: use unloadAll() or reset() first.
class BkPluginManager {
public:
    typedef std::pair<std::string, BkPluginFuncInterface*> StaticPlugin;
    typedef Bk::BkArray<StaticPlugin> StaticPluginList;

    /// Suffix of the base names of debug-build plug-ins.
    static const char* const DEBUG_SUFFIX;
    /// Extension of shared libraries; plug-in files also use ".bkp".
    static const char* const LIB_EXTENSION;

    /// Registers as the process's manager; a second manager fails an assertion.
    BkPluginManager();
    ~BkPluginManager();

    /// The manager that exists, or one made now (and destroyed at process exit).
    static BkPluginManager* instance();
    /// The manager that exists, or null.
    static BkPluginManager* currentInstance() { return sInstance; }
    /// "plugins" inside the parent of the directory that holds this library's file.
    static BkFilesystem::Directory getDefaultPluginsDirectory();

    /// Adds the static plug-in under the key ":/" + name, unless that pair is listed already.
    static void RegisterStaticPlugin(const std::string& pluginKeyName, BkPluginFuncInterface* funcInterface);
    /// With a manager: unloads the static plug-in when initialised and forgets the pair.
    /// Without one nothing happens.
    static void UnregisterStaticPlugin(const std::string& pluginKeyName, BkPluginFuncInterface* funcInterface);
    static StaticPluginList& GetStaticPluginList();

    // --- search directories
    const Bk::BkArray<std::string>& getPluginSearchDirs() const { return mPluginSearchDirs; }
    /// False when the exact text is listed already; otherwise appended.
    bool addPluginSearchDir(const std::string& path);
    /// False when absent; otherwise removed, the others keeping their order.
    bool removePluginSearchDir(const std::string& path);
    /// The directories of the environment and the default directory again.
    void resetPluginSearchDirs();

    // --- plug-ins
    /// The initialised plug-ins, by name.
    const Bk::BkArray<BkPluginInfo*>& getPlugins() const { return mPlugins; }
    /// The first initialised plug-in of exactly that name, or null.
    BkPluginInfo* getPluginForName(const std::string& name) const;
    /// The first initialised plug-in whose path names the same file, after normalisation.
    BkPluginInfo* getPluginForPath(const std::string& path) const;
    /// Whether a library with the base name (or its debug-suffixed form) is loaded.
    bool isLoaded(const std::string& filePath) const;
    /// A copy of the plug-in's description, read without initialising it; the default
    /// description when the plug-in cannot be read.
    BkPluginInfo loadInfo(const std::string& pluginPath) const;

    // --- loading; empty filters accept every file, a file-name filter compares base names,
    // an extension filter compares extensions with their dot
    void load(const Bk::BkArray<std::string>& pluginPaths, const std::string& filterFileName,
              const std::string& filterExtension, int argc, char** argv);
    void load(const std::vector<std::string>& pluginPaths, const std::string& filterFileName,
              const std::string& filterExtension, int argc, char** argv);
    void load(const std::string& pluginPath, const std::string& filterFileName, const std::string& filterExtension,
              int argc, char** argv);
    void loadFromDir(const std::string& directory, const std::string& filterFileName,
                     const std::string& filterExtension, int argc, char** argv);
    void loadFromDirs(const Bk::BkArray<std::string>& directories, const std::string& filterFileName,
                      const std::string& filterExtension, int argc, char** argv);
    /// Every plug-in of the search directories, the last directory first.
    void loadFromSearchDirs(const std::string& filterFileName, const std::string& filterExtension, int argc,
                            char** argv);
    /// Every registered static plug-in.
    void loadStatic(int argc, char** argv);

    // --- dependency order
    /// The plug-in's transitive dependencies among the initialised plug-ins, then itself.
    Bk::BkArray<BkPluginInfo*> getDependencyPlugins(BkPluginInfo* plugin) const;
    /// Every initialised plug-in once, each after its dependencies.
    Bk::BkArray<BkPluginInfo*> getQueue() const;
    /// The plug-in, then the initialised plug-ins that depend on it, in queue order.
    Bk::BkArray<BkPluginInfo*> getProvidedPlugins(BkPluginInfo* plugin) const;

    // --- unloading
    /// Unloads the initialised plug-in of that file, its dependents first.
    void unload(const std::string& filePath);
    void unload(const Bk::BkArray<std::string>& filePaths);
    void unload(const std::vector<std::string>& filePaths);
    void unloadAll();
    /// With a manager: unloads everything and forgets the listeners without telling them.
    static void reset();

    // --- listeners and objects
    void addListener(BkPluginManagerListener* listener);
    void removeListener(BkPluginManagerListener* listener);
    /// Registers an object of a plug-in; the manager never deletes it.
    void addObject(BkPluginObject* obj);
    void removeObject(BkPluginObject* obj);
    const Bk::BkArray<BkPluginObject*>& getAllObjects() const { return mAllObjects; }
    /// The base name of the plug-in whose initialisation is running; empty otherwise.
    const std::string& getCurrentBKP() const { return mDllNameBeingInitializedCurrently; }

    BkPluginManager(const BkPluginManager&) = delete;
    BkPluginManager& operator=(const BkPluginManager&) = delete;

private:
    typedef std::set<BkPluginInfo*, std::less<BkPluginInfo*>, Bk::BkStdAllocator<BkPluginInfo*>> PluginSet;
    struct BK_INTERNAL FoundFile;

    void _initPluginSearchDirs();

    // lookups
    std::string findDirInSearchDirs(const std::string& relPath, bool* underSearchDir) const;
    FoundFile findFileInSearchDirs(const std::string& relPath, const std::string& filterFileName,
                                   const std::string& filterExtension) const;
    FoundFile findFileInSearchDirsHelper(const std::string& relPath, bool asGiven, const std::string& filterFileName,
                                         const std::string& filterExtension) const;
    static std::string applyFileFilter(const BkFilesystem::File& file, const std::string& filterFileName,
                                       const std::string& filterExtension);
    void loadFromDirsHelper(const Bk::BkArray<std::string>& directories, bool searchDirsOnly,
                            const std::string& filterFileName, const std::string& filterExtension, int argc,
                            char** argv);

    // the loading pipeline
    void loadHelper(const Bk::BkArray<std::string>& pluginPaths, const std::string& filterFileName,
                    const std::string& filterExtension, int argc, char** argv);
    void readPaths(const Bk::BkArray<std::string>& pluginPaths, const std::string& filterFileName,
                   const std::string& filterExtension);
    BkPluginInfo* readPath(const std::string& path);
    BkPluginInfo* readDescription(const std::string& path, const BkPluginFuncInterface& funcs);

    // dependencies, initialisation and unloading
    void rejectPlugin(BkPluginInfo* plugin, const std::string& message);
    void resolveDependencies();
    bool resolveDependencies(BkPluginInfo* plugin, const Bk::BkArray<BkPluginInfo*>& completeList,
                             Bk::BkArray<BkPluginInfo*>& resolvedQueue,
                             Bk::BkArray<BkPluginInfo*>& circularityCheckQueue);
    void initializePlugins(int argc, char** argv);
    bool initializePlugin(BkPluginInfo* plugin, int argc, char** argv);
    void flush();
    void getDependencyPlugins(BkPluginInfo* plugin, const Bk::BkArray<BkPluginInfo*>& plugins,
                              Bk::BkArray<BkPluginInfo*>& queue) const;
    void getProvidedPlugins(BkPluginInfo* plugin, const Bk::BkArray<BkPluginInfo*>& queue,
                            Bk::BkArray<BkPluginInfo*>& provided) const;
    bool checkDependency(const BkPluginInfo* plugin1, const BkPluginInfo* plugin2,
                         const Bk::BkArray<BkPluginInfo*>& plugins) const;
    void unloadHelper(BkPluginInfo* plugin);
    BkPluginFuncInterface* interfaceOf(const BkPluginInfo* plugin) const;
    static bool lessThanByPluginName(const BkPluginInfo* a, const BkPluginInfo* b);

    // notifications
    void notifyPluginError(const std::string& path, const BkPluginInfo* info, const std::string& error);
    bool notifyAboutToInitialise(const BkPluginInfo& info);
    bool notifyAboutToUninitialise(const BkPluginInfo& info);
    void notifyObjectAdded(BkPluginObject* obj);
    void notifyRemoveObject(BkPluginObject* obj);
    void notifyPluginsChanged();

    Bk::BkArray<BkPluginObject*> mAllObjects;                ///< borrowed
    Bk::BkArray<BkPluginInfo*> mPlugins;                     ///< initialised, by name; owned
    Bk::BkArray<BkPluginInfo*> mPluginsToInitialize;         ///< read by the current load; owned
    PluginSet mPluginsToFlush;                               ///< rejected, waiting to be closed; owned
    Bk::BkArray<BkPluginManagerListener*> mListeners;        ///< in registration order; borrowed
    Bk::BkArray<std::string> mPluginSearchDirs;              ///< in search order, no duplicates
    Internal::PluginLoader* mLoader;                         ///< owned
    Internal::PluginLibraryDataCollection* mLoadedLibraries; ///< owned
    std::string mDllNameBeingInitializedCurrently;

    static BkPluginManager* sInstance;
};

/// The variable's value; empty when it is not set.
std::string bk_getenv(const std::string& varName);
/// Sets the variable, replacing any value; true on success.
bool bk_putenv(const std::string& varName, const std::string& value);
/// Replaces the first occurrence of replaceWhat in text; text is unchanged when there is none.
void replace(std::string& text, const std::string& replaceWhat, const std::string& replaceByWhat);

} // namespace BkPluginSystem

BK_API_END

#endif
