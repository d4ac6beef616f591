/*
 * Keeps a file's path in canonical form and derives its name, base name and extension by searching
 * that string. A relative path is bound to the working directory when the object is made, so a
 * later change of directory does not move it. An empty path stays empty and marks "no file", as in
 * the result of a failed thatContains().
 */
#include "BkFilesystem/File.h"
#include "BkFilesystem/Directory.h"

#include "PathInternal.h"

#include <dlfcn.h>
#include <unistd.h>

namespace BkFilesystem {

struct FileImpl : detail::PathRecord {};

namespace {

using detail::pathOf;

FileImpl* makeImpl(const std::string& path) { return detail::makePathImpl<FileImpl>(path); }

} // namespace

File::File() : mImpl(makeImpl(std::string())) {}

File::File(const std::string& path) : mImpl(nullptr)
{
    std::string canonical(path);
    detail::normalizePath(canonical);
    mImpl = makeImpl(canonical);
}

File::File(const File& other) : mImpl(makeImpl(pathOf(other.mImpl))) {}

File& File::operator=(const File& other)
{
    if (this != &other) {
        detail::assignPathImpl(mImpl, other.mImpl);
    }
    return *this;
}

File::~File() { detail::destroyImpl(mImpl); }

bool File::operator<(const File& other) const { return toNativePath() < other.toNativePath(); }

std::string File::getName() const
{
    const std::string& path = pathOf(mImpl);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string File::getBaseName() const
{
    const std::string name = getName();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The dot stays with the extension, so base name plus extension gives the name again: "a.tar.gz"
// splits into "a.tar" and ".gz", and ".profile" into "" and ".profile".
std::string File::getExtension() const
{
    const std::string name = getName();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string File::toUniversalPath() const { return pathOf(mImpl); }

std::string File::toNativePath() const
{
    std::string path = pathOf(mImpl);
    for (char& c : path) {
        if (c == Directory::SEPARATOR_UNIVERSAL) {
            c = Directory::SEPARATOR_NATIVE;
        }
    }
    return path;
}

bool File::exists() const { return access(pathOf(mImpl).c_str(), F_OK) == 0; }

File File::thatContains(void* functionPointer)
{
    Dl_info info;
    // dladdr returns zero when no loaded object contains the address.
    if (dladdr(functionPointer, &info) == 0 || !info.dli_fname) {
        return File();
    }
    return File(std::string(info.dli_fname));
}

} // namespace BkFilesystem
