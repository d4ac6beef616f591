#ifndef BK_ASSEMBLY_CONTAINER_H
#define BK_ASSEMBLY_CONTAINER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// A mechanism: a registry of assemblies that collision rules can name as one target. It
/// holds no list; registering an assembly only sets the assembly's container. It owns nothing.

namespace Bk {

class BkAssembly;

class BkAssemblyContainer {
public:
    BkAssemblyContainer() {}
    virtual ~BkAssemblyContainer() {}

    /// Takes the assembly from the container it was registered with and registers it here;
    /// null does nothing.
    virtual void addAssembly(BkAssembly* assembly);
    /// Clears the assembly's container, whichever container it was registered with; null does
    /// nothing.
    virtual void removeAssembly(BkAssembly* assembly);
};

} // namespace Bk

BK_API_END

#endif
