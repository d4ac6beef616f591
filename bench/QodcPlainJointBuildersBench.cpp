// Row building of the plain joint kinds: a chain of 100 joints of one kind between 101
// bodies, every joint's coordinates engaged (stops, locks or motors) and friction on,
// written into one row store per iteration as a partition's packing does.

#include "QoMemoryAPI.h"
#include "QodBody.h"
#include "QodJoints.h"
#include "QodWorld.h"
#include "QodcRowFactors.h"
#include "QodsConstraints.h"

#include <benchmark/benchmark.h>

#include <float.h>
#include <math.h>
#include <vector>

namespace {

const int kJoints = 100;

// The member initializers run in declaration order before the constructor body, so the world and
// the store already exist when the bodies and joints are made. The world has room for exactly the
// 101 bodies and 100 joints created below.
struct JointChain {
    QodWorld* w = QodWorldCreate(kJoints + 1, kJoints);
    std::vector<QodBody*> bodies;
    std::vector<QodBaseConstraint*> joints;
    std::vector<ZelAssoc> entries;
    ZelAssocArray map{};
    QodsConstraints* store = QodsConstraintsCreate(&QoMemoryAPI);
    QodcConstraintParameters params{};
    // Sum of the joints' max_rows: the capacity the store is given, and an upper bound for what
    // build() may write.
    int rows = 0;

    // The joint kind comes in as its create function. frictionRecords says how many of the
    // header's friction records to switch on, counted from 0.
    JointChain(QodBaseConstraint* (*create)(QodWorld*), int frictionRecords)
    {
        // Runs one past kJoints, since joint i needs both body i and body i + 1.
        for (int i = 0; i <= kJoints; ++i) {
            QodBody* b = QodBodyCreate(w);
            QodBodySetPosition(b, i, 0.1 * sin(i), 0.1 * cos(i));
            // A unit quaternion, w first, holding the half angle: body 100 has cos(1) and sin(1),
            // a turn of 2 rad about z. Neighbours therefore differ by 0.02 rad.
            QodBodySetQuaternion(b, cos(0.01 * i), 0, 0, sin(0.01 * i));
            QodBodySetAngularVelocity(b, 0.1, 0.2, 0.3 * i);
            QodBodyEnable(b);
            bodies.push_back(b);
            entries.push_back({&b->zorBody, i});
        }
        for (int i = 0; i < kJoints; ++i) {
            QodBaseConstraint* c = create(w);
            QodConstraintSetBodies(c, bodies[i], bodies[i + 1]);
            QodConstraintSetPosition(c, i + 0.5, 0, 0);
            QodConstraintSetAxis(c, 0, 0, 1);
            // Each coordinate the kind offers gets a motor; a kind that reports no limits skips
            // the loop.
            for (int l = 0; l < QodConstraintGetLimitCount(c); ++l) {
                QodLimitSetMotor(QodConstraintGetIndexedLimit(c, l), 0.5, -10, 10);
            }
            for (int f = 0; f < frictionRecords; ++f) {
                c->bclH.friction[f].setEnabled(true);
                c->bclH.friction[f].setMaxForce(1.0);
            }
            QodConstraintEnable(c);
            joints.push_back(c);
            rows += c->bclH.max_rows;
        }
        // Taken only after the last push_back, because growing the vector can move its data and
        // leave the map with a stale pointer.
        map = {(int)entries.size(), entries.data()};
        ZelAssocArraySort(&map);
        QodsConstraintsResize(store, kJoints, kJoints + 1, rows, &QoMemoryAPI);
        QodsConstraintsSetIndices(store, &map);
        QodcSetCriticalConstraintParameters(&params, 1e-10, 1e-10, 1.0 / 60, 5.0);
        QodcUpdateConstraintParameters(&params, 0, 0.0, 0.0, 0.0, 1.0 / 60);
    }
    ~JointChain()
    {
        // The store and its map refer to solver bodies embedded in the world's bodies, so the
        // store goes first and the world last.
        QodsConstraintsDestroy(store, &QoMemoryAPI);
        QoMemoryAPI.destroy(store);
        QodWorldDestroy(w);
    }
    int build()
    {
        QodsConstraintsReset(store, rows, kJoints, kJoints + 1);
        int n = 0;
        for (QodBaseConstraint* c : joints) {
            // Calls the kind's own row builder through its function pointer, without a world step,
            // so that only row building is timed.
            n += c->head.bclFunction(store, &c->bclH, &params);
        }
        return n;
    }
};

void runChain(benchmark::State& state, QodBaseConstraint* (*create)(QodWorld*), int friction)
{
    JointChain chain(create, friction);
    int rows = 0;
    for (auto _ : state) {
        rows = chain.build();
        benchmark::DoNotOptimize(rows);
    }
    // The row count of the last iteration, reported beside the time because kinds write different
    // numbers of rows per joint while the item rate counts joints.
    state.counters["rows"] = rows;
    state.SetItemsProcessed(state.iterations() * kJoints);
}

void BM_HingeRows(benchmark::State& state) { runChain(state, QodHingeCreate, 2); }
void BM_PrismaticRows(benchmark::State& state) { runChain(state, QodPrismaticCreate, 2); }
void BM_BallJointRows(benchmark::State& state) { runChain(state, QodBSJointCreate, 0); }
// The kind with the most rows, its friction cut to fit.
void BM_A2P3JointRows(benchmark::State& state) { runChain(state, QodA2P3JointCreate, 6); }

} // namespace

BENCHMARK(BM_HingeRows);
BENCHMARK(BM_PrismaticRows);
BENCHMARK(BM_BallJointRows);
BENCHMARK(BM_A2P3JointRows);
