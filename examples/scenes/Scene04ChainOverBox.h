#ifndef BRAKAN_SCENE04_CHAIN_OVER_BOX_H
#define BRAKAN_SCENE04_CHAIN_OVER_BOX_H

#include "SceneCommon.h"

namespace Scene {

/// Six links joined end to end by ball-and-socket joints with a little angular friction,
/// held at one end by a static anchor and let go level, fall onto a static box and come to
/// rest draped over it: the joints open by no more than the steps' chord errors allow, the
/// links sink into the box no deeper than a corner moves in a step and not at all once
/// settled, and the swing dies out until every link sleeps.
Report chainOverBox(const Options& options = Options());

} // namespace Scene

#endif
