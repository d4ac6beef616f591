#include "PluginPaths.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace BkPluginSystem {
namespace Internal {

namespace {

// The directory part of a path, its last '/' included; "./" when it has none.
std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// Whether others may write at the path (links followed); a path that cannot be examined
// counts as writable.
bool writableByOthers(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) != 0 || (status.st_mode & S_IWOTH) != 0;
}

} // namespace

bool isStaticKey(const std::string& path) { return path.size() >= 4 && path[0] == ':' && path[1] == '/'; }

std::vector<std::string> splitPluginPath(const std::string& value)
{
    std::vector<std::string> entries;
    std::string entry;
    for (const char c : value) {
        if (c == '"') {
            continue;
        }
        if (c != ':') {
            entry += c;
        } else if (!entry.empty()) {
            entries.push_back(entry);
            entry.clear();
        }
    }
    if (!entry.empty()) {
        entries.push_back(entry);
    }
    return entries;
}

bool isTrustedPluginFile(const std::string& path, std::string* reason)
{
    char resolved[PATH_MAX];
    const std::string target = realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    const char* problem = nullptr;
    if (writableByOthers(target)) {
        problem = "The plugin file is writable by other users.";
    } else if (writableByOthers(directoryOf(path)) || writableByOthers(directoryOf(target))) {
        problem = "The directory of the plugin file is writable by other users.";
    }
    if (problem && reason) {
        *reason = problem;
    }
    return !problem;
}

} // namespace Internal
} // namespace BkPluginSystem
