#ifndef BKFILESYSTEM_OPERATIONS_H
#define BKFILESYSTEM_OPERATIONS_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// Operations that change the file system, on the path values of File and Directory.
/// Every function reports its outcome by its result only; partly done recursive work stops
/// at the first failure and leaves what it did.

#include "BkFilesystem/Directory.h"
#include "BkFilesystem/File.h"

#include <string>
#include <vector>

namespace BkFilesystem {

/// True when the working directory became dir.
bool changeCurrentDirectory(const Directory& dir);

/// Makes dir and its missing ancestors (bits 0777 less the umask); true when dir exists
/// afterwards. False for the empty path.
bool create(const Directory& dir);
/// Makes an empty file (bits 0640 less the umask), and its directory when missing; true only
/// when this call created it.
bool create(const File& file);

/// The platform's remove of the path (a file, or an empty directory).
bool remove(const File& file);
/// Removes dir and everything in it; true when it is gone. A symbolic link to a directory is
/// removed as a link and never entered. Pipes, sockets, devices and broken links inside the
/// tree are not removed, so the result is then false.
bool remove(const Directory& dir);

/// Copies file into destination under its own name, with its permission bits when the copy is
/// created. Without overwriteIfExists an existing target makes the copy fail. Copying a file
/// onto itself fails and leaves it as it was.
bool copy(const File& file, const Directory& destination, bool overwriteIfExists);
/// Copies the content of dir (not dir itself) into destination, made when missing. Symbolic
/// links are followed; a directory already on the path being copied is skipped, so a link
/// cycle ends. False when dir does not exist.
bool copy(const Directory& dir, const Directory& destination, bool overwriteIfExists);

/// Renames dir to name beside where it is (name may hold further components).
bool rename(const Directory& dir, const std::string& name);
/// Renames file to name in its directory (name may hold further components).
bool rename(const File& file, const std::string& name);

/// Creates a new empty file "/tmp/Brakan_<pid>_<n>", n a process-wide counter, exclusively and
/// with bits 0600, and returns it; the caller removes it. When no name can be made any more
/// (the counter is used up, or /tmp refuses new files) it warns and returns the empty File.
File createTempFile();
/// The same as createTempFile(): the name of a new empty 0600 file left in place for the
/// caller, since handing back a freed predictable name would let another user plant a link
/// there before the caller opens it.
File createTempFileName();

/// Appends the regular files of directory (links followed) whose names match pattern, letters
/// regardless of case ('*' any run, '?' one byte). With recursive, the matches of the
/// subdirectories come first; a directory already on the path is not entered again.
void glob(const Directory& directory, const std::string& pattern, bool recursive, std::vector<File>& output);
std::vector<File> glob(const Directory& directory, const std::string& pattern, bool recursive);

/// Conversions between multi-byte and wide text by the process's current locale (despite the
/// names, the encodings are the locale's). Text the locale cannot convert gives the empty string.
namespace UnicodeConversions {
std::wstring UTF8toUTF16(const std::string& s);
std::string UTF16toUTF8(const std::wstring& ws);
} // namespace UnicodeConversions

} // namespace BkFilesystem

BK_API_END

#endif
