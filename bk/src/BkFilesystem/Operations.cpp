/*
 * Carries out changes on disk for the path classes: creating, removing, copying and renaming, plus
 * temporary files, pattern search and string conversion. Failures are reported through return
 * values, and a multi-step operation stops at its first failure, leaving the steps already done in
 * place. Recursive copy and search carry a chain of the directories they are inside, one link per
 * stack frame, and skip a directory already on it, so links cannot send them in circles. Temporary
 * file names draw on one process-wide atomic counter.
 */
#include "BkFilesystem/Operations.h"

#include "Bk/BkMessage.h"
#include "Bk/BkStringUtils.h"
#include "PathInternal.h"

#include <atomic>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wchar.h>

namespace BkFilesystem {

namespace {

// Reaching this value ends the drawing of numbers, so n + 1 never wraps to 0 and the last number
// handed out is 4294967294.
constexpr uint32_t kLastTempFileNumber = 4294967295u;

// Concurrent callers may draw numbers at once; the atomic keeps each number drawn once,
// and the exclusive creation settles any clash with files made by others.
std::atomic<uint32_t> sTempFileCounter(0);

// Creates path exclusively, refusing to follow a link planted at the name.
int createExclusive(const std::string& path, mode_t mode)
{
    int fd;
    do {
        // On failure errno is left as open set it; createTempFile reads it to tell a taken name
        // from other refusals.
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool isSymbolicLink(const std::string& path)
{
    struct stat status;
    // With the trailing slash left on, lstat would resolve the link and describe the directory
    // behind it.
    return lstat(detail::withoutTrailingSlash(path).c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        // write may take fewer bytes than asked: if 20000 of 32768 go out, the next round offers
        // the remaining 12768. A result of zero counts as failure, so the loop cannot spin without
        // progress.
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool copyContent(int from, int to)
{
    char block[32768];
    for (;;) {
        const ssize_t got = read(from, block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        // Zero from read is the end of the file, the one successful way out. Both descriptors stay
        // open for the caller to close.
        if (got == 0) {
            return true;
        }
        if (!writeAll(to, block, static_cast<size_t>(got))) {
            return false;
        }
    }
}

// Copies the content of dir, whose identity here is already on the walk's chain.
bool copyInside(const Directory& dir, const Directory& destination, bool overwriteIfExists,
                const detail::VisitedDirectory& here)
{
    // An existing destination is accepted, so copying merges into it; just its files are subject
    // to overwriteIfExists.
    if (!destination.exists() && !create(destination)) {
        return false;
    }
    for (const Directory& sub : dir.directories()) {
        detail::VisitedDirectory inner;
        if (!detail::enterDirectory(sub.toNativePath(), &here, inner)) {
            continue; // a link back to a directory being copied
        }
        if (!copyInside(sub, destination.directory(sub.getName()), overwriteIfExists, inner)) {
            return false;
        }
    }
    for (const File& file : dir.files()) {
        if (!copy(file, destination, overwriteIfExists)) {
            return false;
        }
    }
    return true;
}

void globInside(const Directory& directory, const std::string& pattern, bool recursive, std::vector<File>& output,
                const detail::VisitedDirectory& here)
{
    if (recursive) {
        for (const Directory& sub : directory.directories()) {
            // The node lives in this frame while the deeper call points to it. The chain holds
            // ancestors alone, so a directory reached through two sibling links is searched twice.
            detail::VisitedDirectory inner;
            if (detail::enterDirectory(sub.toNativePath(), &here, inner)) {
                globInside(sub, pattern, recursive, output, inner);
            }
        }
    }
    for (const File& file : directory.files()) {
        // The pattern is compared with the file's name, not its path. Matches from subdirectories
        // come before those of the directory holding them.
        if (Bk::BkStringUtils::match(pattern, file.getName(), false)) {
            output.push_back(file);
        }
    }
}

} // namespace

namespace detail {

unsigned int exchangeTempFileCounter(unsigned int value) { return sTempFileCounter.exchange(value); }

} // namespace detail

bool changeCurrentDirectory(const Directory& dir) { return chdir(dir.toNativePath().c_str()) == 0; }

// Missing ancestors are made first: with just "/a/" present, "/a/b/c/" recurses once to make
// "/a/b/" and then makes itself.
bool create(const Directory& dir)
{
    if (dir.toNativePath().empty()) {
        return false;
    }
    // A path without a slash (left relative by an unreadable working directory) is its own
    // parent; climbing further would never end.
    const Directory parent = dir.parent();
    if (parent.toNativePath() != dir.toNativePath() && !parent.exists() && !create(parent)) {
        return false;
    }
    // The result is ignored because the existence test decides: a directory that was there
    // already, or that another process made meanwhile, counts as success.
    mkdir(dir.toNativePath().c_str(), 0777);
    return dir.exists();
}

bool create(const File& file)
{
    if (file.toNativePath().empty()) {
        return false;
    }
    const Directory holder(file);
    if (!holder.exists() && !create(holder)) {
        return false;
    }
    if (file.exists()) {
        return false;
    }
    // Exclusive creation settles the race left by the test above: if the name appears in between,
    // this fails and the other file is untouched.
    const int fd = createExclusive(file.toNativePath(), 0640);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

// The leading :: selects the C library function, which removes a symbolic link itself and not its
// target.
bool remove(const File& file) { return ::remove(file.toNativePath().c_str()) == 0; }

bool remove(const Directory& dir)
{
    if (!dir.exists()) {
        return false;
    }
    // The listings follow links, so the kind is decided here with lstat: a link is removed as
    // a link and whatever it points to is never entered.
    if (isSymbolicLink(dir.toNativePath())) {
        return unlink(detail::withoutTrailingSlash(dir.toNativePath()).c_str()) == 0;
    }
    // The content goes first because rmdir accepts an empty directory only. A linked subdirectory
    // is handled by the link test at the start of its own call.
    for (const Directory& sub : dir.directories()) {
        if (!remove(sub)) {
            return false;
        }
    }
    for (const File& file : dir.files()) {
        if (!remove(file)) {
            return false;
        }
    }
    return rmdir(dir.toNativePath().c_str()) == 0 && !dir.exists();
}

bool copy(const File& file, const Directory& destination, bool overwriteIfExists)
{
    if (!file.exists() || !destination.exists()) {
        return false;
    }
    const File target = destination.file(file.getName());
    const int from = open(file.toNativePath().c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        return false;
    }
    struct stat source;
    struct stat existing;
    // Asking the open descriptor ties mode and identity to the file being read, even if its name
    // is given to another file meanwhile.
    if (fstat(from, &source) != 0) {
        close(from);
        return false;
    }
    // Truncating the target would destroy the source when both are one file.
    if (stat(target.toNativePath().c_str(), &existing) == 0 && existing.st_dev == source.st_dev &&
        existing.st_ino == source.st_ino) {
        close(from);
        return false;
    }
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    if (!overwriteIfExists) {
        // With O_EXCL an existing target makes open fail, so O_TRUNC never empties it.
        flags |= O_EXCL;
    }
    int to;
    do {
        // The source's permission bits, reduced by the umask, apply to a new target; an
        // overwritten one keeps its own.
        to = open(target.toNativePath().c_str(), flags, source.st_mode & 07777);
    } while (to < 0 && errno == EINTR);
    if (to < 0) {
        close(from);
        return false;
    }
    const bool copied = copyContent(from, to);
    close(from);
    // close comes first in the expression so that it runs even after a failed copy. Its result
    // counts because a delayed write error may surface there.
    return close(to) == 0 && copied;
}

// The content lands directly in destination: copying "/a/" to "/b/" puts "/a/x" at "/b/x". A
// source that cannot be examined fails before destination is created.
bool copy(const Directory& dir, const Directory& destination, bool overwriteIfExists)
{
    detail::VisitedDirectory top;
    return detail::enterDirectory(dir.toNativePath(), nullptr, top) &&
           copyInside(dir, destination, overwriteIfExists, top);
}

bool rename(const Directory& dir, const std::string& name)
{
    const Directory target = dir.parent().directory(name);
    return ::rename(dir.toNativePath().c_str(), target.toNativePath().c_str()) == 0;
}

bool rename(const File& file, const std::string& name)
{
    // The new name is placed in the file's own directory. As POSIX rename does, this replaces an
    // existing file of that name, and the File passed in keeps the old path.
    const File target = Directory(file).file(name);
    return ::rename(file.toNativePath().c_str(), target.toNativePath().c_str()) == 0;
}

File createTempFile()
{
    const unsigned long pid = static_cast<unsigned long>(getpid());
    uint32_t n = sTempFileCounter.load();
    while (n != kLastTempFileNumber) {
        // On success n still holds the number drawn, while the counter has moved on. The weak form
        // may also fail for no reason, which costs one more round.
        if (!sTempFileCounter.compare_exchange_weak(n, n + 1)) {
            continue; // another thread drew n; n now holds the counter's new value
        }
        char name[64];
        snprintf(name, sizeof name, "/tmp/Brakan_%lu_%lu", pid, static_cast<unsigned long>(n));
        const int fd = createExclusive(name, 0600);
        if (fd >= 0) {
            // The empty file stays behind to hold the name, and deleting it is left to the caller.
            // Process 4711 drawing 7 gets "/tmp/Brakan_4711_7".
            close(fd);
            return File(std::string(name));
        }
        // Only a taken name is worth the next number; any other refusal would repeat for
        // every number there is.
        if (errno != EEXIST) {
            Bk::BkWarning(0, "BkFilesystem::createTempFile: cannot create %s: %s\n", name, strerror(errno));
            return File();
        }
        n = sTempFileCounter.load();
    }
    Bk::BkWarning(0, "BkFilesystem::createTempFile: no temporary file name is left\n");
    return File();
}

File createTempFileName() { return createTempFile(); }

// Matches are appended, so earlier content of output survives, and a directory that cannot be
// examined adds nothing.
void glob(const Directory& directory, const std::string& pattern, bool recursive, std::vector<File>& output)
{
    detail::VisitedDirectory top;
    if (detail::enterDirectory(directory.toNativePath(), nullptr, top)) {
        globInside(directory, pattern, recursive, output, top);
    }
}

std::vector<File> glob(const Directory& directory, const std::string& pattern, bool recursive)
{
    std::vector<File> output;
    glob(directory, pattern, recursive, output);
    return output;
}

namespace UnicodeConversions {

std::wstring UTF8toUTF16(const std::string& s)
{
    std::wstring out;
    mbstate_t state;
    memset(&state, 0, sizeof state);
    const char* p = s.data();
    size_t left = s.size();
    while (left > 0) {
        wchar_t wc;
        const size_t used = mbrtowc(&wc, p, left, &state);
        // The two values mean an invalid sequence and one cut off at the end of the input. Either
        // discards what was converted, so an empty result stands for failure as well as for empty
        // input.
        if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2)) {
            return std::wstring();
        }
        // A zero byte converts to a zero character and still takes one byte.
        const size_t step = used == 0 ? 1 : used;
        out += wc;
        p += step;
        left -= step;
    }
    return out;
}

std::string UTF16toUTF8(const std::wstring& ws)
{
    std::string out;
    mbstate_t state;
    memset(&state, 0, sizeof state);
    char buffer[MB_LEN_MAX];
    for (wchar_t wc : ws) {
        // A zero character is written as one zero byte, so embedded zeros survive. The encoding is
        // that of the LC_CTYPE locale in force.
        const size_t made = wcrtomb(buffer, wc, &state);
        if (made == static_cast<size_t>(-1)) {
            return std::string();
        }
        out.append(buffer, made);
    }
    return out;
}

} // namespace UnicodeConversions

} // namespace BkFilesystem
