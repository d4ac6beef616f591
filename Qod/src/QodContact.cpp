#include "QodContact.h"

#include "QodVectorOps.h"

static inline QodcContact& row(QodContactID c) { return ((QodContact*)c)->bclContact; }

void QodContactSetPosition(QodContactID c, QoReal x, QoReal y, QoReal z) {
    QoReal* p = row(c).cpos;
    p[0] = x;
    p[1] = y;
    p[2] = z;
}

void QodContactGetPosition(QodContactID c, QoReal* p) { QodCopy3(p, row(c).cpos); }

void QodContactSetNormal(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z) {
    QoReal* n = row(c).normal;
    n[0] = x;
    n[1] = y;
    n[2] = z;
}

void QodContactGetNormal(QodContactID c, QoReal* n) { QodCopy3(n, row(c).normal); }

void QodContactSetDirection(QodContactID c, QoReal x, QoReal y, QoReal z) {
    QoReal* d = row(c).direction;
    d[0] = x;
    d[1] = y;
    d[2] = z;
    row(c).params.addOptions(Bk::BkMaterialBase::kContactOptionUseDirection);
}

void QodContactGetDirection(QodContactID c, QoReal* d) { QodCopy3(d, row(c).direction); }

QodContactID QodContactGetNext(QodContactID c) { return ((QodContact*)c)->nextContact; }
void QodContactSetNext(QodContactID c, QodContactID n) { ((QodContact*)c)->nextContact = n; }
