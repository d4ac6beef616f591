#ifndef CX_SPACE_H
#define CX_SPACE_H

/// The abstract broad-phase space. A space keeps, for each inserted collision model, a slot
/// (an id the model keeps) and tracks which pairs of slots have overlapping boxes: those pairs
/// are nearby and own a live QocModelPair, listed as hello, staying or goodbye. Boxes come
/// from a box function the space calls with each slot's data. The procedural interface
/// (QocSpace.h) reaches every operation through this table only; CxSmallSort is the one
/// implementation. A space has no lock: one thread at a time calls it.

#include "QoTypes.h"
#include "math/lsReal.h"

struct LinkList;
struct QocModelPair;

/// Axis mask: the axis of index k is sorted when bit k is set.
enum { X_axis = 1, Y_axis = 2, Z_axis = 4, All_axes = 7 };

/// Writes the box of the data's model, swept over duration, as minimum and maximum corners.
typedef void (*BoundsUpdateCb)(void* data, lsReal* minimum, lsReal* maximum, lsReal duration);

class CxSpace {
public:
    CxSpace() : mMultithreaded(false) {}

    /// Destroys the space and frees its record.
    virtual void Delete() = 0;
    /// The slot count.
    virtual QoU32 GetSize() = 0;
    /// The pair table's nominal size.
    virtual QoU32 GetMaxPairCount() = 0;
    /// The free slots.
    virtual QoU32 GetFree() = 0;
    /// Takes a slot for data, placed unless parked; the slot id, or -1 when none can be had.
    virtual QoI32 Insert(void* data, QoBool parked) = 0;
    /// Unordered pairs of occupied slots that are enabled, nearby or not.
    virtual int GetPairOverlapEnabledCount() const = 0;
    /// Frees the slot; true, also for an id that is no valid slot.
    virtual bool Remove(QoI32 id) = 0;
    /// Takes an occupied slot out of the axis lists (parked true) or places it again.
    virtual void Park(QoI32 id, QoBool parked) = 0;
    virtual void SetData(void* data) = 0;
    /// The slot's data, unchecked.
    virtual void* GetRepData(QoI32 id) = 0;
    virtual void* GetData() = 0;
    /// Marks a slot dynamic (refreshed by UpdateAll) or frozen; false for an invalid slot.
    virtual bool SetDynamic(QoI32 id, bool dynamic) = 0;
    /// False for an invalid slot, else its dynamic bit.
    virtual bool GetDynamic(QoI32 id) = 0;
    virtual void SetAABBUpdateFn(BoundsUpdateCb fn) = 0;
    /// Does nothing: spaces do not use bounding spheres.
    virtual void SetBSphereUpdateFn(BoundsUpdateCb fn) = 0;
    /// Opens a phase, refreshes one slot whatever its dynamic bit, closes the phase; false
    /// without a box function.
    virtual bool Update(QoI32 id, QoReal duration) = 0;
    /// Opens a change phase; false and nothing done when one is open.
    virtual bool UpdateBegin() = 0;
    /// Closes the change phase; true.
    virtual bool UpdateEnd() = 0;
    /// Opens a phase when none is, refreshes the slot when dynamic or forced; false without a
    /// box function or for an invalid slot.
    virtual bool UpdateSingle(QoI32 id, QoReal duration, bool forceUpdate) = 0;
    /// Refreshes every dynamic slot; false without a box function.
    virtual bool UpdateAll(QoReal duration) = 0;
    /// True for an occupied slot.
    virtual bool ValidID(QoI32 id) = 0;
    /// Hello pairs.
    virtual LinkList* GetNewPairOverlapList() = 0;
    /// Staying pairs.
    virtual LinkList* GetPairOverlapList() = 0;
    /// Goodbye pairs.
    virtual LinkList* GetOldPairOverlapList() = 0;
    /// Pairs of models removed or parked during the open phase.
    virtual LinkList* GetRemovedPairList() = 0;
    /// Enables or disables one pair; false when the ids are equal or either is no occupied slot.
    virtual bool SetPairOverlapEnabled(QoI32 id1, QoI32 id2, bool enabled) = 0;
    /// Enables or disables every pair of id with the occupied slots; true.
    virtual bool SetPairOverlapEnabled(QoI32 id, bool enabled) = 0;
    virtual bool GetPairOverlapEnabled(QoI32 id1, QoI32 id2) const = 0;
    /// True when the pair is nearby (its boxes overlap on every sorted axis).
    virtual bool GetPairOverlapStatus(QoI32 id1, QoI32 id2) const = 0;
    /// The live pair of two slots, or null.
    virtual QocModelPair* GetPair(QoI32 id1, QoI32 id2) = 0;
    virtual bool IsChanging() = 0;

    /// With more than 128 occupied slots, boxes are refreshed on the frame's thread pool.
    bool mMultithreaded;

protected:
    // Destruction goes through Delete.
    ~CxSpace() {}
};

#endif
