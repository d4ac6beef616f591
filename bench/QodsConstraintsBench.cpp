// Jacobian products of a partition's row store: 1000 rows in a chain of 200
// five-row constraints over 201 bodies, each constraint on two neighbours.

#include "QoMemoryAPI.h"
#include "QodsBody.h"
#include "QodsConstraints.h"
#include "QodsInputRowFactors.h"
#include "ZelAssocArray.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <stddef.h>
#include <string.h>
#include <vector>

namespace {

const int kConstraints = 200;
const int kRowsPerConstraint = 5;
const int kBodies = kConstraints + 1;
const int kRows = kConstraints * kRowsPerConstraint;

// Holds the operands of all four products. The benchmarks each build their own chain, so what one
// writes into the bodies or the store can't reach another.
struct Chain {
    std::vector<QodsBody> bodies;
    std::vector<ZelAssoc> entries;
    ZelAssocArray map;
    std::vector<MassMatrix> invM;
    std::vector<QoReal> y;
    QodsConstraints* c;

    Chain() : bodies(kBodies), entries(kBodies), invM(kBodies), y(kRows, 0.0)
    {
        memset(bodies.data(), 0, bodies.size() * sizeof(QodsBody));
        // Leaves the matrix entries that are not set below at zero.
        memset(invM.data(), 0, invM.size() * sizeof(MassMatrix));
        for (int i = 0; i < kBodies; ++i) {
            entries[i] = {&bodies[i], i};
            for (int e = 0; e < 3; ++e) {
                bodies[i].linearMomentum[e] = sin(i + e);
                bodies[i].angularMomentum[e] = cos(i - e);
            }
            // The inverse masses cycle through 1, 1/2 and 1/3, so neighbouring bodies differ.
            invM[i].invmass = 1.0 / (1 + i % 3);
            invM[i].invI0[0] = invM[i].invI1[1] = invM[i].invI2[2] = 0.5;
            // Set in pairs to keep the inverse inertia symmetric. With 0.5 on the diagonal and 0.1
            // beside it, its eigenvalues are 0.4, 0.5 and 0.6, so it stays positive definite.
            invM[i].invI0[1] = invM[i].invI1[0] = 0.1;
        }
        map = {kBodies, entries.data()};
        ZelAssocArraySort(&map);

        c = QodsConstraintsCreate(&QoMemoryAPI);
        QodsConstraintsResize(c, kConstraints, kBodies, kRows, &QoMemoryAPI);
        QodsConstraintsSetIndices(c, &map);
        // Opens the store for the full set of rows and must precede the pushes below.
        QodsConstraintsReset(c, kRows, kConstraints, kBodies);

        // One block of rows per body side. There is room for 16 rows, of which the first five are
        // filled; raising kRowsPerConstraint above 16 would overrun it.
        QodsGRow scratch[2][16];
        QodsGBlock blocks[2] = {scratch[0], scratch[1]};
        QodsInputRowFactors f;
        memset(&f, 0, sizeof f);
        f.G = blocks;
        for (int k = 0; k < kConstraints; ++k) {
            for (int s = 0; s < 2; ++s) {
                for (int r = 0; r < kRowsPerConstraint; ++r) {
                    for (int e = 0; e < 6; ++e) {
                        // Fills all six columns with values that vary by constraint, side, row and
                        // column, so the products work on dense rows.
                        scratch[s][r][e] = sin(k * 7 + s * 3 + r + e * 0.5);
                    }
                }
            }
            QodsBody* pair[2] = {&bodies[k], &bodies[k + 1]};
            // The scratch rows are refilled for the next constraint and vanish with the
            // constructor, so the store has to take their values during this call.
            QodsConstraintsPushConstraint(c, &f, pair, 2, kRowsPerConstraint, 0, 0);
        }
        for (int r = 0; r < kRows; ++r) {
            // The multipliers are written directly, since no solver runs here;
            // BM_JacobianToBodyVector reads them as its input vector.
            c->lambda[r] = cos(r * 0.37);
        }
        // Fills GM once. BM_JacobianWithBodyVector reads GM without computing it and depends on
        // this call.
        jacobian_mass_mm(c, invM.data());
    }
    ~Chain()
    {
        // Empties the store before its own block is released on the next line.
        QodsConstraintsDestroy(c, &QoMemoryAPI);
        QoMemoryAPI.destroy(c);
    }
};

void BM_JacobianMassProduct(benchmark::State& state)
{
    Chain chain;
    for (auto _ : state) {
        jacobian_mass_mm(chain.c, chain.invM.data());
        benchmark::DoNotOptimize(chain.c->gm_rows[0][0]);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_JacobianMassProduct);

void BM_JacobianWithBodyVector(benchmark::State& state)
{
    Chain chain;
    // The vector operand is not an array but a field inside each body, found by its byte offset in
    // QodsBody.
    const int offset = offsetof(QodsBody, linearMomentum);
    for (auto _ : state) {
        jacobian_with_body_vector_mv(-1.0, chain.c, chain.c->GM, nullptr, offset, 1.0, chain.y.data(), 1);
        benchmark::DoNotOptimize(chain.y.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_JacobianWithBodyVector);

void BM_JacobianToBodyVector(benchmark::State& state)
{
    Chain chain;
    // Here the field at the offset is the destination, so the result to keep alive is the bodies
    // and not y.
    const int offset = offsetof(QodsBody, cf);
    for (auto _ : state) {
        jacobian_to_body_vector_mv(1.0, chain.c, chain.c->G, chain.c->lambda, 1, 1.0, nullptr, offset);
        benchmark::DoNotOptimize(chain.bodies.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_JacobianToBodyVector);

void BM_JacobianGetForces(benchmark::State& state)
{
    Chain chain;
    for (auto _ : state) {
        jacobian_get_forces(chain.c, 1.0);
        // This product also leaves its result in the bodies.
        benchmark::DoNotOptimize(chain.bodies.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_JacobianGetForces);

} // namespace
