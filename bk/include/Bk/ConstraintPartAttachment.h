#ifndef BK_CONSTRAINT_PART_ATTACHMENT_H
#define BK_CONSTRAINT_PART_ATTACHMENT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/AttachmentInterface.h"
#include "Bk/BkBase.h"
#include "Bk/ConstraintAccessor.h"

namespace Bk {

/// The accessor of one part slot of a constraint: the slot's part and its attachment frame
/// relative to the part, read and written through the constraint.
class ConstraintPartAttachment : public BkBase, public ConstraintAccessor, public AttachmentInterface {
public:
    ConstraintPartAttachment(const BkConstraint* constraint, int index) : mConstraint(constraint), mIndex(index) {}
    ~ConstraintPartAttachment() override {}

    const char* getClassName() const override { return "ConstraintPartAttachment"; }

    /// Sets the slot's part and its attachment point in the part's coordinates, through the constraint.
    void setPart(BkPart* part) override;
    void setPositionRel(const BkVector3& position) override;
    /// A new primary axis; the secondary axis is rebuilt in the plane of the old frame
    /// when the two are not perpendicular.
    void setPrimaryAxisRel(const BkVector3& axis) override;
    /// A new secondary axis; the primary axis is rebuilt likewise.
    void setSecondaryAxisRel(const BkVector3& axis) override;
    BkPart* getPart() const override;
    BkVector3 getPositionRel() const override;
    BkVector3 getPrimaryAxisRel() const override;
    BkVector3 getSecondaryAxisRel() const override;
    BkConstraint* getConstraint() const override { return const_cast<BkConstraint*>(mConstraint); }
    int getIndex() const override { return mIndex; }

    /// The attachment point and axes in world coordinates.
    BkVector3 getPosition() const;
    BkVector3 getPrimaryAxis() const;
    BkVector3 getSecondaryAxis() const;

private:
    BkVector3 axis(int k, bool world) const;

    const BkConstraint* const mConstraint; ///< the constraint that owns the accessor
    const int mIndex;                      ///< the part slot
};

} // namespace Bk

BK_API_END

#endif
