/*
 * Links assemblies to a container through the assembly's own pointer; no list is kept here, and
 * setContainer also marks the parts' collision geometries dirty.
 */
#include "Bk/BkAssemblyContainer.h"

#include "Bk/BkAssembly.h"

namespace Bk {

void BkAssemblyContainer::addAssembly(BkAssembly* assembly)
{
    if (!assembly)
        return;
    if (BkAssemblyContainer* other = assembly->getContainer())
        if (other != this)
            other->removeAssembly(assembly);
    assembly->setContainer(this);
}

void BkAssemblyContainer::removeAssembly(BkAssembly* assembly)
{
    if (assembly)
        assembly->setContainer(nullptr);
}

} // namespace Bk
