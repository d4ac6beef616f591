/*
 * Creates, resets and destroys the dynamics world, tracks its bodies and constraints, and holds
 * the parameters of the solver, the constraint rows and the partitioner. Bodies form a linked
 * list, constraints are counted on insertion with the enabled ones in a list of their own, and
 * kinematic constraints sit in an array whose indices they store. Insertions raise a resize
 * counter, and QodWorldResizeIfNeeded later lifts the maxima and the partition output to the real
 * counts. Some functions accept a null world and do nothing, while the plain accessors need a
 * valid one.
 */
#include "QodWorld.h"
#include "QodValueChecks.h"

#include <float.h>
#include <limits.h>
#include <new>
#include <string.h>

#include "Bk/BkMemory.h"
#include "QoFile.h"
#include "QoMemoryAPI.h"
#include "QoMessage.h"
#include "QodBaseConstraint.h"
#include "QodPack.h"
#include "QodsConstraintFrames.h"
#include "QodsFrame.h"

// The constraint list nodes, six per constraint, are counted in an int.
static const unsigned kMaxWorldCount = INT_MAX / 6;

// Whether the pools got their first blocks and the partition output its arrays.
static bool worldStorageMade(const QodWorld* w, bool partitionOutputMade)
{
    // A failed pool shows as a null currBlock, so one test at the end of creation can cover all
    // five pools. It is meaningful only once each of them has been initialised.
    return partitionOutputMade && w->bodyPool.currBlock && w->constraintPool.currBlock && w->cNodePool.currBlock &&
           w->bodyForcePool.currBlock && w->groupings_pool.currBlock;
}

// Builds a world in stages and returns null if any storage is missing. Up to the kinematic array,
// each failure undoes by hand what exists so far, because QodWorldDestroy dereferences the work
// units, the range work and that array. After that, failures are gathered and left to
// QodWorldDestroy.
QodWorld* QodWorldCreate(unsigned maxBodies, unsigned maxConstraints)
{
    // The check is made on the unsigned values, before the casts to int, so a huge request cannot
    // turn negative. With a 32-bit int the bound is 357913941, and six times that still fits.
    if (maxBodies > kMaxWorldCount || maxConstraints > kMaxWorldCount) {
        QoWarning(0, "QodWorldCreate: room for %u bodies and %u constraints is more than a world holds (%u each).\n",
                  maxBodies, maxConstraints, kMaxWorldCount);
        return nullptr;
    }
    // A pool's first block holds at least one element, so that a world made with no room
    // still grows when used.
    const int bodyBlock = maxBodies > 0 ? (int)maxBodies : 1;
    // This is for the pools only. The world's own maxima keep the 0 that was asked for and rise
    // when the first constraint has been inserted.
    const int constraintBlock = maxConstraints > 0 ? (int)maxConstraints : 1;
    // The storage is zeroed because the list heads and counts are not assigned in this function
    // and have to start out empty.
    void* memory = QoMemoryAPI_createZeroed(sizeof(QodWorld));
    if (!memory)
        return nullptr;
    QodWorld* w = new (memory) QodWorld();

    w->constraint_frames = QodsConstraintFramesCreate(&QoMemoryAPI);
    void* unitsMemory = Bk::BkMemory::create(sizeof(ProcessPartitionWorkUnits));
    // Either allocation may have failed, so both are released here, whichever one is null.
    if (!w->constraint_frames || !unitsMemory) {
        QodsConstraintFramesDestroy(w->constraint_frames);
        Bk::BkMemory::destroy(unitsMemory);
        QoMemoryAPI_destroy(w);
        return nullptr;
    }
    w->partition_work_units = new (unitsMemory) ProcessPartitionWorkUnits();
    void* rangeWorkMemory = Bk::BkMemory::create(sizeof(QodWorldRangeWork));
    if (!rangeWorkMemory) {
        QodsConstraintFramesDestroy(w->constraint_frames);
        w->partition_work_units->~ProcessPartitionWorkUnits();
        Bk::BkMemory::destroy(w->partition_work_units);
        QoMemoryAPI_destroy(w);
        return nullptr;
    }
    w->range_work = new (rangeWorkMemory) QodWorldRangeWork();
    w->thread_data = nullptr;
    w->max_thread_data = 0;
    w->finalSlicedStep = 0;
    w->cpu_resources = QodsQueryCPUResources();

    w->maxBodies = (int)maxBodies;
    QoPoolInit(&w->bodyPool, bodyBlock, (int)sizeof(QodBody), 16);
    w->maxZorFrames = INT_MAX;
    w->maxConstraints = (int)maxConstraints;

    void* arrayMemory = Bk::BkMemory::create(sizeof(QodKinematicConstraintArray));
    if (!arrayMemory) {
        QoPoolTerm(&w->bodyPool);
        QodsConstraintFramesDestroy(w->constraint_frames);
        w->partition_work_units->~ProcessPartitionWorkUnits();
        Bk::BkMemory::destroy(w->partition_work_units);
        w->range_work->~QodWorldRangeWork();
        Bk::BkMemory::destroy(w->range_work);
        QoMemoryAPI_destroy(w);
        return nullptr;
    }
    // From here on every object that QodWorldDestroy dereferences exists.
    w->kineticConstraintHead = new (arrayMemory) QodKinematicConstraintArray();
    // Room for 128 entries is reserved up front, so the array need not be reallocated until more
    // kinematic constraints than that are added.
    w->kineticConstraintHead->reserve(128);

    QoPoolInit(&w->constraintPool, constraintBlock, QodConstraintUnionSize, 16);
    QoPoolSetPoolName(&w->constraintPool, "world constraintPool");
    // There are six list nodes per constraint, so a world made for 100 constraints starts with
    // 600. The upper bound checked at the start keeps this product within an int.
    QoPoolInit(&w->cNodePool, 6 * constraintBlock, (int)sizeof(QoCListNode), 8);
    QoPoolSetPoolName(&w->cNodePool, "world cNodePool");
    QoPoolInit(&w->bodyForcePool, 10, (int)sizeof(QodBodyForce), 8);

    QodPartitionOutputInit(&w->partitionOutput);
    w->maxBodies = (int)maxBodies;
    w->maxConstraints = (int)maxConstraints;
    // The result is kept and not acted on yet, since cleaning up through QodWorldDestroy needs the
    // remaining pools and the groupings pointer to be set first.
    const bool partitionOutputMade =
        QodPartitionOutputResize(&w->partitionOutput, 10, (int)maxBodies, (int)maxConstraints, &QoMemoryAPI) != 0;

    w->params.timeStep = 1.0 / 60.0;
    // The reset frees the solver description, so that pointer must be null or owned by the world
    // at this point. The time step set just above is not touched by it.
    QodWorldReset(w);
    w->safe_step = 0;
    w->toolkitVersionString = QoToolkitVersionString();
    w->groupings = nullptr;
    w->n_groupings = 0;
    w->max_groupings = 0;
    QoPoolInit(&w->groupings_pool, 10, (int)sizeof(QodGrouping), 8);
    QoPoolSetPoolName(&w->groupings_pool, "Groupings Pool");
    w->universe = nullptr;
    // This test has to follow the last pool's initialisation. QodWorldDestroy then finds every
    // member in a state it can release, even if some pools have no block.
    if (!worldStorageMade(w, partitionOutputMade)) {
        QoWarning(0, "QodWorldCreate: no memory for %u bodies and %u constraints.\n", maxBodies, maxConstraints);
        QodWorldDestroy(w);
        return nullptr;
    }
    return w;
}

// Ends what the kinds keep inside the records still in use, enabled or not, before their
// pool is freed. Every element up to the newest block's next unused one was handed out and
// initialised once; those back in the pool carry the tag -1 past their free-list link.
static void destroyLiveConstraintData(QoPool* pool)
{
    // The walk begins at the newest block and follows next to the older ones. A pool that never
    // got a block has a null currBlock, so a world that failed during creation passes straight
    // through.
    for (QoPoolBlock* block = pool->currBlock; block; block = block->next) {
        // Only the newest block can have elements that were never handed out, and those hold no
        // valid tag to test. Older blocks are full up to their end. If 3 of 10 elements of the
        // newest block were used, the loop visits just those 3.
        char* end = block == pool->currBlock ? pool->nextFreePtr : block->end;
        for (char* e = block->start; e < end; e += pool->elementSize) {
            QodBaseConstraint* c = (QodBaseConstraint*)e;
            if (c->bclH.tag != -1)
                QodConstraintDestroyKindData(c);
        }
    }
}

void QodWorldDestroy(QodWorld* w)
{
    if (!w)
        return;
    // This must come before the pools are ended, because it reads the constraint records and the
    // kinds may still hold data of their own inside them.
    destroyLiveConstraintData(&w->constraintPool);
    QodPartitionOutputDestroy(&w->partitionOutput, &QoMemoryAPI);
    QodsConstraintFramesDestroy(w->constraint_frames);
    if (w->params.k_params.zor_frame || w->params.k_params.memory_pool_handler)
        QodsFrameDestroy(&w->params.k_params);
    // These objects were built with placement new, so each needs its destructor called and then
    // its memory returned to the allocator it came from: BkMemory here, QoMemoryAPI for the world
    // itself.
    w->partition_work_units->~ProcessPartitionWorkUnits();
    Bk::BkMemory::destroy(w->partition_work_units);
    w->range_work->~QodWorldRangeWork();
    Bk::BkMemory::destroy(w->range_work);
    w->kineticConstraintHead->~QodKinematicConstraintArray();
    Bk::BkMemory::destroy(w->kineticConstraintHead);
    QoPoolTerm(&w->bodyPool);
    QoPoolTerm(&w->constraintPool);
    QoPoolTerm(&w->cNodePool);
    QoPoolTerm(&w->bodyForcePool);
    QoPoolTerm(&w->groupings_pool);
    QoMemoryAPI_destroy(w->groupings);
    QoMemoryAPI_destroy(w->params.k_params.lcp_parameters.description);
    QoMemoryAPI_destroy(w->thread_data);
    // The world's own destructor and memory come last, since everything above is reached through
    // its members.
    w->~QodWorld();
    QoMemoryAPI_destroy(w);
}

void QodcSetDefaultConstraintParameters(QodcConstraintParameters* p)
{
    // The step is computed in single precision and then widened, which gives about 0.0166666675.
    // It is therefore not exactly the 1.0 / 60.0 that QodWorldCreate stores as the time step.
    QodcSetCriticalConstraintParameters(p, 1e-10, 1e-10, (double)(1.0f / 60.0f), 5.0);
}

// Puts gravity, the step flags and the partition, solver and row parameters back to their
// defaults. Bodies, constraints, the maxima and the time step stay as they are, so this does not
// empty the world.
void QodWorldReset(QodWorld* w)
{
    if (!w)
        return;
    for (int i = 0; i < 4; ++i)
        w->params.gravity[i] = 0.0;
    w->safe_step = 0;
    w->finalSlicedStep = 0;
    w->mSolverPartitionSplitting = 0;
    QodPartitionParametersSetDefault(&w->partition_parameters);
    // The description text is owned by the world; the defaults would drop it unfreed.
    QoMemoryAPI_destroy(w->params.k_params.lcp_parameters.description);
    // The order matters: the old text is freed before the defaults overwrite the pointer, and the
    // pointer is then set to null because the next reset or the destruction will free whatever it
    // holds.
    QodsParametersSetDefault(&w->params.k_params);
    w->params.k_params.lcp_parameters.description = nullptr;
    QodcSetDefaultConstraintParameters(&w->params.bcl_params);
}

// Takes the given maxima as they are, even below the present counts, and fits the partition output
// to them. The body and constraint pools are not touched, as they grow by themselves.
void QodWorldResize(QodWorld* w, int maxBodies, int maxConstraints)
{
    if (!w)
        return;
    w->maxBodies = maxBodies;
    w->maxConstraints = maxConstraints;
    QodPartitionOutputResize(&w->partitionOutput, 10, maxBodies, maxConstraints, &QoMemoryAPI);
}

void QodWorldResizeIfNeeded(QodWorld* w)
{
    // The counter goes up with each insertion, so a world with no insertions since the last call
    // returns at once.
    if (!w->resize)
        return;
    bool rose = false;
    // The maxima only ever rise here. With a maximum of 10 and 12 bodies it becomes 12; with 8
    // bodies it stays 10 and no resize is made for it.
    if (w->maxBodies < w->nBodies) {
        w->maxBodies = w->nBodies;
        rose = true;
    }
    if (w->maxConstraints < w->nConstraints) {
        w->maxConstraints = w->nConstraints;
        rose = true;
    }
    if (rose)
        QodWorldResize(w, w->maxBodies, w->maxConstraints);
    // Cleared even when nothing had to rise, since the insertions counted so far have now been
    // dealt with.
    w->resize = 0;
}

// --- membership -----------------------------------------------------------------------

void QodWorldInsertBody(QodWorld* w, QodBody* b)
{
    // A body can be in one world at a time. A second insertion is refused with a warning, because
    // relinking the body would break the list it is already in.
    if (b->world) {
        QoInfo(0, "(%s line %d): \n", QoShortenPath(__FILE__), __LINE__);
        if (b->world == w)
            QoWarning(0, "QodWorldInsertBody: Body already in world.\n");
        else
            QoWarning(0, "QodWorldInsertBody: Body already in a different world.\n");
        return;
    }
    // The body goes to the front of the list. Its tome holds the address of the pointer that leads
    // to it, either bodyHead or the previous body's next, so it can later be unlinked without a
    // search. The old first body's tome must be redirected to the new body's next.
    b->next = w->bodyHead;
    if (b->next)
        b->next->tome = &b->next;
    b->tome = &w->bodyHead;
    w->bodyHead = b;
    // The world is set before the body is enabled below, since enabling links the body into the
    // world it names.
    b->world = w;
    ++w->nBodies;
    ++w->resize;
    if (QodBodyIsEnabled(b) && QodBodyIsDynamic(b)) {
        // The body was marked enabled outside any world; enabling again links it.
        b->enabledTime = -1;
        QodBodyEnable(b);
    }
}

void QodWorldRemoveBody(QodBody* b)
{
    QodWorld* w = b->world;
    // A body outside any world is left alone, so removing it twice is harmless.
    if (!w)
        return;
    *b->tome = b->next;
    // The pointer that led to this body already leads to its successor, which now has to take over
    // the address of that pointer. The last body in the list has no successor to update.
    if (b->next)
        b->next->tome = b->tome;
    b->next = nullptr;
    b->tome = nullptr;
    // The body is disabled while b->world is still set, so that the world it was enabled in can
    // still be found. Clearing the pointer therefore comes last.
    if (QodBodyIsEnabled(b))
        QodBodyDisable(b);
    --w->nBodies;
    b->world = nullptr;
}

// Only counts the constraint and notes its world; linking it among the enabled ones is a separate
// step. Each call counts, so a constraint must be inserted once and removed before it joins
// another world.
void QodWorldInsertConstraint(QodWorld* w, QodBaseConstraint* c)
{
    if (!c)
        return;
    ++w->nConstraints;
    ++w->resize;
    c->head.world = w;
}

void QodWorldRemoveConstraint(QodBaseConstraint* c)
{
    if (!c)
        return;
    // A tag of -1 marks a record that is already back in the pool, whose other fields are not to
    // be relied on. A constraint without a world has nothing to be uncounted from.
    if (c->bclH.tag != -1 && c->head.world) {
        --c->head.world->nConstraints;
        if (QodConstraintIsEnabled(c))
            QodConstraintDisable(c);
        // This needs head.world, as QodWorldRemoveKinematicConstraint returns early without it and
        // would leave a stale pointer in the array. That is why the world is cleared only
        // afterwards.
        if (c->head.needKinematicUpdate)
            QodWorldRemoveKinematicConstraint(c);
    }
    c->head.world = nullptr;
}

void QodWorldForAllConstraints(QodWorld* w, void (*cb)(QodBaseConstraint*, void*), void* data)
{
    // Despite the name, this visits only the enabled constraints. The link is read after the
    // callback returns, so the callback must not disable or free the constraint it is given.
    for (QodBaseConstraint* c = w->enabledConstraintHead; c; c = c->head.enabledNext)
        cb(c, data);
}

void QodWorldResetDynamics(QodWorld* w)
{
    if (!w)
        return;
    // Every body is reset, enabled or not, whereas of the constraints just the enabled ones are.
    for (QodBody* b = w->bodyHead; b; b = b->next)
        QodBodyResetDynamics(b);
    for (QodBaseConstraint* c = w->enabledConstraintHead; c; c = c->head.enabledNext)
        QodConstraintResetDynamics(c);
}

void QodWorldResetForces(QodWorld* w)
{
    if (!w)
        return;
    for (QodBody* b = w->bodyHead; b; b = b->next)
        QodBodyResetForces(b);
}

void QodWorldSetGravity(QodWorld* w, QoReal gx, QoReal gy, QoReal gz)
{
    if (!w)
        return;
    w->params.gravity[0] = gx;
    w->params.gravity[1] = gy;
    w->params.gravity[2] = gz;
    // Bodies that had come to rest under the old gravity must move again under the new one, so
    // each disabled body is enabled. This happens even if the values are the same as before.
    for (QodBody* b = w->bodyHead; b; b = b->next)
        if (!QodBodyIsEnabled(b))
            QodBodyEnable(b);
}

void QodWorldGetGravity(const QodWorld* w, QoReal* g)
{
    if (!w)
        return;
    for (int i = 0; i < 3; ++i)
        g[i] = w->params.gravity[i];
}

void QodWorldSetTimeStep(QodWorld* w, QoReal h)
{
    // A zero, negative or non-finite step is refused with a warning and the old one stays. The row
    // parameters are not refreshed here; QodWorldUpdateConstraintParameters hands them the new
    // step.
    if (w && QodValuePositive("QodWorldSetTimeStep", h, false))
        w->params.timeStep = h;
}
QoReal QodWorldGetTimeStep(const QodWorld* w) { return w ? w->params.timeStep : 0.0; }
int QodWorldGetMaxBodies(const QodWorld* w) { return w->maxBodies; }
int QodWorldGetMaxConstraints(const QodWorld* w) { return w->maxConstraints; }
int QodWorldGetTotalBodies(const QodWorld* w) { return w->nBodies; }
int QodWorldGetEnabledBodies(const QodWorld* w) { return w->nEnabledBodies; }
int QodWorldGetTotalConstraints(const QodWorld* w) { return w->nConstraints; }
int QodWorldGetEnabledConstraints(const QodWorld* w) { return w->nEnabledConstraints; }
void QodWorldSetUniverse(QodWorld* w, Bk::BkUniverse* u) { w->universe = u; }
Bk::BkUniverse* QodWorldGetUniverse(const QodWorld* w) { return w->universe; }

// --- kinematic constraints ------------------------------------------------------------

void QodWorldAddKinematicConstraint(QodWorld* w, QodBaseConstraint* c)
{
    // An index of -1 means the constraint is not listed, so adding it again has no effect.
    if (c->head.kinematicUpdateIndex != -1)
        return;
    // The size before the push is the slot the constraint will get: 0 for the first, 1 for the
    // second. The rule that a[i] stores index i is what lets removal work without a search.
    c->head.kinematicUpdateIndex = (int)w->kineticConstraintHead->size();
    w->kineticConstraintHead->push_back(c);
}

void QodWorldRemoveKinematicConstraint(QodBaseConstraint* c)
{
    QodWorld* w = c->head.world;
    int index = c->head.kinematicUpdateIndex;
    if (index < 0 || !w)
        return;
    QodKinematicConstraintArray& a = *w->kineticConstraintHead;
    // The last entry fills the gap, so removal takes constant time but does not keep the order.
    // Removing A from [A, B, C] gives [C, B], and C now has index 0.
    QodBaseConstraint* last = a.back();
    a[(size_t)index] = last;
    last->head.kinematicUpdateIndex = index;
    // This has to follow the line above. When the constraint is itself the last entry, that line
    // writes its old index back, and only this one marks it as not listed.
    c->head.kinematicUpdateIndex = -1;
    a.pop_back();
}

void QodWorldUpdateKinematicConstraint(QodWorld* w, QoReal dt)
{
    if (!w)
        return;
    QodKinematicConstraintArray& a = *w->kineticConstraintHead;
    // The size is read again on each turn, so a constraint added by one of the update functions is
    // still reached in the same pass.
    for (size_t i = 0; i < a.size(); ++i)
        a[i]->head.updateKinematicFunction(a[i], dt);
}

// --- solver parameters ----------------------------------------------------------------

#define QOD_LCP_ACCESSORS(Name, Type, field)                                                                           \
    Type QodWorldLCPSet##Name(QodWorld* w, Type v) { return w->params.k_params.lcp_parameters.field = v; }             \
    Type QodWorldLCPGet##Name(const QodWorld* w) { return w->params.k_params.lcp_parameters.field; }

// Each line defines a setter and a getter for one solver field. The setters return the value just
// stored, unlike the setters of the iterative solver below, which return the previous one.
QOD_LCP_ACCESSORS(MaxIterations, int, max_iterations)
QOD_LCP_ACCESSORS(MaxBlockIterations, int, max_block_iterations)
QOD_LCP_ACCESSORS(MaxScaledBoxIterations, int, max_scaled_box_iterations)
QOD_LCP_ACCESSORS(ScaledBoxTolerance, QoReal, scaled_box_tolerance)
QOD_LCP_ACCESSORS(DegeneracyFilter, QoReal, filter_scale)
QOD_LCP_ACCESSORS(Tolerance, QoReal, tolerance)
QOD_LCP_ACCESSORS(SolverFunction, QodLCPSolver, solver_function)
#undef QOD_LCP_ACCESSORS

int QodWorldLCPSetH5Dumping(QodWorld* w, int on) { return w->params.k_params.lcp_parameters.dump_problem = on; }

// Keeps a copy of the text, so the caller may free its own afterwards. Null just clears the
// description, and if memory for the copy runs out the description stays null.
void QodWorldLCPSetH5DumpingDesc(QodWorld* w, const char* t)
{
    char*& description = w->params.k_params.lcp_parameters.description;
    QoMemoryAPI_destroy(description);
    description = nullptr;
    if (!t)
        return;
    size_t n = strlen(t) + 1;
    description = (char*)QoMemoryAPI_create(n);
    if (description)
        memcpy(description, t, n);
}

int QodWorldSetCtIterativeSolverMaxIt(QodWorld* w, int m)
{
    // The previous value is returned so that a caller can change the setting for a while and then
    // put it back.
    int old = w->params.k_params.lcp_parameters.it_ct_solver_max_it;
    w->params.k_params.lcp_parameters.it_ct_solver_max_it = m;
    return old;
}
int QodWorldGetCtIterativeSolverMaxIt(const QodWorld* w)
{
    return w->params.k_params.lcp_parameters.it_ct_solver_max_it;
}
QoReal QodWorldSetCtIterativeSolverTolerance(QodWorld* w, QoReal t)
{
    QoReal old = w->params.k_params.lcp_parameters.it_ct_solver_tol;
    w->params.k_params.lcp_parameters.it_ct_solver_tol = t;
    return old;
}
QoReal QodWorldGetCtIterativeSolverTolerance(const QodWorld* w)
{
    return w->params.k_params.lcp_parameters.it_ct_solver_tol;
}
unsigned QodWorldSetConstraintSolver(QodWorld* w, unsigned id) { return w->params.k_params.ct_solver = id; }
unsigned QodWorldGetConstraintSolver(const QodWorld* w) { return w->params.k_params.ct_solver; }
void QodWorldSetCouplingIterations(QodWorld* w, int n) { w->params.k_params.coupling_iterations = n; }
int QodWorldGetCouplingIterations(const QodWorld* w) { return w->params.k_params.coupling_iterations; }

// --- row parameters -------------------------------------------------------------------

#define QOD_ROW_ACCESSORS(Name, field)                                                                                 \
    void QodWorldSet##Name(QodWorld* w, QoReal v) { w->params.bcl_params.field = v; }                                  \
    QoReal QodWorldGet##Name(const QodWorld* w) { return w->params.bcl_params.field; }

// These store the value unchanged and unchecked. The stiffness and kinetic gain functions below
// write the same compliance and loss fields in inverted form, so whichever was called last counts.
QOD_ROW_ACCESSORS(LinearCompliance, linear_compliance)
QOD_ROW_ACCESSORS(LinearDamping, linear_damping)
QOD_ROW_ACCESSORS(LinearKineticLoss, linear_kinetic_loss)
QOD_ROW_ACCESSORS(AngularCompliance, angular_compliance)
QOD_ROW_ACCESSORS(AngularDamping, angular_damping)
QOD_ROW_ACCESSORS(AngularKineticLoss, angular_kinetic_loss)
#undef QOD_ROW_ACCESSORS

// A stiffness or gain k is kept as its inverse, with the largest double and 0 swapping roles.
static QoReal inverseOrUnbounded(QoReal k)
{
    // An unbounded stiffness is stored as exactly 0 instead of the tiny inverse of DBL_MAX, so
    // that the getter can recognise it. A stiffness of 4 is stored as 0.25 and reads back as 4.
    if (k == DBL_MAX)
        return 0.0;
    return 1.0 / k;
}
// The test for 0 avoids the division by zero and returns the same DBL_MAX that the setter turned
// into 0.
static QoReal unboundedOrInverse(QoReal c) { return c == 0.0 ? DBL_MAX : 1.0 / c; }

void QodWorldSetLinearStiffness(QodWorld* w, QoReal k)
{
    w->params.bcl_params.linear_compliance = inverseOrUnbounded(k);
}
QoReal QodWorldGetLinearStiffness(const QodWorld* w)
{
    return unboundedOrInverse(w->params.bcl_params.linear_compliance);
}
void QodWorldSetAngularStiffness(QodWorld* w, QoReal k)
{
    w->params.bcl_params.angular_compliance = inverseOrUnbounded(k);
}
QoReal QodWorldGetAngularStiffness(const QodWorld* w)
{
    return unboundedOrInverse(w->params.bcl_params.angular_compliance);
}
void QodWorldSetLinearKineticGain(QodWorld* w, QoReal g)
{
    w->params.bcl_params.linear_kinetic_loss = inverseOrUnbounded(g);
}
QoReal QodWorldGetLinearKineticGain(const QodWorld* w)
{
    return unboundedOrInverse(w->params.bcl_params.linear_kinetic_loss);
}
void QodWorldSetAngularKineticGain(QodWorld* w, QoReal g)
{
    w->params.bcl_params.angular_kinetic_loss = inverseOrUnbounded(g);
}
QoReal QodWorldGetAngularKineticGain(const QodWorld* w)
{
    return unboundedOrInverse(w->params.bcl_params.angular_kinetic_loss);
}

void QodWorldSetComplianceParameters(QodWorld* w, QoReal linearCompliance, QoReal angularCompliance,
                                     QoReal linearDamping, QoReal angularDamping, QoReal linearLoss, QoReal angularLoss)
{
    // The arguments come in pairs, linear before angular, for compliance, damping and loss. As all
    // six are plain numbers, the compiler will not notice a swapped pair.
    QodWorldSetLinearCompliance(w, linearCompliance);
    QodWorldSetAngularCompliance(w, angularCompliance);
    QodWorldSetLinearDamping(w, linearDamping);
    QodWorldSetAngularDamping(w, angularDamping);
    QodWorldSetLinearKineticLoss(w, linearLoss);
    QodWorldSetAngularKineticLoss(w, angularLoss);
}

void QodWorldSetComplianceParametersFromEG(QodWorld* w, QoReal epsilon, QoReal gamma, QoReal h)
{
    // Inverts gamma = 1 / (1 + c·d/h) and epsilon = c·gamma/h² for c and d. A velocity
    // row's softness is loss/h, so the loss c/h gives it the same epsilon over gamma.
    if (epsilon == 0.0 || gamma == 0.0 || h == 0.0) {
        QoWarning(0, "QodWorldSetComplianceParametersFromEG: epsilon, gamma and h must not be 0; the parameters "
                     "are kept.\n");
        return;
    }
    // With epsilon 0.01, gamma 0.5 and h 0.1 the compliance is 0.0002, the damping 500 and the
    // loss 0.002. Putting these back gives gamma = 1 / (1 + 0.0002 * 500 / 0.1) = 0.5 and epsilon
    // = 0.0002 * 0.5 / 0.01 = 0.01. A gamma of 1 gives no damping.
    QoReal compliance = epsilon * h * h / gamma;
    QoReal damping = (1.0 - gamma) / (epsilon * h);
    QoReal loss = compliance / h;
    QodWorldSetComplianceParameters(w, compliance, compliance, damping, damping, loss, loss);
}

void QodWorldUpdateConstraintParameters(QodWorld* w)
{
    // The world's time step is used for its own row parameters and for those of every grouping, so
    // that all of them refer to the same step.
    const QoReal h = QodWorldGetTimeStep(w);
    QodcUpdateConstraintParameters(&w->params.bcl_params, 0, 0.0, 0.0, 0.0, h);
    for (int i = 0; i < w->n_groupings; ++i)
        QodcUpdateConstraintParameters(&w->groupings[i]->bcl_params, i, 0.0, 0.0, 0.0, h);
}

// --- partitioner parameters -----------------------------------------------------------

void QodWorldSetPartitionGroupingMode(QodWorld* w, QodPartitionGroupingMode mode)
{
    QodPartitionParametersSetGroupingMode(&w->partition_parameters, mode);
}
QodPartitionGroupingMode QodWorldGetPartitionGroupingMode(const QodWorld* w)
{
    return QodPartitionParametersGetGroupingMode(&w->partition_parameters);
}
void QodWorldSetDefaultPartitionGroupingMode(QodWorld* w)
{
    // This calls the same function as the world's reset and hands it the whole parameter set, not
    // the grouping mode alone. Set other partition parameters after this call rather than before
    // it.
    QodPartitionParametersSetDefault(&w->partition_parameters);
}
void QodWorldSetPartitioner(QodWorld* w, QodPartitionFn fn)
{
    QodPartitionParametersSetPartitioner(&w->partition_parameters, fn);
}
QodPartitionFn QodWorldGetPartitioner(const QodWorld* w)
{
    return QodPartitionParametersGetPartitioner(&w->partition_parameters);
}
void QodWorldSetPartitionEndCallback(QodWorld* w, QodPartitionEndCB cb)
{
    QodPartitionParametersSetEndCallback(&w->partition_parameters, cb);
}
QodPartitionEndCB QodWorldGetPartitionEndCallback(const QodWorld* w)
{
    return QodPartitionParametersGetEndCallback(&w->partition_parameters);
}
void QodWorldSetAutoDisable(QodWorld* w, int on) { QodPartitionParametersSetAutoDisable(&w->partition_parameters, on); }
int QodWorldGetAutoDisable(const QodWorld* w) { return QodPartitionParametersGetAutoDisable(&w->partition_parameters); }
void QodWorldSetPartitionerSecondaryMaxSize(QodWorld* w, int n)
{
    // The size is written directly to the field and is not checked here.
    w->partition_parameters.secondaryPartitionMaxSize = n;
}
int QodWorldGetPartitionerSecondaryMaxSize(const QodWorld* w)
{
    return w->partition_parameters.secondaryPartitionMaxSize;
}
int QodWorldSetPartitionerCrossGroupingDepth(QodWorld* w, int depth)
{
    return QodPartitionParametersSetCrossGroupingDepth(&w->partition_parameters, depth);
}
int QodWorldGetPartitionerCrossGroupingDepht(const QodWorld* w)
{
    return QodPartitionParametersGetCrossGroupingDepth(&w->partition_parameters);
}
