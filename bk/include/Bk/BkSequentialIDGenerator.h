#ifndef BK_SEQUENTIAL_ID_GENERATOR_H
#define BK_SEQUENTIAL_ID_GENERATOR_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The process-wide table behind a family of sequential ids: the names in the
/// order in which they were first used, so that an id is a small dense index.
/// Entry 0 is the empty name and stands for "no name". Names are compared by
/// their CRC-32 numbers only. The table is made on first use and takes no lock.

#include "Bk/BkArray.h"
#include "Bk/BkID.h"

namespace Bk {

struct SequentialIDInternalData {
    /// The names in index order; entry 0 is the empty name.
    BkArray<BkID> mIDNames;
};

template <class T> class BkSequentialIDGenerator {
public:
    /// The table, made on first use holding the empty name.
    static SequentialIDInternalData& getData();
    /// The number of entries, the empty name included.
    static int getIDCount();
    /// The name of entry id; an id outside the table warns and gives "Unknown ID".
    static const char* getName(int id);
    /// Whether an entry has the number of BkID(name) (a null name counts as empty).
    static bool exist(const char* name);
    /// Appends a new name and returns its index. A null name or one in use is an
    /// assertion failure; when the handler returns, the result is 0 or the index
    /// in use.
    static int create(const char* name);
    /// The index of the first entry with that number, or -1.
    static int find(int number);
};

class BkSequentialID;
extern template class BkSequentialIDGenerator<BkSequentialID>;

} // namespace Bk

BK_API_END

#endif
