// Convex hulls grown by 1 cm resting where their grown faces touch, serial and threaded.

#include "Scene09ConvexHulls.h"

#include <gtest/gtest.h>
#include <string.h>

namespace {

using Scene::kGravity;
using Scene::kTimeStep;

TEST(SceneConvexHulls, RestWhereTheirGrownFacesTouch)
{
    const Scene::ConvexHullsRun run = Scene::runConvexHulls(1);
    EXPECT_LT(run.drift, 0.002);
    EXPECT_LT(run.turn, 1e-3);
    // Set exactly touching, a pair reports contacts once it penetrates: after one step of
    // free fall, g h^2 deep. Settled, the contacts stay shallow.
    EXPECT_LT(run.deepest, kGravity * kTimeStep * kTimeStep);
    EXPECT_LT(run.deepestSettled, 0.002);
}

TEST(SceneConvexHullsThreaded, FourCopiesMatchTheSerialRunBitForBit)
{
    Scene::Options threaded;
    threaded.threads = 4;
    const Scene::ConvexHullsRun serial = Scene::runConvexHulls(4);
    const Scene::ConvexHullsRun parallel = Scene::runConvexHulls(4, threaded);
    ASSERT_EQ(serial.transforms.size(), 12u);
    ASSERT_EQ(parallel.transforms.size(), serial.transforms.size());
    for (size_t i = 0; i < serial.transforms.size(); ++i)
        EXPECT_EQ(memcmp(serial.transforms[i].constCast(), parallel.transforms[i].constCast(), sizeof(double[4][4])), 0)
            << "hull " << i;
}

} // namespace
