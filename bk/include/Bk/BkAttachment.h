#ifndef BK_ATTACHMENT_H
#define BK_ATTACHMENT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <vector>

#include "Bk/BkAttachmentPoint.h"
#include "Bk/BkBaseUserData.h"
#include "Bk/BkCollisionRule.h"
#include "Bk/BkPointer.h"

namespace Bk {

class BkAssembly;
class BkAttachmentState;
class BkUniverse;

/// The link between a parent and a child attachment point. Attached, it holds the two points'
/// parts together: rigidly, merging the child's part into the parent's at the next pre-step,
/// when neither point has a constraint; or through the constraint of one point, which becomes
/// the parent: the constraint takes the child's part at the child's frame and is enabled at
/// once, and the next pre-step adds a collision rule so that the two parts do not collide.
/// The universe runs the pre-step of each attachment it holds at the start of each step.
class BkAttachment : public BkBaseUserData {
public:
    BkAttachment();
    /// The two points, attached at once when attach is true; named "parent+child" when both are given.
    BkAttachment(BkAttachmentPoint* parent, BkAttachmentPoint* child, bool attach);
    /// Detaches, then leaves its assembly and its universe.
    ~BkAttachment() override;
    BkAttachment(const BkAttachment&) = delete;
    BkAttachment& operator=(const BkAttachment&) = delete;

    const char* getClassName() const override { return "BkAttachment"; }

    bool isAttached() const { return _isAttached(); }
    /// Attaches (when the points can be attached) or detaches; returns the new attached state.
    bool attach(bool on);
    /// attach(false); true when the attachment is detached afterwards.
    bool detach();

    /// Refused while attached.
    bool setAttachmentPoints(BkAttachmentPoint* parent, BkAttachmentPoint* child);
    BkAttachmentPoint* getParentPoint() const { return mParent; }
    BkAttachmentPoint* getChildPoint() const { return mChild; }

    /// Before collision detection, with the universe not stepping: makes a pending rigid link
    /// and rebuilds the collision rule between the two parts.
    void preStep();

    BkUniverse* getUniverse() const { return mUniverse; }
    /// Called by the universe when it takes or releases the attachment: the collision rules
    /// leave the old universe and are made again in the new one at the next pre-step.
    void setUniverse(BkUniverse* universe);
    BkAssembly* getAssembly() const { return mAssembly; }
    /// Called by the assembly that takes or releases the attachment.
    void setAssembly(BkAssembly* assembly) { mAssembly = assembly; }

    /// A new snapshot of the points and the attached state, owned by the caller.
    BkAttachmentState* createState();
    /// Puts a state taken from this attachment back; false for null or another's state.
    bool restoreState(BkAttachmentState* state);

protected:
    friend class BkAssembly;

    bool _isAttached() const;
    /// Links or unlinks the points for on; the point with a constraint becomes the parent.
    bool _attachPreparation(bool on);
    bool _attach();
    void _detach();
    /// Makes the rigid link of a rigid attachment.
    void _applyAttachment();
    /// Drops the rigid link of a rigid attachment, to be made again at the next pre-step.
    void _clearRigidLinks();

    BkPointer<BkAttachmentPoint> mParent; ///< null when unset or deleted
    BkPointer<BkAttachmentPoint> mChild;  ///< null when unset or deleted

private:
    /// Whether the attachment is meant attached and not exactly one point has a constraint.
    bool isRigid() const;
    /// Takes the collision rules out of the universe.
    void removeSelfCollideRules();

    BkUniverse* mUniverse;  ///< the universe that holds the attachment, or null
    BkAssembly* mAssembly;  ///< the assembly that holds the attachment, or null
    bool mAttachedFlag;     ///< the attachment is meant to be attached
    bool mDirty;            ///< the rigid link is to be made at the next pre-step
    bool mSelfCollideDirty; ///< the collision rule is to be rebuilt at the next pre-step
    std::vector<BkCollisionRule::Identifier> mSelfCollideRules; ///< rules put into the universe
};

} // namespace Bk

BK_API_END

#endif
