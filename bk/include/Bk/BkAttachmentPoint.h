#ifndef BK_ATTACHMENT_POINT_H
#define BK_ATTACHMENT_POINT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkBaseUserData.h"
#include "Bk/BkConstraintAttachment.h"
#include "Bk/BkPointer.h"
#include "Bk/BkTransform.h"

namespace Bk {

class BkAssembly;
class BkAttachment;
class BkConstraint;
class BkPart;

/// A frame on a part where another assembly can be connected. Two points are joined by an
/// attachment: rigidly, merging the two parts, when neither has a constraint, or through the
/// constraint one of them carries, which then joins its own part to the other point's part at
/// the other point's frame. A point's part and constraint change only while it is free (no
/// attachment, constraint disabled, part not merged); its frame changes at any time, its
/// attachments being detached around the change and attached again.
class BkAttachmentPoint : public BkBaseUserData {
public:
    typedef BkArray<BkAttachment*> AttachmentArray;

    /// True for an attachment joining the two points, in either role.
    class Locator {
    public:
        Locator(const BkAttachmentPoint* a, const BkAttachmentPoint* b) : mA(a), mB(b) {}
        bool operator()(const BkAttachment* attachment) const;

    private:
        const BkAttachmentPoint* mA;
        const BkAttachmentPoint* mB;
    };

    /// A world frame at the origin, on no part.
    BkAttachmentPoint();
    /// A point at the part's origin.
    explicit BkAttachmentPoint(BkPart* part);
    /// Detaches everything and leaves its assembly.
    ~BkAttachmentPoint() override;

    const char* getClassName() const override { return "BkAttachmentPoint"; }

    /// Whether its constraint is enabled, its part is merged into another or it has an attachment.
    bool isInUse() const;

    // --- frame

    /// The frame in the world: the relative frame carried by the part's transform.
    BkTransform getTransform() const;
    void setTransform(const BkTransform& world);
    const BkTransform& getRelativeTransform() const { return mOffsetTransform; }
    void setRelativeTransform(const BkTransform& relative);
    const BkVector3& getRelPosition() const;
    void setRelPosition(const BkVector3& position);
    /// In the default Euler order.
    BkVector3 getRelOrientationEulerAngles() const;
    void setRelOrientationEulerAngles(const BkVector3& angles);

    // --- part and constraint

    /// Refused while in use, or, in an assembly, for a part of another assembly or merged into another.
    bool setPart(BkPart* part);
    BkPart* getPart() const { return mPart; }
    /// Takes the constraint's one set part of slots 0 and 1 as the point's part, at that slot's
    /// frame; refused while in use, for a constraint naming both parts or none, and in an
    /// assembly for one of another assembly or one that is enabled. Null drops the constraint.
    bool setConstraint(BkConstraint* constraint);
    BkConstraint* getConstraint() const { return mConstraint; }

    // --- attaching

    /// Whether the two points can be attached; a refusal is reported.
    static bool canBeAttached(BkAttachmentPoint* a, BkAttachmentPoint* b);
    /// Whether an attachment joins this point and other; with null, whether it has any.
    bool isAttached(BkAttachmentPoint* other) const;
    /// The attachments attached through the point, in the order they attached; not owned.
    const AttachmentArray& getAttachments() const { return mAttachments; }
    /// Attaches the two points, reusing an attachment that joins them when there is one, and
    /// otherwise making one held by their lowest common assembly (or by their universe).
    bool attachTo(BkAttachmentPoint* other);
    /// Detaches the attachment joining this point and other; with null, every attachment.
    void detach(BkAttachmentPoint* other);

    BkAssembly* getAssembly() const { return mAssembly; }
    /// Called by the assembly that takes or releases the point.
    void setAssembly(BkAssembly* assembly) { mAssembly = assembly; }

protected:
    friend class BkAttachment;

    BkTransform mOffsetTransform;        ///< relative to the part; the world frame without one
    BkPointer<BkPart> mPart;             ///< the part the point is on
    BkPointer<BkConstraint> mConstraint; ///< the constraint the point brings to an attachment
    AttachmentArray mAttachments;        ///< attached through this point; not owned
    BkAssembly* mAssembly;               ///< the assembly that holds the point, or null

private:
    /// Detaches every attachment before a change of frame and returns them, in their order.
    AttachmentArray detachForChange();
    /// Attaches again, in order, what detachForChange returned.
    static void reattach(const AttachmentArray& attachments);
    /// The constraint slot of the point's part; 0 when the part is not in the constraint.
    int constraintSlot() const;
    /// The constraint's record of the slot as a frame relative to the point's part.
    BkConstraintAttachment slotAttachment(int slot) const;
    /// The first attachment of the point matching the locator, or null.
    BkAttachment* find(const Locator& locator) const;
};

} // namespace Bk

BK_API_END

#endif
