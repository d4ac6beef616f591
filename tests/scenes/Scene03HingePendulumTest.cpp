/*
 * Runs the pendulum scene and asserts each check its report holds.
 */
#include "Scene03HingePendulum.h"
#include "SceneTestSupport.h"

TEST(Scene03HingePendulum, SwingsWithThePhysicalPendulumsPeriodAndKeepsItsAmplitude)
{
    EXPECT_SCENE_PASSED(Scene::hingePendulum());
}
