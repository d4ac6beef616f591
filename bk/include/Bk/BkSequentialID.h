#ifndef BK_SEQUENTIAL_ID_H
#define BK_SEQUENTIAL_ID_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkCRC32.h"
#include "Bk/BkSequentialIDGenerator.h"

#include <string.h>

namespace Bk {

template <class T> class BkGenericSequentialID {
public:
    typedef BkSequentialIDGenerator<T> Generator;

    BkGenericSequentialID() : m_id(0) {}
    BkGenericSequentialID(const char* name) : m_id(0) { reset(name); }

    /// The index of name, entered into the table when it is new.
    void reset(const char* name)
    {
        if (!name || !*name) {
            m_id = 0;
            return;
        }
        const int found = Generator::find(calculateCRC32(name, static_cast<int>(strlen(name)), 0));
        m_id = found >= 0 ? found : Generator::create(name);
    }

    operator int() const { return m_id; }
    /// The name of this id.
    const char* asString() const { return Generator::getName(m_id); }

private:
    int m_id;
};

/// Small dense ids given out in the order in which names are first used: the
/// first new name gets 1, the next 2, and a name seen before gets its old index
/// again; the empty (or null) name is 0.
class BkSequentialID : public BkGenericSequentialID<BkSequentialID> {
public:
    BkSequentialID() {}
    BkSequentialID(const char* name) : BkGenericSequentialID<BkSequentialID>(name) {}
};

} // namespace Bk

BK_API_END

#endif
