#ifndef BK_COLLISION_GEOMETRY_H
#define BK_COLLISION_GEOMETRY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBaseUserData.h"

struct QocModel;

namespace Bk {

class BkPart;
class BkUniverse;

/// The object layer's collision object: a shape placed on a part. This form carries the
/// static state that the dynamics body switches when it falls asleep or wakes up, and the
/// universe whose space holds its model. Every geometry holds one reference on the
/// collision layer from construction to destruction.
class BkCollisionGeometry : public BkBaseUserData {
public:
    BkCollisionGeometry();
    /// Leaves its universe, then releases its reference on the collision layer.
    ~BkCollisionGeometry() override;

    const char* getClassName() const override { return "BkCollisionGeometry"; }

    /// Whether the geometry never moves.
    virtual bool isStatic() const { return mStatic; }
    /// Marks the geometry static or not; nothing happens when the value is unchanged.
    virtual void setStatic(bool isStatic);
    /// The part the geometry is placed on, or null; set by the part.
    BkPart* getPart() const { return mPart; }
    void setPart(BkPart* part) { mPart = part; }
    /// Whether the geometry moves fast enough to need continuous collision; set by the part.
    bool getFastMoving() const { return mFastMoving; }
    void setFastMoving(bool fastMoving) { mFastMoving = fastMoving; }

    /// The collision model the geometry owns, or null.
    QocModel* getQocModel() const { return mQocModelID; }
    /// Whether the geometry contributes to its part's mass properties.
    bool isMassEnabled() const { return mMassEnabled; }
    /// Lets the part recompute its mass properties after a change of the shape; nothing yet.
    void updateMassPropertiesPart();
    /// Brings the model's place in the space in line with the shape; nothing yet.
    void updateSpaceProperties();

    /// The universe the geometry belongs to, or null.
    BkUniverse* getUniverse() const { return mUniverse; }
    /// Called by the universe when it takes or releases the geometry: the model leaves the
    /// old universe's space and enters the new one's.
    void setUniverse(BkUniverse* universe);
    /// Marks the geometry for the universe's collision rules and tells the universe.
    void setDirtyFlag();
    /// Set while the universe's collision rules have to look at the geometry again.
    bool mDirtyFlag;

protected:
    bool mMassEnabled;
    QocModel* mQocModelID;

private:
    bool mStatic;
    bool mFastMoving;
    BkPart* mPart;
    BkUniverse* mUniverse; ///< the universe that holds the geometry, or null
};

} // namespace Bk

BK_API_END

#endif
