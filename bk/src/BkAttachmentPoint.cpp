#include "Bk/BkAttachmentPoint.h"

#include "Bk/BkAssembly.h"
#include "Bk/BkPart.h"

namespace Bk {

BkAttachmentPoint::BkAttachmentPoint() : mAssembly(nullptr) {}

BkAttachmentPoint::~BkAttachmentPoint()
{
    if (mAssembly)
        mAssembly->removeAttachmentPoint(this);
}

} // namespace Bk
