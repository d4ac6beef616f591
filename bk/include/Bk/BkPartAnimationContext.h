#ifndef BK_PART_ANIMATION_CONTEXT_H
#define BK_PART_ANIMATION_CONTEXT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkReal.h"
#include "Bk/BkTransform.h"

namespace Bk {

class BkPart;

/// Makes an animated part follow another part (its leader): every step its animation driver
/// computes the follower's target from the leader's transform and moves the follower there
/// kinematically. Followers can lead in turn; a chain hanging from a static or host-driven
/// part runs before the step, one hanging from a dynamic part after it. Only a part makes
/// its context (BkPart::getAnimationContext).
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

    /// Follows leaderPart at its transform, or at offsetTM relative to it; with apply the
    /// follower is placed at once. The part becomes animated.
    void followPart(BkPart* leaderPart, bool apply, const BkTransform* offsetTM = nullptr);
    /// Stores the driver and the leader; a link that would close a chain into a cycle is
    /// dropped, leaving neither.
    void setAnimationDriver(AnimationDriver* driver, BkPart* leader);
    AnimationDriver* getAnimationDriver() const { return mAnimationDriver; }
    BkPart* getLeaderPart() const { return mLeaderPart; }
    BkPart* getPart() const { return mPart; }

    /// Follows animLeader with the stored driver; the part becomes animated.
    void enableAnimationDriver(BkPart* animLeader);
    /// Stops following, keeping the driver; the part becomes dynamic.
    void disableAnimationDriver();

private:
    friend class BkPart;

    explicit BkPartAnimationContext(BkPart* part);
    BkPartAnimationContext(const BkPartAnimationContext&);
    BkPartAnimationContext& operator=(const BkPartAnimationContext&);
    /// Unlinks every follower, then itself.
    ~BkPartAnimationContext();

    void preStep();
    void postStep();
    void _setAnimUpdateIndicator();
    AnimUpdateIndicator _getAnimUpdateIndicator() const { return mAnimUpdateIndicator; }
    void _addAnimDependency(BkPartAnimationContext* animContext);
    void _removeAnimDependency(BkPartAnimationContext* animContext);
    int _getAnimDependencyCount() const { return static_cast<int>(mAnimDependencyArr.size()); }
    /// Drives the part when it is animated and has a driver, then every follower, depth first.
    void _updateAnimationDriverAndDependency();
    /// Whether following leader would make this part its own leader, directly or down the chain.
    bool closesCycle(BkPart* leader) const;
    /// Forgets the driver (deleting an offset driver) and the leader.
    void dropLink();

    BkPart* mPart;
    BkPart* mLeaderPart;
    AnimationDriver* mAnimationDriver; ///< owned when it carries an offset
    BkArray<BkPartAnimationContext*> mAnimDependencyArr;
    AnimUpdateIndicator mAnimUpdateIndicator;
};

} // namespace Bk

BK_API_END

#endif
