/*
 * Keeps the common part of each constraint record: creation in a pool, links to the world and to
 * bodies, attachment frames, row softness and locking. A record starts zeroed with default
 * function pointers, which a kind can replace, and body and axis calls go through those pointers.
 * Enabling links the record into the world's list and into a list on each attached body; disabling
 * undoes both, and destruction disables first. Attachment frames are stored relative to each
 * body's centre of mass, so the world-space setters and getters convert on the way in and out. Row
 * settings live in parallel arrays of the header, indexed by row.
 */
#include "QodBaseConstraint.h"

#include <float.h>
#include <math.h>
#include <new>
#include <string.h>

#include "QoMath.h"
#include "QoMessage.h"
#include "QoVectorKernel.h"
#include "QodBody.h"
#include "QodServices.h"
#include "QodContact.h"
#include "QodCoupled.h"
#include "QodJoints.h"
#include "QodKindTable.h"
#include "QodRPROJoint.h"
#include "QodUserConstraint.h"
#include "QodVectorOps.h"
#include "QodWheels.h"
#include "QodWorld.h"
#include "QodcJointBuilders.h"
#include "QodcLimit.h"

// --- pool element size ----------------------------------------------------------------

// Every kind's record, in kind-id order. The pool element size is the largest of them.
// clang-format off
#define QOD_CONSTRAINT_KIND_RECORDS(X)                                                                        \
    X(QodBSJoint) X(QodHinge) X(QodPrismatic) X(QodCarWheel2) X(QodWheelConstraint) X(QodContact)             \
    X(QodFixedPath) X(QodRPROJoint) X(QodUniversal) X(QodHomokinetic) X(QodLinear1) X(QodLinear2)             \
    X(QodLinear3) X(QodAngular3) X(QodSpring) X(QodConeLimit) X(QodGearRatio) X(QodContactGear)               \
    X(QodScrewJoint) X(QodWinchJoint) X(QodDoubleWinchJoint) X(QodSumDistance) X(QodCylindrical)              \
    X(QodDistance) X(QodDoubleHinge) X(QodDifferentialJoint) X(QodCoupledDistance) X(QodA1P3Joint)            \
    X(QodA2P3Joint) X(QodMotorJoint) X(QodUserConstraint) X(QodGenericConstraint)
// clang-format on

#define QOD_SIZE_OF(T) sizeof(T),
#define QOD_COUNT_ONE(T) +1
// The list macro expands to one sizeof per kind, so a kind added to the list takes part in the
// size, the count check and the fit checks together.
static constexpr size_t kKindRecordSizes[] = {QOD_CONSTRAINT_KIND_RECORDS(QOD_SIZE_OF)};
// Expands to 0 +1 +1 and so on, one +1 for each listed record, so a kind id added without a record
// in the list stops the build. It checks the number of records, not their order.
static_assert(0 QOD_CONSTRAINT_KIND_RECORDS(QOD_COUNT_ONE) == QodcJointTypeCount, "one record per kind id");

// Runs at compile time, which lets the result serve both in the static assertions and as a
// constant initialiser.
static constexpr size_t largestKindRecord()
{
    size_t largest = 0;
    for (size_t s : kKindRecordSizes)
        if (s > largest)
            largest = s;
    return largest;
}
static constexpr size_t kConstraintUnionSize = largestKindRecord();

// Holds by construction while the size is the maximum over the same list; it guards against the
// size being computed some other way later.
#define QOD_FITS(T) static_assert(sizeof(T) <= kConstraintUnionSize, #T " must fit a constraint pool element");
QOD_CONSTRAINT_KIND_RECORDS(QOD_FITS)
#undef QOD_FITS
#undef QOD_COUNT_ONE
#undef QOD_SIZE_OF

int getQodConstraintUnionSize() { return (int)kConstraintUnionSize; }
// Constant-initialised, so that pools made by other static initialisers already see it.
const int QodConstraintUnionSize = (int)kConstraintUnionSize;

// --- creation and destruction ---------------------------------------------------------

static void resetFriction(QodcConstraintHeader& h)
{
    for (Bk::BkConstraintFriction& f : h.friction)
        f.reset();
}

// Builds a bare record that belongs to no world and is in no list. The kind's own creator still
// has to supply the tag, the row builder and the row capacity, because the zeroed tag is itself a
// valid kind id and bclFunction stays null here.
QodBaseConstraint* BaseConstraintCreateInPool(QoPool* pool)
{
    void* memory = QoPoolGetStruct(pool);
    // An exhausted pool gives null, and BaseConstraintCreate passes that on before it touches the
    // world's counters.
    if (!memory)
        return nullptr;
    // Zero the whole element so that every field a kind does not set starts defined.
    memset(memory, 0, (size_t)QoPoolGetStructSize(pool));
    QodBaseConstraint* c = (QodBaseConstraint*)memory;
    QodConstraintHeader& head = c->head;
    QodcConstraintHeader& h = c->bclH;
    h.n_bodies = 2;
    // With -1 the record fails the max_rows test of QodConstraintIsLockableConstraint until the
    // kind sets its real capacity.
    h.max_rows = -1;
    head.set1BodyFunc = BaseConstraintSetBody;
    head.setBodyFunc = BaseConstraintSetBodies;
    head.setAxisFunc = BaseConstraintSetAxis;
    for (Bk::BkConstraintFriction& f : h.friction) {
        // The pool hands out raw memory, so the friction objects are constructed in place. This
        // has to follow the memset, which would otherwise wipe what the constructor set.
        new (&f) Bk::BkConstraintFriction();
        f.reset();
        f.setLastStepRow(0);
        // Each friction entry is given the address of a flag inside this same record, so a record
        // copied byte by byte to another address would still refer to the old one.
        f.setConstraintProportionalFlag(&h.hasProportionalFriction);
    }
    // Cleared after the loop, so nothing the friction setup does through that address can leave it
    // set.
    h.hasProportionalFriction = false;
    h.bodySeenAsKinematic = h.strongestBody = nullptr;
    head.enabledNext = nullptr;
    head.enabledTome = nullptr;
    head.bclFunction = nullptr;
    head.updateKinematicFunction = QodConstraintUpdateKinematic;
    head.world = nullptr;
    QodGraphEdgeDataReset(&head.edge_data);
    head.edge_data.type = kQodGraphEdgeUnseen;
    head.weak = 0;
    head.merged = 0;
    head.needKinematicUpdate = 0;
    head.kinematicUpdateIndex = -1;
    return c;
}

// Counterpart of QodConstraintDestroy: both use the world's pool and keep nConstraints in step,
// while the InPool pair leaves the world's counters alone.
QodBaseConstraint* BaseConstraintCreate(QodWorld* w)
{
    QodBaseConstraint* c = BaseConstraintCreateInPool(&w->constraintPool);
    if (!c)
        return nullptr;
    ++w->nConstraints;
    ++w->resize;
    c->head.world = w;
    return c;
}

// Clears bodies, frames, row settings and results but keeps the tag, the world, n_bodies and the
// row capacity, so the record stays the same kind and can be attached again.
void BaseConstraintReset(QodBaseConstraint* c)
{
    QodConstraintHeader& head = c->head;
    QodcConstraintHeader& h = c->bclH;
    h.gflag = 0;
    head.flag = 0;
    head.mConstraint = nullptr;
    head.weak = 0;
    head.merged = 0;
    // Goes through the setter rather than writing the field, so that a record in the world's
    // kinematic-update list also leaves it.
    QodConstraintSetNeedKinematicUpdate(c, 0);
    for (int r = 0; r < 16; ++r) {
        h.loss[r] = h.damping[r] = h.compliance[r] = 0.0;
        h.bRelaxConstraint[r] = h.flags[r] = h.dynamic_flags[r] = 0;
        // Without finite bounds a row may carry force of either sign up to the largest double.
        h.lower[r] = -DBL_MAX;
        h.upper[r] = DBL_MAX;
    }
    resetFriction(h);
    // The lock is recorded only as the installed builder function, so clearing the fields above
    // does not remove it; unlocking puts the kind's own builder back.
    if (QodConstraintIsLockedConstraint(c))
        QodConstraintUnlockConstraint(c);
    for (int i = 0; i < h.n_bodies; ++i) {
        h.b[i] = nullptr;
        h.r[i] = nullptr;
        h.velocity[i] = nullptr;
        h.q[i] = nullptr;
        head.body[i] = nullptr;
        head.cNode[i] = nullptr;
        QodIdentity4(h.ref[i]);
    }
    QodConstraintResetDynamics(c);
}

// Forgets the results of earlier steps (forces, torques, lambda, phi, row flags) and leaves
// bodies, frames and softness as they are.
void QodConstraintResetDynamics(QodBaseConstraint* c)
{
    QodConstraintHeader& head = c->head;
    QodcConstraintHeader& h = c->bclH;
    for (int i = 0; i < h.n_bodies; ++i) {
        QodZero4(head.resultForce[i]);
        QodZero4(head.resultTorque[i]);
    }
    for (int r = 0; r < 16; ++r) {
        h.phi[r] = 0.0;
        h.lambda[r] = 0.0;
        h.dynamic_flags[r] = 0;
    }
    h.lambda[16] = 4294967295.0;
    for (int k = 0; k < head.iNumLimits; ++k) {
        QodcLimit* l = QodConstraintGetIndexedLimit(c, k);
        l->previous_position = l->position = 0.0;
        // Positions go to zero, but the velocity is computed afresh from the constraint instead of
        // being zeroed.
        l->velocity = QodcConstraintLimitGetCurrentVelocity(c, k);
    }
    for (Bk::BkConstraintFriction& f : h.friction) {
        f.setLastStepRow(0);
        // A proportional bound follows the load, which is unknown until the next solve.
        if (f.getProportional())
            f.setMaxForce(0);
    }
}

void QodConstraintDestroyKindData(QodBaseConstraint* c)
{
    if (!c)
        return;
    // The lookup can give null for a tag with no descriptor, and a kind may have no releaseFields;
    // in both cases nothing is released.
    const QodKindDesc* d = QodKindDescOf(c->bclH.tag);
    if (d && d->releaseFields)
        d->releaseFields(c);
}

// For records in a pool the caller names. It does not lower the world's nConstraints, which
// QodConstraintDestroy does before calling it.
void QodConstraintDestroyInPool(QodBaseConstraint* c, QoPool* pool)
{
    if (!c || c->bclH.tag == -1)
        return;
    // The world's list and the body lists point into this record, so it has to be unlinked while
    // its fields are still intact; afterwards the pool may hand the memory out again.
    if (QodConstraintIsEnabled(c))
        QodConstraintDisable(c);
    // Whatever path destroys the record, what the kind built inside it ends here, once:
    // the tag set next makes every later destroy of the record do nothing.
    QodConstraintDestroyKindData(c);
    // Must come before the return to the pool, since from then on the memory is the pool's.
    c->bclH.tag = -1;
    QoPoolPutStruct(pool, c);
}

void QodConstraintDestroy(QodBaseConstraint* c)
{
    // A returned record's first bytes carry the pool's free list, so its world is read
    // only while the record is live.
    if (!c || c->bclH.tag == -1)
        return;
    QodWorld* w = c->head.world;
    // A record made directly in a pool has no world, and so no known pool to go back to; such a
    // record is destroyed with QodConstraintDestroyInPool.
    if (!w)
        return;
    --w->nConstraints;
    QodConstraintDestroyInPool(c, &w->constraintPool);
}

// --- identity, iteration and results --------------------------------------------------

int QodConstraintGetTypeId(const QodBaseConstraint* c) { return c->bclH.tag; }
QodWorld* QodConstraintGetWorld(const QodBaseConstraint* c) { return c->head.world; }
QodBaseConstraint* QodConstraintGetFirst(QodWorld* w) { return w->enabledConstraintHead; }
QodBaseConstraint* QodConstraintGetNext(const QodBaseConstraint* c) { return c->head.enabledNext; }
// A null constraint gives null, but the slot index is used unchecked.
QodBody* QodConstraintGetBody(const QodBaseConstraint* c, unsigned i) { return c ? c->head.body[i] : nullptr; }
void QodConstraintGetForce(const QodBaseConstraint* c, unsigned i, QoReal* f) { QodCopy3(f, c->head.resultForce[i]); }
void QodConstraintGetTorque(const QodBaseConstraint* c, unsigned i, QoReal* t) { QodCopy3(t, c->head.resultTorque[i]); }
namespace {

// The row and slot functions below run per step and take what the caller packed, unchecked;
// Debug builds check the range.
inline void debugCheckRow(const QodBaseConstraint* c, int i, const char* function)
{
    // Where the assertion expands to nothing, the cast to void below still uses the parameter and
    // so avoids an unused-parameter warning.
    QoDebugAssert(c && i >= 0 && i < 16, "%s: row %d out of 0 to 15 (constraint %p)\n", function, i,
                  static_cast<const void*>(c));
    (void)function;
}
inline void debugCheckSlot(const QodBaseConstraint* c, int i, const char* function)
{
    QoDebugAssert(c && i >= 0 && i < 6, "%s: body slot %d out of 0 to 5 (constraint %p)\n", function, i,
                  static_cast<const void*>(c));
    (void)function;
}

} // namespace

QoReal QodConstraintGetLambda(const QodBaseConstraint* c, int i)
{
    debugCheckRow(c, i, __func__);
    return c->bclH.lambda[i];
}
QoReal QodConstraintGetPhi(const QodBaseConstraint* c, int i)
{
    debugCheckRow(c, i, __func__);
    return c->bclH.phi[i];
}
int QodConstraintGetModes(const QodBaseConstraint* c, int i)
{
    debugCheckRow(c, i, __func__);
    return c->bclH.flags[i];
}

// Tells which force bound the row hit: 1 for the upper, -1 for the lower, 0 for neither. The upper
// flag is tested first, so it wins if both are set.
int QodConstraintForceLimitReached(const QodBaseConstraint* c, int i)
{
    debugCheckRow(c, i, __func__);
    int f = c->bclH.dynamic_flags[i];
    if (f & kQodsConstraintForceLimitUp)
        return 1;
    if (f & kQodsConstraintForceLimitDown)
        return -1;
    return 0;
}

// Gives 1 when the compliance was overridden, -1 when only the damping was, and 0 otherwise.
int QodConstraintComplianceOverride(const QodBaseConstraint* c, int i)
{
    debugCheckRow(c, i, __func__);
    int f = c->bclH.dynamic_flags[i];
    if (f & kQodsConstraintOverrideCompliance)
        return 1;
    if (f & kQodsConstraintOverrideDamping)
        return -1;
    return 0;
}

int QodConstraintGetWeak(const QodBaseConstraint* c) { return c->head.weak; }
void QodConstraintSetWeak(QodBaseConstraint* c, int mode) { c->head.weak = mode; }

// --- bodies and enable state ----------------------------------------------------------

void QodConstraintSetBody(QodBaseConstraint* c, unsigned i, QodBody* b) { c->head.set1BodyFunc(c, b, (int)i); }
void QodConstraintSetBodies(QodBaseConstraint* c, QodBody* b0, QodBody* b1) { c->head.setBodyFunc(c, b0, b1); }

// Goes through the one-body function pointer for each slot, so a kind that replaces only that
// function is respected here as well.
void BaseConstraintSetBodies(QodBaseConstraint* c, QodBody* b0, QodBody* b1)
{
    QodConstraintSetBody(c, 0, b0);
    QodConstraintSetBody(c, 1, b1);
}

// Also serves to refresh the cached pointers: QodConstraintEnable calls it again with the body
// already attached.
void BaseConstraintSetBody(QodBaseConstraint* c, QodBody* b, int i)
{
    debugCheckSlot(c, i, __func__);
    QodConstraintHeader& head = c->head;
    QodcConstraintHeader& h = c->bclH;
    QodGraphEdgeDataReset(&head.edge_data);
    QodBody* old = head.body[i];
    // The same body needs no conversion, and skipping it keeps repeated calls from adding rounding
    // error to the frame. For a new body the frame is re-expressed: a point at world (3, 0, 0)
    // with no body becomes (2, 0, 0) on an unrotated body whose centre of mass is at (1, 0, 0).
    if (b != old) {
        // The frame keeps its place in the world while it changes body.
        for (int row = 0; row < 3; ++row)
            QodConvertCOMVector(old, h.ref[i][row], b, h.ref[i][row]);
        QodConvertCOMPositionVector(old, h.ref[i][3], b, h.ref[i][3]);
    }
    head.body[i] = b;
    if (b) {
        // Set only for a dynamic body on an enabled constraint, so a body attached while the
        // constraint is disabled stays null here until enabling runs this function again.
        h.b[i] = QodBodyIsDynamic(b) && QodConstraintIsEnabled(c) ? &b->zorBody : nullptr;
        // This and the next two are pointers into the body, not copies: they follow its motion
        // without an update and are valid only as long as the body exists. A frozen body gets a
        // null velocity.
        h.velocity[i] = QodBodyIsFrozen(b) ? nullptr : b->zorBody.vel;
        h.q[i] = b->zorBody.qrot;
        h.r[i] = b->zorBody.tm;
    } else {
        h.b[i] = nullptr;
        h.velocity[i] = nullptr;
        h.q[i] = nullptr;
        h.r[i] = nullptr;
    }
}

// The last record in the list has a null enabledNext, but each linked record has a non-null
// enabledTome, so looking at both recognises every position in the list.
int QodConstraintIsEnabled(const QodBaseConstraint* c) { return c->head.enabledNext || c->head.enabledTome ? 1 : 0; }

void QodConstraintEnable(QodBaseConstraint* c)
{
    QodConstraintHeader& head = c->head;
    QodWorld* w = head.world;
    // Enabling twice would link the record into the list a second time, and a constraint with
    // neither of its first two bodies, or without a world, has nothing to act on.
    if (QodConstraintIsEnabled(c) || (!head.body[0] && !head.body[1]) || !w)
        return;
    // Pushes the record at the head. enabledTome holds the address of whichever pointer refers to
    // this record, either the world's head or the previous record's enabledNext, so
    // QodConstraintDisable can unlink it without walking the list or treating the first record
    // apart.
    head.enabledNext = w->enabledConstraintHead;
    if (head.enabledNext)
        head.enabledNext->head.enabledTome = &head.enabledNext;
    head.enabledTome = &w->enabledConstraintHead;
    w->enabledConstraintHead = c;
    if (head.needKinematicUpdate)
        QodWorldAddKinematicConstraint(w, c);
    ++w->nEnabledConstraints;
    for (int i = 0; i < c->bclH.n_bodies; ++i) {
        QodBody* b = head.body[i];
        if (!b)
            continue;
        // Has to follow the linking above: the body function asks whether the constraint is
        // enabled before it fills in the pointer to a dynamic body.
        QodConstraintSetBody(c, (unsigned)i, b);
        QoCListNode* node = (QoCListNode*)QoPoolGetStruct(&w->cNodePool);
        if (!node)
            continue;
        // The body's list uses the same scheme as the world's, with tome addressing the pointer
        // that refers to the node. cNode remembers the node of each slot for the removal.
        node->constraint = c;
        node->next = b->constraintList;
        if (node->next)
            node->next->tome = &node->next;
        node->tome = &b->constraintList;
        b->constraintList = node;
        head.cNode[i] = node;
    }
}

void QodConstraintDisable(QodBaseConstraint* c)
{
    QodConstraintHeader& head = c->head;
    // Done before the enabled test, because a disabled record can also be in the kinematic list:
    // QodConstraintSetNeedKinematicUpdate adds it without looking at the enable state.
    if (head.needKinematicUpdate)
        QodWorldRemoveKinematicConstraint(c);
    if (!QodConstraintIsEnabled(c))
        return;
    QodWorld* w = head.world;
    *head.enabledTome = head.enabledNext;
    // The successor must now refer back to the pointer that was just redirected, or its own later
    // removal would write into this record.
    if (head.enabledNext)
        head.enabledNext->head.enabledTome = head.enabledTome;
    head.enabledNext = nullptr;
    head.enabledTome = nullptr;
    --w->nEnabledConstraints;
    QodGraphEdgeDataReset(&head.edge_data);
    head.flag = 0;
    for (int i = 0; i < c->bclH.n_bodies; ++i) {
        QoCListNode* node = head.cNode[i];
        // Slots without a body never received a node.
        if (!node)
            continue;
        *node->tome = node->next;
        if (node->next)
            node->next->tome = node->tome;
        QoPoolPutStruct(&w->cNodePool, node);
        head.cNode[i] = nullptr;
    }
}

void QodConstraintEnableBodies(QodBaseConstraint* c)
{
    for (int i = 0; i < c->bclH.n_bodies; ++i) {
        QodBody* b = c->head.body[i];
        if (b && QodBodyIsDynamic(b))
            QodBodyEnable(b);
    }
}

// Wakes the attached bodies only if at least one is kinematic, or dynamic with an enabledTime of 0
// or more. Bodies in other states do not count as moving.
void QodConstraintEnableBodiesIfMoving(QodBaseConstraint* c)
{
    bool moving = false;
    for (int i = 0; i < c->bclH.n_bodies && !moving; ++i) {
        QodBody* b = c->head.body[i];
        if (b && (b->stateFlags == kQodBodyIsKinematic || (QodBodyIsDynamic(b) && b->enabledTime >= 0)))
            moving = true;
    }
    if (!moving)
        return;
    // The strongest body is left as it is, since the others do not influence it. When there is
    // none the result is null, which matches no body, and all attached bodies are enabled.
    QodBody* strongest = QodConstraintFindStrongestBody(c);
    for (int i = 0; i < c->bclH.n_bodies; ++i) {
        QodBody* b = c->head.body[i];
        if (b && b != strongest)
            QodBodyEnable(b);
    }
}

// The strength of a dynamic body's grouping; a group without a grouping counts as 0.
static int groupingStrength(const QodBaseConstraint* c, const QodBody* b)
{
    const QodWorld* w = c->head.world;
    // The group is read from the root of the body's parent chain, so the parts of a compound share
    // one strength.
    int group = b->rootParent->zorBody.user_group;
    if (!w || group < 0 || group >= w->n_groupings || !w->groupings[group])
        return 0;
    return w->groupings[group]->strength;
}

// Picks the body that the others should treat as immovable, or null when none stands out. In
// order: an explicit bodySeenAsKinematic, the first attached body that is not dynamic, then the
// dynamic body of greatest strength.
QodBody* QodConstraintFindStrongestBody(QodBaseConstraint* c)
{
    if (c->bclH.bodySeenAsKinematic)
        return c->bclH.bodySeenAsKinematic;
    QodBody* strongest = nullptr;
    bool any = false;
    int smallest = 0, greatest = 0;
    for (int i = 0; i < c->bclH.n_bodies; ++i) {
        QodBody* b = c->head.body[i];
        if (!b)
            continue;
        if (!QodBodyIsDynamic(b))
            return b;
        int s = groupingStrength(c, b);
        if (!any) {
            smallest = greatest = s;
            strongest = b;
            any = true;
        } else {
            if (s < smallest)
                smallest = s;
            // Strictly greater, so among equals the lowest slot is kept.
            if (s > greatest) {
                greatest = s;
                strongest = b;
            }
        }
    }
    // A difference in strength is required. Strengths 2 and 5 give the second body; 3 and 3, or a
    // single dynamic body, give null.
    return any && greatest > smallest ? strongest : nullptr;
}

void QodConstraintUpdateStrongestBody(QodBaseConstraint* c)
{
    c->bclH.strongestBody = QodConstraintFindStrongestBody(c);
}

// --- attachment points ----------------------------------------------------------------

void QodConstraintBodySetPosition(QodBaseConstraint* c, int i, QoReal x, QoReal y, QoReal z)
{
    debugCheckSlot(c, i, __func__);
    QoVector3 p = {x, y, z};
    // The null source body stands for the world frame, so the point is taken from world space into
    // the centre-of-mass frame of the slot's body.
    QodConvertCOMPositionVector(nullptr, p, c->head.body[i], c->bclH.ref[i][3]);
}

void QodConstraintBodySetPositionRel(QodBaseConstraint* c, int i, QoReal x, QoReal y, QoReal z)
{
    debugCheckSlot(c, i, __func__);
    QoVector3 p = {x, y, z};
    const QodBody* b = c->head.body[i];
    // The caller's point is relative to the body's own frame. comToBodyTM, applied as stored,
    // takes it to the centre-of-mass frame; with a pure shift of (0, 0, -0.5) the point (1, 0, 0)
    // is stored as (1, 0, -0.5). Without a body or an offset the point is stored unchanged.
    if (b && b->useBodyOffset)
        QodTransformPoint3(c->bclH.ref[i][3], p, b->comToBodyTM);
    else
        QodCopy3(c->bclH.ref[i][3], p);
}

void QodConstraintBodyCOMSetPositionRel(QodBaseConstraint* c, int i, QoReal x, QoReal y, QoReal z)
{
    debugCheckSlot(c, i, __func__);
    QoReal* p = c->bclH.ref[i][3];
    p[0] = x;
    p[1] = y;
    p[2] = z;
}

void QodConstraintSetPosition(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z)
{
    // A contact keeps its position in its own way; for the others both slots get the same world
    // point, so the two attachments coincide at this moment.
    if (c->bclH.tag == QodcCONTACT) {
        QodContactSetPosition(c, x, y, z);
        return;
    }
    QodConstraintBodySetPosition(c, 0, x, y, z);
    QodConstraintBodySetPosition(c, 1, x, y, z);
}

void QodConstraintBodyGetPosition(const QodBaseConstraint* c, int i, QoReal* p)
{
    debugCheckSlot(c, i, __func__);
    QodConvertCOMPositionVector(c->head.body[i], c->bclH.ref[i][3], nullptr, p);
}

void QodConstraintBodyGetPositionRel(const QodBaseConstraint* c, int i, QoReal* p)
{
    debugCheckSlot(c, i, __func__);
    const QodBody* b = c->head.body[i];
    if (b && b->useBodyOffset) {
        // The inversion works in place, so it is done on a copy; the body's own matrix must stay
        // as it is. The inverse undoes QodConstraintBodySetPositionRel.
        QoMatrix4 comToBody;
        QodCopy4x4(comToBody, b->comToBodyTM);
        QoMatrix4TMInvert(comToBody);
        QodTransformPoint3(p, c->bclH.ref[i][3], comToBody);
    } else {
        QodCopy3(p, c->bclH.ref[i][3]);
    }
}

void QodConstraintBodyCOMGetPositionRel(const QodBaseConstraint* c, int i, QoReal* p)
{
    debugCheckSlot(c, i, __func__);
    QodCopy3(p, c->bclH.ref[i][3]);
}

void QodConstraintGetPosition(const QodBaseConstraint* c, QoReal* p)
{
    // Other kinds report slot 1, so when the two attachment points have drifted apart this is the
    // second one's position.
    if (c->bclH.tag == QodcCONTACT)
        QodContactGetPosition((QodContactID)c, p);
    else
        QodConstraintBodyGetPosition(c, 1, p);
}

// --- attachment axes ------------------------------------------------------------------

// A direction of unit length: kept when already within 1e-7 of it, (1, 0, 0) when zero.
static void unitAxis(QoReal* a, QoReal x, QoReal y, QoReal z)
{
    QoReal l2 = x * x + y * y + z * z;
    // The tolerance applies to the squared length, so the length itself may be off by about 5e-8.
    // Keeping such axes untouched returns exactly what the caller passed.
    if (fabs(l2 - 1.0) < 1e-7) {
        a[0] = x, a[1] = y, a[2] = z;
    } else if (l2 > 0.0) {
        QoReal inv = 1.0 / sqrt(l2);
        a[0] = x * inv, a[1] = y * inv, a[2] = z * inv;
    } else {
        // Also reached when the squares underflow to zero or a component is not a number, since
        // both comparisons above are then false.
        a[0] = 1.0, a[1] = 0.0, a[2] = 0.0;
    }
}

// A frame whose first row is the axis and whose second lies in the plane of the axis's
// two larger components, so that it never degenerates.
static void frameAroundAxis(QoVector3* frame, QoReal x, QoReal y, QoReal z)
{
    QoReal* a = frame[0];
    QoReal* s = frame[1];
    unitAxis(a, x, y, z);
    // The divisor cannot get small for a unit axis: here l is above 0.57, and in the other branch
    // at least 0.70. The axis (1, 0, 0) gives the second row (0, 0, -1) and the third (0, 1, 0);
    // the axis (0, 1, 0) takes the other branch and gives (0, 0, 1) and (1, 0, 0).
    if (fabs(a[0]) + fabs(a[2]) > fabs(a[1])) {
        QoReal l = sqrt(a[0] * a[0] + a[2] * a[2]);
        s[0] = a[2] / l, s[1] = 0.0, s[2] = -a[0] / l;
    } else {
        QoReal l = sqrt(a[1] * a[1] + a[2] * a[2]);
        s[0] = 0.0, s[1] = -a[2] / l, s[2] = a[1] / l;
    }
    QoCross3(frame[2], a, s);
}

// Stores a world-frame triple of axes into slot i, turned into the slot's centre-of-mass frame.
static void storeWorldAxes(QodBaseConstraint* c, int i, const QoVector3* frame)
{
    for (int row = 0; row < 3; ++row)
        QodConvertCOMVector(nullptr, frame[row], c->head.body[i], c->bclH.ref[i][row]);
}

void QodConstraintSetAxis(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z) { c->head.setAxisFunc(c, x, y, z); }

void BaseConstraintSetAxis(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z)
{
    // One world frame goes to every slot, so the attachment frames are aligned in the bodies'
    // present orientation, and later differences measure the motion since this call.
    QoVector3 frame[3];
    frameAroundAxis(frame, x, y, z);
    for (int i = 0; i < c->bclH.n_bodies; ++i)
        storeWorldAxes(c, i, frame);
}

void QodConstraintBodySetAxis(QodBaseConstraint* c, int i, QoReal x, QoReal y, QoReal z)
{
    debugCheckSlot(c, i, __func__);
    QoVector3 frame[3];
    frameAroundAxis(frame, x, y, z);
    storeWorldAxes(c, i, frame);
}

// Primary and secondary each made unit on its own; the secondary is not made perpendicular.
static void axesFrame(QoVector3* frame, const QoReal* p, const QoReal* s)
{
    unitAxis(frame[0], p[0], p[1], p[2]);
    unitAxis(frame[1], s[0], s[1], s[2]);
    // The length of this row is the sine of the angle between the axes, so it is a unit vector
    // only when the caller passes perpendicular ones.
    QoCross3(frame[2], frame[0], frame[1]);
}

void QodConstraintBodySetAxes(QodBaseConstraint* c, int i, QoReal px, QoReal py, QoReal pz, QoReal sx, QoReal sy,
                              QoReal sz)
{
    debugCheckSlot(c, i, __func__);
    QoVector3 p = {px, py, pz}, s = {sx, sy, sz}, frame[3];
    axesFrame(frame, p, s);
    storeWorldAxes(c, i, frame);
}

void QodConstraintSetAxes(QodBaseConstraint* c, QoReal px, QoReal py, QoReal pz, QoReal sx, QoReal sy, QoReal sz)
{
    QodConstraintBodySetAxes(c, 0, px, py, pz, sx, sy, sz);
    QodConstraintBodySetAxes(c, 1, px, py, pz, sx, sy, sz);
    // A universal joint also stores the cosine of the angle between its axes, taken from the unit
    // axes: (1, 0, 0) and (1, 1, 0) give about 0.707. Setting the axes slot by slot does not
    // update this value.
    if (c->bclH.tag == QodcUNIVERSAL) {
        QoVector3 p, s;
        unitAxis(p, px, py, pz);
        unitAxis(s, sx, sy, sz);
        ((QodUniversal*)c)->bclUniversal.axis1_dot_axis2 = QoDot3(p, s);
    }
}

// Rows are copied without conversion, so the axis is read as already being in the slot's
// centre-of-mass frame.
void QodConstraintBodySetPrimaryAxisRel(QodBaseConstraint* c, int i, QoReal x, QoReal y, QoReal z)
{
    debugCheckSlot(c, i, __func__);
    QoVector3 frame[3];
    frameAroundAxis(frame, x, y, z);
    for (int row = 0; row < 3; ++row)
        QodCopy3(c->bclH.ref[i][row], frame[row]);
}

void QodConstraintBodySetAxesRel(QodBaseConstraint* c, int i, const QoReal* p, const QoReal* s)
{
    debugCheckSlot(c, i, __func__);
    QoVector3 frame[3];
    axesFrame(frame, p, s);
    for (int row = 0; row < 3; ++row)
        QodCopy3(c->bclH.ref[i][row], frame[row]);
}

void QodConstraintBodyGetAxis(const QodBaseConstraint* c, int i, QoReal* a)
{
    debugCheckSlot(c, i, __func__);
    QodConvertCOMVector(c->head.body[i], c->bclH.ref[i][0], nullptr, a);
}

void QodConstraintBodyGetAxes(const QodBaseConstraint* c, int i, QoReal* p, QoReal* s)
{
    debugCheckSlot(c, i, __func__);
    QodConvertCOMVector(c->head.body[i], c->bclH.ref[i][0], nullptr, p);
    QodConvertCOMVector(c->head.body[i], c->bclH.ref[i][1], nullptr, s);
}

void QodConstraintBodyGetAxesRel(const QodBaseConstraint* c, int i, QoReal* p, QoReal* s)
{
    debugCheckSlot(c, i, __func__);
    QodCopy3(p, c->bclH.ref[i][0]);
    QodCopy3(s, c->bclH.ref[i][1]);
}

void QodConstraintGetAxis(const QodBaseConstraint* c, QoReal* a)
{
    if (c->bclH.tag == QodcCONTACT)
        QodContactGetNormal((QodContactID)c, a);
    else
        QodConstraintBodyGetAxis(c, 1, a);
}

void QodConstraintGetAxes(const QodBaseConstraint* c, QoReal* p, QoReal* s) { QodConstraintBodyGetAxes(c, 1, p, s); }

// --- row relaxation -------------------------------------------------------------------

static QoReal complianceOfStiffness(QoReal k) { return k == DBL_MAX ? 0.0 : 1.0 / k; }

// Makes one row soft, storing inverse stiffness: 200 becomes a compliance of 0.005, and DBL_MAX
// becomes 0, which is rigid. The force bounds of the row are not changed.
void QodConstraintRelaxConstraint(QodBaseConstraint* c, int i, QoReal stiffness, QoReal damping, QoReal loss)
{
    // Zero has no finite inverse. The test comes before the first write, so a refused call leaves
    // the row as it was.
    if (stiffness == 0.0) {
        QoWarning(0, "QodConstraintRelaxConstraint: A constraint can't be relaxed with zero stiffness.\n");
        return;
    }
    QodcConstraintHeader& h = c->bclH;
    h.damping[i] = damping;
    h.compliance[i] = complianceOfStiffness(stiffness);
    h.bRelaxConstraint[i] = 1;
    h.loss[i] = loss;
}

void QodConstraintGetRelaxConstraint(const QodBaseConstraint* c, int i, QoReal* stiffness, QoReal* damping,
                                     QoReal* loss)
{
    *stiffness = QodConstraintGetRelaxConstraintStiffness(c, i);
    *damping = c->bclH.damping[i];
    *loss = c->bclH.loss[i];
}

// Changes only the compliance; the row's relaxation flag is switched separately by
// QodConstraintEnableRelaxation or by QodConstraintRelaxConstraint.
void QodConstraintSetRelaxConstraintStiffness(QodBaseConstraint* c, int i, QoReal k)
{
    if (k == 0.0) {
        QoWarning(0, "QodConstraintSetRelaxConstraintStiffness: A constraint can't be relaxed with zero stiffness.\n");
        return;
    }
    c->bclH.compliance[i] = complianceOfStiffness(k);
}

QoReal QodConstraintGetRelaxConstraintStiffness(const QodBaseConstraint* c, int i)
{
    QoReal compliance = c->bclH.compliance[i];
    // Reverses the stored inverse: 0.005 reads as 200, and 0 as DBL_MAX, which avoids a division
    // by zero.
    return compliance == 0.0 ? DBL_MAX : 1.0 / compliance;
}

void QodConstraintSetRelaxConstraintDamping(QodBaseConstraint* c, int i, QoReal v) { c->bclH.damping[i] = v; }
QoReal QodConstraintGetRelaxConstraintDamping(const QodBaseConstraint* c, int i) { return c->bclH.damping[i]; }
void QodConstraintSetRelaxConstraintLoss(QodBaseConstraint* c, int i, QoReal v) { c->bclH.loss[i] = v; }
QoReal QodConstraintGetRelaxConstraintLoss(const QodBaseConstraint* c, int i) { return c->bclH.loss[i]; }

// Stores both bounds as given, without ordering them.
void QodConstraintSetRelaxConstraintMinMaxForce(QodBaseConstraint* c, int i, QoReal min, QoReal max)
{
    c->bclH.lower[i] = min;
    c->bclH.upper[i] = max;
}

void QodConstraintGetRelaxConstraintMinMaxForce(const QodBaseConstraint* c, int i, QoReal* min, QoReal* max)
{
    *min = c->bclH.lower[i];
    *max = c->bclH.upper[i];
}

// Only the flag changes, so softness values set earlier survive a disable and take effect again.
void QodConstraintEnableRelaxation(QodBaseConstraint* c, int i) { c->bclH.bRelaxConstraint[i] = 1; }
void QodConstraintDisableRelaxation(QodBaseConstraint* c, int i) { c->bclH.bRelaxConstraint[i] = 0; }
int QodConstraintIsConstraintRelaxed(const QodBaseConstraint* c, int i) { return c->bclH.bRelaxConstraint[i]; }

// --- locking --------------------------------------------------------------------------

// The name printed by the lock warnings; a record used without the object layer has none.
static const char* ownerName(const QodBaseConstraint* c) { return QodConstraintOwnerName(c->head.mConstraint); }

int QodConstraintIsLockableConstraint(const QodBaseConstraint* c)
{
    const QodKindDesc* d = QodKindDescOf(c->bclH.tag);
    // The kind must allow locking and the record must have room for at least six rows.
    return d && d->lockable && c->bclH.max_rows > 5 ? 1 : 0;
}

QoBool QodConstraintLockConstraint(QodBaseConstraint* c)
{
    if (!QodConstraintIsLockableConstraint(c)) {
        QoWarning(0, "QodConstraintLockConstraint: %s not supported on this constraint\n", ownerName(c));
        return 0;
    }
    // Swapping the row builder is the whole lock: there is no separate flag, and the kind's
    // limits, frames and softness stay stored for the unlock.
    c->head.bclFunction = QodcAddLockJoint;
    return 1;
}

int QodConstraintIsLockedConstraint(const QodBaseConstraint* c) { return c->head.bclFunction == QodcAddLockJoint; }

void QodConstraintUnlockConstraint(QodBaseConstraint* c)
{
    if (!QodConstraintIsLockedConstraint(c))
        return;
    if (!QodConstraintIsLockableConstraint(c))
        QoWarning(0, "QodConstraintUnlockConstraint: '%s' constraint is not lockable.\n", ownerName(c));
    // A lockable kind's own rows come back; a kind that cannot be locked keeps what it has.
    const QodKindDesc* d = QodKindDescOf(c->bclH.tag);
    // The original builder was not saved when locking, so it is taken from the kind's descriptor.
    if (d && d->lockable && d->builder)
        c->head.bclFunction = d->builder;
}

// --- kinematic update -----------------------------------------------------------------

void QodConstraintSetNeedKinematicUpdate(QodBaseConstraint* c, QoBool v)
{
    // Only a change of state goes further, so repeated calls with the same value do not add or
    // remove the record twice.
    if (c->head.needKinematicUpdate == v)
        return;
    c->head.needKinematicUpdate = v;
    // A record without a world keeps just the flag, as there is no list to join or leave.
    if (!c->head.world)
        return;
    if (v)
        QodWorldAddKinematicConstraint(c->head.world, c);
    else
        QodWorldRemoveKinematicConstraint(c);
}
