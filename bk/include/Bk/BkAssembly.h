#ifndef BK_ASSEMBLY_H
#define BK_ASSEMBLY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// A group of parts, constraints and other objects that moves between universes as a unit.
/// This form carries what the universe uses of it: its universe and the hooks the universe
/// calls around each step, which do nothing here and which derived assemblies override.

#include "Bk/BkBaseUserData.h"
#include "Bk/SortedVector.h"

#include <vector>

namespace Bk {

class BkConstraint;
class BkPart;
class BkUniverse;

class BkAssembly : public BkBaseUserData {
public:
    typedef SortedVector<BkPart*> PartContainer;
    typedef std::vector<BkAssembly*> AssemblyContainer;

    BkAssembly() : mRigidState(false), mUniverse(nullptr) {}
    /// Leaves its universe.
    ~BkAssembly() override;

    const char* getClassName() const override { return "BkAssembly"; }

    BkUniverse* getUniverse() const { return mUniverse; }
    /// Called by the universe when it takes or releases the assembly.
    void setUniverse(BkUniverse* universe) { mUniverse = universe; }
    /// Takes the part out of the assembly; returns it, or null when it was not held (no
    /// assembly holds parts yet).
    BkPart* removePart(BkPart* part);

    /// Takes the constraint out of the assembly and returns it, or null when it was not
    /// held. No assembly holds constraints yet, so this always answers null.
    BkConstraint* removeConstraint(BkConstraint* constraint);

    /// The parts, by address.
    const PartContainer& getParts() const { return mParts; }
    /// The direct sub-assemblies, in the order they were added.
    const AssemblyContainer& getSubAssemblies() const { return mSubAssemblies; }
    /// Whether the assembly holds its parts together rigidly.
    bool getEffectiveRigidState() const { return mRigidState; }

    /// Before collision detection, with the universe not stepping.
    virtual void preStep() {}
    /// After contact generation, while the universe steps.
    virtual void step() {}
    /// After integration, with the universe not stepping.
    virtual void postStep() {}

protected:
    bool mRigidState;
    PartContainer mParts;
    AssemblyContainer mSubAssemblies;

private:
    BkUniverse* mUniverse; ///< the universe that holds the assembly, or null
};

} // namespace Bk

BK_API_END

#endif
