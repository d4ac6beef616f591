// A sphere shot at a metre per step: continuous collision stops it at the target's surface
// and it rebounds at e*v; without, it passes inside.

#include "Scene10ContinuousCollision.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneContinuousCollision, TheShotReboundsFromTheSurface)
{
    const Scene::ContinuousCollisionRun run = Scene::runContinuousCollision(true);
    const double v = run.shotSpeed, e = run.restitution;
    EXPECT_GT(run.impactStep, 0);
    EXPECT_NEAR(run.endSpeed, -e * v, 0.1 * e * v);
    // The radii, 0.2 + 0.05, less 1 cm.
    EXPECT_GE(run.minDistance, 0.24);
    // From x = -1 after step 1 the surfaces meet after (1 - 0.25) / v.
    EXPECT_EQ(run.impactStep, 2);
    EXPECT_LT(run.safeTimeAtImpact, Scene::kTimeStep);
    EXPECT_NEAR(run.safeTimeAtImpact, 0.75 / v, 0.1 * 0.75 / v);
}

TEST(SceneContinuousCollision, WithoutItTheShotPassesInside)
{
    const Scene::ContinuousCollisionRun run = Scene::runContinuousCollision(false);
    EXPECT_GT(0.25 - run.distanceAfterStep2, 0.05);
}

} // namespace
