#ifndef BK_CONSTRAINT_ATTACHMENT_H
#define BK_CONSTRAINT_ATTACHMENT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"

namespace Bk {

class BkPart;

/// Where and how a constraint holds one part: a frame (position, primary axis, secondary
/// axis; the third axis is primary x secondary) expressed relative to what the record's type
/// names, and the part it belongs to. The record touches no constraint: it only converts
/// between its stored frame and world or relative transforms. A record whose primary axis
/// is the zero vector is empty; a new record is empty.
class BkConstraintAttachment {
public:
    /// What the stored frame is relative to.
    enum AttachmentType {
        kAttachmentRelativePart = 0,    ///< the part's frame
        kAttachmentRelativePartCOM = 1, ///< the part's orientation about its centre of mass
        kAttachmentAbsolute = 2,        ///< the world; the part is ignored by the conversions
        kAttachmentSlave = 3,           ///< converted as kAttachmentRelativePart
        kAttachmentMaxType = 4
    };

    /// An empty record of the given type, without a part.
    explicit BkConstraintAttachment(AttachmentType type = kAttachmentRelativePart);
    BkConstraintAttachment(const BkConstraintAttachment& other);
    virtual ~BkConstraintAttachment() {}

    BkConstraintAttachment& operator=(const BkConstraintAttachment& other);
    /// Takes type, part, position and both axes of other.
    void copy(const BkConstraintAttachment& other);
    /// No part, type kAttachmentRelativePart, every vector zero.
    void reset();

    /// Whether the primary axis is exactly the zero vector.
    bool isEmpty() const { return mPrimaryAxis.normSquare() == 0.0; }
    bool isValid() const { return !isEmpty(); }

    /// The stored frame as a transform: rows primary, secondary, primary x secondary and the
    /// position as translation; nothing is normalised.
    void getRelativeTransform(BkTransform& out) const;
    /// The frame in world coordinates; the identity for an empty record.
    BkTransform& getTransform(BkTransform& out) const;
    /// Takes rows 0 and 1 and the translation of tm, then makes the axes orthonormal.
    void setRelativeTransform(const BkTransform& tm);
    /// Stores the world frame tm relative to the type's reference frame.
    void setTransform(const BkTransform& tm);
    /// Makes the axes orthonormal, keeping the direction of the primary axis.
    void fixAxes();

    /// The stored frame, its part and its type; the setters store the vectors as given, without normalising.
    const BkVector3& getPosition() const { return mPosition; }
    const BkVector3& getPrimaryAxis() const { return mPrimaryAxis; }
    const BkVector3& getSecondaryAxis() const { return mSecondaryAxis; }
    BkPart* getPart() const { return mPart; }
    AttachmentType getType() const { return mType; }
    void setPosition(const BkVector3& position) { mPosition = position; }
    void setPrimaryAxis(const BkVector3& axis) { mPrimaryAxis = axis; }
    void setSecondaryAxis(const BkVector3& axis) { mSecondaryAxis = axis; }
    void setAxis(const BkVector3& primary, const BkVector3& secondary)
    {
        mPrimaryAxis = primary;
        mSecondaryAxis = secondary;
    }
    /// Sets the part and the type as given.
    void setPart(BkPart* part) { mPart = part; }
    void setType(AttachmentType type) { mType = type; }

private:
    /// The frame the stored values are relative to; false when it is the world.
    bool referenceFrame(BkTransform& frame) const;

    BkVector3 mPrimaryAxis;   ///< primary axis, in the type's reference frame
    BkVector3 mSecondaryAxis; ///< secondary axis, likewise
    BkVector3 mPosition;      ///< origin of the frame, likewise
    BkPart* mPart;            ///< the part the frame is attached to; not owned; may be null
    AttachmentType mType;     ///< what the stored frame is relative to
};

} // namespace Bk

BK_API_END

#endif
