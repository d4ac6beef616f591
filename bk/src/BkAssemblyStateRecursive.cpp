/*
 * Owns the states in mSubAssemblies and deletes them on destruction.
 */
#include "Bk/BkAssemblyStateRecursive.h"

namespace Bk {

BkAssemblyStateRecursive::~BkAssemblyStateRecursive()
{
    for (BkAssemblyState* s : mSubAssemblies)
        delete s;
}

} // namespace Bk
