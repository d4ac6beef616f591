// The sliding box: Coulomb friction of the scaled-box model decelerates it at mu*g and stops
// it after v^2/(2*mu*g), flat on the ground.

#include "Scene07SlidingBox.h"

#include <gtest/gtest.h>

namespace {

using Scene::kGravity;

// The closed forms of the slide, flat on the ground all the way.
TEST(SceneSlidingBox, DeceleratesAtMuGAndStopsAfterTheCoulombDistance)
{
    for (double mu : {0.2, 0.5}) {
        SCOPED_TRACE(mu);
        const Scene::SlidingBoxRun run = Scene::runSlidingBox(mu);
        const double v = run.pushSpeed, stop = v * v / (2 * mu * kGravity);
        EXPECT_TRUE(run.asleepBeforePush);
        EXPECT_FALSE(run.awakeAfterSetVelocity);
        EXPECT_NEAR(run.deceleration, mu * kGravity, 0.02 * mu * kGravity);
        EXPECT_NEAR(run.distance, stop, 0.03 * stop);
        EXPECT_LT(run.endSpeed, 1e-3);
        EXPECT_LT(run.maxTilt, 0.01);
        EXPECT_LT(run.maxHeightError, 0.002);
    }
}

} // namespace
