#ifndef QOD_USER_CONSTRAINT_H
#define QOD_USER_CONSTRAINT_H

#include "QodExport.h"
QOD_API_BEGIN

/// Records of the user kind (rows written by the application) and the generic kind
/// (rows written by an object-layer constraint).

#include "QodKindRecord.h"
#include "QodcLimit.h"

struct QodWorld;

namespace Bk {
class BkGenericConstraint;
}

enum QodParameterTypeEnum {
    kConstraintLinear1 = 0,
    kConstraintRot1 = 1,
    kConstraintRot2 = 2,
    kConstraintDistance = 3,
    kConstraintScrew = 4,
    kConstraintMixed = 5,
    kConstraintFree = 6
};
enum QodConstraintTypeEnum { kConstrained = 0, kLocked = 1, kMotorized = 2, kSpring = 3, kLimitExceeded = 4 };

struct QodcUserConstraint {
    QodcConstraintHeader head;
    QodcLimit limit[6];                        ///< the six coordinate limits
    int iNumConstraints;                       ///< coordinates described
    QoVector3 velBody1, angBody1;              ///< velocity slots of the first body
    QoVector3 velBody2, angBody2;              ///< velocity slots of the second body
    QodParameterTypeEnum enumParameterType[6]; ///< kind of each coordinate
    QodConstraintTypeEnum constraintState[6];  ///< state of each coordinate
    int iBodyIndex[6];                         ///< body slot of each coordinate
    int iAxis1Index[6];                        ///< first axis of each coordinate
    int iAxis2Index[6];                        ///< second axis of each coordinate
    void* userConstraint;                      ///< the application's data, not owned
};
struct QodcGenericConstraint {
    QodcConstraintHeader head;
    Bk::BkGenericConstraint* bkGenericConstraint; ///< the owning object, not owned
};

QOD_KIND_RECORD(QodUserConstraint, bclUser, QodcUserConstraint);
QOD_KIND_RECORD(QodGenericConstraint, bclGenericConstraint, QodcGenericConstraint);

// --- user constraint ------------------------------------------------------------------

/// A user record (kind 30) from w's pool, counted in w: no row function, row bound -1;
/// null when the pool gives none. Set the function and max_rows (at most 16) before
/// enabling it; a record without them is left out of every step.
QodUserConstraint* QodUserConstraintCreate(QodWorld* w);
/// Disables the record and puts its limits and coordinate descriptions to their defaults.
void QodUserConstraintReset(QodUserConstraint* c);
/// The row function, called by the packer with the row store, the record's row-side part
/// and the step's parameters; it ends with QodcEndConstraint and returns its row count.
void QodUserConstraintSetFunction(QodUserConstraint* c, QodcAddConstraintFn f);
QodcAddConstraintFn QodUserConstraintGetFunction(const QodUserConstraint* c);
/// The application's data, not owned.
void QodUserConstraintSetConstraintData(QodUserConstraint* c, void* d);
void* QodUserConstraintGetConstraintData(const QodUserConstraint* c);

// --- generic constraint ---------------------------------------------------------------

/// A generic record (kind 31) from the pool: 6 body slots, 13 rows, no object; null when
/// the pool gives none.
QodGenericConstraint* QodGenericConstraintCreateInPool(QoPool* pool);
/// The same from w's pool, inserted into w.
QodGenericConstraint* QodGenericConstraintCreate(QodWorld* w);
/// Disables the record and resets its common fields.
void QodGenericConstraintReset(QodGenericConstraint* c);
/// The object-layer constraint whose rows and kinematic update the record forwards to.
void QodGenericConstraintSetBkPointer(QodGenericConstraint* c, Bk::BkGenericConstraint* g);
/// Forwards the step to the object's updateKinematic.
void QodGenericConstraintUpdateKinematic(QodBaseConstraint* c, QoReal h);

QOD_API_END

#endif
