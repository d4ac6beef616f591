#ifndef BRAKAN_SCENE12_SAVED_STATE_H
#define BRAKAN_SCENE12_SAVED_STATE_H

// The stack of ten saved at step 120, run on for 60 steps, and put back: the state brings
// back every transform exactly and the contacts of the same pairs, and the replay follows
// the first run (warm starts are not saved, so closely rather than exactly).

#include "SceneCommon.h"

namespace Scene {

/// What the save, the restore and the replay measured.
struct SavedStateRun {
    bool restored = false;        ///< restoreState answered true
    int transformsDiffering = -1; ///< parts whose transform after the restore differs from the saved one in any bit
    int pairsAtSave = 0;          ///< part pairs with enabled contacts at the save
    bool samePairs = false;       ///< the pairs listed after the restore are those of the save
    double replayDeviation = -1;  ///< the largest distance of a box from its first-run position over the replay, m
};

/// The scene in a fresh frame; the state is deleted at the end.
SavedStateRun runSavedState();

/// The restore's exactness and the replay's closeness.
Report savedStateReport();

} // namespace Scene

#endif
