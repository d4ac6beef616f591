// The perpendicular friction-direction subscriber on a pair of four contacts, beside a bare
// loop doing the same cross products and normalisations on the same contact records. The
// subscriber adds the walk over the contact input, the part's rotation of its axis and the
// contact view; "ratio" is its time over the bare loop's (target: at most 3).
#include "Bk/BkDynamicsContactInput.h"
#include "Bk/BkFrame.h"
#include "Bk/BkFrictionDirectionPerpendicularToAxisSub.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "QodContact.h"

#include "BenchClock.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <chrono>

namespace {

const int kContacts = 4;
const int kRounds = 100000;

// The perpendicular update written out on the records: d = n x a, normalised when long enough.
void bareLoop(QodContactID first, const double a[3])
{
    for (QodContactID id = first; id; id = reinterpret_cast<QodContact*>(id)->nextContact) {
        const double* n = reinterpret_cast<QodContact*>(id)->bclContact.normal;
        const double d[3] = {n[1] * a[2] - n[2] * a[1], n[2] * a[0] - n[0] * a[2], n[0] * a[1] - n[1] * a[0]};
        const double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (l2 > 0.009999999776482582) {
            // Through the library's setter, which also marks the direction as the one to use.
            const double s = 1 / sqrt(l2);
            QodContactSetDirection(id, d[0] * s, d[1] * s, d[2] * s);
        }
    }
}

} // namespace

static void BM_PerpendicularSubscriberOnFourContacts(benchmark::State& state)
{
    Bk::BkFrame::release();
    Bk::BkUniverse& u = Bk::BkFrame::instance()->getUniverse();
    Bk::BkPart* part = new Bk::BkPart(1.0);
    u.addPart(part);
    QodContactID records[kContacts];
    for (int i = 0; i < kContacts; ++i) {
        records[i] = QodContactCreate(u.getQodWorld());
        const double normal[3] = {0.1 * i, 0.2, 1};
        QodContactSetNormal(records[i], normal[0], normal[1], normal[2]);
        if (i > 0)
            QodContactSetNext(records[i - 1], records[i]);
    }
    Bk::BkFrictionDirectionPerpendicularToAxisSub sub(0);
    Bk::BkDynamicsContactInput input(records[0]);
    const double axis[3] = {1, 0, 0};
    double subSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < kRounds; ++r) {
            sub.notify(part, &input);
            benchmark::ClobberMemory();
        }
        const double s = secondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < kRounds; ++r) {
            bareLoop(records[0], axis);
            benchmark::ClobberMemory();
        }
        bareSeconds += secondsSince(t0);
        subSeconds += s;
        state.SetIterationTime(s);
    }
    state.counters["bare_ns_per_contact"] = 1e9 * bareSeconds / (state.iterations() * double(kRounds) * kContacts);
    state.counters["ratio"] = subSeconds / bareSeconds;
    state.SetItemsProcessed(state.iterations() * kRounds * kContacts);
    for (QodContactID c : records)
        QodContactDestroy(c);
    Bk::BkFrame::release();
}
BENCHMARK(BM_PerpendicularSubscriberOnFourContacts)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
