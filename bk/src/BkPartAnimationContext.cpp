#include "Bk/BkPartAnimationContext.h"

namespace Bk {

BkPartAnimationContext::AnimationDriver::~AnimationDriver() {}

BkPartAnimationContext::BkPartAnimationContext(BkPart* part)
    : mPart(part), mLeaderPart(nullptr), mAnimationDriver(nullptr), mAnimUpdateIndicator(kAnimUpdateNone)
{}

} // namespace Bk
