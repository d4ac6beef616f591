/*
 * Reads and writes solver and compliance settings directly in the Qod grouping behind this object,
 * without a copy of its own. A setter for a field in k_params or bcl_params also writes that field
 * to the world's parameters when the grouping has id 0 and belongs to a world. set() transfers
 * both blocks at once under the same rule.
 */
#include "Bk/BkSolverParameters.h"

#include "QodPartitioner.h"
#include "QodWorld.h"

namespace Bk {

namespace {

// Group 0 stands for the world: what is set on it is also what the world uses for
// its own solves and for the groups it makes later.
QodWorldParams* writeThroughTarget(QodGrouping* g) { return g->id == 0 && g->world ? &g->world->params : nullptr; }

// Copies the solver settings of a parameter set, keeping the target's own
// handles (scratch memory, solver frame, description text), which belong to
// whoever owns that set.
void copySolverSettings(QodsParameters& to, const QodsParameters& from)
{
    // The old contents are saved whole because the struct assignment overwrites the handles along
    // with the settings. For example, a target with its own memory pool and 50 iterations, copied
    // from a set with 100, ends with 100 iterations and its own pool. A new handle field in
    // QodsParameters must be added to the lines below, or two sets would share it.
    QodsParameters kept = to;
    to = from;
    to.memory_pool = kept.memory_pool;
    to.memory_pool_handler = kept.memory_pool_handler;
    to.memory_pool_size = kept.memory_pool_size;
    to.memory_pool_needed = kept.memory_pool_needed;
    to.cpu_resources = kept.cpu_resources;
    to.zor_frame = kept.zor_frame;
    to.debug = kept.debug;
    to.lcp_parameters.description = kept.lcp_parameters.description;
}

} // namespace

// Defines the getter and setter for one field. The field is a path pasted after both the grouping
// and the world parameters, so it must exist under the same name in each. Values are stored as
// given. With setScaleBoxMaxIteration(20) on group 0 of a world, both copies become 20; on group 3
// only the grouping's copy changes.
#define BK_SOLVER_FIELD(Type, getter, setter, field)                                                                   \
    Type BkSolverParameters::getter() const { return static_cast<Type>(getGrouping()->field); }                        \
    void BkSolverParameters::setter(Type value)                                                                        \
    {                                                                                                                  \
        QodGrouping* g = getGrouping();                                                                                \
        g->field = value;                                                                                              \
        if (QodWorldParams* world = writeThroughTarget(g)) {                                                           \
            world->field = value;                                                                                      \
        }                                                                                                              \
    }

BK_SOLVER_FIELD(int, getConstraintSolverMaxCouplingIteration, setConstraintSolverMaxCouplingIteration,
                k_params.coupling_iterations)
BK_SOLVER_FIELD(unsigned int, getConstraintSolver, setConstraintSolver, k_params.ct_solver)
BK_SOLVER_FIELD(int, getConstraintStdSolverMaxIteration, setConstraintStdSolverMaxIteration,
                k_params.lcp_parameters.max_iterations)
BK_SOLVER_FIELD(BkReal, getConstraintStdSolverTolerance, setConstraintStdSolverTolerance,
                k_params.lcp_parameters.tolerance)
BK_SOLVER_FIELD(int, getScaleBoxMaxIteration, setScaleBoxMaxIteration,
                k_params.lcp_parameters.max_scaled_box_iterations)
BK_SOLVER_FIELD(BkReal, getScaleBoxTolerance, setScaleBoxTolerance, k_params.lcp_parameters.scaled_box_tolerance)
BK_SOLVER_FIELD(int, getConstraintIterativeSolverMaxIteration, setConstraintIterativeSolverMaxIteration,
                k_params.lcp_parameters.it_ct_solver_max_it)
BK_SOLVER_FIELD(BkReal, getConstraintIterativeSolverTolerance, setConstraintIterativeSolverTolerance,
                k_params.lcp_parameters.it_ct_solver_tol)
BK_SOLVER_FIELD(BkReal, getConstraintLinearCompliance, setConstraintLinearCompliance, bcl_params.linear_compliance)
BK_SOLVER_FIELD(BkReal, getConstraintAngularCompliance, setConstraintAngularCompliance, bcl_params.angular_compliance)
BK_SOLVER_FIELD(BkReal, getConstraintLinearDamping, setConstraintLinearDamping, bcl_params.linear_damping)
BK_SOLVER_FIELD(BkReal, getConstraintAngularDamping, setConstraintAngularDamping, bcl_params.angular_damping)
BK_SOLVER_FIELD(BkReal, getConstraintLinearKineticLoss, setConstraintLinearKineticLoss, bcl_params.linear_kinetic_loss)
BK_SOLVER_FIELD(BkReal, getConstraintAngularKineticLoss, setConstraintAngularKineticLoss,
                bcl_params.angular_kinetic_loss)

#undef BK_SOLVER_FIELD

BkSolverParameters::eStepperModel BkSolverParameters::getStepperModel() const
{
    return static_cast<eStepperModel>(getGrouping()->k_params.stepper_model);
}

// Written out because the macro's setter assigns without the cast needed here. The cast maps by
// number, so the enumerators of eStepperModel and QodStepperModel must keep matching values.
void BkSolverParameters::setStepperModel(eStepperModel model)
{
    QodGrouping* g = getGrouping();
    g->k_params.stepper_model = static_cast<QodStepperModel>(model);
    if (QodWorldParams* world = writeThroughTarget(g)) {
        // Takes the value already converted for the grouping, so both places hold the same one.
        world->k_params.stepper_model = g->k_params.stepper_model;
    }
}

BkSolverParameters::eLinearSolver BkSolverParameters::getLinearSolver() const
{
    return static_cast<eLinearSolver>(getGrouping()->k_params.linear_solver);
}

// Follows the stepper model's scheme, including its reliance on matching enumerator numbers.
void BkSolverParameters::setLinearSolver(eLinearSolver solver)
{
    QodGrouping* g = getGrouping();
    g->k_params.linear_solver = static_cast<QodLinearSolver>(solver);
    if (QodWorldParams* world = writeThroughTarget(g)) {
        world->k_params.linear_solver = g->k_params.linear_solver;
    }
}

// Uses the single setters, so for group 0 the six values reach the world as well. The arguments
// come in linear and angular pairs and share one type, so the compiler does not notice a swapped
// order.
void BkSolverParameters::setConstraintComplianceParameters(BkReal linearCompliance, BkReal angularCompliance,
                                                           BkReal linearDamping, BkReal angularDamping,
                                                           BkReal linearKineticLoss, BkReal angularKineticLoss)
{
    setConstraintLinearCompliance(linearCompliance);
    setConstraintLinearDamping(linearDamping);
    setConstraintLinearKineticLoss(linearKineticLoss);
    setConstraintAngularCompliance(angularCompliance);
    setConstraintAngularDamping(angularDamping);
    setConstraintAngularKineticLoss(angularKineticLoss);
}

int BkSolverParameters::getSolverGroup() const { return getGrouping()->id; }
int BkSolverParameters::getSecondarySolverGroup() const { return getGrouping()->secondaryid; }

void BkSolverParameters::setSecondarySolverGroup(int g)
{
    QodGrouping* grouping = getGrouping();
    // The result of the lookup is not used; the call is made for its effect on the world. A
    // negative number, or a grouping without a world, skips it, and the number is stored in either
    // case.
    if (g >= 0 && grouping->world) {
        QodGroupingGet(grouping->world, g);
    }
    grouping->secondaryid = g;
}

// Strength, cross-grouping depth and the part limit exist here for the grouping alone: even for
// group 0 these setters write nothing to the world.
int BkSolverParameters::getStrength() const { return getGrouping()->strength; }
void BkSolverParameters::setStrength(int strength) { getGrouping()->strength = strength; }
int BkSolverParameters::getPartitionCrossGroupingDepth() const { return getGrouping()->cross_grouping_depth; }
void BkSolverParameters::setPartitionCrossGroupingDepth(int depth) { getGrouping()->cross_grouping_depth = depth; }
int BkSolverParameters::getPartitionPartMaxCount() const { return getGrouping()->max_partition_bodies; }
void BkSolverParameters::setPartitionPartMaxCount(int count) { getGrouping()->max_partition_bodies = count; }

// Takes over the solver and compliance settings, not the identity of the other group: id,
// secondary id, strength and the partition limits of this grouping stay as they were.
void BkSolverParameters::set(const BkSolverParameters& other)
{
    if (&other == this) {
        return;
    }
    QodGrouping* g = getGrouping();
    const QodGrouping* from = other.getGrouping();
    copySolverSettings(g->k_params, from->k_params);
    g->bcl_params = from->bcl_params;
    if (QodWorldParams* world = writeThroughTarget(g)) {
        // The world's set has handles of its own, so it is copied from the source in a separate
        // call. Assigning the grouping's finished set instead would bring the grouping's handles
        // into the world.
        copySolverSettings(world->k_params, from->k_params);
        world->bcl_params = from->bcl_params;
    }
}

} // namespace Bk
