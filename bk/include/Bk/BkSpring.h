#ifndef BK_SPRING_H
#define BK_SPRING_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// A linear spring and damper along the line between one attachment point on each of two
/// parts. Its one coordinate, "Distance", is the distance between the points, locked at the
/// natural length with the spring's compliance and damping.
class BkSpring : public BkConstraint {
public:
    /// The id of the distance between the attachment points.
    static constexpr int kDistanceCoordinate = 0;

    /// A spring between the origins of part1 and part2.
    BkSpring(BkPart* part1, BkPart* part2, BkReal naturalLength, BkReal stiffness, BkReal damping);
    /// A rigid spring of natural length 0, without parts.
    BkSpring();
    ~BkSpring() override;

    BK_DERIVED_CLASS_ID(kBkSpring_ID, BkConstraint)
    const char* getClassName() const override { return "BkSpring"; }

    /// The length at which the spring exerts no force.
    void setNaturalLength(BkReal newNaturalLength);
    BkReal getNaturalLength() const;
    /// DBL_MAX makes the spring rigid.
    void setStiffness(BkReal newStiffness);
    BkReal getStiffness() const;
    void setDamping(BkReal newDamping);
    BkReal getDamping() const;
    /// The distance between the attachment points in the last step.
    BkReal getLength() const;
    /// Takes the present distance between the attachment points as the natural length.
    void resetNaturalLength();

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
