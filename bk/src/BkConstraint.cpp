#include "Bk/BkConstraint.h"

#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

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

BkConstraint::BkConstraint()
    : mConstraint(nullptr), mMaxPartCount(0), mPooled(false), mUniverse(nullptr), mEnabled(true),
      mEnabledInternal(false), mParts{}
{}

BkConstraint::BkConstraint(QodBaseConstraint* record, int partCount)
    : mConstraint(record), mMaxPartCount(partCount), mPooled(true), mUniverse(nullptr), mEnabled(true),
      mEnabledInternal(false), mParts{}
{
    getConstraintPool();
    ++gConstraintCount;
    if (mConstraint) {
        mConstraint->head.mConstraint = this;
    }
}

BkConstraint::~BkConstraint()
{
    if (mUniverse) {
        mUniverse->removeConstraint(this);
    }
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

BkPart* BkConstraint::getPart(int index) const
{
    return index >= 0 && index < mMaxPartCount && index < 6 ? mParts[index] : nullptr;
}

void BkConstraint::setPart(int index, BkPart* part)
{
    if (index < 0 || index >= mMaxPartCount || index >= 6 || mParts[index] == part)
        return;
    if (mParts[index])
        mParts[index]->_removeConstraint(this);
    mParts[index] = part;
    if (part)
        part->_addConstraint(this);
}

bool BkConstraint::partsInUniverse() const
{
    // No slot can hold a part yet: parts come with the joint classes.
    return false;
}

void BkConstraint::enable(bool on)
{
    mEnabled = on;
    mEnabledInternal = on && mUniverse && partsInUniverse();
    updateEnableInternal();
    enableBodies();
}

void BkConstraint::updateEnableInternal()
{
    if (!mUniverse || !mConstraint) {
        return;
    }
    const bool listed = QodConstraintIsEnabled(mConstraint) != 0;
    if (mEnabledInternal && !listed) {
        QodConstraintEnable(mConstraint);
    } else if (!mEnabledInternal && listed) {
        QodConstraintDisable(mConstraint);
    }
}

void BkConstraint::_disableInternalEnabled()
{
    mEnabledInternal = false;
    updateEnableInternal();
}

void BkConstraint::enableBodies()
{
    if (mUniverse && mEnabledInternal && mConstraint) {
        QodConstraintEnableBodies(mConstraint);
    }
}

void BkConstraint::setUniverse(BkUniverse* universe)
{
    if (universe == mUniverse) {
        return;
    }
    _disableInternalEnabled();
    if (mUniverse && mConstraint) {
        QodWorldRemoveConstraint(mConstraint);
    }
    mUniverse = universe;
    if (mUniverse) {
        if (mConstraint) {
            QodWorldInsertConstraint(mUniverse->getQodWorld(), mConstraint);
        }
        if (mEnabled) {
            enable(true);
        }
    }
}

} // namespace Bk
