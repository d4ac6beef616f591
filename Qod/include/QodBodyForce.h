#ifndef QOD_BODY_FORCE_H
#define QOD_BODY_FORCE_H

#include "QodExport.h"
QOD_API_BEGIN

/// Body forces: caller-defined force laws acting on up to three bodies, updated by the
/// world once per step after partitioning. Every function accepts a null record and then
/// does nothing.

struct QodWorld;
struct QodBody;
struct QodBodyForce;
typedef QodWorld* QodWorldID;
typedef QodBody* QodBodyID;
typedef QodBodyForce* QodBodyForceID;
typedef void (*QodBodyForceFn)(QodBodyForceID f);

struct QodBodyForce {
    int id;                       ///< caller's identifier of the force law
    QodWorldID w;                 ///< the world
    QodBodyID* b;                 ///< bodies acted on: defaultBodyList or the caller's array
    QodBodyForce* next;           ///< next record of the world's list of all forces
    QodBodyForce** tome;          ///< the pointer that points to this record in that list
    QodBodyForce* enabledNext;    ///< next record of the enabled list
    QodBodyForce** enabledTome;   ///< the pointer that points to this record there; null when disabled
    void* info;                   ///< caller's data
    QodBodyForceFn update;        ///< called each step while enabled
    QodBodyForceFn destroy;       ///< called when the record is destroyed or reset
    QodBodyForceFn disable;       ///< called when the record is disabled
    QodBodyForceFn enable;        ///< called when the record is enabled
    QodBodyID defaultBodyList[3]; ///< built-in room for three bodies
};

/// A disabled record from the world's pool; null for a null world or when the pool gives none.
QodBodyForceID QodBodyForceCreate(QodWorldID w);
/// Stores the id, callbacks and data; returns 0, or -1 for a null record.
int QodBodyForceSetConfig(QodBodyForceID f, int id, QodBodyForceFn update, QodBodyForceFn enable,
                          QodBodyForceFn disable, QodBodyForceFn destroy, void* data);
/// Links the record into the enabled list and calls `enable`; returns 1, or 0 when already enabled.
int QodBodyForceEnable(QodBodyForceID f);
/// Unlinks the record from the enabled list when in it, then calls `disable`.
void QodBodyForceDisable(QodBodyForceID f);
int QodBodyForceIsEnabled(QodBodyForceID f);
/// Calls `destroy`, unlinks the record from both lists and returns it to the pool.
void QodBodyForceDestroy(QodBodyForceID f);
/// Disables, calls `destroy`, and clears the configuration; the record stays listed.
void QodBodyForceReset(QodBodyForceID f);
/// The enabled list, most recently enabled first.
QodBodyForceID QodBodyForceGetFirst(QodWorldID w);
QodBodyForceID QodBodyForceGetNext(QodBodyForceID f);
/// Writes b1, b2 and null into the first three body entries.
void QodBodyForceSetBodies(QodBodyForceID f, QodBodyID b1, QodBodyID b2);
/// Entry index of the body array (the caller keeps it in range); null for a null record.
QodBodyID QodBodyForceGetBody(QodBodyForceID f, unsigned index);
/// Installs a caller body array; returns the previous caller array, or null.
QodBodyID* QodBodyForceSetUserBodyArray(QodBodyForceID f, QodBodyID* B);
/// The caller body array, or null while the built-in one is used.
QodBodyID* QodBodyForceGetUserBodyArray(QodBodyForceID f);
/// Calls `update` of each enabled record in list order (the world step does this).
void QodBodyForceUpdateAll(QodWorldID w);

QOD_API_END

#endif
