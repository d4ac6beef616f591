/*
 * Builds and tears down the solver frame and memory pool that hang off a QodsParameters, and
 * checks its selections against that frame. Creation fills the frame's tables; the add functions
 * append to them, and an entry's index is the number that the parameters select by. Validation and
 * the description lookups read the same counts, so an added entry becomes selectable at once.
 * Except during creation, a null frame is tolerated throughout.
 */
#include "QodsFrame.h"

#include "QoMemoryAPI.h"
#include "QoMemoryPool.h"
#include "QoMessage.h"
#include "QodsServices.h"
#include "constraint_solver.h"

#include <new>
#include <stdint.h>

namespace {

// What every frame registers; the counts a set without a frame is checked against.
const uint32_t kRegisteredLinearSolvers = 2;
const uint32_t kRegisteredStepperModels = 2;
const uint32_t kRegisteredLCPSolvers = 1;

} // namespace

void QodsFrameCreate(QodsParameters* p)
{
    StandardCtSolverInit();
    IterativeCtSolverInit();

    void* block = QoMemoryAPI.create(sizeof(QodsFrame));
    QodsFrame* frame = block ? new (block) QodsFrame() : nullptr;
    if (frame) {
        // QodsCreateRegisteredSolvers writes only the slots whose factory has an id in range, so
        // the rest must already be null for QodsFrameDestroy to delete them harmlessly.
        for (int i = 0; i < kQodsFrameMaxCtSolvers; ++i) {
            frame->ct_solvers[i] = nullptr;
        }
        frame->ct_solver_fallback_warned = 0;
        // The built-in entries point into the frame itself, so a bytewise copy of the frame would
        // still refer to the original.
        frame->linear_solvers[0].mat = &frame->vb_mat;
        frame->linear_solvers[1].mat = &frame->bvb_mat;
        // This count and the two below are mirrored by the kRegistered constants; change both
        // together, or validation without a frame will disagree with validation with one.
        frame->n_linear_solvers = 2;
        frame->stepper_models[0] = &frame->stable_model;
        frame->stepper_models[1] = &frame->vintage_zor;
        frame->n_stepper_models = 2;
        frame->lcp_solvers[0] = cycle_detect_lcp_solver;
        frame->n_lcp_solvers = 1;
        QodsCreateRegisteredSolvers(frame->ct_solvers, kQodsFrameMaxCtSolvers);
    }
    p->zor_frame = frame;
    void* poolBlock = QoMemoryAPI.create(sizeof(QoMemoryPool));
    p->memory_pool_handler = poolBlock ? new (poolBlock) QoMemoryPool() : nullptr;
}

void QodsFrameDestroy(QodsParameters* p)
{
    if (!p)
        return;
    if (QodsFrame* frame = p->zor_frame) {
        for (int i = 0; i < kQodsFrameMaxCtSolvers; ++i) {
            // The solver's destructor takes it off its factory's list.
            delete frame->ct_solvers[i];
            frame->ct_solvers[i] = nullptr;
        }
        // Placement new built the frame in a QoMemoryAPI block, so the destructor is run by hand
        // before the block goes back. The solvers are deleted first, while their table still
        // exists.
        frame->~QodsFrame();
        QoMemoryAPI.destroy(frame);
        p->zor_frame = nullptr;
    }
    if (QoMemoryPool* pool = p->memory_pool_handler) {
        pool->~QoMemoryPool();
        QoMemoryAPI.destroy(pool);
        p->memory_pool_handler = nullptr;
    }
}

int QodsFrameAddStepperModel(QodsParameters* p, void* stepper)
{
    QodsFrame* frame = p->zor_frame;
    if (!frame) {
        return 0;
    }
    // A full table leaves the count unchanged, so the return value alone does not tell a refused
    // add from the one that filled the last slot.
    if (frame->n_stepper_models >= (uint32_t)kQodsFrameMaxStepperModels) {
        QoWarning(12, "QodsFrameAddStepperModel: the frame holds %d stepper models already\n",
                  (int)kQodsFrameMaxStepperModels);
        return (int)frame->n_stepper_models;
    }
    // The new index is the returned count minus one: on a fresh frame with room, the first added
    // model gets index 2 and the call returns 3.
    frame->stepper_models[frame->n_stepper_models++] = static_cast<WorldStepper*>(stepper);
    return (int)frame->n_stepper_models;
}

int QodsFrameAddLinearSolver(QodsParameters* p, void* mat)
{
    QodsFrame* frame = p->zor_frame;
    if (!frame) {
        return 0;
    }
    if (frame->n_linear_solvers >= (uint32_t)kQodsFrameMaxLinearSolvers) {
        QoWarning(12, "QodsFrameAddLinearSolver: the frame holds %d linear solvers already\n",
                  (int)kQodsFrameMaxLinearSolvers);
        return (int)frame->n_linear_solvers;
    }
    frame->linear_solvers[frame->n_linear_solvers++].mat = static_cast<LCPMatrix*>(mat);
    return (int)frame->n_linear_solvers;
}

int QodsValidateZorParameters(QodsParameters* p)
{
    const QodsFrame* frame = p->zor_frame;
    const uint32_t models = frame ? frame->n_stepper_models : kRegisteredStepperModels;
    const uint32_t lcps = frame ? frame->n_lcp_solvers : kRegisteredLCPSolvers;
    const int linears = (int)(frame ? frame->n_linear_solvers : kRegisteredLinearSolvers);
    int ok = 1;
    // The unsigned cast catches negatives too: -1 becomes 4294967295, which is beyond the count.
    // Checking continues after a failure so that one call reports each bad setting.
    if ((uint32_t)p->stepper_model >= models) {
        QoWarning(12, "QodsStep : no such model number parameters->stepper_model = : %d\n", (int)p->stepper_model);
        ok = 0;
    }
    if ((uint32_t)p->lcp_parameters.solver_function >= lcps) {
        QoWarning(12, "QodsStep: no such lcp solver : %d\n", (int)p->lcp_parameters.solver_function);
        ok = 0;
    }
    if (p->cpu_resources) {
        QoWarning(12, "QodsStep: no such CPU resource : %d\n", (int)(uint32_t)(uintptr_t)p->cpu_resources);
        ok = 0;
    }
    if ((int)p->linear_solver < 0 || (int)p->linear_solver >= linears) {
        QoWarning(12, "QodsStep: no such Linear Solver, see QodLinearSolver enumeration): %d\n", (int)p->linear_solver);
        ok = 0;
    }
    return ok;
}

const char* QodsGetStepperModelDescription(const QodsParameters* p)
{
    QodsFrame* frame = p->zor_frame;
    const int i = (int)p->stepper_model;
    if (!frame || i < 0 || i >= (int)frame->n_stepper_models || !frame->stepper_models[i]) {
        return nullptr;
    }
    return frame->stepper_models[i]->get_name();
}

const char* QodsGetLinearSolverDescription(const QodsParameters* p)
{
    QodsFrame* frame = p->zor_frame;
    const int i = (int)p->linear_solver;
    // Unlike the stepper lookup, this one also gives null when cpu_resources is set, a setting
    // validation rejects.
    if (!frame || p->cpu_resources || i < 0 || i >= (int)frame->n_linear_solvers || !frame->linear_solvers[i].mat) {
        return nullptr;
    }
    return frame->linear_solvers[i].mat->get_name();
}

void* QodsQueryCPUResources() { return nullptr; }
