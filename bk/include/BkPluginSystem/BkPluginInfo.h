#ifndef BK_PLUGIN_SYSTEM_BK_PLUGIN_INFO_H
#define BK_PLUGIN_SYSTEM_BK_PLUGIN_INFO_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "BkPluginSystem/BkDependency.h"

#include "Bk/BkArray.h"
#include "Bk/BkVersion.h"

#include <string>

namespace BkPluginSystem {

class BkPluginManager;

/// The description of one plug-in: the plug-in fills it in its GetPluginInfo entry point
/// and the manager keeps one for every plug-in it holds. The name must not be empty; once
/// the plug-in is initialised it is the base name of the plug-in's file, and dependencies
/// of other plug-ins refer to it. The path and the static flag are the manager's to set.
class BkPluginInfo {
public:
    /// Empty texts, versions 0.0.0, no dependencies, not static.
    BkPluginInfo();
    /// The defaults with the path of the plug-in's library (or its static key).
    explicit BkPluginInfo(const std::string& path);
    BkPluginInfo(const BkPluginInfo& other);
    BkPluginInfo& operator=(const BkPluginInfo& other);

    const std::string& getName() const { return mName; }
    /// The display name, or the name when the display name is empty.
    const std::string& getDisplayName() const { return mDisplayName.empty() ? mName : mDisplayName; }
    const Bk::BkVersion& getVersion() const { return mVersion; }
    /// The oldest requested version the plug-in still serves.
    const Bk::BkVersion& getCompatibilityVersion() const { return mCompatibilityVersion; }
    const std::string& getDescription() const { return mDescription; }
    const std::string& getVendor() const { return mVendor; }
    const std::string& getCopyright() const { return mCopyright; }
    /// The library's path as the manager opened it, or the static key ":/" + name.
    const std::string& getPath() const { return mPath; }
    const std::string& getUrl() const { return mURL; }
    const std::string& getGroup() const { return mGroup; }
    const Bk::BkArray<BkDependency>& getDependencies() const { return mDependencies; }
    bool isStatic() const { return mIsStatic; }

    void setName(const std::string& name) { mName = name; }
    void setDisplayName(const std::string& name) { mDisplayName = name; }
    void setVersion(const Bk::BkVersion& version) { mVersion = version; }
    void setCompatibilityVersion(const Bk::BkVersion& version) { mCompatibilityVersion = version; }
    void setDescription(const std::string& description) { mDescription = description; }
    void setVendor(const std::string& vendor) { mVendor = vendor; }
    void setCopyright(const std::string& copyright) { mCopyright = copyright; }
    void setUrl(const std::string& url) { mURL = url; }
    void setGroup(const std::string& group) { mGroup = group; }

    /// Every field back to the default, the path and the static flag included.
    void clear();
    /// Appends a copy, even when an equal dependency is already listed.
    void addDependency(const BkDependency& depend);
    /// Removes every dependency equal to depend; the others keep their order.
    void removeDependency(const BkDependency& depend);

private:
    friend class BkPluginManager;

    std::string mName;
    std::string mDisplayName;
    std::string mDescription;
    std::string mVendor;
    std::string mCopyright;
    std::string mPath;
    std::string mURL;
    std::string mGroup;
    Bk::BkVersion mVersion;
    Bk::BkVersion mCompatibilityVersion;
    Bk::BkArray<BkDependency> mDependencies;
    bool mIsStatic;
};

} // namespace BkPluginSystem

BK_API_END

#endif
