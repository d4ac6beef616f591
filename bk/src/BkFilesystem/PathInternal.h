#ifndef BKFILESYSTEM_PATH_INTERNAL_H
#define BKFILESYSTEM_PATH_INTERNAL_H

// Helpers shared by the path classes and the file-system operations; not installed.

#include "Bk/BkMemory.h"

#include <new>
#include <string>
#include <sys/types.h>

namespace BkFilesystem {
namespace detail {

/// The working directory with a trailing slash; empty when it cannot be read.
std::string currentDirectoryPath();

/// Backslashes to slashes, a relative path (or one starting with a dot) put under the
/// working directory, then "/./" and "/../" folded. An empty path stays empty.
void normalizePath(std::string& path);

/// The path without a trailing slash (the root stays "/"), for calls that must not
/// follow a final symbolic link.
std::string withoutTrailingSlash(const std::string& path);

/// Implementation records come from the memory table like every other library allocation.
template <typename T> T* createImpl(const T& value)
{
    void* block = Bk::BkMemory::create(sizeof(T));
    return block ? new (block) T(value) : nullptr;
}

template <typename T> void destroyImpl(T* impl)
{
    if (impl) {
        impl->~T();
        Bk::BkMemory::destroy(impl);
    }
}

/// What a File or a Directory holds: its canonical path.
struct PathRecord {
    std::string mCanonicalPath;
};

/// The record's path; empty for a record that could not be made.
const std::string& pathOf(const PathRecord* impl);

/// A new record of a path class (FileImpl or DirectoryImpl) holding path; null when memory runs out.
template <typename Impl> Impl* makePathImpl(const std::string& path)
{
    Impl impl;
    impl.mCanonicalPath = path;
    return createImpl(impl);
}

/// Copy assignment of a path class's record: the path is copied into the record, which is
/// made now if it could not be made before.
template <typename Impl> void assignPathImpl(Impl*& impl, const Impl* other)
{
    if (impl) {
        impl->mCanonicalPath = pathOf(other);
    } else {
        impl = makePathImpl<Impl>(pathOf(other));
    }
}

/// One directory on the path of a recursive walk, kept on the walker's stack, so that a
/// walk through symbolic links never enters a directory it is already inside.
struct VisitedDirectory {
    dev_t device;
    ino_t inode;
    const VisitedDirectory* outer;
};

/// Fills node with the identity of path and links it to outer; false when path cannot be
/// examined or is already on the chain from outer.
bool enterDirectory(const std::string& path, const VisitedDirectory* outer, VisitedDirectory& node);

/// Sets the counter that numbers temporary files and returns its previous value (for tests
/// of a used-up counter).
unsigned int exchangeTempFileCounter(unsigned int value);

} // namespace detail
} // namespace BkFilesystem

#endif
