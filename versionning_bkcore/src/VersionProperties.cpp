#include "VersionProperties.h"

#include <ostream>

namespace {

// Made on first use, so that a declaration running at load from any translation unit finds it.
std::map<std::string, std::string>& record()
{
    static std::map<std::string, std::string> properties;
    return properties;
}

} // namespace

std::string VersionProperty(const std::string& name)
{
    const std::map<std::string, std::string>& properties = record();
    const auto found = properties.find(name);
    return found == properties.end() ? std::string() : found->second;
}

const std::map<std::string, std::string>& VersionProperties() { return record(); }

void VersionPropertiesPrint(std::ostream& stream)
{
    stream << "Version properties:" << std::endl;
    for (const auto& entry : record()) {
        stream << " - " << entry.first << ": " << entry.second << std::endl;
    }
}

VersionPropertyDeclaration::VersionPropertyDeclaration(const std::string& name, const std::string& value)
{
    record()[name] = value;
}
