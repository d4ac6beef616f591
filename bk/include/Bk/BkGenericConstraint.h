#ifndef BK_GENERIC_CONSTRAINT_H
#define BK_GENERIC_CONSTRAINT_H
/// A constraint of the object layer that writes its own rows; the dynamics library
/// reaches it through its generic constraint record, which forwards each step's
/// kinematic update to it.

namespace Bk {

class BkGenericConstraint {
public:
    virtual ~BkGenericConstraint() {}
    /// Moves the constraint by itself over the step h; does nothing unless overridden.
    virtual void updateKinematic(double h) { (void)h; }
};

} // namespace Bk

#endif
