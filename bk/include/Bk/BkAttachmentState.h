#ifndef BK_ATTACHMENT_STATE_H
#define BK_ATTACHMENT_STATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkAttachment.h"
#include "Bk/BkAttachmentPoint.h"
#include "Bk/BkPointer.h"

namespace Bk {

/// The snapshot of an attachment's points and attached state. The attachment and both points
/// are followed through pointers that become null when they are destroyed: a point destroyed
/// since the save restores as none, which leaves the attachment detached.
class BkAttachmentState {
public:
    BkAttachmentState() : mAttached(false) {}
    virtual ~BkAttachmentState() {}
    BkAttachmentState(const BkAttachmentState&) = delete;
    BkAttachmentState& operator=(const BkAttachmentState&) = delete;

    /// Restores the state on its attachment; nothing once that attachment is gone.
    void restore();

    BkPointer<BkAttachment> mInstance;    ///< the attachment the state was taken from
    BkPointer<BkAttachmentPoint> mParent; ///< the parent point at the save
    BkPointer<BkAttachmentPoint> mChild;  ///< the child point at the save
    bool mAttached;                       ///< whether it was attached at the save
};

} // namespace Bk

BK_API_END

#endif
