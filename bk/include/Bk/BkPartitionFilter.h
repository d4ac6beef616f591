#ifndef BK_PARTITION_FILTER_H
#define BK_PARTITION_FILTER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkReal.h"
#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"

struct QodBaseConstraint;
struct QodBody;
struct QodsConstraints;
struct QodPartitionOutput;
class QodsConstraintFrames;

namespace Bk {

class BkConstraint;
class BkPart;
class BkUniverse;

/// One Jacobian row for one body: linear x, y, z, then angular x, y, z.
typedef BkReal BkJacobianRow[6];
/// The first of a run of Jacobian rows.
typedef BkJacobianRow* BkJacobianRowPtr;
/// The row-store entry that points to one body's rows of a constraint.
typedef BkJacobianRowPtr* BkJacobianBlock;

/// The read-and-write view of one slice of solver partitions that the per-slice
/// step checks receive: the universe whose dynamics world is being stepped and the
/// slice's partitions, from start to end - 1 in the world's sorted partition order.
/// Through its nested views a check reads the partitions' parts and constraints,
/// the solver's rows (right-hand side, bounds, compliance, Jacobians, results) and
/// the bodies' mass data, and may change rows before the solver runs.
///
/// The filter and its views are plain values that own nothing: they point into the
/// world's partition output and the solver's row stores and are valid only while
/// the check that receives them runs. Every index is checked; a bad one is reported
/// at fatal level, and when the handler returns the accessor reads 0 (or null) and
/// writes nothing.
class BkPartitionFilter {
public:
    /// The solver's view of one body of a partition.
    class Part {
    public:
        explicit Part(QodBody* body) : mB(body) {}

        /// The part that owns the body; null for none.
        BkPart* getBkPart() const;
        /// The constraint force and torque the solver accumulated on the body (x, y, z, spare).
        BkReal* getConstraintForce() const;
        BkReal* getConstraintTorque() const;
        /// The force and torque applied to the body for this step (x, y, z, spare).
        BkReal* getExternalForce() const;
        BkReal* getExternalTorque() const;
        /// The world inertia in the 3 x 3 block and the mass at (0, 3); the rest as the identity.
        BkTransform getMassMatrix() const;
        /// Rows 0 to 2 are the step's stabilised inverse mass matrix ((0, 3) the inverse
        /// mass); row 3 is zero.
        BkTransform getStabilizedInverseMassMatrix() const;
        /// Inverts the packing of getMassMatrix into inverse: the inverse of the 3 x 3 block
        /// and 1 / m(0, 3) at (0, 3). False, inverse untouched, when the block's determinant is 0.
        static bool inverseMassMatrix(const BkTransform& m, BkTransform& inverse);

        QodBody* mB; ///< the body
    };

    /// One constraint of a partition and its rows in the row store.
    class Constraint {
    public:
        Constraint(QodBaseConstraint* c, QodsConstraints* rows, int cId, int firstBlock, int firstBlockFirstRow,
                   QodPartitionOutput* output)
            : mC(c), mQodsConstraints(rows), mCId(cId), mFirstBlock(firstBlock),
              mFirstBlockFirstRow(firstBlockFirstRow), mPartitionOutput(output)
        {}

        /// The record's kind id.
        int getInternalConstraintType() const;
        bool isContact() const;
        /// The constraint that owns the record; a contact has none (fatal report, null).
        BkConstraint* getBkConstraint();
        const BkConstraint* getBkConstraint() const;
        /// "BkDynamicsContact" for a contact, else the owner's class name ("" without owner).
        const char* getBkConstraintClassName() const;

        /// The bodies of the constraint in the row store.
        int getPartCount() const;
        /// The i-th of the record's bodies that take part in the solve.
        Part getPart(int i) const;
        /// The row store's body index of part i.
        int getPartIndex(int i) const;
        /// The force and torque the constraint applied to part i in this solve.
        BkVector3 getPartForce(int i) const;
        BkVector3 getPartTorque(int i) const;

        /// The constraint's rows; row r below is relative to the constraint.
        int getRowCount() const;
        int getRowMode(int r) const;
        BkReal getRowPhi(int r) const;
        void setRowPhi(int r, BkReal v);
        BkReal getRowVelocityTerm(int r) const;
        void setRowVelocityTerm(int r, BkReal v);
        BkReal getRowUpperForce(int r) const;
        void setRowUpperForce(int r, BkReal v);
        BkReal getRowLowerForce(int r) const;
        void setRowLowerForce(int r, BkReal v);
        BkReal getRowEpsilon(int r) const;
        void setRowEpsilon(int r, BkReal v);
        BkReal getRowGamma(int r) const;
        void setRowGamma(int r, BkReal v);
        /// The solved multiplier of the constraint's first row, the others following it.
        BkReal* getLambda() const;

        static bool isRowLinear(int mode) { return (mode & kRowLinear) != 0; }
        static bool isRowPosition(int mode) { return (mode & kRowPosition) != 0; }
        static bool isRowControlled(int mode) { return (mode & kRowControlled) != 0; }

        /// The Jacobian block of a part and one of its rows; the M suffix reads the
        /// mass-weighted Jacobian (J M^-1) instead.
        BkJacobianBlock getJacobian(int part) const;
        BkJacobianRowPtr getPartJacobianRow(int part, int row) const;
        BkJacobianBlock getJacobianM(int part) const;
        BkJacobianRowPtr getPartJacobianMRow(int part, int row) const;

        /// Row-mode bits.
        enum { kRowLinear = 2, kRowPosition = 8, kRowControlled = 32 };

        QodBaseConstraint* mC;                ///< the constraint record
        QodsConstraints* mQodsConstraints;    ///< the partition's row store
        int mCId;                             ///< index within the partition
        int mFirstBlock;                      ///< first Jacobian block in the row store
        int mFirstBlockFirstRow;              ///< first row of that block; the others follow
        QodPartitionOutput* mPartitionOutput; ///< the world's partition output

    private:
        /// The store index of row r, or -1 after reporting text for a bad row.
        int row(int r, const char* text) const;
        /// The block of part i, or -1 after reporting text for a bad part.
        int block(int i, const char* text) const;
        BkJacobianRowPtr jacobianRow(bool massWeighted, int part, int r) const;
    };

    /// One partition of the slice.
    class Partition {
    public:
        Partition(QodsConstraints* rows, QodPartitionOutput* output, int threadID);

        /// Whether the partition is primary (else secondary).
        bool isPrimary() const;
        int getPartCount() const;
        Part getPart(int i) const;
        int getConstraintCount() const;
        Constraint getConstraint(int i) const;
        int getCouplingIterations() const;
        /// The LCP iterations of the solve, per coupling iteration when there are any.
        int getLcpIterationCount() const;
        /// The constraint-solver id of the solver parameters of the partition's group.
        unsigned int getConstraintSolver() const;
        /// The rows of the partition's row store and their right-hand side.
        int getRowCount() const;
        BkReal getRHS(int i) const;
        void setRHS(int i, BkReal v);
        BkReal* getRHSVector() const;

        QodsConstraints* mQodsConstraints;    ///< the partition's row store
        QodPartitionOutput* mPartitionOutput; ///< the world's partition output
        int mThreadStart;                     ///< not used
        int mThreadID;                        ///< position in the world's sorted partition order
        int mPartitionID;                     ///< index in the partition output

    private:
        /// True when i is a row of the store; otherwise reports text.
        bool validRow(int i, const char* text) const;
    };

    /// The view of slice [start, end) of the world of universe (null: a world outside
    /// any universe, which has no frames and no output).
    BkPartitionFilter(BkUniverse* universe, int start, int end);

    /// The number of partitions of the slice.
    int getPartitionCount() const { return mEndThread - mStartThread; }
    /// The universe whose world is being stepped; null for a world outside a universe.
    BkUniverse* getUniverse() const { return mUniverse; }
    /// Partition i of the slice.
    Partition getPartition(int i) const;
    /// True while the slice is the last of the world step.
    bool isLastCallBack() const;

private:
    BkUniverse* mUniverse;
    int mStartThread;
    int mEndThread;
    QodsConstraintFrames* mQodsConstraintFrames;
    QodPartitionOutput* mPartitionOutput;
};

} // namespace Bk

BK_API_END

#endif
