// Two unit boxes merged into one rigid body of the combined mass properties, then apart.

#include "Scene11MergedCompound.h"

#include <gtest/gtest.h>
#include <math.h>

namespace {

TEST(SceneMergedCompound, MovesAsOneBodyAndRestsAsTwo)
{
    const Scene::MergedCompoundRun run = Scene::runMergedCompound();
    EXPECT_LT(run.maxRelativeChange, 1e-9);
    // A 2 x 1 x 1 box of 2 kg about its centre: I = m (b^2 + c^2) / 12.
    const double m = 2, expected[3] = {m * (1 + 1) / 12, m * (4 + 1) / 12, m * (4 + 1) / 12};
    EXPECT_NEAR(run.mass, m, 1e-12);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(run.inertia[r][c], r == c ? expected[r] : 0, 1e-12) << r << ", " << c;
    EXPECT_EQ(run.mergedPairContacts, 0);
    EXPECT_LT(fabs(run.bottomA), 0.002);
    EXPECT_LT(fabs(run.bottomB), 0.002);

    EXPECT_TRUE(run.separated);
    EXPECT_LT(run.speedA, 0.01);
    EXPECT_LT(run.speedB, 0.01);
    EXPECT_GT(run.groundContactsA, 0);
    EXPECT_GT(run.groundContactsB, 0);
}

} // namespace
