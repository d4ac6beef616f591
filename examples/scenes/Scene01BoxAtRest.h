#ifndef BRAKAN_SCENE01_BOX_AT_REST_H
#define BRAKAN_SCENE01_BOX_AT_REST_H

#include "SceneCommon.h"

namespace Scene {

/// A unit box of 1 kg set on the ground for ten seconds: four shallow contacts from the
/// first step, and it stays where it was put, unturned, and falls asleep.
Report boxAtRest(const Options& options = Options());

} // namespace Scene

#endif
