/*
 * Saves a universe's state, runs on, restores it and replays the same number of steps.
 * runSavedState records transforms, contact pairs and box positions on the first pass and compares
 * them after the restore and during the replay. contactPairs gives both moments a comparable list.
 */
#include "Scene12SavedState.h"

#include <string.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "Bk/BkDynamicsContact.h"
#include "Bk/BkUniverseState.h"
#include "Scene02StackOfTen.h"

namespace Scene {

namespace {

// Pairs are identified by part addresses, so lists compare meaningfully only while the same parts
// live.
typedef std::vector<std::pair<const Bk::BkPart*, const Bk::BkPart*>> PartPairs;

// The pairs of parts with enabled contacts, each once, in a fixed order.
PartPairs contactPairs(const Bk::BkUniverse* u)
{
    PartPairs pairs;
    for (auto it = u->dynamicsContactBegin(); it != u->dynamicsContactEnd(); ++it) {
        if (!(*it)->isEnabled())
            continue;
        Bk::BkPart *a = nullptr, *b = nullptr;
        (*it)->getPartPair(&a, &b);
        // Puts the lower address first, so (a, b) and (b, a) become the same pair.
        pairs.push_back(std::less<const Bk::BkPart*>()(a, b) ? std::make_pair(a, b) : std::make_pair(b, a));
    }
    // std::unique drops only neighbouring duplicates, hence the sort. (2, 1), (1, 3), (1, 2)
    // becomes (1, 2), (1, 3).
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

} // namespace

SavedStateRun runSavedState()
{
    const int kReplay = 60;
    SavedStateRun run;
    StackOfTen stack;
    Bk::BkUniverse* u = stack.universe();
    stack.run(120);

    Bk::BkUniverseState* state = u->createState();
    const PartPairs atSave = contactPairs(u);
    std::vector<Bk::BkTransform> saved;
    for (const Bk::BkPart* p : u->getParts())
        saved.push_back(p->getTransform());
    // A flat list, kBoxes positions per step: box k after replay step i is at i * kBoxes + k.
    std::vector<Bk::BkVector3> first;
    for (int i = 0; i < kReplay; ++i) {
        stack.step();
        for (int k = 0; k < StackOfTen::kBoxes; ++k)
            first.push_back(stack.box(k)->getPosition());
    }

    run.restored = u->restoreState(state);
    // Replaces the initial -1, which stands for "not compared".
    run.transformsDiffering = 0;
    size_t i = 0;
    for (const Bk::BkPart* p : u->getParts()) {
        const Bk::BkTransform& now = p->getTransform();
        // Relies on getParts giving the parts in the same order as at the save.
        run.transformsDiffering += memcmp(now.constCast(), saved[i++].constCast(), sizeof(double[4][4])) != 0;
    }
    run.pairsAtSave = static_cast<int>(atSave.size());
    // Taken before any further step, so it shows the contacts as the restore left them.
    run.samePairs = contactPairs(u) == atSave;
    run.replayDeviation = 0;
    for (int i = 0; i < kReplay; ++i) {
        stack.step();
        for (int k = 0; k < StackOfTen::kBoxes; ++k) {
            const Bk::BkVector3 d = stack.box(k)->getPosition() - first[i * StackOfTen::kBoxes + k];
            run.replayDeviation = std::max(run.replayDeviation, d.norm());
        }
    }
    // Deleted while stack, and with it the universe it came from, is still alive.
    delete state;
    return run;
}

Report savedStateReport()
{
    const SavedStateRun run = runSavedState();
    Report report("Scene 12: saved state");
    report.holds("the state is put back", run.restored);
    report.within("transforms differing from the saved ones after the restore", run.transformsDiffering, 0, 0);
    report.above("pairs in contact at the save", run.pairsAtSave, 0);
    report.holds("after the restore the contacts list the pairs of the save", run.samePairs);
    report.below("largest distance of the replay from the first run, m", run.replayDeviation, 0.001);
    return report;
}

} // namespace Scene
