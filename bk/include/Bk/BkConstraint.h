#ifndef BK_CONSTRAINT_H
#define BK_CONSTRAINT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBaseUserData.h"

struct QoPool;
struct QodBaseConstraint;

namespace Bk {

class BkPart;
class BkUniverse;

/// The object-layer constraint that owns one dynamics constraint record. This form carries
/// what the dynamics record reaches through its owner: its name, printed by the record's
/// warnings, and the record itself, taken from the joint classes' shared record pool; and
/// what the universe uses of it: its universe and its enable state. A constraint is enabled
/// from construction; its record joins the world's enabled list only once it is in a
/// universe and has parts that are all in a universe.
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

    /// The part in a slot, or null (also for a slot out of range).
    BkPart* getPart(int index) const;
    /// Puts a part (or null) into a slot; the part that leaves the slot is told first.
    virtual void setPart(int index, BkPart* part);

    /// Asks for the constraint to act (or not); it acts once it is in a universe and its
    /// parts are.
    void enable(bool on);
    /// What the host asked for.
    bool isEnabled() const { return mEnabled; }
    /// Whether the record should be in its world's enabled list.
    bool isEnabledInternal() const { return mEnabledInternal; }
    /// The universe that holds the constraint, or null.
    BkUniverse* getUniverse() const { return mUniverse; }

protected:
    /// Takes ownership of a record from getConstraintPool() with partCount part slots;
    /// the record points back to this constraint.
    BkConstraint(QodBaseConstraint* record, int partCount);

    /// The process-wide record pool of the joint classes, made on first use with a first
    /// block of 1000 records of the largest kind's size; it grows by doubling blocks.
    static QoPool* getConstraintPool();

    /// Takes the record out of the enabled list, keeping what the host asked for.
    void _disableInternalEnabled();
    /// Wakes the record's dynamic bodies when it is in a universe and internally enabled.
    void enableBodies();

private:
    friend class BkPart;
    friend class BkUniverse;
    /// Called by the universe when it takes or releases the constraint: the record leaves the
    /// old world and enters the new one, enabled again when the host asked for it.
    void setUniverse(BkUniverse* universe);
    /// Links or unlinks the record to match mEnabledInternal, inside a universe.
    void updateEnableInternal();
    /// Whether at least one slot holds a part and every set part is in a universe.
    bool partsInUniverse() const;

    QodBaseConstraint* mConstraint; ///< the owned record, or null
    int mMaxPartCount;              ///< part slots
    bool mPooled;                   ///< built over a pool record: counted among the pool's users
    BkUniverse* mUniverse;          ///< the universe that holds the constraint, or null
    bool mEnabled;                  ///< what the host asked for
    bool mEnabledInternal;          ///< whether the record should be in the enabled list
    BkPart* mParts[6];              ///< the part slots
};

} // namespace Bk

BK_API_END

#endif
