#ifndef BK_GENERIC_CONSTRAINT_H
#define BK_GENERIC_CONSTRAINT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The base of constraints whose rows the host's own code writes. A subclass implements
/// update(), which the dynamics library calls each time it builds the constraint's rows
/// (once per step while the constraint is enabled in a stepping world): it reads the
/// parts' world attachment frames and adds rows through the ConstraintInternal handed to
/// it. The constraint joins up to 6 parts and writes at most 16 rows; its record is the
/// dynamics library's generic kind.

#include "Bk/BkConstraint.h"
#include "Bk/BkQuaternion.h"
#include "Bk/BkReal.h"
#include "Bk/BkVector3.h"
#include "QoTypes.h"
#include "QodsInputRowFactors.h"

struct QodBaseConstraint;
struct QodcBuilderFrame;

namespace Bk {

class BkGenericConstraint : public BkConstraint {
public:
    /// Most parts and rows a generic constraint can have: the record's body slots and rows.
    static const int kMaxPartCount = 6;
    static const int kMaxRowCount = 16;

    /// The view of one row build, valid only during update(). Every add operation writes
    /// its rows at mRowAdded through the dynamics library's row primitives and advances
    /// mRowAdded by the rows written, which it returns. Rows that would not fit within
    /// mMaxRowCount are not written: the operation returns 0 and warns, once per
    /// constraint. "d" below is part 0's attachment point minus part 1's, "a(p, k)" row k
    /// of part p's world attachment frame, "r(p)" part p's lever arm.
    class ConstraintInternal {
    public:
        /// Filled by the row builder from its frame: the constraint's part count and row
        /// capacity, no rows added, the parts' world frames and the row cursor.
        ConstraintInternal(BkGenericConstraint* owner, QodBaseConstraint* record, QodcBuilderFrame* frame,
                           int maxRowCount);

        int mPartCount;                            ///< part slots of the constraint
        int mMaxRowCount;                          ///< rows the constraint may write
        int mRowAdded;                             ///< rows written so far; 0 at the start
        const QoVector4* mWorldAttachment[6];      ///< world attachment frame of each part; null past the parts
        const QoReal* mWorldAttachmentPosition[6]; ///< lever arm of each part; null past the parts
        QodsInputRowFactors mFactors;              ///< the row cursor at the constraint's first row
        QodBaseConstraint* mConstraint;            ///< the dynamics record being built

        /// Three rows keeping the attachment points of parts 0 and 1 together, along the
        /// axes of reference_part's frame, or the world axes when it is negative.
        int addSphericalConstraint(int reference_part);
        /// One row keeping a(0, axis0) perpendicular to a(1, axis1).
        int addDot1Constraint(int axis0, int axis1);
        /// One row holding d01 . n at zero, n = a(reference_part, axis) turning with that part.
        int addDot2Constraint(const BkVector3& d01, int reference_part, int axis);
        /// The same with a world direction n.
        int addDot2Constraint(const BkVector3& d01, int reference_part, const BkVector3& n);
        /// One angular row about the axis (part 0 +axis, part 1 -axis), with zero error and
        /// target velocity and unbounded force; the caller sets its factors through mFactors.
        int addAxialRow(const BkVector3& axis);
        /// Three rows driving the relative orientation of the two attachment frames to
        /// qrel at the relative angular velocity wrel.
        int addSphericalLock(const BkQuaternion& qrel, const BkVector3& wrel);
        /// The same with the identity and no velocity.
        int addSphericalLock();
        /// One row keeping |d| at restLength (along the x axis when the points coincide).
        int addDistanceConstraint(BkReal restLength);
        /// One row keeping part refPtIdx's attachment point at distance from the line
        /// through part refLineIdx's point along a(refLineIdx, refAxisLine); a point on
        /// the line gives a zero row.
        int addLinePointDistanceConstraint(unsigned refPtIdx, unsigned refLineIdx, unsigned refAxisLine,
                                           BkReal distance);

    private:
        /// Whether n more rows fit; warns once per constraint when they do not.
        bool fits(int n);

        BkGenericConstraint* mOwner; ///< the constraint being built
        QodcBuilderFrame* mFrame;    ///< the builder's frames and Jacobian scratch
    };

    /// Takes a generic record from the constraint pool and stores itself in it, with
    /// `parts` body slots and a budget of `maxRows` rows. More than 6 parts or 16 rows
    /// do not fit the record: they are cut to 6 and 16 with a warning.
    BkGenericConstraint(int parts, int maxRows);
    ~BkGenericConstraint() override;

    const char* getClassName() const override { return "BkGenericConstraint"; }

    /// Adds the constraint's rows for this step.
    virtual void update(ConstraintInternal* ci) = 0;
    /// Moves the constraint's own targets once per step h while its record is marked for
    /// a kinematic update; does nothing unless overridden.
    virtual void updateKinematic(BkReal h);
    /// Does nothing unless overridden.
    virtual void resetKinematic();

private:
    static QodBaseConstraint* createRecord();

    bool mRowBudgetWarned; ///< the row budget warning was given
};

} // namespace Bk

BK_API_END

#endif
