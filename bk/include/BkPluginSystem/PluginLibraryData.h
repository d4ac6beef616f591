#ifndef BK_PLUGIN_SYSTEM_PLUGIN_LIBRARY_DATA_H
#define BK_PLUGIN_SYSTEM_PLUGIN_LIBRARY_DATA_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkMemoryObject.h"

#include <string>

namespace BkPluginSystem {

class BkPluginFuncInterface;

namespace Internal {

/// The record of one opened plug-in library or one prepared static plug-in: its key, the
/// dynamic loader's handle (null for a static plug-in), its entry points and the number of
/// loads not yet matched by an unload. The entry points of an opened library are the
/// record's own; a static plug-in's are borrowed from its registrant. Deleting a record
/// never closes its library.
class PluginLibraryData : public Bk::BkMemoryObject {
public:
    PluginLibraryData(const std::string& filePath, BkPluginFuncInterface* pluginInterface)
        : mFilePath(filePath), mHandle(nullptr), mInterface(pluginInterface), mLoadCount(0)
    {}
    /// Deletes the entry points of an opened library; a static plug-in's stay its registrant's.
    ~PluginLibraryData();

    /// No handle, and entry points that pass validation.
    bool isStatic() const;

    std::string mFilePath;             ///< the path as handed to the loader; the record's key
    void* mHandle;                     ///< null for a static plug-in
    BkPluginFuncInterface* mInterface; ///< owned when the loader opened the library
    int mLoadCount;

    PluginLibraryData(const PluginLibraryData&) = delete;
    PluginLibraryData& operator=(const PluginLibraryData&) = delete;
};

} // namespace Internal
} // namespace BkPluginSystem

BK_API_END

#endif
