#ifndef QOD_CONTACT_H
#define QOD_CONTACT_H

#include "QodExport.h"
QOD_API_BEGIN

/// The contact record, constraint kind 5: a non-penetration row between two bodies at one
/// point, with friction and compliance taken from the contact's own contact material. The
/// collision response creates contacts in a world, fills them each step, keeps them in
/// singly linked lists per pair and destroys them when the pair separates; the rows are
/// written by QodcAddContact. The material lives inside the pooled record: it is
/// constructed when the contact is created and destroyed when the contact is destroyed.

#include "Bk/BkContactMaterial.h"
#include "QodKindRecord.h"

struct QodBody;
struct QodWorld;
typedef QodBaseConstraint* QodContactID;
#define QodContactInvalidID ((QodContactID)0)

/// Bits of QodcContact::flags.
enum QodcContactFlag {
    QodcContactFlagFrictionPlaneActive = 1, ///< the friction rows were built in the contact's plane
    QodcContactFlagMatched = 4,             ///< the contact continues one of the previous step
    QodcContactFlagNew = 8,                 ///< the record was made for this step
    QodcContactNeedMatching = 16            ///< the contact's material asks for matching
};

struct QodcContact {
    QodcConstraintHeader head;
    QoVector3 cpos;                  ///< contact position, world
    QoVector3 posRel0;               ///< position in the frame tm0 points to
    QoVector3 posRel1;               ///< position in the frame tm1 points to
    QoVector3 normal;                ///< contact normal, world
    QoMatrix4* tm0;                  ///< transform of posRel0, managed by the builder
    QoMatrix4* tm1;                  ///< transform of posRel1
    QoReal penetration;              ///< penetration depth
    QoReal surface;                  ///< scales the contact's compliance and damping
    QoReal slidingVelocityThreshold; ///< sliding-velocity threshold of the builder
    QoVector3 direction;             ///< first friction direction, world
    Bk::BkContactMaterial params;    ///< the contact's own contact material, owned
    const char* contactMaterialName; ///< the copied material's name, in nameInline or nameStorage; null before
    char nameInline[64];             ///< the contact's own copy of a name that fits
    char* nameStorage;               ///< the contact's own copy of a longer name (QoMemoryAPI), owned
    size_t nameStorageSize;          ///< bytes of nameStorage
    double slip_displacement[2];     ///< integrated slip displacement along the friction directions
    int flags;                       ///< the response's match flags
    int groupIndex;                  ///< contact group, -1 for none
    QodBody* originalBodies[2];      ///< the bodies first given to the contact
};

struct QodContact {
    QodConstraintHeader head;
    QodcContact bclContact;
    QodContactID nextContact; ///< next contact of its list
};

// --- creation and destruction ---------------------------------------------------------

/// A new, disabled contact from the world's pool (counted in the world) with its reset
/// values and a default contact material; QodContactInvalidID when the pool gives none.
QodContactID QodContactCreate(QodWorld* w);
/// Disables an enabled contact and sets every field to its reset value; the contact's
/// material is destroyed and a default one constructed in params (not listed among the
/// frame's live objects).
void QodContactReset(QodContactID c);
/// Destroys the contact's material and its name copy, then returns the record to its world's pool.
/// Nothing for a record already returned. QodConstraintDestroy on a contact and the
/// destruction of its world end the material as well.
void QodContactDestroy(QodContactID c);
/// Ends the life of the contact's material and frees its name copy, leaving the record in place. Called by the
/// generic destroy paths (QodConstraintDestroyKindData) only, once per contact.
void QodContactDestroyParams(QodContactID c);

// --- position, normal and friction direction -------------------------------------------

void QodContactSetPosition(QodContactID c, QoReal x, QoReal y, QoReal z);
void QodContactGetPosition(QodContactID c, QoReal* p);
/// Stored unchanged (not normalised).
void QodContactSetNormal(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z);
void QodContactGetNormal(QodContactID c, QoReal* n);
/// Stores the first friction direction and makes the builder use it (kContactOptionUseDirection).
void QodContactSetDirection(QodContactID c, QoReal x, QoReal y, QoReal z);
void QodContactGetDirection(QodContactID c, QoReal* d);

// --- depth, surface and parameters -------------------------------------------------------

void QodContactSetPenetration(QodContactID c, QoReal v);
QoReal QodContactGetPenetration(QodContactID c);
/// The surface value that scales the contact's compliance and damping.
void QodContactSetSurface(QodContactID c, QoReal v);
QoReal QodContactGetSurface(QodContactID c);
/// Copies every parameter of m into the contact's own material and a copy of m's name, which
/// stays readable after m is gone; a name equal to the one held allocates nothing.
void QodContactSetParams(QodContactID c, Bk::BkContactMaterial* m);
/// The contact's own material.
Bk::BkContactMaterial* QodContactGetParams(QodContactID c);

// --- bodies, weakness and groups -------------------------------------------------------

/// Stores the two bodies, then sets their solver-body pointers; the attachment frames are not converted.
void QodContactSetBodies(QodContactID c, QodBody* b0, QodBody* b1);
/// Temporarily weak (cleared after the step) when weak is non-zero, else strong.
void QodContactSetWeakContact(QodContactID c, QoBool weak);
/// 1 while the contact is weak.
QoBool QodContactGetWeakContact(QodContactID c);
void QodContactSetGroupIndex(QodContactID c, int i);
int QodContactGetGroupIndex(QodContactID c);

// --- lists -------------------------------------------------------------------------------

QodContactID QodContactGetNext(QodContactID c);
void QodContactSetNext(QodContactID c, QodContactID n);
/// Links n after c: n's next becomes c's next, then c's next becomes n.
void QodContactInsertAfter(QodContactID c, QodContactID n);

/// The relative sliding velocity along the contact's rows 0, 1 and 2.
void QodContactGetSlipVelocity(QodContactID c, QoReal* v);

// --- continuing the contacts of the last step ---------------------------------------------

/// The rows of a contact whose solver state a continuing contact takes over.
enum { kQodContactCarriedRowCount = 6 };

/// What a contact of the last step hands to the record that continues it: where it was,
/// its friction direction and slip, and its rows' solver state.
struct QodContactCarry {
    QodContactID record; ///< the record it was read from
    double slip[2];
    QoVector3 posRel0;
    QoVector3 posRel1;
    QoVector3 direction;
    QoVector3 cpos;
    int dynamicFlags[kQodContactCarriedRowCount];
    double lambda0;
    int flags;
};

/// Reads c's state into out before this step's results overwrite the record.
void QodContactGetCarry(QodContactID c, QodContactCarry* out);
/// The per-step fields a collision response writes with the contact's geometry: no body
/// seen as kinematic, the attachment transforms of b0 and b1 (none for a null body), the
/// sliding-velocity threshold, and the match flags: new when the record was made for this
/// step, asking for matching when the material needs it, not yet matched.
void QodContactSetStepState(QodContactID c, QodBody* b0, QodBody* b1, QoReal slidingVelocityThreshold, QoBool isNew,
                            QoBool needsMatching);
/// Marks c as continuing match (null: continuing none, with no slip). A match read from
/// another record hands over its attachment positions and its rows' solver state; when it
/// too continued a contact, also its slip, and its friction direction projected on c's
/// contact plane, which c then uses.
void QodContactCarryOver(QodContactID c, const QodContactCarry* match);
/// The bodies the collision response first gave the contact (before compound roots).
void QodContactSetOriginalBodies(QodContactID c, QodBody* b0, QodBody* b1);

QOD_API_END

#endif
