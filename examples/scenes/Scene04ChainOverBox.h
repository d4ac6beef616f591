#ifndef BRAKAN_SCENE04_CHAIN_OVER_BOX_H
#define BRAKAN_SCENE04_CHAIN_OVER_BOX_H

#include "SceneCommon.h"

namespace Scene {

/// Six links joined end to end by ball-and-socket joints with a little angular friction,
/// held at one end by a static anchor and let go level, fall onto a static box and come to
/// rest draped over it: the joints hold, nothing sinks into the box, and the swing dies out.
Report chainOverBox(const Options& options = Options());

} // namespace Scene

#endif
