#include "QodPartitioner.h"

#include <new>
#include <string.h>

#include "QodBody.h"
#include "QodWorld.h"

void QodPartitionOutputInit(QodPartitionOutput* po) {
    memset(po, 0, sizeof(*po));
    po->n_sorted_bodies = -1;
}

// Grows a group of arrays; the group is either grown whole or left as it was, so that
// the capacity recorded for it always matches every array of the group.
static bool growGroup(void*** arrays, const size_t* sizes, int count, size_t oldN, size_t n, QoMemoryAPIStruct* mem) {
    void* grown[11];
    for (int i = 0; i < count; ++i) {
        grown[i] = mem->create(n * sizes[i]);
        if (!grown[i]) {
            for (int j = 0; j < i; ++j) mem->destroy(grown[j]);
            return false;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (*arrays[i] && oldN) memcpy(grown[i], *arrays[i], oldN * sizes[i]);
        mem->destroy(*arrays[i]);
        *arrays[i] = grown[i];
    }
    return true;
}

int QodPartitionOutputResize(QodPartitionOutput* po, int maxPartition, int maxBodies, int maxConstraints,
                             QoMemoryAPIStruct* mem) {
    if (mem) po->mem = mem;
    mem = po->mem;
    int ok = 1;
    if (maxPartition > po->maxPartition) {
        void** arrays[11] = {(void**)&po->constraintsStart, (void**)&po->constraintsSize,
                             (void**)&po->maxConstraintsRows, (void**)&po->refIndex,
                             (void**)&po->pgroupIndex,      (void**)&po->sconstraintsSize,
                             (void**)&po->bodiesStart,      (void**)&po->partition_type,
                             (void**)&po->bodiesSize,       (void**)&po->forceAwake,
                             (void**)&po->coupling_iterations};
        size_t sizes[11];
        for (int i = 0; i < 11; ++i) sizes[i] = sizeof(int);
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
            po->n_sorted_bodies = -1;
        } else {
            ok = 0;
        }
    }
    return ok;
}

void QodPartitionOutputDestroy(QodPartitionOutput* po, QoMemoryAPIStruct* mem) {
    void* arrays[] = {po->constraints,   po->sconstraints,       po->constraintsStart, po->constraintsSize,
                      po->maxConstraintsRows, po->refIndex,     po->pgroupIndex,      po->sconstraintsSize,
                      po->bodies,        po->k_bodies,           po->indices,          po->bodiesStart,
                      po->partition_type, po->bodiesSize,        po->forceAwake,       po->coupling_iterations,
                      po->addedBodies,   po->addedConstraints,   po->sorted_bodies,    po->scratch1};
    for (void* a : arrays) mem->destroy(a);
    QodPartitionOutputInit(po);
}

void QodPartitionUpdate(QodBodyID b, QodPartitionOutput* po, QodPartitionParameters* p) {
    if (p->partitioner) p->partitioner(b, po, p);
}

void QodPartitionerExp(QodBodyID enabledBodyList, QodPartitionOutput* po, QodPartitionParameters* params) {
    // The breadth-first partitioner is built with the world step; until then a step
    // makes no partitions.
    (void)enabledBodyList;
    (void)params;
    po->nPartitions = 0;
}

void QodGraphEdgeDataReset(QodGraphEdgeData* ed) {
    ed->type = kQodGraphEdgeUnseen;
    ed->partitionIDs[0] = ed->partitionIDs[1] = -1;
    ed->e_pgroup_index = INT_MAX;
    ed->coupling_iteration = 0;
}

void QodGraphNodeDataReset(QodGraphNodeData* nd) {
    nd->color = kQodGraphNodeWhite;
    nd->idx = -1;
    nd->special_add = 0;
}

void QodBodyGraphDataReset(QodBody* b) {
    QodGraphNodeDataReset(&b->node_data);
    b->partitionIndex = -1;
    b->zorBody.partition_index = -1;
}

// --- partition parameters -------------------------------------------------------------

void QodPartitionParametersSetDefault(QodPartitionParameters* p) {
    p->auto_grouping = kQodPartitionUserGrouping;
    p->auto_disable = 1;
    p->secondaryPartitionMaxSize = 10;
    p->partitioner = QodPartitionerExp;
    p->end_callback = QodAutoDisableLastPartition;
    p->cross_grouping_max_depth = 0;
}

void QodPartitionParametersSetGroupingMode(QodPartitionParameters* p, QodPartitionGroupingMode mode) {
    p->auto_grouping = mode;
}
QodPartitionGroupingMode QodPartitionParametersGetGroupingMode(const QodPartitionParameters* p) {
    return p->auto_grouping;
}

void QodPartitionParametersSetAutoDisable(QodPartitionParameters* p, int x) {
    p->auto_disable = x;
    p->end_callback = x ? QodAutoDisableLastPartition : nullptr;
}
int QodPartitionParametersGetAutoDisable(const QodPartitionParameters* p) { return p->auto_disable; }
void QodPartitionParametersSetPartitioner(QodPartitionParameters* p, QodPartitionFn fn) { p->partitioner = fn; }
QodPartitionFn QodPartitionParametersGetPartitioner(const QodPartitionParameters* p) { return p->partitioner; }
void QodPartitionParametersSetEndCallback(QodPartitionParameters* p, QodPartitionEndCB cb) { p->end_callback = cb; }
QodPartitionEndCB QodPartitionParametersGetEndCallback(const QodPartitionParameters* p) { return p->end_callback; }

int QodPartitionParametersSetCrossGroupingDepth(QodPartitionParameters* p, int d) {
    int old = p->cross_grouping_max_depth;
    p->cross_grouping_max_depth = d;
    return old;
}
int QodPartitionParametersGetCrossGroupingDepth(const QodPartitionParameters* p) {
    return p->cross_grouping_max_depth;
}

// --- groupings ------------------------------------------------------------------------

QodGrouping* QodGroupingCreate(QodWorld* w) {
    if (!w->groupings || w->n_groupings + 1 >= w->max_groupings) {
        int capacity = w->n_groupings * 2 > 10 ? w->n_groupings * 2 : 10;
        if (capacity <= w->max_groupings) capacity = w->max_groupings + 10;
        void* grown = QoMemoryAPI_resize(w->groupings, sizeof(QodGrouping*) * (size_t)capacity);
        if (!grown) return nullptr;
        w->groupings = (QodGrouping**)grown;
        w->max_groupings = capacity;
    }
    void* memory = QoPoolGetStruct(&w->groupings_pool);
    if (!memory) return nullptr;
    QodGrouping* g = new (memory) QodGrouping();
    g->world = w;
    g->id = w->n_groupings;
    g->secondaryid = w->n_groupings;
    g->partition = -1;
    g->cross_grouping_depth = -1;
    g->strength = 0;
    g->max_partition_bodies = -1;
    g->k_params = w->params.k_params;
    // The description text stays the world's; a grouping carries no copy of it.
    g->k_params.lcp_parameters.description = nullptr;
    g->bcl_params = w->params.bcl_params;
    w->groupings[w->n_groupings++] = g;
    return g;
}

QodGrouping* QodGroupingGet(QodWorld* w, int grouping_index) {
    if (grouping_index < 0) return nullptr;
    while (w->n_groupings <= grouping_index)
        if (!QodGroupingCreate(w)) return nullptr;
    return w->groupings[grouping_index];
}
