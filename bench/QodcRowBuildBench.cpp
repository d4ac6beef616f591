// Row building of a partition: 200 hinge-like constraints in a chain of 201 bodies,
// each written through the builders' common frame (ball-joint rows, two orientation
// rows from the quaternion error, one friction row) and handed to the row store.

#include "QoMath.h"
#include "QoMemoryAPI.h"
#include "QodBaseConstraint.h"
#include "QodcBuilderFrame.h"
#include "QodcEndConstraint.h"
#include "QodcRowFactors.h"
#include "QodcRowPrimitives.h"
#include "QodsConstraints.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <string.h>
#include <vector>

namespace {

const int kConstraints = 200;
const int kBodies = kConstraints + 1;
// Three ball-joint rows, two orientation rows and one friction row, which makes 1200 rows for the
// chain.
const int kRowsPerConstraint = 6;
const int kRows = kConstraints * kRowsPerConstraint;

// Every header points at the pose and velocity fields of its two bodies, so bodies must keep its
// size and place for as long as the chain is used.
struct HingeChain {
    std::vector<QodsBody> bodies;
    std::vector<ZelAssoc> entries;
    ZelAssocArray map;
    std::vector<QodBaseConstraint> constraints;
    QodsConstraints* store;
    QodcConstraintParameters params{};

    HingeChain() : bodies(kBodies), entries(kBodies), constraints(kConstraints)
    {
        memset(bodies.data(), 0, bodies.size() * sizeof(QodsBody));
        for (int i = 0; i < kBodies; ++i) {
            QodsBody& b = bodies[i];
            const QoReal t = 0.01 * i;
            // The quaternion takes the half angle t and the matrix below the full angle 2t, so
            // both describe the same turn. For body 50, t is 0.5 and the turn is 1 rad. The two
            // must be changed together, since the builders are given both.
            b.qrot[0] = cos(t);
            b.qrot[3] = sin(t);
            QoMatrix4TMSetRotationFromEulerAngles(b.tm, 0.0, 0.0, 2.0 * t);
            // The matrix keeps its translation in row 3, with the 1 that completes it in the last
            // column.
            b.tm[3][0] = i;
            b.tm[3][3] = 1.0;
            b.vel[1] = sin(i);
            b.velrot[2] = cos(i);
            entries[i] = {&b, i};
        }
        map = {kBodies, entries.data()};
        ZelAssocArraySort(&map);
        for (int k = 0; k < kConstraints; ++k) {
            QodcConstraintHeader& h = constraints[k].bclH;
            h.tag = 1;
            h.n_bodies = 2;
            for (int s = 0; s < 2; ++s) {
                QodsBody& b = bodies[k + s];
                for (int i = 0; i < 4; ++i) {
                    h.ref[s][i][i] = 1.0;
                }
                // The anchors lie half a unit towards each other along x. Without the bodies'
                // rotation both would fall on k + 0.5; the rotation moves them apart, so the
                // ball-joint rows have a real position error to work on.
                h.ref[s][3][0] = s ? -0.5 : 0.5;
                h.b[s] = &b;
                h.r[s] = b.tm;
                h.velocity[s] = b.vel;
                h.q[s] = b.qrot;
            }
            // Only this one record is enabled, which gives the single friction row counted in
            // kRowsPerConstraint.
            h.friction[3].setEnabled(true);
            h.friction[3].setMaxForce(2.0);
        }
        QodcSetCriticalConstraintParameters(&params, 1e-9, 1e-9, 0.01, 2.0);
        QodcUpdateConstraintParameters(&params, 0, 0.0, 0.0, 0.0, 0.01);
        store = QodsConstraintsCreate(&QoMemoryAPI);
        // Room for all rows is made once here, outside the timed loop; build() only resets the
        // store.
        QodsConstraintsResize(store, kConstraints, kBodies, kRows, &QoMemoryAPI);
        QodsConstraintsSetIndices(store, &map);
    }
    ~HingeChain()
    {
        QodsConstraintsDestroy(store, &QoMemoryAPI);
        QoMemoryAPI.destroy(store);
    }

    int build()
    {
        QodsConstraintsReset(store, kRows, kConstraints, kBodies);
        int rows = 0;
        for (QodBaseConstraint& c : constraints) {
            QodcConstraintHeader* h = &c.bclH;
            QodcBuilderFrame fr;
            // Has to come first: the cursor, G, W and p that the row builders below use are all
            // taken from this frame.
            QodcBuilderFrameBegin(&fr, store, h, &params);
            int n = QodcSetSphericalConstraint(&fr.cursor, fr.G, 0, fr.W, fr.p, 0, 1);
            // n is both the count so far and the index of the next free row. It goes from 3 after
            // the ball joint to 5 here and 6 after friction, so a builder called out of turn or
            // with a stale n would overwrite rows.
            n += QodcAdd2AxesOrientationRows(h, &fr.cursor, fr.G, n, fr.W);
            n += QodcAddFriction(h, &fr.cursor, fr.G, n, fr.W, fr.p, &params);
            // Closes the constraint with its final row count; only then may the next one begin in
            // the same store.
            rows += QodcEndConstraint(store, h, &fr.cursor, n, &params);
        }
        return rows;
    }
};

void BM_HingeChainRows(benchmark::State& state)
{
    HingeChain chain;
    for (auto _ : state) {
        benchmark::DoNotOptimize(chain.build());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_HingeChainRows);

} // namespace
