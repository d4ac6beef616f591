#include "Bk/BkUserDataContainer.h"

namespace Bk {

namespace {
// The answer of every lookup that finds nothing; made on first use.
const BkUserData& noData()
{
    static const BkUserData sNoData;
    return sNoData;
}
} // namespace

const BkUserData& BkUserDataContainer::getData(const BkStdString& name) const
{
    // Entries are ordered by name, so a key holding only the name finds its entry.
    const DataSet::const_iterator it = mData.find(BkUserData(name));
    return it != mData.end() ? *it : noData();
}

const BkUserData& BkUserDataContainer::getValue(const char* name) const
{
    return getData(BkStdString(name ? name : ""));
}

bool BkUserDataContainer::hasData(const BkStdString& name) const { return mData.find(BkUserData(name)) != mData.end(); }

void BkUserDataContainer::setData(const BkUserData& entry)
{
    mData.erase(entry);
    mData.insert(entry);
}

void BkUserDataContainer::removeData(const BkStdString& name) { mData.erase(BkUserData(name)); }

} // namespace Bk
