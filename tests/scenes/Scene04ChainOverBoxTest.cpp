/*
 * Runs the chain scene; a failure that names a library fault skips.
 */
#include "Scene04ChainOverBox.h"
#include "SceneTestSupport.h"

TEST(Scene04ChainOverBox, DrapesOverTheBoxAndComesToRest) { EXPECT_SCENE_PASSED(Scene::chainOverBox()); }
