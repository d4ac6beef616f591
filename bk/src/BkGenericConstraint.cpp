#include "Bk/BkGenericConstraint.h"

#include <float.h>
#include <math.h>

#include "Bk/BkMessage.h"
#include "QoMath.h"
#include "QoVectorKernel.h"
#include "QodBaseConstraint.h"
#include "QodUserConstraint.h"
#include "QodVectorOps.h"
#include "QodcBuilderFrame.h"
#include "QodcConstraintRowFlags.h"
#include "QodcRowPrimitives.h"

namespace Bk {

QodBaseConstraint* BkGenericConstraint::createRecord()
{
    return reinterpret_cast<QodBaseConstraint*>(QodGenericConstraintCreateInPool(getConstraintPool()));
}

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
    QodGenericConstraintSetBkPointer(reinterpret_cast<QodGenericConstraint*>(record), this);
    record->bclH.max_rows = maxRows;
    record->bclH.n_bodies = parts;
}

BkGenericConstraint::~BkGenericConstraint()
{
    // The record must not call back into an object being destroyed.
    if (QodBaseConstraint* record = getQoConstraint()) {
        if (QodConstraintIsEnabled(record)) {
            QodConstraintDisable(record);
        }
        QodGenericConstraintSetBkPointer(reinterpret_cast<QodGenericConstraint*>(record), nullptr);
    }
}

void BkGenericConstraint::updateKinematic(BkReal) {}

void BkGenericConstraint::resetKinematic() {}

// --- ConstraintInternal --------------------------------------------------------------------

BkGenericConstraint::ConstraintInternal::ConstraintInternal(BkGenericConstraint* owner, QodBaseConstraint* record,
                                                            QodcBuilderFrame* frame, int maxRowCount)
    : mPartCount(record->bclH.n_bodies < kMaxPartCount ? record->bclH.n_bodies : kMaxPartCount),
      mMaxRowCount(maxRowCount), mRowAdded(0), mFactors(frame->cursor), mConstraint(record), mOwner(owner),
      mFrame(frame)
{
    for (int i = 0; i < kMaxPartCount; ++i) {
        const bool part = i < mPartCount;
        mWorldAttachment[i] = part ? frame->W[i] : nullptr;
        mWorldAttachmentPosition[i] = part ? frame->p[i] : nullptr;
    }
}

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
    const int n = QodcSetSphericalConstraint(&mFactors, mFrame->G, mRowAdded, mFrame->W, mFrame->p, reference_part, 1);
    mRowAdded += n;
    return n;
}

int BkGenericConstraint::ConstraintInternal::addDot1Constraint(int axis0, int axis1)
{
    if (!fits(1)) {
        return 0;
    }
    const int n = QodcSetDot1Constraint(&mFactors, mFrame->G, mRowAdded, mFrame->W[0][axis0], mFrame->W[1][axis1], 1);
    mRowAdded += n;
    return n;
}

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
    mFactors.lower[row] = -DBL_MAX;
    mFactors.upper[row] = DBL_MAX;
    mRowAdded += n;
    return n;
}

int BkGenericConstraint::ConstraintInternal::addSphericalLock(const BkQuaternion& qrel, const BkVector3& wrel)
{
    if (!fits(3)) {
        return 0;
    }
    QodcConstraintHeader& h = mConstraint->bclH;
    const int use_q[2] = {1, 1};
    QoVector4 qatt[2];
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
    QoReal m[3], n[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 3; ++k) {
        m[k] = d[k] - t * a[k];
    }
    const QoReal L = sqrt(QoDot3(m, m));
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
    QoCross3(line + 3, n, foot);
    QoCross3(point + 3, mFrame->p[refPtIdx], n);
    mFactors.phi[row] = L - distance;
    mFactors.lower[row] = -DBL_MAX;
    mFactors.upper[row] = DBL_MAX;
    mFactors.flags[row] = kQodcLinear | kQodcPosition;
    mRowAdded += 1;
    return 1;
}

} // namespace Bk
