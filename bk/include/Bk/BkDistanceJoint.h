#ifndef BK_DISTANCE_JOINT_H
#define BK_DISTANCE_JOINT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// A tether between one attachment point on each of two parts: the points may come closer
/// freely but not be farther apart than the target distance.
class BkDistanceJoint : public BkConstraint {
public:
    enum ConstraintEquation { kConstraintD = 0 };

    /// Tethers the origins of part1 and part2 at most distance apart.
    BkDistanceJoint(BkPart* part1, BkPart* part2, BkReal distance);
    BkDistanceJoint();
    ~BkDistanceJoint() override;

    BK_DERIVED_CLASS_ID(kBkDistanceJoint_ID, BkConstraint)
    const char* getClassName() const override { return "BkDistanceJoint"; }

    /// The target distance, beyond which the joint pulls the points together.
    void setDistance(BkReal value);
    BkReal getDistance() const;

protected:
    BkConstraintState* createStateImpl() const override;
    bool restoreStateImpl(BkConstraintState* baseState) override;
    void _reset() override;

private:
    void init();
};

} // namespace Bk

BK_API_END

#endif
