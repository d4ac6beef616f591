#ifndef BK_DOUBLE_WINCH_H
#define BK_DOUBLE_WINCH_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"
#include "Bk/BkVector3.h"

namespace Bk {

/// A line between two pulleys (parts 0 and 1), possibly reeved several times (the line
/// count). The line leaves each pulley at a point of its rim, found iteratively, and its
/// length follows the pulleys' turning and a commanded line-length velocity, kept between a
/// minimum and a maximum. Each pulley is attached at its centre with its axis as primary axis.
class BkDoubleWinch : public BkConstraint {
public:
    enum ConstraintEquation { kConstraintD = 0 };

    /// Pulleys part0 and part1 of the given radii at the world points pos0 and pos1, about
    /// their primary axes; the minimum line length is the sum of the radii and the line
    /// length the present one.
    BkDoubleWinch(BkPart* part0, BkPart* part1, BkReal radius0, BkReal radius1, const BkReal* pos0, const BkReal* pos1,
                  const BkReal* paxis0, const BkReal* paxis1, const BkReal* saxis0, const BkReal* saxis1);
    BkDoubleWinch();
    ~BkDoubleWinch() override;

    BK_DERIVED_CLASS_ID(kBkDoubleWinch_ID, BkConstraint)
    const char* getClassName() const override { return "BkDoubleWinch"; }

    /// Pulley 0 or 1; another index warns and changes nothing (reads 0).
    void setRadius(int index, BkReal value);
    BkReal getRadius(int index) const;
    void setLineCount(BkReal count);
    BkReal getLineCount() const;
    void setMaxForce(BkReal force);
    BkReal getMaxForce() const;
    void setMinForce(BkReal force);
    BkReal getMinForce() const;
    void setLineLengthVelocity(BkReal velocity);
    BkReal getLineLengthVelocity() const;
    void setLineLength(BkReal length);
    BkReal getLineLength() const;
    void setMinLineLength(BkReal length);
    BkReal getMinLineLength() const;
    void setMaxLineLength(BkReal length);
    BkReal getMaxLineLength() const;
    /// Whether the pulleys' linear motion winds the line too.
    void setConsiderPulleyLinearVelocity(bool b);
    bool getConsiderPulleyLinearVelocity() const;

    /// Places the line's ends on the pulleys' rims from their present frames.
    void recomputeLineAttachment();
    /// The line's end on pulley 0 or 1 (world) as of the last placement; the zero vector,
    /// with a warning, for another index.
    BkVector3 getLineAttachment(int part) const;
    /// The line count times the distance between the freshly placed ends.
    BkReal updateAndGetCurrentLineLength();
    /// Takes the present line length as the one held.
    void resetLineLength();

    /// Iterations of the line-end search shared by every double winch; refused below 1.
    static void setLineAttachmentPositionAccuracy(int iterationCount);
    static int getLineAttachmentPositionAccuracy();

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
