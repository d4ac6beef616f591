/*
 * Gives indexed views onto the solver's constraint rows and partition output. The filter pairs a
 * constraint frame with a thread slot to make a Partition, which hands out Constraint and Part
 * views. These views copy nothing: they keep pointers into the solver's arrays, so setters and
 * returned pointers reach the live data. Indices go through check(), and a bad one yields an empty
 * view, 0, -1 or a null pointer. An empty store or output counts zero items, so the same range
 * checks also keep null pointers from being followed.
 */
#include "Bk/BkPartitionFilter.h"

#include "Bk/BkConstraint.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkSolverParameters.h"
#include "Bk/BkUniverse.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodPartitioner.h"
#include "QodWorld.h"
#include "QodsConstraintFrames.h"
#include "QodsConstraints.h"

#include <string.h>

namespace Bk {

namespace {

// Reports text at fatal level unless ok; answers ok, so that a returning handler
// leaves the caller on its safe path.
bool check(bool ok, const char* text)
{
    BkAssert(ok, "%s", text);
    return ok;
}

BkJacobianRowPtr* blocks(const QodsConstraints* rows, bool massWeighted)
{
    // Reads G, or GM when massWeighted, as an array with one row pointer per block: element b
    // leads to the first row of block b, and adding r to it steps to row r.
    return reinterpret_cast<BkJacobianRowPtr*>(massWeighted ? rows->GM : rows->G);
}

} // namespace

// --- the filter ----------------------------------------------------------------------------

BkPartitionFilter::BkPartitionFilter(BkUniverse* universe, int start, int end)
    : mUniverse(universe), mStartThread(start), mEndThread(end), mQodsConstraintFrames(nullptr),
      mPartitionOutput(nullptr)
{
    QodWorld* world = universe ? universe->getQodWorld() : nullptr;
    // Without a universe or a world both pointers stay null, and getPartition() then refuses every
    // index.
    if (world) {
        mQodsConstraintFrames = world->constraint_frames;
        mPartitionOutput = &world->partitionOutput;
    }
}

BkPartitionFilter::Partition BkPartitionFilter::getPartition(int i) const
{
    if (!check(i >= 0 && i < getPartitionCount() && mQodsConstraintFrames && mPartitionOutput,
               "BkPartitionFilter::getPartition index out of bounds")) {
        return Partition(nullptr, nullptr, 0);
    }
    // The frame is picked by i alone, the partition output by the thread slot. With mStartThread
    // 2, partition 1 takes frame 1 and thread 3.
    return Partition(QodsConstraintFramesGetFrame(mQodsConstraintFrames, i), mPartitionOutput, mStartThread + i);
}

bool BkPartitionFilter::isLastCallBack() const
{
    QodWorld* world = mUniverse ? mUniverse->getQodWorld() : nullptr;
    return world && QodWorldGetSolverFinalSlicedStep(world) != 0;
}

// --- partitions ----------------------------------------------------------------------------

BkPartitionFilter::Partition::Partition(QodsConstraints* rows, QodPartitionOutput* output, int threadID)
    : mQodsConstraints(rows), mPartitionOutput(output), mThreadStart(0), mThreadID(threadID),
      mPartitionID(output ? output->refIndex[threadID] : 0)
{}

bool BkPartitionFilter::Partition::isPrimary() const
{
    // A view without output has partition ID 0 and counts as not primary.
    return mPartitionOutput && mPartitionOutput->partition_type[mPartitionID] == kQodPartitionPrimary;
}

int BkPartitionFilter::Partition::getPartCount() const
{
    return mPartitionOutput ? mPartitionOutput->bodiesSize[mPartitionID] : 0;
}

BkPartitionFilter::Part BkPartitionFilter::Partition::getPart(int i) const
{
    if (!check(i >= 0 && i < getPartCount(), "BkPartitionFilter::Partition::getPart index out of bounds")) {
        return Part(nullptr);
    }
    // The partitions share one flat body array, each owning a run of it. With bodiesStart 10, part
    // 2 is bodies[12].
    return Part(mPartitionOutput->bodies[mPartitionOutput->bodiesStart[mPartitionID] + i]);
}

int BkPartitionFilter::Partition::getConstraintCount() const
{
    return mPartitionOutput ? mPartitionOutput->constraintsSize[mPartitionID] : 0;
}

BkPartitionFilter::Constraint BkPartitionFilter::Partition::getConstraint(int i) const
{
    // The count is 0 without an output, so this test also guards the array reads below.
    if (!check(i >= 0 && i < getConstraintCount(), "BkPartitionFilter::Partition::getConstraint index out of bounds")) {
        return Constraint(nullptr, nullptr, 0, 0, 0, nullptr);
    }
    // The packer keeps only the constraints the row store took, in store order, so
    // constraint i of the partition is constraint i of the store.
    QodBaseConstraint* c = mPartitionOutput->constraints[mPartitionOutput->constraintsStart[mPartitionID] + i];
    // Two lookups lead from the constraint to its data: its first block in the store, then that
    // block's first row. The view keeps both as the base for its part and row indices.
    const int firstBlock = mQodsConstraints->constraint_first_block[i];
    return Constraint(c, mQodsConstraints, i, firstBlock, mQodsConstraints->g_block_first_row[firstBlock],
                      mPartitionOutput);
}

int BkPartitionFilter::Partition::getCouplingIterations() const
{
    return mPartitionOutput ? mPartitionOutput->coupling_iterations[mPartitionID] : 0;
}

// The store counts LCP iterations over all coupling iterations, so the total is divided by their
// number: 60 over 3 gives 20. The division drops any remainder. With fewer than one coupling
// iteration the total is returned as it is, which also avoids dividing by zero.
int BkPartitionFilter::Partition::getLcpIterationCount() const
{
    if (!mQodsConstraints) {
        return 0;
    }
    const int coupling = getCouplingIterations();
    const int lcp = mQodsConstraints->lcp_iteration_count;
    return coupling >= 1 ? lcp / coupling : lcp;
}

// Finds the solver through the partition's first part: its solver group leads to the universe's
// parameters for that group. The answer is 0 when there is no part, universe or parameter set.
unsigned int BkPartitionFilter::Partition::getConstraintSolver() const
{
    if (getPartCount() < 1) {
        return 0;
    }
    BkPart* part = getPart(0).getBkPart();
    BkUniverse* universe = part ? part->getUniverse() : nullptr;
    if (!universe) {
        return 0;
    }
    int group = part->getSolverGroup();
    // A partition that is not primary is solved with the parameters of the group's secondary ID;
    // when no grouping is found, the part's own group is used.
    if (!isPrimary()) {
        const QodGrouping* grouping = QodGroupingGet(universe->getQodWorld(), group);
        group = grouping ? grouping->secondaryid : group;
    }
    const BkSolverParameters* parameters = universe->getSolverParameters(group);
    return parameters ? parameters->getConstraintSolver() : 0;
}

int BkPartitionFilter::Partition::getRowCount() const
{
    return mQodsConstraints ? mQodsConstraints->n_constraint_rows : 0;
}

bool BkPartitionFilter::Partition::validRow(int i, const char* text) const
{
    // getRowCount() is 0 without a store, so a true result also means that mQodsConstraints can be
    // followed.
    return check(i >= 0 && i < getRowCount(), text);
}

BkReal BkPartitionFilter::Partition::getRHS(int i) const
{
    return validRow(i, "BkPartitionFilter::Partition::getRHS: invalid row index") ? mQodsConstraints->rhs[i] : 0;
}

void BkPartitionFilter::Partition::setRHS(int i, BkReal v)
{
    if (validRow(i, "BkPartitionFilter::Partition::setRHS: invalid row index")) {
        mQodsConstraints->rhs[i] = v;
    }
}

BkReal* BkPartitionFilter::Partition::getRHSVector() const
{
    // Direct access to the store, with no index check; entries 0 to getRowCount() - 1 belong to
    // this partition.
    return mQodsConstraints ? mQodsConstraints->rhs : nullptr;
}

// --- constraints ---------------------------------------------------------------------------

int BkPartitionFilter::Constraint::getInternalConstraintType() const { return mC ? QodConstraintGetTypeId(mC) : -1; }

bool BkPartitionFilter::Constraint::isContact() const { return getInternalConstraintType() == QodcCONTACT; }

BkConstraint* BkPartitionFilter::Constraint::getBkConstraint()
{
    if (!check(!isContact(), "BkPartitionFilter::Constraint::getBkConstraint: No BkConsrtaint for a contact")) {
        return nullptr;
    }
    return mC ? mC->head.mConstraint : nullptr;
}

const BkConstraint* BkPartitionFilter::Constraint::getBkConstraint() const
{
    // The cast only lets the other overload be reused; that one changes no member.
    return const_cast<Constraint*>(this)->getBkConstraint();
}

const char* BkPartitionFilter::Constraint::getBkConstraintClassName() const
{
    // Contacts are answered first because they have no BkConstraint. The owner is then read
    // straight from the head, since getBkConstraint() would report a contact as an error.
    if (isContact()) {
        return "BkDynamicsContact";
    }
    const BkConstraint* owner = mC ? mC->head.mConstraint : nullptr;
    return owner ? owner->getClassName() : "";
}

int BkPartitionFilter::Constraint::getPartCount() const
{
    return mQodsConstraints ? mQodsConstraints->constraint_n_blocks[mCId] : 0;
}

// Turns a part index into a block index of the store, or -1 after reporting a bad one. The blocks
// of a constraint lie side by side: with mFirstBlock 7, part 1 is block 8. Callers must test for a
// negative result before indexing.
int BkPartitionFilter::Constraint::block(int i, const char* text) const
{
    return check(i >= 0 && i < getPartCount(), text) ? mFirstBlock + i : -1;
}

BkPartitionFilter::Part BkPartitionFilter::Constraint::getPart(int i) const
{
    // Only the range check matters here; the block index itself is not used.
    if (block(i, "BkPartitionFilter::Constraint::getPart: invalid part index") < 0) {
        return Part(nullptr);
    }
    // The store holds one block per slot with a solver body, in slot order.
    const int slots = mC->bclH.n_bodies < 6 ? mC->bclH.n_bodies : 6;
    int seen = 0;
    for (int s = 0; s < slots; ++s) {
        // Part indices skip slots without a body, and seen counts only filled slots because the
        // test on b[s] comes first. With slot 0 empty and slots 1 and 2 filled, i = 1 passes slot
        // 1 as number 0 and answers with the body of slot 2.
        if (mC->bclH.b[s] && seen++ == i) {
            return Part(mC->head.body[s]);
        }
    }
    // Reached when the store holds more blocks for the constraint than it has slots with bodies.
    check(false, "BkPartitionFilter::Constraint::getPart: internal error: part not found");
    return Part(nullptr);
}

int BkPartitionFilter::Constraint::getPartIndex(int i) const
{
    const int b = block(i, "BkPartitionFilter::Constraint::getPartBlockIndex: invalid part index");
    return b < 0 ? -1 : mQodsConstraints->g_bodies_idx[b];
}

BkVector3 BkPartitionFilter::Constraint::getPartForce(int i) const
{
    const int b = block(i, "BkPartitionFilter::Constraint::getPartForce: invalid part index");
    if (b < 0) {
        return BkVector3(0, 0, 0);
    }
    // A block's force record keeps the force in entries 0 to 2 and the torque in entries 4 to 6,
    // which is why getPartTorque() starts at 4.
    const QoReal* f = mQodsConstraints->g_forces[b];
    return BkVector3(f[0], f[1], f[2]);
}

BkVector3 BkPartitionFilter::Constraint::getPartTorque(int i) const
{
    const int b = block(i, "BkPartitionFilter::Constraint::getPartTorque: invalid part index");
    if (b < 0) {
        return BkVector3(0, 0, 0);
    }
    const QoReal* t = mQodsConstraints->g_forces[b] + 4;
    return BkVector3(t[0], t[1], t[2]);
}

int BkPartitionFilter::Constraint::getRowCount() const
{
    // The size of the first block stands for the whole constraint, and jacobianRow() applies the
    // same limit to the blocks of the other parts.
    return mQodsConstraints ? mQodsConstraints->g_block_size[mFirstBlock] : 0;
}

// Turns a row of this constraint into a row of the store, or -1 after reporting a bad one. With
// mFirstBlockFirstRow 12, row 2 is store row 14.
int BkPartitionFilter::Constraint::row(int r, const char* text) const
{
    return check(r >= 0 && r < getRowCount(), text) ? mFirstBlockFirstRow + r : -1;
}

int BkPartitionFilter::Constraint::getRowMode(int r) const
{
    const int k = row(r, "BkPartitionFilter::Constraint::getRowMode: invalid row index");
    return k < 0 ? 0 : mQodsConstraints->flags[k];
}

// One getter and one setter per per-row array of the store, each checking its row.
// clang-format off
#define BK_FILTER_ROW_ACCESSORS(Name, field)                                                                          \
    BkReal BkPartitionFilter::Constraint::getRow##Name(int r) const                                                    \
    {                                                                                                                  \
        const int k = row(r, "BkPartitionFilter::Constraint::getRow" #Name ": invalid row index");                     \
        return k < 0 ? 0 : mQodsConstraints->field[k];                                                                 \
    }                                                                                                                  \
    void BkPartitionFilter::Constraint::setRow##Name(int r, BkReal v)                                                  \
    {                                                                                                                  \
        const int k = row(r, "BkPartitionFilter::Constraint::setRow" #Name ": invalid row index");                     \
        if (k >= 0)                                                                                                    \
            mQodsConstraints->field[k] = v;                                                                            \
    }
// This line defines getRowPhi() and setRowPhi() over the phi array, and the next ones follow the
// same pattern. On a bad row a getter answers 0 and a setter writes nothing.
BK_FILTER_ROW_ACCESSORS(Phi, phi)
BK_FILTER_ROW_ACCESSORS(VelocityTerm, v0)
BK_FILTER_ROW_ACCESSORS(UpperForce, upper)
BK_FILTER_ROW_ACCESSORS(LowerForce, lower)
BK_FILTER_ROW_ACCESSORS(Epsilon, xepsilon)
BK_FILTER_ROW_ACCESSORS(Gamma, xgamma)
#undef BK_FILTER_ROW_ACCESSORS
// clang-format on

BkReal* BkPartitionFilter::Constraint::getLambda() const
{
    // Points at the entry of the constraint's first row; the following getRowCount() entries are
    // its own, and those beyond belong to other rows of the store.
    return mQodsConstraints ? mQodsConstraints->lambda + mFirstBlockFirstRow : nullptr;
}

BkJacobianBlock BkPartitionFilter::Constraint::getJacobian(int part) const
{
    const int b = block(part, "Constraint::getPartJacobianRow: invalid part id");
    // The result addresses the pointer of this block, so one more dereference is needed to reach a
    // row.
    return b < 0 ? nullptr : blocks(mQodsConstraints, false) + b;
}

BkJacobianBlock BkPartitionFilter::Constraint::getJacobianM(int part) const
{
    const int b = block(part, "Constraint::getPartJacobianRow: invalid part id");
    return b < 0 ? nullptr : blocks(mQodsConstraints, true) + b;
}

BkJacobianRowPtr BkPartitionFilter::Constraint::jacobianRow(bool massWeighted, int part, int r) const
{
    const int b = block(part, "Constraint::getPartJacobianRow: invalid part id");
    // The part is tested first, so a bad part is reported once and the row is not looked at.
    if (b < 0 || !check(r >= 0 && r < getRowCount(), "BkPartitionFilter::Constraint::getPartJacobianRow: invalid row "
                                                     "index")) {
        return nullptr;
    }
    return blocks(mQodsConstraints, massWeighted)[b] + r;
}

BkJacobianRowPtr BkPartitionFilter::Constraint::getPartJacobianRow(int part, int r) const
{
    return jacobianRow(false, part, r);
}

BkJacobianRowPtr BkPartitionFilter::Constraint::getPartJacobianMRow(int part, int r) const
{
    return jacobianRow(true, part, r);
}

// --- parts ---------------------------------------------------------------------------------

BkPart* BkPartitionFilter::Part::getBkPart() const { return mB ? mB->mPart : nullptr; }

// The four pointers below lead into the solver body itself, so writing through them changes what
// the solver holds.
BkReal* BkPartitionFilter::Part::getConstraintForce() const { return mB ? mB->zorBody.cf : nullptr; }
BkReal* BkPartitionFilter::Part::getConstraintTorque() const { return mB ? mB->zorBody.ct : nullptr; }
BkReal* BkPartitionFilter::Part::getExternalForce() const { return mB ? mB->zorBody.force : nullptr; }
BkReal* BkPartitionFilter::Part::getExternalTorque() const { return mB ? mB->zorBody.torque : nullptr; }

BkTransform BkPartitionFilter::Part::getMassMatrix() const
{
    BkTransform m = BkTransform::kIdentity;
    if (!mB) {
        return m;
    }
    const QodsBody& b = mB->zorBody;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m(i, j) = b._I[i][j];
        }
    }
    // Rotational inertia fills the upper 3x3 block, and the mass goes into the spare entry (0, 3).
    // The body stores the inverse, so 0.25 there becomes 4 here. inverseMassMatrix() expects this
    // same layout.
    m(0, 3) = 1 / b.invmass;
    return m;
}

BkTransform BkPartitionFilter::Part::getStabilizedInverseMassMatrix() const
{
    BkTransform m;
    // Zeroed first: an empty view answers all zeros, and entries that the copy does not reach stay
    // 0.
    memset(m.m, 0, sizeof m.m);
    if (mB) {
        memcpy(m.m, mB->zorBody.inverse_massmatrix, sizeof mB->zorBody.inverse_massmatrix);
    }
    return m;
}

// Inverts the upper 3x3 block and, separately, the mass in a[0][3]. For a diagonal 2, 4, 5 with
// mass 10, c00 is 20, det is 40 and s is 0.025, giving a diagonal 0.5, 0.25, 0.2 and 0.1 for the
// mass. A determinant of exactly zero returns false and leaves the output alone.
bool BkPartitionFilter::Part::inverseMassMatrix(const BkTransform& m, BkTransform& inverse)
{
    const BkReal(&a)[4][4] = m.m;
    // Adjugate over determinant, the cofactors taken along row 0.
    const BkReal c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const BkReal c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const BkReal c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const BkReal det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (det == 0) {
        return false;
    }
    const BkReal s = 1 / det;
    BkTransform r;
    memset(r.m, 0, sizeof r.m);
    r(0, 0) = c00 * s;
    r(1, 0) = c01 * s;
    r(2, 0) = c02 * s;
    r(0, 1) = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * s;
    r(1, 1) = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * s;
    r(2, 1) = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * s;
    r(0, 2) = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * s;
    r(1, 2) = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * s;
    r(2, 2) = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * s;
    r(0, 3) = 1 / a[0][3];
    // The result is built in r and assigned at the end, so m and inverse may be the same object.
    inverse = r;
    return true;
}

} // namespace Bk
