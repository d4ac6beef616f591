#include "Bk/BkAttachment.h"

#include "Bk/BkUniverse.h"

namespace Bk {

BkAttachment::~BkAttachment()
{
    if (mUniverse)
        mUniverse->removeAttachment(this);
}

} // namespace Bk
