#include "BkPluginSystem/BkPluginManagerListener.h"

#include "BkPluginSystem/BkPluginManager.h"

namespace BkPluginSystem {

BkPluginManagerListener::BkPluginManagerListener() { BkPluginManager::instance()->addListener(this); }

BkPluginManagerListener::~BkPluginManagerListener()
{
    if (BkPluginManager* manager = BkPluginManager::currentInstance()) {
        manager->removeListener(this);
    }
}

void BkPluginManagerListener::onPluginError(const std::string&, const BkPluginInfo*, const std::string&) {}

bool BkPluginManagerListener::onAboutToInitialize(const BkPluginInfo&) { return true; }

bool BkPluginManagerListener::onAboutToUninitialize(const BkPluginInfo&) { return true; }

void BkPluginManagerListener::onObjectAdded(BkPluginObject*) {}

void BkPluginManagerListener::onRemoveObject(BkPluginObject*) {}

void BkPluginManagerListener::onPluginsChanged() {}

} // namespace BkPluginSystem
