#ifndef BK_PLUGIN_SYSTEM_PLUGIN_LIBRARY_DATA_COLLECTION_H
#define BK_PLUGIN_SYSTEM_PLUGIN_LIBRARY_DATA_COLLECTION_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkMemoryObject.h"

#include <string>

namespace BkPluginSystem {

class BkPluginFuncInterface;

namespace Internal {

class PluginLibraryData;

/// The library records of a plug-in manager, owned, in creation order, found by the exact
/// text of their paths. Deleting the collection deletes the records without closing any
/// library.
class PluginLibraryDataCollection : public Bk::BkMemoryObject {
public:
    PluginLibraryDataCollection() {}
    ~PluginLibraryDataCollection() { destroyAll(); }

    /// The record of that exact path, or null.
    PluginLibraryData* findData(const std::string& filePath) const;
    /// The entry points of that record, or null.
    BkPluginFuncInterface* getInterface(const std::string& filePath) const;
    /// The record of the path, unchanged when it exists; otherwise a new one with no handle,
    /// the given entry points (which may be null) and a load count of 0.
    PluginLibraryData* findOrCreateData(const std::string& filePath, BkPluginFuncInterface* pluginInterface);
    /// Removes and deletes the record when it is in the list.
    void destroyData(PluginLibraryData* data);
    void destroyAll();

    Bk::BkArray<PluginLibraryData*> mDataList;

    PluginLibraryDataCollection(const PluginLibraryDataCollection&) = delete;
    PluginLibraryDataCollection& operator=(const PluginLibraryDataCollection&) = delete;
};

} // namespace Internal
} // namespace BkPluginSystem

BK_API_END

#endif
