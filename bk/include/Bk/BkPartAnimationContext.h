#ifndef BK_PART_ANIMATION_CONTEXT_H
#define BK_PART_ANIMATION_CONTEXT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkReal.h"

namespace Bk {

class BkPart;

/// Makes an animated part follow another part (its leader) through an animation driver.
/// Only a part makes its context; the following itself does nothing yet.
class BkPartAnimationContext {
public:
    /// Computes the follower's target from its leader's and moves it there.
    class AnimationDriver {
    public:
        virtual ~AnimationDriver();
        virtual void update(BkPart* leaderPart, BkPart* animatedPart, BkReal dt) = 0;
    };

    /// When the context runs its chain.
    enum AnimUpdateIndicator { kAnimUpdatePre = 0, kAnimUpdatePost = 1, kAnimUpdateNone = 2 };

    BkPart* getPart() const { return mPart; }

private:
    friend class BkPart;

    explicit BkPartAnimationContext(BkPart* part);
    BkPartAnimationContext(const BkPartAnimationContext&);
    BkPartAnimationContext& operator=(const BkPartAnimationContext&);

    void preStep() {}
    void postStep() {}
    void _setAnimUpdateIndicator() {}

    BkPart* mPart;
    BkPart* mLeaderPart;
    AnimationDriver* mAnimationDriver;
    BkArray<BkPartAnimationContext*> mAnimDependencyArr;
    AnimUpdateIndicator mAnimUpdateIndicator;
};

} // namespace Bk

BK_API_END

#endif
