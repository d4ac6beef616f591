/*
 * Runs the box-at-rest scene and hands its result to expectPassed.
 */
#include "Scene01BoxAtRest.h"
#include "SceneTestSupport.h"

TEST(Scene01BoxAtRest, RestsOnFourShallowContactsAndSleeps) { expectPassed(Scene::boxAtRest()); }
