#ifndef BRAKAN_SCENE05_POWERED_CART_H
#define BRAKAN_SCENE05_POWERED_CART_H

#include "SceneCommon.h"

namespace Scene {

/// A box chassis of 10 kg on four cylinder wheels of 1 kg, each hinged to it and driven at
/// one turn a second with a bounded motor, on a ground of friction 1. The cart drives off
/// straight at the wheels' rim speed, upright, its chassis never touching the ground; the
/// chassis and wheels, overlapping at the hinges, are kept from colliding by rules, without
/// which their contacts are listed from the first step.
Report poweredCart(const Options& options = Options());

} // namespace Scene

#endif
