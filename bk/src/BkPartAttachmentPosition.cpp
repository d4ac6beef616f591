/*
 * Maps the offset through the part's transform, or returns it unchanged without a part.
 */
#include "Bk/BkPartAttachmentPosition.h"

#include "Bk/BkPart.h"

namespace Bk {

BkVector3 BkPartAttachmentPosition::getAttachmentPosition() const
{
    return mPart ? mPart->getTransform().transform(mOffset) : mOffset;
}

} // namespace Bk
