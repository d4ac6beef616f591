#ifndef BRAKAN_SCENE03_HINGE_PENDULUM_H
#define BRAKAN_SCENE03_HINGE_PENDULUM_H

#include "SceneCommon.h"

namespace Scene {

/// A slender box of 1 kg hung by its top end from a hinge to a static part, let go 0.1 rad
/// from the vertical. It swings with the physical pendulum's period, the hinge holds it,
/// the hinge's coordinate follows its angle, and its swings keep their amplitude.
Report hingePendulum(const Options& options = Options());

} // namespace Scene

#endif
