/*
 * Gives names consecutive integer ids, where an id is the index of the name in one static list per
 * template type. create() appends a name, getName() goes from index back to text, and find() goes
 * from the number of a BkID to the index. Nothing here removes or reorders entries, so an id keeps
 * its meaning once given.
 */
#include "Bk/BkSequentialIDGenerator.h"

#include "Bk/BkMessage.h"
#include "Bk/BkSequentialID.h"

namespace Bk {

template <class T> SequentialIDInternalData& BkSequentialIDGenerator<T>::getData()
{
    // Made on first use so that ids may be made by other load-time code.
    static SequentialIDInternalData data = [] {
        // A default BkID takes index 0, so the first name created gets id 1.
        SequentialIDInternalData d;
        d.mIDNames.push_back(BkID());
        return d;
    }();
    return data;
}

template <class T> int BkSequentialIDGenerator<T>::getIDCount() { return static_cast<int>(getData().mIDNames.size()); }

template <class T> const char* BkSequentialIDGenerator<T>::getName(int id)
{
    if (id < 0 || id >= getIDCount()) {
        BkWarning(0, "Cannot get the name from an unknown ID (%d).\n", id);
        return "Unknown ID";
    }
    return getData().mIDNames[static_cast<size_t>(id)].getString();
}

template <class T> int BkSequentialIDGenerator<T>::find(int number)
{
    const BkArray<BkID>& names = getData().mIDNames;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].getNumber() == number) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

template <class T> bool BkSequentialIDGenerator<T>::exist(const char* name)
{
    return find(BkID(name).getNumber()) >= 0;
}

template <class T> int BkSequentialIDGenerator<T>::create(const char* name)
{
    if (!name) {
        BkAssert(false, "Trying to create a sequential ID with a NULL name.\n");
        return 0;
    }
    const BkID id(name);
    // A name already listed is not added again: its existing id is returned after the assertion.
    const int existing = find(id.getNumber());
    if (existing >= 0) {
        BkAssert(false, "Cannot create a sequential ID '%s'. The name is already in use.\n", name);
        return existing;
    }
    getData().mIDNames.push_back(id);
    return getIDCount() - 1;
}

template class BkSequentialIDGenerator<BkSequentialID>;

} // namespace Bk
