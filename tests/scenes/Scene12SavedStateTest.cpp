// A saved state of the stack of ten brings back its transforms and contacts; the replay
// follows the first run.

#include "Scene12SavedState.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneSavedState, RestoresTransformsAndContactsAndReplaysClosely)
{
    const Scene::SavedStateRun run = Scene::runSavedState();
    EXPECT_TRUE(run.restored);
    EXPECT_EQ(run.transformsDiffering, 0);
    // Ten boxes in a stack on the ground: ten touching pairs.
    EXPECT_EQ(run.pairsAtSave, 10);
    EXPECT_TRUE(run.samePairs);
    EXPECT_LT(run.replayDeviation, 0.001);
}

} // namespace
