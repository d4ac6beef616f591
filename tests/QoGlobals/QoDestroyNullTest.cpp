/*
 * Passes null to six destroy functions through a table of names and captureless lambdas, which a
 * shared helper receives; a destroy function joins the check by gaining a row.
 */
#include "QoASEObject.h"
#include "QoChunk.h"
#include "QoHash.h"
#include "QoMemoryAPI.h"
#include "QoThread.h"
#include "DestroyNullTable.h"

namespace {

TEST(QoDestroyNull, EveryDestroyAcceptsNull)
{
    static const DestroyNullCase cases[] = {
        {"QoASEObjectDestroy", [] { QoASEObjectDestroy(nullptr); }},
        {"QoChunkDestroy", [] { QoChunkDestroy(nullptr); }},
        {"QoHashDestroy", [] { QoHashDestroy(nullptr); }},
        {"QoThreadMutexDestroy", [] { QoThreadMutexDestroy(nullptr); }},
        {"MallocDestroy", [] { MallocDestroy(nullptr); }},
        {"MallocDestroyAligned", [] { MallocDestroyAligned(nullptr); }},
    };
    expectEveryDestroyAcceptsNull(cases);
}

} // namespace
