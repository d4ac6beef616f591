#include "BkPluginSystem/PluginLibraryData.h"

#include "BkPluginSystem/BkPluginFuncInterface.h"

namespace BkPluginSystem {
namespace Internal {

PluginLibraryData::~PluginLibraryData()
{
    // The loader makes entry points only for a library it opened; those of a static
    // plug-in, valid or not, belong to its registrant.
    if (mHandle) {
        delete mInterface;
    }
}

bool PluginLibraryData::isStatic() const { return !mHandle && mInterface && mInterface->isValid(nullptr); }

} // namespace Internal
} // namespace BkPluginSystem
