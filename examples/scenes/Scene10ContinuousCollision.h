#ifndef BRAKAN_SCENE10_CONTINUOUS_COLLISION_H
#define BRAKAN_SCENE10_CONTINUOUS_COLLISION_H

// A small sphere shot at 60 m/s (1 m per step) at a static sphere, without gravity. With
// continuous collision the step is cut at the impact and the sphere rebounds at e*v;
// without it, it passes into the target.

#include <math.h>

#include "SceneCommon.h"

namespace Scene {

/// What a run of the shot measured.
struct ContinuousCollisionRun {
    double shotSpeed = 60;         ///< m/s
    double restitution = 0.5;      ///< of the pair's contact material
    int impactStep = -1;           ///< the first step (from 1) after which v_x < 0, or -1
    double endSpeed = 0;           ///< v_x at the end, m/s
    double minDistance = 1e300;    ///< the smallest distance of the centres at the end of a step, m
    double distanceAfterStep2 = 0; ///< the distance of the centres after step 2, m
    double safeTimeAtImpact = NAN; ///< the collision-safe time read in the impact step's first update, s (NaN: none)
};

/// 10 steps with continuous collision on and the sphere fast-moving, or neither, in a fresh frame.
ContinuousCollisionRun runContinuousCollision(bool continuous);

/// The shot with continuous collision, and the control without.
Report continuousCollisionReport();

} // namespace Scene

#endif
