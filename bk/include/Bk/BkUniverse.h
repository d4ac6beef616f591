#ifndef BK_UNIVERSE_H
#define BK_UNIVERSE_H
/// The universe that owns a dynamics world, as far as the world reaches it: the
/// grouping whose solver parameters every secondary partition uses.

namespace Bk {

class BkUniverse {
public:
    BkUniverse() : mGlobalCouplingSolverGroup(-1) {}
    /// The grouping of every secondary partition's solver parameters; negative for none.
    int getGlobalCouplingSolverGroup() const { return mGlobalCouplingSolverGroup; }
    void setGlobalCouplingSolverGroup(int group) { mGlobalCouplingSolverGroup = group; }

private:
    int mGlobalCouplingSolverGroup;
};

} // namespace Bk

#endif
