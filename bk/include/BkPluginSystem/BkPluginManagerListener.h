#ifndef BK_PLUGIN_SYSTEM_BK_PLUGIN_MANAGER_LISTENER_H
#define BK_PLUGIN_SYSTEM_BK_PLUGIN_MANAGER_LISTENER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <string>

namespace BkPluginSystem {

class BkPluginInfo;
class BkPluginObject;

/// An observer of the plug-in manager. Constructing one registers it with the manager
/// (which is created when none exists yet); destroying it unregisters it while a manager
/// exists. Every operation does nothing by default and the vetoes default to yes, so a
/// subclass overrides only what it needs; the destructor is pure only to keep the class
/// abstract.
class BkPluginManagerListener {
public:
    BkPluginManagerListener();
    virtual ~BkPluginManagerListener() = 0;

    /// A plug-in failed; info is null while the plug-in has no description yet.
    virtual void onPluginError(const std::string& path, const BkPluginInfo* info, const std::string& error);
    /// The plug-in has been read and is about to be queued for initialisation; false drops
    /// it silently.
    virtual bool onAboutToInitialize(const BkPluginInfo& pluginInfo);
    /// The plug-in is about to be uninitialised; false stops the unloading there.
    virtual bool onAboutToUninitialize(const BkPluginInfo& pluginInfo);
    virtual void onObjectAdded(BkPluginObject* obj);
    virtual void onRemoveObject(BkPluginObject* obj);
    /// After each initialisation batch and each unload.
    virtual void onPluginsChanged();

    BkPluginManagerListener(const BkPluginManagerListener&) = delete;
    BkPluginManagerListener& operator=(const BkPluginManagerListener&) = delete;
};

} // namespace BkPluginSystem

BK_API_END

#endif
