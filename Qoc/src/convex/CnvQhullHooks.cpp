// qhull's hooks for memory, exit and messages. libqhull_r calls them through its procedure
// linkage table, so these definitions replace qhull's own while libbrakan comes before
// libqhull_r in the lookup order. They keep default visibility for that reason.

#include "QoMemoryAPI.h"

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <mutex>
#include <unordered_set>

#include <libqhull_r/libqhull_r.h>

#define CNV_QHULL_HOOK extern "C" __attribute__((visibility("default")))

namespace {

// qhull also hands qh_free blocks it took with the C library's calloc (the allocator's size
// tables, option "H"'s text): only blocks that qh_malloc made go back through the memory
// table. The set lives on the system heap, outside the table, and is never destroyed, so a
// context ended by a static destructor still finds it.
struct TableBlocks {
    std::mutex lock;
    std::unordered_set<void*> blocks;
};

TableBlocks& tableBlocks()
{
    static TableBlocks* sBlocks = new TableBlocks;
    return *sBlocks;
}

bool isErrorOrWarning(int msgcode) { return msgcode >= MSG_ERROR && msgcode < MSG_STDERR; }

} // namespace

CNV_QHULL_HOOK void* qh_malloc(size_t size)
{
    void* block = QoMemoryAPI.create(size);
    if (block) {
        TableBlocks& t = tableBlocks();
        std::lock_guard<std::mutex> guard(t.lock);
        t.blocks.insert(block);
    }
    return block;
}

CNV_QHULL_HOOK void* qh_calloc(size_t n, size_t size)
{
    if (size != 0 && n > SIZE_MAX / size) {
        return nullptr;
    }
    void* block = QoMemoryAPI.createZeroed(n * size);
    if (block) {
        TableBlocks& t = tableBlocks();
        std::lock_guard<std::mutex> guard(t.lock);
        t.blocks.insert(block);
    }
    return block;
}

CNV_QHULL_HOOK void qh_free(void* mem)
{
    if (!mem) {
        return;
    }
    bool fromTable;
    {
        TableBlocks& t = tableBlocks();
        std::lock_guard<std::mutex> guard(t.lock);
        fromTable = t.blocks.erase(mem) != 0;
    }
    if (fromTable) {
        QoMemoryAPI.destroy(mem);
    } else {
        free(mem);
    }
}

CNV_QHULL_HOOK void qh_exit(int exitcode) { exit(exitcode); }

CNV_QHULL_HOOK void qh_fprintf(qhT* qh, FILE* fp, int msgcode, const char* fmt, ...)
{
    if (!fp) {
        fprintf(stderr, "QH6232 Qhull internal error (userprintf.c): fp is 0.  Wrong qh_fprintf called.\n");
        if (qh) {
            qh_errexit(qh, 6232, nullptr, nullptr);
        }
        qh_exit(qh_ERRqhull); // no context to unwind
    }
    if (qh && msgcode >= MSG_ERROR && msgcode < MSG_WARNING) {
        qh->last_errcode = msgcode;
    }
    // The codes of qhull's errors and warnings are kept; their texts are not printed.
    const bool codeOnly = isErrorOrWarning(msgcode);
    va_list args;
    va_start(args, fmt);
    if (qh && qh->ANNOTATEoutput) {
        fprintf(fp, "[QH%.4d]", msgcode);
        if (!codeOnly) {
            vfprintf(fp, fmt, args);
        }
    } else if (codeOnly) {
        fprintf(fp, "QH%.4d ", msgcode);
    } else {
        vfprintf(fp, fmt, args);
    }
    va_end(args);
}

CNV_QHULL_HOOK void qh_fprintf_rbox(qhT* qh, FILE* fp, int msgcode, const char* fmt, ...)
{
    if (!fp) {
        fprintf(stderr, "QH6231 Qhull internal error (userprintf.c): fp is 0.  Wrong qh_fprintf_rbox called.\n");
        if (qh) {
            qh_errexit_rbox(qh, 6231);
        }
        qh_exit(qh_ERRqhull);
    }
    if (isErrorOrWarning(msgcode)) {
        fprintf(fp, "QH%.4d ", msgcode);
    }
    va_list args;
    va_start(args, fmt);
    vfprintf(fp, fmt, args);
    va_end(args);
}
