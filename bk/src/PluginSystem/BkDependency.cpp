/*
 * Pairs a name with a version that is given as a BkVersion or as text. Two are equal when the
 * names match exactly and BkVersion::compare gives 0; a default one has an empty name and version
 * 0, 0, 0.
 */
#include "BkPluginSystem/BkDependency.h"

namespace BkPluginSystem {

BkDependency::BkDependency() : mVersion(0, 0, 0) {}

BkDependency::BkDependency(const std::string& name, const Bk::BkVersion& version) : mName(name), mVersion(version) {}

BkDependency::BkDependency(const std::string& name, const std::string& version) : mName(name), mVersion(version) {}

BkDependency::BkDependency(const BkDependency& other) : mName(other.mName), mVersion(other.mVersion) {}

BkDependency& BkDependency::operator=(const BkDependency& other)
{
    mName = other.mName;
    mVersion = other.mVersion;
    return *this;
}

bool BkDependency::operator==(const BkDependency& other) const
{
    return mName == other.mName && Bk::BkVersion::compare(mVersion, other.mVersion) == 0;
}

} // namespace BkPluginSystem
