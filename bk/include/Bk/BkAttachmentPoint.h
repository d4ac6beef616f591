#ifndef BK_ATTACHMENT_POINT_H
#define BK_ATTACHMENT_POINT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// A named point on a part that attachments join. This form carries its part and its assembly.

#include "Bk/BkBaseUserData.h"
#include "Bk/BkPointer.h"

namespace Bk {

class BkAssembly;
class BkPart;

class BkAttachmentPoint : public BkBaseUserData {
public:
    BkAttachmentPoint();
    /// Leaves its assembly.
    ~BkAttachmentPoint() override;

    const char* getClassName() const override { return "BkAttachmentPoint"; }

    BkPart* getPart() const { return mPart; }
    BkAssembly* getAssembly() const { return mAssembly; }
    /// Called by the assembly that takes or releases the point.
    void setAssembly(BkAssembly* assembly) { mAssembly = assembly; }

protected:
    BkPointer<BkPart> mPart;
    BkAssembly* mAssembly; ///< the assembly that holds the point, or null
};

} // namespace Bk

BK_API_END

#endif
