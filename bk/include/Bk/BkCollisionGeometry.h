#ifndef BK_COLLISION_GEOMETRY_H
#define BK_COLLISION_GEOMETRY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBaseUserData.h"

struct QocModel;

namespace Bk {

/// The object layer's collision object: a shape placed on a part. This form carries the
/// static state that the dynamics body switches when it falls asleep or wakes up.
class BkCollisionGeometry : public BkBaseUserData {
public:
    BkCollisionGeometry();
    ~BkCollisionGeometry() override;

    const char* getClassName() const override { return "BkCollisionGeometry"; }

    /// Whether the geometry never moves.
    virtual bool isStatic() const { return mStatic; }
    /// Marks the geometry static or not; nothing happens when the value is unchanged.
    virtual void setStatic(bool isStatic);
    /// The collision model the geometry owns, or null.
    QocModel* getQocModel() const { return mQocModelID; }
    /// Whether the geometry contributes to its part's mass properties.
    bool isMassEnabled() const { return mMassEnabled; }
    /// Lets the part recompute its mass properties after a change of the shape; nothing yet.
    void updateMassPropertiesPart();
    /// Brings the model's place in the space in line with the shape; nothing yet.
    void updateSpaceProperties();

protected:
    bool mMassEnabled;
    QocModel* mQocModelID;

private:
    bool mStatic;
};

} // namespace Bk

BK_API_END

#endif
