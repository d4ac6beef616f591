/*
 * Runs the cart scene; a report without checks cannot pass.
 */
#include "Scene05PoweredCart.h"
#include "SceneTestSupport.h"

TEST(Scene05PoweredCart, DrivesStraightAtTheWheelsRimSpeed) { EXPECT_SCENE_PASSED(Scene::poweredCart()); }
