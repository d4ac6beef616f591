#ifndef BK_PART_ATTACHMENT_POSITION_H
#define BK_PART_ATTACHMENT_POSITION_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkVector3.h"

namespace Bk {

class BkPart;

/// A point given either in world coordinates (no part) or as an offset on a part, read in the
/// world with the part's current transform.
class BkPartAttachmentPosition {
public:
    /// A world position at the origin.
    BkPartAttachmentPosition() : mPart(nullptr), mOffset(0, 0, 0) {}
    BkPartAttachmentPosition(BkPart* part, const BkVector3& offset) : mPart(part), mOffset(offset) {}

    /// The point in world coordinates.
    BkVector3 getAttachmentPosition() const;

private:
    BkPart* mPart;     ///< the part the offset is on, or null for a world position
    BkVector3 mOffset; ///< relative to the part, or in the world without one
};

} // namespace Bk

BK_API_END

#endif
