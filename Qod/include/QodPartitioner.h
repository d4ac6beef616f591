#ifndef QOD_PARTITIONER_H
#define QOD_PARTITIONER_H

#include "QodExport.h"
QOD_API_BEGIN

/// The partitioner's records: per-body and per-constraint graph state, the partition
/// output reused every step, the partitioner's parameters and the user groupings.

#include <limits.h>
#include "QoTypes.h"
#include "QoMemoryAPI.h"
#include "ZelAssocArray.h"
#include "QodsParameters.h"
#include "QodcRowFactors.h"

struct QodBody;
#include "QodsBody.h"
struct QodWorld;
struct QodBaseConstraint;
typedef QodBody* QodBodyID;
typedef QodWorld* QodWorldID;

enum QodGraphNodeColors { kQodGraphNodeWhite = 0, kQodGraphNodeGrey = 1, kQodGraphNodeBlack = 2 };
enum QodGraphEdgeTypes { kQodGraphEdgeUnseen = 0, kQodGraphEdgePrimary = 1, kQodGraphEdgeSecondary = 2 };
enum QodPartitionType { kQodPartitionPrimary = 0, kQodPartitionSecondary = 1 };
enum QodPartitionGroupingMode { kQodPartitionAutoGrouping = 0, kQodPartitionUserGrouping = 1 };

/// Per-body graph state.
struct QodGraphNodeData {
    QodGraphNodeColors color; ///< white: in no partition; grey: not expanded; black: expanded
    int distance;             ///< depth outside the partition's user group
    int idx;                  ///< index within the partition, -1 for none
    int special_add;          ///< secondary partition the body was last listed in
};

/// Per-constraint graph state.
struct QodGraphEdgeData {
    QodGraphEdgeTypes type; ///< unseen, primary or secondary
    int partitionIDs[2];    ///< partitions that met the constraint; -1 for none
    int e_pgroup_index;     ///< its partition group
    int coupling_iteration; ///< coupling iteration
};

/// The partitioner's result, one per world, reused every step.
struct QodPartitionOutput {
    QodBaseConstraint** constraints;      ///< constraints of all partitions, partition after partition
    QodBaseConstraint** sconstraints;     ///< working list of secondary constraints
    int nsconstraints;                    ///< entries of sconstraints
    int* constraintsStart;                ///< per partition: first index into constraints
    int* constraintsSize;                 ///< per partition: number of constraints
    int* maxConstraintsRows;              ///< per partition: sum of the constraints' row bounds
    int* refIndex;                        ///< per solver partition of the slice: the partition index
    int* pgroupIndex;                     ///< per partition: its partition group, INT_MAX for none
    int* sconstraintsSize;                ///< per partition: secondary constraints met
    QodBody** bodies;                     ///< bodies of all partitions
    QodsBody** k_bodies;                  ///< the same bodies' solver records
    ZelAssoc* indices;                    ///< per body entry: solver record and index in its partition
    int* bodiesStart;                     ///< per partition: first index into bodies
    int* partition_type;                  ///< per partition: primary or secondary
    int* bodiesSize;                      ///< per partition: number of bodies
    int* forceAwake;                      ///< per partition: touched by a moving kinematic or strongest body
    int* coupling_iterations;             ///< per partition: coupling iterations
    int nPartitions;                      ///< partitions made this step
    int maxPartition;                     ///< capacity of the per-partition arrays
    int totalBodies;                      ///< entries used in bodies
    int totalConstraints;                 ///< entries used in constraints
    int maxBodies;                        ///< capacity of the body arrays
    QodBodyID* addedBodies;               ///< bodies whose graph data is reset at the end
    int nab;                              ///< entries of addedBodies
    QodBaseConstraint** addedConstraints; ///< constraints whose graph data is reset at the end
    int nac;                              ///< entries of addedConstraints
    int maxConstraints;                   ///< capacity of the constraint arrays
    QodBodyID* sorted_bodies;             ///< candidate root bodies in trial order
    int n_sorted_bodies;                  ///< entries of sorted_bodies; -1 before the first use
    void** scratch1;                      ///< storage of the breadth-first queue
    QoMemoryAPIStruct* mem;               ///< memory table of the arrays
};

/// The partitioner's breadth-first queue of bodies.
struct QodBodyIDQueue {
    QodBodyID* Q; ///< storage
    int head;     ///< first pending entry
    int tail;     ///< one past the last entry
    int length;   ///< capacity
};

typedef struct QodPartitionParameters QodPartitionParameters;
typedef void (*QodPartitionFn)(QodBodyID enabledBodyList, QodPartitionOutput* po, QodPartitionParameters* p);
typedef void (*QodPartitionEndCB)(QodPartitionOutput* po);

/// The partitioner's settings.
struct QodPartitionParameters {
    QodPartitionGroupingMode auto_grouping; ///< one partition per connected set, or respect user groups
    int auto_disable;                       ///< run the sleeping tests
    int secondaryPartitionMaxSize;          ///< most constraints per secondary partition
    QodPartitionFn partitioner;             ///< the partitioning function
    QodPartitionEndCB end_callback;         ///< called after each primary partition is closed
    int cross_grouping_max_depth;           ///< how far a partition grows into other user groups
};

/// The settings of one user group.
struct QodGrouping {
    QodWorldID world;                    ///< owner
    int id;                              ///< the user group id
    int secondaryid;                     ///< group whose solver parameters secondary partitions use
    int partition;                       ///< not used by this library
    int cross_grouping_depth;            ///< negative: the partitioner's default depth
    int strength;                        ///< compared by the strongest-body rule
    int max_partition_bodies;            ///< most bodies per primary partition; 0 or less: no limit
    QodsParameters k_params;             ///< solver parameters of this group's partitions
    QodcConstraintParameters bcl_params; ///< row parameters of this group's partitions
};

// --- partition output -----------------------------------------------------------------

/// No arrays, zero capacities.
void QodPartitionOutputInit(QodPartitionOutput* po);
/// Grows each group of arrays whose capacity rises; a non-null mem replaces the stored table.
/// Returns 0 and leaves the output as it was when an allocation fails.
int QodPartitionOutputResize(QodPartitionOutput* po, int maxPartition, int maxBodies, int maxConstraints,
                             QoMemoryAPIStruct* mem);
/// Frees every array.
void QodPartitionOutputDestroy(QodPartitionOutput* po, QoMemoryAPIStruct* mem);
/// Calls the partitioner of p.
void QodPartitionUpdate(QodBodyID b, QodPartitionOutput* po, QodPartitionParameters* p);
/// The default partitioner.
void QodPartitionerExp(QodBodyID enabledBodyList, QodPartitionOutput* po, QodPartitionParameters* params);

/// Puts every enabled body from b0 on, and every enabled constraint of b0's world, into
/// one partition 0, then calls cb when given; nothing for a null b0.
void QodMakeSinglePartition(QodBodyID b0, QodPartitionOutput* po, QodPartitionEndCB cb);
/// The calling depth of the root of each partition (0 unless the host changes it).
extern int sCallingDepthStart;

void QodGraphEdgeDataReset(QodGraphEdgeData* ed);
/// Colour white, idx -1, special_add 0; distance unchanged.
void QodGraphNodeDataReset(QodGraphNodeData* nd);
/// Node reset and both partition indices of the body -1.
void QodBodyGraphDataReset(QodBody* b);

// --- partition parameters -------------------------------------------------------------

void QodPartitionParametersSetDefault(QodPartitionParameters* p);
void QodPartitionParametersSetGroupingMode(QodPartitionParameters* p, QodPartitionGroupingMode mode);
QodPartitionGroupingMode QodPartitionParametersGetGroupingMode(const QodPartitionParameters* p);
/// Also installs the sleeping end callback when x is not 0, else clears it.
void QodPartitionParametersSetAutoDisable(QodPartitionParameters* p, int x);
int QodPartitionParametersGetAutoDisable(const QodPartitionParameters* p);
void QodPartitionParametersSetPartitioner(QodPartitionParameters* p, QodPartitionFn fn);
QodPartitionFn QodPartitionParametersGetPartitioner(const QodPartitionParameters* p);
void QodPartitionParametersSetEndCallback(QodPartitionParameters* p, QodPartitionEndCB cb);
QodPartitionEndCB QodPartitionParametersGetEndCallback(const QodPartitionParameters* p);
/// Returns the old depth.
int QodPartitionParametersSetCrossGroupingDepth(QodPartitionParameters* p, int d);
int QodPartitionParametersGetCrossGroupingDepth(const QodPartitionParameters* p);

// --- groupings ------------------------------------------------------------------------

/// The grouping of a body's user group, or null when the group names none of its world's
/// groupings (group -1, the default, or an id not below n_groupings): such a body uses the
/// world's own parameters.
QodGrouping* QodGroupingOfBody(const QodBody* b);

/// A new grouping at index n_groupings; null when memory runs out.
QodGrouping* QodGroupingCreate(QodWorld* w);
/// The most groupings a world holds: a larger index names no grouping that memory could hold.
enum { kQodMaxGroupings = 65536 };
/// The grouping of an index, creating groupings up to it; null for a negative index, and
/// null with a warning for an index from kQodMaxGroupings on or when memory runs out.
QodGrouping* QodGroupingGet(QodWorld* w, int grouping_index);

/// The body's user group = the grouping's id, when both are given.
void QodGroupingAddBody(QodGrouping* g, QodBody* b);
/// The body's user group = -1, when the body is given.
void QodGroupingRemoveBody(QodGrouping* g, QodBody* b);
QodsParameters* QodGroupingGetSolverParameters(QodGrouping* g);
QodcConstraintParameters* QodGroupingGetConstraintsParameters(QodGrouping* g);
void QodGroupingSetSolverParameters(QodGrouping* g, QodsParameters p);
void QodGroupingSetConstraintsParameters(QodGrouping* g, QodcConstraintParameters p);
int QodGroupingGetIndex(const QodGrouping* g);

// --- comparators ----------------------------------------------------------------------

/// Body entries by the depth of their node data, ascending.
bool CompareQodBodyDepth(const QodBodyID& a, const QodBodyID& b);
/// Constraint entries by partition group, then coupling iteration, ascending.
bool CompareQodConstraintPartitionGroup(QodBaseConstraint* const& a, QodBaseConstraint* const& b);
/// Bodies by user group, ascending.
bool UserGroupLess(const QodBodyID& a, const QodBodyID& b);

// --- sleeping -------------------------------------------------------------------------

/// The sleeping test run after each primary partition: a resting partition's bodies are
/// put to sleep and the partition is taken back.
void QodAutoDisableLastPartition(QodPartitionOutput* po);
/// The end-of-step test: partition groups none of whose bodies moves are put to sleep.
void TestSleepingPartitionGroup(QodPartitionOutput* po);

QOD_API_END

#endif
