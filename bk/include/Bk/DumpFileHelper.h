#ifndef BK_DUMP_FILE_HELPER_H
#define BK_DUMP_FILE_HELPER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <stdio.h>

namespace Bk {

/// Shares one text output stream among nested dump operations. A dump creates one
/// helper on its stack for the whole dump and writes through getFilePtr(). The
/// first live helper opens the named file for writing (truncating it), or takes
/// standard error for a null name; helpers created while one is alive share that
/// stream whatever name they are given, so a dump called from inside another writes
/// into the outer dump's file. When the last helper goes, the stream is closed
/// unless it is standard error. A file that cannot be opened (or a FIFO no one reads)
/// leaves the stream null for the whole nesting, with a warning naming it; a write or a
/// close that fails is reported with the file's name when the stream is closed.
///
/// The reference count and the stream are plain globals without a lock: dumps are
/// made from one thread at a time.
class DumpFileHelper {
public:
    /// The process-wide reference count of the shared stream.
    struct DumpHandler {
        int count; ///< live references to the shared stream
        /// Opens the stream on the first reference (the name is ignored on later ones), then counts it.
        void referenceFile(const char* inFileName);
        /// Drops a reference; the last one closes the stream unless it is standard error.
        void releaseFile();
    };

    explicit DumpFileHelper(const char* inFileName) { sDumpHandler.referenceFile(inFileName); }
    ~DumpFileHelper() { sDumpHandler.releaseFile(); }

    DumpFileHelper(const DumpFileHelper&) = delete;
    DumpFileHelper& operator=(const DumpFileHelper&) = delete;

    /// The shared stream; null when no reference is live or the file could not be opened.
    FILE* getFilePtr() const;

    static DumpHandler sDumpHandler;
};

} // namespace Bk

BK_API_END

#endif
