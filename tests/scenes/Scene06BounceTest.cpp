/*
 * Runs the bounce scene once, its report bound to a reference.
 */
#include "Scene06Bounce.h"
#include "SceneTestSupport.h"

TEST(Scene06Bounce, ReboundsToTheSquareOfTheRestitutionTimesTheDrop) { EXPECT_SCENE_PASSED(Scene::bounce()); }
