/*
 * Lets a constraint between several parts be assembled row by row. The constraint object keeps its
 * sizes in the pooled record, while a ConstraintInternal view works on one solver frame and
 * appends rows to its Jacobian blocks. An add method first asks fits for room, writes at
 * mRowAdded, advances it and returns the number of rows added, or zero when there was no room.
 * Strengths are set through mFactors afterwards, because setStrength accepts only rows below
 * mRowAdded.
 */
#include "Bk/BkGenericConstraint.h"

#include <float.h>
#include <math.h>
#include <stdio.h>

#include "Bk/BkMessage.h"
#include "Bk/ConstraintEquation.h"
#include "QoMath.h"
#include "QoVectorKernel.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodUserConstraint.h"
#include "QodVectorOps.h"
#include "QodcBuilderFrame.h"
#include "QodcConstraintRowFlags.h"
#include "QodcRowPrimitives.h"

namespace Bk {

namespace {

// The bits the positional primitives clear before setting force-limit-up and override.
const int kPositionalClearedBits =
    kQodsConstraintForceLimitUp | kQodsConstraintForceLimitDown | kQodsConstraintOverride | kQodsConstraintCompliance;

} // namespace

QodBaseConstraint* BkGenericConstraint::createRecord()
{
    return reinterpret_cast<QodBaseConstraint*>(QodGenericConstraintCreateInPool(getConstraintPool()));
}

// The part count is clamped in the base call as well as in the body, because the base is built
// before the body can correct the argument. Asking for 8 parts gives the base 6, warns, and then
// stores 6 in the record.
BkGenericConstraint::BkGenericConstraint(int parts, int maxRows)
    : BkConstraint(createRecord(), parts > kMaxPartCount ? kMaxPartCount : parts), mRowBudgetWarned(false)
{
    // The record has 6 body slots and 16 rows; more would be written past it.
    if (parts > kMaxPartCount) {
        BkWarning(0, "BkGenericConstraint::BkGenericConstraint: %d parts asked, %d kept\n", parts, kMaxPartCount);
        parts = kMaxPartCount;
    }
    if (maxRows > kMaxRowCount) {
        BkWarning(0, "BkGenericConstraint::BkGenericConstraint: %d rows asked, %d kept\n", maxRows, kMaxRowCount);
        maxRows = kMaxRowCount;
    }
    QodBaseConstraint* record = getQoConstraint();
    if (!record) {
        return;
    }
    // _reset has to write this back pointer and both sizes again, so a field added here probably
    // belongs there too.
    QodGenericConstraintSetBkPointer(reinterpret_cast<QodGenericConstraint*>(record), this);
    record->bclH.max_rows = maxRows;
    record->bclH.n_bodies = parts;
}

BkGenericConstraint::~BkGenericConstraint()
{
    // The record must not call back into an object being destroyed.
    if (QodBaseConstraint* record = getQoConstraint()) {
        // An enabled record is disabled before its pointer is cleared, so none is left enabled
        // with a null back pointer.
        if (QodConstraintIsEnabled(record)) {
            QodConstraintDisable(record);
        }
        QodGenericConstraintSetBkPointer(reinterpret_cast<QodGenericConstraint*>(record), nullptr);
    }
    // The factory that made this constraint, if any, forgets it in the base's destructor.
}

int BkGenericConstraint::getMaxRowCount() const
{
    const QodBaseConstraint* record = getQoConstraint();
    return record ? record->bclH.max_rows : 0;
}

int BkGenericConstraint::addConstraintEquationDefinition(const char* name)
{
    // The id is taken before the push, so with two equations already defined the new one gets 2.
    const int id = getConstraintEquationCount();
    mEquations.push_back(new ConstraintEquation(this, id, name));
    return id;
}

// Multiplies each body's rotation by its attachment's rotation to get two world orientations, then
// returns the inverse of the second times the first: attachment 0 as seen from attachment 1.
// Attachments that are aligned in the world give the identity.
void BkGenericConstraint::getAttachmentRelativeQuaternion(BkQuaternion& qrel) const
{
    const QodBaseConstraint* record = getQoConstraint();
    if (!record) {
        qrel = BkQuaternion();
        return;
    }
    BkQuaternion w[2];
    for (int i = 0; i < 2; ++i) {
        BkQuaternion body;
        // With no body in the slot the default rotation stays, so the attachment frame is read as
        // a world frame.
        if (const QodBody* b = QodConstraintGetBody(record, (unsigned)i)) {
            QodBodyGetQuaternion(b, body.mQuat);
        }
        w[i] = body * BkQuaternion(BkTransform(record->bclH.ref[i]));
    }
    qrel = w[1].getInverse() * w[0];
}

void BkGenericConstraint::_reset()
{
    BkConstraint::_reset();
    QodBaseConstraint* record = getQoConstraint();
    if (!record) {
        return;
    }
    // The kind's reset knows neither this object nor the sizes it was built with.
    const int parts = record->bclH.n_bodies;
    const int rows = record->bclH.max_rows;
    QodGenericConstraintReset(reinterpret_cast<QodGenericConstraint*>(record));
    record->head.mConstraint = this;
    record->bclH.n_bodies = parts;
    record->bclH.max_rows = rows;
    QodGenericConstraintSetBkPointer(reinterpret_cast<QodGenericConstraint*>(record), this);
}

void BkGenericConstraint::updateKinematic(BkReal) {}

void BkGenericConstraint::resetKinematic() {}

// --- ConstraintInternal --------------------------------------------------------------------

BkGenericConstraint::ConstraintInternal::ConstraintInternal(BkGenericConstraint* owner, QodBaseConstraint* record,
                                                            QodcBuilderFrame* frame, int maxRowCount)
    : mPartCount(record->bclH.n_bodies < kMaxPartCount ? record->bclH.n_bodies : kMaxPartCount),
      mMaxRowCount(maxRowCount < kMaxRowCount ? maxRowCount : kMaxRowCount), mRowAdded(0),
      mFactors(frame->cursor, this), mConstraint(record), mOwner(owner), mFrame(frame)
{
    // Used slots point at copies inside this view and are valid only while it lives; slots past
    // the part count are null. The add methods read the frame itself, so changing a copy does not
    // alter the rows.
    for (int i = 0; i < kMaxPartCount; ++i) {
        if (i < mPartCount) {
            mWorld[i].set(frame->W[i]);
            mLever[i] = BkVector3(frame->p[i]);
            mWorldAttachment[i] = &mWorld[i];
            mWorldAttachmentPosition[i] = &mLever[i];
        } else {
            mWorldAttachment[i] = nullptr;
            mWorldAttachmentPosition[i] = nullptr;
        }
    }
}

// Tests a whole block at once, so a three-row constraint goes in complete or not at all: with 14
// of 16 rows used, 14 + 3 is 17 and the block is refused. The flag for the warning sits in the
// owner, so a constraint warns once and not again for each new view.
bool BkGenericConstraint::ConstraintInternal::fits(int n)
{
    if (mRowAdded + n <= mMaxRowCount) {
        return true;
    }
    if (!mOwner->mRowBudgetWarned) {
        mOwner->mRowBudgetWarned = true;
        BkWarning(0,
                  "BkGenericConstraint::ConstraintInternal: constraint %s adds more than its %d rows; the rows past "
                  "them are left out\n",
                  mOwner->getName(), mMaxRowCount);
    }
    return false;
}

int BkGenericConstraint::ConstraintInternal::addSphericalConstraint(int reference_part)
{
    if (!fits(3)) {
        return 0;
    }
    // Three rows are asked of the budget, but the count advances by what the primitive reports.
    const int n = QodcSetSphericalConstraint(&mFactors, mFrame->G, mRowAdded, mFrame->W, mFrame->p, reference_part, 1);
    mRowAdded += n;
    return n;
}

// World frames are stored by rows: W[part][0] to W[part][2] are the axes and W[part][3] is the
// position, so both axis arguments must lie in 0 to 2.
int BkGenericConstraint::ConstraintInternal::addDot1Constraint(int axis0, int axis1)
{
    if (!fits(1)) {
        return 0;
    }
    const int n = QodcSetDot1Constraint(&mFactors, mFrame->G, mRowAdded, mFrame->W[0][axis0], mFrame->W[1][axis1], 1);
    mRowAdded += n;
    return n;
}

// Picks a world axis of the reference part and leaves the budget test and the row to the vector
// form below.
int BkGenericConstraint::ConstraintInternal::addDot2Constraint(const BkVector3& d01, int reference_part, int axis)
{
    return addDot2Constraint(d01, reference_part, BkVector3(mFrame->W[reference_part][axis]));
}

int BkGenericConstraint::ConstraintInternal::addDot2Constraint(const BkVector3& d01, int reference_part,
                                                               const BkVector3& n)
{
    if (!fits(1)) {
        return 0;
    }
    // Both vectors are in world coordinates. The separation d01 is the caller's and need not be
    // the one held in the frame.
    const int rows = QodcSetDot2Constraint(&mFactors, mFrame->G, mRowAdded, d01.v, n.v, mFrame->p, reference_part, 1);
    mRowAdded += rows;
    return rows;
}

int BkGenericConstraint::ConstraintInternal::addAxialRow(const BkVector3& axis)
{
    if (!fits(1)) {
        return 0;
    }
    const int row = mRowAdded;
    const int n = QodcSetAxialConstraint(&mFactors, mFrame->G, row, axis.v, 0);
    // The row store is reused from step to step: start the caller from a neutral row.
    mFactors.phi[row] = mFactors.v0[row] = 0.0;
    // The row is unbounded both ways until the caller narrows it, for instance with a lower limit
    // of 0 for a force of one sign.
    mFactors.lower[row] = -DBL_MAX;
    mFactors.upper[row] = DBL_MAX;
    mRowAdded += n;
    return n;
}

// Takes three rows on attachments 0 and 1, with qrel and wrel as the relative orientation and
// angular velocity handed to the primitive.
int BkGenericConstraint::ConstraintInternal::addSphericalLock(const BkQuaternion& qrel, const BkVector3& wrel)
{
    if (!fits(3)) {
        return 0;
    }
    QodcConstraintHeader& h = mConstraint->bclH;
    const int use_q[2] = {1, 1};
    QoVector4 qatt[2];
    // The primitive takes attachment rotations as quaternions, while the record keeps them as
    // matrices.
    QoQuaternionFromTM(qatt[0], h.ref[0]);
    QoQuaternionFromTM(qatt[1], h.ref[1]);
    const int n = QodcSetSphericalLock(&mFactors, mFrame->G, mRowAdded, h.velocity, use_q, qatt, h.q, qrel.mQuat,
                                       wrel.v, nullptr);
    mRowAdded += n;
    return n;
}

int BkGenericConstraint::ConstraintInternal::addSphericalLock()
{
    return addSphericalLock(BkQuaternion(), BkVector3(0.0, 0.0, 0.0));
}

int BkGenericConstraint::ConstraintInternal::addDistanceConstraint(BkReal restLength)
{
    if (!fits(1)) {
        return 0;
    }
    const int n = QodcSetDistanceConstraint(&mFactors, mFrame->G, mRowAdded, mFrame->d01, mFrame->p, restLength, 1);
    mRowAdded += n;
    return n;
}

// Holds a point of one part at a given distance from an axis line of another. The two part indices
// must differ, since both would otherwise write the same Jacobian row, and refAxisLine must be 0
// to 2.
int BkGenericConstraint::ConstraintInternal::addLinePointDistanceConstraint(unsigned refPtIdx, unsigned refLineIdx,
                                                                            unsigned refAxisLine, BkReal distance)
{
    if (!fits(1)) {
        return 0;
    }
    const QoReal* a = mFrame->W[refLineIdx][refAxisLine];
    QoReal d[3];
    for (int k = 0; k < 3; ++k) {
        d[k] = mFrame->W[refPtIdx][3][k] - mFrame->W[refLineIdx][3][k];
    }
    // m is the point's offset from its foot on the line; the row moves the point along it.
    const QoReal t = QoDot3(d, a);
    // For a line along x through the origin and a point at (5, 3, 4), t is 5, m is (0, 3, 4), L is
    // 5 and n is (0, 0.6, 0.8). A distance of 2 then gives phi = 3, positive because the point is
    // too far out.
    QoReal m[3], n[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 3; ++k) {
        m[k] = d[k] - t * a[k];
    }
    const QoReal L = sqrt(QoDot3(m, m));
    // A point lying on the line has no direction away from it. Leaving n at zero avoids a division
    // by zero and gives a row with a zero Jacobian.
    if (L > 0.0) {
        for (int k = 0; k < 3; ++k) {
            n[k] = m[k] / L;
        }
    }
    const int row = mRowAdded;
    QoReal* line = mFrame->G[refLineIdx][row];
    QoReal* point = mFrame->G[refPtIdx][row];
    // The line part's lever arm reaches to the foot of the point on the line.
    QoReal foot[3];
    for (int k = 0; k < 3; ++k) {
        foot[k] = mFrame->p[refLineIdx][k] + t * a[k];
        line[k] = -n[k];
        point[k] = n[k];
    }
    // The line side carries -n, so its angular part is foot x (-n), which equals n x foot. The
    // point side is the plain lever arm crossed with n.
    QoCross3(line + 3, n, foot);
    QoCross3(point + 3, mFrame->p[refPtIdx], n);
    mFactors.phi[row] = L - distance;
    mFactors.lower[row] = -DBL_MAX;
    mFactors.upper[row] = DBL_MAX;
    // Old limit, override and compliance bits are dropped first, because the row store is reused
    // and a stale bit would survive the or.
    mFactors.flags[row] =
        (mFactors.flags[row] & ~kPositionalClearedBits) | kQodsConstraintForceLimitUp | kQodsConstraintOverride;
    mRowAdded += 1;
    return 1;
}

// --- readers ---------------------------------------------------------------------------

BkReal BkGenericConstraint::ConstraintInternal::getLinearPosition(int partRef, int axis) const
{
    // The result is signed: d01 = (1, 2, 3) against a world x axis gives 1, and the reversed axis
    // gives -1.
    return QoDot3(mFrame->d01, mFrame->W[partRef][axis]);
}

// Reads the turn about one axis from two pairs of frame vectors, which gives an angle within half
// a turn of zero, then adds whole turns until it lies within half a turn of prevPos. The caller
// passes in the previous result; a real turn of more than pi between calls is taken for a shorter
// one the other way.
BkReal BkGenericConstraint::ConstraintInternal::getAngularPosition(int partRef, int axis, BkReal prevPos) const
{
    // The axis measured against and the axis giving the sine, as seen from either part.
    static const int kMeasure[2][3] = {{1, 2, 0}, {2, 0, 1}};
    // Exchanging the two tables with the reference part keeps the sign: if part 1 is turned by a
    // small angle f about x relative to part 0, either choice of partRef gives -f.
    static const int kSine[2][3] = {{2, 0, 1}, {1, 2, 0}};
    const int ref = partRef == 0 ? 0 : 1;
    const int other = 1 - ref;
    const int A = kMeasure[ref][axis];
    const int B = kSine[ref][axis];
    const QoReal theta =
        atan2(QoDot3(mFrame->W[other][A], mFrame->W[ref][B]), QoDot3(mFrame->W[ref][A], mFrame->W[other][A]));
    const double twoPi = 2.0 * M_PI;
    // The new angle lies more than half a turn above the last one, so turns are taken off. With
    // prevPos -3.5 and a raw angle of 3.0 the quotient truncates to 0, and the result is 3.0 - 2
    // pi, about -3.28.
    if (-theta > prevPos + M_PI) {
        return twoPi * (trunc((prevPos + M_PI + theta) / twoPi) - 1.0) - theta;
    }
    // The opposite case adds turns. With prevPos 3.1 and a raw angle of -3.1 the quotient again
    // truncates to 0, one turn is added, and the result is about 3.18 instead of a jump back.
    if (prevPos > M_PI - theta) {
        return twoPi * (trunc((prevPos - M_PI + theta) / twoPi) + 1.0) - theta;
    }
    return -theta;
}

void BkGenericConstraint::ConstraintInternal::printRows() const
{
    for (int row = 0; row < mRowAdded; ++row) {
        printf("row %d: phi=%.3f v0=%.3f min=%g max=%g\n", row, mFactors.phi[row], mFactors.v0[row],
               mFactors.lower[row], mFactors.upper[row]);
    }
    for (int row = 0; row < mRowAdded; ++row) {
        // Jacobian blocks are printed for the first two parts only, even when the constraint has
        // more.
        for (int b = 0; b < 2 && b < mPartCount; ++b) {
            const QoReal* g = mFactors.G[b][row];
            printf("row %d, b %d G=%.3f %.3f %.3f %.3f %.3f %.3f\n", row, b, g[0], g[1], g[2], g[3], g[4], g[5]);
        }
    }
}

// --- row softness ------------------------------------------------------------------------

BkGenericConstraint::ConstraintInternalFactors::ConstraintInternalFactors(const QodsInputRowFactors& cursor,
                                                                          const ConstraintInternal* view)
    : QodsInputRowFactors(cursor), mView(view)
{}

bool BkGenericConstraint::ConstraintInternalFactors::isAddedRow(int row) const
{
    // Rows past the added ones belong to the next constraint of the partition or lie past
    // the store.
    const bool added = row >= 0 && row < mView->mRowAdded;
    BkAssert(added, "BkGenericConstraint::ConstraintInternalFactors::setStrength: invalid row index\n");
    return added;
}

// Scales the loss by the inverse time step: a loss of 0.002 at 60 steps per second gives xepsilon
// = 0.12.
void BkGenericConstraint::ConstraintInternalFactors::setStrength(int row, BkReal loss)
{
    if (!isAddedRow(row)) {
        return;
    }
    flags[row] |= kQodsConstraintCompliance | kQodsConstraintDamping;
    xepsilon[row] = loss * invTimeStep;
    xgamma[row] = 0.0;
}

void BkGenericConstraint::ConstraintInternalFactors::setStrength(int row, BkReal stiffness, BkReal damping)
{
    if (!isAddedRow(row)) {
        return;
    }
    flags[row] |= kQodsConstraintOverride | kQodsConstraintDamping;
    // DBL_MAX is a marker and not a damping value: both factors become zero and the stiffness is
    // not read.
    if (damping == DBL_MAX) {
        xepsilon[row] = 0.0;
        xgamma[row] = 0.0;
        return;
    }
    // From here on the stiffness must be nonzero, as its reciprocal is the compliance.
    const BkReal c = 1.0 / stiffness;
    const BkReal g = 1.0 / (invTimeStep * c * damping + 1.0);
    xepsilon[row] = invTimeStep * invTimeStep * c * g;
    xgamma[row] = g;
}

} // namespace Bk
