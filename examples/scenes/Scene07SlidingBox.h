#ifndef BRAKAN_SCENE07_SLIDING_BOX_H
#define BRAKAN_SCENE07_SLIDING_BOX_H

// A unit box of 1 kg asleep on the ground, woken and pushed along x at 5 m/s: Coulomb
// friction of the scaled-box model decelerates it at mu*g and stops it after v^2/(2*mu*g).

#include "SceneCommon.h"

namespace Scene {

/// What one run of the sliding box measured.
struct SlidingBoxRun {
    double mu = 0;                      ///< the contact's scaled-box friction coefficient
    double pushSpeed = 5;               ///< the velocity set along x after waking, m/s
    bool asleepBeforePush = false;      ///< asleep after its 30 steps at rest
    bool awakeAfterSetVelocity = false; ///< awake after only a velocity was set on the sleeping box
    double deceleration = 0;            ///< minus the slope of a linear fit of v_x while 4.5 > v_x > 0.5, m/s^2
    double distance = 0;                ///< from the push to the stop, along x, m
    double endSpeed = 0;                ///< the speed at the end, m/s
    double maxTilt = 0;                 ///< the largest angle between the box's z axis and the world's, rad
    double maxHeightError = 0;          ///< the largest |z - 0.5| after the push, m
};

/// The scene with friction coefficient mu, run in a fresh frame until well after the stop.
SlidingBoxRun runSlidingBox(double mu);

/// Both coefficients, 0.2 and 0.5, against the closed forms.
Report slidingBoxReport();

} // namespace Scene

#endif
