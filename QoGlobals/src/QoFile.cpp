#include "QoFile.h"
#include "QoFileOpen.h"
#include "QoMemoryAPI.h"
#include "QoMessage.h"

#include "BrakanVersionConfig.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

const char* QoDefaultFileLocationsArray[22] = {
    "Resources/",
    "../Resources/",
    "../../Resources/",
    "../../../Resources/",
    "../../../../Resources/",
    "../bin/Resources/",
    "../../bin/Resources/",
    "../../../bin/Resources/",
    "../../../../bin/Resources/",
    "../../../../demos/Resources/",
    "Resources/qo_files/",
    "../Resources/qo_files/",
    "../../Resources/qo_files/",
    "../../../Resources/qo_files/",
    "../../../../Resources/qo_files/",
    "../bin/Resources/qo_files/",
    "../../bin/Resources/qo_files/",
    "../../../bin/Resources/qo_files/",
    "../../../../bin/Resources/qo_files/",
    "../../../../demos/Resources/qo_files/",
    "./",
    nullptr,
};

const char** QoDefaultFileLocations = QoDefaultFileLocationsArray;

namespace {

constexpr int kBuiltInLocationCount = 21;

char sFileLocation[QO_FILE_PATH_BUFFER_SIZE];

int locationCount()
{
    int n = 0;
    while (QoDefaultFileLocations[n]) {
        ++n;
    }
    return n;
}

// Joins prefix and name into buffer. A joined name that does not fit is refused rather
// than cut: a cut name could open some other file.
bool joinPath(char* buffer, const char* prefix, const char* name)
{
    const size_t prefixLength = strlen(prefix);
    const size_t nameLength = strlen(name);
    if (prefixLength + nameLength >= QO_FILE_PATH_BUFFER_SIZE) {
        return false;
    }
    memcpy(buffer, prefix, prefixLength);
    memcpy(buffer + prefixLength, name, nameLength + 1);
    return true;
}

// The search shared by every "with search" call: the name as given, then each prefix
// joined to it, until attempt() reports success. Returns the path that succeeded, or null.
template <typename Attempt> const char* searchFile(const char* filename, char* buffer, Attempt attempt)
{
    if (attempt(filename)) {
        return filename;
    }
    for (int i = 0; QoGetDefaultFileLocation(i); ++i) {
        if (joinPath(buffer, QoGetDefaultFileLocation(i), filename) && attempt(buffer)) {
            return buffer;
        }
    }
    return nullptr;
}

char* copyString(const char* text, size_t extra)
{
    const size_t length = strlen(text);
    char* copy = static_cast<char*>(QoMemoryAPI_create(length + extra + 1));
    if (copy) {
        memcpy(copy, text, length + 1);
    }
    return copy;
}

// Installs a new list made of the old entries followed by the given ones.
void appendLocations(char* const* added, int addedCount)
{
    const int oldCount = locationCount();
    const char** list = static_cast<const char**>(QoMemoryAPI_create(sizeof(char*) * (oldCount + addedCount + 1)));
    if (!list) {
        for (int i = 0; i < addedCount; ++i) {
            QoMemoryAPI_destroy(added[i]);
        }
        return;
    }
    memcpy(list, QoDefaultFileLocations, sizeof(char*) * oldCount);
    memcpy(list + oldCount, added, sizeof(char*) * addedCount);
    list[oldCount + addedCount] = nullptr;
    if (QoDefaultFileLocations != QoDefaultFileLocationsArray) {
        QoMemoryAPI_destroy(QoDefaultFileLocations);
    }
    QoDefaultFileLocations = list;
}

bool endsInSeparator(const char* path)
{
    const char last = path[strlen(path) - 1];
    return last == '/' || last == '\\';
}

// A copy of path with '/' added when it ends in no separator, followed by suffix.
char* directoryEntry(const char* path, const char* suffix)
{
    const bool slash = !endsInSeparator(path);
    const size_t pathLength = strlen(path);
    char* entry = copyString(path, 1 + strlen(suffix));
    if (entry) {
        if (slash) {
            entry[pathLength] = '/';
        }
        strcpy(entry + pathLength + (slash ? 1 : 0), suffix);
    }
    return entry;
}

// Clears the non-blocking flag the open used: reads and writes of an open file then wait as usual.
int blockingAgain(int file)
{
    const int flags = fcntl(file, F_GETFL);
    if (flags < 0 || fcntl(file, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(file);
        return -1;
    }
    return file;
}

QoU8* loadWholeFile(int file, int* size, const char* shortReadFormat)
{
    if (file < 0) {
        *size = -1;
        return nullptr;
    }
    const off_t end = lseek(file, 0, SEEK_END);
    if (end < 0 || end > INT_MAX || lseek(file, 0, SEEK_SET) != 0) {
        close(file);
        *size = -1;
        return nullptr;
    }
    const int fileSize = static_cast<int>(end);
    QoInfo(39, "Reading: file size %d bytes\n", fileSize);
    QoU8* buffer = static_cast<QoU8*>(QoMemoryAPI_create(fileSize > 0 ? fileSize : 1));
    if (!buffer) {
        close(file);
        *size = -1;
        return nullptr;
    }
    int total = 0;
    while (total < fileSize) {
        const ssize_t got = read(file, buffer + total, fileSize - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        total += static_cast<int>(got);
    }
    if (total < fileSize) {
        QoWarning(0, shortReadFormat, fileSize, total);
    }
    close(file);
    *size = total;
    return buffer;
}

const char* const kStreamModes[] = {"r", "w", "wb", "a+", "rb"};

QoStream openStream(const char* path, const char* name, QoOpenMode_enum mode)
{
    if (mode < kQoOpenModeRDONLY || mode > kQoOpenModeRDBINARY) {
        return nullptr;
    }
    FILE* handle = nullptr;
    if (mode == kQoOpenModeRDWR) {
        handle = fopen(path, kStreamModes[mode]);
        // A directory opens but fails on the first read: it is no file, and the search goes on
        // behind the next prefix.
        struct stat info;
        if (handle && fstat(fileno(handle), &info) == 0 && S_ISDIR(info.st_mode)) {
            fclose(handle);
            handle = nullptr;
        }
    } else {
        handle = QoOpenFileStream("QoStreamOpen", path, kStreamModes[mode]);
    }
    if (!handle) {
        return nullptr;
    }
    QoStream stream = static_cast<QoStream>(QoMemoryAPI_create(sizeof(_QoStream)));
    char* copy = copyString(name, 0);
    if (!stream || !copy) {
        QoMemoryAPI_destroy(stream);
        QoMemoryAPI_destroy(copy);
        fclose(handle);
        return nullptr;
    }
    stream->filename = copy;
    stream->handle = handle;
    return stream;
}

} // namespace

int QoOpenRegularFile(const char* caller, const char* path)
{
    const int file = open(path, O_RDONLY | O_NONBLOCK);
    if (file < 0) {
        return -1;
    }
    struct stat info;
    const bool known = fstat(file, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        // A directory is passed over in silence, as a search meets many; a FIFO or a device
        // is named, as it would have blocked or never ended.
        if (!known || !S_ISDIR(info.st_mode)) {
            QoWarning(0, "%s: '%s' is not a regular file; it is not read.\n", caller, path);
        }
        close(file);
        return -1;
    }
    return blockingAgain(file);
}

int QoOpenForWriting(const char* caller, const char* path, int bits)
{
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, bits);
    if (file < 0) {
        if (errno == ENXIO) {
            QoWarning(0, "%s: '%s' is a FIFO that no one reads; it is not written.\n", caller, path);
        }
        return -1;
    }
    return blockingAgain(file);
}

int QoStreamCloseChecked(QoStream stream)
{
    if (!stream) {
        return 0;
    }
    FILE* handle = static_cast<FILE*>(stream->handle);
    // The flush sends what the buffer holds: a full device refuses it there, or at the close.
    const bool written = fflush(handle) == 0 && !ferror(handle);
    const bool closed = fclose(handle) == 0;
    QoMemoryAPI_destroy(stream->filename);
    QoMemoryAPI_destroy(stream);
    return written && closed ? 1 : 0;
}

FILE* QoOpenFileStream(const char* caller, const char* path, const char* mode)
{
    const bool reading = strcmp(mode, "r") == 0 || strcmp(mode, "rb") == 0;
    const bool writing = strcmp(mode, "w") == 0 || strcmp(mode, "wb") == 0;
    int file = -1;
    if (reading) {
        file = QoOpenRegularFile(caller, path);
    } else if (writing) {
        file = QoOpenForWriting(caller, path, 0666);
    }
    if (file < 0) {
        return nullptr;
    }
    FILE* stream = fdopen(file, mode);
    if (!stream) {
        close(file);
    }
    return stream;
}

int QoOpen(const char* filename, QoOpenMode_enum mode)
{
    switch (mode) {
    case kQoOpenModeRDONLY:
    case kQoOpenModeRDBINARY: return open(filename, O_RDONLY);
    case kQoOpenModeWRONLY: return open(filename, O_WRONLY | O_CREAT | O_TRUNC, 0640);
    case kQoOpenModeRDWR: return open(filename, O_RDWR);
    default: QoFatalError(3, "Invalid mode parameter passed to QoOpen().\n"); return open(filename, O_RDONLY);
    }
}

int QoClose(int file) { return close(file); }

int QoRead(int file, void* buf, unsigned int count) { return static_cast<int>(read(file, buf, count)); }

int QoWrite(int file, void* buf, unsigned int count) { return static_cast<int>(write(file, buf, count)); }

int QoLseek(int file, int offset, QoSeekOrigin_enum origin)
{
    int whence = SEEK_SET;
    switch (origin) {
    case kQoSeekSET: whence = SEEK_SET; break;
    case kQoSeekCUR: whence = SEEK_CUR; break;
    case kQoSeekEND: whence = SEEK_END; break;
    default: QoFatalError(3, "Invalid origin parameter passed to QoLseek().\n"); break;
    }
    return static_cast<int>(lseek(file, offset, whence));
}

QoU8* QoLoadWholeFile(const char* name, int* size)
{
    return loadWholeFile(QoOpenRegularFile("QoLoadWholeFile", name), size,
                         "Something weird happened - size: %d, read: %d\n");
}

QoU8* QoLoadWholeFileWithSearch(const char* name, int* size)
{
    int file = -1;
    char buffer[QO_FILE_PATH_BUFFER_SIZE];
    searchFile(name, buffer, [&](const char* path) {
        file = QoOpenRegularFile("QoLoadWholeFileWithSearch", path);
        return file >= 0;
    });
    return loadWholeFile(file, size, "QoLoadWholeFileWithSearch: Something weird happened - size: %d, read: %d\n");
}

void QoSaveWholeFile(const char* name, const QoU8* data, const int size)
{
    QoInfo(39, "Writing: file size %d bytes\n", size);
    // Bits 0640, as QoOpen's write mode, without waiting on a FIFO that no one reads.
    const int file = QoOpenForWriting("QoSaveWholeFile", name, 0640);
    if (file < 0) {
        QoWarning(0, "QoSaveWholeFile: cannot open '%s' for writing\n", name);
        return;
    }
    int written = 0;
    while (written < size) {
        const ssize_t put = write(file, data + written, size - written);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            break;
        }
        written += static_cast<int>(put);
    }
    // A failed close can be the first sign of a lost write (a full disk on a network file system).
    if (close(file) != 0 && written == size) {
        written = -1;
    }
    if (written != size) {
        QoWarning(0, "QoSaveWholeFile: could not write all %d bytes to '%s'\n", size, name);
    }
}

QoStream QoStreamOpen(const char* filename, QoOpenMode_enum mode) { return openStream(filename, filename, mode); }

QoStream QoStreamOpenWithSearch(const char* filename, QoOpenMode_enum mode)
{
    QoStream stream = nullptr;
    char buffer[QO_FILE_PATH_BUFFER_SIZE];
    searchFile(filename, buffer, [&](const char* path) {
        stream = openStream(path, filename, mode);
        return stream != nullptr;
    });
    return stream;
}

void QoStreamClose(QoStream stream)
{
    if (!stream) {
        return;
    }
    fclose(static_cast<FILE*>(stream->handle));
    QoMemoryAPI_destroy(stream->filename);
    QoMemoryAPI_destroy(stream);
}

size_t QoStreamRead(void* buffer, size_t size, size_t count, QoStream stream)
{
    return stream ? fread(buffer, size, count, static_cast<FILE*>(stream->handle)) : 0;
}

size_t QoStreamWrite(void* buffer, size_t size, size_t count, QoStream stream)
{
    return stream ? fwrite(buffer, size, count, static_cast<FILE*>(stream->handle)) : 0;
}

char* QoStreamReadLine(char* string, int n, QoStream stream)
{
    if (!stream || n <= 0) {
        return nullptr;
    }
    return fgets(string, n, static_cast<FILE*>(stream->handle));
}

const char* QoGetDefaultFileLocation(int i)
{
    if (i < 0) {
        return nullptr;
    }
    // Walk rather than index so that an i past the end never reads beyond the list.
    for (int k = 0; QoDefaultFileLocations[k]; ++k) {
        if (k == i) {
            return QoDefaultFileLocations[k];
        }
    }
    return nullptr;
}

void QoFileSearchPathAdd(const char* path)
{
    if (!path || !*path) {
        return;
    }
    char* entry = directoryEntry(path, "");
    if (entry) {
        appendLocations(&entry, 1);
    }
}

void QoFileSearchPathAddAllRelativeDefaults(const char* path)
{
    if (!path || !*path) {
        return;
    }
    char* entries[kBuiltInLocationCount];
    for (int i = 0; i < kBuiltInLocationCount; ++i) {
        entries[i] = directoryEntry(path, QoDefaultFileLocationsArray[i]);
        if (!entries[i]) {
            for (int k = 0; k < i; ++k) {
                QoMemoryAPI_destroy(entries[k]);
            }
            return;
        }
    }
    appendLocations(entries, kBuiltInLocationCount);
}

void QoFileSearchPathDestroy()
{
    if (QoDefaultFileLocations == QoDefaultFileLocationsArray) {
        return;
    }
    for (int i = kBuiltInLocationCount; QoDefaultFileLocations[i]; ++i) {
        QoMemoryAPI_destroy(const_cast<char*>(QoDefaultFileLocations[i]));
    }
    QoMemoryAPI_destroy(QoDefaultFileLocations);
    QoDefaultFileLocations = QoDefaultFileLocationsArray;
}

int QoOpenWithSearch(const char* filename, QoOpenMode_enum mode)
{
    int file = -1;
    char buffer[QO_FILE_PATH_BUFFER_SIZE];
    searchFile(filename, buffer, [&](const char* path) {
        file = QoOpen(path, mode);
        return file >= 0;
    });
    return file;
}

const char* QoGetFileLocation(const char* filename)
{
    char buffer[QO_FILE_PATH_BUFFER_SIZE];
    const char* found = searchFile(filename, buffer, [](const char* path) {
        const int file = QoOpen(path, kQoOpenModeRDONLY);
        if (file < 0) {
            return false;
        }
        close(file);
        return true;
    });
    if (!found || !joinPath(sFileLocation, "", found)) {
        return nullptr;
    }
    return sFileLocation;
}

char* QoGetExecutableFileName(char* name, size_t buffsz)
{
    if (name && buffsz > 0) {
        snprintf(name, buffsz, ".");
    }
    return name;
}

char* QoGetExecutablePath(char* path, size_t buffsz)
{
    QoGetExecutableFileName(path, buffsz);
    if (!path || buffsz == 0) {
        return path;
    }
    char* cut = strrchr(path, '/');
    if (!cut) {
        cut = strrchr(path, '\\');
    }
    if (cut) {
        cut[1] = '\0';
    }
    return path;
}

// The project's version, followed by the toolkit's own build text.
const char* QoToolkitVersionString() { return BRAKAN_VERSION_STRING " (build 993)"; }
