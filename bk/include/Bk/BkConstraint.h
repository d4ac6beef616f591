#ifndef BK_CONSTRAINT_H
#define BK_CONSTRAINT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBaseUserData.h"

struct QoPool;
struct QodBaseConstraint;

namespace Bk {

/// The object-layer constraint that owns one dynamics constraint record. This form carries
/// what the dynamics record reaches through its owner: its name, printed by the record's
/// warnings, and the record itself, taken from the joint classes' shared record pool.
class BkConstraint : public BkBaseUserData {
public:
    /// A constraint without a record.
    BkConstraint();
    /// Gives the record back to the pool (taking it out of its world first); the last
    /// constraint with a record frees the pool.
    ~BkConstraint() override;

    /// The dynamics record, or null for a constraint built without one.
    QodBaseConstraint* getQoConstraint() const { return mConstraint; }
    /// The number of part slots.
    int getMaxPartCount() const { return mMaxPartCount; }

protected:
    /// Takes ownership of a record from getConstraintPool() with partCount part slots;
    /// the record points back to this constraint.
    BkConstraint(QodBaseConstraint* record, int partCount);

    /// The process-wide record pool of the joint classes, made on first use with a first
    /// block of 1000 records of the largest kind's size; it grows by doubling blocks.
    static QoPool* getConstraintPool();

private:
    QodBaseConstraint* mConstraint; ///< the owned record, or null
    int mMaxPartCount;              ///< part slots
    bool mPooled;                   ///< built over a pool record: counted among the pool's users
};

} // namespace Bk

BK_API_END

#endif
