#ifndef BK_ASSEMBLY_STATE_RECURSIVE_H
#define BK_ASSEMBLY_STATE_RECURSIVE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <vector>

#include "Bk/BkAssemblyState.h"

namespace Bk {

/// An assembly state with the recursive states of the direct sub-assemblies, in their order;
/// it owns them. Derived assemblies derive their own state from it.
class BkAssemblyStateRecursive : public BkAssemblyState {
public:
    BkAssemblyStateRecursive() {}
    /// Deletes the sub-states, then the assembly's own element states.
    ~BkAssemblyStateRecursive() override;

    std::vector<BkAssemblyState*> mSubAssemblies; ///< owned, one per direct sub-assembly
};

} // namespace Bk

BK_API_END

#endif
