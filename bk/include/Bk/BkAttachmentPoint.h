#ifndef BK_ATTACHMENT_POINT_H
#define BK_ATTACHMENT_POINT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// A named point on a part that attachments join. This form carries its part.

#include "Bk/BkBaseUserData.h"
#include "Bk/BkPointer.h"

namespace Bk {

class BkPart;

class BkAttachmentPoint : public BkBaseUserData {
public:
    BkAttachmentPoint();
    ~BkAttachmentPoint() override;

    const char* getClassName() const override { return "BkAttachmentPoint"; }

    BkPart* getPart() const { return mPart; }

protected:
    BkPointer<BkPart> mPart;
};

} // namespace Bk

BK_API_END

#endif
