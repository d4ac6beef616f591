#ifndef BK_GENERIC_CONSTRAINT_H
#define BK_GENERIC_CONSTRAINT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkConstraint.h"
#include "Bk/BkQuaternion.h"
#include "Bk/BkReal.h"
#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"
#include "QoTypes.h"
#include "QodsInputRowFactors.h"

struct QodBaseConstraint;
struct QodcBuilderFrame;

namespace Bk {

/// The base of constraints whose rows the host's own code writes. A subclass implements
/// update(), which the dynamics library calls each time it builds the constraint's rows
/// (once per step while the constraint is enabled in a stepping world): it reads the
/// parts' world attachment frames and adds rows through the ConstraintInternal handed to
/// it. The constraint joins up to 6 parts and writes at most 16 rows; its record is the
/// dynamics library's generic kind.
class BkGenericConstraint : public BkConstraint {
public:
    /// Most parts and rows a generic constraint can have: the record's body slots and rows.
    static constexpr int kMaxPartCount = 6;
    static constexpr int kMaxRowCount = 16;

    /// Bits a subclass may use to describe its rows; the class itself does not read them.
    enum ModeFlags { kModeLinear = 2, kModeAngular = 4, kModePosition = 8, kModeVelocity = 16, kModeControlled = 32 };

    class ConstraintInternal;

    /// The row cursor of one row build: each array starts at this constraint's first row,
    /// and G holds one Jacobian block of 16 rows per part.
    class ConstraintInternalFactors : public QodsInputRowFactors {
    public:
        ConstraintInternalFactors(const QodsInputRowFactors& cursor, const ConstraintInternal* view);

        /// Makes an added row soft by a loss: compliance and damping bits, epsilon =
        /// loss / h, gamma = 0.
        void setStrength(int row, BkReal loss);
        /// Makes an added row a spring of the stiffness and damping (override and damping
        /// bits); the largest double as damping leaves the row rigid.
        void setStrength(int row, BkReal stiffness, BkReal damping);

    private:
        /// Whether the row is one this constraint has added; reports any other.
        bool isAddedRow(int row) const;

        const ConstraintInternal* mView; ///< the view whose rows these are
    };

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
        ConstraintInternal(const ConstraintInternal&) = delete;
        ConstraintInternal& operator=(const ConstraintInternal&) = delete;

        int mPartCount;                         ///< part slots of the constraint
        int mMaxRowCount;                       ///< rows the constraint may write
        int mRowAdded;                          ///< rows written so far; 0 at the start
        BkTransform* mWorldAttachment[6];       ///< world attachment frame of each part; null past the parts
        BkVector3* mWorldAttachmentPosition[6]; ///< lever arm of each part; null past the parts
        ConstraintInternalFactors mFactors;     ///< the row cursor at the constraint's first row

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

        /// d . a(partRef, axis): the offset of the two attachment points along one axis.
        BkReal getLinearPosition(int partRef, int axis) const;
        /// The rotation of part partRef about its axis `axis` relative to the other part,
        /// moved by whole turns to the nearest of prevPos.
        BkReal getAngularPosition(int partRef, int axis, BkReal prevPos) const;
        /// Prints the added rows and their Jacobians of parts 0 and 1 to standard output.
        void printRows() const;

        /// The part's attachment frame in world coordinates, one of its axes (rows 0 to 2) and its point (row 3).
        const BkTransform& getAttachment(int part) const { return *mWorldAttachment[part]; }
        BkVector3 getAttachmentAxis(int part, int axis) const
        {
            return BkVector3(mWorldAttachment[part]->m[axis][0], mWorldAttachment[part]->m[axis][1],
                             mWorldAttachment[part]->m[axis][2]);
        }
        BkVector3 getAttachmentPos(int part) const
        {
            return BkVector3(mWorldAttachment[part]->m[3][0], mWorldAttachment[part]->m[3][1],
                             mWorldAttachment[part]->m[3][2]);
        }
        /// The part's lever arm, and the number of rows written so far.
        const BkVector3& getAttachmentPosRel(int part) const { return *mWorldAttachmentPosition[part]; }
        int getRowAdded() const { return mRowAdded; }
        /// Row `row` of part `part`'s Jacobian block: six reals, linear then angular.
        BkReal* getJacobianRow(int part, int row) const { return mFactors.G[part][row]; }
        BkReal* getJacobianLinear(int part, int row) const { return mFactors.G[part][row]; }
        BkReal* getJacobianAngular(int part, int row) const { return mFactors.G[part][row] + 3; }

    private:
        friend class BkGenericConstraint;
        /// Whether n more rows fit; warns once per constraint when they do not.
        bool fits(int n);

        QodBaseConstraint* mConstraint; ///< the dynamics record being built
        BkGenericConstraint* mOwner;    ///< the constraint being built
        QodcBuilderFrame* mFrame;       ///< the builder's frames and Jacobian scratch
        BkTransform mWorld[6];          ///< copies of the builder's world frames
        BkVector3 mLever[6];            ///< copies of the builder's lever arms
    };

    BK_DERIVED_CLASS_ID(kBkGenericConstraint_ID, BkConstraint)

    /// Takes a generic record from the constraint pool and stores itself in it, with
    /// `parts` body slots and a budget of `maxRows` rows. More than 6 parts or 16 rows
    /// do not fit the record: they are cut to 6 and 16 with a warning.
    BkGenericConstraint(int parts, int maxRows);
    /// Disables the record and detaches it from this object.
    ~BkGenericConstraint() override;

    const char* getClassName() const override { return "BkGenericConstraint"; }

    /// The record's row budget.
    int getMaxRowCount() const;
    /// Appends an equation named name whose id is the current equation count; answers that id.
    int addConstraintEquationDefinition(const char* name);
    /// The orientation of part 0's attachment frame in part 1's: conjugate(W1) W0, with Wi
    /// the part's body orientation (identity without a body) times its relative frame.
    void getAttachmentRelativeQuaternion(BkQuaternion& qrel) const;

    /// Adds the constraint's rows for this step.
    virtual void update(ConstraintInternal* ci) = 0;
    /// Moves the constraint's own targets once per step h while its record is marked for
    /// a kinematic update; does nothing unless overridden.
    virtual void updateKinematic(BkReal h);
    /// Does nothing unless overridden.
    virtual void resetKinematic();

protected:
    /// The base's reset, then the generic record's, keeping the part count and row budget.
    void _reset() override;

private:
    static QodBaseConstraint* createRecord();

    bool mRowBudgetWarned; ///< the row budget warning was given
};

} // namespace Bk

BK_API_END

#endif
