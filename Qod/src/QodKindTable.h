#ifndef QOD_KIND_TABLE_H
#define QOD_KIND_TABLE_H
/// Every constraint kind described once, in one table indexed by the kind id. Creation,
/// reset, locking, unlocking and destruction read the kind's entry; no other place names a
/// kind's row bound, limit layout or builder. Internal to the library: not installed.

#include "QodBaseConstraint.h"
#include "QodcLimit.h"

/// Where one limit record of a kind measures: its type, the axis row of its reference frame
/// (-1 for a distance) and the body slot of that frame.
struct QodLimitDesc {
    QodLimitTypeEnum type;
    int coord;
    int bodyRef;
};

/// Sets or ends some of a kind's own fields.
typedef void (*QodKindFieldsFn)(QodBaseConstraint* c);

/// One constraint kind. Null hooks take the common behaviour of the base record.
struct QodKindDesc {
    int tag;                                  // the kind id: equal to the entry's index
    int maxRows;                              // most rows the builder writes
    int bodies;                               // body slots
    bool lockable;                            // the lock joint may stand in for the rows
    int countedLimits;                        // limit records the kind counts (iNumLimits)
    int limitRecords;                         // limit records the kind holds and resets
    const QodLimitDesc* limits;               // the layout of those records
    QodcAddConstraintFn builder;              // the kind's rows; null for the user kind's own
    QodConstraintUpdateKinematicFn kinematic; // per-step update; null: the limits' default
    QodConstraintSetBodyFn setBodies;         // sets slots 0 and 1; null: BaseConstraintSetBodies
    QodConstraintSet1BodyFn setBody;          // sets one slot; null: BaseConstraintSetBody
    QodConstraintSetAxisFn setAxis;           // null: BaseConstraintSetAxis
    const int* frictionRef;                   // reference body of friction records 0-5 after a
                                              // reset, -1 left as it is; null: all left
    QodKindFieldsFn createFields;             // fields set once, after the first reset
    QodKindFieldsFn resetFields;              // fields every reset puts back, before the header's
    QodKindFieldsFn releaseFields;            // what the kind holds, ended by a destroy and by the
                                              // reset of a record already in use

    /// A copy with one field changed; the members below name the fields.
    template <typename T> constexpr QodKindDesc with(T QodKindDesc::*field, T value) const
    {
        QodKindDesc d = *this;
        d.*field = value;
        return d;
    }
    constexpr QodKindDesc notLockable() const { return with(&QodKindDesc::lockable, false); }
    constexpr QodKindDesc withBodies(int n) const { return with(&QodKindDesc::bodies, n); }
    /// The kind holds `records` limit records laid out as layout[0 .. records-1]; the first
    /// `counted` of them are the limits it counts.
    constexpr QodKindDesc withLimits(int counted, int records, const QodLimitDesc* layout) const
    {
        return with(&QodKindDesc::countedLimits, counted)
            .with(&QodKindDesc::limitRecords, records)
            .with(&QodKindDesc::limits, layout);
    }
    constexpr QodKindDesc withKinematic(QodConstraintUpdateKinematicFn f) const
    {
        return with(&QodKindDesc::kinematic, f);
    }
    constexpr QodKindDesc withBodyHooks(QodConstraintSetBodyFn both, QodConstraintSet1BodyFn one) const
    {
        return with(&QodKindDesc::setBodies, both).with(&QodKindDesc::setBody, one);
    }
    constexpr QodKindDesc withAxisHook(QodConstraintSetAxisFn f) const { return with(&QodKindDesc::setAxis, f); }
    constexpr QodKindDesc withFriction(const int* refs) const { return with(&QodKindDesc::frictionRef, refs); }
    constexpr QodKindDesc withFields(QodKindFieldsFn create, QodKindFieldsFn reset,
                                     QodKindFieldsFn release = nullptr) const
    {
        return with(&QodKindDesc::createFields, create)
            .with(&QodKindDesc::resetFields, reset)
            .with(&QodKindDesc::releaseFields, release);
    }
};

/// A lockable kind of two bodies, no limits and the common hooks; the with... members add
/// what sets it apart.
constexpr QodKindDesc QodKind(int tag, int maxRows, QodcAddConstraintFn builder)
{
    return {tag,     maxRows, 2,       true,    0,       0,       nullptr, builder,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

/// The entry of kind tag; null for an id out of range.
const QodKindDesc* QodKindDescOf(int tag);

/// A record of kind tag from pool, reset; null when the pool gives none.
QodBaseConstraint* QodKindCreateInPool(QoPool* pool, int tag);
/// The same from the world's pool, counted in the world.
QodBaseConstraint* QodKindCreate(QodWorld* w, int tag);
/// Disables c and puts it back to kind tag's state after creation, bodies cleared.
void QodKindReset(QodBaseConstraint* c, int tag);

/// Creation and reset of a kind whose public functions follow the Qod<Name> pattern.
#define QOD_KIND_FUNCTIONS(Name, tag)                                                                                  \
    QodBaseConstraint* Qod##Name##CreateInPool(QoPool* pool) { return QodKindCreateInPool(pool, tag); }                \
    QodBaseConstraint* Qod##Name##Create(QodWorld* w) { return QodKindCreate(w, tag); }                                \
    void Qod##Name##Reset(QodBaseConstraint* c) { QodKindReset(c, tag); }

// --- the kinds' own fields, defined beside each kind ----------------------------------------

void QodBSJointCreateFields(QodBaseConstraint* c);
void QodHingeCreateFields(QodBaseConstraint* c);
void QodUniversalCreateFields(QodBaseConstraint* c);
void QodHomokineticCreateFields(QodBaseConstraint* c);
void QodUniversalResetFields(QodBaseConstraint* c);
void QodHomokineticResetFields(QodBaseConstraint* c);
void QodAngular3ResetFields(QodBaseConstraint* c);
void QodSpringResetFields(QodBaseConstraint* c);
void QodConeLimitResetFields(QodBaseConstraint* c);
void QodDistanceResetFields(QodBaseConstraint* c);

void QodGearRatioResetFields(QodBaseConstraint* c);
void QodContactGearResetFields(QodBaseConstraint* c);
void QodScrewJointResetFields(QodBaseConstraint* c);
void QodWinchJointResetFields(QodBaseConstraint* c);
void QodDoubleWinchJointResetFields(QodBaseConstraint* c);
void QodSumDistanceResetFields(QodBaseConstraint* c);
void QodDifferentialJointResetFields(QodBaseConstraint* c);
void QodCoupledDistanceResetFields(QodBaseConstraint* c);

void QodCarWheel2CreateFields(QodBaseConstraint* c);
void QodWheelConstraintCreateFields(QodBaseConstraint* c);
void QodCarWheel2ResetFields(QodBaseConstraint* c);
void QodWheelConstraintResetFields(QodBaseConstraint* c);
void QodWheelSetBody(QodBaseConstraint* c, QodBody* b, int i);

void QodRPROJointResetFields(QodBaseConstraint* c);
void QodFixedPathResetFields(QodBaseConstraint* c);

void QodContactCreateFields(QodBaseConstraint* c);
void QodContactResetFields(QodBaseConstraint* c);

void QodUserConstraintResetFields(QodBaseConstraint* c);

#endif
