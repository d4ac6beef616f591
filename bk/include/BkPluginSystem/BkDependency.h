#ifndef BK_PLUGIN_SYSTEM_BK_DEPENDENCY_H
#define BK_PLUGIN_SYSTEM_BK_DEPENDENCY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkVersion.h"

#include <string>

namespace BkPluginSystem {

/// One plug-in that another plug-in needs: its name, compared exactly, and the version
/// requested. A plug-in of that name serves the request when its own version is not below
/// the requested one and its compatibility version is not above it.
class BkDependency {
public:
    /// An empty name and version 0.0.0.
    BkDependency();
    BkDependency(const std::string& name, const Bk::BkVersion& version);
    /// The version read from text as BkVersion reads it (0.0.0 when it does not parse).
    BkDependency(const std::string& name, const std::string& version);
    BkDependency(const BkDependency& other);
    BkDependency& operator=(const BkDependency& other);

    /// Equal names and versions that compare equal.
    bool operator==(const BkDependency& other) const;
    bool operator!=(const BkDependency& other) const { return !(*this == other); }

    const std::string& getName() const { return mName; }
    const Bk::BkVersion& getVersion() const { return mVersion; }
    void setName(const std::string& name) { mName = name; }
    void setVersion(const Bk::BkVersion& version) { mVersion = version; }

private:
    std::string mName;
    Bk::BkVersion mVersion;
};

} // namespace BkPluginSystem

BK_API_END

#endif
