/*
 * Holds the records of plug-in libraries, looked up by a linear search for the exact path string.
 * The collection owns its records: they are created here and deleted one by one or all together.
 */
#include "BkPluginSystem/PluginLibraryDataCollection.h"

#include "BkPluginSystem/PluginLibraryData.h"

#include <algorithm>

namespace BkPluginSystem {
namespace Internal {

PluginLibraryData* PluginLibraryDataCollection::findData(const std::string& filePath) const
{
    for (PluginLibraryData* data : mDataList) {
        if (data->mFilePath == filePath) {
            return data;
        }
    }
    return nullptr;
}

// Null means either that the path has no record or that its record has no entry points yet.
BkPluginFuncInterface* PluginLibraryDataCollection::getInterface(const std::string& filePath) const
{
    PluginLibraryData* data = findData(filePath);
    return data ? data->mInterface : nullptr;
}

PluginLibraryData* PluginLibraryDataCollection::findOrCreateData(const std::string& filePath,
                                                                 BkPluginFuncInterface* pluginInterface)
{
    // An existing record wins: it is returned as it is and pluginInterface is ignored.
    if (PluginLibraryData* data = findData(filePath)) {
        return data;
    }
    PluginLibraryData* data = new PluginLibraryData(filePath, pluginInterface);
    mDataList.push_back(data);
    return data;
}

void PluginLibraryDataCollection::destroyData(PluginLibraryData* data)
{
    // Only a record found in the list is deleted, so a pointer the collection does not hold is
    // left alone.
    if (mDataList.eraseOnce(data)) {
        delete data;
    }
}

void PluginLibraryDataCollection::destroyAll()
{
    for (PluginLibraryData* data : mDataList) {
        delete data;
    }
    mDataList.clear();
}

} // namespace Internal
} // namespace BkPluginSystem
