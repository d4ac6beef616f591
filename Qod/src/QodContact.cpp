#include "QodContact.h"

#include "QodBody.h"
#include "QodKindTable.h"
#include "QodServices.h"
#include "QodVectorOps.h"
#include "QodWorld.h"
#include "QodcContactBuilder.h"

#include "QoMemoryAPI.h"
#include "QoMessage.h"
#include "QoVectorKernel.h"

#include <new>
#include <string.h>

static inline QodcContact& row(QodContactID c) { return ((QodContact*)c)->bclContact; }

static void setVector(QoReal* v, QoReal x, QoReal y, QoReal z)
{
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

// --- creation and destruction ---------------------------------------------------------

QodContactID QodContactCreate(QodWorld* w) { return QodKindCreate(w, QodcCONTACT); }

// A live contact's material holds memory of its own (its name, its table, a tire model it
// owns): the reset ends it (QodContactDestroyParams) before the default one is made in its place.
void QodContactReset(QodContactID c) { QodKindReset(c, QodcCONTACT); }

void QodContactCreateFields(QodBaseConstraint* c) { ((QodContact*)c)->nextContact = QodContactInvalidID; }

// The reset values, with a default material constructed in params over whatever the
// record holds there: a new record holds no material yet.
void QodContactResetFields(QodBaseConstraint* c)
{
    QodcContact& k = row(c);
    setVector(k.cpos, 0, 0, 0);
    setVector(k.posRel0, 0, 0, 0);
    setVector(k.posRel1, 0, 0, 0);
    setVector(k.normal, 0, 1, 0);
    k.tm0 = k.tm1 = nullptr;
    k.penetration = 0;
    k.surface = 1;
    k.slidingVelocityThreshold = 0;
    setVector(k.direction, 1, 0, 0);
    // The contact's private material is not one of the host's live objects: keep it out
    // of the frame's list while it is made.
    QodConstructUntrackedContactMaterial(&k.params);
    k.contactMaterialName = nullptr;
    k.nameInline[0] = 0;
    k.nameStorage = nullptr;
    k.nameStorageSize = 0;
    k.slip_displacement[0] = k.slip_displacement[1] = 0;
    k.flags = 0;
    k.groupIndex = -1;
    k.originalBodies[0] = k.originalBodies[1] = nullptr;
}

void QodContactDestroyParams(QodContactID c)
{
    if (!c)
        return;
    QodcContact& k = row(c);
    k.params.~BkContactMaterial();
    if (k.nameStorage)
        QoMemoryAPI_destroy(k.nameStorage);
    k.nameStorage = nullptr;
    k.nameStorageSize = 0;
    k.contactMaterialName = nullptr;
}

void QodContactDestroy(QodContactID c)
{
    // The record's destroy ends the material: a contact destroyed through the plain
    // constraint path, or twice, frees it once all the same.
    if (!c)
        return;
    QodConstraintDestroy(c);
}

// --- position, normal and friction direction -------------------------------------------

void QodContactSetPosition(QodContactID c, QoReal x, QoReal y, QoReal z) { setVector(row(c).cpos, x, y, z); }

void QodContactGetPosition(QodContactID c, QoReal* p) { QodCopy3(p, row(c).cpos); }

void QodContactSetNormal(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z) { setVector(row(c).normal, x, y, z); }

void QodContactGetNormal(QodContactID c, QoReal* n) { QodCopy3(n, row(c).normal); }

void QodContactSetDirection(QodContactID c, QoReal x, QoReal y, QoReal z)
{
    setVector(row(c).direction, x, y, z);
    row(c).params.addOptions(Bk::BkMaterialBase::kContactOptionUseDirection);
}

void QodContactGetDirection(QodContactID c, QoReal* d) { QodCopy3(d, row(c).direction); }

// --- depth, surface and parameters -------------------------------------------------------

void QodContactSetPenetration(QodContactID c, QoReal v) { row(c).penetration = v; }
QoReal QodContactGetPenetration(QodContactID c) { return row(c).penetration; }
void QodContactSetSurface(QodContactID c, QoReal v) { row(c).surface = v; }
QoReal QodContactGetSurface(QodContactID c) { return row(c).surface; }

// The material table may delete a contact material while contacts made from it live on, so
// the contact keeps the name in storage of its own: in the record when it fits, which is
// every name the system makes, so that taking a new record allocates nothing. A contact
// refilled every step from the same material finds the same text and copies nothing.
static void keepName(QodcContact& k, const char* name)
{
    if (!name) {
        k.contactMaterialName = nullptr;
        return;
    }
    if (k.contactMaterialName && strcmp(k.contactMaterialName, name) == 0)
        return;
    const size_t bytes = strlen(name) + 1;
    if (bytes <= sizeof k.nameInline) {
        memcpy(k.nameInline, name, bytes);
        k.contactMaterialName = k.nameInline;
        return;
    }
    if (bytes > k.nameStorageSize) {
        char* grown = (char*)QoMemoryAPI_create(bytes);
        if (!grown) {
            QoWarning(0, "QodContactSetParams: no memory for the contact material's name.\n");
            k.contactMaterialName = nullptr;
            return;
        }
        if (k.nameStorage)
            QoMemoryAPI_destroy(k.nameStorage);
        k.nameStorage = grown;
        k.nameStorageSize = bytes;
    }
    memcpy(k.nameStorage, name, bytes);
    k.contactMaterialName = k.nameStorage;
}

void QodContactSetParams(QodContactID c, Bk::BkContactMaterial* m)
{
    row(c).params.copyAllInternal(*m);
    keepName(row(c), m->getName());
}

Bk::BkContactMaterial* QodContactGetParams(QodContactID c) { return &row(c).params; }

// --- bodies, weakness and groups -------------------------------------------------------

void QodContactSetBodies(QodContactID c, QodBody* b0, QodBody* b1)
{
    // With the slots already holding the new bodies, setting them converts no frame and
    // only refreshes the solver-body pointers.
    c->head.body[0] = b0;
    c->head.body[1] = b1;
    c->head.setBodyFunc(c, b0, b1);
}

void QodContactSetWeakContact(QodContactID c, QoBool weak)
{
    QodConstraintSetWeak(c, weak ? kQodConstraintTemporaryWeak : kQodConstraintStrong);
}

QoBool QodContactGetWeakContact(QodContactID c) { return QodConstraintGetWeak(c) > 0; }

void QodContactSetGroupIndex(QodContactID c, int i) { row(c).groupIndex = i; }
int QodContactGetGroupIndex(QodContactID c) { return row(c).groupIndex; }

// --- lists -------------------------------------------------------------------------------

QodContactID QodContactGetNext(QodContactID c) { return ((QodContact*)c)->nextContact; }
void QodContactSetNext(QodContactID c, QodContactID n) { ((QodContact*)c)->nextContact = n; }

void QodContactInsertAfter(QodContactID c, QodContactID n)
{
    QodContactSetNext(n, QodContactGetNext(c));
    QodContactSetNext(c, n);
}

void QodContactGetSlipVelocity(QodContactID c, QoReal* v) { QodcContactGetSlipVelocity(&c->bclH, v); }

void QodContactGetCarry(QodContactID c, QodContactCarry* out)
{
    const QodcContact& k = row(c);
    out->record = c;
    out->slip[0] = k.slip_displacement[0];
    out->slip[1] = k.slip_displacement[1];
    memcpy(out->posRel0, k.posRel0, sizeof(QoVector3));
    memcpy(out->posRel1, k.posRel1, sizeof(QoVector3));
    memcpy(out->direction, k.direction, sizeof(QoVector3));
    memcpy(out->cpos, k.cpos, sizeof(QoVector3));
    for (int r = 0; r < kQodContactCarriedRowCount; ++r)
        out->dynamicFlags[r] = c->bclH.dynamic_flags[r];
    out->lambda0 = c->bclH.lambda[0];
    out->flags = k.flags;
}

void QodContactSetStepState(QodContactID c, QodBody* b0, QodBody* b1, QoReal slidingVelocityThreshold, QoBool isNew,
                            QoBool needsMatching)
{
    QodcContact& r = row(c);
    c->bclH.bodySeenAsKinematic = nullptr;
    r.tm0 = b0 ? &b0->bodyTM : nullptr;
    r.tm1 = b1 ? &b1->bodyTM : nullptr;
    r.slidingVelocityThreshold = slidingVelocityThreshold;
    r.flags = isNew ? QodcContactFlagNew : (r.flags & ~QodcContactFlagNew);
    if (needsMatching)
        r.flags |= QodcContactNeedMatching;
}

void QodContactCarryOver(QodContactID c, const QodContactCarry* match)
{
    QodcContact& r = row(c);
    if (!match) {
        r.slip_displacement[0] = r.slip_displacement[1] = 0;
        r.flags &= ~QodcContactFlagMatched;
        return;
    }
    r.flags |= QodcContactFlagMatched;
    if (match->record == c)
        return;
    memcpy(r.posRel0, match->posRel0, sizeof(QoVector3));
    memcpy(r.posRel1, match->posRel1, sizeof(QoVector3));
    for (int i = 0; i < kQodContactCarriedRowCount; ++i)
        c->bclH.dynamic_flags[i] = match->dynamicFlags[i];
    c->bclH.lambda[0] = match->lambda0;
    if (!(match->flags & QodcContactFlagMatched)) {
        r.slip_displacement[0] = r.slip_displacement[1] = 0;
        return;
    }
    r.slip_displacement[0] = match->slip[0];
    r.slip_displacement[1] = match->slip[1];
    r.params.options |= Bk::BkMaterialBase::kContactOptionUseDirection;
    // The old direction projected on the new contact plane: n x (d x n).
    QoReal dn[3];
    QoCross3(dn, match->direction, r.normal);
    QoCross3(r.direction, r.normal, dn);
}

void QodContactSetOriginalBodies(QodContactID c, QodBody* b0, QodBody* b1)
{
    row(c).originalBodies[0] = b0;
    row(c).originalBodies[1] = b1;
}
