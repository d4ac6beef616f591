#include "BkPluginSystem/BkPluginManager.h"

#include "BkPluginSystem/BkPluginFuncInterface.h"
#include "BkPluginSystem/PluginLibraryDataCollection.h"
#include "BkPluginSystem/PluginLoader.h"
#include "PluginPaths.h"

#include "Bk/BkMessage.h"
#include "BkFilesystem/File.h"

#include <ctype.h>

#include <algorithm>

// The plug-in manager's second half: the order of a load's plug-ins by their dependencies,
// their initialisation, the closing of the rejected ones, and unloading.

namespace BkPluginSystem {

using BkFilesystem::File;
using Internal::isStaticKey;

// ---------------------------------------------------------------- dependencies

void BkPluginManager::rejectPlugin(BkPluginInfo* plugin, const std::string& message)
{
    mPluginsToFlush.insert(plugin);
    notifyPluginError(plugin->getPath(), plugin, message);
}

void BkPluginManager::resolveDependencies()
{
    Bk::BkArray<BkPluginInfo*> completeList = mPlugins;
    for (BkPluginInfo* plugin : mPluginsToInitialize) {
        completeList.push_back(plugin);
    }
    Bk::BkArray<BkPluginInfo*> resolvedQueue;
    for (BkPluginInfo* plugin : mPluginsToInitialize) {
        Bk::BkArray<BkPluginInfo*> circularityCheckQueue;
        resolveDependencies(plugin, completeList, resolvedQueue, circularityCheckQueue);
    }
    mPluginsToInitialize = resolvedQueue; // the rejected ones wait in mPluginsToFlush
}

namespace {

bool contains(const Bk::BkArray<BkPluginInfo*>& list, const BkPluginInfo* plugin)
{
    return std::find(list.begin(), list.end(), plugin) != list.end();
}

// The first plug-in of the list with exactly that name, or null.
BkPluginInfo* findByName(const Bk::BkArray<BkPluginInfo*>& list, const std::string& name)
{
    for (BkPluginInfo* plugin : list) {
        if (plugin->getName() == name) {
            return plugin;
        }
    }
    return nullptr;
}

// A plug-in serves the requests from its compatibility version up to its own version.
bool serves(const BkPluginInfo& plugin, const BkDependency& dependency)
{
    return Bk::BkVersion::compare(plugin.getVersion(), dependency.getVersion()) >= 0 &&
           Bk::BkVersion::compare(plugin.getCompatibilityVersion(), dependency.getVersion()) <= 0;
}

std::string toLower(const std::string& text)
{
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

} // namespace

bool BkPluginManager::resolveDependencies(BkPluginInfo* plugin, const Bk::BkArray<BkPluginInfo*>& completeList,
                                          Bk::BkArray<BkPluginInfo*>& resolvedQueue,
                                          Bk::BkArray<BkPluginInfo*>& circularityCheckQueue)
{
    if (contains(resolvedQueue, plugin)) {
        return true;
    }
    if (contains(circularityCheckQueue, plugin)) {
        rejectPlugin(plugin, "Circular dependency detected.\n");
        return false;
    }
    circularityCheckQueue.push_back(plugin);
    for (const BkDependency& dependency : plugin->getDependencies()) {
        BkPluginInfo* provider = findByName(completeList, dependency.getName());
        if (!provider) {
            rejectPlugin(plugin, "Missing dependency.");
            return false;
        }
        if (!serves(*provider, dependency)) {
            rejectPlugin(plugin, "BkDependency not matching with the version.");
            return false;
        }
        // A provider initialised by an earlier load needs nothing more.
        if (contains(mPluginsToInitialize, provider) &&
            !resolveDependencies(provider, completeList, resolvedQueue, circularityCheckQueue)) {
            rejectPlugin(plugin, "BkDependency failed to load.");
            return false;
        }
    }
    resolvedQueue.push_back(plugin);
    return true;
}

// ---------------------------------------------------------------- initialisation

void BkPluginManager::initializePlugins(int argc, char** argv)
{
    // Each success joins mPlugins at once, so that later plug-ins of the batch find it.
    for (size_t i = 0; i < mPluginsToInitialize.size(); ++i) {
        BkPluginInfo* plugin = mPluginsToInitialize[i];
        if (initializePlugin(plugin, argc, argv)) {
            mPlugins.push_back(plugin);
        } else {
            mPluginsToFlush.insert(plugin);
        }
    }
    mPluginsToInitialize.clear();
    std::sort(mPlugins.begin(), mPlugins.end(), lessThanByPluginName);
    notifyPluginsChanged();
}

bool BkPluginManager::initializePlugin(BkPluginInfo* plugin, int argc, char** argv)
{
    for (const BkDependency& dependency : plugin->getDependencies()) {
        if (!getPluginForName(dependency.getName())) {
            return false;
        }
    }
    // From here on the plug-in is known by its file's base name.
    const std::string& path = plugin->getPath();
    mDllNameBeingInitializedCurrently = isStaticKey(path) ? path.substr(2) : File(path).getBaseName();
    plugin->setName(mDllNameBeingInitializedCurrently);
    Bk::BkInfo(2, "BkPluginManager::initializePlugin - File: %s\n", path.c_str());
    const BkPluginFuncInterface* funcs = interfaceOf(plugin);
    std::string error;
    const bool initialized = funcs && funcs->initialize(*this, argc, argv, &error);
    if (!initialized) {
        if (error.empty()) {
            error = "Problem calling InitializePlugin function";
        }
        notifyPluginError(path, plugin, error);
        if (funcs) {
            funcs->uninitialize(*this, nullptr);
        }
    }
    mDllNameBeingInitializedCurrently.clear();
    return initialized;
}

void BkPluginManager::flush()
{
    PluginSet rejected;
    rejected.swap(mPluginsToFlush);
    for (BkPluginInfo* plugin : rejected) {
        mLoader->unload(plugin->getPath(), *mLoadedLibraries);
        delete plugin;
    }
}

BkPluginFuncInterface* BkPluginManager::interfaceOf(const BkPluginInfo* plugin) const
{
    return mLoadedLibraries->getInterface(plugin->getPath());
}

bool BkPluginManager::lessThanByPluginName(const BkPluginInfo* a, const BkPluginInfo* b)
{
    return a->getName() < b->getName();
}

// ---------------------------------------------------------------- dependency order

void BkPluginManager::getDependencyPlugins(BkPluginInfo* plugin, const Bk::BkArray<BkPluginInfo*>& plugins,
                                           Bk::BkArray<BkPluginInfo*>& queue) const
{
    if (contains(queue, plugin)) {
        return;
    }
    for (const BkDependency& dependency : plugin->getDependencies()) {
        if (BkPluginInfo* provider = findByName(plugins, dependency.getName())) {
            getDependencyPlugins(provider, plugins, queue);
        }
    }
    queue.push_back(plugin);
}

Bk::BkArray<BkPluginInfo*> BkPluginManager::getDependencyPlugins(BkPluginInfo* plugin) const
{
    Bk::BkArray<BkPluginInfo*> queue;
    getDependencyPlugins(plugin, mPlugins, queue);
    return queue;
}

Bk::BkArray<BkPluginInfo*> BkPluginManager::getQueue() const
{
    Bk::BkArray<BkPluginInfo*> queue;
    for (BkPluginInfo* plugin : mPlugins) {
        getDependencyPlugins(plugin, mPlugins, queue);
    }
    return queue;
}

bool BkPluginManager::checkDependency(const BkPluginInfo* plugin1, const BkPluginInfo* plugin2,
                                      const Bk::BkArray<BkPluginInfo*>& plugins) const
{
    const Bk::BkArray<BkDependency>& dependencies = plugin2->getDependencies();
    const std::string name = toLower(plugin1->getName());
    for (const BkDependency& dependency : dependencies) {
        if (toLower(dependency.getName()) == name && serves(*plugin1, dependency)) {
            return true;
        }
    }
    for (const BkDependency& dependency : dependencies) {
        const BkPluginInfo* provider = findByName(plugins, dependency.getName());
        if (provider && checkDependency(plugin1, provider, plugins)) {
            return true;
        }
    }
    return false;
}

void BkPluginManager::getProvidedPlugins(BkPluginInfo* plugin, const Bk::BkArray<BkPluginInfo*>& queue,
                                         Bk::BkArray<BkPluginInfo*>& provided) const
{
    provided.push_back(plugin);
    bool passed = false;
    for (BkPluginInfo* candidate : queue) {
        if (candidate == plugin) {
            passed = true;
        } else if (passed && checkDependency(plugin, candidate, queue)) {
            provided.push_back(candidate);
        }
    }
}

Bk::BkArray<BkPluginInfo*> BkPluginManager::getProvidedPlugins(BkPluginInfo* plugin) const
{
    Bk::BkArray<BkPluginInfo*> provided;
    getProvidedPlugins(plugin, getQueue(), provided);
    return provided;
}

// ---------------------------------------------------------------- unloading

void BkPluginManager::unloadHelper(BkPluginInfo* plugin)
{
    // Dependents before what they depend on, the plug-in itself last; a veto or a failed
    // uninitialisation leaves the rest initialised.
    const Bk::BkArray<BkPluginInfo*> list = getProvidedPlugins(plugin);
    for (size_t i = list.size(); i-- > 0;) {
        BkPluginInfo* current = list[i];
        const BkPluginFuncInterface* funcs = interfaceOf(current);
        if (!notifyAboutToUninitialise(*current)) {
            break;
        }
        if (!funcs || !funcs->uninitialize(*this, nullptr)) {
            break;
        }
        mLoader->unload(current->getPath(), *mLoadedLibraries);
        mPlugins.eraseOnce(current);
        delete current;
    }
    notifyPluginsChanged();
}

void BkPluginManager::unload(const std::string& filePath)
{
    if (BkPluginInfo* plugin = getPluginForPath(filePath)) {
        unloadHelper(plugin);
    }
}

void BkPluginManager::unload(const Bk::BkArray<std::string>& filePaths)
{
    for (const std::string& path : filePaths) {
        unload(path);
    }
}

void BkPluginManager::unload(const std::vector<std::string>& filePaths)
{
    for (const std::string& path : filePaths) {
        unload(path);
    }
}

void BkPluginManager::unloadAll()
{
    // A plug-in may already be gone as the dependent of an earlier one.
    const Bk::BkArray<BkPluginInfo*> plugins = mPlugins;
    for (BkPluginInfo* plugin : plugins) {
        if (contains(mPlugins, plugin)) {
            unloadHelper(plugin);
        }
    }
}

void BkPluginManager::reset()
{
    if (BkPluginManager* manager = currentInstance()) {
        manager->unloadAll();
        manager->mListeners.clear();
    }
}

} // namespace BkPluginSystem
