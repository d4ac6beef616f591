#ifndef QO_FILE_H
#define QO_FILE_H

#include "QoExport.h"
QO_API_BEGIN

/// The base library's file access: descriptor-level calls, whole-file load and
/// save, buffered streams, and the process-wide search path of directory
/// prefixes that the "with search" variants try when a name does not open as given.
///
/// The search path and the buffer of QoGetFileLocation are process-wide and
/// unlocked: add directories from the host's thread before files are loaded.

#include "QoTypes.h"

#include <stddef.h>

/// Open modes of QoOpen and QoStreamOpen.
enum QoOpenMode_enum {
    kQoOpenModeRDONLY = 0,       ///< read
    kQoOpenModeWRONLY = 1,       ///< write, created or truncated
    kQoOpenModeWRONLYBINARY = 2, ///< binary write (streams only)
    kQoOpenModeRDWR = 3,         ///< read and write (streams: append and read)
    kQoOpenModeRDBINARY = 4      ///< binary read
};

/// Origins of QoLseek.
enum QoSeekOrigin_enum {
    kQoSeekSET = 0, ///< from the start
    kQoSeekCUR = 1, ///< from the current position
    kQoSeekEND = 2  ///< from the end
};

/// A buffered file.
struct _QoStream {
    char* filename; ///< copy of the name as the caller gave it, owned by the stream
    void* handle;   ///< the buffered file
};
typedef _QoStream* QoStream;

/// Size of the buffers that hold a prefix joined to a file name.
#define QO_FILE_PATH_BUFFER_SIZE 4096

// ---- Descriptor level: the operating system's results ----

/// Opens a file. Modes 0 and 4 read; 1 writes (created with bits 0640, or truncated); 3 reads
/// and writes. Any other mode is a fatal error at level 3; should the handler return, the file
/// is opened read-only. Returns the descriptor or -1.
int QoOpen(const char* filename, QoOpenMode_enum mode);
/// Closes a descriptor; returns the system call's result.
int QoClose(int file);
/// Reads up to count bytes; returns the number read, or -1.
int QoRead(int file, void* buf, unsigned int count);
/// Writes up to count bytes; returns the number written, or -1.
int QoWrite(int file, void* buf, unsigned int count);
/// Moves the file position. An unknown origin is a fatal error at level 3; should the handler
/// return, the start is used. Returns the new position, or -1.
int QoLseek(int file, int offset, QoSeekOrigin_enum origin);

// ---- Whole files ----

/// Loads a whole regular file into a buffer from QoMemoryAPI (freed by the caller through
/// destroy); stores the number of bytes read in size. Null and size -1 when the file cannot be
/// opened or is no regular file (a FIFO or a device, with a warning naming it; it is never waited on).
/// A short read is a warning; the buffer is still returned.
QoU8* QoLoadWholeFile(const char* name, int* size);
/// QoLoadWholeFile, opening through the search path.
QoU8* QoLoadWholeFileWithSearch(const char* name, int* size);
/// Writes size bytes into a file created or truncated with mode 1. A failed open (a FIFO that
/// no one reads is not waited on) or a short write is reported as a warning.
void QoSaveWholeFile(const char* name, const QoU8* data, const int size);

// ---- Streams ----

/// Opens a stream with the buffered mode "r", "w", "wb", "a+" or "rb" for modes 0 to 4.
/// Null, silently, when the file cannot be opened, names a directory or the mode is unknown;
/// null with a warning naming the file when a read mode names no regular file (a FIFO or a
/// device) or a write mode names a FIFO that no one reads: such an open never waits.
QoStream QoStreamOpen(const char* filename, QoOpenMode_enum mode);
/// QoStreamOpen of the name as given, then behind each search-path prefix in order; the
/// stream keeps the caller's name, not the joined one.
QoStream QoStreamOpenWithSearch(const char* filename, QoOpenMode_enum mode);
/// Closes the file and frees the stream; a null stream is ignored.
void QoStreamClose(QoStream stream);
/// Buffered read of count items of size bytes; returns the whole items read, 0 for a null stream.
size_t QoStreamRead(void* buffer, size_t size, size_t count, QoStream stream);
/// Buffered write of count items of size bytes; returns the whole items written, 0 for a null stream.
size_t QoStreamWrite(void* buffer, size_t size, size_t count, QoStream stream);
/// Reads one line of at most n - 1 characters, line end kept; null at the end of the file.
char* QoStreamReadLine(char* string, int n, QoStream stream);

// ---- Search path ----

/// The current list of prefixes, each ending in '/', null-terminated.
extern const char** QoDefaultFileLocations;
/// The 21 built-in prefixes and the null end; never changed.
extern const char* QoDefaultFileLocationsArray[22];

/// The i-th prefix of the current list; null at its end (or for a negative i).
const char* QoGetDefaultFileLocation(int i);
/// Appends a directory to the search path, adding '/' when it ends in neither '/' nor '\\'.
/// A null or empty path is ignored.
void QoFileSearchPathAdd(const char* path);
/// Appends path joined with each of the 21 built-in prefixes, in order. A null or empty path
/// is ignored.
void QoFileSearchPathAddAllRelativeDefaults(const char* path);
/// Frees every added directory and makes the built-in list current again.
void QoFileSearchPathDestroy();
/// QoOpen of the name, then of each prefix joined to it in list order; returns the first
/// descriptor that is not negative, or the last failure. A joined name longer than the
/// 4096-character buffer is skipped.
int QoOpenWithSearch(const char* filename, QoOpenMode_enum mode);
/// The name under which the search opens the file for reading, in a library buffer overwritten
/// by the next call; null when none opens.
const char* QoGetFileLocation(const char* filename);
/// Writes "." (at most buffsz characters) into name and returns it.
char* QoGetExecutableFileName(char* name, size_t buffsz);
/// QoGetExecutableFileName, cut after its last '/' (or '\\'); returns path.
char* QoGetExecutablePath(char* path, size_t buffsz);

/// "6.1.2 (build 993)".
const char* QoToolkitVersionString();

QO_API_END

#endif
