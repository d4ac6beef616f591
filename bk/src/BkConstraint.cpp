#include "Bk/BkConstraint.h"

#include "QoMemoryAPI.h"
#include "QoPool.h"
#include "QodBaseConstraint.h"
#include "QodWorld.h"

namespace Bk {

namespace {

QoPool* gConstraintPool = nullptr;
long long gConstraintCount = 0;
// Read once at load time: every record of the pool has room for the largest kind.
const int gConstraintRecordSize = getQodConstraintUnionSize();

} // namespace

QoPool* BkConstraint::getConstraintPool()
{
    if (!gConstraintPool) {
        gConstraintPool = static_cast<QoPool*>(QoMemoryAPI.createZeroed(sizeof(QoPool)));
        if (gConstraintPool) {
            QoPoolInit(gConstraintPool, 1000, gConstraintRecordSize, 0);
        }
    }
    return gConstraintPool;
}

BkConstraint::BkConstraint() : mConstraint(nullptr), mMaxPartCount(0), mPooled(false) {}

BkConstraint::BkConstraint(QodBaseConstraint* record, int partCount)
    : mConstraint(record), mMaxPartCount(partCount), mPooled(true)
{
    getConstraintPool();
    ++gConstraintCount;
    if (mConstraint) {
        mConstraint->head.mConstraint = this;
    }
}

BkConstraint::~BkConstraint()
{
    if (!mPooled) {
        return;
    }
    if (mConstraint) {
        if (mConstraint->head.world) {
            QodWorldRemoveConstraint(mConstraint);
        }
        for (int i = 0; i < mMaxPartCount; ++i) {
            QodConstraintSetBody(mConstraint, (unsigned)i, nullptr);
        }
        QodConstraintDestroyInPool(mConstraint, getConstraintPool());
        mConstraint = nullptr;
    }
    if (--gConstraintCount == 0 && gConstraintPool) {
        QoPoolTerm(gConstraintPool);
        QoMemoryAPI.destroy(gConstraintPool);
        gConstraintPool = nullptr;
    }
}

} // namespace Bk
