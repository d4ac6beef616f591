#ifndef BK_ATTACHMENT_INTERFACE_H
#define BK_ATTACHMENT_INTERFACE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkVector3.h"

namespace Bk {

class BkConstraint;
class BkPart;

/// The common interface of things attached to one part: the part, and the attachment point
/// and axes relative to it.
class AttachmentInterface {
public:
    virtual ~AttachmentInterface() {}
    /// The part, and the attachment point and axes in the part's coordinates.
    virtual void setPart(BkPart* part) = 0;
    virtual void setPositionRel(const BkVector3& position) = 0;
    virtual void setPrimaryAxisRel(const BkVector3& axis) = 0;
    virtual void setSecondaryAxisRel(const BkVector3& axis) = 0;
    virtual BkPart* getPart() const = 0;
    virtual BkVector3 getPositionRel() const = 0;
    virtual BkVector3 getPrimaryAxisRel() const = 0;
    virtual BkVector3 getSecondaryAxisRel() const = 0;
    /// Nothing by default.
    virtual void createConstraint() {}
    /// The constraint the attachment belongs to and its part slot in it.
    virtual BkConstraint* getConstraint() const = 0;
    virtual int getIndex() const = 0;
};

} // namespace Bk

BK_API_END

#endif
