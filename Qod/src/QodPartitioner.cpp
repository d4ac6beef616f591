/*
 * Splits the enabled bodies and their constraints into partitions. QodPartitionerExp lists
 * candidate roots, grows a primary partition from each eligible root that is still white by
 * walking constraints, then packs the constraints left between partitions into secondary ones. The
 * result lies in flat arrays with a start and a size per partition, while colours and edge data
 * kept on bodies and constraints steer the walk and are put back when it ends. scratch1 serves
 * both as body queue and as sort buffer, so candidates are sorted only while no partition is
 * growing. Groupings and partition parameters, also kept here, limit that growth.
 */
#include "QodPartitioner.h"

#include <algorithm>
#include <new>
#include <string.h>

#include "QoMessage.h"
#include "QoVectorKernel.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodVectorOps.h"
#include "QodWorld.h"

// All pointers and capacities become zero, so the next resize allocates afresh. The stored
// allocator is cleared as well, so that resize has to be given one.
void QodPartitionOutputInit(QodPartitionOutput* po)
{
    memset(po, 0, sizeof(*po));
    // -1 says that no candidate list has been set up; a run starts its list by setting the count
    // to 0.
    po->n_sorted_bodies = -1;
}

// Grows a group of arrays; the group is either grown whole or left as it was, so that
// the capacity recorded for it always matches every array of the group.
static bool growGroup(void*** arrays, const size_t* sizes, int count, size_t oldN, size_t n, QoMemoryAPIStruct* mem)
{
    // Eleven is the size of the per-partition group, the largest one passed in. A longer group
    // needs more room here.
    void* grown[11];
    // Every new block is obtained before an old one is touched, so a refusal at the third array
    // only has to give back the first two.
    for (int i = 0; i < count; ++i) {
        grown[i] = mem->create(n * sizes[i]);
        if (!grown[i]) {
            for (int j = 0; j < i; ++j)
                mem->destroy(grown[j]);
            return false;
        }
    }
    for (int i = 0; i < count; ++i) {
        // Only the first oldN elements are carried over. The rest of the block is not filled here,
        // so code that opens a partition must write its entries itself.
        if (*arrays[i] && oldN)
            memcpy(grown[i], *arrays[i], oldN * sizes[i]);
        mem->destroy(*arrays[i]);
        *arrays[i] = grown[i];
    }
    return true;
}

// A capacity only grows: a maximum at or below the present one is skipped, so callers pass 0 for
// the groups they leave alone. The three groups are independent, so a result of 0 can still mean
// that one of the others has grown. Pointers taken from a grown array beforehand are stale.
int QodPartitionOutputResize(QodPartitionOutput* po, int maxPartition, int maxBodies, int maxConstraints,
                             QoMemoryAPIStruct* mem)
{
    // The allocator is remembered so that growth in the middle of a run can pass null.
    if (mem)
        po->mem = mem;
    mem = po->mem;
    int ok = 1;
    if (maxPartition > po->maxPartition) {
        void** arrays[11] = {
            (void**)&po->constraintsStart, (void**)&po->constraintsSize,    (void**)&po->maxConstraintsRows,
            (void**)&po->refIndex,         (void**)&po->pgroupIndex,        (void**)&po->sconstraintsSize,
            (void**)&po->bodiesStart,      (void**)&po->partition_type,     (void**)&po->bodiesSize,
            (void**)&po->forceAwake,       (void**)&po->coupling_iterations};
        size_t sizes[11];
        for (int i = 0; i < 11; ++i)
            sizes[i] = sizeof(int);
        if (growGroup(arrays, sizes, 11, (size_t)po->maxPartition, (size_t)maxPartition, mem))
            po->maxPartition = maxPartition;
        else
            ok = 0;
    }
    if (maxConstraints > po->maxConstraints) {
        void** arrays[3] = {(void**)&po->sconstraints, (void**)&po->constraints, (void**)&po->addedConstraints};
        size_t sizes[3] = {sizeof(QodBaseConstraint*), sizeof(QodBaseConstraint*), sizeof(QodBaseConstraint*)};
        if (growGroup(arrays, sizes, 3, (size_t)po->maxConstraints, (size_t)maxConstraints, mem))
            po->maxConstraints = maxConstraints;
        else
            ok = 0;
    }
    if (maxBodies > po->maxBodies) {
        void** arrays[6] = {(void**)&po->bodies,      (void**)&po->k_bodies,      (void**)&po->indices,
                            (void**)&po->addedBodies, (void**)&po->sorted_bodies, (void**)&po->scratch1};
        size_t sizes[6] = {sizeof(QodBody*),  sizeof(QodsBody*), sizeof(ZelAssoc),
                           sizeof(QodBodyID), sizeof(QodBodyID), sizeof(void*)};
        if (growGroup(arrays, sizes, 6, (size_t)po->maxBodies, (size_t)maxBodies, mem)) {
            po->maxBodies = maxBodies;
            // Growing drops the candidate count. roomForBody, which grows these arrays during a
            // run, saves the count and puts it back.
            po->n_sorted_bodies = -1;
        } else {
            ok = 0;
        }
    }
    return ok;
}

void QodPartitionOutputDestroy(QodPartitionOutput* po, QoMemoryAPIStruct* mem)
{
    if (!po)
        return;
    void* arrays[] = {po->constraints,
                      po->sconstraints,
                      po->constraintsStart,
                      po->constraintsSize,
                      po->maxConstraintsRows,
                      po->refIndex,
                      po->pgroupIndex,
                      po->sconstraintsSize,
                      po->bodies,
                      po->k_bodies,
                      po->indices,
                      po->bodiesStart,
                      po->partition_type,
                      po->bodiesSize,
                      po->forceAwake,
                      po->coupling_iterations,
                      po->addedBodies,
                      po->addedConstraints,
                      po->sorted_bodies,
                      po->scratch1};
    for (void* a : arrays)
        mem->destroy(a);
    // With pointers and capacities back at zero the record can be resized again, given an
    // allocator.
    QodPartitionOutputInit(po);
}

void QodPartitionUpdate(QodBodyID b, QodPartitionOutput* po, QodPartitionParameters* p)
{
    // Without a partitioner the output keeps whatever it held before the call.
    if (p->partitioner)
        p->partitioner(b, po, p);
}

// Calling depth for the first layer of a partition. At 0 the root's constraints are walked at
// once; at 1 the root is only added and queued, and the loop in buildPrimary walks it.
int sCallingDepthStart = 0;

// Null for a body without a world or with a group outside the world's table, such as the -1 left
// by QodGroupingRemoveBody. Callers then fall back to the partition parameters or to the world's
// own.
QodGrouping* QodGroupingOfBody(const QodBody* b)
{
    const QodWorld* w = b->world;
    const int group = b->zorBody.user_group;
    if (!w || group < 0 || group >= w->n_groupings)
        return nullptr;
    return w->groupings[group];
}

namespace {

// The root of the body that dominates a constraint; slots holding it do not join partitions.
QodBody* strongestRoot(const QodBaseConstraint* c)
{
    QodBody* s = c->bclH.strongestBody;
    if (!s)
        return nullptr;
    // A body with a rootParent is represented by that parent, so the slot comparisons below are
    // made against the parent.
    return s->rootParent ? s->rootParent : s;
}

// Caps the slot loops at 6, the same bound QodUnpackPartition puts on the body count.
int slotCount(const QodBaseConstraint* c) { return c->bclH.n_bodies < 6 ? c->bclH.n_bodies : 6; }

// A slot body that takes part in partitioning: it has a solver record and is dynamic.
bool joinsPartitions(const QodBaseConstraint* c, int k)
{
    QodBody* b = c->head.body[k];
    return b && c->bclH.b[k] && QodBodyIsDynamic(b);
}

// Stable merge sort through a scratch buffer of the same length; std::stable_sort would
// take its buffer from the heap, and the order of equal keys is what the caller set up.
template <class T, class Less> void stableSort(T* a, int n, T* tmp, Less less)
{
    // Sorted runs double in length on each round: 3 1 2 becomes 1 3 | 2 at width 1 and 1 2 3 at
    // width 2. A run without a partner is still copied to tmp, because the whole of tmp is copied
    // back after the round.
    for (int width = 1; width < n; width *= 2) {
        for (int lo = 0; lo < n; lo += 2 * width) {
            int mid = lo + width < n ? lo + width : n;
            int hi = lo + 2 * width < n ? lo + 2 * width : n;
            int i = lo, j = mid, k = lo;
            // The right run wins only when strictly less, so equal keys keep their order.
            while (i < mid && j < hi)
                tmp[k++] = less(a[j], a[i]) ? a[j++] : a[i++];
            while (i < mid)
                tmp[k++] = a[i++];
            while (j < hi)
                tmp[k++] = a[j++];
        }
        memcpy(a, tmp, sizeof(T) * (size_t)n);
    }
}

// Insertion sort of the queue's pending part: it is short and nearly ordered, since
// bodies enter it layer by layer.
void sortByDepth(QodBodyID* a, int n)
{
    // Depths 1 1 0 become 0 1 1. The strict comparison stops at an equal depth, so the two bodies
    // of depth 1 stay in the order they were queued.
    for (int i = 1; i < n; ++i) {
        QodBodyID b = a[i];
        int j = i;
        for (; j > 0 && CompareQodBodyDepth(b, a[j - 1]); --j)
            a[j] = a[j - 1];
        a[j] = b;
    }
}

void sortCandidates(QodPartitionOutput* po, int from, int to)
{
    if (to - from < 2)
        return;
    // scratch1 has the same capacity as sorted_bodies, so it can hold any range of candidates. The
    // call would overwrite a live queue, so it must stay outside the growth of a partition.
    stableSort(po->sorted_bodies + from, to - from, (QodBodyID*)po->scratch1, UserGroupLess);
}

// Grows the body arrays by doubling; false when memory is refused. A queue in use moves
// with its storage.
bool roomForBody(QodPartitionOutput* po, QodBodyIDQueue* Q = nullptr)
{
    if (po->totalBodies < po->maxBodies)
        return true;
    const int n_sorted = po->n_sorted_bodies;
    // A capacity of 16 goes to 32. Bodies can be listed again in secondary partitions, so
    // totalBodies may pass the number of distinct bodies and growth can be needed late in a run.
    bool ok = QodPartitionOutputResize(po, 0, po->maxBodies > 0 ? 2 * po->maxBodies : 16, 0, nullptr) != 0;
    po->n_sorted_bodies = n_sorted; // the candidates were copied with the arrays
    if (Q) {
        // The queue lives in scratch1, which has just been replaced. Its contents were copied and
        // head and tail are indexes, so only the pointer and the length need renewing.
        Q->Q = (QodBodyID*)po->scratch1;
        Q->length = po->maxBodies;
    }
    return ok && po->totalBodies < po->maxBodies;
}

bool roomForConstraint(QodPartitionOutput* po)
{
    // constraints and addedConstraints share one capacity but have separate counters, so both must
    // have room.
    if (po->totalConstraints < po->maxConstraints && po->nac < po->maxConstraints)
        return true;
    QodPartitionOutputResize(po, 0, 0, po->maxConstraints > 0 ? 2 * po->maxConstraints : 16, nullptr);
    return po->totalConstraints < po->maxConstraints && po->nac < po->maxConstraints;
}

void appendConstraint(QodPartitionOutput* po, int p, QodBaseConstraint* c)
{
    if (!roomForConstraint(po))
        return;
    po->constraints[po->totalConstraints++] = c;
    // addedConstraints is the list from which QodPartitionerExp resets the edge data at the end of
    // the run.
    po->addedConstraints[po->nac++] = c;
    ++po->constraintsSize[p];
    // QodPackPartition lowers this count by one when it reads the constraint.
    ++c->bclH.gflag;
}

// Marks a body reached through a constraint and lists it as a candidate root.
void listCandidate(QodPartitionOutput* po, QodBody* b)
{
    // The mark keeps a body from being listed twice, however many constraints lead to it.
    if (b->processedByPartitioner)
        return;
    b->processedByPartitioner = true;
    if (!QodBodyIsEnabled(b))
        QodBodyEnable(b);
    if (po->n_sorted_bodies < po->maxBodies)
        po->sorted_bodies[po->n_sorted_bodies++] = b;
}

void push(QodBodyIDQueue* Q, QodBody* b)
{
    if (Q->tail < Q->length)
        Q->Q[Q->tail++] = b;
}

// Opens the partition at index nPartitions without counting it; the builder raises nPartitions
// once the partition is complete. The arrays are reused from run to run, so the entries
// accumulated here must start from zero.
bool QodPartitionOutputStartPartition(QodPartitionOutput* po)
{
    if (po->nPartitions >= po->maxPartition &&
        !QodPartitionOutputResize(po, po->maxPartition > 0 ? 2 * po->maxPartition : 10, 0, 0, nullptr))
        return false;
    const int p = po->nPartitions;
    po->bodiesSize[p] = 0;
    po->forceAwake[p] = 0;
    po->coupling_iterations[p] = 0;
    po->constraintsSize[p] = 0;
    po->sconstraintsSize[p] = 0;
    // A partition's bodies and constraints are appended without gaps, so its range begins at the
    // present totals. Only one partition can therefore be open at a time.
    po->bodiesStart[p] = po->totalBodies;
    po->constraintsStart[p] = po->totalConstraints;
    // INT_MAX is greater than any partition index, which makes the partition the root of its own
    // group for findGroup.
    po->pgroupIndex[p] = INT_MAX;
    return true;
}

void QodPartitionOutputAddBody(QodPartitionOutput* po, QodBody* b, int depth, QodBodyIDQueue* Q)
{
    // Growth may move the queue's storage, so a caller that holds a live queue has to pass it.
    if (!roomForBody(po, Q))
        return;
    const int p = po->nPartitions;
    if (!QodBodyIsEnabled(b))
        QodBodyEnable(b);
    // The depth orders the queue later, and grey means placed but with constraints not yet walked.
    b->node_data.distance = depth;
    b->node_data.color = kQodGraphNodeGrey;
    po->bodies[po->totalBodies] = b;
    po->k_bodies[po->totalBodies] = &b->zorBody;
    ++po->totalBodies;
    // addedBodies lists the bodies whose node data is reset at the end of the run.
    if (po->nab < po->maxBodies)
        po->addedBodies[po->nab++] = b;
    ++po->bodiesSize[p];
    b->partitionIndex = p;
    // The index on the solver record is what later tells which partitions a secondary constraint
    // joins.
    b->zorBody.partition_index = p;
}

void placePrimary(QodPartitionOutput* po, QodBaseConstraint* c, QodBody* root, QodBody* sRoot, int depth,
                  QodBodyIDQueue* Q)
{
    const int p = po->nPartitions;
    // Marking the edge first makes the walk skip this constraint when it is met again from another
    // of its bodies.
    c->head.edge_data.type = kQodGraphEdgePrimary;
    c->head.edge_data.partitionIDs[0] = p;
    appendConstraint(po, p, c);
    for (int k = 0; k < slotCount(c); ++k) {
        QodBody* b = c->head.body[k];
        // Only white bodies are taken, so a body enters one primary partition. The dominating body
        // is left out because it does not join partitions.
        if (!joinsPartitions(c, k) || b == root || b == sRoot || b->node_data.color != kQodGraphNodeWhite)
            continue;
        QodPartitionOutputAddBody(po, b, depth, Q);
        push(Q, b);
    }
}

void placeSecondary(QodPartitionOutput* po, QodBaseConstraint* c, QodBody* root)
{
    const int p = po->nPartitions;
    QodGraphEdgeData& e = c->head.edge_data;
    e.type = kQodGraphEdgeSecondary;
    if (po->nsconstraints < po->maxConstraints)
        po->sconstraints[po->nsconstraints++] = c;
    // Counts the secondary constraints that touch the partition; reclaimSecondaries lowers it
    // again for those it takes back.
    ++po->sconstraintsSize[p];
    if (e.partitionIDs[0] == -1)
        e.partitionIDs[0] = p;
    else if (e.partitionIDs[1] == -1)
        e.partitionIDs[1] = p;
    // Starts the constraint's group at the partition it was met from; joinGroups later lowers this
    // to the group's smallest index.
    e.e_pgroup_index = root->zorBody.partition_index;
}

// The settings a partition rooted in a body grows with.
struct Growth {
    int maxDepth;
    int maxBodies;
    int group;
};

// User grouping: decides whether an unseen constraint of the root joins the partition.
// Returns 1 for primary, 0 for secondary; depth and deeper tell how its bodies are added.
int decideUserGrouped(QodPartitionOutput* po, QodBaseConstraint* c, QodBody* root, QodBody* sRoot, const Growth& g,
                      int* depth, bool* deeper)
{
    const int p = po->nPartitions;
    bool foundOther = false;
    bool primary = false;
    *deeper = false;
    for (int k = 0; k < slotCount(c); ++k) {
        QodBody* b = c->head.body[k];
        if (!b)
            continue;
        if (b->stateFlags == kQodBodyIsKinematic || b == sRoot) {
            // A driven body decides nothing, but its motion keeps the partition awake.
            const QodsBody& z = b->zorBody;
            const QodAutoDisableParams& a = b->autoDisableParams;
            // Squares are compared, so no root is needed: a speed of 0.6 against a threshold of
            // 0.5 gives 0.36 > 0.25 and sets the mark. Once set, the test is skipped.
            if (!po->forceAwake[p] && (QoDot3(z.vel, z.vel) > a.vel_thresh * a.vel_thresh ||
                                       QoDot3(z.velrot, z.velrot) > a.velrot_thresh * a.velrot_thresh))
                po->forceAwake[p] = 1;
            continue;
        }
        if (b == root || !joinsPartitions(c, k))
            continue;
        foundOther = true;
        // The body is listed even if the constraint stays outside, so it can start a partition of
        // its own in a later round.
        listCandidate(po, b);
        // In a full partition this slot no longer argues for a primary constraint. With a limit of
        // 4 and 4 bodies placed, a constraint to a fifth body becomes secondary.
        if (g.maxBodies > 0 && po->bodiesSize[p] >= g.maxBodies)
            continue;
        // A body of the root's own group settles the question and puts the depth back to 0. The
        // remaining slots need no look, since placePrimary goes through all of them.
        if (b->zorBody.user_group == g.group) {
            primary = true;
            *depth = 0;
            *deeper = false;
            break;
        }
        // Crossing into another group costs one level. With maxDepth 1 and a root in group 3, a
        // neighbour in group 5 is taken at depth 1; a white body of group 7 behind it is not,
        // because 1 < 1 fails.
        if (*depth < g.maxDepth) {
            primary = true;
            *deeper = true;
        } else if (b->node_data.color == kQodGraphNodeGrey) {
            primary = true;
        }
    }
    // With no other joining body the constraint acts on the root alone and stays with it, even
    // when it is weak.
    if (!foundOther)
        return 1;
    // A weak constraint never ties two bodies into one primary partition, whatever their groups.
    if (QodConstraintGetWeak(c))
        return 0;
    return primary ? 1 : 0;
}

void FillPartitionLayer(QodBody* root, QodPartitionOutput* po, QodPartitionParameters* params, QodBodyIDQueue* Q,
                        int depth, const Growth& g, int callingDepth)
{
    const int p = po->nPartitions;
    bool added = false;
    // White here means the body did not come through the queue, as with the first root of a
    // partition.
    if (root->node_data.color == kQodGraphNodeWhite) {
        QodPartitionOutputAddBody(po, root, depth, Q);
        added = true;
    }
    if (callingDepth == 1) {
        if (added)
            push(Q, root);
        return;
    }
    for (QoCListNode* n = root->constraintList; n; n = n->next) {
        QodBaseConstraint* c = n->constraint;
        QodBody* sRoot = strongestRoot(c);
        if (c->head.merged || (sRoot && root == sRoot)) {
            // The constraint is carried by its strongest body; its other bodies start
            // partitions of their own.
            for (int k = 0; k < slotCount(c); ++k)
                if (joinsPartitions(c, k) && c->head.body[k] != root)
                    listCandidate(po, c->head.body[k]);
            continue;
        }
        QodGraphEdgeData& e = c->head.edge_data;
        if (e.type == kQodGraphEdgeSecondary) {
            // The constraint was set aside by another partition, or by this one through a
            // different body. Only a partition not yet recorded is added and counted.
            if (e.partitionIDs[0] != p && e.partitionIDs[1] != p) {
                if (e.partitionIDs[1] == -1)
                    e.partitionIDs[1] = p;
                ++po->sconstraintsSize[p];
            }
            continue;
        }
        if (e.type == kQodGraphEdgePrimary)
            continue;
        // Automatic grouping ignores user groups, so every unseen constraint that gets this far
        // pulls its bodies in. A constraint without slots has nothing to decide.
        if (params->auto_grouping == kQodPartitionAutoGrouping || slotCount(c) == 0) {
            placePrimary(po, c, root, sRoot, depth, Q);
            continue;
        }
        bool deeper = false;
        if (decideUserGrouped(po, c, root, sRoot, g, &depth, &deeper))
            placePrimary(po, c, root, sRoot, depth + (deeper ? 1 : 0), Q);
        else
            placeSecondary(po, c, root);
    }
    root->node_data.color = kQodGraphNodeBlack;
    // A body added in this call was never queued. A queued one is still at the head, because the
    // walk pushes only at the tail; unless it is removed, the loop in buildPrimary would take it
    // again.
    if (!added) {
        if (Q->head < Q->tail && Q->Q[Q->head] == root)
            ++Q->head;
        else if (Q->tail > Q->head && Q->Q[Q->tail - 1] == root)
            --Q->tail;
    }
}

// A secondary constraint all of whose partition-joining bodies lie in p belongs to p.
bool liesIn(const QodBaseConstraint* c, int p)
{
    QodBody* sRoot = strongestRoot(c);
    for (int k = 0; k < slotCount(c); ++k)
        if (joinsPartitions(c, k) && c->head.body[k] != sRoot && c->head.body[k]->zorBody.partition_index != p)
            return false;
    return true;
}

// A constraint may be set aside before its other bodies arrive by another path. Once growth has
// ended, those that lie wholly in this partition become primary, so they need no coupling. Entries
// before s0 were set aside by earlier partitions and are not looked at.
void reclaimSecondaries(QodPartitionOutput* po, int s0)
{
    const int p = po->nPartitions;
    int i = s0;
    while (i < po->nsconstraints) {
        QodBaseConstraint* c = po->sconstraints[i];
        // Weak constraints stay secondary even when all their bodies are here.
        if (QodConstraintGetWeak(c) || !liesIn(c, p)) {
            ++i;
            continue;
        }
        // The last entry fills the gap and i stays put, so the moved entry is tested too.
        po->sconstraints[i] = po->sconstraints[--po->nsconstraints];
        --po->sconstraintsSize[p];
        c->head.edge_data.type = kQodGraphEdgePrimary;
        c->head.edge_data.partitionIDs[0] = p;
        appendConstraint(po, p, c);
    }
}

void buildPrimary(QodBody* root, QodPartitionOutput* po, QodPartitionParameters* params)
{
    if (!QodPartitionOutputStartPartition(po))
        return;
    const int p = po->nPartitions;
    const int s0 = po->nsconstraints;
    const QodGrouping* grouping = QodGroupingOfBody(root);
    Growth g;
    // A negative depth in the grouping means that the partition parameters decide.
    g.maxDepth = grouping && grouping->cross_grouping_depth >= 0 ? grouping->cross_grouping_depth
                                                                 : params->cross_grouping_max_depth;
    // -1 sets no limit, since only a value above 0 is compared with the body count.
    g.maxBodies = grouping ? grouping->max_partition_bodies : -1;
    g.group = root->zorBody.user_group;
    QodBodyIDQueue Q = {(QodBodyID*)po->scratch1, 0, 0, po->maxBodies};

    FillPartitionLayer(root, po, params, &Q, 0, g, sCallingDepthStart);
    while (Q.head < Q.tail) {
        // Bodies closer to the root's group are walked first, so a body reachable by two paths
        // tends to get the smaller depth. Automatic grouping has no depth limit and skips the
        // sort.
        if (Q.tail - Q.head > 1 && params->auto_grouping == kQodPartitionUserGrouping)
            sortByDepth(Q.Q + Q.head, Q.tail - Q.head);
        QodBody* b = Q.Q[Q.head];
        FillPartitionLayer(b, po, params, &Q, b->node_data.distance, g, 0);
    }
    // This has to wait until the queue is empty, when the partition's bodies are all known.
    reclaimSecondaries(po, s0);
    po->partition_type[p] = kQodPartitionPrimary;
    // Counted before the callback, which thus finds the finished partition as the last one.
    ++po->nPartitions;
    if (params->end_callback)
        params->end_callback(po);
}

int couplingIterationsOf(const QodBody* b)
{
    const QodGrouping* g = QodGroupingOfBody(b);
    if (g)
        return g->k_params.coupling_iterations;
    return b->world ? b->world->params.k_params.coupling_iterations : INT_MAX;
}

// Links lead to smaller indexes, so the walk ends. With pg[4] = 2 and pg[2] = INT_MAX, partition 4
// belongs to group 2.
int findGroup(const int* pg, int x)
{
    while (pg[x] < x)
        x = pg[x];
    return x;
}

// Points every entry of the chain from partition x at r.
void setChain(int* pg, int x, int r)
{
    for (;;) {
        // The old link is read before it is overwritten. Pointing 4 at 0 in the chain 4, 2 sets
        // both pg[4] and pg[2] to 0, so whatever already led to 2 now reaches 0 as well.
        const int next = pg[x];
        pg[x] = r;
        if (next == INT_MAX || next == r || next == x)
            return;
        x = next;
    }
}

// A slot body that lies in one of this step's partitions joins the constraint's group.
bool inPartition(const QodPartitionOutput* po, const QodBody* b, const QodBody* sRoot)
{
    return b && b != sRoot && b->zorBody.partition_index >= 0 && b->zorBody.partition_index < po->nPartitions;
}

// Merges the groups of all partitions the constraint touches and names the result by the smallest
// root among them. A constraint that touches none is left unchanged.
void joinGroups(QodPartitionOutput* po, QodBaseConstraint* c)
{
    int* pg = po->pgroupIndex;
    QodBody* sRoot = strongestRoot(c);
    int& e = c->head.edge_data.e_pgroup_index;
    int r = e >= 0 && e < po->nPartitions ? findGroup(pg, e) : INT_MAX;
    for (int k = 0; k < slotCount(c); ++k) {
        QodBody* b = c->head.body[k];
        if (!inPartition(po, b, sRoot))
            continue;
        const int root = findGroup(pg, b->zorBody.partition_index);
        if (root < r)
            r = root;
    }
    if (r == INT_MAX)
        return;
    if (e >= 0 && e < po->nPartitions)
        setChain(pg, e, r);
    for (int k = 0; k < slotCount(c); ++k) {
        QodBody* b = c->head.body[k];
        if (!inPartition(po, b, sRoot))
            continue;
        setChain(pg, b->zorBody.partition_index, r);
    }
    e = r;
}

void findSecondaryPartitionCouplingIteration(QodPartitionOutput* po, int q)
{
    // A partition must take part in as many coupling iterations as its most demanding secondary
    // constraint: touched by constraints of 2 and 4, it gets 4. pre_process_partition later caps
    // the value at the world's setting.
    for (int i = 0; i < po->constraintsSize[q]; ++i) {
        QodBaseConstraint* c = po->constraints[po->constraintsStart[q] + i];
        const int k = c->head.edge_data.coupling_iteration;
        QodBody* sRoot = strongestRoot(c);
        for (int s = 0; s < slotCount(c); ++s) {
            QodBody* b = c->head.body[s];
            if (!inPartition(po, b, sRoot))
                continue;
            const int pi = b->zorBody.partition_index;
            if (po->coupling_iterations[pi] < k)
                po->coupling_iterations[pi] = k;
        }
        if (po->coupling_iterations[q] < k)
            po->coupling_iterations[q] = k;
    }
}

void buildSecondaries(QodPartitionOutput* po, QodPartitionParameters* params)
{
    const int ns = po->nsconstraints;
    for (int i = 0; i < ns; ++i) {
        QodBaseConstraint* c = po->sconstraints[i];
        QodBody* sRoot = strongestRoot(c);
        // The least demanding body decides: groupings asking for 4 and 2 give the constraint 2.
        // INT_MAX stays when no body gives a value.
        int k = INT_MAX;
        for (int s = 0; s < slotCount(c); ++s) {
            QodBody* b = c->head.body[s];
            if (!b || b == sRoot)
                continue;
            const int n = couplingIterationsOf(b);
            if (n < k)
                k = n;
        }
        c->head.edge_data.coupling_iteration = k;
    }
    // The first pass does the merging, the second refreshes names that went stale. If one
    // constraint joins partitions 1 and 2, it gets group 1; a later one joining 0 and 1 moves them
    // all to 0, and only the second pass gives the first constraint 0.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < ns; ++i)
            joinGroups(po, po->sconstraints[i]);
    // Brings constraints of equal group and iteration count next to each other, which the packing
    // loop below relies on.
    std::sort(po->sconstraints, po->sconstraints + ns, CompareQodConstraintPartitionGroup);

    // At least 1, since a size of 0 would keep the packing loop from ever advancing.
    const int maxSize = params->secondaryPartitionMaxSize > 0 ? params->secondaryPartitionMaxSize : 1;
    int i = 0;
    while (i < ns) {
        if (!QodPartitionOutputStartPartition(po))
            return;
        const int q = po->nPartitions;
        const int group = po->sconstraints[i]->head.edge_data.e_pgroup_index;
        const int iteration = po->sconstraints[i]->head.edge_data.coupling_iteration;
        // 25 constraints of one group and iteration count fill partitions of 10, 10 and 5 at a
        // maximum of 10. The first constraint always matches itself, so every partition takes at
        // least one.
        for (int taken = 0; i < ns && taken < maxSize; ++i, ++taken) {
            QodBaseConstraint* c = po->sconstraints[i];
            if (c->head.edge_data.e_pgroup_index != group || c->head.edge_data.coupling_iteration != iteration)
                break;
            QodBody* sRoot = strongestRoot(c);
            for (int s = 0; s < slotCount(c); ++s) {
                QodBody* b = c->head.body[s];
                // special_add holds the last secondary partition that listed the body, which keeps
                // it from being listed twice in q. Its reset value 0 cannot equal q, because a
                // primary partition always comes first.
                if (!joinsPartitions(c, s) || b == sRoot || b->node_data.special_add == q)
                    continue;
                if (!roomForBody(po))
                    continue;
                // The body keeps its primary partition_index and is not put in addedBodies again.
                // QodPackPartition applies loads only in primary partitions, so this second
                // listing does not double them.
                po->bodies[po->totalBodies] = b;
                po->k_bodies[po->totalBodies] = &b->zorBody;
                ++po->totalBodies;
                ++po->bodiesSize[q];
                b->node_data.special_add = q;
            }
            appendConstraint(po, q, c);
        }
        po->pgroupIndex[q] = group;
        // Runs while the bodies' indexes still name their primary partitions, so it raises those
        // along with q.
        findSecondaryPartitionCouplingIteration(po, q);
        po->partition_type[q] = kQodPartitionSecondary;
        ++po->nPartitions;
    }
}

void QodPartitionOutputInitialize(QodPartitionOutput* po, QodBodyID enabledBodyList, QodPartitionParameters* params)
{
    po->nab = po->nac = po->nPartitions = po->totalBodies = po->nsconstraints = po->totalConstraints = 0;
    po->n_sorted_bodies = 0;
    for (QodBody* b = enabledBodyList; b; b = b->enabledNext) {
        b->processedByPartitioner = true;
        // A body with another body as rootParent is marked but starts no partition.
        if ((b->rootParent == b || !b->rootParent) && po->n_sorted_bodies < po->maxBodies)
            po->sorted_bodies[po->n_sorted_bodies++] = b;
    }
    if (params->auto_grouping == kQodPartitionUserGrouping)
        sortCandidates(po, 0, po->n_sorted_bodies);
}

} // namespace

void QodPartitionerExp(QodBodyID enabledBodyList, QodPartitionOutput* po, QodPartitionParameters* params)
{
    QodPartitionOutputInitialize(po, enabledBodyList, params);
    if (po->n_sorted_bodies == 0)
        return;
    int from = 0;
    int to = po->n_sorted_bodies;
    // Each round covers the candidates listed during the one before. Growing a partition may list
    // more bodies past to, and the loop ends when a round lists none.
    while (from < to) {
        for (int i = from; i < to; ++i) {
            // Read through po each time, because growing a partition may replace the array. A
            // candidate that an earlier partition took is no longer white and is skipped.
            QodBody* b = po->sorted_bodies[i];
            if (b->node_data.color == kQodGraphNodeWhite && QodBodyIsDynamic(b) && QodBodyIsEnabled(b))
                buildPrimary(b, po, params);
        }
        from = to;
        to = po->n_sorted_bodies;
        sortCandidates(po, from, to);
    }
    if (po->nsconstraints > 0)
        buildSecondaries(po, params);
    // The next run expects unseen edges and white nodes. The bodies' partition_index is left in
    // place and still tells where each one went.
    for (int i = 0; i < po->nac; ++i) {
        po->addedConstraints[i]->head.flag = 0;
        QodGraphEdgeDataReset(&po->addedConstraints[i]->head.edge_data);
    }
    for (int i = 0; i < po->nab; ++i)
        QodGraphNodeDataReset(&po->addedBodies[i]->node_data);
}

// Puts the enabled bodies and the world's enabled constraints into partition 0 without walking the
// graph. A null first body leaves the output as it was, and a list is cut short when its arrays
// cannot grow.
void QodMakeSinglePartition(QodBodyID b0, QodPartitionOutput* po, QodPartitionEndCB cb)
{
    if (!b0)
        return;
    po->nPartitions = po->totalBodies = po->totalConstraints = 0;
    if (!QodPartitionOutputStartPartition(po))
        return;
    for (QodBody* b = b0; b; b = b->enabledNext) {
        if (!roomForBody(po))
            break;
        po->bodies[po->totalBodies++] = b;
        ++po->bodiesSize[0];
        b->partitionIndex = 0;
        b->zorBody.partition_index = 0;
    }
    if (b0->world)
        for (QodBaseConstraint* c = b0->world->enabledConstraintHead; c; c = c->head.enabledNext) {
            if (!roomForConstraint(po))
                break;
            po->constraints[po->totalConstraints++] = c;
            ++po->constraintsSize[0];
        }
    po->nPartitions = 1;
    if (cb)
        cb(po);
}

bool CompareQodBodyDepth(const QodBodyID& a, const QodBodyID& b)
{
    return a->node_data.distance < b->node_data.distance;
}

bool CompareQodConstraintPartitionGroup(QodBaseConstraint* const& a, QodBaseConstraint* const& b)
{
    const QodGraphEdgeData& x = a->head.edge_data;
    const QodGraphEdgeData& y = b->head.edge_data;
    if (x.e_pgroup_index != y.e_pgroup_index)
        return x.e_pgroup_index < y.e_pgroup_index;
    return x.coupling_iteration < y.coupling_iteration;
}

// Bodies outside any grouping, with group -1, sort ahead of group 0.
bool UserGroupLess(const QodBodyID& a, const QodBodyID& b) { return a->zorBody.user_group < b->zorBody.user_group; }

void QodGraphEdgeDataReset(QodGraphEdgeData* ed)
{
    ed->type = kQodGraphEdgeUnseen;
    ed->partitionIDs[0] = ed->partitionIDs[1] = -1;
    ed->e_pgroup_index = INT_MAX;
    ed->coupling_iteration = 0;
}

void QodGraphNodeDataReset(QodGraphNodeData* nd)
{
    nd->color = kQodGraphNodeWhite;
    nd->idx = -1;
    nd->special_add = 0;
}

void QodBodyGraphDataReset(QodBody* b)
{
    QodGraphNodeDataReset(&b->node_data);
    b->partitionIndex = -1;
    b->zorBody.partition_index = -1;
}

// --- partition parameters -------------------------------------------------------------

void QodPartitionParametersSetDefault(QodPartitionParameters* p)
{
    p->auto_grouping = kQodPartitionUserGrouping;
    p->auto_disable = 1;
    p->secondaryPartitionMaxSize = 10;
    p->partitioner = QodPartitionerExp;
    p->end_callback = QodAutoDisableLastPartition;
    // At depth 0 no body of another group is drawn in by depth alone.
    p->cross_grouping_max_depth = 0;
}

void QodPartitionParametersSetGroupingMode(QodPartitionParameters* p, QodPartitionGroupingMode mode)
{
    p->auto_grouping = mode;
}
QodPartitionGroupingMode QodPartitionParametersGetGroupingMode(const QodPartitionParameters* p)
{
    return p->auto_grouping;
}

void QodPartitionParametersSetAutoDisable(QodPartitionParameters* p, int x)
{
    p->auto_disable = x;
    // Replaces any callback set before, so a custom one has to be set after this call.
    p->end_callback = x ? QodAutoDisableLastPartition : nullptr;
}
int QodPartitionParametersGetAutoDisable(const QodPartitionParameters* p) { return p->auto_disable; }
void QodPartitionParametersSetPartitioner(QodPartitionParameters* p, QodPartitionFn fn) { p->partitioner = fn; }
QodPartitionFn QodPartitionParametersGetPartitioner(const QodPartitionParameters* p) { return p->partitioner; }
void QodPartitionParametersSetEndCallback(QodPartitionParameters* p, QodPartitionEndCB cb) { p->end_callback = cb; }
QodPartitionEndCB QodPartitionParametersGetEndCallback(const QodPartitionParameters* p) { return p->end_callback; }

int QodPartitionParametersSetCrossGroupingDepth(QodPartitionParameters* p, int d)
{
    int old = p->cross_grouping_max_depth;
    p->cross_grouping_max_depth = d;
    return old;
}
int QodPartitionParametersGetCrossGroupingDepth(const QodPartitionParameters* p) { return p->cross_grouping_max_depth; }

// --- groupings ------------------------------------------------------------------------

QodGrouping* QodGroupingCreate(QodWorld* w)
{
    // The table grows while one entry is still free: with 9 of 10 used it goes to 18.
    if (!w->groupings || w->n_groupings + 1 >= w->max_groupings) {
        int capacity = w->n_groupings * 2 > 10 ? w->n_groupings * 2 : 10;
        if (capacity <= w->max_groupings)
            capacity = w->max_groupings + 10;
        void* grown = QoMemoryAPI_resize(w->groupings, sizeof(QodGrouping*) * (size_t)capacity);
        if (!grown)
            return nullptr;
        // Stored before the record is requested, so the larger table is kept even if the pool then
        // gives nothing.
        w->groupings = (QodGrouping**)grown;
        w->max_groupings = capacity;
    }
    void* memory = QoPoolGetStruct(&w->groupings_pool);
    if (!memory)
        return nullptr;
    QodGrouping* g = new (memory) QodGrouping();
    g->world = w;
    // The id is the index in the world's table, and bodies store it as their user_group, so
    // entries must not be moved.
    g->id = w->n_groupings;
    // By default a grouping's secondary partitions are solved with its own parameters; solverGroup
    // reads this id.
    g->secondaryid = w->n_groupings;
    g->partition = -1;
    g->cross_grouping_depth = -1;
    g->strength = 0;
    g->max_partition_bodies = -1;
    // A copy, so later changes to the world's parameters do not reach this grouping.
    g->k_params = w->params.k_params;
    // The description text stays the world's; a grouping carries no copy of it.
    g->k_params.lcp_parameters.description = nullptr;
    g->bcl_params = w->params.bcl_params;
    w->groupings[w->n_groupings++] = g;
    return g;
}

QodGrouping* QodGroupingGet(QodWorld* w, int grouping_index)
{
    if (grouping_index < 0)
        return nullptr;
    if (grouping_index >= kQodMaxGroupings) {
        QoWarning(0, "QodGroupingGet: grouping %d is past the last one a world holds (%d).\n", grouping_index,
                  kQodMaxGroupings - 1);
        return nullptr;
    }
    // Fills the table up to the index asked for: asking for 4 when the world has 2 creates 2, 3
    // and 4. If memory runs out on the way, the groupings already made remain.
    while (w->n_groupings <= grouping_index)
        if (!QodGroupingCreate(w)) {
            QoWarning(0, "QodGroupingGet: no memory for grouping %d.\n", w->n_groupings);
            return nullptr;
        }
    return w->groupings[grouping_index];
}

void QodGroupingAddBody(QodGrouping* g, QodBody* b)
{
    if (g && b)
        b->zorBody.user_group = g->id;
}
void QodGroupingRemoveBody(QodGrouping*, QodBody* b)
{
    if (b)
        b->zorBody.user_group = -1;
}
QodsParameters* QodGroupingGetSolverParameters(QodGrouping* g) { return g ? &g->k_params : nullptr; }
QodcConstraintParameters* QodGroupingGetConstraintsParameters(QodGrouping* g) { return g ? &g->bcl_params : nullptr; }
void QodGroupingSetSolverParameters(QodGrouping* g, QodsParameters p) { g->k_params = p; }
void QodGroupingSetConstraintsParameters(QodGrouping* g, QodcConstraintParameters p) { g->bcl_params = p; }
int QodGroupingGetIndex(const QodGrouping* g) { return g->id; }
