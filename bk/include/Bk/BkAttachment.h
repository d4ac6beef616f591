#ifndef BK_ATTACHMENT_H
#define BK_ATTACHMENT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The link between two attachment points. This form carries what the universe and the
/// assembly use of it: its universe, its assembly and its pre-step hook, which does nothing yet.

#include "Bk/BkAttachmentPoint.h"
#include "Bk/BkBaseUserData.h"
#include "Bk/BkPointer.h"

namespace Bk {

class BkAssembly;
class BkUniverse;

class BkAttachment : public BkBaseUserData {
public:
    BkAttachment() : mUniverse(nullptr), mAssembly(nullptr) {}
    /// Leaves its assembly and its universe.
    ~BkAttachment() override;

    const char* getClassName() const override { return "BkAttachment"; }

    BkUniverse* getUniverse() const { return mUniverse; }
    /// Called by the universe when it takes or releases the attachment.
    void setUniverse(BkUniverse* universe) { mUniverse = universe; }
    BkAssembly* getAssembly() const { return mAssembly; }
    /// Called by the assembly that takes or releases the attachment.
    void setAssembly(BkAssembly* assembly) { mAssembly = assembly; }

    BkAttachmentPoint* getParentPoint() const { return mParent; }
    BkAttachmentPoint* getChildPoint() const { return mChild; }

    /// Before collision detection, with the universe not stepping.
    void preStep() {}

protected:
    BkPointer<BkAttachmentPoint> mParent;
    BkPointer<BkAttachmentPoint> mChild;

private:
    BkUniverse* mUniverse; ///< the universe that holds the attachment, or null
    BkAssembly* mAssembly; ///< the assembly that holds the attachment, or null
};

} // namespace Bk

BK_API_END

#endif
