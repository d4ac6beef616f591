// Row building of a partition of 400 resting contacts between a stack of 101 bodies,
// each with scaled-box friction on both linear axes and integrated slip displacement,
// so that every contact takes the sticking path with its position rows.

#include "QoMemoryAPI.h"
#include "QodContact.h"
#include "QodcContactBuilder.h"
#include "QodcRowFactors.h"
#include "QodsConstraints.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <string.h>
#include <vector>

namespace {

const int kBodies = 101;
const int kContacts = 400;
// One normal row and two friction rows. The store is sized from this number, so a change to the
// material below that adds rows must raise it too.
const int kRowsPerContact = 3;
const int kRows = kContacts * kRowsPerContact;

// The headers and the map hold raw pointers into bodies, so the vectors get their size in the
// constructor and must not grow or be copied afterwards.
struct ContactStack {
    std::vector<QodsBody> bodies;
    std::vector<ZelAssoc> entries;
    ZelAssocArray map;
    std::vector<QodContact> contacts;
    QodsConstraints* store;
    QodcConstraintParameters params{};

    ContactStack() : bodies(kBodies), entries(kBodies), contacts(kContacts)
    {
        memset(bodies.data(), 0, bodies.size() * sizeof(QodsBody));
        for (int i = 0; i < kBodies; ++i) {
            QodsBody& b = bodies[i];
            for (int r = 0; r < 4; ++r) {
                b.tm[r][r] = 1.0;
            }
            // Body i sits at height i, so the contact between bodies i and i + 1 lies halfway, at
            // i + 0.5.
            b.tm[3][2] = i;
            b.qrot[0] = 1.0;
            // Neighbours differ in speed by less than 0.001, far below the sliding threshold of
            // 0.1 set on the contacts, which keeps them sticking.
            b.vel[0] = 0.001 * sin(i);
            entries[i] = {&b, i};
        }
        map = {kBodies, entries.data()};
        ZelAssocArraySort(&map);
        for (int c = 0; c < kContacts; ++c) {
            QodcContact& k = contacts[c].bclContact;
            QodcConstraintHeader& h = k.head;
            h.tag = QodcCONTACT;
            h.n_bodies = 2;
            h.max_rows = 6;
            // Four contacts share a pair of bodies: 0 to 3 join bodies 0 and 1, and the last one,
            // 399, gives lower = 99 and so reaches body 100.
            const int lower = c / 4;
            for (int s = 0; s < 2; ++s) {
                // Side 0 is the upper body and side 1 the lower: contact 5 has lower = 1, so side
                // 0 is body 2 and side 1 is body 1.
                QodsBody& b = bodies[lower + 1 - s];
                h.b[s] = &b;
                h.r[s] = b.tm;
                h.velocity[s] = b.vel;
                h.q[s] = b.qrot;
            }
            // The four contacts of a pair fall on the corners of a unit square: c % 4 of 0, 1, 2,
            // 3 gives (-0.5, 0.5), (0.5, 0.5), (-0.5, -0.5), (0.5, -0.5).
            k.cpos[0] = c % 2 ? 0.5 : -0.5;
            k.cpos[1] = c % 4 < 2 ? 0.5 : -0.5;
            k.cpos[2] = lower + 0.5;
            k.normal[2] = 1.0;
            k.direction[0] = 1.0;
            k.surface = 1.0;
            k.slidingVelocityThreshold = 0.1;
            k.flags = 4;
            Bk::BkContactMaterial& m = k.params;
            m.mAutomaticLocking = false;
            m.setFrictionModel(Bk::BkMaterialBase::kFrictionAxisLinear, Bk::BkMaterialBase::kFrictionModelScaledBox);
            m.setFrictionCoefficient(Bk::BkMaterialBase::kFrictionAxisLinear, 0.5);
            m.setCompliance(1e-6);
            m.mIntegratedSlipDisplacementActivated = true;
        }
        QodcSetCriticalConstraintParameters(&params, 1e-9, 1e-9, 0.01, 2.0);
        QodcUpdateConstraintParameters(&params, 0, 0.0, 0.0, 0.0, 0.01);
        store = QodsConstraintsCreate(&QoMemoryAPI);
        QodsConstraintsResize(store, kContacts, kBodies, kRows, &QoMemoryAPI);
        QodsConstraintsSetIndices(store, &map);
    }
    ~ContactStack()
    {
        QodsConstraintsDestroy(store, &QoMemoryAPI);
        // QodsConstraintsDestroy leaves the store's own block, which is released separately and
        // last.
        QoMemoryAPI.destroy(store);
    }

    // Resets the store first, so that every iteration writes the same partition from an empty
    // store instead of adding to the previous one.
    int build()
    {
        QodsConstraintsReset(store, kRows, kContacts, kBodies);
        int rows = 0;
        for (QodContact& c : contacts) {
            rows += QodcAddContact(store, &c.bclContact.head, &params);
        }
        return rows;
    }
};

void BM_ContactStackRows(benchmark::State& state)
{
    ContactStack stack;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stack.build());
    }
    // Items are contacts here, not rows, so the rate can't be set directly against a benchmark
    // that counts rows.
    state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_ContactStackRows);

} // namespace
