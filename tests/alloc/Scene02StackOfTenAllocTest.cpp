#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Scene02StackOfTen.h"

// Once the stack has settled (its contacts and the step's scratch storage made), a step
// of the ten-box stack makes no system allocation, serially or on four threads.
TEST(Scene02StackOfTenAlloc, SettledStepsAllocateNothing)
{
    for (int threads : {0, 4}) {
        Scene::Options options;
        options.threads = threads;
        Scene::StackOfTen scene(options);
        scene.run(60);
        sAllocations = 0;
        sCounting = true;
        scene.run(Scene::StackOfTen::kSteps - 60);
        sCounting = false;
        EXPECT_EQ(sAllocations.load(), 0) << threads << " threads";
        EXPECT_TRUE(scene.report().passed()) << threads << " threads";
    }
}
