/*
 * Holds what is known of a plug-in: its path, versions, static flag and dependencies. A new one
 * has versions 0, 0, 0 and is not static; clear returns to that state, path included, by assigning
 * a default one.
 */
#include "BkPluginSystem/BkPluginInfo.h"

namespace BkPluginSystem {

BkPluginInfo::BkPluginInfo() : mVersion(0, 0, 0), mCompatibilityVersion(0, 0, 0), mIsStatic(false) {}

BkPluginInfo::BkPluginInfo(const std::string& path)
    : mPath(path), mVersion(0, 0, 0), mCompatibilityVersion(0, 0, 0), mIsStatic(false)
{}

BkPluginInfo::BkPluginInfo(const BkPluginInfo& other) = default;

BkPluginInfo& BkPluginInfo::operator=(const BkPluginInfo& other) = default;

void BkPluginInfo::clear() { *this = BkPluginInfo(); }

void BkPluginInfo::addDependency(const BkDependency& depend) { mDependencies.push_back(depend); }

void BkPluginInfo::removeDependency(const BkDependency& depend) { mDependencies.eraseAll(depend); }

} // namespace BkPluginSystem
