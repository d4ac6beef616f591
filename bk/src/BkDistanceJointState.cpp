/*
 * Gives the distance joint's saved state its destructor out of line.
 */
#include "Bk/BkDistanceJointState.h"

namespace Bk {

BkDistanceJointState::~BkDistanceJointState() = default;

} // namespace Bk
