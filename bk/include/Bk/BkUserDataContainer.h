#ifndef BK_USER_DATA_CONTAINER_H
#define BK_USER_DATA_CONTAINER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkMemoryObject.h"
#include "Bk/BkStdAllocator.h"
#include "Bk/BkUserData.h"

#include <functional>
#include <set>

namespace Bk {

/// The named values of one object: at most one BkUserData per name, kept in name
/// order, owned as copies. Lookups compare names byte for byte (case sensitive);
/// a missing name gives an entry with an empty name and kind None. Nothing is
/// locked: use one object's user data from one thread at a time.
class BkUserDataContainer : public BkMemoryObject {
public:
    typedef std::set<BkUserData, std::less<BkUserData>, BkStdAllocator<BkUserData>> DataSet;

    /// The entries in name order.
    const DataSet& getData() const { return mData; }
    /// The entry of that name, or the empty entry.
    const BkUserData& getData(const BkStdString& name) const;
    const BkUserData& getValue(const char* name) const;
    bool hasData(const BkStdString& name) const;
    /// Replaces the entry of the same name (kind and value whole), or adds it.
    void setData(const BkUserData& entry);
    /// Replaces the whole content.
    void setData(const DataSet& data) { mData = data; }
    /// Removes the entry of that name, if any.
    void removeData(const BkStdString& name);
    void clear() { mData.clear(); }

private:
    DataSet mData;
};

} // namespace Bk

BK_API_END

#endif
