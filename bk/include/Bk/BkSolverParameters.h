#ifndef BK_SOLVER_PARAMETERS_H
#define BK_SOLVER_PARAMETERS_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkReal.h"

struct QodGrouping;

namespace Bk {

/// The object-layer face of one solver group of a universe's dynamics world. A
/// BkSolverParameters pointer designates the world's group record (QodGrouping)
/// itself: the class has no fields and no virtual operations, and every accessor
/// reads or writes a field of that record. Setters of the solver and
/// constraint-row settings of group 0 also write the world's own parameter set,
/// which the world uses for what it creates and steps. Pointers stay valid as
/// long as the world. No lock: change them between steps or from the stepping thread.
class BkSolverParameters {
public:
    enum eStepperModel { kStableStepper = 0, kHomogeneousStepper = 1 };
    enum eLinearSolver { kVBCholeskySolver = 0, kBVBRRTCholeskySolver = 1 };

    /// The view of a group record of a world; null for null.
    static BkSolverParameters* fromGrouping(QodGrouping* grouping)
    {
        return reinterpret_cast<BkSolverParameters*>(grouping);
    }
    QodGrouping* getGrouping() { return reinterpret_cast<QodGrouping*>(this); }
    const QodGrouping* getGrouping() const { return reinterpret_cast<const QodGrouping*>(this); }

    /// The group's stepper model and linear solver; set on group 0, they are also what the world uses.
    eStepperModel getStepperModel() const;
    void setStepperModel(eStepperModel model);
    eLinearSolver getLinearSolver() const;
    void setLinearSolver(eLinearSolver solver);
    /// The constraint-solver registry id: 0 standard, 1 iterative, others from 2.
    unsigned int getConstraintSolver() const;
    void setConstraintSolver(unsigned int id);
    int getConstraintSolverMaxCouplingIteration() const;
    void setConstraintSolverMaxCouplingIteration(int n);
    int getConstraintStdSolverMaxIteration() const;
    void setConstraintStdSolverMaxIteration(int n);
    BkReal getConstraintStdSolverTolerance() const;
    void setConstraintStdSolverTolerance(BkReal t);
    int getScaleBoxMaxIteration() const;
    void setScaleBoxMaxIteration(int n);
    BkReal getScaleBoxTolerance() const;
    void setScaleBoxTolerance(BkReal t);
    int getConstraintIterativeSolverMaxIteration() const;
    void setConstraintIterativeSolverMaxIteration(int n);
    BkReal getConstraintIterativeSolverTolerance() const;
    void setConstraintIterativeSolverTolerance(BkReal t);

    /// The default compliance, damping and kinetic loss of the linear and angular constraint rows; set on group 0, they
    /// are also what the world uses.
    BkReal getConstraintLinearCompliance() const;
    void setConstraintLinearCompliance(BkReal c);
    BkReal getConstraintAngularCompliance() const;
    void setConstraintAngularCompliance(BkReal c);
    BkReal getConstraintLinearDamping() const;
    void setConstraintLinearDamping(BkReal d);
    BkReal getConstraintAngularDamping() const;
    void setConstraintAngularDamping(BkReal d);
    BkReal getConstraintLinearKineticLoss() const;
    void setConstraintLinearKineticLoss(BkReal l);
    BkReal getConstraintAngularKineticLoss() const;
    void setConstraintAngularKineticLoss(BkReal l);
    /// Sets the six values in the order given (linear and angular compliance,
    /// linear and angular damping, linear and angular kinetic loss).
    void setConstraintComplianceParameters(BkReal linearCompliance, BkReal angularCompliance, BkReal linearDamping,
                                           BkReal angularDamping, BkReal linearKineticLoss, BkReal angularKineticLoss);

    /// The group's index.
    int getSolverGroup() const;
    /// The group whose settings this group's secondary partitions use.
    int getSecondarySolverGroup() const;
    /// Makes the world's groups up to g when they are missing (none for a negative g), then stores g.
    void setSecondarySolverGroup(int g);
    int getStrength() const;
    void setStrength(int strength);
    int getPartitionCrossGroupingDepth() const;
    void setPartitionCrossGroupingDepth(int depth);
    int getPartitionPartMaxCount() const;
    void setPartitionPartMaxCount(int count);

    /// Copies the other group's solver and constraint-row settings; this group's
    /// index, secondary group, strength and partitioning settings stay.
    void set(const BkSolverParameters& other);

    BkSolverParameters() = delete;
    BkSolverParameters(const BkSolverParameters&) = delete;
    BkSolverParameters& operator=(const BkSolverParameters&) = delete;
};

} // namespace Bk

BK_API_END

#endif
