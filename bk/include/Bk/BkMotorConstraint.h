#ifndef BK_MOTOR_CONSTRAINT_H
#define BK_MOTOR_CONSTRAINT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"

namespace Bk {

/// Drives one relative coordinate between two parts, the rotation about or the translation
/// along the primary axis of one part's attachment frame, and constrains nothing else: free
/// and within its limits it writes no row.
class BkMotorConstraint : public BkConstraint {
public:
    /// Equation ids: the rows' positions in the record.
    enum ConstraintEquation {

    };
    static constexpr int kCoordinate = 0;

    /// A joint without parts or attachment.
    BkMotorConstraint();
    /// Joins part1 and part2, both attached at the world point pos with the world axes.
    BkMotorConstraint(BkPart* part1, BkPart* part2, const BkReal* pos, const BkReal* axis0, const BkReal* axis1);
    /// Disables the joint, then gives its record back.
    ~BkMotorConstraint() override;

    BK_DERIVED_CLASS_ID(kBkMotorConstraint_ID, BkConstraint)
    const char* getClassName() const override { return "BkMotorConstraint"; }

    /// Makes the one coordinate angular (true) or linear; the index is not read.
    void setCoordinateAngular(CoordinateID coordinate, bool angular);
    bool getCoordinateAngular(CoordinateID coordinate) const;
    /// Moves the coordinate, angular or linear, to part slot partIndex's frame; the friction
    /// records stay as they are.
    void setCoordinateReferencePartIndex(CoordinateID coordinate, int partIndex) override;

protected:
    /// Detaches the parts and puts the record back to its defaults.
    void _reset() override;
    /// Names the equations and the coordinates.
    void init();

private:
};

} // namespace Bk

BK_API_END

#endif
