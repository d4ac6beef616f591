#ifndef BKFILESYSTEM_DIRECTORY_H
#define BKFILESYSTEM_DIRECTORY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "BkFilesystem/File.h"

#include <stdint.h>
#include <string>
#include <vector>

namespace BkFilesystem {

struct DirectoryImpl;

/// A directory path value in canonical absolute form: as for File, and always ending in a
/// slash. It answers questions about the names in the path, finds the well-known directories
/// and lists a directory's subdirectories and files. A default-constructed Directory has an
/// empty path. Nothing here reports messages: queries on missing paths return false and
/// listings of unreadable directories return nothing.
class Directory {
public:
    static const char SEPARATOR_NATIVE = '/';
    static const char SEPARATOR_UNIVERSAL = '/';

    /// Directories the system knows by role.
    enum WellKnownDirectory : int32_t {
        kCurrentDirectory = 0,       ///< the process's working directory
        kRootDirectory = 1,          ///< "/"
        kHomeDirectory = 2,          ///< $HOME (empty when unset)
        kApplicationDirectory = 3,   ///< the directory of the running executable
        kBrakanLibraryDirectory = 4, ///< the same as kApplicationDirectory
        kTempDirectory = 5           ///< $TMPDIR, else "/tmp/"
    };

    Directory();
    /// From a path, normalised; an empty path means the current directory.
    Directory(const std::string& path);
    /// A well-known directory; a value outside the enumeration gives the empty path.
    Directory(WellKnownDirectory value);
    /// The directory that holds the file: its path up to and including the last slash.
    explicit Directory(const File& file);
    Directory(const Directory& other);
    Directory& operator=(const Directory& other);
    ~Directory();

    /// Byte order of the native paths.
    bool operator<(const Directory& other) const;

    /// The last component, without slashes; empty for the root.
    std::string getName() const;
    /// The canonical path (native and universal are the same on this platform).
    std::string toNativePath() const;
    std::string toUniversalPath() const;
    /// The rest of this path after directory's path when this path begins with it (empty when
    /// they are equal); otherwise this path whole. native makes no difference on this platform.
    std::string relativeTo(const Directory& directory, bool native) const;

    /// True when anything exists at the path.
    bool exists() const;
    /// False for the empty path and the root; otherwise whether parent() exists.
    bool hasParent() const;
    /// True when anything exists at this path followed by name (the kind is not tested).
    bool hasDirectory(const std::string& name) const;
    bool hasFile(const std::string& name) const;

    /// The directory one level up; the parent of the root is the root.
    Directory parent() const;
    /// This path followed by name, normalised (name may hold further components).
    Directory directory(const std::string& name) const;
    File file(const std::string& name) const;

    /// Appends the entries that are directories (links followed), in the platform's order.
    void directories(std::vector<Directory>& output) const;
    std::vector<Directory> directories() const;
    /// Appends the entries that are regular files (links followed), in the platform's order.
    void files(std::vector<File>& output) const;
    std::vector<File> files() const;

private:
    DirectoryImpl* mImpl;
};

} // namespace BkFilesystem

BK_API_END

#endif
