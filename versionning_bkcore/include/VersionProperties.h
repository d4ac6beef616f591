#ifndef VERSION_PROPERTIES_H
#define VERSION_PROPERTIES_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The version record: a process-wide table of named texts that tell which library this
/// is (its version numbers, product, build and revision, and a few texts set when it was
/// built), filled by declarations when the library is loaded. Names are case-sensitive
/// and ordered byte-wise. No lock: declare at load or on the host's thread.

#include <iosfwd>
#include <map>
#include <string>

/// The value stored under the name, or the empty string.
std::string VersionProperty(const std::string& name);
/// The whole record, made on first use.
const std::map<std::string, std::string>& VersionProperties();
/// Writes "Version properties:", then one line " - name: value" per entry in name order.
void VersionPropertiesPrint(std::ostream& stream);

/// Stores one entry of the record when constructed, replacing an existing value. A
/// declaration with static storage fills the record at load, from any translation unit.
class VersionPropertyDeclaration {
public:
    VersionPropertyDeclaration(const std::string& name, const std::string& value);
};

BK_API_END

#endif
