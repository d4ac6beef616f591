#include "Scene03HingePendulum.h"
#include "SceneTestSupport.h"

TEST(Scene03HingePendulum, SwingsWithThePhysicalPendulumsPeriodAndKeepsItsAmplitude)
{
    expectPassed(Scene::hingePendulum());
}
