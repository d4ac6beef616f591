#ifndef BKFILESYSTEM_FILE_H
#define BKFILESYSTEM_FILE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <string>

namespace BkFilesystem {

struct FileImpl;

/// A file path value. The string constructor turns whatever path it gets into one canonical
/// absolute form: backslashes become slashes, a relative path is put under the current
/// directory, and "/./" and "/../" are folded away. Symbolic links are not resolved and
/// doubled slashes are kept. A default-constructed File, and File(""), have an empty path.
class File {
public:
    File();
    File(const std::string& path);
    File(const File& other);
    File& operator=(const File& other);
    ~File();

    /// Byte order of the native paths.
    bool operator<(const File& other) const;

    /// The part after the last slash (the whole path when it has none).
    std::string getName() const;
    /// getName() up to its last dot; the whole name when it has no dot (".profile" gives "").
    std::string getBaseName() const;
    /// getName() from its last dot on, the dot included; empty when it has no dot.
    std::string getExtension() const;

    /// The canonical path.
    std::string toUniversalPath() const;
    /// The canonical path with the platform's separators (the same on this platform).
    std::string toNativePath() const;

    /// True when anything exists at the path.
    bool exists() const;

    /// The file of the shared object or executable that contains the code address; the empty
    /// File when the dynamic loader knows no object there.
    static File thatContains(void* functionPointer);

private:
    FileImpl* mImpl;
};

} // namespace BkFilesystem

BK_API_END

#endif
