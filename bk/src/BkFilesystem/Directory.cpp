/*
 * Models a directory as one path string, held in a record that the object owns and that copying
 * duplicates. A path given as text is made absolute and ends in a slash, and child paths rely on
 * this: they are formed by appending a name and building a new object. Parent, name and relative
 * path are string work on the record, whereas existence tests and listings ask the file system
 * again at each call. A default-made object has an empty path, which the existence test reports as
 * absent.
 */
#include "BkFilesystem/Directory.h"

#include "PathInternal.h"

#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BkFilesystem {

struct DirectoryImpl : detail::PathRecord {};

const char Directory::SEPARATOR_NATIVE;
const char Directory::SEPARATOR_UNIVERSAL;

namespace {

using detail::pathOf;

DirectoryImpl* makeImpl(const std::string& path) { return detail::makePathImpl<DirectoryImpl>(path); }

std::string withSlash(std::string path)
{
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

// The fallback is returned as written, so it must bring its own slash; a value that is set gets
// one here, and a set but empty value becomes "/".
std::string environmentDirectory(const char* name, const char* fallback)
{
    const char* value = getenv(name);
    if (!value) {
        return fallback;
    }
    return withSlash(value);
}

std::string applicationDirectory()
{
    char buffer[2048];
    // readlink writes no terminator. The zeroed buffer, with its last byte kept out of reach,
    // supplies one.
    memset(buffer, 0, sizeof buffer);
    if (readlink("/proc/self/exe", buffer, sizeof buffer - 1) < 0) {
        buffer[0] = '\0';
    }
    // The executable's path made a directory ends in its own name; its parent holds it.
    return Directory(std::string(buffer)).parent().toNativePath();
}

// These strings go into the record without normalizePath, so the branches supply the trailing
// slash themselves.
std::string wellKnownPath(Directory::WellKnownDirectory value)
{
    switch (value) {
    case Directory::kCurrentDirectory: return detail::currentDirectoryPath();
    case Directory::kRootDirectory: return "/";
    case Directory::kHomeDirectory: return environmentDirectory("HOME", "");
    case Directory::kApplicationDirectory:
    case Directory::kBrakanLibraryDirectory: return applicationDirectory();
    case Directory::kTempDirectory: return environmentDirectory("TMPDIR", "/tmp/");
    }
    return std::string();
}

// The listing shared by directories() and files(): every entry but "." and "..", whose
// status, links followed, has the wanted kind.
template <typename Entry>
void list(const Directory& dir, mode_t kind, std::vector<Entry>& output,
          Entry (Directory::*make)(const std::string&) const)
{
    DIR* handle = opendir(dir.toNativePath().c_str());
    if (!handle) {
        return;
    }
    while (const dirent* entry = readdir(handle)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        Entry item = (dir.*make)(entry->d_name);
        struct stat status;
        // A directory item's path ends in a slash, so stat already fails for a plain file. A
        // dangling link fails too and appears in neither listing.
        if (stat(item.toNativePath().c_str(), &status) == 0 && (status.st_mode & S_IFMT) == kind) {
            output.push_back(item);
        }
    }
    closedir(handle);
}

} // namespace

Directory::Directory() : mImpl(makeImpl(std::string())) {}

Directory::Directory(const std::string& path) : mImpl(nullptr)
{
    std::string canonical = path.empty() ? std::string(".") : path;
    // This must precede withSlash, which knows only '/': a path ending in a backslash would
    // otherwise end in two slashes.
    for (char& c : canonical) {
        if (c == '\\') {
            c = '/';
        }
    }
    // The slash comes before folding so that a final ".." is folded too: "/a/.." becomes "/a/../"
    // and then "/".
    canonical = withSlash(canonical);
    detail::normalizePath(canonical);
    mImpl = makeImpl(canonical);
}

Directory::Directory(WellKnownDirectory value) : mImpl(makeImpl(wellKnownPath(value))) {}

Directory::Directory(const File& file) : mImpl(nullptr)
{
    const std::string path = file.toUniversalPath();
    const size_t slash = path.rfind('/');
    mImpl = makeImpl(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
}

Directory::Directory(const Directory& other) : mImpl(makeImpl(pathOf(other.mImpl))) {}

Directory& Directory::operator=(const Directory& other)
{
    if (this != &other) {
        detail::assignPathImpl(mImpl, other.mImpl);
    }
    return *this;
}

Directory::~Directory() { detail::destroyImpl(mImpl); }

bool Directory::operator<(const Directory& other) const { return toNativePath() < other.toNativePath(); }

// "/a/b/" gives "b"; the root gives an empty name.
std::string Directory::getName() const
{
    const std::string path = detail::withoutTrailingSlash(pathOf(mImpl));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Directory::toNativePath() const { return pathOf(mImpl); }

std::string Directory::toUniversalPath() const { return pathOf(mImpl); }

std::string Directory::relativeTo(const Directory& directory, bool) const
{
    const std::string& path = pathOf(mImpl);
    const std::string& base = pathOf(directory.mImpl);
    // The slash ending the base keeps "/ab/" from matching "/a/". "/a/b/" relative to "/a/" is
    // "b/", and a path outside the base comes back whole.
    if (path.compare(0, base.size(), base) == 0) {
        return path.substr(base.size());
    }
    return path;
}

bool Directory::exists() const { return access(pathOf(mImpl).c_str(), F_OK) == 0; }

bool Directory::hasParent() const
{
    const std::string& path = pathOf(mImpl);
    // The root needs its own test because parent() returns the root for it, which exists.
    if (path.empty() || path == "/") {
        return false;
    }
    return parent().exists();
}

bool Directory::hasDirectory(const std::string& name) const
{
    return access((pathOf(mImpl) + name).c_str(), F_OK) == 0;
}

bool Directory::hasFile(const std::string& name) const { return hasDirectory(name); }

Directory Directory::parent() const
{
    const std::string path = detail::withoutTrailingSlash(pathOf(mImpl));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return *this;
    }
    return Directory(path.substr(0, slash + 1));
}

// The joined path is normalized again, so the name ".." on "/a/b/" yields "/a/".
Directory Directory::directory(const std::string& name) const { return Directory(pathOf(mImpl) + name); }

File Directory::file(const std::string& name) const { return File(pathOf(mImpl) + name); }

void Directory::directories(std::vector<Directory>& output) const
{
    list(*this, S_IFDIR, output, &Directory::directory);
}

std::vector<Directory> Directory::directories() const
{
    std::vector<Directory> output;
    directories(output);
    return output;
}

void Directory::files(std::vector<File>& output) const { list(*this, S_IFREG, output, &Directory::file); }

std::vector<File> Directory::files() const
{
    std::vector<File> output;
    files(output);
    return output;
}

} // namespace BkFilesystem
