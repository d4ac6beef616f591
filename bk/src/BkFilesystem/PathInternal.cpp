#include "PathInternal.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BkFilesystem {
namespace detail {

std::string currentDirectoryPath()
{
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer)) {
        return std::string();
    }
    std::string path(buffer);
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

void normalizePath(std::string& path)
{
    if (path.empty()) {
        return;
    }
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (path[0] == '.' || path[0] != '/') {
        path.insert(0, currentDirectoryPath());
    }
    for (size_t at = path.find("/./"); at != std::string::npos; at = path.find("/./")) {
        path.replace(at, 3, "/");
    }
    // Each "/../" takes the component before it with it. One at the root has nothing to
    // take: the parent of the root is the root.
    for (size_t at = path.find("/../"); at != std::string::npos; at = path.find("/../")) {
        size_t start = at == 0 ? 0 : path.rfind('/', at - 1);
        if (start == std::string::npos) {
            start = 0; // a relative path left so by an unreadable working directory
        }
        path.replace(start, at + 4 - start, "/");
    }
}

const std::string& pathOf(const PathRecord* impl)
{
    static const std::string sEmpty;
    return impl ? impl->mCanonicalPath : sEmpty;
}

std::string withoutTrailingSlash(const std::string& path)
{
    if (path.size() > 1 && path.back() == '/') {
        return path.substr(0, path.size() - 1);
    }
    return path;
}

bool enterDirectory(const std::string& path, const VisitedDirectory* outer, VisitedDirectory& node)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        return false;
    }
    for (const VisitedDirectory* v = outer; v; v = v->outer) {
        if (v->device == status.st_dev && v->inode == status.st_ino) {
            return false;
        }
    }
    node.device = status.st_dev;
    node.inode = status.st_ino;
    node.outer = outer;
    return true;
}

} // namespace detail
} // namespace BkFilesystem
