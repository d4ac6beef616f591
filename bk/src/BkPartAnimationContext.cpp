/*
 * Lets one part's transform drive others: a context holds at most one leader, one driver that
 * computes the target, and the list of contexts that follow its own part. Links are made and
 * broken through setAnimationDriver, which keeps the leader's list, the ownership of offset
 * drivers and the update indicator in agreement. In a step, preStep or postStep starts at the head
 * of a chain and the recursion carries transforms from leader to followers. It ends because a link
 * that would close a cycle is dropped.
 */
#include "Bk/BkPartAnimationContext.h"

#include "Bk/BkFrame.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"

namespace Bk {

namespace {

/// Puts the follower at the leader's transform.
class FollowAnimationDriver : public BkPartAnimationContext::AnimationDriver {
public:
    void update(BkPart* leaderPart, BkPart* animatedPart, BkReal dt) override
    {
        if (leaderPart)
            animatedPart->setTransform(leaderPart->getTransform(), dt);
    }
};

/// Puts the follower at a fixed transform relative to the leader; owned by one context.
class FollowWithOffsetAnimationDriver : public BkPartAnimationContext::AnimationDriver {
public:
    explicit FollowWithOffsetAnimationDriver(const BkTransform& offset) : mOffsetTM(offset) {}

    void update(BkPart* leaderPart, BkPart* animatedPart, BkReal dt) override
    {
        if (!leaderPart)
            return;
        const BkTransform& leader = leaderPart->getTransform();
        // Offset times leader for row vectors, with the translation in row 3 and the fourth column
        // taken as 0, 0, 0, 1. An offset of (1, 0, 0) under an unrotated leader at (5, 0, 0) gives
        // (6, 0, 0).
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                mTmpOffsetTM(i, j) = mOffsetTM(i, 0) * leader(0, j) + mOffsetTM(i, 1) * leader(1, j) +
                                     mOffsetTM(i, 2) * leader(2, j) + (i == 3 ? leader(3, j) : 0.0);
        animatedPart->setTransform(mTmpOffsetTM, dt);
    }

    BkTransform mOffsetTM;    ///< the follower relative to the leader
    BkTransform mTmpOffsetTM; ///< the last target
};

// Holds no state, so contexts share this one object and must not delete it.
FollowAnimationDriver gFollowAnimationDriver;

// Non-null just for drivers that followPart created with new, so it doubles as the ownership test
// before a delete.
FollowWithOffsetAnimationDriver* offsetDriver(BkPartAnimationContext::AnimationDriver* driver)
{
    return dynamic_cast<FollowWithOffsetAnimationDriver*>(driver);
}

} // namespace

BkPartAnimationContext::AnimationDriver::~AnimationDriver() {}

BkPartAnimationContext::BkPartAnimationContext(BkPart* part)
    : mPart(part), mLeaderPart(nullptr), mAnimationDriver(nullptr), mAnimUpdateIndicator(kAnimUpdateNone)
{}

BkPartAnimationContext::~BkPartAnimationContext()
{
    // The follower's call takes it out of this list through its own mLeaderPart, so the head is
    // read anew on each pass instead of iterating.
    while (!mAnimDependencyArr.empty()) {
        BkPartAnimationContext* follower = mAnimDependencyArr[0];
        follower->setAnimationDriver(nullptr, nullptr);
        // A follower that could not leave the list must not keep the loop going.
        mAnimDependencyArr.eraseOnce(follower);
    }
    setAnimationDriver(nullptr, nullptr);
}

void BkPartAnimationContext::setAnimationDriver(AnimationDriver* driver, BkPart* leader)
{
    // Must run while mLeaderPart still names the old leader; it also refreshes that leader's
    // indicator.
    if (mLeaderPart)
        mLeaderPart->getAnimationContext()->_removeAnimDependency(this);
    // Passing the current driver again, as enableAnimationDriver and disableAnimationDriver do,
    // must leave it alive.
    if (mAnimationDriver && mAnimationDriver != driver && offsetDriver(mAnimationDriver))
        delete mAnimationDriver;
    mAnimationDriver = driver;
    mLeaderPart = leader;
    if (leader && !driver)
        mLeaderPart = nullptr;
    else if (leader && closesCycle(leader))
        dropLink();
    else if (leader)
        leader->getAnimationContext()->_addAnimDependency(this);
    // A part that gains a leader is run by the leader's chain, one that loses it runs its
    // own: either way its update indicator changes.
    _setAnimUpdateIndicator();
}

bool BkPartAnimationContext::closesCycle(BkPart* leader) const
{
    // If B follows A and A is told to follow B, the walk starts at B, finds A as its leader and
    // returns true.
    for (BkPart* p = leader; p; p = p->getAnimationContext()->mLeaderPart)
        if (p == mPart || p->getAnimationContext()->mLeaderPart == mPart)
            return true;
    return false;
}

void BkPartAnimationContext::dropLink()
{
    // An offset driver belongs to this context and nothing else refers to it any more.
    if (offsetDriver(mAnimationDriver))
        delete mAnimationDriver;
    mAnimationDriver = nullptr;
    mLeaderPart = nullptr;
}

void BkPartAnimationContext::followPart(BkPart* leaderPart, bool apply, const BkTransform* offsetTM)
{
    AnimationDriver* driver = &gFollowAnimationDriver;
    if (offsetTM) {
        if (FollowWithOffsetAnimationDriver* current = offsetDriver(mAnimationDriver)) {
            // Writing the offset in place keeps the same driver object, so setAnimationDriver does
            // not delete it.
            current->mOffsetTM = *offsetTM;
            driver = current;
        } else {
            driver = new FollowWithOffsetAnimationDriver(*offsetTM);
        }
    }
    setAnimationDriver(driver, leaderPart);
    mPart->setControl(BkPart::kControlAnimated);
    // The driver is null here when the link was refused as a cycle.
    if (apply && mAnimationDriver)
        mAnimationDriver->update(leaderPart, mPart, 0.0);
}

void BkPartAnimationContext::enableAnimationDriver(BkPart* animLeader)
{
    if (!mAnimationDriver) {
        BkWarning(0, "BkPartAnimationContext::enableAnimationDriver: no animation driver present.\n");
        return;
    }
    setAnimationDriver(mAnimationDriver, animLeader);
    mPart->setControl(BkPart::kControlAnimated);
}

// Keeps the driver, and with it an offset, so that enableAnimationDriver can attach it to a leader
// again.
void BkPartAnimationContext::disableAnimationDriver()
{
    setAnimationDriver(mAnimationDriver, nullptr);
    mPart->setControl(BkPart::kControlDynamic);
}

void BkPartAnimationContext::preStep()
{
    if (mAnimUpdateIndicator == kAnimUpdatePre)
        _updateAnimationDriverAndDependency();
}

void BkPartAnimationContext::postStep()
{
    if (mAnimUpdateIndicator == kAnimUpdatePost)
        _updateAnimationDriverAndDependency();
}

void BkPartAnimationContext::_setAnimUpdateIndicator()
{
    mAnimUpdateIndicator = kAnimUpdateNone;
    const bool hasDependents = !mAnimDependencyArr.empty();
    switch (mPart->getEffectiveControl()) {
    case BkPart::kControlDynamic:
        if (hasDependents)
            mAnimUpdateIndicator = kAnimUpdatePost;
        break;
    case BkPart::kControlStatic:
        if (hasDependents)
            mAnimUpdateIndicator = kAnimUpdatePre;
        break;
    case BkPart::kControlAnimated:
        // With a leader the indicator stays at none: the leader's recursion reaches this part, and
        // a start of its own would run the driver twice.
        if (!mLeaderPart)
            mAnimUpdateIndicator = kAnimUpdatePre;
        break;
    }
}

void BkPartAnimationContext::_addAnimDependency(BkPartAnimationContext* animContext)
{
    mAnimDependencyArr.push_back(animContext);
    _setAnimUpdateIndicator();
}

void BkPartAnimationContext::_removeAnimDependency(BkPartAnimationContext* animContext)
{
    mAnimDependencyArr.eraseOnce(animContext);
    _setAnimUpdateIndicator();
}

void BkPartAnimationContext::_updateAnimationDriverAndDependency()
{
    if (mPart->getEffectiveControl() == BkPart::kControlAnimated && mAnimationDriver) {
        mAnimationDriver->update(mLeaderPart, mPart, BkFrame::instance()->getTimeStep());
        mPart->updateTransform();
    }
    // Followers come last so that they read the transform set just above.
    for (BkPartAnimationContext* follower : mAnimDependencyArr)
        follower->_updateAnimationDriverAndDependency();
}

} // namespace Bk
