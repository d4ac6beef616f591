#ifndef BK_ASSEMBLY_STATE_H
#define BK_ASSEMBLY_STATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <vector>

#include "Bk/BkAssembly.h"
#include "Bk/BkPointer.h"

namespace Bk {

class BkAssembly;
class BkAttachmentState;
class BkConstraintState;
class BkDynamicsExtensionState;
class BkPartState;

/// The snapshot of one assembly: its rigid and self-collision flags and the states of its
/// parts, constraints, attachments and extensions (not of its sub-assemblies). It owns the
/// element states and follows its assembly through a pointer that becomes null when the
/// assembly is destroyed.
class BkAssemblyState {
public:
    BkAssemblyState() : mSelfCollide(false), mRigidified(false) {}
    /// Deletes every element state.
    virtual ~BkAssemblyState();
    BkAssemblyState(const BkAssemblyState&) = delete;
    BkAssemblyState& operator=(const BkAssemblyState&) = delete;

    /// Restores the assembly's own state (not its sub-assemblies'); nothing once it is gone.
    void restore();

    BkPointer<BkAssembly> mInstance;                    ///< the assembly the state was taken from
    bool mSelfCollide;                                  ///< the self-collision switch
    bool mRigidified;                                   ///< the own rigid flag
    std::vector<BkPartState*> mParts;                   ///< owned, in the assembly's order
    std::vector<BkConstraintState*> mConstraints;       ///< owned
    std::vector<BkAttachmentState*> mAttachments;       ///< owned
    std::vector<BkDynamicsExtensionState*> mExtensions; ///< owned
};

} // namespace Bk

BK_API_END

#endif
