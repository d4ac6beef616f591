#include "Bk/BkAttachmentPoint.h"

#include "Bk/BkPart.h"

namespace Bk {

BkAttachmentPoint::BkAttachmentPoint() {}

BkAttachmentPoint::~BkAttachmentPoint() {}

} // namespace Bk
