#include "Bk/BkAttachment.h"

#include "Bk/BkAssembly.h"
#include "Bk/BkUniverse.h"

namespace Bk {

BkAttachment::~BkAttachment()
{
    if (mAssembly)
        mAssembly->removeAttachment(this);
    if (mUniverse)
        mUniverse->removeAttachment(this);
}

} // namespace Bk
