/*
 * Builds small worlds of bodies joined by links that write no rows, partitions them without
 * running a world step, and compares the partitions with expected ones. The table-driven test
 * builds a world per case, calls partition() to reset the graph state and run the partitioner,
 * then reads the result from the world's partitionOutput. The later tests check waking, kinematic
 * movers and groupings, and the last calls the single-partition routine directly with a counting
 * callback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits.h>
#include <string>
#include <vector>

#include "Bk/BkFrame.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodPartitioner.h"
#include "QodTestSupport.h"
#include "QodUserConstraint.h"
#include "QodWorld.h"

namespace {

QodBody* awakeBody(QodWorld* w, int group)
{
    QodBody* b = QodBodyCreate(w);
    QodBodySetUserGroup(b, group);
    QodBodyEnable(b);
    return b;
}

// A chain of n bodies of one group, enabled from the far end so that the first body is
// the first candidate root.
std::vector<QodBody*> chain(QodWorld* w, int n, int group, bool weak = false)
{
    std::vector<QodBody*> b((size_t)n);
    for (int i = n - 1; i >= 0; --i)
        b[(size_t)i] = awakeBody(w, group);
    // n bodies get n - 1 links, so a chain of 7 has 6, which the body-limit case finds again as 2
    // + 2 + 0 + 2. A chain of 1 gets none.
    for (int i = 0; i + 1 < n; ++i)
        linkWithoutRows(w, b[(size_t)i], b[(size_t)i + 1], weak);
    return b;
}

// The graph reset of the world step, then the partitioner alone (nothing is put to sleep).
void partition(QodWorld* w)
{
    QodWorldSetPartitionEndCallback(w, nullptr);
    // Has to come before the partitioner fills its output: the worlds here are created with 4, 4,
    // while one case adds 26 bodies.
    QodWorldResizeIfNeeded(w);
    for (QodBaseConstraint* c = w->enabledConstraintHead; c; c = c->head.enabledNext) {
        QodGraphEdgeDataReset(&c->head.edge_data);
        c->bclH.gflag = 0;
        QodConstraintUpdateStrongestBody(c);
    }
    // Walks all bodies, not just the enabled ones, because the partitioner can reach a sleeping
    // body through a constraint and would then read its graph data.
    for (QodBody* b = w->bodyHead; b; b = b->next) {
        QodBodyGraphDataReset(b);
        b->processedByPartitioner = false;
    }
    QodPartitionUpdate(w->enabledBodyHead, &w->partitionOutput, &w->partition_parameters);
}

// A partition's type and counts; an expected body count of -1 is not checked.
struct Shape {
    int type, bodies, constraints;
    // A negative body count on either side matches, so equality is not transitive: {S,-1,10}
    // equals both {S,4,10} and {S,7,10}, which differ from each other. Use it to compare a result
    // with an expectation, not to sort or deduplicate.
    bool operator==(const Shape& o) const
    {
        return type == o.type && (bodies == o.bodies || bodies < 0 || o.bodies < 0) && constraints == o.constraints;
    }
};
// GoogleTest finds this by argument lookup and prints a mismatch as P{3,2} instead of raw bytes,
// so it must stay in the namespace of Shape.
std::ostream& operator<<(std::ostream& os, const Shape& s)
{
    return os << (s.type == kQodPartitionPrimary ? "P" : "S") << "{" << s.bodies << "," << s.constraints << "}";
}

const int P = kQodPartitionPrimary, S = kQodPartitionSecondary;

struct Case {
    std::string name;
    std::function<void(QodWorld*)> build;
    // Compared element by element, so the order of the partitions counts too: the primary ones are
    // listed before the secondary ones.
    std::vector<Shape> expected;
    bool oneGroup; // every partition in a single partition group
};

} // namespace

TEST(QodPartitioner, PartitionsOfTheGroupingCases)
{
    const std::vector<Case> cases = {
        {"automatic grouping joins a link across user groups",
         [](QodWorld* w) {
             // Asking for index 1 makes groupings 0 and 1, one for each user group used below.
             QodGroupingGet(w, 1);
             QodWorldSetPartitionGroupingMode(w, kQodPartitionAutoGrouping);
             linkWithoutRows(w, awakeBody(w, 0), awakeBody(w, 1));
         },
         {{P, 2, 1}},
         false},
        {"user grouping with depth 0 couples two groups through a secondary partition",
         [](QodWorld* w) {
             QodGroupingGet(w, 1);
             linkWithoutRows(w, awakeBody(w, 0), awakeBody(w, 1));
         },
         {{P, 1, 0}, {P, 1, 0}, {S, 2, 1}},
         true},
        {"a body limit of 3 cuts a chain of 7 into 3, 3 and 1",
         [](QodWorld* w) {
             QodGroupingGet(w, 0)->max_partition_bodies = 3;
             // Bodies 0-2, 3-5 and 6 form the primary partitions, with 2, 2 and 0 links inside.
             // The links 2-3 and 5-6 are left over; they touch four bodies, which gives {S,4,2}.
             chain(w, 7, 0);
         },
         {{P, 3, 2}, {P, 3, 2}, {P, 1, 0}, {S, 4, 2}},
         true},
        {"a link met after the body limit between bodies of the partition is taken back",
         [](QodWorld* w) {
             QodGroupingGet(w, 0)->max_partition_bodies = 2;
             std::vector<QodBody*> b = chain(w, 2, 0);
             // A second link between the same two bodies. The limit of 2 is already reached, yet
             // the link needs no new body, so both links count in the primary partition and no
             // secondary one appears.
             linkWithoutRows(w, b[0], b[1]);
         },
         {{P, 2, 2}},
         false},
        {"cross-group depth 1 takes one body of the next group",
         [](QodWorld* w) {
             QodGroupingGet(w, 1);
             QodWorldSetPartitionerCrossGroupingDepth(w, 1);
             std::vector<QodBody*> b = chain(w, 2, 1);
             // Made after the group 1 chain, so that a[0] comes ahead of it as candidate root. The
             // partition then takes the five bodies of a plus b[0], with 4 + 1 links; b[1] stays
             // alone and the link b[0]-b[1] becomes secondary.
             std::vector<QodBody*> a = chain(w, 5, 0);
             linkWithoutRows(w, a[4], b[0]);
         },
         {{P, 6, 5}, {P, 1, 0}, {S, 2, 1}},
         true},
        {"25 weak links of one group give secondary partitions of 10, 10 and 5",
         [](QodWorld* w) {
             QodGroupingGet(w, 0);
             // No weak link merges bodies in a primary partition, so all 26 bodies stay single and
             // the 25 links are shared out as 10 + 10 + 5.
             chain(w, 26, 0, true);
         },
         [] {
             std::vector<Shape> s(26, Shape{P, 1, 0});
             // Which links share a partition is open, so its body count is too.
             s.push_back({S, -1, 10});
             s.push_back({S, -1, 10});
             s.push_back({S, -1, 5});
             return s;
         }(),
         true},
        {"without groupings, default-group bodies share a partition",
         [](QodWorld* w) { linkWithoutRows(w, awakeBody(w, -1), awakeBody(w, -1)); },
         {{P, 2, 1}},
         false},
        {"group -1 does not merge with group 0",
         [](QodWorld* w) { linkWithoutRows(w, awakeBody(w, -1), awakeBody(w, 0)); },
         {{P, 1, 0}, {P, 1, 0}, {S, 2, 1}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QodWorld* w = QodWorldCreate(4, 4);
        c.build(w);
        partition(w);
        const QodPartitionOutput& po = w->partitionOutput;
        std::vector<Shape> got;
        for (int p = 0; p < po.nPartitions; ++p)
            got.push_back({po.partition_type[p], po.bodiesSize[p], po.constraintsSize[p]});
        EXPECT_EQ(got, c.expected);
        // The cases with a false flag expect one partition and no secondary constraint, so they
        // have no coupling to check.
        if (c.oneGroup) {
            // Each partition of these cases touches a secondary constraint, and so takes
            // the coupling iterations of the groupings' solver parameters.
            for (int p = 0; p < po.nPartitions; ++p) {
                EXPECT_EQ(po.pgroupIndex[p], 0) << p;
                EXPECT_EQ(po.coupling_iterations[p], QodWorldGetCouplingIterations(w)) << p;
            }
        }
        int gflags = 0;
        for (QodBaseConstraint* k = w->enabledConstraintHead; k; k = k->head.enabledNext) {
            // Each constraint is placed exactly once, and its graph state is clean again.
            EXPECT_EQ(k->bclH.gflag, 1);
            EXPECT_EQ(k->head.edge_data.type, kQodGraphEdgeUnseen);
            gflags += k->bclH.gflag;
        }
        // With each flag at 1, the sum is the number of enabled constraints, so the output's total
        // must neither miss one nor count one twice.
        EXPECT_EQ(gflags, po.totalConstraints);
        QodWorldDestroy(w);
    }
}

TEST(QodPartitioner, SleepingBodyReachedByAPrimaryConstraintWakesAndJoins)
{
    QodWorld* w = QodWorldCreate(4, 4);
    QodBody* awake = awakeBody(w, -1);
    QodBody* asleep = QodBodyCreate(w);
    linkWithoutRows(w, awake, asleep);
    // Guards the premise: a new body starts disabled, and neither linking it nor enabling the link
    // wakes it.
    ASSERT_FALSE(QodBodyIsEnabled(asleep));
    partition(w);
    EXPECT_TRUE(QodBodyIsEnabled(asleep));
    ASSERT_EQ(w->partitionOutput.nPartitions, 1);
    EXPECT_EQ(w->partitionOutput.bodiesSize[0], 2);
    QodWorldDestroy(w);
}

TEST(QodPartitioner, KinematicMoverSetsForceAwakeAndStaysOut)
{
    QodWorld* w = QodWorldCreate(4, 4);
    QodBody* a = awakeBody(w, -1);
    QodBody* k = QodBodyCreate(w);
    QodBodyMakeKinematic(k);
    // The non-zero velocity makes the kinematic body a mover. It is never enabled, and it shows up
    // only in the forceAwake flag of the partition it touches.
    QodBodySetLinearVelocity(k, 1, 0, 0);
    linkWithoutRows(w, a, k);
    partition(w);
    const QodPartitionOutput& po = w->partitionOutput;
    ASSERT_EQ(po.nPartitions, 1);
    EXPECT_EQ(po.bodiesSize[0], 1);
    EXPECT_EQ(po.bodies[0], a);
    EXPECT_EQ(po.forceAwake[0], 1);
    QodWorldDestroy(w);
}

TEST(QodPartitioner, GroupingsAreMadeUpToTheIndexAsked)
{
    QodWorld* w = QodWorldCreate(4, 4);
    EXPECT_EQ(QodGroupingGet(w, -1), nullptr);
    QodGrouping* g = QodGroupingGet(w, 3);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(w->n_groupings, 4);
    EXPECT_EQ(QodGroupingGetIndex(g), 3);
    QodBody* b = QodBodyCreate(w);
    QodGroupingAddBody(g, b);
    EXPECT_EQ(QodBodyGetUserGroup(b), 3);
    EXPECT_EQ(QodGroupingOfBody(b), g);
    QodGroupingRemoveBody(g, b);
    EXPECT_EQ(QodGroupingOfBody(b), nullptr);
    // With groupings 0 to 3 present, 4 is one past the end. Setting a user group does not create
    // its grouping, so the lookup gives null.
    QodBodySetUserGroup(b, 4);
    EXPECT_EQ(QodGroupingOfBody(b), nullptr);
    QodWorldDestroy(w);
}

namespace {
// Kept at namespace scope because the end callback is a plain function that receives only the
// output; the test sets it to zero before use.
int sEndCalls = 0;
void countEnd(QodPartitionOutput*) { ++sEndCalls; }
} // namespace

TEST(QodPartitioner, SinglePartitionHoldsEveryEnabledBodyAndConstraint)
{
    QodWorld* w = QodWorldCreate(4, 4);
    std::vector<QodBody*> b = chain(w, 3, -1);
    QodBodyCreate(w); // disabled: left out
    sEndCalls = 0;
    QodMakeSinglePartition(w->enabledBodyHead, &w->partitionOutput, countEnd);
    const QodPartitionOutput& po = w->partitionOutput;
    EXPECT_EQ(po.nPartitions, 1);
    EXPECT_EQ(po.bodiesSize[0], 3);
    EXPECT_EQ(po.constraintsSize[0], 2);
    for (QodBody* body : b)
        EXPECT_EQ(QodBodyGetPartition(body), 0);
    EXPECT_EQ(sEndCalls, 1);
    // An empty body list returns without calling the callback, so the count stays at 1.
    QodMakeSinglePartition(nullptr, &w->partitionOutput, countEnd);
    EXPECT_EQ(sEndCalls, 1);
    QodWorldDestroy(w);
}
