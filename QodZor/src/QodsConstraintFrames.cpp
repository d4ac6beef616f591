/*
 * Keeps the solver partitions used in a step, each with its own row store, solver frame,
 * parameters and scratch memory. QodsConstraintFramesResizeIfNeeded picks partitions for a range
 * of the step, grows their storage and lists them in mSteppers, and the accessors then address
 * them by position in that list. The primary and secondary lists own the partitions and keep them
 * between steps, so their memory is used again; mSteppers only borrows the pointers.
 */
#include "QodsConstraintFrames.h"

#include "QoMemoryPool.h"
#include "QoMessage.h"

#include <new>

// Slot 0 must be filled, as it is returned without a test. The warning is given once per frame.
constraint_solver* StepperData::ct_solver()
{
    const uint32_t id = kp.ct_solver;
    if (id < (uint32_t)kQodsFrameMaxCtSolvers && kf->ct_solvers[id]) {
        return kf->ct_solvers[id];
    }
    // Registry ids are not bounded by the slots, and a slot may be empty: the
    // standard solver stands in rather than a read past the table or a call
    // through null.
    if (!kf->ct_solver_fallback_warned) {
        kf->ct_solver_fallback_warned = 1;
        QoWarning(12, "QodsStep: no constraint solver with id %u in this frame; using solver 0\n", (unsigned)id);
    }
    return kf->ct_solvers[0];
}

namespace {

StepperData* createStepperData(QoMemoryAPIStruct* mem)
{
    void* block = QoMemoryAPI.create(sizeof(StepperData));
    if (!block) {
        QoFatalError(20, "QodsConstraintFrames: cannot allocate a solver partition\n");
        return nullptr;
    }
    // The constructor is run on the raw block, so destroyStepperData calls the destructor by hand
    // before it frees the memory.
    StepperData* sd = new (block) StepperData();
    sd->c = QodsConstraintsCreate(mem);
    QodsParametersSetDefault(&sd->kp);
    QodsFrameCreate(&sd->kp);
    sd->kf = sd->kp.zor_frame;
    QoChunkInit(&sd->mc);
    QoChunkSetAuto(&sd->mc, 10, 16);
    sd->kp.memory_pool_size = 10;
    sd->kp.memory_pool_needed = 0;
    return sd;
}

void destroyStepperData(StepperData* sd, QoMemoryAPIStruct* mem)
{
    if (!sd) {
        return;
    }
    // kf still holds the frame made in createStepperData, so that one is destroyed even if
    // kp.zor_frame was pointed elsewhere since.
    sd->kp.zor_frame = sd->kf;
    QodsFrameDestroy(&sd->kp);
    if (sd->c) {
        // This releases the arrays of the store; the record itself is freed separately right
        // after.
        QodsConstraintsDestroy(sd->c, mem);
        mem->destroy(sd->c);
    }
    QoChunkDestroy(&sd->mc);
    sd->~StepperData();
    QoMemoryAPI.destroy(sd);
}

// Makes partitions until the list holds count of them; false when one could not be made.
bool growTo(Bk::BkArray<StepperData*>& list, uint32_t count, QoMemoryAPIStruct* mem)
{
    // The list only grows here. After a failure the partitions already made stay in it and are
    // released by the destructor.
    while (list.size() < count) {
        StepperData* sd = createStepperData(mem);
        if (!sd) {
            return false;
        }
        list.push_back(sd);
    }
    return true;
}

void destroyAll(Bk::BkArray<StepperData*>& list, QoMemoryAPIStruct* mem)
{
    for (StepperData* sd : list) {
        destroyStepperData(sd, mem);
    }
    list.clear();
}

} // namespace

QodsConstraintFrames::~QodsConstraintFrames()
{
    destroyAll(mStepperPrimary, mem);
    destroyAll(mStepperSecondary, mem);
    mSteppers.clear();
    mCountPrimary = 0;
    mCountSecondary = 0;
}

// Being noexcept, this makes a new expression that uses it yield null on failure without running
// the constructor, which is what the null test in QodsConstraintFramesCreate depends on.
void* QodsConstraintFrames::operator new(size_t bytes) noexcept { return QoMemoryAPI.create(bytes); }

void QodsConstraintFrames::operator delete(void* block) { QoMemoryAPI.destroy(block); }

QodsConstraintFrames* QodsConstraintFramesCreate(QoMemoryAPIStruct* mem)
{
    InternalConstraintFrames* f = new InternalConstraintFrames();
    if (!f) {
        QoFatalError(20, "QodsConstraintFramesCreate: cannot allocate the partition set\n");
        return nullptr;
    }
    f->mem = mem;
    return f;
}

void QodsConstraintFramesDestroy(QodsConstraintFrames* f) { delete f; }

void QodsConstraintFramesResizeIfNeeded(QodsConstraintFrames* f, int fstart, int fend, int* nc, int* nb, int* maxrows,
                                        QodsBody** kb, int* idx, int* refIndex, int secondaryCount)
{
    const int n = fend - fstart;
    f->mCountSecondary = (uint32_t)secondaryCount;
    // Primary partitions come first: of 5 partitions with secondaryCount 2, k = 0 to 2 take the
    // primary list and k = 3 takes entry 0 of the secondary one.
    f->mCountPrimary = (uint32_t)(n - secondaryCount);
    f->mSteppers.clear();
    if (!growTo(f->mStepperPrimary, f->mCountPrimary, f->mem) ||
        !growTo(f->mStepperSecondary, f->mCountSecondary, f->mem)) {
        f->mCountPrimary = 0;
        f->mCountSecondary = 0;
        return;
    }
    if (n <= 0) {
        return;
    }
    // The partitions' records are scattered: each is fetched a few partitions ahead,
    // and its row store and pool once the record itself has arrived.
    auto partitionAt = [f](int k) {
        return (uint32_t)k < f->mCountPrimary ? f->mStepperPrimary[k] : f->mStepperSecondary[k - f->mCountPrimary];
    };
    const int ahead = (int)kQodsPrefetchDistance;
    for (int k = 0; k < n; ++k) {
        if (k + 2 * ahead < n) {
            QodsPrefetchStepperData(partitionAt(k + 2 * ahead));
        }
        if (k + ahead < n) {
            QodsPrefetchPartitionMachinery(partitionAt(k + ahead));
        }
        const int p = refIndex[fstart + k];
        StepperData* sd = partitionAt(k);
        f->mSteppers.push_back(sd);

        // The scratch memory grows by what the last step had to borrow from the heap.
        QodsParameters& kp = sd->kp;
        // For maxrows 9, wanted is 2560; a pool of 2048 that borrowed 1024 gives grown 3072, which
        // wins. Since grown includes the old size, the requested size does not fall from step to
        // step.
        const int wanted = (maxrows[p] + 1) * 256;
        const int grown = (int)(kp.memory_pool_size + kp.memory_pool_needed);
        const int size = wanted > grown ? wanted : grown;
        kp.memory_pool_needed = 0;
        kp.memory_pool = QoChunkGetMem(&sd->mc, (size_t)size);
        kp.memory_pool_size = (uint64_t)size;
        if (kp.memory_pool_handler) {
            // When no chunk could be had the pool gets size 0, so its requests go to the heap.
            kp.memory_pool_handler->init(kp.memory_pool, kp.memory_pool ? (size_t)size : 0);
        }

        QodsConstraints* c = sd->c;
        // One short capacity is enough for a resize, and the resize also resets the store's
        // counts.
        if (c->max_bodies < nb[p] || c->max_constraints < nc[p] || c->max_constraint_rows < maxrows[p]) {
            QodsConstraintsResize(c, nc[p], nb[p], maxrows[p], f->mem);
        }
        sd->nb = nb[p];
        // Points into the caller's body array at the partition's first body, so that array must
        // outlive its use here.
        sd->b = kb + idx[p];
    }
}

QodsConstraints* QodsConstraintFramesGetFrame(QodsConstraintFrames* f, int i) { return f->mSteppers[i]->c; }

QodsFrame* QodsConstraintFramesGetZorFrame(QodsConstraintFrames* f, int i) { return f->mSteppers[i]->kf; }

QodsParameters* QodsConstraintFramesGetZorParameters(QodsConstraintFrames* f, int i) { return &f->mSteppers[i]->kp; }

QoChunk* QodsConstraintFramesGetMemoryPool(QodsConstraintFrames* f, int i) { return &f->mSteppers[i]->mc; }

void QodsConstraintFramesSetFrameCouplingIterations(QodsConstraintFrames* f, int i, int n)
{
    // Stored one higher than n, so 0 gives a max_iteration of 1.
    f->mSteppers[i]->max_iteration = n + 1;
}

void QodsConstraintFramesSetBodyArray(QodsConstraintFrames* f, int i, QodsBody** b, int nb)
{
    f->mSteppers[i]->b = b;
    f->mSteppers[i]->nb = nb;
}

int QodsConstraintFramesGetThreaded(QodsConstraintFrames* f) { return f->threaded; }

// Returns the previous value, so a caller can put it back afterwards.
int QodsConstraintFramesSetThreaded(QodsConstraintFrames* f, int n)
{
    const int old = f->threaded;
    f->threaded = n;
    return old;
}

QoReal QodsConstraintFramesGetCouplingTolerance(QodsConstraintFrames* f) { return f->coupling_tolerance; }

QoReal QodsConstraintFramesSetCouplingTolerance(QodsConstraintFrames* f, QoReal x)
{
    const QoReal old = f->coupling_tolerance;
    f->coupling_tolerance = x;
    return old;
}

void QodsConstraintFramesPrintMemoryUsage(const QodsConstraintFrames* f)
{
    for (size_t i = 0; i < f->mSteppers.size(); ++i) {
        const QodsConstraints* c = f->mSteppers[i]->c;
        // The figures are capacities, not the counts in use.
        QoInfo(0, "Frame %d: partCount=%d, constaintCount=%d, maxRows=%d\n", (int)i, c->max_bodies, c->max_constraints,
               c->max_constraint_rows);
    }
}
