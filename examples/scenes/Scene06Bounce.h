#ifndef BRAKAN_SCENE06_BOUNCE_H
#define BRAKAN_SCENE06_BOUNCE_H

#include "SceneCommon.h"

namespace Scene {

/// A ball of 1 kg dropped from 1 m onto the ground at a step of 1 ms: with restitution 0.5
/// it rebounds to e^2 times the height it fell; with restitution 0 it stays down.
Report bounce(const Options& options = Options());

} // namespace Scene

#endif
