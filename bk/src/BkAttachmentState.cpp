/*
 * Passes itself to its attachment, if mInstance still has one.
 */
#include "Bk/BkAttachmentState.h"

namespace Bk {

void BkAttachmentState::restore()
{
    if (BkAttachment* attachment = mInstance.get())
        attachment->restoreState(this);
}

} // namespace Bk
