#ifndef QO_FILE_OPEN_H
#define QO_FILE_OPEN_H

/// Opening files by name without blocking, internal to the library. Every reader of a file by
/// name takes a regular file only: the open does not wait (a FIFO with no writer would block
/// it forever) and the check is made on the opened descriptor, so that it cannot race with a
/// rename. A writer's open does not wait either: a FIFO with no reader is refused.

#include "QoFile.h"

#include <stdio.h>

/// A descriptor open for reading on the regular file at path, or -1: silently when the file
/// cannot be opened, with a warning naming caller and path when it is no regular file.
int QoOpenRegularFile(const char* caller, const char* path);

/// A descriptor open for writing on path, created or truncated with the bits (less the umask),
/// or -1; the open does not wait, so that a FIFO with no reader is refused with a warning
/// naming caller and path.
int QoOpenForWriting(const char* caller, const char* path, int bits);

/// Closes a stream written to and frees it; 1 when every write reached the file and the close
/// succeeded, 0 otherwise (a null stream included).
int QoStreamCloseChecked(QoStream stream);

/// A stream on path for the mode "r" or "rb" (a regular file only, as QoOpenRegularFile) or
/// "w" or "wb" (created or truncated with bits 0666 less the umask; a FIFO with no reader is
/// refused); null for any other mode. Its descriptor blocks again once open.
FILE* QoOpenFileStream(const char* caller, const char* path, const char* mode);

#endif
