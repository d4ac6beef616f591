// Collision events of a bouncing ball, and a sensor that reports a falling box without
// touching its fall.

#include "Scene08CollisionEvents.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneCollisionEvents, EachBounceIsBracketedByFirstAndDisjoint)
{
    const Scene::CollisionEventsRun run = Scene::runCollisionEvents();
    // A ball of restitution 0.8 dropped from 0.5 m bounces again and again within 3 s: the
    // k-th impact comes at t0 (1 + 2 (e + ... + e^(k-1))), t0 = sqrt(2 h / g) = 0.32 s.
    EXPECT_GE(run.bounces, 3);
    EXPECT_TRUE(run.bracketed);
    EXPECT_GE(run.intersectCalls, run.bounces);
    EXPECT_EQ(run.faultyCalls, 0);
    EXPECT_EQ(run.callsAfterRemoval, 0);

    EXPECT_EQ(run.sensorFirstEvents, 1);
    EXPECT_EQ(run.sensorContactCount, 0);
    // The box reaches the sensor when its bottom passes the sphere's top, 3 + 0.5.
    EXPECT_LT(run.boxHeightAtSensor, 3.5 + 0.1);
    EXPECT_TRUE(run.fallUnchanged);
}

} // namespace
