#ifndef BK_PLUGIN_SYSTEM_BK_PLUGIN_OBJECT_H
#define BK_PLUGIN_SYSTEM_BK_PLUGIN_OBJECT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

namespace BkPluginSystem {

/// The base of the objects that plug-ins publish through the plug-in manager. The manager
/// keeps them without owning them: a plug-in removes its objects before it is unloaded.
class BkPluginObject {
public:
    virtual ~BkPluginObject();
};

} // namespace BkPluginSystem

BK_API_END

#endif
