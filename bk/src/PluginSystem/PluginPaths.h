#ifndef BK_PLUGIN_SYSTEM_PLUGIN_PATHS_H
#define BK_PLUGIN_SYSTEM_PLUGIN_PATHS_H

// The path rules of the plug-in system that the manager and the loader share: static keys,
// the splitting of the search-path variable and the test that a plug-in file found by a
// search may be opened.

#include <string>
#include <vector>

namespace BkPluginSystem {
namespace Internal {

/// A path of four or more characters that begins with ":/" names a static plug-in: it is
/// never looked for on disk and never filtered (":/x" is an ordinary relative path).
bool isStaticKey(const std::string& path);

/// The directories of a search-path value: every '"' removed, the rest split at ':', empty
/// pieces skipped, in order.
std::vector<std::string> splitPluginPath(const std::string& value);

/// Whether a file that a search found may be opened: neither the file (links followed), nor
/// the directory that holds the name found, nor the directory that holds the file a link
/// leads to is writable by other users, since whoever can write there could put code of
/// theirs in the host. The reason for a refusal goes into reason.
bool isTrustedPluginFile(const std::string& path, std::string* reason);

} // namespace Internal
} // namespace BkPluginSystem

#endif
